// The whole audio path against the emulated engine: its stream thread delivers the
// device's blocks over shared memory while a test host thread calls processBlock at
// 44.1 kHz, with sidechain audio, a play head and the player's callback lock around
// each call. The tests run on a driven clock that the test moves once both sides
// have done what fell due, so that neither a busy machine nor a sanitizer's slowness
// leaves blocks out or makes a note late.
#include "SyncModeProcessor.h"
#include "ProcessorFixture.h"

#include "engine/EngineLimits.h"
#include "platform/Clock.h"
#include "support/DrivenClockSteps.h"
#include "support/MarkingDeviceListener.h"
#include "support/SanitizerBuild.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

using namespace processortest;

namespace
{
using MarkingListener = fhtest::MarkingDeviceListener;

// The host: its own thread, one block every blockSize / 44100 s on the real clock or
// on a driven one.
class TestHostThread
{
public:
    static constexpr double kRate = 44100.0;
    static constexpr int kCapture = 22050;   // the newest half second of every output channel

    TestHostThread (CommonAudioProcessor& p, int block, const Clock* drivenClock = nullptr)
        : processor (p), blockSize (block), driven (drivenClock)
    {
        const int channels = std::max (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
        buffer.setSize (channels, 1024);
        capture.assign (static_cast<std::size_t> (p.getTotalNumOutputChannels()), std::vector<float> (kCapture, 0.0f));
        midi.ensureSize (4096);
        playHead.rate = kRate;
        playHead.bpm = 100.0;
        playHead.playing = true;
        processor.setPlayHead (&playHead);
        processor.setRateAndBufferSizeDetails (kRate, block);
        processor.prepareToPlay (kRate, block);
        thread = std::thread ([this] { run(); });
    }

    ~TestHostThread()
    {
        stop = true;
        thread.join();
        processor.setPlayHead (nullptr);
    }

    // Between two blocks, the host prepares again for another block size.
    void prepareAgain (int block) { newBlockSize = block; }

    // A note-on the device plays, sent with a host block; where the device stood then.
    struct SentNote
    {
        int channel = 0;   // 1..12, a track channel
        int note = 0;
        std::uint64_t deviceBlock = 0;
    };

    // From the next block on, every `interval` processed blocks one note with a
    // channel and number of its own (0 stops); deviceBlocks tells where the device stands.
    void sendNotes (int interval, std::function<std::uint64_t()> deviceBlocks = {})
    {
        const std::lock_guard lock (notesMutex);
        noteInterval = interval;
        if (deviceBlocks)
            deviceBlockCount = std::move (deviceBlocks);
    }

    std::vector<SentNote> sentNotes() const
    {
        const std::lock_guard lock (notesMutex);
        return sent;
    }

    std::vector<float> channel (int c) const
    {
        const std::lock_guard lock (captureMutex);
        std::vector<float> out (kCapture);
        const auto& ring = capture[static_cast<std::size_t> (c)];
        for (int i = 0; i < kCapture; ++i)
            out[static_cast<std::size_t> (i)] = ring[static_cast<std::size_t> ((captured + i) % kCapture)];
        return out;
    }

    std::atomic<std::uint64_t> calls { 0 };
    std::atomic<std::uint64_t> blocks { 0 };
    // On a driven clock: the time at which the next block falls due (every block due
    // before it has been processed).
    std::atomic<double> waitingForMs { 0.0 };

private:
    void run()
    {
        auto next = std::chrono::steady_clock::now();
        double nextMs = driven != nullptr ? driven->nowMs() : 0.0;
        while (! stop)
        {
            if (const int block = newBlockSize.exchange (0); block > 0)
            {
                processor.setRateAndBufferSizeDetails (kRate, block);
                processor.prepareToPlay (kRate, block);
                blockSize = block;
            }
            if (driven != nullptr)
            {
                nextMs += 1000.0 * blockSize / kRate;
                waitingForMs = nextMs;
                while (driven->nowMs() < nextMs)
                {
                    if (stop)
                        return;
                    std::this_thread::sleep_for (std::chrono::microseconds (50));
                }
            }
            else
            {
                next += std::chrono::nanoseconds (static_cast<long long> (1e9 * blockSize / kRate));
                std::this_thread::sleep_until (next);
            }

            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), blockSize);
            view.clear();
            // Sidechain channel h carries the level (h + 1) / 64.
            for (int h = 0; h < processor.getTotalNumInputChannels(); ++h)
                juce::FloatVectorOperations::fill (view.getWritePointer (h), static_cast<float> (h + 1) / 64.0f,
                                                   blockSize);
            {
                const juce::ScopedLock sl (processor.getCallbackLock());
                if (processor.isSuspended())
                {
                    view.clear();
                }
                else
                {
                    addNote (view.getNumSamples());
                    const fhtest::ScopedAudioThread mark;
                    processor.processBlock (view, midi);
                    calls += mark.calls().total();
                    ++blocks;
                }
            }
            playHead.advance (blockSize);
            const std::lock_guard lock (captureMutex);
            for (int i = 0; i < blockSize; ++i)
            {
                for (std::size_t c = 0; c < capture.size(); ++c)
                    capture[c][static_cast<std::size_t> (captured)] = view.getSample (static_cast<int> (c), i);
                captured = (captured + 1) % kCapture;
            }
        }
    }

    void addNote (int numSamples)
    {
        const std::lock_guard lock (notesMutex);
        if (noteInterval <= 0 || ++sinceNote < noteInterval)
            return;
        sinceNote = 0;
        const int index = static_cast<int> (sent.size());
        const SentNote note { 1 + (index / 128) % 12, index % 128, deviceBlockCount() };
        midi.addEvent (juce::MidiMessage::noteOn (note.channel, note.note, (juce::uint8) 100), numSamples / 2);
        sent.push_back (note);
    }

    CommonAudioProcessor& processor;
    int blockSize;
    const Clock* driven;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    TestPlayHead playHead;
    std::atomic<bool> stop { false };
    std::atomic<int> newBlockSize { 0 };
    mutable std::mutex notesMutex;
    int noteInterval = 0;
    int sinceNote = 0;
    std::function<std::uint64_t()> deviceBlockCount;
    std::vector<SentNote> sent;
    mutable std::mutex captureMutex;
    std::vector<std::vector<float>> capture;
    int captured = 0;
    std::thread thread;
};

// The frequency of a tone from its rising zero crossings.
double toneFrequency (const std::vector<float>& samples, double rate)
{
    int first = -1;
    int last = -1;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
    {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            if (first < 0)
                first = static_cast<int> (i);
            last = static_cast<int> (i);
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    return (crossings - 1) * rate / (last - first);
}

// Counts the latency changes the host hears of and those heard off the message
// thread, where hosts read the latency.
struct LatencyThreadWatch final : juce::AudioProcessorListener
{
    // Any thread that changes the processor's latency.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (! details.latencyChanged)
            return;
        ++changes;
        offMessageThread += juce::MessageManager::existsAndIsCurrentThread() ? 0 : 1;
    }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    std::atomic<int> changes { 0 };
    std::atomic<int> offMessageThread { 0 };
};

class HostAudioEndToEnd : public ProcessorTest
{
protected:
    HostAudioEndToEnd()
    {
        fhemu::EmulatorSession::Settings settings;
        settings.messagePort = 0;
        settings.audio.streamValue2 = kStreamLatency;
        engine = std::make_unique<fhemu::EmulatorSession> (settings);
    }

    ~HostAudioEndToEnd() override
    {
        host.reset();
        if (processor != nullptr)
            processor->removeListener (&latencyWatch);
        owner.reset();
    }

    // Before startAll: the engine's stream, the processor and the host follow a clock
    // that only the test moves (advance, advanceUntil).
    void useDrivenClock()
    {
        drivenClock = std::make_shared<DrivenClock>();
        fhemu::EmulatorAudioStream::Settings audio;
        audio.streamValue2 = kStreamLatency;
        audio.clockMs = [clock = drivenClock] { return clock->nowMs(); };
        audio.answerTimeoutMs = 5000;   // a slow machine answers late, never not at all
        engine->setAudioSettings (audio);
    }

    void startAll()
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_VST3;
        startEngine();
        EngineClientOptions options;
        options.messagePort = engine->getMessagePort();
        options.responseTimeout = fhtest::stretchedForSanitizer (std::chrono::milliseconds (3000));
        options.messageResponseClock = &messageClock;
        // The watchdog on a stream without blocks counts real time, which a sanitizer stretches.
        options.audioStallLimitMs = static_cast<int> (
            fhtest::stretchedForSanitizer (std::chrono::milliseconds (EngineLimits::audioStallLimitMs)).count());
        auto made = makeSyncModeProcessor (options, juce::PluginHostType::UnknownHost);
        made->mode = 3;
        for (int h = 0; h < 4; ++h)
            made->getPluginState()->setAudioInputRouting (h, 3 - h);
        processor = made.get();
        if (drivenClock != nullptr)
            processor->setClock (*drivenClock);
        processor->addListener (&latencyWatch);
        owner = std::move (made);
        listener = std::make_unique<MarkingListener> (*processor);
        processor->getEngineClient().setDeviceListener (listener.get());
        host = std::make_unique<TestHostThread> (*processor, 512, drivenClock.get());
    }

    // On the driven clock, once the device is open at both ends: moves the clock on a
    // millisecond at a time, each time once the host and the engine's stream have done
    // what fell due, running the message loop meanwhile.
    void advance (double ms)
    {
        advanceUntil ([] { return false; }, ms);
    }

    // As advance, until the condition holds (checked every millisecond) or for at most
    // limitMs; returns whether it holds.
    bool advanceUntil (const std::function<bool()>& condition, double limitMs)
    {
        if (stalled)
            return false;
        auto* stream = engine->openDevice (kUid)->audio.get();
        const auto run = fhtest::stepDrivenClock (
            *drivenClock, limitMs, condition,
            [&] (double now) { return host->waitingForMs > now && stream->statistics().waitingForMs > now; },
            [] (double now) { return "the host or the engine's stream stopped at " + std::to_string (now) + " ms"; });
        stalled = run == fhtest::DrivenRun::stalled;
        return run == fhtest::DrivenRun::conditionMet;
    }

    // The device is open at the engine and in the processor.
    void waitForDeviceOpen()
    {
        ASSERT_TRUE (fhtest::pumpUntil (
            [&] {
                auto* open = engine->openDevice (kUid);
                return open != nullptr && open->audio != nullptr && processor->getEngineClient().isDeviceOpen();
            },
            std::chrono::seconds (20)));
    }

    int expectedLatency() const
    {
        auto& exchange = processor->getAudioExchange();
        const double samples = exchange.hostToDevice.getTargetLatency()
            + (kStreamLatency + exchange.deviceToHost.getTargetLatency()) * 44100.0 / 48000.0;
        return static_cast<int> (std::lround (samples));
    }

    // Every output bus channel carries the tone of the device channel the map gives,
    // over the newest half second (driven clock: nothing leaves a block out).
    void expectTonesOnTheirBuses()
    {
        advance (600);
        forEachBusChannel (
            [] (double measured, double expected) { EXPECT_NEAR (measured, expected, expected * 0.02); });
    }

    // Calls check (measured, expected) for every bus channel; returns how many lie more
    // than 2 % off. Within 2 %: the clocks' ratio still settles in the first seconds,
    // and the tones lie 110 Hz apart, so no other channel's tone comes that close.
    int forEachBusChannel (const std::function<void (double, double)>& check)
    {
        int off = 0;
        const auto& map = processor->getBusChannelMap();
        for (int bus = 0; bus < processor->getBusCount (false); ++bus)
        {
            for (int c = 0; c < processor->getChannelCountOfBus (false, bus); ++c)
            {
                const auto& entry = map[static_cast<std::size_t> (bus)];
                const int device = entry.firstDeviceChannel + (entry.stereo ? c : 0);
                const auto samples = host->channel (processor->getChannelIndexInProcessBlockBuffer (false, bus, c));
                const double expected = fhemu::EmulatorAudioStream::toneFrequency (device);
                const double measured = toneFrequency (samples, 44100.0);
                SCOPED_TRACE (testing::Message() << "bus " << bus << " channel " << c);
                check (measured, expected);
                off += std::abs (measured - expected) > expected * 0.02 ? 1 : 0;
            }
        }
        return off;
    }

    // What leaves a gap in the sidechain audio the device receives.
    std::uint64_t sidechainStalls (const fhemu::EmulatorSession::OpenDevice& open) const
    {
        const auto& rings = processor->getAudioExchange().hostToDevice;
        return static_cast<std::uint64_t> (rings.getRestartCounts().total()) + open.audio->statistics().unanswered;
    }

    static constexpr std::uint16_t kStreamLatency = 100;
    // Shared with the engine's stream, which reads it until the engine stops.
    std::shared_ptr<DrivenClock> drivenClock;
    bool stalled = false;   // the driven clock's side stopped following it: the test has failed
    LatencyThreadWatch latencyWatch;
    std::unique_ptr<MarkingListener> listener;
    std::unique_ptr<TestHostThread> host;
};

TEST_F (HostAudioEndToEnd, DeviceTonesSidechainAudioTransportAndLatencyTravelTheWholePath)
{
    ASSERT_TRUE (fhtest::audioThreadCountersInstalled());
    useDrivenClock();
    startAll();
    ASSERT_NO_FATAL_FAILURE (waitForDeviceOpen());
    auto* open = engine->openDevice (kUid);
    ASSERT_TRUE (advanceUntil ([&] { return listener->blocks > 1000; }, 20000));
    // A second of silence after the stream starts, a second of fade-in, then full level.
    advance (2600);

    expectTonesOnTheirBuses();

    // Sidechain channels 0 to 3 are routed to device inputs 3 to 0 and arrive at their
    // levels; the unrouted device inputs get silence. Judged over the newest 4800 samples
    // of a half second in which the host-to-device rings neither resynchronised nor
    // restarted and the engine had every block answered: every sample is at its level.
    const auto stallsBefore = sidechainStalls (*open);
    advance (500);
    EXPECT_EQ (sidechainStalls (*open), stallsBefore);
    for (int d = 0; d < 8; ++d)
    {
        const auto input = open->audio->deviceInput (d);
        const float expected = d < 4 ? static_cast<float> (3 - d + 1) / 64.0f : 0.0f;
        ASSERT_GE (input.size(), 4800u);
        EXPECT_EQ (
            std::count_if (input.end() - 4800, input.end(), [&] (float v) { return std::abs (v - expected) < 1e-4f; }),
            4800)
            << "device input " << d;
    }

    // Tempo and transport in the records the engine read.
    const auto records = open->audio->pluginRecords();
    ASSERT_GT (records.size(), 1000u);
    int running = 0;
    for (const auto& r : records)
    {
        if (r.hasPosition)
        {
            EXPECT_EQ (r.tempo, 12000);
        }
        running += r.transportState == 3 ? 1 : 0;
    }
    EXPECT_GT (running, 500);

    // The latency reported to the host, in host samples.
    ASSERT_TRUE (advanceUntil ([&] { return processor->getLatencySamples() == expectedLatency(); }, 2000))
        << processor->getLatencySamples() << " against " << expectedLatency();
    EXPECT_EQ (processor->getSamplePublisher().getSetting (0), processor->getLatencySamples());
    EXPECT_GT (latencyWatch.changes.load(), 0);
    EXPECT_EQ (latencyWatch.offMessageThread.load(), 0) << "the host hears of a latency off the message thread";

    EXPECT_EQ (host->calls, 0u) << "processBlock";
    EXPECT_EQ (listener->calls, 0u) << "fillPluginData and audioBlockReceived";
}

TEST_F (HostAudioEndToEnd, NeitherAudioThreadAllocatesOrBlocksAcrossAStreamResetAndACharacteristicsChange)
{
    ASSERT_TRUE (fhtest::audioThreadCountersInstalled());
    useDrivenClock();
    startAll();
    ASSERT_NO_FATAL_FAILURE (waitForDeviceOpen());
    ASSERT_TRUE (advanceUntil ([&] { return listener->blocks > 1000 && host->blocks > 100; }, 20000));
    advance (500);
    EXPECT_EQ (host->calls, 0u) << "steady state, processBlock";
    EXPECT_EQ (listener->calls, 0u) << "steady state, shared-memory thread";

    // The host prepares again for another block size: both ring sets start over.
    host->prepareAgain (256);
    const auto blocksBefore = host->blocks.load();
    ASSERT_TRUE (advanceUntil ([&] { return host->blocks > blocksBefore + 400; }, 10000));
    EXPECT_EQ (host->calls, 0u) << "after a stream reset, processBlock";
    EXPECT_EQ (listener->calls, 0u) << "after a stream reset, shared-memory thread";

    // The engine changes the device block size: the stream stops and starts again.
    auto* open = engine->openDevice (kUid);
    ASSERT_NE (open, nullptr);
    open->audio->setBlockSize (256);
    ASSERT_TRUE (advanceUntil ([&] { return processor->getEngineClient().getBlockSize() == 256; }, 10000));
    advance (2600);
    EXPECT_EQ (host->calls, 0u) << "after a characteristics change, processBlock";
    EXPECT_EQ (listener->calls, 0u) << "after a characteristics change, shared-memory thread";
    expectTonesOnTheirBuses();
}
// What restarts the host-to-device reader while the host plays on.
struct ReaderRestartCase
{
    const char* name;
    int deviceBlockAfter;
    std::function<void (CommonAudioProcessor&, fhemu::EmulatorAudioStream&)> restart;
};

class HostNotesAcrossAReaderRestart : public HostAudioEndToEnd, public ::testing::WithParamInterface<ReaderRestartCase>
{
};

TEST_P (HostNotesAcrossAReaderRestart, EveryLaterNoteReachesTheDeviceInTimeAndTheRecordCounterStartsAgain)
{
    const auto& c = GetParam();
    // The engine's stream, the processor and the host follow the driven clock: a note's
    // lateness in the device's blocks is the program's alone, however busy the machine.
    useDrivenClock();
    startAll();
    ASSERT_NO_FATAL_FAILURE (waitForDeviceOpen());
    // Three seconds of stream: a note stranded on that time line would wait as long.
    auto& stream = *engine->openDevice (kUid)->audio;
    const auto deviceBlocks = [&stream] { return stream.statistics().answered; };
    ASSERT_TRUE (advanceUntil ([&] { return deviceBlocks() > 1200 && host->blocks > 100; }, 20000));

    // A note every second host block (23 ms) is always queued, the rings' latency being longer.
    host->sendNotes (2, deviceBlocks);
    ASSERT_TRUE (advanceUntil ([&] { return host->sentNotes().size() >= 10; }, 20000));
    const auto blockAtRestart = deviceBlocks();
    c.restart (*processor, stream);
    // A characteristics change reaches the processor from the engine's next block. The
    // transport reset that the restart asks for drops the notes queued before it (they
    // were stamped on the old time line), however long the request takes to come: every
    // note sent once the device has the first record after the reset (its counter
    // starts again at 0) must arrive.
    ASSERT_TRUE (
        advanceUntil ([&] { return processor->getEngineClient().getBlockSize() == c.deviceBlockAfter; }, 10000));
    const auto isFirstAfterTheRestart = [&] (const auto& r) { return r.block >= blockAtRestart && r.counter == 0; };
    ASSERT_TRUE (advanceUntil (
        [&] {
            const auto records = stream.pluginRecords();
            return std::any_of (records.begin(), records.end(), isFirstAfterTheRestart);
        },
        10000))
        << "the record counter went on";
    // Three seconds of host blocks at a note every second block; then until every one
    // of them has reached the device.
    const auto firstLater = host->sentNotes().size();
    constexpr std::size_t kLaterNotes = 3 * 44100 / (2 * 512);
    ASSERT_TRUE (advanceUntil ([&] { return host->sentNotes().size() >= firstLater + kLaterNotes; }, 10000));
    host->sendNotes (0);
    const auto sent = host->sentNotes();
    // The device block in which each note first arrived.
    const auto arrivedIn = [] (const auto& records) {
        std::map<std::pair<int, int>, std::uint64_t> arrived;
        for (const auto& r : records)
            for (const auto& n : r.notes)
                arrived.try_emplace ({ n.channel + 1, n.note }, r.block);
        return arrived;
    };
    const auto allArrived = [&] {
        const auto arrived = arrivedIn (stream.pluginRecords());
        return std::all_of (sent.begin() + static_cast<std::ptrdiff_t> (firstLater), sent.end(),
                            [&] (const auto& note) {
                                return arrived.count ({ note.channel, note.note }) > 0;
                            });
    };
    // A note that never arrives is named below.
    advanceUntil (allArrived, 5000);

    const auto records = stream.pluginRecords();
    const auto arrivedInBlock = arrivedIn (records);
    for (auto i = firstLater; i < sent.size(); ++i)
    {
        const auto& note = sent[i];
        SCOPED_TRACE (testing::Message() << "note " << i << " of " << sent.size());
        const auto arrived = arrivedInBlock.find ({ note.channel, note.note });
        ASSERT_NE (arrived, arrivedInBlock.end()) << "never reached the device";
        // The rings' latency (some 30 ms to 90 ms here) and a host block, on the driven
        // clock: far below the three seconds a note stranded on the old time line waits.
        const auto lateSamples = (static_cast<double> (arrived->second) - static_cast<double> (note.deviceBlock))
            * c.deviceBlockAfter;
        EXPECT_LE (lateSamples, 0.25 * 48000.0) << "more than 250 ms after it was sent";
    }

    // The counter starts again at 0 after the restart and counts on from there (the
    // engine keeps the records of answered blocks only, so it may skip a few).
    auto restarted = std::find_if (records.begin(), records.end(), isFirstAfterTheRestart);
    ASSERT_NE (restarted, records.end());
    // The counter has 16 bits: a slow run writes enough records to take it past 65535.
    for (auto r = restarted + 1; r != records.end(); ++r)
    {
        const auto step = static_cast<std::uint16_t> (r->counter - (r - 1)->counter);
        ASSERT_TRUE (step > 0 && step < 0x8000)
            << "record of block " << r->block << ": " << (r - 1)->counter << " then " << r->counter;
    }
    EXPECT_EQ (host->calls, 0u) << "processBlock";
    EXPECT_EQ (listener->calls, 0u) << "fillPluginData and audioBlockReceived";
}

INSTANTIATE_TEST_SUITE_P (
    Restarts, HostNotesAcrossAReaderRestart,
    ::testing::Values (ReaderRestartCase { "DeviceBlockSizeChange", 256,
                                           [] (CommonAudioProcessor&, fhemu::EmulatorAudioStream& stream) {
                                               stream.setBlockSize (256);
                                           } },
                       ReaderRestartCase { "SafetyMarginChange", 128,
                                           [] (CommonAudioProcessor& processor, fhemu::EmulatorAudioStream&) {
                                               processor.getGlobalPreferences()->setBufferSafetyMargin (300);
                                           } }),
    [] (const auto& info) { return std::string (info.param.name); });

}   // namespace
