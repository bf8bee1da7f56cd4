// T1's sound renamed and its velocity modulation depth (a field of its setup
// record) edited in the real editor just before another device is chosen, back
// and forth between two virtual Kolvanes of the emulator whose T1 sounds differ,
// the device model's clock driven by the test: in some rounds the record with
// the edits is due at once, in others it waits for its turn (one a second) when
// the choice comes. Each edit stays with its device: it reaches it, or a log
// line names it as dropped, never both; the device chosen receives none of them.
// Its model and the editor show its own values, and the next edit there sends
// that edit alone, in a record of the device's own values.
#include "EditorOnT1.h"

#include "engine/AsyncDataType.h"
#include "processor/PluginState.h"
#include "support/WholeModelWait.h"

#include <string>
#include <vector>

// A named namespace: the helpers' names recur in other files of the test
// program's batches.
namespace editortest::editsbeforeanotherdevice
{
constexpr std::uint64_t firstUid = fhtest::EditorHarness::kDeviceUid, secondUid = 0xbeef;
constexpr int velocity = 0, slotA = 0;

class EditsBeforeAnotherDevice : public EditorOnT1
{
protected:
    void SetUp() override
    {
        openT1OnADrivenClock();

        // The second device's T1 has a name and a depth of its own.
        auto setup = project (secondUid).getSound (editedTrack).setup;
        setup.name = "SECOND DEVICE";
        setup.modulation[velocity][slotA].depth = 2345;
        fhemu::RecordedTransaction write;
        write.header.command = 0x10;
        write.header.subType = AsyncDataType::soundSetup;
        write.payload = fhemu::records::encodeSoundSetup (setup);
        project (secondUid).apply (write);
        ASSERT_EQ (project (secondUid).getSound (editedTrack).setup.name, "SECOND DEVICE");
        ASSERT_NE (project (secondUid).getSound (editedTrack).setup.name,
                   project (firstUid).getSound (editedTrack).setup.name);
        h->engine().addDevice (fhemu::EmulatorSession::virtualKolvane (secondUid), true);
    }

    fhemu::VirtualProject& project (std::uint64_t uid) { return *h->engine().projectOf (uid); }
    fhemu::records::SoundSetup setupOf (std::uint64_t uid) { return project (uid).getSound (editedTrack).setup; }
    static const juce::Identifier& depthId() { return Vantu::Sound::modulationDepthId (velocity, slotA); }

    void choose (std::uint64_t uid)
    {
        auto& state = *h->processor().getPluginState();
        state.setBoolProperty (PluginStateIds::autoSelectDeviceEnabled, false);
        state.setInt64Property (PluginStateIds::selectedDeviceUid, static_cast<juce::int64> (uid));
    }

    // Until an open of uid other than `before` holds the device for the
    // processor, every read of the whole model came and was applied, and T1's
    // model shows that device's name and depth. The open.
    fhemu::EmulatorSession::OpenDevice* modelReadFrom (std::uint64_t uid, fhemu::EmulatorSession::OpenDevice* before)
    {
        fhemu::EmulatorSession::OpenDevice* open = nullptr;
        const bool read = h->pumpUntil (
            [&] {
                open = h->engine().openDevice (uid);
                if (open == nullptr || open == before)
                    return false;
                int reads = 0;
                for (const auto& t : open->dataServer.received().transactions())
                    reads += t.header.command == 0x20 ? 1 : 0;
                return reads >= fhtest::wholeModelReads && h->processor().getEngineClient().isDeviceOpen()
                    && h->processor().isDeviceModelRead() && h->processor().getNumDeviceJobs() == 0
                    && modelName() == juce::String (setupOf (uid).name)
                    && model (depthId()) == setupOf (uid).modulation[velocity][slotA].depth;
            },
            30s);
        return read ? open : nullptr;
    }

    // What the open received that is no read.
    static std::vector<fhemu::RecordedTransaction> writesTo (fhemu::EmulatorSession::OpenDevice& open)
    {
        std::vector<fhemu::RecordedTransaction> out;
        for (const auto& t : open.dataServer.received().transactions())
            if (t.header.command != 0x20)
                out.push_back (t);
        return out;
    }

    // Whether a log line names `edit` among the dropped edits of device uid.
    static bool namedAsDropped (const fhtest::ScopedLogCapture& log, std::uint64_t uid, const std::string& edit)
    {
        const auto device = "device " + juce::String::toHexString ((juce::int64) uid).toStdString() + ": ";
        for (const auto& line : log.lines())
        {
            if (line.find ("Edits never sent are dropped") == std::string::npos)
                continue;
            const auto from = line.find (device);
            if (from == std::string::npos)
                continue;
            const auto to = line.find ("; device ", from);
            const auto named = line.substr (from, to == std::string::npos ? std::string::npos : to - from);
            if (named.find (edit) != std::string::npos)
                return true;
        }
        return false;
    }
};

TEST_F (EditsBeforeAnotherDevice, EachStaysWithItsDeviceAndTheNextEditThereSendsItAlone)
{
    std::uint64_t current = firstUid, other = secondUid;
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round) + ", from device "
                      + juce::String::toHexString ((juce::int64) current).toStdString());
        // On even rounds the record's turn has come; on odd ones it waits a second
        // after the record the last round sent.
        if (round % 2 == 0)
            h->advanceModelClock (1000);
        const auto otherBefore = setupOf (other);
        auto* otherOpenBefore = h->engine().openDevice (other);
        fhtest::ScopedLogCapture log;

        const auto name = "EDIT " + juce::String (round);
        typeName (name);
        const int depth = typeDepth (velocity, slotA, juce::String (3 + round));
        ASSERT_EQ (modelName(), name);
        ASSERT_NE (depth, setupOf (current).modulation[velocity][slotA].depth) << "the edit changes the depth";
        ASSERT_NE (depth, otherBefore.modulation[velocity][slotA].depth);
        choose (other);

        auto* open = modelReadFrom (other, otherOpenBefore);
        ASSERT_NE (open, nullptr) << "the model of device " << juce::String::toHexString ((juce::int64) other)
                                  << " was never read: T1 shows " << modelName() << ", depth " << model (depthId());

        // The editor shows the chosen device's values.
        auto& nameField = showName();
        const auto shownDepth = [&] {
            return ValueMapping::toDevice (ControlKind::fine, showDepth (velocity, slotA).fineValue);
        };
        EXPECT_TRUE (settlesOn ([&] {
            return nameField.getText() == juce::String (otherBefore.name)
                && shownDepth() == otherBefore.modulation[velocity][slotA].depth;
        })) << "name field "
            << nameField.getText() << ", depth knob " << shownDepth() << ", the device's " << otherBefore.name
            << " and " << otherBefore.modulation[velocity][slotA].depth;

        // The chosen device received nothing of the edits.
        EXPECT_EQ (fhemu::records::encodeSoundSetup (setupOf (other)), fhemu::records::encodeSoundSetup (otherBefore));
        EXPECT_TRUE (writesTo (*open).empty()) << writesTo (*open).size() << " writes reached the chosen device";

        // Each edit reached the device it was made for, or is named as dropped.
        const auto nameEntry = "T1 Sound_Name = '" + name.toStdString() + "'";
        const auto depthEntry = "T1 " + depthId().toString().toStdString() + " = " + std::to_string (depth);
        const auto nameReached = [&] { return juce::String (setupOf (current).name) == name; };
        const auto depthReached = [&] { return setupOf (current).modulation[velocity][slotA].depth == depth; };
        EXPECT_TRUE (h->pumpUntil ([&] {
            return (nameReached() || namedAsDropped (log, current, nameEntry))
                && (depthReached() || namedAsDropped (log, current, depthEntry));
        })) << "an edit neither reached its device nor was named: "
            << fhtest::joined (log.linesFrom (spdlog::level::warn));
        EXPECT_NE (nameReached(), namedAsDropped (log, current, nameEntry))
            << "the rename reached its device: " << nameReached() << "; "
            << fhtest::joined (log.linesFrom (spdlog::level::warn));
        EXPECT_NE (depthReached(), namedAsDropped (log, current, depthEntry))
            << "the depth reached its device: " << depthReached() << "; "
            << fhtest::joined (log.linesFrom (spdlog::level::warn));

        // The next edit on the chosen device goes out alone, in a record of its own values.
        h->advanceModelClock (1000);
        const auto next = "NEXT " + juce::String (round);
        typeName (next);
        ASSERT_TRUE (h->pumpUntil ([&] { return juce::String (setupOf (other).name) == next; }, 10s))
            << "the device holds " << setupOf (other).name;
        const auto writes = writesTo (*open);
        ASSERT_EQ (writes.size(), 1u);
        ASSERT_EQ (writes[0].header.command, 0x10);
        ASSERT_EQ (writes[0].header.subType, AsyncDataType::soundSetup);
        fhemu::records::SoundSetup sent, expected = otherBefore;
        ASSERT_TRUE (fhemu::records::decodeSoundSetup (writes[0].payload, sent));
        expected.name = next.toStdString();
        EXPECT_EQ (fhemu::records::encodeSoundSetup (sent), fhemu::records::encodeSoundSetup (expected))
            << "sent " << sent.name << " with depth " << sent.modulation[velocity][slotA].depth;
        EXPECT_TRUE (settlesOn ([&] {
            return modelName() == next && nameField.getText() == next
                && model (depthId()) == otherBefore.modulation[velocity][slotA].depth;
        })) << "model "
            << modelName() << ", name field " << nameField.getText() << ", depth " << model (depthId());
        std::swap (current, other);
    }
}
}   // namespace editortest::editsbeforeanotherdevice
