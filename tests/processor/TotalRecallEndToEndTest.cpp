// Total recall between the processor and the virtual device: the recall when a
// device opens with a stored image, the user's answer, the transfers either way,
// the device's odd reports and the fetch before a state save.
#include "ProcessorFixture.h"

#include "engine/AsyncDataType.h"
#include "processor/TotalRecallNotifications.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace processortest
{
namespace
{
    using State = TotalRecallSessionState;

    constexpr int kStoredId = 0x01020304;

    juce::MemoryBlock pattern (std::size_t size, int seed)
    {
        juce::MemoryBlock block (size);
        for (std::size_t i = 0; i < size; ++i)
            static_cast<std::uint8_t*> (block.getData())[i] = static_cast<std::uint8_t> ((int) i * 7 + seed);
        return block;
    }

    fhemu::Bytes bytesOf (const juce::MemoryBlock& block)
    {
        const auto* data = static_cast<const std::uint8_t*> (block.getData());
        return { data, data + block.getSize() };
    }

    class TotalRecallEndToEnd : public ProcessorTest
    {
    protected:
        // The engine runs without a device; the processor stores a session and an image
        // (when given), then the device appears and the processor opens it.
        void openDevice (const juce::MemoryBlock& storedImage, int storedId = kStoredId)
        {
            ASSERT_TRUE (engine->start());
            makeProcessor();
            if (storedImage.getSize() > 0)
            {
                state().setIntProperty (PluginStateIds::totalRecallSessionId, storedId);
                state().setTotalRecallData (storedImage);
            }
            engine->addDevice (fhemu::EmulatorSession::virtualKolvane (kUid), true);
            // The job waiting for the user's answer may stay in the pool: only the reads count.
            ASSERT_TRUE (fhtest::pumpUntil (
                [&] {
                    auto* device = engine->openDevice (kUid);
                    return device != nullptr && processor->getEngineClient().isDeviceOpen()
                        && reads (*device).size() >= 36 && processor->getAsyncDataWorker().pendingRequestCount() == 0;
                },
                15s));
            project = engine->projectOf (kUid);
        }

        // Opens with an image and waits for the question that the device's answer to the recall raises.
        void openUntilQuestion()
        {
            openDevice (pluginImage);
            ASSERT_TRUE (fhtest::pumpUntil ([&] { return question().isActive(); }, 10s));
        }

        // The device's session taken on with syncing on save, its first image stored.
        void openWithAutoSyncOn()
        {
            openUntilQuestion();
            state().setBoolProperty (PluginStateIds::totalRecallAutoSyncEnabled, true);
            question().setResponse (Notification::DeviceState);
            ASSERT_TRUE (waitForState (State::SESSION_ACTIVE, 10s));
            ASSERT_TRUE (fhtest::pumpUntil ([&] { return storedImage() == project->getImage(); }, 10s));
        }

        SynthPluginState& state() { return *processor->getPluginState(); }
        TotalRecallManager& manager() { return processor->getTotalRecallManager(); }
        Notification& question() { return *processor->getTotalRecallQuestion(); }
        fhemu::EmulatorSession::OpenDevice& open() { return *engine->openDevice (kUid); }

        std::vector<fhemu::Bytes> commands()
        {
            std::vector<fhemu::Bytes> out;
            for (const auto& t : received (open(), 0x50))
                out.push_back (t.payload);
            return out;
        }

        std::vector<fhemu::RecordedTransaction> imageWrites()
        {
            std::vector<fhemu::RecordedTransaction> out;
            for (const auto& t : received (open(), 0x10))
                if (t.header.subType == 27)
                    out.push_back (t);
            return out;
        }

        bool waitForState (State wanted, std::chrono::milliseconds timeout = 10s)
        {
            return fhtest::pumpUntil ([&] { return manager().getState() == wanted; }, timeout);
        }

        fhemu::Bytes storedImage()
        {
            juce::MemoryBlock image;
            state().getTotalRecallData (image);
            return bytesOf (image);
        }

        const juce::MemoryBlock pluginImage = pattern (5000, 3);   // long enough to travel compressed
        std::shared_ptr<fhemu::VirtualProject> project;
    };

    const fhemu::Bytes recallCommand { 7, 1, 2, 3, 4 };
    const fhemu::Bytes newSessionCommand { 4, 1, 2, 3, 4 };

    const std::string recallInProgress = "Recall session already in progress";
    // Logged by a recall that goes ahead.
    const std::string recallSessionIdLine = "sessionId=" + std::to_string (kStoredId);

    // Registered after the manager, so told of the device-side state before it. When
    // the first recall sets RECALL_SESSION_REQUEST, starts a second recall and holds
    // the first there until the second has checked: found a recall pending, or gone
    // ahead with its own. Runs on the thread of the job that set the state, under the
    // state's lock.
    class SecondRecallWhileTheFirstSetsTheState : public TotalRecallState::Listener
    {
    public:
        SecondRecallWhileTheFirstSetsTheState (VantuAudioProcessor& processorToUse,
                                               const fhtest::ScopedLogCapture& logToRead)
            : processor (processorToUse), log (logToRead)
        {
            deviceState().addListener (this);
        }

        ~SecondRecallWhileTheFirstSetsTheState() override { deviceState().removeListener (this); }

        void stateChanged() override
        {
            if (deviceState().getState() != static_cast<std::uint8_t> (State::RECALL_SESSION_REQUEST)
                || started.exchange (true))
                return;
            processor.getTotalRecallManager().startRecallSession (processor);
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (! secondHasChecked() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for (1ms);
            checked = secondHasChecked();
        }

        void sessionIdChanged() override {}
        bool imageChanged() override { return false; }

        std::atomic<bool> checked { false };

    private:
        TotalRecallState& deviceState() { return processor.getDeviceInterface().getTotalRecallState(); }

        bool secondHasChecked() const
        {
            return log.contains (recallInProgress) || log.count (recallSessionIdLine) >= 2;
        }

        VantuAudioProcessor& processor;
        const fhtest::ScopedLogCapture& log;
        std::atomic<bool> started { false };
    };
}   // namespace

TEST_F (TotalRecallEndToEnd, OpeningWithoutAStoredImageStartsNoRecall)
{
    openDevice ({});
    fhtest::pumpFor (300ms);
    EXPECT_TRUE (commands().empty());
    EXPECT_EQ (manager().getState(), State::UNKNOWN_STATE);
    EXPECT_FALSE (question().isActive());
}

// The recall goes out only once the open has read the whole model, here held back
// by a first read answered late; a second recall started meanwhile (a state loaded
// during the open) waits beside it without either holding the other back.
TEST_F (TotalRecallEndToEnd, TheRecallWaitsUntilTheOpenHasReadTheModel)
{
    fhtest::ScopedLogCapture log;
    ASSERT_TRUE (engine->start());
    makeProcessor();
    state().setIntProperty (PluginStateIds::totalRecallSessionId, kStoredId);
    state().setTotalRecallData (pluginImage);
    engine->setOpenHook ([] (fhemu::EmulatorSession::OpenDevice& device) {
        auto& responder = device.device->getResponder();
        responder.setLateDelay (800ms);
        responder.pushBehaviour (fhemu::EmulatorReadResponder::Behaviour::late);
    });
    engine->addDevice (fhemu::EmulatorSession::virtualKolvane (kUid), true);
    ASSERT_TRUE (
        fhtest::pumpUntil ([&] { return processor->getDeviceOpenPhase() == DeviceOpenState::Phase::opening; }, 10s));
    processor->startTotalRecallRecallSession();

    bool sentBeforeTheModelWasRead = false;
    ASSERT_TRUE (fhtest::pumpUntil (
        [&] {
            if (engine->openDevice (kUid) == nullptr)
                return false;
            // The commands first: the model, once read, stays read.
            const bool sent = ! commands().empty();
            sentBeforeTheModelWasRead |= sent && ! processor->isDeviceModelRead();
            return sent;
        },
        10s));   // well inside the 30 s after which a recall stops waiting
    EXPECT_FALSE (sentBeforeTheModelWasRead);
    EXPECT_EQ (commands().front(), recallCommand);
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return question().isActive(); }, 10s));
    // Both recalls have run once the second has found the first pending, or has sent its own.
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return log.contains (recallInProgress) || commands().size() > 1; }, 10s));
    EXPECT_EQ (commands().size(), 1u);
}

// Two recalls at once: the second checks while the first is setting the device-side
// state. One of them claims the recall; the device gets one request.
TEST_F (TotalRecallEndToEnd, OfTwoRecallsAtOnceOnlyOneSendsTheRequest)
{
    openDevice ({});
    state().setIntProperty (PluginStateIds::totalRecallSessionId, kStoredId);
    state().setTotalRecallData (pluginImage);
    fhtest::ScopedLogCapture log;
    SecondRecallWhileTheFirstSetsTheState second (*processor, log);

    ASSERT_TRUE (manager().startRecallSession (*processor));
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return second.checked.load(); }, 10s));
    EXPECT_EQ (log.count (recallInProgress + "(RECALL_SESSION_REQUEST)"), 1);
    EXPECT_EQ (log.count (recallSessionIdLine), 1);
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return question().isActive(); }, 10s));
    EXPECT_EQ (commands(), (std::vector<fhemu::Bytes> { recallCommand }));
}

TEST_F (TotalRecallEndToEnd, DeviceStateAnswerFetchesTheDeviceImageIntoThePluginState)
{
    openUntilQuestion();
    EXPECT_EQ (manager().getState(), State::RECALL_SESSION_WAITING_USER_INPUT);
    EXPECT_EQ (commands(), (std::vector<fhemu::Bytes> { recallCommand }));

    // The info notification asks the user too, and the question is listed as active.
    auto& notifications = processor->getNotificationManager();
    notifications.timerCallback();
    const auto info = processor->getTotalRecallInfo();
    EXPECT_TRUE (info->isActive());
    EXPECT_EQ (info->textFunction(),
               "Please select which state to use for Total Recall (either on the device or in the plugin).");
    const auto active = notifications.getActiveNotifications();
    EXPECT_NE (std::find (active.begin(), active.end(), processor->getTotalRecallQuestion()), active.end());

    question().setResponse (Notification::DeviceState);
    ASSERT_TRUE (fhtest::pumpUntil (
        [&] { return manager().getState() == State::SESSION_ACTIVE && storedImage() == project->getImage(); }, 10s));

    EXPECT_EQ (commands(), (std::vector<fhemu::Bytes> { recallCommand, newSessionCommand, { 12, 1, 2, 3, 4 } }));
    EXPECT_TRUE (imageWrites().empty());
    EXPECT_EQ (project->getSessionId(), (std::uint32_t) kStoredId);
    EXPECT_EQ (state().getIntProperty (PluginStateIds::totalRecallSessionId, 0), kStoredId);
    EXPECT_EQ (manager().getPendingState(), State::RECALL_SESSION_ACCEPTED_DEVICE_IS_MASTER_WAITING_FOR_SYNC);
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return ! question().isActive(); }, 10s));
    notifications.timerCallback();
    EXPECT_FALSE (info->isActive());
}

TEST_F (TotalRecallEndToEnd, PluginStateAnswerSendsThePluginImageToTheDevice)
{
    openUntilQuestion();
    question().setResponse (Notification::PluginState);
    ASSERT_TRUE (fhtest::pumpUntil (
        [&] { return manager().getState() == State::SESSION_ACTIVE && project->getImage() == bytesOf (pluginImage); },
        10s));

    EXPECT_EQ (commands(), (std::vector<fhemu::Bytes> { recallCommand, newSessionCommand, { 11, 1, 2, 3, 4 } }));
    const auto writes = imageWrites();
    ASSERT_EQ (writes.size(), 1u);
    EXPECT_EQ (writes[0].payload, bytesOf (pluginImage));
    EXPECT_NE (writes[0].rawPayload, writes[0].payload);   // it travelled compressed
    EXPECT_EQ (storedImage(), bytesOf (pluginImage));      // the plug-in keeps its own
}

TEST_F (TotalRecallEndToEnd, PluginStateAnswerWithoutAnImageAnymoreAbortsTheSession)
{
    openUntilQuestion();
    state().setTotalRecallData ({});   // the image went meanwhile (the editor can do so)
    question().setResponse (Notification::PluginState);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return commands().size() == 3; }, 10s));
    EXPECT_EQ (commands().back(), (fhemu::Bytes { 3, 0, 0, 0, 0 }));
    EXPECT_TRUE (imageWrites().empty());
}

TEST_F (TotalRecallEndToEnd, CancelAbortsTheSessionAndASessionIdOfZeroLeavesTheStateUnknown)
{
    openUntilQuestion();
    question().setResponse (Notification::Cancel);
    ASSERT_TRUE (fhtest::pumpUntil (
        [&] { return state().getIntProperty (PluginStateIds::totalRecallSessionId, -1) == 0; }, 10s));
    EXPECT_EQ (commands(), (std::vector<fhemu::Bytes> { recallCommand, { 3, 0, 0, 0, 0 } }));
    EXPECT_EQ (project->getSessionId(), 0u);
    EXPECT_TRUE (waitForState (State::UNKNOWN_STATE));
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return ! question().isActive(); }, 10s));
    EXPECT_FALSE (state().hasTotalRecallData());
}

TEST_F (TotalRecallEndToEnd, ASecondRecallWhileOneIsPendingIsLoggedAndSendsNothing)
{
    openUntilQuestion();
    fhtest::ScopedLogCapture log;
    processor->startTotalRecallRecallSession();
    ASSERT_TRUE (fhtest::pumpUntil (
        [&] { return log.contains ("Recall session already in progress(RECALL_SESSION_WAITING_USER_INPUT)"); }, 10s));
    fhtest::pumpFor (200ms);
    EXPECT_EQ (commands().size(), 1u);
    EXPECT_TRUE (question().isActive());
}

TEST_F (TotalRecallEndToEnd, AStateNumberNobodyKnowsIsLoggedAsErrorAndHidesTheQuestion)
{
    openUntilQuestion();
    fhtest::ScopedLogCapture log;
    ASSERT_TRUE (open().device->announce ({ { 34, 0, 0, 42 } }));
    ASSERT_TRUE (waitForState (static_cast<State> (42)));
    EXPECT_TRUE (log.contains ("New state from device: RECALL_SESSION_WAITING_USER_INPUT -> error"));
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return ! question().isActive(); }, 10s));
    EXPECT_EQ (processor->getTotalRecallInfo()->textFunction(), "Confused about the Total Recall state");
    processor->getNotificationManager().timerCallback();
    EXPECT_FALSE (processor->getTotalRecallInfo()->isActive());
}

TEST_F (TotalRecallEndToEnd, ClosingTheDeviceLeavesTheStateUnknown)
{
    openUntilQuestion();
    engine->removeDevice (kUid, true);
    EXPECT_TRUE (waitForState (State::UNKNOWN_STATE));
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return ! question().isActive(); }, 10s));
}

TEST_F (TotalRecallEndToEnd, StateSaveFetchesTheDeviceImageFirstOrGivesUpAfterItsTimeOut)
{
    ASSERT_NO_FATAL_FAILURE (openWithAutoSyncOn());

    // The user changed the project at the device; the save takes the new image.
    const auto changed = bytesOf (pattern (3000, 11));
    project->setImage (changed);
    {
        fhtest::ScopedLogCapture log;
        juce::MemoryBlock saved;
        processor->getStateInformation (saved);
        EXPECT_GT (saved.getSize(), 0u);
        EXPECT_EQ (storedImage(), changed);
        EXPECT_EQ (commands().back(), (fhemu::Bytes { 12, 1, 2, 3, 4 }));
        EXPECT_TRUE (log.contains ("Total recall auto-sync was successfully performed prior to plugin save state."));
    }
    ASSERT_TRUE (waitForState (State::SESSION_ACTIVE));

    // With auto-sync off nothing is asked for.
    const auto sent = commands().size();
    state().setBoolProperty (PluginStateIds::totalRecallAutoSyncEnabled, false);
    {
        juce::MemoryBlock saved;
        processor->getStateInformation (saved);
        EXPECT_EQ (commands().size(), sent);
    }
    state().setBoolProperty (PluginStateIds::totalRecallAutoSyncEnabled, true);

    // A device that never answers: the save gives up and keeps the old image.
    project->setImageReadsAnswered (false);
    project->setImage (bytesOf (pattern (100, 1)));
    processor->setTotalRecallSyncTimeout (300);
    {
        fhtest::ScopedLogCapture log;
        juce::MemoryBlock saved;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        processor->getStateInformation (saved);
        EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 290.0);
        EXPECT_GT (saved.getSize(), 0u);
        EXPECT_TRUE (log.contains ("Total recall auto-sync timed out! Will save using old project image."));
        EXPECT_EQ (storedImage(), changed);
        EXPECT_EQ (commands().size(), sent + 1);
    }
}

// A save whose fetch of the device's image is still on its way when the user ends
// the session (as "DISABLE" does): the image is not stored, and the save says so
// instead of reporting the sync as done.
TEST_F (TotalRecallEndToEnd, ASaveWhoseImageComesAfterItsSessionEndedSaysItWasNotStored)
{
    ASSERT_NO_FATAL_FAILURE (openWithAutoSyncOn());
    project->setImage (bytesOf (pattern (3000, 11)));   // the project changed at the device

    auto& responder = open().device->getResponder();
    responder.holdAnswers (AsyncDataType::totalRecallImage);
    fhtest::ScopedLogCapture log;
    juce::MemoryBlock saved;
    std::atomic<bool> savedAll { false };
    std::thread host ([&] {   // the host's saving thread
        processor->getStateInformation (saved);
        savedAll = true;
    });
    const bool fetchHeld = fhtest::pumpUntil ([&] { return responder.numHeldAnswers() == 1; }, 10s);
    state().setIntProperty (PluginStateIds::totalRecallSessionId, 0);
    state().setTotalRecallData ({});
    responder.releaseHeldAnswers();
    fhtest::pumpUntil ([&] { return savedAll.load(); }, 15s);
    host.join();

    ASSERT_TRUE (fetchHeld);
    EXPECT_GT (saved.getSize(), 0u);
    EXPECT_EQ (storedImage(), fhemu::Bytes {});
    EXPECT_FALSE (log.contains ("Total recall auto-sync was successfully performed"));
    EXPECT_TRUE (log.contains ("Total recall auto-sync failed: the device's image came after its session ended and "
                               "was not stored. Will save without it."));
}

// The device, master of the session, has the plug-in fetch its image, and the
// answer is slow. It is stored when it comes while the session goes on; a session
// the user ended meanwhile (as "DISABLE" does), or before the device's report,
// gets no image and no time stamp back.
TEST_F (TotalRecallEndToEnd, AnImageFetchedForAnEndedSessionIsNotStored)
{
    struct Case
    {
        const char* name;
        bool endBeforeTheFetch, endWhileOnItsWay;
        int sessionAfter;
        bool stored;
    };
    const Case cases[] = {
        { "the session goes on", false, false, kStoredId, true },
        { "ended while the image was on its way", false, true, 0, false },
        { "ended, and another started, while the image was on its way", false, true, 0x0a0b0c0d, false },
        { "ended before the device's report asked for the image", true, false, 0, false },
    };
    openUntilQuestion();
    question().setResponse (Notification::DeviceState);
    ASSERT_TRUE (waitForState (State::SESSION_ACTIVE, 10s));
    auto& responder = open().device->getResponder();
    const auto& recall = processor->getDeviceInterface().getTotalRecallState();
    const auto endSession = [&] {
        state().setIntProperty (PluginStateIds::totalRecallSessionId, 0);
        state().setTotalRecallData ({});
    };
    int round = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        state().setIntProperty (PluginStateIds::totalRecallSessionId, kStoredId);
        state().setTotalRecallData (pluginImage);
        const auto changed = bytesOf (pattern (2000, ++round));   // the project changed at the device
        project->setImage (changed);
        responder.holdAnswers (AsyncDataType::totalRecallImage);
        if (c.endBeforeTheFetch)
            endSession();
        ASSERT_TRUE (open().device->announce ({ { 34, 0, 0, 10 } }));
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return responder.numHeldAnswers() == 1; }, 10s));
        if (c.endWhileOnItsWay)
            endSession();
        state().setIntProperty (PluginStateIds::totalRecallSessionId, c.sessionAfter);

        fhtest::ScopedLogCapture log;
        responder.releaseHeldAnswers();
        // The device-side copy is read under the lock its listeners run under: once it
        // is the new image, the manager has taken it.
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return bytesOf (recall.getImage()) == changed; }, 10s));
        EXPECT_EQ (storedImage(), c.stored ? changed : fhemu::Bytes {});
        EXPECT_EQ (state().getInt64Property (PluginStateIds::totalRecallTimestamp, -1) != 0, c.stored);
        EXPECT_EQ (log.count ("came after its session ended"), c.stored ? 0 : 1);
    }
}

TEST_F (TotalRecallEndToEnd, ALoadedStateWithAnImageStartsARecall)
{
    openDevice ({});
    // A state saved elsewhere, with a session and an image, is loaded by the host.
    SynthPluginState saved;
    saved.upgradeAndSetDefaults();
    saved.setSelectedDeviceUid ((std::int64_t) kUid);   // the device this processor uses: it stays open
    saved.setIntProperty (PluginStateIds::totalRecallSessionId, kStoredId);
    saved.setTotalRecallData (pluginImage);
    juce::MemoryOutputStream stream;
    saved.writeToStream (stream);
    processor->setStateInformation (stream.getData(), (int) stream.getDataSize());

    EXPECT_TRUE (fhtest::pumpUntil ([&] { return question().isActive(); }, 10s));
    EXPECT_EQ (commands(), (std::vector<fhemu::Bytes> { recallCommand }));
}
}   // namespace processortest
