// The machine panels of all twelve tracks (every machine type of each track's
// set that has a panel, which together is every machine type) on one
// data-update timer: an idle poll, where nothing changed, a poll after one
// device value changed and a poll after every machine value of every track
// changed. A poll runs every 33 ms on the message thread while the editor is
// open.
#include "model/tables/IdentifierLists.h"
#include "model/tables/ParameterIds.h"
#include "ui/panels/engine/DetachedPanelContext.h"
#include "ui/panels/machines/MachinePanelFactory.h"
#include "ui/panels/track/TrackGroup.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <vector>

namespace
{
struct AllTrackPanels
{
    AllTrackPanels()
    {
        for (int track = 0; track < 12; ++track)
            for (const int type : machinePanelTypes (trackGroup (track)))
                if (auto panel = createMachinePanel (type, context, track))
                {
                    panel->setSize (620, 182);   // as the editor's SYNTH section shows it
                    panels.push_back (std::move (panel));
                    types.insert (type);
                    trackTypes.push_back ({ track, type });
                }
        context.poll();   // the first poll reports everything
    }

    void count (benchmark::State& state) const
    {
        state.counters["panels"] = static_cast<double> (panels.size());
        state.counters["machine types"] = static_cast<double> (types.size());
    }

    juce::ScopedJuceInitialiser_GUI gui;
    DetachedPanelContext context;
    std::vector<std::shared_ptr<corvanel::Panel>> panels;
    std::set<int> types;
    std::vector<std::pair<int, int>> trackTypes;   // track, machine type
};

void BM_BuildAllTrackPanels (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    for (auto _ : state)
    {
        AllTrackPanels all;
        benchmark::DoNotOptimize (all.panels.data());
        all.count (state);
    }
}
BENCHMARK (BM_BuildAllTrackPanels)->Unit (benchmark::kMillisecond);

void BM_IdlePoll (benchmark::State& state)
{
    AllTrackPanels all;
    for (auto _ : state)
        all.context.poll();
    all.count (state);
}
BENCHMARK (BM_IdlePoll)->Unit (benchmark::kMicrosecond);

void BM_PollWithOneChangedValue (benchmark::State& state)
{
    AllTrackPanels all;
    auto& sound = *all.context.getKit().getSound (0);
    int value = 0;
    for (auto _ : state)
    {
        value = value == 0x2000 ? 0x3000 : 0x2000;
        sound.setValueFromMachine (Sound_MCKickDecay, value, false);
        all.context.poll();
    }
}
BENCHMARK (BM_PollWithOneChangedValue)->Unit (benchmark::kMicrosecond);

// Every watched value of every panel changes between two polls (as after a
// kit load): each control of every machine type is set once per poll.
void BM_PollWithEveryMachineValueChanged (benchmark::State& state)
{
    AllTrackPanels all;
    int changed = 0;
    int round = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        changed = 0;
        ++round;
        for (const auto& [track, type] : all.trackTypes)
        {
            auto& sound = *all.context.getKit().getSound (track);
            for (const auto& id : machineIdList (type))
            {
                int min = 0, max = 0;
                if (! sound.getRange (id, min, max))
                    continue;
                sound.setValueFromMachine (id, (round % 2) == 0 ? min : max, false);
                ++changed;
            }
        }
        state.ResumeTiming();
        all.context.poll();
    }
    all.count (state);
    state.counters["values"] = static_cast<double> (changed);
}
BENCHMARK (BM_PollWithEveryMachineValueChanged)->Unit (benchmark::kMicrosecond);
}   // namespace
