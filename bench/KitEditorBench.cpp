// The kit editor section on one data-update timer: building it as the editor
// opens it (only the tab in front; a track tab is built when first shown),
// showing a track tab for the first time (building it with its machine
// panels and reading the device's values at once, where every listener of
// the tab reports every identifier), every track tab shown (all 167
// machine panels, the MIDI modulation pages), with the heap each keeps, and
// one poll with every listener of every tab registered, idle and after a
// device value changed. A poll runs every 33 ms while the editor is open.
#include "model/tables/ParameterIds.h"
#include "processor/PluginVolatileState.h"
#include "ui/editor/kiteditor/VantuKitSoundEditor.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"
#include "ui/panels/engine/DetachedPanelContext.h"
#include "HeapInUse.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
struct KitEditorOnDetachedContext
{
    KitEditorOnDetachedContext() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    ~KitEditorOnDetachedContext()
    {
        editor.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    void build()
    {
        editor = std::make_unique<VantuKitSoundEditor> (context, volatileState);
        editor->setSize (1201, 536);
    }

    void showTab (int index) { editor->getTabs().getTabbedButtonBar().setCurrentTabIndex (index); }

    void showEveryTrackTab()
    {
        for (int track = 1; track < Vantu::Kit::numTracks; ++track)
            showTab (track);
        showTab (0);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    LookAndFeelCorvanel lookAndFeel;
    DetachedPanelContext context;
    PluginVolatileState volatileState;
    std::unique_ptr<VantuKitSoundEditor> editor;
};

void BM_BuildKitEditor (benchmark::State& state)
{
    KitEditorOnDetachedContext kit;
    double kept = 0.0;
    for (auto _ : state)
    {
        const auto before = heapInUse();
        kit.build();
        kept = static_cast<double> (heapInUse() - before);
        state.PauseTiming();
        kit.editor.reset();
        state.ResumeTiming();
    }
    state.counters["heap_MiB"] = kept / (1024.0 * 1024.0);
}
BENCHMARK (BM_BuildKitEditor)->Unit (benchmark::kMillisecond);

// A click on a track tab not shown before: T2 (digital), T9 (analog drums), T12 (analog hats).
void BM_ShowATrackTabForTheFirstTime (benchmark::State& state)
{
    KitEditorOnDetachedContext kit;
    const int track = static_cast<int> (state.range (0));
    double kept = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        kit.build();
        state.ResumeTiming();
        const auto before = heapInUse();
        kit.showTab (track);
        kept = static_cast<double> (heapInUse() - before);
        state.PauseTiming();
        kit.editor.reset();
        state.ResumeTiming();
    }
    state.counters["heap_MiB"] = kept / (1024.0 * 1024.0);
}
BENCHMARK (BM_ShowATrackTabForTheFirstTime)
    ->ArgName ("track")
    ->Arg (1)
    ->Arg (8)
    ->Arg (11)
    ->Unit (benchmark::kMillisecond);

// Building it and then showing every track tab once: what building all tabs at
// the start cost.
void BM_BuildKitEditorAndShowEveryTrackTab (benchmark::State& state)
{
    KitEditorOnDetachedContext kit;
    double kept = 0.0;
    for (auto _ : state)
    {
        const auto before = heapInUse();
        kit.build();
        kit.showEveryTrackTab();
        kept = static_cast<double> (heapInUse() - before);
        state.PauseTiming();
        kit.editor.reset();
        state.ResumeTiming();
    }
    state.counters["heap_MiB"] = kept / (1024.0 * 1024.0);
}
BENCHMARK (BM_BuildKitEditorAndShowEveryTrackTab)->Unit (benchmark::kMillisecond);

void BM_KitEditorIdlePoll (benchmark::State& state)
{
    KitEditorOnDetachedContext kit;
    kit.build();
    kit.showEveryTrackTab();
    kit.context.poll();   // the first poll reports everything
    for (auto _ : state)
        kit.context.poll();
}
BENCHMARK (BM_KitEditorIdlePoll)->Unit (benchmark::kMicrosecond);

void BM_KitEditorFirstPoll (benchmark::State& state)
{
    KitEditorOnDetachedContext kit;
    for (auto _ : state)
    {
        state.PauseTiming();
        kit.build();
        state.ResumeTiming();
        kit.context.poll();   // the editor's first tick: the tab shown has read its values already
        state.PauseTiming();
        kit.editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_KitEditorFirstPoll)->Unit (benchmark::kMillisecond)->Iterations (5);

void BM_KitEditorPollWithOneChangedValue (benchmark::State& state)
{
    KitEditorOnDetachedContext kit;
    kit.build();
    kit.showEveryTrackTab();
    kit.context.poll();
    auto& sound = *kit.context.getKit().getSound (0);
    int value = 0;
    for (auto _ : state)
    {
        value = value == 0x2000 ? 0x3000 : 0x2000;
        sound.setValueFromMachine (Sound_MCKickDecay, value, false);
        kit.context.poll();
    }
}
BENCHMARK (BM_KitEditorPollWithOneChangedValue)->Unit (benchmark::kMicrosecond);
}   // namespace
