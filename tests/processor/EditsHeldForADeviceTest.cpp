// An edit of a record the device takes whole (a sound's setup, the kit's name)
// made while the open device's model is not read is held for that device: it
// goes out over the values read when the same device comes back, and reaches
// no other device when another is opened, the device is given up or the
// program ends; each drop is named in the log. Against the emulator with two
// virtual devices; what each device received is read from the emulator.
#include "EngineStack.h"

#include "foundation/Logger.h"

#include "EmulatorRecords.h"

#include <atomic>
#include <functional>
#include <memory>

namespace
{
using namespace processortest;
using Behaviour = fhemu::EmulatorReadResponder::Behaviour;

class EditsHeldForADevice : public EngineStackTest
{
protected:
    static constexpr std::uint64_t kOtherUid = 0xbeef;
    static constexpr const char* namedEdits
        = "device c0ffee: Kit_Name = 'MY KIT', T1 Sound_Name = 'MINE', T1 Sound_VelocityADepth = 1234";

    // The processor opens device c0ffee, whose reads go unanswered until
    // answerReads: its model is not read (another device's reads are
    // answered). The edits of namedEdits are made there.
    void editWhileTheModelIsNotRead()
    {
        engine->setOpenHook ([answer = answerReads, session = engine.get()] (fhemu::EmulatorSession::OpenDevice& open) {
            if (! answer->load() && &open == session->openDevice (kUid))
                for (int i = 0; i < 64; ++i)
                    open.device->getResponder().pushBehaviour (Behaviour::ignore);
        });
        startProcessor();
        // The open is under way once its reads come: the device's edits are held
        // from then on. A choice of the user's waits for the automatic one to be stored.
        ASSERT_TRUE (fhtest::pumpUntil (
            [&] {
                return openDevice() != nullptr && openDevice()->device->getResponder().numReadsSeen() > 0
                    && processor->getPluginState()->getInt64Property (PluginStateIds::selectedDeviceUid, 0)
                    == static_cast<juce::int64> (kUid);
            },
            10s));
        firstOpen = openDevice();
        ASSERT_FALSE (processor->isDeviceModelRead());

        auto& kit = model().getKit();
        ASSERT_TRUE (kit.getSound (0)->setValueFromGui (juce::Identifier ("Sound_VelocityADepth"), 1234));
        ASSERT_TRUE (kit.getSound (0)->setValueFromGui2 (juce::Identifier ("Sound_Name"), "mine"));
        ASSERT_TRUE (kit.setValueFromGui2 (juce::Identifier ("Kit_Name"), "my kit"));
    }

    void choose (std::uint64_t uid)
    {
        auto& state = *processor->getPluginState();
        state.setBoolProperty (PluginStateIds::autoSelectDeviceEnabled, false);
        state.setInt64Property (PluginStateIds::selectedDeviceUid, static_cast<juce::int64> (uid));
    }

    // Until an open of uid other than firstOpen has read the whole model of its project.
    bool modelReadFrom (std::uint64_t uid)
    {
        return fhtest::pumpUntil (
            [&] {
                auto* open = engine->openDevice (uid);
                return open != nullptr && open != firstOpen && client().isDeviceOpen() && isIdle()
                    && processor->isDeviceModelRead()
                    && compareModelWithProject (model(), *engine->projectOf (uid)).matches();
            },
            20s);
    }

    // The records written whole that an open of a device received.
    static std::vector<fhemu::RecordedTransaction> wholeRecordWrites (fhemu::EmulatorSession::OpenDevice& open)
    {
        std::vector<fhemu::RecordedTransaction> out;
        for (const auto& t : open.dataServer.received().transactions())
            if (t.header.command == 0x10
                && (t.header.subType == AsyncDataType::soundSetup || t.header.subType == AsyncDataType::kitName))
                out.push_back (t);
        return out;
    }

    std::shared_ptr<std::atomic<bool>> answerReads = std::make_shared<std::atomic<bool>> (false);
    fhemu::EmulatorSession::OpenDevice* firstOpen = nullptr;
};

// How device c0ffee goes, which device is opened next (none: 0), and why the
// edits are dropped (empty: they are kept and go out).
TEST_F (EditsHeldForADevice, AHeldEditReachesOnlyItsOwnDeviceAndADropIsNamed)
{
    struct Case
    {
        const char* what;
        std::function<void()> go;
        std::uint64_t next;
        std::string dropped;
    };
    const Case cases[] {
        { "unplugged, another device is opened",
          [this] {
              engine->addDevice (fhemu::EmulatorSession::virtualKolvane (kOtherUid), true);
              engine->removeDevice (kUid, true);
          },
          kOtherUid, "device beef is opened in its place" },
        { "another device chosen",
          [this] {
              engine->addDevice (fhemu::EmulatorSession::virtualKolvane (kOtherUid), true);
              choose (kOtherUid);
          },
          kOtherUid, "device c0ffee is no longer chosen" },
        { "unpaired, then chosen again",
          [this] {
              choose (0);
              ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! client().isDeviceOpen(); }, 10s));
              *answerReads = true;
              choose (kUid);
          },
          kUid, "device c0ffee is no longer chosen" },
        { "the program ends", [this] { stopProcessor(); }, 0, "the program ends" },
        { "unplugged, and it comes back",
          [this] {
              engine->removeDevice (kUid, true);
              ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! client().isDeviceOpen(); }, 10s));
              *answerReads = true;
              engine->addDevice (fhemu::EmulatorSession::virtualKolvane (kUid), true);
          },
          kUid,
          {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        stopProcessor();
        engine.reset();
        startEngine();
        *answerReads = false;
        fhtest::ScopedLogCapture log;

        editWhileTheModelIsNotRead();
        ASSERT_FALSE (HasFatalFailure());
        c.go();
        ASSERT_FALSE (HasFatalFailure());
        if (c.next != 0)
        {
            ASSERT_TRUE (modelReadFrom (c.next))
                << compareModelWithProject (model(), *engine->projectOf (c.next)).summary();
        }
        // Whatever an open sends after its model is read has gone out by now.
        fhtest::pumpFor (300ms);

        EXPECT_TRUE (wholeRecordWrites (*firstOpen).empty()) << "nothing went out before the model was read";
        const auto dropLines = log.count ("Edits never sent are dropped");
        if (! c.dropped.empty())
        {
            EXPECT_EQ (dropLines, 1);
            EXPECT_TRUE (log.contains ("Edits never sent are dropped (" + c.dropped + "): " + namedEdits));
            const auto warnings = log.linesFrom (spdlog::level::warn);
            EXPECT_EQ (std::count_if (warnings.begin(), warnings.end(),
                                      [] (const auto& line) { return line.find ("never sent") != std::string::npos; }),
                       1);
            if (c.next != 0)
            {
                EXPECT_TRUE (wholeRecordWrites (*engine->openDevice (c.next)).empty());
                EXPECT_EQ (processor->getNotificationSource().getEditDrops(), 1u) << "the footer says so";
            }
            continue;
        }

        // Kept for the device that came back: out over the values it holds.
        EXPECT_EQ (dropLines, 0);
        EXPECT_EQ (processor->getNotificationSource().getEditDrops(), 0u);
        const auto writes = wholeRecordWrites (*engine->openDevice (c.next));
        ASSERT_EQ (writes.size(), 2u);
        const auto& kitName = writes[0].header.subType == AsyncDataType::kitName ? writes[0] : writes[1];
        const auto& setup = writes[0].header.subType == AsyncDataType::soundSetup ? writes[0] : writes[1];
        EXPECT_EQ (std::string (kitName.payload.begin(), kitName.payload.begin() + 6), "MY KIT");
        EXPECT_EQ (setup.header.argument, 0);
        fhemu::records::SoundSetup sent;
        ASSERT_TRUE (fhemu::records::decodeSoundSetup (setup.payload, sent));
        EXPECT_EQ (sent.name, "MINE");
        EXPECT_EQ (sent.modulation[0][0].depth, 1234);
        EXPECT_EQ (fhemu::records::encodeSoundSetup (sent),
                   fhemu::records::encodeSoundSetup (project().getSound (0).setup))
            << "the device took the edits, its other values unchanged";
    }
}

// The program's own log at its default level "off" still names what was never sent.
TEST_F (EditsHeldForADevice, TheEndNamesDroppedEditsInTheLogAtLevelOff)
{
    editWhileTheModelIsNotRead();
    ASSERT_FALSE (HasFatalFailure());
    fhtest::ScopedProgramLog programLog;
    stopProcessor();
    const auto log = programLog.finish();
    EXPECT_TRUE (log.contains (juce::String ("Edits never sent are dropped (the program ends): ") + namedEdits)) << log;
}
}   // namespace
