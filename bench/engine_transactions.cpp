// Transactions of the asynchronous-data connection: encoding (with and
// without compression), decoding through the frame intake, the round trip
// of a parameter write through a real socket to the engine emulator and back,
// and the wait of a controller record behind the changes of a round that ended.
#include "engine/AsyncIoProcessor.h"
#include "engine/EngineLimits.h"
#include "engine/IpcConnectionAsyncData.h"
#include "engine/IpcSocket.h"
#include "foundation/ThreadStop.h"
#include "model/DroppedQueuedChanges.h"
#include "model/Kit.h"
#include "model/Settings.h"

#include "AsyncDataServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
// Payload with some structure, so that compression has something to find.
std::vector<std::uint8_t> recordLikePayload (std::size_t size)
{
    std::vector<std::uint8_t> p (size);
    for (std::size_t i = 0; i < size; ++i)
        p[i] = static_cast<std::uint8_t> ((i % 24) < 16 ? 'A' + (i / 24) % 26 : (i * 31) % 7);
    return p;
}

class CollectingTransport : public IpcAsyncOutputStream::AsyncInterface
{
public:
    bool sendAsyncData (const std::uint8_t* data, unsigned length) override
    {
        if (keep)
            frames.emplace_back (data, data + length);
        bytes += length;
        return true;
    }
    bool keep = false;
    std::vector<std::vector<std::uint8_t>> frames;
    std::size_t bytes = 0;
};

class NullListener : public AsyncIoProcessor::Listener
{
public:
    void asyncDataArrived() override {}
};

// range(0): payload bytes; range(1): 1 = channel 1 (compresses above 400 bytes), 0 = channel 0.
void BM_TransactionEncode (benchmark::State& state)
{
    CollectingTransport transport;
    NullListener listener;
    AsyncIoProcessor processor (&transport, &listener);
    auto& channel = state.range (1) != 0 ? processor.getChannel1() : processor.getChannel0();
    const auto payload = recordLikePayload (static_cast<std::size_t> (state.range (0)));

    for (auto _ : state)
        benchmark::DoNotOptimize (channel.send (processor.takeSequenceNumber(), AsyncCommand::write, 6, 0,
                                                payload.data(), static_cast<int> (payload.size())));

    state.SetItemsProcessed (state.iterations());
    state.SetBytesProcessed (state.iterations() * state.range (0));
    state.counters["wire_bytes_per_tx"] = static_cast<double> (transport.bytes)
        / static_cast<double> (state.iterations());
}
BENCHMARK (BM_TransactionEncode)->ArgsProduct ({ { 6, 96, 1000, 6144 }, { 0, 1 } });

// Frames of one transaction fed to the frame intake: cut, reassembled, checked,
// decompressed and queued, then taken from the queue.
void BM_TransactionDecode (benchmark::State& state)
{
    CollectingTransport encoder;
    encoder.keep = true;
    NullListener listener;
    {
        AsyncIoProcessor sender (&encoder, &listener);
        auto& channel = state.range (1) != 0 ? sender.getChannel1() : sender.getChannel0();
        const auto payload = recordLikePayload (static_cast<std::size_t> (state.range (0)));
        channel.send (1, AsyncCommand::readData, 13, 0, payload.data(), static_cast<int> (payload.size()));
    }

    CollectingTransport unused;
    AsyncIoProcessor receiver (&unused, &listener);
    receiver.startThread();   // intake is refused while the thread is not running

    ReceivedTransaction out;
    for (auto _ : state)
    {
        for (const auto& frame : encoder.frames)
            receiver.handleReceivedData (frame.data(), static_cast<int> (frame.size()));
        if (! receiver.popReceivedTransaction (out))
            state.SkipWithError ("transaction lost");
        benchmark::DoNotOptimize (out.payload.data());
    }
    receiver.stopThread (5000);

    state.SetItemsProcessed (state.iterations());
    state.SetBytesProcessed (state.iterations() * state.range (0));
}
BENCHMARK (BM_TransactionDecode)->ArgsProduct ({ { 6, 96, 1000, 6144 }, { 0, 1 } });

// The emulator's asynchronous-data server, a socket connected to it and an I/O
// processor writing through the socket (and, as asked, taking in what it reads).
struct EmulatorLink
{
    explicit EmulatorLink (AsyncIoProcessor::Listener& listener) : processor (&connection.getSocket(), &listener) {}
    // Nobody hears of what arrives.
    EmulatorLink() : EmulatorLink (noListener) {}

    ~EmulatorLink()
    {
        connection.stop();
        processor.stopThread (5000);
    }

    // Starts the processor's thread, connects and starts the reader, which hands
    // what it reads to the processor when asked; false (with the benchmark skipped)
    // when there is no connection.
    bool start (benchmark::State& state, bool takeInReceived)
    {
        connection.setClient (takeInReceived ? &forwarder : nullptr);
        processor.startThread();
        if (! server.isListening() || ! connection.getSocket().connect (EngineLimits::engineHost, server.port()))
        {
            state.SkipWithError ("no connection to the emulator");
            return false;
        }
        connection.startThread();
        server.waitForConnection (std::chrono::milliseconds (5000));
        // The parameter changes are written in the round of an open on this connection.
        round = processor.writeRound().opened (0xbe4c);
        return true;
    }

    WriteStamp round;

    struct Forwarder : public IpcConnectionAsyncData::Client
    {
        explicit Forwarder (AsyncIoProcessor& p) : processor (p) {}
        // The reader thread.
        void asyncDataReceived (IpcConnectionAsyncData*, const std::vector<std::uint8_t>& payload) override
        {
            processor.handleReceivedData (payload.data(), static_cast<int> (payload.size()));
        }
        AsyncIoProcessor& processor;
    };

    NullListener noListener;
    fhemu::AsyncDataServer server { 0 };
    IpcConnectionAsyncData connection { std::make_unique<IpcSocket>() };
    AsyncIoProcessor processor;
    Forwarder forwarder { processor };
};

// The times at which the emulator read the transactions of one command from the
// socket (in its handler).
class Arrivals
{
public:
    using Clock = std::chrono::steady_clock;

    Arrivals (fhemu::AsyncDataServer& server, std::uint8_t command)
    {
        server.setTransactionHandler ([this, command] (const fhemu::RecordedTransaction& t) {
            if (t.header.command == command)
            {
                {
                    std::lock_guard<std::mutex> l (lock);
                    times.push_back (Clock::now());
                }
                arrived.notify_one();
            }
            return fhemu::AsyncDataServer::Reply {};
        });
    }

    // Until `count` have arrived since the last clear (false after 5 s); their times.
    bool waitFor (std::size_t count, std::vector<Clock::time_point>& out)
    {
        std::unique_lock<std::mutex> l (lock);
        if (! arrived.wait_for (l, std::chrono::seconds (5), [&] { return times.size() >= count; }))
            return false;
        out = times;
        return true;
    }

    void clear()
    {
        std::lock_guard<std::mutex> l (lock);
        times.clear();
    }

private:
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<Clock::time_point> times;
};

// A parameter change pushed into the processor's queue, sent by its thread as
// a parameter write through the socket; the emulator answers each write with a
// parameter notification, which comes back through the reader thread and the
// frame intake into the received queue. One iteration is one full round trip.
// range(0): 1 = notify the I/O thread after the push as well, 0 = the push alone
// (which wakes the thread when it sleeps).
void BM_ParameterRoundTrip (benchmark::State& state)
{
    struct Arrivals : public AsyncIoProcessor::Listener
    {
        void asyncDataArrived() override
        {
            {
                std::lock_guard<std::mutex> l (lock);
                ++count;
            }
            changed.notify_one();
        }
        std::mutex lock;
        std::condition_variable changed;
        long count = 0;
    } arrivals;

    EmulatorLink link (arrivals);
    auto& server = link.server;
    server.setTransactionHandler ([&server] (const fhemu::RecordedTransaction& t) -> fhemu::AsyncDataServer::Reply {
        if (t.header.command != 0x10 || t.payload.size() != 6)
            return {};
        fhemu::OutgoingTransaction answer;
        answer.sequence = t.header.sequence;
        answer.command = 0x30;
        answer.subType = t.header.subType;
        answer.payload = t.payload;
        return [&server, answer] { server.sendTransaction (answer); };
    });

    auto& processor = link.processor;
    if (! link.start (state, true))
        return;

    const bool wake = state.range (0) != 0;
    long expected = 0;
    std::uint16_t value = 0;
    ReceivedTransaction out;

    for (auto _ : state)
    {
        processor.pushParameterChange (5, 0, { 0, 42, ++value }, link.round, 0);
        if (wake)
            processor.notify();

        std::unique_lock<std::mutex> l (arrivals.lock);
        ++expected;
        if (! arrivals.changed.wait_for (l, std::chrono::seconds (5), [&] { return arrivals.count >= expected; }))
        {
            state.SkipWithError ("round trip timed out");
            break;
        }
        l.unlock();
        while (processor.popReceivedTransaction (out))
        {
        }
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_ParameterRoundTrip)->Arg (0)->Arg (1)->UseRealTime()->Unit (benchmark::kMicrosecond);

// A parameter change pushed into the processor's queue, until the emulator has
// read its write from the socket (the time taken in the emulator's handler). The
// iteration time is that latency; the counters give its median, 99th percentile
// and largest value in microseconds. range(0): milliseconds of quiet before each
// push: 0 pushes again as soon as the last write arrived (the thread is in the
// wait after a pass that sent), 20 lets the thread find its queues empty first.
void BM_ParameterEnqueueToEmulator (benchmark::State& state)
{
    EmulatorLink link;
    Arrivals writes (link.server, 0x10);
    if (! link.start (state, false))
        return;

    const auto quiet = std::chrono::milliseconds (state.range (0));
    std::size_t expected = 0;
    std::uint16_t value = 0;
    std::vector<double> latenciesUs;
    std::vector<Arrivals::Clock::time_point> arrivedAt;

    for (auto _ : state)
    {
        if (quiet.count() > 0)
            std::this_thread::sleep_for (quiet);
        const auto pushedAt = Arrivals::Clock::now();
        link.processor.pushParameterChange (5, 0, { 0, 42, ++value }, link.round, 0);

        if (! writes.waitFor (++expected, arrivedAt))
        {
            state.SkipWithError ("the write did not arrive");
            break;
        }
        const std::chrono::duration<double> latency = arrivedAt.back() - pushedAt;
        state.SetIterationTime (latency.count());
        latenciesUs.push_back (latency.count() * 1.0e6);
    }

    if (! latenciesUs.empty())
    {
        std::sort (latenciesUs.begin(), latenciesUs.end());
        const auto at = [&] (double q) { return latenciesUs[static_cast<std::size_t> (q * (latenciesUs.size() - 1))]; };
        state.counters["p50_us"] = at (0.5);
        state.counters["p99_us"] = at (0.99);
        state.counters["max_us"] = latenciesUs.back();
    }
}
BENCHMARK (BM_ParameterEnqueueToEmulator)
    ->Arg (0)
    ->Arg (20)
    ->Iterations (300)
    ->UseManualTime()
    ->Unit (benchmark::kMicrosecond);

// How long a controller record waits behind a pass that drops the queued
// changes of a round that ended (the device closed, its connection standing):
// with the I/O thread held, range(0) changes of distinct parameters are queued,
// the round ends and two controller records are queued; the thread sends the
// first, drops the changes (named by the program's listener, the line built but
// not logged) and sends the second in its next pass. The iteration time is the
// time between the two records' arrivals at the emulator: one pass and the wait
// after it.
void BM_ControllerWaitBehindDroppedChanges (benchmark::State& state)
{
    EmulatorLink link;
    Arrivals controllers (link.server, 0x32);
    if (! link.start (state, false))
        return;

    auto& processor = link.processor;
    Vantu::Kit kit { &processor };
    Vantu::Settings settings { &processor };
    std::size_t named = 0;
    Vantu::DroppedQueuedChanges naming (
        kit, settings, processor.writeRound(),
        [&named] (const Vantu::DroppedEdits& dropped, const std::string&) { named += dropped.describe().size(); });
    processor.setDroppedChangesListener (&naming);

    const auto changes = static_cast<int> (state.range (0));
    std::vector<double> gapsUs;
    std::vector<Arrivals::Clock::time_point> arrivals;
    for (auto _ : state)
    {
        ThreadStop::stop (processor, 5000);
        const auto round = processor.writeRound().opened (0xbe4c);
        for (int i = 0; i < changes; ++i)
            processor.pushParameterChange (5, i % Vantu::Kit::numTracks,
                                           { 0, static_cast<std::uint16_t> (i / Vantu::Kit::numTracks + 1), 1 }, round,
                                           0);
        processor.writeRound().closed();
        controllers.clear();
        processor.pushRealtimeController (2, 0x1234, false, false, true, false);
        processor.pushRealtimeController (3, 0x1234, false, false, true, false);
        processor.startThread();

        if (! controllers.waitFor (2, arrivals))
        {
            state.SkipWithError ("the controller records did not arrive");
            break;
        }
        const std::chrono::duration<double> gap = arrivals[1] - arrivals[0];
        state.SetIterationTime (gap.count());
        gapsUs.push_back (gap.count() * 1.0e6);
        // Every change dropped before the next iteration queues its own.
        while (processor.hasChangesToSend())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    ThreadStop::stop (processor, 5000);   // before the listener goes
    processor.setDroppedChangesListener (nullptr);

    if (! gapsUs.empty())
    {
        std::sort (gapsUs.begin(), gapsUs.end());
        state.counters["p50_us"] = gapsUs[gapsUs.size() / 2];
        state.counters["max_us"] = gapsUs.back();
    }
    benchmark::DoNotOptimize (named);
}
BENCHMARK (BM_ControllerWaitBehindDroppedChanges)
    ->Arg (201)
    ->Arg (2000)
    ->Arg (8192)
    ->Iterations (50)
    ->UseManualTime()
    ->Unit (benchmark::kMicrosecond);
}   // namespace
