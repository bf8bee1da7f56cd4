// The whole host audio callback: processBlock of the device processor with 16
// output buses fed from 20 device channels at 44.1 kHz and 512-sample blocks. The
// device side (128-sample blocks at 48 kHz on a driven clock) is written between the
// timed calls by a thread of its own on another core, as the engine's audio thread
// writes it, so the rings are not hot in the callback's cache. Counters, from the
// median block:
//   cpu_us / wall_us            the callback thread's CPU time and the wall time
//   cpu_core_percent            the CPU time as a share of one core over a block's time
//                               (the callback has 0.35 % of a core)
//   cpu_ns_per_sample_channel   the CPU time per output sample and device channel
//   pinned                      1 when both threads run on cores of their own choosing
#include "platform/Clock.h"
#include "BenchProcessor.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
constexpr double kHostRate = 44100.0;
constexpr int kHostBlock = 512;
constexpr int kDeviceBlock = 128;
constexpr int kDeviceChannels = 20;
constexpr int kDeviceInputs = 12;

int unusedPort()
{
    juce::StreamingSocket socket;
    socket.createListener (0, "127.0.0.1");
    return socket.getBoundPort();
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}

bool pinTo (pthread_t thread, int cpu)
{
    cpu_set_t set;
    CPU_ZERO (&set);
    CPU_SET (cpu, &set);
    return pthread_setaffinity_np (thread, sizeof (set), &set) == 0;
}

// The cores this process may run on: the first for the callback, another for the device.
std::pair<int, int> twoCores()
{
    cpu_set_t set;
    CPU_ZERO (&set);
    if (sched_getaffinity (0, sizeof (set), &set) != 0)
        return { -1, -1 };
    const int here = sched_getcpu();
    for (int step = 1; step < CPU_SETSIZE; ++step)
    {
        const int other = (here + step) % CPU_SETSIZE;
        if (CPU_ISSET (other, &set))
            return { here, other };
    }
    return { -1, -1 };
}

// The engine's audio thread: on request, writes the device blocks due up to a time.
class DeviceWriter
{
public:
    DeviceWriter (CommonAudioProcessor& p, DrivenClock& c) : processor (p), clock (c)
    {
        deviceOut.assign (kDeviceChannels, std::vector<float> (kDeviceBlock));
        deviceIn.assign (kDeviceInputs, std::vector<float> (kDeviceBlock));
        for (int ch = 0; ch < kDeviceChannels; ++ch)
            outs[ch] = deviceOut[static_cast<std::size_t> (ch)].data();
        for (int ch = 0; ch < kDeviceInputs; ++ch)
            ins[ch] = deviceIn[static_cast<std::size_t> (ch)].data();
        nextDevice = clock.nowMs();
        thread = std::thread ([this] { run(); });
    }

    ~DeviceWriter()
    {
        until.store (-1.0, std::memory_order_release);
        thread.join();
    }

    std::thread::native_handle_type handle() { return thread.native_handle(); }

    // Writes every device block due before ms and returns once they are written.
    void writeUntil (double ms)
    {
        until.store (ms, std::memory_order_release);
        while (until.load (std::memory_order_acquire) > 0.0)
            std::this_thread::yield();
    }

private:
    void run()
    {
        for (;;)
        {
            const double limit = until.load (std::memory_order_acquire);
            if (limit < 0.0)
                return;
            if (limit == 0.0)
            {
                std::this_thread::yield();
                continue;
            }
            while (nextDevice <= limit)
            {
                clock.setMs (nextDevice);
                for (int ch = 0; ch < kDeviceChannels; ++ch)
                    for (int i = 0; i < kDeviceBlock; ++i)
                        deviceOut[static_cast<std::size_t> (ch)][static_cast<std::size_t> (i)] = 0.25f
                            * static_cast<float> (std::sin (0.01 * (ch + 1) * static_cast<double> (frame + i)));
                processor.fillPluginData (pluginData.data(), static_cast<int> (pluginData.size()), kDeviceBlock, 4);
                processor.audioBlockReceived (outs, kDeviceChannels, ins, kDeviceInputs, kDeviceBlock, clock.nowMs());
                frame += kDeviceBlock;
                nextDevice += 1000.0 * kDeviceBlock / 48000.0;
            }
            until.store (0.0, std::memory_order_release);
        }
    }

    CommonAudioProcessor& processor;
    DrivenClock& clock;
    std::vector<std::vector<float>> deviceOut, deviceIn;
    std::vector<std::uint8_t> pluginData = std::vector<std::uint8_t> (2048);
    float* outs[kDeviceChannels] {};
    float* ins[kDeviceInputs] {};
    std::int64_t frame = 0;
    double nextDevice = 0.0;
    std::atomic<double> until { 0.0 };
    std::thread thread;
};

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t> (values.size() / 2);
    std::nth_element (values.begin(), middle, values.end());
    return *middle;
}

void runHostCallback (benchmark::State& state, juce::AudioProcessor::WrapperType wrapper)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    DrivenClock clock;                                     // outlives the processor that reads it
    bench::BenchProcessor bench (unusedPort(), wrapper);   // no engine: this benchmark is the engine
    auto& processor = bench.get();
    processor.setClock (clock);
    for (int bus = 0; bus < processor.getBusCount (false); ++bus)
        processor.setBusMonitored (bus, true);   // the standalone mix at its busiest
    processor.setRateAndBufferSizeDetails (kHostRate, kHostBlock);
    processor.prepareToPlay (kHostRate, kHostBlock);

    juce::AudioBuffer<float> buffer (
        std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()), kHostBlock);
    juce::MidiBuffer midi;
    DeviceWriter device (processor, clock);
    cpu_set_t previousCores;
    const bool hadCores = pthread_getaffinity_np (pthread_self(), sizeof (previousCores), &previousCores) == 0;
    const auto [hostCore, deviceCore] = twoCores();
    const bool pinned = hostCore >= 0 && pinTo (pthread_self(), hostCore) && pinTo (device.handle(), deviceCore);

    std::vector<double> cpu, wall;
    cpu.reserve (static_cast<std::size_t> (state.max_iterations));
    wall.reserve (static_cast<std::size_t> (state.max_iterations));
    double nextHost = clock.nowMs();

    const auto hostBlock = [&] (bool timed) {
        device.writeUntil (nextHost);
        clock.setMs (nextHost);
        nextHost += 1000.0 * kHostBlock / kHostRate;
        for (int c = 0; c < processor.getTotalNumInputChannels(); ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.1f, kHostBlock);
        const double cpuBefore = threadCpuSeconds();
        const auto began = std::chrono::steady_clock::now();
        processor.processBlock (buffer, midi);
        const auto took = std::chrono::duration<double> (std::chrono::steady_clock::now() - began).count();
        const double cpuTook = threadCpuSeconds() - cpuBefore;
        if (timed)
        {
            state.SetIterationTime (took);
            wall.push_back (took);
            cpu.push_back (cpuTook);
        }
    };

    // Past the start's silence and fade-in: the device audio at full level.
    for (int i = 0; i < static_cast<int> (2.5 * kHostRate / kHostBlock); ++i)
        hostBlock (false);
    if (processor.getOutputStage().getFadeValue() < 1.0f)
        state.SkipWithError ("the device audio did not reach full level");

    for (auto _ : state)
        hostBlock (true);

    const double blockSeconds = kHostBlock / kHostRate;
    const double cpuMedian = median (cpu);
    state.counters["cpu_us"] = 1e6 * cpuMedian;
    state.counters["wall_us"] = 1e6 * median (wall);
    state.counters["cpu_core_percent"] = 100.0 * cpuMedian / blockSeconds;
    state.counters["cpu_ns_per_sample_channel"] = 1e9 * cpuMedian / (kHostBlock * kDeviceChannels);
    state.counters["pinned"] = pinned ? 1.0 : 0.0;
    if (hadCores)
        pthread_setaffinity_np (pthread_self(), sizeof (previousCores), &previousCores);
}

void BM_HostCallbackPluginLayout (benchmark::State& state)
{
    runHostCallback (state, juce::AudioProcessor::wrapperType_VST3);
}

void BM_HostCallbackStandaloneMonitorMix (benchmark::State& state)
{
    runHostCallback (state, juce::AudioProcessor::wrapperType_Standalone);
}

BENCHMARK (BM_HostCallbackPluginLayout)->Unit (benchmark::kMicrosecond)->UseManualTime()->Iterations (20000);
BENCHMARK (BM_HostCallbackStandaloneMonitorMix)->Unit (benchmark::kMicrosecond)->UseManualTime()->Iterations (20000);
}   // namespace
