// The I/O processor's outgoing queues as the emulator receives them: merged
// parameter changes, controller records, channel-16 notes, and retries.
#include "EngineLoopback.h"
#include "FakeTransport.h"

#include "engine/EngineLimits.h"
#include "foundation/ThreadStop.h"
#include "support/AudioThreadChecks.h"
#include "support/TestEnvironment.h"
#include "support/ThreadWakeUps.h"

#include <functional>
#include <numeric>
#include <thread>

using namespace enginetest;

namespace
{
class ProcessorOverSocket : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (loop.connect());
        loop.processor.writeRound().opened (0xc0ffee);
    }

    std::vector<fhemu::RecordedTransaction> waitForTransactions (std::size_t n)
    {
        EXPECT_TRUE (loop.server.received().waitForTransactions (n, 10000ms));
        return loop.server.received().transactions();
    }

    // Starts the processor and waits until its thread sleeps: no wake-up in 200 ms,
    // and then in its wait (a thread kept off the processor also passes 200 ms without
    // a wake-up, and the sleep it goes to next would be counted). Returns the thread's id.
    int startAndWaitUntilAsleep()
    {
        loop.startProcessor();
        const auto tid = fhtest::findThreadByName ("AsyncIoProcessor");
        EXPECT_TRUE (tid.has_value());
        if (! tid)
            return -1;
        EXPECT_TRUE (waitUntil ([&] { return fhtest::wakeUpsDuring (*tid, 200ms) == 0; }, 10000ms));
        EXPECT_TRUE (fhtest::waitUntilAsleep (*tid));
        return *tid;
    }

    fhtest::ScopedLogCapture logs;
    Loopback loop;
};

// A parameter change as a data object's transmit thread hands it on: written in
// the current round (an open of a device began on the connection that stands).
bool queueChange (AsyncIoProcessor& processor, std::uint8_t dataType, int argument, const FhAsyncParamData& data)
{
    return processor.pushParameterChange (dataType, argument, data, processor.writeRound().current(), 0)
        == SinkAnswer::sent;
}

std::uint16_t word (const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return static_cast<std::uint16_t> (bytes[offset] << 8 | bytes[offset + 1]);
}
}   // namespace

TEST_F (ProcessorOverSocket, TenChangesOfOneParameterLeaveAsOneWithTheLastValue)
{
    for (std::uint16_t v = 1; v <= 10; ++v)
        ASSERT_TRUE (queueChange (loop.processor, 5, 3, { 3, 120, static_cast<std::uint16_t> (v * 256) }));

    loop.startProcessor();
    const auto ts = waitForTransactions (1);
    std::this_thread::sleep_for (50ms);
    ASSERT_EQ (loop.server.received().numTransactions(), 1u);

    const auto& t = ts[0];
    EXPECT_EQ (t.header.channelByte, 0xE0);
    EXPECT_EQ (t.header.command, 0x10);
    EXPECT_EQ (t.header.subType, 5);
    EXPECT_EQ (t.header.argument, 3);
    EXPECT_EQ (t.header.replySequence, 0xFFFFFFFFu);
    EXPECT_EQ (t.header.totalLength, 6u);
    EXPECT_EQ (t.header.sequence, 100u);   // the first number of the counter
    EXPECT_TRUE (t.checksumOk);
    EXPECT_EQ (t.payload, (std::vector<std::uint8_t> { 0, 3, 0, 120, 0x0A, 0x00 }));
    EXPECT_EQ (logs.count ("Merged automation! (9 discarded values)"), 1);
}

TEST_F (ProcessorOverSocket, AlternatingChangesKeepFirstOccurrenceOrderAndShareOneFrame)
{
    const FhAsyncParamData a1 { 0, 10, 1 }, b { 0, 11, 2 }, a2 { 0, 10, 3 };
    ASSERT_TRUE (queueChange (loop.processor, 14, 0, a1));
    ASSERT_TRUE (queueChange (loop.processor, 14, 0, b));
    ASSERT_TRUE (queueChange (loop.processor, 14, 0, a2));
    // Same object id but another owner: a different parameter.
    ASSERT_TRUE (queueChange (loop.processor, 5, 4, { 4, 10, 9 }));

    loop.startProcessor();
    const auto ts = waitForTransactions (3);
    ASSERT_EQ (ts.size(), 3u);
    EXPECT_EQ (FhAsyncParamData::fromWire (ts[0].payload.data()).objectId, 10);
    EXPECT_EQ (FhAsyncParamData::fromWire (ts[0].payload.data()).value, 3);
    EXPECT_EQ (FhAsyncParamData::fromWire (ts[1].payload.data()).objectId, 11);
    EXPECT_EQ (ts[2].header.argument, 4);
    EXPECT_EQ (ts[0].frameIndices.front(), ts[2].frameIndices.front());   // one frame for the pass
    EXPECT_EQ (ts[1].header.sequence, ts[0].header.sequence + 1);
}

TEST_F (ProcessorOverSocket, ManyParametersFill30PerFrame)
{
    for (std::uint16_t id = 0; id < 100; ++id)
        ASSERT_TRUE (queueChange (loop.processor, 5, 0, { 0, id, id }));

    loop.startProcessor();
    waitForTransactions (100);
    const auto frames = loop.server.received().frames();
    ASSERT_EQ (frames.size(), 4u);
    EXPECT_EQ (frames[0].payload.size(), 30u * 34u);
    EXPECT_EQ (frames[3].payload.size(), 10u * 34u);
    EXPECT_TRUE (loop.server.received().errors().empty());
}

TEST_F (ProcessorOverSocket, ControllerRecordBytes)
{
    loop.startProcessor();
    loop.processor.pushRealtimeController (2, 0x1234, false, false, true, false);
    loop.processor.pushRealtimeController (12, 0x7F00, true, false, false, false);
    // Ignored: tracks outside 0..12, no kind.
    loop.processor.pushRealtimeController (13, 1, true, false, false, false);
    loop.processor.pushRealtimeController (15, 1, true, false, false, false);
    loop.processor.pushRealtimeController (-1, 1, true, false, false, false);
    loop.processor.pushRealtimeController (0, 1, false, false, false, false);

    const auto ts = waitForTransactions (2);
    std::this_thread::sleep_for (50ms);
    ASSERT_EQ (loop.server.received().numTransactions(), 2u);

    for (const auto& t : ts)
    {
        EXPECT_EQ (t.header.command, 0x32);
        EXPECT_EQ (t.header.subType, 2);
        EXPECT_EQ (t.header.argument, 0);
        ASSERT_EQ (t.payload.size(), 132u);
    }

    std::vector<std::uint8_t> expected (132, 0);
    expected[1] = 0x04;            // track mask: track 2
    expected[2 + 20 + 1] = 0x04;   // slot 2 kind: pitch bend
    expected[2 + 20 + 6] = 0x12;   // slot 2 pitch bend value
    expected[2 + 20 + 7] = 0x34;
    EXPECT_EQ (ts[0].payload, expected);

    EXPECT_EQ (word (ts[1].payload, 0), 1 << 12);
    EXPECT_EQ (word (ts[1].payload, 2 + 120), 1);            // kind: channel pressure
    EXPECT_EQ (word (ts[1].payload, 2 + 120 + 2), 0x7F00);   // channel pressure value
}

TEST_F (ProcessorOverSocket, Channel16NotesFromTwoThreadsAllArrive)
{
    loop.processor.pushChannel16Note (128);   // ignored
    loop.startProcessor();

    loop.processor.pushChannel16Note (60);
    const auto first = waitForTransactions (1);
    EXPECT_EQ (first[0].header.command, 0x33);
    EXPECT_EQ (first[0].header.subType, 3);
    EXPECT_EQ (first[0].payload, (std::vector<std::uint8_t> { 60 }));

    // The audio thread and the message thread push at the same time.
    constexpr int perThread = 200;
    std::thread audio ([&] {
        for (int i = 0; i < perThread; ++i)
            loop.processor.pushChannel16Note (1);
    });
    std::thread message ([&] {
        for (int i = 0; i < perThread; ++i)
            loop.processor.pushChannel16Note (2);
    });
    audio.join();
    message.join();

    const auto ts = waitForTransactions (1 + 2 * perThread);
    int ones = 0, twos = 0;
    for (std::size_t i = 1; i < ts.size(); ++i)
    {
        ASSERT_EQ (ts[i].payload.size(), 1u);
        (ts[i].payload[0] == 1 ? ones : twos)++;
    }
    EXPECT_EQ (ones, perThread);
    EXPECT_EQ (twos, perThread);
}

TEST_F (ProcessorOverSocket, TheThreadSleepsWhileNothingIsQueuedAndAWriteAfterwardsGoesOut)
{
    const int tid = startAndWaitUntilAsleep();
    ASSERT_GT (tid, 0);
    EXPECT_EQ (fhtest::wakeUpsDuring (tid, 500ms), 0);   // a pass every millisecond would show ~500

    ASSERT_TRUE (queueChange (loop.processor, 5, 3, { 3, 120, 77 }));
    const auto ts = waitForTransactions (1);
    ASSERT_EQ (ts.size(), 1u);
    EXPECT_EQ (FhAsyncParamData::fromWire (ts[0].payload.data()).value, 77);

    // Once the work is out, the thread sleeps again.
    EXPECT_TRUE (waitUntil ([&] { return fhtest::wakeUpsDuring (tid, 200ms) == 0; }, 10000ms));
}

TEST_F (ProcessorOverSocket, AudioThreadPushesWakeTheSleepingThreadWithoutHeapOrLock)
{
    ASSERT_TRUE (fhtest::audioThreadCountersInstalled());
    const int tid = startAndWaitUntilAsleep();
    ASSERT_GT (tid, 0);

    // Each push finds the thread asleep, so each one posts its wake-up.
    const auto controller = fhtest::callsOnAudioThread (
        [&] { loop.processor.pushRealtimeController (2, 0x1234, false, false, true, false); });
    EXPECT_EQ (controller, fhtest::AudioThreadCalls {}) << controller;
    waitForTransactions (1);
    ASSERT_TRUE (waitUntil ([&] { return fhtest::wakeUpsDuring (tid, 200ms) == 0; }, 10000ms));

    const auto note = fhtest::callsOnAudioThread ([&] { loop.processor.pushChannel16Note (60); });
    EXPECT_EQ (note, fhtest::AudioThreadCalls {}) << note;
    const auto ts = waitForTransactions (2);
    ASSERT_EQ (ts.size(), 2u);
    EXPECT_EQ (ts[0].header.command, 0x32);
    EXPECT_EQ (ts[1].header.command, 0x33);
    EXPECT_EQ (ts[1].payload, (std::vector<std::uint8_t> { 60 }));
}

TEST_F (ProcessorOverSocket, ChangesThatFollowAWakeUpStillMergeWithinAPass)
{
    startAndWaitUntilAsleep();

    // A fast knob move of two parameters: the first change wakes the thread, which
    // sends at once; what comes during each pass's wait merges into one write per
    // parameter.
    constexpr std::uint16_t moves = 2000;
    for (std::uint16_t v = 1; v <= moves; ++v)
    {
        ASSERT_TRUE (queueChange (loop.processor, 5, 3, { 3, 120, v }));
        ASSERT_TRUE (queueChange (loop.processor, 5, 3, { 3, 121, v }));
    }

    const auto lastOf = [&] (std::uint16_t objectId) {
        int last = -1;
        for (const auto& t : loop.server.received().transactions())
            if (FhAsyncParamData::fromWire (t.payload.data()).objectId == objectId)
                last = FhAsyncParamData::fromWire (t.payload.data()).value;
        return last;
    };
    ASSERT_TRUE (waitUntil ([&] { return lastOf (120) == moves && lastOf (121) == moves; }));
    // 4000 changes, one write per parameter and pass: far fewer writes than changes.
    EXPECT_LT (loop.server.received().numTransactions(), 2u * moves / 4);
    EXPECT_TRUE (logs.contains ("Merged automation!"));
}

TEST (ProcessorQueues, The8193rdPendingParameterChangeIsRefused)
{
    FakeTransport transport;
    CountingArrivalListener listener;
    AsyncIoProcessor processor (&transport, &listener);
    processor.writeRound().opened (0xc0ffee);

    for (int i = 0; i < 8192; ++i)
        ASSERT_TRUE (queueChange (processor, 5, 0, { 0, static_cast<std::uint16_t> (i), 0 }));
    EXPECT_FALSE (queueChange (processor, 5, 0, { 0, 1, 0 }));
}

TEST (ProcessorQueues, ReceivedDataIsRefusedWhileTheThreadIsNotRunning)
{
    fhtest::ScopedLogCapture logs;
    FakeTransport transport;
    CountingArrivalListener listener;
    AsyncIoProcessor processor (&transport, &listener);

    const std::uint8_t bytes[4] {};
    EXPECT_FALSE (processor.handleReceivedData (bytes, 4));
    EXPECT_EQ (logs.count ("Received async data after Worker closure!"), 1);
}

namespace
{
// What the processor hands up as dropped, with why.
class RecordingDropListener : public DroppedChangesListener
{
public:
    // The processor's thread.
    void queuedChangesDropped (const std::vector<ParameterChangeEntry>& changes, Reason why) override
    {
        std::lock_guard<std::mutex> l (lock);
        for (const auto& c : changes)
            drops.emplace_back (c, why);
        calls.push_back (changes.size());
    }

    // The processor's thread.
    void queuedChangesSent (const std::vector<ParameterChangeEntry>& changes, std::uint64_t written) override
    {
        std::lock_guard<std::mutex> l (lock);
        for (const auto& c : changes)
            sends.emplace_back (c, written);
    }

    std::vector<std::pair<ParameterChangeEntry, Reason>> taken() const
    {
        std::lock_guard<std::mutex> l (lock);
        return drops;
    }

    std::vector<std::pair<ParameterChangeEntry, std::uint64_t>> sent() const
    {
        std::lock_guard<std::mutex> l (lock);
        return sends;
    }

    // How many changes each call handed up as dropped.
    std::vector<std::size_t> dropCalls() const
    {
        std::lock_guard<std::mutex> l (lock);
        return calls;
    }

private:
    mutable std::mutex lock;
    std::vector<std::pair<ParameterChangeEntry, Reason>> drops;
    std::vector<std::size_t> calls;
    std::vector<std::pair<ParameterChangeEntry, std::uint64_t>> sends;
};
}   // namespace

TEST (ProcessorRetries, AFailingConnectionNeverDuplicatesOrGarblesParameterWrites)
{
    FakeTransport transport;
    CountingArrivalListener listener;
    AsyncIoProcessor processor (&transport, &listener);
    processor.writeRound().opened (0xc0ffee);

    // 45 changes need two frames; the first (30 entries) fails three times
    // before it goes through, while the 31st entry waits for room.
    for (std::uint16_t id = 0; id < 45; ++id)
        ASSERT_TRUE (queueChange (processor, 5, 0, { 0, id, id }));
    transport.failNext (3);

    processor.startThread();
    ASSERT_TRUE (waitUntil ([&] { return transport.sent().size() >= 2; }));
    ThreadStop::stop (processor, 5000);

    std::vector<int> seen (45, 0);
    for (const auto& frame : transport.sent())
    {
        ASSERT_EQ (frame.size() % 34, 0u);
        for (const auto& h : headersInFrame (frame))
        {
            ASSERT_EQ (h.chunkLength, 6);
            ASSERT_EQ (h.command, 0x10);
        }
        for (std::size_t pos = 0; pos < frame.size(); pos += 34)
            ++seen[FhAsyncParamData::fromWire (frame.data() + pos + 28).objectId];
    }
    for (int count : seen)
        EXPECT_EQ (count, 1);
}

// A change that could not be sent however often it was tried is handed up as
// dropped, once, so that its edit is named and its control shows the device's
// value again; it never goes out later, behind newer ones.
TEST (ProcessorRetries, ChangesGivenUpAfterFailedFlushesAreHandedUpAndNotSentLater)
{
    fhtest::ScopedLogCapture logs;
    FakeTransport transport;
    CountingArrivalListener listener;
    RecordingDropListener drops;   // outlives the processor's thread
    AsyncIoProcessor processor (&transport, &listener);
    processor.setDroppedChangesListener (&drops);
    processor.writeRound().opened (0xc0ffee);

    ASSERT_TRUE (queueChange (processor, 5, 0, { 0, 1, 1 }));
    transport.failNext (500);
    processor.startThread();
    ASSERT_TRUE (waitUntil ([&] { return logs.count ("Automation Queue flush failed!") == 1; }, 20000ms));

    ASSERT_TRUE (queueChange (processor, 5, 0, { 0, 2, 2 }));
    ASSERT_TRUE (waitUntil ([&] { return ! transport.sent().empty(); }));
    ThreadStop::stop (processor, 5000);

    const auto frames = transport.sent();
    ASSERT_EQ (frames.size(), 1u);
    ASSERT_EQ (frames[0].size(), 34u);
    EXPECT_EQ (FhAsyncParamData::fromWire (frames[0].data() + 28).objectId, 2);
    const auto dropped = drops.taken();
    ASSERT_EQ (dropped.size(), 1u);
    EXPECT_EQ (dropped[0].first.objectId, 1);
    EXPECT_EQ (dropped[0].second, DroppedChangesListener::Reason::notSent);
}

namespace
{
// Each change sent is told with its write's number (the newest of those merged)
// and the place of the frame that carried it: the socket's count of the frames
// sent, taken as the frame went out. A pass whose changes fill more than one
// frame tells of each frame with its own place, in their order.
TEST_F (ProcessorOverSocket, ASentChangeIsToldWithItsNewestWritesNumberAndTheFrameThatCarriedIt)
{
    RecordingDropListener listener;
    struct StoppedFirst   // the processor's thread stops before the listener goes
    {
        AsyncIoProcessor& processor;
        ~StoppedFirst() { ThreadStop::stop (processor, 5000); }
    } stoppedFirst { loop.processor };
    loop.processor.setDroppedChangesListener (&listener);
    const auto& socket = loop.connection.getSocket();
    const auto round = loop.processor.writeRound().current();
    for (std::uint32_t edit = 1; edit <= 10; ++edit)
        ASSERT_EQ (
            loop.processor.pushParameterChange (5, 3, { 3, 120, static_cast<std::uint16_t> (edit) }, round, edit),
            SinkAnswer::sent);
    const auto before = socket.framesSent();

    loop.startProcessor();
    ASSERT_TRUE (waitUntil ([&] { return listener.sent().size() == 1; }));
    EXPECT_EQ (listener.sent()[0].first.tag, 10u);
    EXPECT_EQ (listener.sent()[0].first.value, 10);
    EXPECT_EQ (listener.sent()[0].second, before + 1);
    EXPECT_EQ (socket.framesSent(), before + 1);

    ASSERT_EQ (loop.processor.pushParameterChange (5, 3, { 3, 120, 11 }, round, 11), SinkAnswer::sent);
    ASSERT_TRUE (waitUntil ([&] { return listener.sent().size() == 2; }));
    EXPECT_EQ (listener.sent()[1].first.tag, 11u);
    EXPECT_EQ (listener.sent()[1].second, before + 2);

    // Forty parameters in one pass: a frame holds thirty changes of 34 bytes.
    ThreadStop::stop (loop.processor, 5000);
    constexpr std::uint16_t many = 40;
    constexpr std::size_t perFrame = IpcAsyncOutputStream::capacity
        / (FhAsyncDataHeader::size + FhAsyncParamData::size);
    for (std::uint16_t p = 0; p < many; ++p)
        ASSERT_EQ (
            loop.processor.pushParameterChange (5, 3, { 3, static_cast<std::uint16_t> (p + 1), p }, round, p + 100u),
            SinkAnswer::sent);
    const auto beforePass = socket.framesSent();
    loop.startProcessor();
    ASSERT_TRUE (waitUntil ([&] { return listener.sent().size() == 2u + many; }));
    const auto sent = listener.sent();
    for (std::size_t i = 0; i < many; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (sent[2 + i].first.tag, i + 100u);
        EXPECT_EQ (sent[2 + i].second, beforePass + 1 + i / perFrame);
    }
    EXPECT_EQ (socket.framesSent(), beforePass + 2);
}

struct EndedConnectionCase
{
    enum Queued
    {
        beforeTheFailure,
        afterTheFailure,          // before the next connection
        afterTheNextConnection,   // before the processor heard of another device's open
    };

    const char* name;
    Queued queued;
    std::chrono::milliseconds nextOpenAfter;
};

void PrintTo (const EndedConnectionCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChangesOfAnEndedConnection : public ::testing::TestWithParam<EndedConnectionCase>
{
};
}   // namespace

// Device A's engine vanishes with 40 changes (and a controller record and a
// note) queued for it; device B's connection comes up in the same socket within
// the processor's retry window (0.5 s per entry) or after it. Or A's changes are
// queued once B's connection stands, before B's open began. B receives only
// what is queued once it is open, and every change of A is handed up as dropped.
TEST_P (ChangesOfAnEndedConnection, NoneGoesOutOnTheNextConnectionAndEachIsHandedUpOnce)
{
    const auto& c = GetParam();
    constexpr std::uint64_t deviceA = 0xa, deviceB = 0xb;
    constexpr std::uint16_t numChanges = 40, marker = 500;

    RecordingDropListener drops;   // outlives the processor's thread
    Loopback loop;                 // its server is device A's engine
    fhemu::AsyncDataServer engineB (0);
    loop.processor.setDroppedChangesListener (&drops);
    ASSERT_TRUE (loop.connect());
    loop.processor.writeRound().opened (deviceA);

    const auto roundOfA = loop.processor.writeRound().current();
    const auto queueForA = [&] {
        for (std::uint16_t id = 0; id < numChanges; ++id)
            ASSERT_EQ (
                loop.processor.pushParameterChange (5, 0, { 0, id, static_cast<std::uint16_t> (id + 1) }, roundOfA, 0),
                SinkAnswer::sent);
        // A controller record and a note belong to the connection they are queued on.
        if (c.queued != EndedConnectionCase::afterTheNextConnection)
        {
            loop.processor.pushRealtimeController (2, 0x1234, false, false, true, false);
            loop.processor.pushChannel16Note (60);
        }
    };
    const auto failA = [&] {
        loop.server.dropConnection();
        ASSERT_TRUE (waitUntil ([&] { return loop.connectionListener.lost.load() == 1; }));
    };

    if (c.queued == EndedConnectionCase::beforeTheFailure)
    {
        queueForA();
        failA();
        loop.startProcessor();
    }
    else
    {
        loop.startProcessor();
        failA();
        if (c.queued == EndedConnectionCase::afterTheFailure)
            queueForA();
    }

    // The scenario's moment of the next open, not a wait for a result.
    std::this_thread::sleep_for (c.nextOpenAfter);
    loop.connection.stop();
    ASSERT_TRUE (loop.connection.getSocket().connect (EngineLimits::engineHost, engineB.port()));
    loop.connection.startThread();
    ASSERT_TRUE (engineB.waitForConnection (10000ms));
    if (c.queued == EndedConnectionCase::afterTheNextConnection)
    {
        // Taken by the I/O thread while B's connection stands and A's round is the current one.
        queueForA();
        waitUntil ([&] { return drops.taken().size() >= numChanges || engineB.received().numTransactions() > 0; });
    }
    loop.processor.writeRound().opened (deviceB);

    ASSERT_TRUE (waitUntil ([&] { return drops.taken().size() >= numChanges; }, 20000ms))
        << drops.taken().size() << " of " << numChanges << " handed up";
    // What B receives after this change was queued before it.
    ASSERT_TRUE (queueChange (loop.processor, 5, 0, { 0, marker, 1 }));
    ASSERT_TRUE (engineB.received().waitForTransactions (1, 10000ms));

    const auto atB = engineB.received().transactions();
    ASSERT_EQ (atB.size(), 1u) << "B received changes of A";
    EXPECT_EQ (FhAsyncParamData::fromWire (atB[0].payload.data()).objectId, marker);

    std::vector<int> named (numChanges, 0);
    for (const auto& [change, why] : drops.taken())
    {
        ASSERT_LT (change.objectId, numChanges);
        ++named[change.objectId];
        EXPECT_EQ (loop.processor.writeRound().deviceOf (change.round), deviceA);
        EXPECT_EQ (change.value, change.objectId + 1);
        if (c.queued == EndedConnectionCase::beforeTheFailure)
        {
            EXPECT_EQ (why, DroppedChangesListener::Reason::connectionEnded);
        }
    }
    for (int count : named)
        EXPECT_EQ (count, 1);
}

INSTANTIATE_TEST_SUITE_P (
    WithinAndAfterTheRetryWindow, ChangesOfAnEndedConnection,
    ::testing::Values (
        EndedConnectionCase { "QueuedBeforeTheFailureNextOpenWithin", EndedConnectionCase::beforeTheFailure, 300ms },
        EndedConnectionCase { "QueuedBeforeTheFailureNextOpenAfter", EndedConnectionCase::beforeTheFailure, 2000ms },
        EndedConnectionCase { "QueuedAfterTheFailureNextOpenWithin", EndedConnectionCase::afterTheFailure, 300ms },
        EndedConnectionCase { "QueuedAfterTheFailureNextOpenAfter", EndedConnectionCase::afterTheFailure, 2000ms },
        EndedConnectionCase { "QueuedOnceTheNextConnectionStands", EndedConnectionCase::afterTheNextConnection, 0ms }),
    [] (const auto& info) { return std::string (info.param.name); });

namespace
{
// How the changes queued for device A's round meet their loss.
struct LossCase
{
    const char* name;
    std::function<void (AsyncIoProcessor&, FakeTransport&)> loss;   // before the I/O thread takes the changes
    DroppedChangesListener::Reason why;
    std::size_t framesSentFirst;   // frames of the first pass that went out before the loss
};

void PrintTo (const LossCase& c, std::ostream* out)
{
    *out << c.name;
}

// A processor on a fake transport whose thread is held, so that what is queued
// waits until the test lets it go.
class ABurstMeetsALoss : public ::testing::TestWithParam<LossCase>
{
protected:
    ABurstMeetsALoss() { processor.setDroppedChangesListener (&drops); }
    ~ABurstMeetsALoss() override { ThreadStop::stop (processor, 5000); }   // before the listener goes

    // `count` changes of distinct parameters (object ids from `firstId`), in the current round.
    void queueBurst (std::uint16_t firstId, std::uint16_t count)
    {
        for (std::uint16_t id = firstId; id < firstId + count; ++id)
            ASSERT_TRUE (queueChange (processor, 5, 0, { 0, id, static_cast<std::uint16_t> (id + 1) }));
    }

    // The `count` changes handed up from the `from`th on name each object id from
    // `firstId` on once, with its value.
    void expectEachNamedOnce (std::size_t from, std::uint16_t firstId, std::size_t count)
    {
        const auto taken = drops.taken();
        ASSERT_GE (taken.size(), from + count);
        std::vector<int> named (count, 0);
        for (auto i = from; i < from + count; ++i)
        {
            const auto& change = taken[i].first;
            ASSERT_GE (change.objectId, firstId);
            ASSERT_LT (change.objectId - firstId, static_cast<int> (count));
            EXPECT_EQ (change.value, change.objectId + 1);
            ++named[static_cast<std::size_t> (change.objectId - firstId)];
        }
        for (std::size_t id = 0; id < count; ++id)
            EXPECT_EQ (named[id], 1) << "object id " << firstId + id;
    }

    FakeTransport transport;
    CountingArrivalListener arrivals;
    RecordingDropListener drops;
    AsyncIoProcessor processor { &transport, &arrivals };
};
}   // namespace

// 2000 changes, ten passes' worth, queued for device A when their round meets
// its loss: all that did not go out are handed up in one call, each once (the
// last ten parameters were written twice: their later writes), so that the loss
// is named in one line.
TEST_P (ABurstMeetsALoss, WhatDidNotGoOutIsHandedUpInOneCall)
{
    const auto& c = GetParam();
    constexpr std::uint16_t burst = 2000, writtenTwice = 10;
    static_assert (burst > 2 * AsyncIoProcessor::maxEntriesPerPass);
    processor.writeRound().opened (0xa);
    queueBurst (0, burst);
    for (std::uint16_t id = burst - writtenTwice; id < burst; ++id)
        ASSERT_EQ (processor.pushParameterChange (5, 0, { 0, id, static_cast<std::uint16_t> (id + 1) },
                                                  processor.writeRound().current(), 2),
                   SinkAnswer::sent);
    c.loss (processor, transport);
    processor.startThread();

    const std::size_t sent = c.framesSentFirst * 30;   // 30 changes fill a frame
    ASSERT_TRUE (waitUntil ([&] { return drops.taken().size() + drops.sent().size() >= burst; }, 20000ms))
        << drops.taken().size() << " dropped and " << drops.sent().size() << " sent of " << burst;
    ASSERT_TRUE (waitUntil ([&] { return ! processor.hasChangesToSend(); }));
    EXPECT_EQ (drops.sent().size(), sent);
    EXPECT_EQ (transport.sent().size(), c.framesSentFirst);
    EXPECT_EQ (drops.dropCalls(), std::vector<std::size_t> { burst - sent });
    for (const auto& [change, why] : drops.taken())
    {
        ASSERT_EQ (why, c.why);
        EXPECT_EQ (change.tag, change.objectId >= burst - writtenTwice ? 2u : 0u) << change.objectId;
    }
    // The changes that went out are the first ones; the others are named.
    expectEachNamedOnce (0, static_cast<std::uint16_t> (sent), burst - sent);
}

INSTANTIATE_TEST_SUITE_P (
    HowTheRoundEnds, ABurstMeetsALoss,
    ::testing::Values (LossCase { "TheConnectionEnded", [] (AsyncIoProcessor&, FakeTransport& t) { ++t.generation; },
                                  DroppedChangesListener::Reason::connectionEnded, 0 },
                       LossCase { "TheDeviceClosed",
                                  [] (AsyncIoProcessor& p, FakeTransport&) { p.writeRound().closed(); },
                                  DroppedChangesListener::Reason::connectionEnded, 0 },
                       LossCase { "TheConnectionEndedUnderTheThirdFrame",
                                  [] (AsyncIoProcessor&, FakeTransport& t) { t.endConnectionAfter (2); },
                                  DroppedChangesListener::Reason::connectionEnded, 2 },
                       LossCase { "TheProgramEnds",
                                  [] (AsyncIoProcessor& p, FakeTransport&) { p.writeRound().ended(); },
                                  DroppedChangesListener::Reason::programEnds, 0 }),
    [] (const auto& info) { return std::string (info.param.name); });

// After the first loss has been handed up, device B's round on the next
// connection meets a loss of its own: handed up in a call of its own, with only
// B's changes.
TEST_F (ABurstMeetsALoss, ALaterLossIsHandedUpInACallOfItsOwn)
{
    constexpr std::uint16_t firstBurst = 600, secondBurst = 700;
    constexpr std::uint64_t deviceA = 0xa, deviceB = 0xb;
    processor.writeRound().opened (deviceA);
    queueBurst (0, firstBurst);
    ++transport.generation;
    processor.startThread();
    ASSERT_TRUE (waitUntil ([&] { return drops.taken().size() >= firstBurst; }));
    ASSERT_TRUE (waitUntil ([&] { return ! processor.hasChangesToSend(); }));

    ThreadStop::stop (processor, 5000);
    processor.writeRound().opened (deviceB);
    queueBurst (firstBurst, secondBurst);
    ++transport.generation;
    processor.startThread();
    ASSERT_TRUE (waitUntil ([&] { return drops.taken().size() >= firstBurst + secondBurst; }));
    ASSERT_TRUE (waitUntil ([&] { return ! processor.hasChangesToSend(); }));

    EXPECT_EQ (drops.dropCalls(), (std::vector<std::size_t> { firstBurst, secondBurst }));
    expectEachNamedOnce (0, 0, firstBurst);
    expectEachNamedOnce (firstBurst, firstBurst, secondBurst);
    const auto taken = drops.taken();
    for (std::size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ (processor.writeRound().deviceOf (taken[i].first.round), i < firstBurst ? deviceA : deviceB);
    EXPECT_TRUE (transport.sent().empty());
}

// Device B opens on the next connection while the pass that meets A's end is
// under way, and its changes are queued behind A's: taking A's out takes B's
// first change too, which goes out with B's others, in their order.
TEST_F (ABurstMeetsALoss, AChangeOfTheNextRoundTakenWithTheEndedOnesGoesOutInItsPlace)
{
    constexpr std::uint16_t ofA = 1000, ofB = 50;
    processor.writeRound().opened (0xa);
    queueBurst (0, ofA);
    transport.endConnectionAfter (2, [&] {
        processor.writeRound().opened (0xb);
        queueBurst (ofA, ofB);
    });
    processor.startThread();

    ASSERT_TRUE (waitUntil ([&] { return drops.sent().size() >= 60 + ofB; }))
        << drops.sent().size() << " of " << 60 + ofB << " sent";
    ASSERT_TRUE (waitUntil ([&] { return ! processor.hasChangesToSend(); }));
    EXPECT_EQ (drops.dropCalls(), std::vector<std::size_t> { ofA - 60 });
    expectEachNamedOnce (0, 60, ofA - 60);

    std::vector<int> written;
    for (const auto& frame : transport.sent())
        for (std::size_t pos = 0; pos < frame.size(); pos += 34)
            written.push_back (FhAsyncParamData::fromWire (frame.data() + pos + 28).objectId);
    std::vector<int> expected (60 + ofB);
    std::iota (expected.begin(), expected.begin() + 60, 0);
    std::iota (expected.begin() + 60, expected.end(), static_cast<int> (ofA));
    EXPECT_EQ (written, expected);
    EXPECT_EQ (drops.sent().size(), 60u + ofB);
}
