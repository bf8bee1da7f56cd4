// Typed reads through the asynchronous data worker against the engine
// emulator: answers, busy and refusal answers, time-outs, alien and wrong
// answers, packet-loss warnings, notifications and old records upgraded.
#include "FakeTransport.h"
#include "WorkerLoopback.h"

#include "foundation/ThreadStop.h"
#include "model/storage/RecordReadTraits.h"
#include "model/storage/StorageUpgrade.h"
#include "platform/Clock.h"

#include "EmulatorRecords.h"
#include "support/SanitizerBuild.h"
#include "support/TestEnvironment.h"

#include <array>
#include <atomic>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

using namespace enginetest;
using Behaviour = fhemu::EmulatorReadResponder::Behaviour;
namespace rec = fhemu::records;

namespace
{
class WorkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loop.responder.setRecord (AsyncDataType::sound, 3, rec::sound (5, "SNARE", 7, 0x11));
        loop.responder.setRecord (AsyncDataType::kit, 0, rec::kit (7, "MY KIT"));
        loop.responder.setRecord (AsyncDataType::projectSettings, 0, rec::projectSettings (4, 0x005));
    }

    // Kept apart from SetUp so that a test can first change records, delays or the clock, before
    // the worker's threads run.
    void startReady()
    {
        ASSERT_TRUE (loop.start());
        ASSERT_TRUE (loop.responder.sendEngineReady());
        ASSERT_TRUE (waitUntil ([&] { return loop.worker.isEngineReady(); }));
    }

    // Takes exactly five characters from offset 12 of the record, so it needs no terminator; the
    // sound names used with it are five letters long.
    static std::string soundName (const Vantu::soundStorageContainer_t& s)
    {
        return std::string (reinterpret_cast<const char*> (s.raw + 12), 5);
    }

    // Declared before the loopback and so destroyed after it, which lets the capture outlast the
    // worker's last log lines.
    fhtest::ScopedLogCapture logs;
    // The clock of the tests that drive one: it outlives the worker, whose thread reads it.
    DrivenClock clock;
    WorkerLoopback loop;
};

// Keeps a copy of each notification. The calls come on the worker's thread while the test polls,
// so both sides take the lock.
struct RecordingListener : public FhAsyncDataWorker::Listener
{
    void asyncNotificationReceived (std::uint8_t type, std::uint16_t argument,
                                    std::shared_ptr<FhAsyncParamData> d) override
    {
        std::lock_guard<std::mutex> sl (lock);
        seen.push_back ({ type, argument, *d });
    }
    struct Entry
    {
        std::uint8_t type;
        std::uint16_t argument;
        FhAsyncParamData data;
    };
    std::vector<Entry> entries() const
    {
        std::lock_guard<std::mutex> sl (lock);
        return seen;
    }
    mutable std::mutex lock;
    std::vector<Entry> seen;
};

// The deadline of tests whose read must be answered before it is sent again: an
// answer later than this (a loaded machine, a sanitizer build) would meet a read
// already sent again under a new number and be dropped as a late one.
constexpr double kAnswerMargin = 0.5;

// Builds a transaction without payload for tests that call handleTransaction directly, with no
// socket or thread in between.
ReceivedTransaction transactionOn (int channel, std::uint32_t sequence, std::uint8_t command)
{
    ReceivedTransaction t;
    t.header.channel = FhAsyncDataHeader::channelByte (channel);
    t.header.sequenceNumber = sequence;
    t.header.command = command;
    return t;
}
}   // namespace

TEST_F (WorkerTest, ReadWaitsForTheEngineThenIsAnsweredInHostOrder)
{
    ASSERT_TRUE (loop.start());
    auto future = loop.worker.read<Vantu::soundStorageContainer_t> ({ 0x01020304u, 0x0A0B0C0Du }, 3);
    // Gives a read that is wrongly sent early the time to reach the emulator; without the pause
    // the check below could pass too soon.
    std::this_thread::sleep_for (100ms);
    EXPECT_TRUE (loop.reads().empty());   // nothing before the engine is ready
    EXPECT_EQ (loop.worker.pendingRequestCount(), 1);

    ASSERT_TRUE (loop.responder.sendEngineReady());
    ASSERT_TRUE (ready (future));
    const auto sound = future.get();
    ASSERT_NE (sound, nullptr);
    EXPECT_EQ (sound->header.version, 5u);
    EXPECT_EQ (soundName (*sound), "SNARE");

    const auto reads = loop.reads();
    ASSERT_EQ (reads.size(), 1u);
    EXPECT_EQ (reads[0].header.channelByte, 0xE1);
    EXPECT_EQ (reads[0].header.subType, AsyncDataType::sound);
    EXPECT_EQ (reads[0].header.argument, 3);
    // The two 32-bit arguments of the read travel with the high byte first, so 0x01020304 arrives
    // as 1, 2, 3, 4.
    EXPECT_EQ (reads[0].payload, (std::vector<std::uint8_t> { 1, 2, 3, 4, 0x0A, 0x0B, 0x0C, 0x0D }));
    // The count may drop only after the future has its value, so it is polled and not compared at
    // once.
    EXPECT_TRUE (waitUntil ([&] { return loop.worker.pendingRequestCount() == 0; }));
    EXPECT_FALSE (logs.contains ("transmissions"));
}

TEST_F (WorkerTest, EveryRecordTypeArrives)
{
    startReady();
    auto kit = loop.worker.read<Vantu::kitStorageContainer_t>();
    auto settings = loop.worker.read<Vantu::projectSettingsStorage_v2_t>();
    loop.responder.setRecord (AsyncDataType::totalRecallImage, 0, { 9, 8, 7 });
    auto image = loop.worker.read<std::vector<std::uint8_t>>();
    // Four bytes with the high byte first: 0, 0, 1, 2 must be read as 0x0102, which is 258.
    loop.responder.setRecord (AsyncDataType::totalRecallSessionId, 0, { 0, 0, 1, 2 });
    auto session = loop.worker.read<std::uint32_t>();

    ASSERT_TRUE (ready (kit) && ready (settings) && ready (image) && ready (session));
    const auto k = kit.get();
    EXPECT_EQ (k->version, 7u);
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (k->raw + 4)), "MY KIT");
    const auto s = settings.get();
    EXPECT_EQ (s->version, 2u);
    EXPECT_EQ (s->activeEditTrack, 4);
    EXPECT_EQ (s->trackMuteMask, 0x005);
    EXPECT_EQ (image.get(), (std::vector<std::uint8_t> { 9, 8, 7 }));
    EXPECT_EQ (*session.get(), 0x0102u);
}

TEST_F (WorkerTest, ShortKitAnswerIsPaddedWithZeros)
{
    auto shortKit = rec::kit (7, "SHORT");
    // The record is cut to 100 bytes. The version and name lie within them, while raw[5000],
    // checked below, lies far beyond and must read as zero.
    shortKit.resize (100);
    loop.responder.setRecord (AsyncDataType::kit, 0, shortKit);
    startReady();
    auto kit = loop.worker.read<Vantu::kitStorageContainer_t>();
    ASSERT_TRUE (ready (kit));
    const auto k = kit.get();
    ASSERT_NE (k, nullptr);
    EXPECT_EQ (k->version, 7u);
    EXPECT_EQ (k->raw[5000], 0);
}

TEST_F (WorkerTest, BusyAnswerAsksAgainAfterTheBusyDelay)
{
    // In seconds, set short so that the test does not sit through the usual delay.
    loop.worker.setBusyDelay (0.05);
    loop.responder.pushBehaviour (Behaviour::busy);
    startReady();
    auto future = loop.worker.read<Vantu::soundStorageContainer_t> ({}, 3);
    ASSERT_TRUE (ready (future));
    ASSERT_NE (future.get(), nullptr);

    const auto reads = loop.reads();
    ASSERT_EQ (reads.size(), 2u);
    // The repeat goes out under a new sequence number, which is how answers to the two
    // transmissions can be told apart.
    EXPECT_NE (reads[0].header.sequence, reads[1].header.sequence);
    // The worker logs once it has handed the answer on, so the line can follow the future.
    EXPECT_TRUE (waitUntil ([&] {
        return logs.count ("Read request successful, but after 2 transmissions. Normal if device was busy!") == 1;
    }));
}

TEST_F (WorkerTest, DeviceThatStaysBusyIsAskedBeyondFourTimes)
{
    loop.worker.setBusyDelay (0.02);
    // Six busy answers and then a real one make seven transmissions. A busy answer therefore does
    // not count towards the four after which an unanswered read is given up.
    for (int i = 0; i < 6; ++i)
        loop.responder.pushBehaviour (Behaviour::busy);
    startReady();
    auto future = loop.worker.read<Vantu::soundStorageContainer_t> ({}, 3);
    ASSERT_TRUE (ready (future));
    ASSERT_NE (future.get(), nullptr);
    EXPECT_EQ (loop.reads().size(), 7u);
}

TEST_F (WorkerTest, RefusedReadIsSentAgainAtItsDeadline)
{
    // Nothing is sent when the refusal comes; the second transmission waits for this deadline. It
    // must leave the emulator time to answer the repeat before that one expires too.
    loop.worker.setResponseTimeout (kAnswerMargin);
    loop.responder.pushBehaviour (Behaviour::refuse);
    startReady();
    auto future = loop.worker.read<Vantu::soundStorageContainer_t> ({}, 3);
    ASSERT_TRUE (ready (future));
    ASSERT_NE (future.get(), nullptr);
    EXPECT_EQ (logs.count ("Read NAK response! Failure on type=4"), 1);
    EXPECT_EQ (loop.reads().size(), 2u);
}

TEST_F (WorkerTest, UnansweredReadIsDiscardedAfterFourTransmissions)
{
    loop.worker.setResponseTimeout (0.05);
    // One ignored request for each transmission the worker allows; a fifth would be answered and
    // the read would wrongly succeed.
    for (int i = 0; i < 4; ++i)
        loop.responder.pushBehaviour (Behaviour::ignore);
    startReady();
    auto future = loop.worker.read<Vantu::soundStorageContainer_t> ({}, 3);
    ASSERT_TRUE (ready (future));
    // The worker drops the promise without a value, so the future reports a broken promise instead
    // of returning a null record.
    EXPECT_THROW (future.get(), std::future_error);
    // The last transmission went out a time-out before the read failed; the
    // emulator, which answers none of them, may take it up later than that.
    EXPECT_TRUE (waitUntil ([&] { return loop.reads().size() >= 4u; }));
    EXPECT_EQ (loop.reads().size(), 4u);
    EXPECT_EQ (logs.count ("Warning: Read request discarded (too many retries)"), 1);
    // Three and not four, since the first transmission is not a repeat.
    EXPECT_EQ (logs.count ("Re-transmitting request!"), 3);
    EXPECT_TRUE (waitUntil ([&] { return loop.worker.pendingRequestCount() == 0; }));
}

TEST_F (WorkerTest, LateAnswerToAnEarlierTransmissionIsDroppedSilently)
{
    // Three transmissions go unanswered, each for a whole time-out; the fourth must
    // be answered within one, however slow the build.
    const auto timeout = fhtest::stretchedForSanitizer (std::chrono::duration<double> (kAnswerMargin));
    loop.worker.setResponseTimeout (std::chrono::duration<double> (timeout).count());
    for (int i = 0; i < 3; ++i)
        loop.responder.pushBehaviour (Behaviour::ignore);
    startReady();
    auto future = loop.worker.read<Vantu::soundStorageContainer_t> ({}, 3);
    // Covers the three time-outs that pass unanswered, the fourth transmission's own and a reserve
    // of ten seconds.
    ASSERT_TRUE (ready (future, 4 * timeout + 10000ms));   // answered by the fourth transmission
    ASSERT_NE (future.get(), nullptr);
    const auto reads = loop.reads();
    ASSERT_EQ (reads.size(), 4u);

    // The first transmission's answer comes only now.
    fhemu::OutgoingTransaction late;
    late.command = 0x21;
    // Carries the number of the first transmission, which the worker has since replaced three
    // times for the same read.
    late.replySequence = reads[0].header.sequence;
    late.subType = AsyncDataType::sound;
    late.argument = 3;
    late.payload = rec::sound (5, "SNARE", 7, 0x11);
    late.compress = late.payload.size() > 400;
    ASSERT_TRUE (loop.responder.sendOnChannel1 (late));

    // Answers are handled in the order they come: once a read sent after it has been
    // answered, the late answer has been handled.
    auto next = loop.worker.read<Vantu::soundStorageContainer_t> ({}, 3);
    ASSERT_TRUE (ready (next, 4 * timeout + 10000ms));
    ASSERT_NE (next.get(), nullptr);
    // Four transmissions for the first read and one for the second: the late answer neither caused
    // a repeat nor was taken for the second read's.
    EXPECT_EQ (loop.reads().size(), 5u);
    // The alien line is for numbers that belong to no read the worker knows, like 12345 in the
    // next test. A number it has used itself must not cause it.
    EXPECT_FALSE (logs.contains ("alien"));
    EXPECT_FALSE (logs.contains ("Could not handle"));
}

TEST_F (WorkerTest, AlienBusyAndWrongTypeAreLogged)
{
    loop.worker.setResponseTimeout (kAnswerMargin);
    // Waits in the responder until a read arrives, so the unasked transaction sent below does not
    // use it up.
    loop.responder.pushBehaviour (Behaviour::wrongType);
    startReady();

    fhemu::OutgoingTransaction alien;
    alien.command = 0x22;
    // No read was sent under this number, and none is outstanding at this point.
    alien.replySequence = 12345;
    ASSERT_TRUE (loop.responder.sendOnChannel1 (alien));
    ASSERT_TRUE (waitUntil ([&] {
        return logs.contains ("Received alien read response! SeqNr=12345.Probably from a timed out request!");
    }));

    auto future = loop.worker.read<Vantu::soundStorageContainer_t> ({}, 3);
    ASSERT_TRUE (ready (future));
    ASSERT_NE (future.get(), nullptr);
    EXPECT_EQ (logs.count ("Wrong data type in read response!"), 1);
    // The answer of the wrong type is not accepted, so the read goes out once more and succeeds
    // with the second answer.
    EXPECT_EQ (loop.reads().size(), 2u);
}

TEST_F (WorkerTest, OldRecordsAreUpgradedToTheNewestVersion)
{
    loop.responder.setRecord (AsyncDataType::sound, 0, rec::sound (0, "OLDV0", 2));
    loop.responder.setRecord (AsyncDataType::sound, 1, rec::sound (3, "OLDV3", 2));
    loop.responder.setRecord (AsyncDataType::kit, 0, rec::kit (0, "KITV0"));
    startReady();

    for (std::uint16_t track : { 0, 1 })
    {
        auto future = loop.worker.read<Vantu::soundStorageContainer_t> ({}, track);
        ASSERT_TRUE (ready (future));
        auto sound = future.get();
        ASSERT_NE (sound, nullptr);
        // The upgrade works on the record in place. The name is checked afterwards to show that
        // moving to the newest layout keeps the contents.
        ASSERT_TRUE (Vantu::upgradeSoundStorage (sound.get()));
        EXPECT_EQ (sound->header.version, rec::newestSoundVersion);
        EXPECT_EQ (soundName (*sound).substr (0, 3), "OLD");
    }

    auto kitFuture = loop.worker.read<Vantu::kitStorageContainer_t>();
    ASSERT_TRUE (ready (kitFuture));
    auto kit = kitFuture.get();
    ASSERT_TRUE (Vantu::upgradeKitStorage (kit.get()));
    EXPECT_EQ (kit->version, rec::newestKitVersion);
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (kit->raw + 4)), "KITV0");
}

TEST_F (WorkerTest, NotificationsReachEveryListenerInHostOrder)
{
    RecordingListener a, b;
    loop.worker.addListener (&a);
    loop.worker.addListener (&b);
    loop.worker.addListener (&a);   // once only
    startReady();
    ASSERT_TRUE (loop.responder.sendParameterNotification (5, 2, 2, 0x013C, 0x1234));
    // Both lists must hold exactly one entry; if the second registration of the first listener
    // counted, it would get two.
    ASSERT_TRUE (waitUntil ([&] { return a.entries().size() == 1 && b.entries().size() == 1; }));
    const auto e = a.entries()[0];
    EXPECT_EQ (e.type, 5);
    EXPECT_EQ (e.argument, 2);
    EXPECT_EQ (e.data.index, 2);
    EXPECT_EQ (e.data.objectId, 0x013C);
    EXPECT_EQ (e.data.value, 0x1234);
    // The listeners are locals and go before the fixture's worker does, so its thread must have
    // ended before they are removed and destroyed.
    ThreadStop::stop (loop.worker, 5000);
    loop.worker.removeListener (&a);
    loop.worker.removeListener (&b);
}

TEST (WorkerTransactions, PacketLossShortNotificationsAndUnknownCommands)
{
    fhtest::ScopedLogCapture logs;
    // The worker has no transport and is never started. Each call below runs wholly on this
    // thread, so the results can be checked without waiting.
    FhAsyncDataWorker worker (nullptr);
    RecordingListener listener;
    worker.addListener (&listener);

    // Only the step from 6 to 8 is a gap. The fall from 8 to 0 is taken as a new start of the
    // count and gives no warning.
    for (std::uint32_t seq : { 5u, 6u, 8u, 0u, 1u })
        worker.handleTransaction (transactionOn (1, seq, 0x00));
    worker.handleTransaction (transactionOn (0, 40, 0x00));   // channels count apart
    worker.handleTransaction (transactionOn (0, 41, 0x00));
    EXPECT_EQ (logs.count ("Warning: async packet loss!"), 1);
    EXPECT_EQ (logs.count ("Warning: async packet loss! SeqNr went from 6 to 8"), 1);
    EXPECT_TRUE (worker.isEngineReady());

    auto shortNote = transactionOn (1, 2, 0x30);
    // Four bytes are fewer than the six a parameter notification needs. It has to be dropped with
    // a log line and not reach the listener with fields half filled.
    shortNote.payload = { 0, 1, 0, 2 };
    worker.handleTransaction (shortNote);
    EXPECT_TRUE (listener.entries().empty());
    EXPECT_EQ (logs.count ("Dropped a parameter notification of 4 bytes"), 1);

    // 0x77 is 119 in decimal, the form the log line uses. Sequence number 3 follows the 2 above,
    // so no packet loss is reported as well.
    worker.handleTransaction (transactionOn (1, 3, 0x77));
    EXPECT_EQ (logs.count ("Unhandled Async CMD: 119"), 1);
    worker.removeListener (&listener);
}

TEST (WorkerLifetime, UnansweredReadReportsBrokenPromiseWhenTheWorkerGoes)
{
    // Declared outside the block so that it outlives the worker, whose destruction is what has to
    // end the read.
    std::future<std::shared_ptr<Vantu::kitStorageContainer_t>> future;
    {
        FhAsyncDataWorker worker (nullptr);
        worker.startThread();
        future = worker.read<Vantu::kitStorageContainer_t>();
    }
    // A short wait is enough, since the worker is already gone at this point.
    ASSERT_TRUE (ready (future, 100ms));
    EXPECT_THROW (future.get(), std::future_error);
}

TEST_F (WorkerTest, DiscardEndsEveryOutstandingReadAtOnce)
{
    // One ignored request for each of the two reads below, so that both are still in flight when
    // they are discarded.
    for (int i = 0; i < 2; ++i)
        loop.responder.pushBehaviour (Behaviour::ignore);
    startReady();
    auto sent = loop.worker.read<Vantu::soundStorageContainer_t> ({}, 3);
    auto alsoSent = loop.worker.read<Vantu::kitStorageContainer_t>();
    // Waits until both reads have gone out, so that discarding is tested on sent requests; the
    // test after this one covers queued ones.
    ASSERT_TRUE (waitUntil ([&] { return loop.reads().size() == 2; }));

    loop.worker.discardRequests();
    ASSERT_TRUE (ready (sent, 100ms));
    ASSERT_TRUE (ready (alsoSent, 100ms));
    EXPECT_THROW (sent.get(), std::future_error);
    EXPECT_THROW (alsoSent.get(), std::future_error);
    // Compared directly and without polling: when discardRequests returns, the count must already
    // be zero.
    EXPECT_EQ (loop.worker.pendingRequestCount(), 0);
    EXPECT_EQ (logs.count ("Discarded 2 outstanding read requests"), 1);

    // The engine said it was ready on the connection that is still open: reads go on.
    EXPECT_TRUE (loop.worker.isEngineReady());
    auto next = loop.worker.read<Vantu::soundStorageContainer_t> ({}, 3);
    ASSERT_TRUE (ready (next));
    EXPECT_NE (next.get(), nullptr);
}

TEST (WorkerDiscard, ReadyOfAClosedConnectionIsForgottenAndQueuedReadsGoToo)
{
    fhtest::ScopedLogCapture logs;
    FakeTransport transport;
    FhAsyncDataWorker worker (&transport);
    worker.handleTransaction (transactionOn (1, 1, AsyncCommand::engineReady));
    ASSERT_TRUE (worker.isEngineReady());

    // Not started: the read waits in the queue of new requests.
    auto queued = worker.read<Vantu::kitStorageContainer_t>();
    // The worker compares generations to see that its connection is another one, so the ready
    // message received under the old generation no longer counts.
    ++transport.generation;   // the connection closed
    worker.discardRequests();
    ASSERT_TRUE (ready (queued, 100ms));
    EXPECT_THROW (queued.get(), std::future_error);
    EXPECT_FALSE (worker.isEngineReady());
    EXPECT_EQ (logs.count ("Discarded 1 outstanding read requests"), 1);

    // Nothing to drop: no line.
    worker.discardRequests();
    // Matches any line with this word, so the total of 1 shows that the second call wrote nothing.
    EXPECT_EQ (logs.count ("Discarded"), 1);

    // After the discard the worker is not stuck: a ready message that comes under the new
    // generation is accepted again.
    worker.handleTransaction (transactionOn (1, 2, AsyncCommand::engineReady));
    EXPECT_TRUE (worker.isEngineReady());
}

TEST_F (WorkerTest, CompressedAnswerThatCannotBeDecodedIsAskedAgainAndNeverZeroed)
{
    struct Case
    {
        Behaviour behaviour;
        const char* line;
    };
    // Each fault has its own log line, which shows that the answer failed at the intended step and
    // not at another one.
    const Case cases[] { { Behaviour::corruptCompressed, "Read answer of type=13 could not be decompressed" },
                         { Behaviour::emptyCompressed, "Could not handle response data!" } };

    loop.worker.setResponseTimeout (kAnswerMargin);
    startReady();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        const auto before = loop.reads().size();
        loop.responder.pushBehaviour (c.behaviour);
        auto kit = loop.worker.read<Vantu::kitStorageContainer_t>();
        ASSERT_TRUE (ready (kit));
        const auto k = kit.get();
        ASSERT_NE (k, nullptr);
        // The name proves that the record comes from the second, good answer; a kit filled with
        // zeros after the failed decoding would have an empty name.
        EXPECT_EQ (std::string (reinterpret_cast<const char*> (k->raw + 4)), "MY KIT");
        EXPECT_EQ (loop.reads().size(), before + 2);
        EXPECT_EQ (logs.count (c.line), 1);
    }
}

// An answer that comes but cannot be used leaves the read in flight: it goes out
// again once the response time-out (30 s) has passed since its last transmission,
// not before, and the next answer is taken. The worker runs on a driven clock.
TEST_F (WorkerTest, UnusableAnswerIsSentAgainThirtySecondsAfterItsLastTransmission)
{
    struct Case
    {
        Behaviour behaviour;
        const char* line;
    };
    const Case cases[] { { Behaviour::wrongType, "Wrong data type in read response!" },
                         { Behaviour::corruptCompressed, "Read answer of type=13 could not be decompressed" },
                         { Behaviour::emptyCompressed, "Could not handle response data!" } };

    // Set before the worker starts, so that its deadlines are measured on the driven clock from
    // the first read on.
    loop.worker.setClock (clock);
    startReady();
    ASSERT_EQ (loop.worker.getResponseTimeout(), 30.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        const auto before = loop.reads().size();
        loop.responder.pushBehaviour (c.behaviour);
        auto kit = loop.worker.read<Vantu::kitStorageContainer_t>();
        // The bad answer must have been handled before the clock moves. Otherwise the read could
        // reach its deadline without an answer, and the test would show something else.
        ASSERT_TRUE (waitUntil ([&] { return logs.count (c.line) == 1; }));

        clock.advanceMs (29999.0);
        // Real time, in which a worker that repeats too early would give itself away. The driven
        // clock stands at 29999 ms after the transmission, one short of the deadline.
        EXPECT_EQ (kit.wait_for (300ms), std::future_status::timeout);
        EXPECT_EQ (loop.reads().size(), before + 1);
        EXPECT_EQ (loop.worker.pendingRequestCount(), 1);

        // Brings the total to exactly 30000 ms, so the deadline counts as reached at the time-out
        // itself and not only after it.
        clock.advanceMs (1.0);
        ASSERT_TRUE (ready (kit));
        const auto k = kit.get();
        ASSERT_NE (k, nullptr);
        EXPECT_EQ (std::string (reinterpret_cast<const char*> (k->raw + 4)), "MY KIT");
        const auto reads = loop.reads();
        ASSERT_EQ (reads.size(), before + 2);
        EXPECT_NE (reads[before].header.sequence, reads[before + 1].header.sequence);
    }
    EXPECT_FALSE (logs.contains ("no usable answer"));
}

// A read none of whose four transmissions gets a usable answer fails: the
// handler hears of it (type and index) before its future reports the broken
// promise, and the log says which read failed at error level.
TEST_F (WorkerTest, ReadWithoutAUsableAnswerInFourTransmissionsFailsAndIsReported)
{
    struct Case
    {
        const char* what;
        std::array<Behaviour, 4> answers;
    };
    // The first case mixes the kinds of unusable answer to show that they share one limit of four,
    // whatever their order.
    const Case cases[] {
        { "unusable answers",
          { Behaviour::wrongType, Behaviour::corruptCompressed, Behaviour::emptyCompressed, Behaviour::wrongType } },
        { "refusals", { Behaviour::refuse, Behaviour::refuse, Behaviour::refuse, Behaviour::refuse } },
    };
    using SoundFuture = std::shared_future<std::shared_ptr<Vantu::soundStorageContainer_t>>;
    struct Reported
    {
        std::uint8_t type;
        int index;
        bool futureWasReady;
    };
    std::mutex lock;
    SoundFuture current;
    std::vector<Reported> reported;

    loop.worker.setClock (clock);
    // Looks at the future without waiting, at the moment of the report. This records the order of
    // the two events, which could not be seen afterwards.
    loop.worker.setFailedReadHandler ([&] (std::uint8_t type, int index) {
        std::lock_guard<std::mutex> sl (lock);
        reported.push_back ({ type, index, current.wait_for (0s) == std::future_status::ready });
    });
    // Adds up the log lines of all the kinds of bad answer, so the loop below can follow either
    // case in the same way.
    const auto answersSeen = [&] {
        return logs.count ("Wrong data type in read response!") + logs.count ("could not be decompressed")
            + logs.count ("Could not handle response data!") + logs.count ("Read NAK response!");
    };
    startReady();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = loop.reads().size();
        const auto answersBefore = answersSeen();
        for (const auto b : c.answers)
            loop.responder.pushBehaviour (b);
        // Shared, because the handler looks at the same future that the test waits on.
        SoundFuture future = loop.worker.read<Vantu::soundStorageContainer_t> ({}, 3).share();
        {
            // Set only after the read has been issued, which is early enough: the read cannot fail
            // until the test has moved the clock on four times.
            std::lock_guard<std::mutex> sl (lock);
            current = future;
            reported.clear();
        }
        for (int i = 1; i <= 4; ++i)
        {
            ASSERT_TRUE (waitUntil ([&] { return answersSeen() == answersBefore + i; }));
            // The first three steps of 30 s each bring a repeat, whose answer the next round waits
            // for. The fourth finds the transmissions used up and fails the read.
            clock.advanceMs (30000.0);
        }
        ASSERT_TRUE (ready (future));
        EXPECT_THROW (future.get(), std::future_error);
        EXPECT_EQ (loop.reads().size(), before + 4);

        std::lock_guard<std::mutex> sl (lock);
        ASSERT_EQ (reported.size(), 1u);
        EXPECT_EQ (reported[0].type, AsyncDataType::sound);
        EXPECT_EQ (reported[0].index, 3);
        EXPECT_FALSE (reported[0].futureWasReady);
    }
    // Index 3 is written as track T4, counted from one. The line appears once for each of the two
    // cases.
    EXPECT_EQ (logs.count ("The read of the sound of T4 (type=4) failed: no usable answer in 4 transmissions"), 2);
    EXPECT_TRUE (waitUntil ([&] { return loop.worker.pendingRequestCount() == 0; }));
}

// A burst longer than one pass of the worker whose wake-ups merge into one (they
// all come while the worker is busy with the burst's first notification) is
// delivered whole, with no further message from the engine to wake the worker.
TEST (WorkerTransactions, ABurstLongerThanOnePassIsDeliveredWithoutAnotherMessage)
{
    // Records like its base, but holds the worker's thread inside the first notification until the
    // test lets it go.
    struct HoldingListener : RecordingListener
    {
        void asyncNotificationReceived (std::uint8_t type, std::uint16_t argument,
                                        std::shared_ptr<FhAsyncParamData> d) override
        {
            RecordingListener::asyncNotificationReceived (type, argument, std::move (d));
            // exchange returns true for the first call alone, so later notifications pass straight
            // through and the promise is not set twice, which would throw.
            if (! first.exchange (false))
                return;
            entered.set_value();
            released.wait();
        }
        std::atomic<bool> first { true };
        std::promise<void> entered, release;
        // Built from the promise above, so it has to be declared after it.
        std::shared_future<void> released { release.get_future() };
    };

    FakeTransport transport;
    FhAsyncDataWorker worker (&transport);
    HoldingListener listener;
    worker.addListener (&listener);
    worker.getIoProcessor().startThread();
    worker.startThread();

    // Makes the bytes of one complete notification as they come off the wire, header first and
    // payload behind. The object id repeats the sequence number, and the checksum covers the
    // payload alone.
    const auto notification = [] (std::uint32_t sequence) {
        FhAsyncParamData data;
        data.objectId = static_cast<std::uint16_t> (sequence);
        std::vector<std::uint8_t> payload (FhAsyncParamData::size);
        data.toWire (payload.data());
        FhAsyncDataHeader header;
        header.channel = FhAsyncDataHeader::channelByte (0);
        header.sequenceNumber = sequence;
        header.replySequence = FhAsyncDataHeader::noReplySequence;
        header.command = AsyncCommand::parameterNotification;
        header.subType = AsyncDataType::soundParameter;
        header.argument = 2;
        header.totalLength = static_cast<std::uint32_t> (payload.size());
        header.chunkLength = static_cast<std::uint16_t> (payload.size());
        header.checksum = computeTransactionChecksum (payload.data(), payload.size());
        std::vector<std::uint8_t> bytes (FhAsyncDataHeader::size);
        header.toWire (bytes.data());
        bytes.insert (bytes.end(), payload.begin(), payload.end());
        return bytes;
    };

    constexpr std::uint32_t burst = 100;
    // The test's own thread plays the connection's reader here. The first notification goes alone,
    // so that the worker is busy with it before the others arrive.
    ASSERT_TRUE (worker.getIoProcessor().handleReceivedData (notification (0).data(),
                                                             static_cast<int> (FhAsyncDataHeader::size + 6)));
    // From here on the worker is known to be inside the listener, so the wake-ups for the other 99
    // come while it cannot react to them.
    ASSERT_EQ (listener.entered.get_future().wait_for (10s), std::future_status::ready);
    std::vector<std::uint8_t> rest;
    for (std::uint32_t i = 1; i < burst; ++i)
    {
        const auto bytes = notification (i);
        rest.insert (rest.end(), bytes.begin(), bytes.end());
    }
    // All 99 go in with one call, back to back; the processor has to find the transaction borders
    // from the lengths in the headers.
    ASSERT_TRUE (worker.getIoProcessor().handleReceivedData (rest.data(), static_cast<int> (rest.size())));
    // The intake has queued the rest (it wakes the worker on each): only then does the first return.
    listener.release.set_value();

    // Nothing more is sent after the release, so the count can reach 100 only if the worker goes
    // on by itself after a full pass.
    EXPECT_TRUE (waitUntil ([&] { return listener.entries().size() == burst; }));
    ThreadStop::stop (worker, 5000);
    worker.removeListener (&listener);
}
