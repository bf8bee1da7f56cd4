// What a misbehaving or restarting engine does to the program: for each fault
// the emulator injects, the program survives it, logs one clear line, keeps
// every value of its model, and opens the device again within its retry time
// with the whole model equal to the emulator's project.
#include "EngineStack.h"

#include "engine/EngineLimits.h"
#include "engine/IpcSocket.h"
#include "engine/SharedMemoryAudioConnection.h"
#include "model/storage/RecordReadTraits.h"
#include "platform/Clock.h"
#include "support/ForwardingDeviceListener.h"
#include "support/SanitizerBuild.h"

#include "EmuWire.h"
#include "EmulatorRecords.h"

#include <boost/interprocess/sync/named_semaphore.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
using namespace processortest;
using fhtest::ForwardingDeviceListener;
using fhtest::InClientsPlace;
using Behaviour = fhemu::EmulatorReadResponder::Behaviour;

// Prints the captured log lines when the test has failed, to show what the program did.
struct DumpLogOnFailure
{
    explicit DumpLogOnFailure (const fhtest::ScopedLogCapture& c) : capture (c) {}
    ~DumpLogOnFailure()
    {
        if (::testing::Test::HasFailure())
            for (const auto& line : capture.lines())
                std::fprintf (stderr, "log: %s\n", line.c_str());
    }
    const fhtest::ScopedLogCapture& capture;
};

// Between the client and the processor: hands the device's open on only after a
// pause, as a slow open does (the device's connections are up well before the
// processor hears of the open). Gives the client back to the processor when done.
class LateOpenListener : public ForwardingDeviceListener
{
public:
    LateOpenListener (CommonAudioProcessor& p, std::chrono::milliseconds d) : ForwardingDeviceListener (p), delay (d) {}

    // Client job thread.
    void deviceOpened (std::uint64_t uid) override
    {
        std::this_thread::sleep_for (delay);
        processor.deviceOpened (uid);
    }

private:
    const std::chrono::milliseconds delay;
};

class EngineFault : public EngineStackTest
{
protected:
    // The processor goes before the clock its worker reads.
    ~EngineFault() override { stopProcessor(); }

    // From here the worker's deadlines run on readClock: a read sent waits for its
    // answer until the test passes its deadline, however long a loaded machine
    // takes to answer it, and a wait for the engine's ready never runs out.
    void driveReadDeadlines() { worker().setClock (readClock); }
    void passReadDeadline() { readClock.advanceMs (worker().getResponseTimeout() * 1000.0); }

    // Unusable answers the worker has taken: each after it set the deadline of the
    // transmission answered (where the device's count can come before it).
    static int unusableAnswersTaken (const fhtest::ScopedLogCapture& log)
    {
        return log.count ("Wrong data type in read response!") + log.count ("could not be decompressed")
            + log.count ("Could not handle response data!");
    }

    // The first engine takes every read of the open and answers none; true once
    // every thread of the job pool waits for a read of its own.
    bool openWithReadsUnanswered()
    {
        engine->setOpenHook ([] (fhemu::EmulatorSession::OpenDevice& open) {
            for (int i = 0; i < 64; ++i)
                open.device->getResponder().pushBehaviour (Behaviour::ignore);
        });
        startProcessor();
        return fhtest::pumpUntil (
            [&] {
                return openDevice() != nullptr && openDevice()->device->getResponder().numReadsSeen() >= 4
                    && worker().pendingRequestCount() >= 4;
            },
            10s);
    }

    // The sound setup records the program wrote since `mark` transactions.
    std::vector<fhemu::RecordedTransaction> setupWritesSince (std::size_t mark)
    {
        std::vector<fhemu::RecordedTransaction> out;
        if (auto* open = openDevice())
        {
            const auto all = open->dataServer.received().transactions();
            for (std::size_t i = mark; i < all.size(); ++i)
                if (all[i].header.command == 0x10 && all[i].header.subType == AsyncDataType::soundSetup)
                    out.push_back (all[i]);
        }
        return out;
    }

    std::size_t transactionsSoFar()
    {
        auto* open = openDevice();
        return open != nullptr ? open->dataServer.received().numTransactions() : 0;
    }

    // Reads the device's current open received more than once (the same record asked
    // again): none where each read of the open was answered at its first asking.
    int readsAskedAgain()
    {
        std::set<std::tuple<std::uint8_t, std::uint16_t, std::vector<std::uint8_t>>> asked;
        int again = 0;
        if (auto* open = openDevice())
            for (const auto& t : open->dataServer.received().transactions())
                if (t.header.command == 0x20 && ! asked.emplace (t.header.subType, t.header.argument, t.payload).second)
                    ++again;
        return again;
    }

    int readsOfIndexAtLeast (int index)
    {
        int n = 0;
        if (auto* open = openDevice())
            for (const auto& t : open->dataServer.received().transactions())
                n += t.header.command == 0x20 && t.header.argument >= index ? 1 : 0;
        return n;
    }

    // A driven clock that counts how often it was read: the worker reads it at each
    // pass (every 10 ms while a read is in flight), so a count gone up by a few after
    // an event says the worker went on past that event at the unchanged time.
    class CountingClock final : public Clock
    {
    public:
        explicit CountingClock (double startMs) noexcept : driven (startMs) {}
        double nowMs() const noexcept override
        {
            reads.fetch_add (1);
            return driven.nowMs();
        }
        void advanceMs (double ms) noexcept { driven.advanceMs (ms); }
        long long readsSoFar() const noexcept { return reads.load(); }

    private:
        DrivenClock driven;
        mutable std::atomic<long long> reads { 0 };
    };

    // True once the worker has read its clock `passes` more times from now.
    bool workerWentOn (int passes)
    {
        const auto from = readClock.readsSoFar();
        return fhtest::pumpUntil ([&] { return readClock.readsSoFar() >= from + passes; }, 10s);
    }

    // Goes on from the system's clock, so that no deadline the worker set before it
    // drove this one lies far ahead or behind.
    CountingClock readClock { Clock::system().nowMs() };
};

TEST_F (EngineFault, DataChannelFaultsCloseTheDeviceWhichOpensAgainWithTheWholeModel)
{
    struct Case
    {
        const char* what;
        std::function<void (fhemu::AsyncDataServer&)> inject;
        const char* line;
    };
    const Case cases[] {
        { "frame over the size limit",
          [] (fhemu::AsyncDataServer& s) {
              s.sendRaw (fhemu::wire::frame ({}, fhemu::wire::frameMagic, EngineLimits::maxIncomingFramePayload + 1));
          },
          "exceeds the limit of" },
        { "frame that stalls halfway", [] (fhemu::AsyncDataServer& s) { s.sendStalledFrame (100, 10); },
          "IPC message did not arrive whole within 1000 ms" },
        { "data socket lost", [] (fhemu::AsyncDataServer& s) { s.dropConnection(); }, "Device disconnected" },
    };

    fhtest::ScopedLogCapture log;
    DumpLogOnFailure dump (log);
    startProcessor();
    ASSERT_TRUE (waitForWholeModel()) << compare().summary();

    int opens = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto* open = openDevice();
        ASSERT_NE (open, nullptr);
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return open->dataServer.isClientConnected(); }, 10s));
        const int linesBefore = log.count (c.line);

        c.inject (open->dataServer);
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return log.count ("Closing device") >= opens; }, 10s));
        EXPECT_EQ (log.count (c.line), linesBefore + 1);
        EXPECT_TRUE (compare().matches()) << compare().summary();   // the closed device's model stays

        // Opened again at the client's retry, not after a wait of the reopen back-off
        // (each round of the retry asks the engine for a connection), and read with
        // each read answered at its first asking.
        ++opens;
        ASSERT_TRUE (waitForWholeModel (open)) << compare().summary();
        EXPECT_EQ (readsAskedAgain(), 0);
    }
    EXPECT_EQ (engine->numConnectionRequests(), opens);
    EXPECT_FALSE (log.contains ("it is opened again in"));
}

TEST_F (EngineFault, RequestsLeftUnansweredOrAnsweredBadlyAreTriedAgain)
{
    struct Case
    {
        const char* what;
        std::function<void (fhemu::EmulatorSession&)> inject;
        const char* line;
        std::uint32_t leftUnanswered;   // the type of the request the engine leaves (0: none)
    };
    const Case cases[] {
        { "device list request unanswered",
          [] (fhemu::EmulatorSession& e) { e.messageChannel().leaveNextRequestsUnanswered (4, 1); },
          "Timed out waiting for message response!", 4 },
        { "connection request unanswered",
          [] (fhemu::EmulatorSession& e) { e.messageChannel().leaveNextRequestsUnanswered (7, 1); },
          "Timed out waiting for message response!", 7 },
        { "malformed connection answer", [] (fhemu::EmulatorSession& e) { e.sendMalformedConnectionAnswers (1); },
          "Invalid response was received! The message of 8 bytes is malformed.", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fhtest::ScopedLogCapture log;
        DumpLogOnFailure dump (log);
        c.inject (*engine);
        const int askedBefore = engine->messageChannel().countReceived (c.leftUnanswered);
        startProcessor();
        if (c.leftUnanswered != 0)
        {
            // The engine has the request it leaves: its time-out passes.
            ASSERT_TRUE (fhtest::pumpUntil (
                [&] { return engine->messageChannel().countReceived (c.leftUnanswered) > askedBefore; }, 10s));
            passMessageTimeOut();
        }
        ASSERT_TRUE (waitForWholeModel()) << compare().summary();
        EXPECT_EQ (log.count (c.line), 1);
        EXPECT_TRUE (log.contains ("Trying the device again in 1000 ms"));
        stopProcessor();
    }
}

TEST_F (EngineFault, CompressedAnswersThatCannotBeDecodedNeverWipeTheModel)
{
    struct Case
    {
        Behaviour behaviour;
        const char* name;
        const char* line;
    };
    const Case cases[] { { Behaviour::corruptCompressed, "CUT SHORT",
                           "Read answer of type=13 could not be decompressed" },
                         { Behaviour::emptyCompressed, "EMPTY", "Could not handle response data!" } };

    fhtest::ScopedLogCapture log;
    DumpLogOnFailure dump (log);
    startProcessor();
    ASSERT_TRUE (waitForWholeModel()) << compare().summary();
    driveReadDeadlines();
    worker().setResponseTimeout (0.5);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto before = modelcompare::textOf (model().getKit(), "Kit_Name");
        auto& device = *openDevice()->device;
        device.getResponder().pushBehaviour (c.behaviour);
        ASSERT_TRUE (device.announce (project().renameKit (c.name)));

        // The answer that cannot be decoded is logged, the read's deadline passes, and
        // it is asked again and answered whole; meanwhile the kit keeps a name it had.
        int otherNames = 0;
        const auto kitNameSoFar = [&] {
            const auto name = modelcompare::textOf (model().getKit(), "Kit_Name");
            otherNames += name != before && name != c.name ? 1 : 0;
        };
        ASSERT_TRUE (fhtest::pumpUntil (
            [&] {
                kitNameSoFar();
                return log.count (c.line) == 1;
            },
            10s));
        passReadDeadline();
        ASSERT_TRUE (fhtest::pumpUntil (
            [&] {
                kitNameSoFar();
                return isIdle() && compare().matches();
            },
            10s))
            << compare().summary();
        EXPECT_EQ (log.count (c.line), 1);
        EXPECT_EQ (otherNames, 0);
        EXPECT_EQ (modelcompare::textOf (model().getKit(), "Kit_Name"), c.name);
    }
}

// An answer to a read of a notification that comes but cannot be used leaves the
// read in flight: it is sent again at its deadline, not before, and then applied.
// A refusal, too, waits for the deadline.
TEST_F (EngineFault, UnusableAnswersToReadsAfterTheOpenAreAskedAgainAtTheDeadline)
{
    const Behaviour unusable[] { Behaviour::wrongType, Behaviour::corruptCompressed, Behaviour::emptyCompressed };

    fhtest::ScopedLogCapture log;
    DumpLogOnFailure dump (log);
    startProcessor();
    ASSERT_TRUE (waitForWholeModel()) << compare().summary();
    worker().setResponseTimeout (1.0);
    // The deadlines run on the test's clock: a read is asked again only once the
    // test passes its deadline, however long a loaded machine takes to answer.
    driveReadDeadlines();

    int renames = 0;
    for (const auto behaviour : unusable)
    {
        SCOPED_TRACE (static_cast<int> (behaviour));
        const auto name = "ASKED AGAIN " + std::to_string (++renames);
        auto& responder = openDevice()->device->getResponder();
        const auto readsBefore = responder.numReadsSeen();
        const auto takenBefore = unusableAnswersTaken (log);
        responder.pushBehaviour (behaviour);
        ASSERT_TRUE (openDevice()->device->announce (project().renameKit (name)));
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return unusableAnswersTaken (log) == takenBefore + 1; }, 10s));
        // Not asked again before its deadline, however many passes the worker makes.
        ASSERT_TRUE (workerWentOn (5));
        EXPECT_EQ (responder.numReadsSeen() - readsBefore, 1);
        EXPECT_NE (modelcompare::textOf (model().getKit(), "Kit_Name"), juce::String (name));

        passReadDeadline();
        EXPECT_TRUE (fhtest::pumpUntil ([&] { return isIdle() && compare().matches(); }, 10s)) << compare().summary();
        EXPECT_EQ (modelcompare::textOf (model().getKit(), "Kit_Name"), juce::String (name));
        EXPECT_EQ (responder.numReadsSeen() - readsBefore, 2);
    }
    EXPECT_TRUE (processor->isDeviceModelRead());
    EXPECT_FALSE (log.contains ("no usable answer"));

    auto& responder = openDevice()->device->getResponder();
    responder.pushBehaviour (Behaviour::refuse);
    const auto refusedAt = responder.numReadsSeen();
    auto refused = worker().read<Vantu::kitStorageContainer_t>();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return responder.numReadsSeen() - refusedAt == 1; }, 10s));
    ASSERT_TRUE (workerWentOn (5));
    EXPECT_EQ (refused.wait_for (0s), std::future_status::timeout);
    EXPECT_EQ (responder.numReadsSeen() - refusedAt, 1);
    passReadDeadline();
    ASSERT_EQ (refused.wait_for (10s), std::future_status::ready);
    EXPECT_NE (refused.get(), nullptr);
    EXPECT_EQ (responder.numReadsSeen() - refusedAt, 2);
}

// The engine answers every read unusably for a while as the device opens (of the
// wrong type, undecodable, empty, in turn), then well. The reads wait for their
// deadlines and are sent again: the open's model equals the engine's within one
// read deadline of the fault's end, without another open and without a read that
// failed, and the open is never taken for model read while the fault lasts.
TEST_F (EngineFault, UnusableAnswersDuringTheOpenDelayTheModelByOneDeadlineAtMost)
{
    // A read answered unusably is asked again at this deadline (the worker's own test
    // holds it to it on a driven clock); one that waited for the usual 30 s instead
    // would keep the model from being read for longer than the wait below.
    constexpr auto deadline = 2s;
    const std::chrono::milliseconds faults[] { 100ms, 5000ms };
    const std::vector<Behaviour> kinds { Behaviour::wrongType, Behaviour::corruptCompressed,
                                         Behaviour::emptyCompressed };

    for (const auto fault : faults)
    {
        SCOPED_TRACE (fault.count());
        fhtest::ScopedLogCapture log;
        DumpLogOnFailure dump (log);
        engine->removeDevice (kUid, false);
        engine->setOpenHook ([&kinds, fault] (fhemu::EmulatorSession::OpenDevice& open) {
            open.device->getResponder().answerUnusably (kinds, fault);
        });
        startProcessor();
        worker().setResponseTimeout (std::chrono::duration<double> (deadline).count());
        const int requestsBefore = engine->numConnectionRequests();
        engine->addDevice (fhemu::EmulatorSession::virtualKolvane (kUid), true);

        ASSERT_TRUE (fhtest::pumpUntil (
            [&] {
                auto* open = openDevice();
                return open != nullptr && open->device->getResponder().numUnusableAnswers() > 0;
            },
            10s));
        auto& responder = openDevice()->device->getResponder();
        const auto faultEnds = responder.unusableUntil();
        bool modelReadDuringFault = false;
        fhtest::pumpUntil (
            [&] {
                modelReadDuringFault = modelReadDuringFault || processor->isDeviceModelRead();
                return std::chrono::steady_clock::now() >= faultEnds;
            },
            fault + 10s);
        EXPECT_FALSE (modelReadDuringFault);

        ASSERT_TRUE (
            fhtest::pumpUntil ([&] { return processor->isDeviceModelRead() && compare().matches(); }, deadline + 20s))
            << "a read waited for more than its deadline after the fault's end: " << compare().summary();
        EXPECT_EQ (engine->numConnectionRequests(), requestsBefore + 1);
        EXPECT_FALSE (log.contains ("no usable answer"));
        EXPECT_FALSE (log.contains ("model was not read"));

        stopProcessor();
        engine->setOpenHook ({});
    }
}

// Every answer to the kit's read is unusable: the read fails after its four
// transmissions, and the open never counts as model read; it names the read that
// failed, and the log says so at error level. The other records are read.
TEST_F (EngineFault, AReadThatFailsDuringTheOpenLeavesTheModelNotRead)
{
    fhtest::ScopedLogCapture log;
    DumpLogOnFailure dump (log);
    engine->removeDevice (kUid, false);
    project().renameKit ("ENGINE KIT");
    engine->setOpenHook ([] (fhemu::EmulatorSession::OpenDevice& open) {
        open.device->getResponder().answerUnusably ({ Behaviour::wrongType, Behaviour::corruptCompressed }, 1h,
                                                    AsyncDataType::kit);
    });
    startProcessor();
    driveReadDeadlines();
    client().setReopenDelays (60000, 60000);   // the failed open stays as it is here
    engine->addDevice (fhemu::EmulatorSession::virtualKolvane (kUid), true);

    // The kit's deadline passes each time the worker has taken an unusable answer to
    // it and it is the one read left in flight: no other read is sent again meanwhile.
    using Phase = DeviceOpenState::Phase;
    bool everModelRead = false;
    int deadlinesPassed = 0;
    ASSERT_TRUE (fhtest::pumpUntil (
        [&] {
            everModelRead = everModelRead || processor->isDeviceModelRead();
            if (unusableAnswersTaken (log) > deadlinesPassed && worker().pendingRequestCount() == 1)
            {
                ++deadlinesPassed;
                passReadDeadline();
            }
            return processor->getDeviceOpenPhase() == Phase::readFailed && isIdle();
        },
        20s));
    EXPECT_FALSE (everModelRead);
    EXPECT_EQ (processor->describeFailedModelRead(), "the kit");
    EXPECT_EQ (openDevice()->device->getResponder().numUnusableAnswers(), 4);

    const auto errors = log.linesFrom (spdlog::level::err);
    const auto said = [&] (const std::string& text) {
        return std::count_if (errors.begin(), errors.end(),
                              [&] (const std::string& line) { return line.find (text) != std::string::npos; });
    };
    EXPECT_EQ (said ("The device's model was not read: the read of the kit failed"), 1);
    EXPECT_EQ (said ("The read of the kit (type=13) failed: no usable answer in 4 transmissions"), 1);

    // Nothing of the failed read was applied; the listings were read.
    const auto comparison = compare();
    const auto differs = [&] (const std::string& prefix) {
        return std::any_of (comparison.differences.begin(), comparison.differences.end(),
                            [&] (const std::string& d) { return d.rfind (prefix, 0) == 0; });
    };
    EXPECT_TRUE (differs ("kit name")) << comparison.summary();
    EXPECT_FALSE (differs ("pool ")) << comparison.summary();
    EXPECT_FALSE (differs ("library ")) << comparison.summary();
    fhtest::pumpFor (500ms);
    EXPECT_EQ (processor->getDeviceOpenPhase(), Phase::readFailed);
}

// The engine answers every read of an open unusably until they have failed, then
// well. The open never counts as model read, and from its first failed read the
// model counts as missing (the editor's notice) until an open has read it: the
// device stays open for the reopen back-off's first wait, is then opened again,
// and reads the whole model, which equals the engine's.
TEST_F (EngineFault, AModelThatWasNotReadIsReadByAReopenOnceTheEngineAnswersWell)
{
    constexpr auto firstWait = std::chrono::milliseconds (ReopenBackoff::kFirstDelayMs);
    fhtest::ScopedLogCapture log;
    DumpLogOnFailure dump (log);
    engine->removeDevice (kUid, false);
    project().renameKit ("ENGINE KIT");
    auto faultyOpens = std::make_shared<std::atomic<int>> (1);
    engine->setOpenHook ([faultyOpens] (fhemu::EmulatorSession::OpenDevice& open) {
        if (faultyOpens->fetch_sub (1) > 0)
            open.device->getResponder().answerUnusably (
                { Behaviour::wrongType, Behaviour::corruptCompressed, Behaviour::emptyCompressed }, 1h);
    });
    startProcessor();
    // The reads' deadlines pass only as the worker takes unusable answers, until a
    // read has failed; the reopen's reads, answered well, never reach theirs.
    driveReadDeadlines();
    const int requestsBefore = engine->numConnectionRequests();
    engine->addDevice (fhemu::EmulatorSession::virtualKolvane (kUid), true);

    bool everModelRead = false;
    int unusableSeen = 0;
    ASSERT_TRUE (fhtest::pumpUntil (
        [&] {
            everModelRead = everModelRead || processor->isDeviceModelRead();
            if (processor->isDeviceModelMissing())
                return true;
            if (const int unusable = unusableAnswersTaken (log); unusable > unusableSeen)
            {
                unusableSeen = unusable;
                passReadDeadline();
            }
            return false;
        },
        20s));
    EXPECT_FALSE (everModelRead);
    EXPECT_EQ (processor->getDeviceOpenPhase(), DeviceOpenState::Phase::readFailed);

    // An edit of a setup parameter meanwhile sends no setup record (it would carry
    // the defaults of every other field): it waits for the model.
    auto& t1 = *model().getKit().getSound (0);
    const juce::Identifier depth ("Sound_VelocityADepth");
    // The faulty open stays readable once the reopen (a second after the failure)
    // has replaced it.
    auto* faultyOpen = openDevice();
    ASSERT_NE (faultyOpen, nullptr);
    const auto mark = faultyOpen->dataServer.received().numTransactions();
    ASSERT_TRUE (t1.setValueFromGui (depth, 1234));
    fhtest::pumpFor (300ms);
    const auto sentThere = faultyOpen->dataServer.received().transactions();
    EXPECT_TRUE (std::none_of (
        sentThere.begin() + static_cast<std::ptrdiff_t> (mark), sentThere.end(),
        [] (const auto& t) { return t.header.command == 0x10 && t.header.subType == AsyncDataType::soundSetup; }))
        << "a setup record reached the open whose model was not read";

    // Until the reopen has read the model, it is never read and not missing at once.
    // The reopen asks each read once and is answered at once: waiting for a read's
    // time-out (30 s) would outlast the wait.
    bool neitherReadNorMissing = false;
    ASSERT_TRUE (fhtest::pumpUntil (
        [&] {
            const bool read = processor->isDeviceModelRead();
            neitherReadNorMissing = neitherReadNorMissing || (! read && ! processor->isDeviceModelMissing());
            return read && compare().matches();
        },
        firstWait + 20s))
        << compare().summary();
    EXPECT_FALSE (neitherReadNorMissing);
    EXPECT_FALSE (processor->isDeviceModelMissing());
    EXPECT_NE (openDevice(), faultyOpen);
    EXPECT_EQ (readsAskedAgain(), 0);

    // Once the reopen has read the model the edit goes out, over the device's values.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return setupWritesSince (0).size() == 1; }, 10s));
    fhemu::records::SoundSetup sent;
    ASSERT_TRUE (fhemu::records::decodeSoundSetup (setupWritesSince (0)[0].payload, sent));
    auto expected = project().getSound (0).setup;
    EXPECT_EQ (expected.modulation[0][0].depth, 1234) << "the device took the edit";
    EXPECT_EQ (fhemu::records::encodeSoundSetup (sent), fhemu::records::encodeSoundSetup (expected));
    EXPECT_NE (sent.name, "NEW SOUND");
    EXPECT_EQ (modelcompare::textOf (model().getKit(), "Kit_Name"), "ENGINE KIT");
    // The first wait of the back-off, and no other: the open at its end read the model.
    EXPECT_EQ (log.count ("The device's model was not read: the read of"), 1);
    EXPECT_EQ (log.count ("was not read (1 in a row); it is opened again in 1000 ms"), 1);
    EXPECT_EQ (log.count ("was not read ("), 1);
    // One reopen read the model: the one at the end of the wait. The audio stream's
    // stall limit runs on a clock that stands, so no stop of the stream opened the
    // device again, however long a loaded machine held the stream off.
    EXPECT_EQ (log.count ("The audio stream of device"), 0);
    EXPECT_EQ (log.count ("is opened again to read its model"), 1);
    EXPECT_EQ (engine->numConnectionRequests(), requestsBefore + 2) << "the faulty open and the reopen";
}

// The device changes T1's sound setup after the open and announces it; every
// read of a sound setup is answered unusably until the test says so. The re-read
// fails for good: the model counts as missing (the editor's notice names the
// setup), an edit of a setup parameter sends no record, and the setup is read
// again, without a reopen, after each wait of the reopen back-off. Once the
// engine answers well the setup is read, the notice goes and the edit goes out
// over the values read (the device's new name included).
TEST_F (EngineFault, ARecordWhoseReadFailsAfterTheOpenIsReadAgainAndItsEditsWaitForIt)
{
    constexpr int firstWaitMs = 300, longestWaitMs = 600;
    fhtest::ScopedLogCapture log;
    DumpLogOnFailure dump (log);
    startProcessor();
    ASSERT_TRUE (waitForWholeModel()) << compare().summary();
    const auto usualTimeout = worker().getResponseTimeout();
    worker().setResponseTimeout (0.3);
    client().setReopenDelays (firstWaitMs, longestWaitMs);
    const int requestsBefore = engine->numConnectionRequests();
    auto& responder = openDevice()->device->getResponder();
    auto& t1 = *model().getKit().getSound (0);
    const juce::Identifier depth ("Sound_VelocityADepth");

    responder.answerUnusably ({ Behaviour::wrongType, Behaviour::corruptCompressed }, 1h, AsyncDataType::soundSetup);
    ASSERT_TRUE (openDevice()->device->announce (project().renameSound (0, "RENAMED THERE")));
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return processor->isDeviceModelMissing(); }, 10s));
    EXPECT_EQ (processor->describeFailedModelRead(), "the sound setup of T1");
    EXPECT_TRUE (processor->isDeviceModelRead()) << "the open's model was read: no reopen";
    EXPECT_FALSE (t1.isSetupRead());

    const auto mark = transactionsSoFar();
    ASSERT_TRUE (t1.setValueFromGui (depth, 1234));
    // Read again after each wait, and failing again while the engine answers badly.
    ASSERT_TRUE (fhtest::pumpUntil (
        [&] {
            return log.count ("A record of device c0ffee was not read (2 in a row); it is read again in 600 ms") == 1;
        },
        10s));
    EXPECT_EQ (log.count ("A record of device c0ffee was not read (1 in a row); it is read again in 300 ms"), 1);
    EXPECT_GE (log.count ("The read of the sound setup of T1 is asked for again"), 1);
    EXPECT_TRUE (processor->isDeviceModelMissing());
    EXPECT_TRUE (setupWritesSince (mark).empty()) << "no setup record while its values are not the device's";

    // Answered well, the read gets the usual time (a loaded machine can take longer
    // than the short one).
    worker().setResponseTimeout (usualTimeout);
    responder.answerUnusably ({}, 0ms);
    ASSERT_TRUE (fhtest::pumpUntil (
        [&] { return ! processor->isDeviceModelMissing() && setupWritesSince (mark).size() == 1; }, 10s));
    EXPECT_TRUE (t1.isSetupRead());
    EXPECT_EQ (processor->describeFailedModelRead(), "");
    fhemu::records::SoundSetup sent;
    ASSERT_TRUE (fhemu::records::decodeSoundSetup (setupWritesSince (mark)[0].payload, sent));
    EXPECT_EQ (sent.name, "RENAMED THERE");
    EXPECT_EQ (sent.modulation[0][0].depth, 1234);
    EXPECT_EQ (fhemu::records::encodeSoundSetup (sent),
               fhemu::records::encodeSoundSetup (project().getSound (0).setup));
    EXPECT_EQ (modelcompare::textOf (t1, "Sound_Name"), "RENAMED THERE");
    // No reopen for the record, and none for a stop of the audio stream: its stall
    // limit runs on a clock that stands.
    EXPECT_EQ (log.count ("The audio stream of device"), 0);
    EXPECT_EQ (engine->numConnectionRequests(), requestsBefore);
    EXPECT_EQ (log.count ("is opened again to read its model"), 0);
    EXPECT_EQ (log.count ("The device's model was not read: the read of the sound setup of T1 failed after the open"),
               log.count ("A record of device c0ffee was not read"));
}

TEST_F (EngineFault, NotificationsForTracksOutsideTheKitAreLoggedAndIgnored)
{
    fhtest::ScopedLogCapture log;
    DumpLogOnFailure dump (log);
    startProcessor();
    ASSERT_TRUE (waitForWholeModel()) << compare().summary();

    auto& responder = openDevice()->device->getResponder();
    constexpr std::uint16_t filterFrequency = 60;
    ASSERT_TRUE (responder.sendParameterNotification (5, 500, 500, filterFrequency, 1234));   // a sound parameter
    ASSERT_TRUE (responder.sendParameterNotification (4, 12, 12, 0, 0));                      // a whole sound
    ASSERT_TRUE (responder.sendParameterNotification (6, 200, 200, 0, 0));                    // a sound setup
    ASSERT_TRUE (responder.sendParameterNotification (14, 13, 13, 10, 999));                  // a track level

    ASSERT_TRUE (fhtest::pumpUntil ([&] { return log.count ("outside the kit") == 4; }, 10s));
    EXPECT_TRUE (log.contains ("Ignored a machine notification of type 5 for track index 500 outside the kit"));
    fhtest::pumpFor (300ms);
    EXPECT_TRUE (compare().matches()) << compare().summary();
    EXPECT_EQ (readsOfIndexAtLeast (12), 0);

    // A notification for a track of the kit still goes through.
    ASSERT_TRUE (openDevice()->device->announce (project().setSoundParameter (11, filterFrequency, 4321)));
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return compare().matches(); }, 10s)) << compare().summary();
}

TEST_F (EngineFault, ReadsOfAnEngineThatRestartsDuringAnOpenEndAtOnce)
{
    fhtest::ScopedLogCapture log;
    DumpLogOnFailure dump (log);
    ASSERT_TRUE (openWithReadsUnanswered());

    engine.reset();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return log.contains ("Closing device"); }, 10s));
    // Dropped with the connection, not at the reads' 30 s deadline: none is asked again.
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return isIdle(); }, 10s));
    EXPECT_TRUE (log.contains ("outstanding read requests"));
    EXPECT_FALSE (log.contains ("Re-transmitting request!"));
    // The update jobs end quietly: a dropped read is no error.
    for (const auto& line : log.linesFrom (spdlog::level::err))
        EXPECT_EQ (line.find ("Broken promise"), std::string::npos) << line;

    // The restarted engine is found again and its device opened once, each read
    // answered at its first asking.
    startEngine();
    ASSERT_TRUE (waitForWholeModel()) << compare().summary();
    EXPECT_EQ (engine->numConnectionRequests(), 1);
    EXPECT_EQ (readsAskedAgain(), 0);
    EXPECT_FALSE (log.contains ("async packet loss"));   // the new connection counts afresh
}
// The console client, the editor's "Synchronizing" notice and the tests show the
// model once the open says it is read: never while the open's reads are not
// even asked for yet, however long the open takes after the engine restarted.
TEST_F (EngineFault, AReopenedDeviceCountsAsReadOnlyOnceTheReopensReadsHaveEnded)
{
    fhtest::ScopedLogCapture log;
    DumpLogOnFailure dump (log);
    ASSERT_TRUE (openWithReadsUnanswered());
    InClientsPlace<LateOpenListener> late (client(), *processor, 500ms);
    EXPECT_EQ (processor->getDeviceOpenPhase(), DeviceOpenState::Phase::opening);

    engine.reset();
    ASSERT_TRUE (
        fhtest::pumpUntil ([&] { return processor->getDeviceOpenPhase() == DeviceOpenState::Phase::closed; }, 10s));
    startEngine();
    project().renameKit ("SECOND KIT");

    int readWithAnotherKit = 0;
    ASSERT_TRUE (fhtest::pumpUntil (
        [&] {
            if (! processor->isDeviceModelRead())
                return false;
            readWithAnotherKit += modelcompare::textOf (model().getKit(), "Kit_Name") != "SECOND KIT" ? 1 : 0;
            return client().isDeviceOpen() && compare().matches();
        },
        20s))
        << compare().summary();
    EXPECT_EQ (readWithAnotherKit, 0);
    EXPECT_EQ (processor->getDeviceOpens(), 2u);
}
TEST_F (EngineFault, AnEngineThatShrinksTheSharedFileIsDroppedNotCrashedInto)
{
    fhtest::ScopedLogCapture log;
    DumpLogOnFailure dump (log);
    startProcessor();
    ASSERT_TRUE (waitForWholeModel()) << compare().summary();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return answeredBlocks() > 10; }, 10s));

    // Cut below the block while the audio thread serves it: touching the lost pages would kill the program.
    auto* shrunk = openDevice();
    shrunk->audio->shrinkFile (4096);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return log.contains ("Closing device"); }, 10s));
    EXPECT_EQ (log.count ("The shared audio block is shorter than its 69661 bytes; closing the audio connection"), 1);

    // The engine offers a whole block again at the next open.
    ASSERT_TRUE (waitForWholeModel (shrunk)) << compare().summary();
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return answeredBlocks() > 10; }, 10s));
}

// The file cut right after the audio thread found it whole, before the block is
// touched: the touch is caught on the audio thread, the connection closes as for
// any shrunk file, and the device opens again. A cut to nothing and a cut inside
// the block alike.
TEST_F (EngineFault, AFileCutBetweenTheSizeCheckAndTheTouchOfTheBlockIsCaught)
{
    struct Cut
    {
        fhemu::EmulatorAudioStream* stream = nullptr;
        std::size_t bytes = 0;
        std::atomic<bool> done { false };

        // The program's audio thread, inside the window: the emulator stops its
        // stream (so that only the program touches the cut pages) and cuts the file.
        static void cutOnce (void* context)
        {
            auto& cut = *static_cast<Cut*> (context);
            if (! cut.done.exchange (true))
                cut.stream->shrinkFile (cut.bytes);
        }
    };
    const std::size_t sizes[] { 0, 4096 };

    fhtest::ScopedLogCapture log;
    DumpLogOnFailure dump (log);
    startProcessor();
    ASSERT_TRUE (waitForWholeModel()) << compare().summary();

    int cuts = 0;
    for (const auto bytes : sizes)
    {
        SCOPED_TRACE (bytes);
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return answeredBlocks() > 10; }, 10s));
        auto* open = openDevice();
        Cut cut;
        cut.stream = open->audio.get();
        cut.bytes = bytes;
        SharedMemoryAudioConnection::setAfterSizeCheckHook (&Cut::cutOnce, &cut);
        ++cuts;
        const bool closed = fhtest::pumpUntil ([&] { return log.count ("The shared audio block is shorter") == cuts; },
                                               10s);
        SharedMemoryAudioConnection::setAfterSizeCheckHook (nullptr, nullptr);
        ASSERT_TRUE (closed);
        EXPECT_TRUE (cut.done.load());

        ASSERT_TRUE (waitForWholeModel (open)) << compare().summary();
    }
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return answeredBlocks() > 10; }, 10s));
}

TEST_F (EngineFault, SemaphoresNobodyPostsEndInAStallAndOnlyTheClientsOwnAreRemoved)
{
    namespace bip = boost::interprocess;
    struct Case
    {
        const char* what;
        bool leftOver;   // names there before the client came (else the client makes them)
    };
    const Case cases[] { { "missing", false }, { "left over", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fhtest::ScopedLogCapture log;
        DumpLogOnFailure dump (log);

        fhemu::EmulatorAudioStream::Settings silent;
        silent.makeSemaphores = false;
        engine->setAudioSettings (silent);
        engine->setOpenHook ([leftOver = c.leftOver] (fhemu::EmulatorSession::OpenDevice& open) {
            if (leftOver)
                for (const char* suffix : { "_IA", "_OA" })
                    bip::named_semaphore (bip::create_only, (open.audio->getName() + suffix).c_str(), 0);
        });
        startProcessor (1500);
        // The stall clock goes on in steps short of the limit until the silent open ends.
        ASSERT_TRUE (fhtest::pumpUntil (
            [&] {
                audioStallClock.advanceMs (500);
                return log.contains ("Closing device");
            },
            10s));
        EXPECT_EQ (log.count ("No audio block from the server for 1500 ms; closing the audio connection"), 1);
        auto* silentOpen = openDevice();
        ASSERT_NE (silentOpen, nullptr);
        const auto stream = silentOpen->audio->getName();

        // What the client made it took away again; what it found it left.
        for (const char* suffix : { "_IA", "_OA" })
        {
            const auto name = stream + suffix;
            bool exists = true;
            try
            {
                bip::named_semaphore (bip::open_only, name.c_str());
            }
            catch (const bip::interprocess_exception&)
            {
                exists = false;
            }
            EXPECT_EQ (exists, c.leftOver) << name;
            bip::named_semaphore::remove (name.c_str());
        }

        // An engine that posts again is followed at the next open.
        engine->setOpenHook ({});
        engine->setAudioSettings ({});
        ASSERT_TRUE (waitForWholeModel (silentOpen)) << compare().summary();
        EXPECT_TRUE (fhtest::pumpUntil ([&] { return answeredBlocks() > 10; }, 10s));
        stopProcessor();
    }
}
}   // namespace
