// A host's write of one parameter, as its audio thread makes it: a row of the
// device parameter table (kept for its device until it has gone out) and a
// ranged value with no row, with no device open and with the model read. The
// transmit thread takes the writes meanwhile, into a sink that accepts them.
#include "engine/ParameterSink.h"
#include "model/DroppedEdits.h"
#include "model/Settings.h"

#include <benchmark/benchmark.h>

namespace
{
class AcceptingSink : public ParameterSink
{
public:
    bool pushParameterChange (std::uint8_t, int, const FhAsyncParamData&) override { return true; }
    bool sendRecordWrite (std::uint8_t, int, const std::uint8_t*, int) override { return true; }
};

// range(0): 1 a table row, 0 a ranged value with no row; range(1): 1 the model read.
void BM_HostWrite (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    AcceptingSink sink;
    Vantu::Settings settings (&sink);
    if (state.range (1) != 0)
    {
        Vantu::DroppedEdits dropped;
        settings.editsAwaitOpen (0xbe4c, dropped);
        settings.editsRead();
    }
    settings.startTransmitThread();
    const juce::Identifier id (state.range (0) != 0 ? "Settings_TrackMute1" : "Settings_ExternalInMonoStereoMode");

    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize (settings.setValueFromHost (id, static_cast<float> (++i % 2)));
    settings.stopTransmitThread();
}
BENCHMARK (BM_HostWrite)->ArgNames ({ "row", "read" })->Args ({ 1, 0 })->Args ({ 1, 1 })->Args ({ 0, 1 });
}   // namespace
