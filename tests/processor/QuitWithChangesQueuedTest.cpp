// At the end of the program the parameter changes still queued go out while the
// device's connection stands, for about a second, and whatever is left is named
// in the log: no change is neither sent nor named, and with every thread running
// every change is sent, none dropped. The processor as the program builds it,
// against the emulator: host writes of 200 parameters, then the end at once,
// with the data objects' transmit threads starved, or with the I/O processor's
// thread held (none of its changes goes out); and a record held back by its rate
// limit.
#include "EmulatorRecords.h"
#include "EngineStack.h"

#include "foundation/ThreadStop.h"
#include "support/ThreadStarver.h"

#include <set>

namespace
{
using namespace processortest;

// One change made: the parameter of a track's sound, and its value.
struct Change
{
    int track;
    juce::Identifier id;
    int objectId;
    int value;

    std::string name() const
    {
        return "T" + std::to_string (track + 1) + " " + id.toString().toStdString() + " = " + std::to_string (value);
    }
};

class QuitWithChangesQueued : public EngineStackTest
{
protected:
    // Host writes of `count` parameters of the sounds that no value the device sent
    // of itself holds back (isEchoHeld), each to a value it does not hold.
    std::vector<Change> writeParameters (std::size_t count)
    {
        std::vector<Change> made;
        for (int t = 0; made.size() < count && t < Vantu::Kit::numTracks; ++t)
        {
            auto& sound = *model().getKit().getSound (t);
            const auto upTo = std::min (count, made.size() + count / Vantu::Kit::numTracks + 1);   // all tracks'
            for (const auto& id : sound.getRegistrationOrder())
            {
                const auto* info = sound.getParameterInfos().find (id);
                int min = 0, max = 0, value = 0;
                if (made.size() == upTo || info == nullptr || info->tableIndex <= 0 || info->objectId <= 0
                    || ! info->isHostParameter || ! sound.getRange (id, min, max) || min < 0 || max <= min
                    || sound.isEchoHeld (id) || ! sound.getValue (id, value))
                    continue;
                const int edit = value == max ? min : max;
                EXPECT_TRUE (sound.setValueFromHost (id, (float) (edit - min) / (float) (max - min)));
                made.push_back ({ t, id, info->objectId, edit });
            }
        }
        EXPECT_EQ (made.size(), count);
        return made;
    }

    // The names of the edits the log says were dropped.
    static std::set<std::string> namedAsDropped (const fhtest::ScopedLogCapture& log)
    {
        std::set<std::string> names;
        for (const auto& line : log.lines())
        {
            const auto at = line.find ("Edits never sent are dropped");
            if (at == std::string::npos)
                continue;
            // "... (why): device c0ffee: T1 Sound_X = 5, T2 Sound_Y = 7"
            auto pos = line.find ("): device ", at);
            pos = pos == std::string::npos ? pos : line.find (": ", pos + 2);
            while (pos != std::string::npos)
            {
                const auto from = pos + 2;
                pos = line.find (", ", from);
                names.insert (line.substr (from, pos == std::string::npos ? std::string::npos : pos - from));
            }
        }
        return names;
    }
};

TEST_F (QuitWithChangesQueued, EachChangeIsSentOrNamed)
{
    enum class Outcome
    {
        everyChangeSent,   // the connection stands and every thread runs: the end waits for them all
        sentOrNamed,       // what a starved or held thread did not pass on in time is named
    };
    struct Case
    {
        const char* what;
        std::function<void (fhtest::ThreadStarver&)> beforeTheWrites;
        Outcome outcome;
    };
    const Case cases[] {
        { "the end at once", {}, Outcome::everyChangeSent },
        { "the transmit threads starved",
          [] (fhtest::ThreadStarver& starver) { ASSERT_EQ (starver.starve ("MachineDataObject", 15), 15u); },
          Outcome::sentOrNamed },
        { "the I/O processor's thread held",
          [this] (fhtest::ThreadStarver&) { ThreadStop::stop (worker().getIoProcessor(), 5000); },
          Outcome::sentOrNamed },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        stopProcessor();
        engine.reset();
        startEngine();
        startProcessor();
        ASSERT_TRUE (waitForWholeModel());
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return processor->isDeviceModelRead(); }, 10s));
        auto* open = openDevice();
        fhtest::ScopedLogCapture log;
        fhtest::ThreadStarver starver;
        if (c.beforeTheWrites)
            c.beforeTheWrites (starver);
        ASSERT_FALSE (HasFatalFailure());

        const auto made = writeParameters (200);
        stopProcessor();
        starver.release();
        ASSERT_TRUE (open->dataServer.waitForDisconnect (10s));   // all it received is recorded

        const auto named = namedAsDropped (log);
        std::set<std::tuple<int, int, int>> received;   // track, object id, value
        for (const auto& t : open->dataServer.received().transactions())
            if (t.header.command == 0x10 && t.header.subType == AsyncDataType::soundParameter)
            {
                const auto data = FhAsyncParamData::fromWire (t.payload.data());
                received.insert ({ t.header.argument, data.objectId, data.value });
            }
        std::size_t sent = 0, dropped = 0;
        std::vector<std::string> neither;
        for (const auto& change : made)
        {
            const bool wentOut = received.count ({ change.track, change.objectId, change.value }) > 0;
            const bool isNamed = named.count (change.name()) > 0;
            sent += wentOut ? 1 : 0;
            dropped += isNamed ? 1 : 0;
            if (! wentOut && ! isNamed)
                neither.push_back (change.name());
        }
        EXPECT_TRUE (neither.empty()) << neither.size() << " neither sent nor named, the first " << neither.front()
                                      << " (" << sent << " sent, " << dropped << " named)";
        if (c.outcome == Outcome::everyChangeSent)
        {
            EXPECT_EQ (sent, made.size());
            EXPECT_EQ (dropped, 0u);
        }
    }
}

// A sound's setup record edited twice in a row: the second waits for its turn (a
// record a second at most), and the end sends it rather than losing it unsaid.
TEST_F (QuitWithChangesQueued, ARecordWaitingForItsTurnGoesOut)
{
    startProcessor();
    ASSERT_TRUE (waitForWholeModel());
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return processor->isDeviceModelRead(); }, 10s));
    auto* open = openDevice();
    auto& sound = *model().getKit().getSound (0);
    ASSERT_TRUE (sound.setValueFromGui2 (juce::Identifier ("Sound_Name"), "first"));
    ASSERT_TRUE (sound.setValueFromGui2 (juce::Identifier ("Sound_Name"), "second"));
    stopProcessor();
    ASSERT_TRUE (open->dataServer.waitForDisconnect (10s));   // all it received is recorded

    std::string last;
    for (const auto& t : open->dataServer.received().transactions())
    {
        fhemu::records::SoundSetup setup;
        if (t.header.command == 0x10 && t.header.subType == AsyncDataType::soundSetup && t.header.argument == 0
            && fhemu::records::decodeSoundSetup (t.payload, setup))
            last = setup.name;
    }
    EXPECT_EQ (last, "SECOND");
}
}   // namespace
