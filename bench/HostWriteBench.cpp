// A host's write of one parameter, as its audio thread makes it, from one, two
// or four host threads at once: a row of the device parameter table (kept for
// its device until it has gone out; each thread writes a row of its own) and a
// ranged value with no row (one for all threads), with no device open and with
// the model read. The transmit thread takes the writes meanwhile, into a sink
// that accepts them. ns_per_write is what one write costs its thread.
#include "engine/ParameterSink.h"
#include "model/EditOwners.h"
#include "model/Settings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace
{
class AcceptingSink : public ParameterSink
{
public:
    SinkAnswer pushParameterChange (std::uint8_t, int, const FhAsyncParamData&, WriteStamp, std::uint64_t) override
    {
        return SinkAnswer::sent;
    }
    RecordWritten sendRecordWrite (std::uint8_t, int, const std::uint8_t*, int, WriteStamp) override
    {
        return { SinkAnswer::sent, 0 };
    }
};

struct WrittenModel
{
    const juce::ScopedJuceInitialiser_GUI juce;
    AcceptingSink sink;
    Vantu::Settings settings { &sink };
};

// Made by the first thread before the timed loop, which every thread enters together.
std::unique_ptr<WrittenModel> writtenModel;

// range(0): 1 a table row, 0 a ranged value with no row; range(1): 1 the model read.
void BM_HostWrite (benchmark::State& state)
{
    if (state.thread_index() == 0)
    {
        writtenModel = std::make_unique<WrittenModel>();
        if (state.range (1) != 0)
        {
            // An open of a device reads the model, walked as the device interface walks it.
            const Vantu::EditOwners owners ({ &writtenModel->settings });
            owners.awaitOpen (0xbe4c);
            owners.read();
        }
        writtenModel->settings.startTransmitThread();
    }
    const juce::Identifier id (state.range (0) != 0 ? "Settings_TrackMute" + std::to_string (state.thread_index() + 1)
                                                    : std::string ("Settings_ExternalInMonoStereoMode"));

    int i = 0;
    auto start = std::chrono::steady_clock::time_point {};
    for (auto _ : state)
    {
        if (i == 0)
            start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (writtenModel->settings.setValueFromHost (id, static_cast<float> (++i % 2)));
    }
    const auto elapsed = std::chrono::duration<double, std::nano> (std::chrono::steady_clock::now() - start);
    state.counters["ns_per_write"] = benchmark::Counter (i > 0 ? elapsed.count() / i : 0.0,
                                                         benchmark::Counter::kAvgThreads);
    if (state.thread_index() == 0)
    {
        writtenModel->settings.stopTransmitThread();
        writtenModel.reset();
    }
}
BENCHMARK (BM_HostWrite)
    ->ArgNames ({ "row", "read" })
    ->Args ({ 1, 0 })
    ->Args ({ 1, 1 })
    ->Args ({ 0, 1 })
    ->Threads (1)
    ->Threads (2)
    ->Threads (4)
    ->UseRealTime();
}   // namespace
