// The machine host: which panels a track gets and in which order, that
// exactly one shows after construction and after every report, what a report
// outside the group or of the current type does, the hue of hidden panels,
// the layout and a bad type given to the factory.
#include "../PanelTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "support/TestEnvironment.h"
#include "ui/panels/machines/AnalogMachinePanels.h"
#include "ui/panels/machines/DigitalMachinePanels.h"
#include "ui/panels/machines/MidiMachinePanel.h"
#include "ui/panels/track/SynthPanel.h"
#include "ui/panels/track/TrackGroup.h"

using namespace paneltest;

namespace
{
// Indices outside the twelve tracks are part of the rule: -1, -9, 12 and 100 fall into group 2
// with tracks 0 to 7, so trackGroup needs no range check by its callers. Only 8 to 10 give group 0
// and only 11 gives group 1.
TEST (TrackGroupTest, GroupsTheTracksAndGivesEachGroupItsPanelOrder)
{
    const std::pair<int, int> groups[] = { { -1, 2 }, { 0, 2 },  { 4, 2 },  { 7, 2 },   { 8, 0 }, { 9, 0 },
                                           { 10, 0 }, { 11, 1 }, { 12, 2 }, { 100, 2 }, { -9, 2 } };
    for (const auto& [track, group] : groups)
        EXPECT_EQ (trackGroup (track), group) << track;

    // The order inside each list matters as much as its content, because a new host shows the
    // front entry until it knows a type: 0 for group 2, 22 for group 1 and 19 for group 0.
    EXPECT_EQ (machinePanelTypes (2), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 36, 37, 38, 35 }));
    EXPECT_EQ (machinePanelTypes (1), (std::vector<int> { 22, 26, 23, 27, 31, 24, 28, 30, 25, 29, 32, 33, 35, 34 }));
    EXPECT_EQ (machinePanelTypes (0),
               (std::vector<int> { 19, 18, 21, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 39, 32, 33, 35, 34 }));
    // The addresses are compared, not the contents: an unknown group gets the very list of group
    // 2, not a copy of it.
    EXPECT_EQ (&machinePanelTypes (7), &machinePanelTypes (2));
}

// Counts how often any machine panel of a host changes its visibility or bounds.
struct PanelChangeCounter : juce::ComponentListener
{
    // Listens to the panels that exist at this moment. The destructor walks the host's panels
    // again to unregister, so the host has to outlive the counter.
    explicit PanelChangeCounter (SynthPanel& hostToWatch) : host (hostToWatch)
    {
        for (auto& [type, panel] : host.getPanels())
            panel->addComponentListener (this);
    }
    ~PanelChangeCounter() override
    {
        for (auto& [type, panel] : host.getPanels())
            panel->removeComponentListener (this);
    }
    void componentVisibilityChanged (juce::Component&) override { ++changes; }
    void componentMovedOrResized (juce::Component&, bool, bool) override { ++changes; }

    SynthPanel& host;
    int changes = 0;
};

// Returns a list instead of a single type, so that no visible panel and two visible panels both
// fail a comparison with one expected type. isVisible reads the panel's own flag, which works
// although the host is never put on a desktop.
std::vector<int> visibleTypes (const SynthPanel& host)
{
    std::vector<int> types;
    for (const auto& [type, panel] : host.getPanels())
        if (panel->isVisible())
            types.push_back (type);
    return types;
}

class SynthPanelTest : public PanelTest, public ::testing::WithParamInterface<int>
{
protected:
    SynthPanelTest() : PanelTest (GetParam(), { Sound_MachineType }) {}

    // Takes the report through the recorder and a poll. Tests that call valueChanged directly skip
    // both and hand the host a value of their choice, even one no device would report.
    void report (int machineType)
    {
        recorder.showFromDevice (Sound_MachineType, machineType);
        poll();
    }

    std::unique_ptr<SynthPanel> makeHost()
    {
        auto host = std::make_unique<SynthPanel> (context, &object, trackIndex);
        host->setMachineTypeIdentifier (Sound_MachineType);
        return host;
    }
};

TEST_P (SynthPanelTest, BuildsEveryPanelOfTheGroupAndShowsExactlyOne)
{
    const auto& types = machinePanelTypes (trackGroup (trackIndex));
    SynthPanel host (context, &object, trackIndex);

    // No machine type identifier is set on this host, so the front panel has to come from
    // construction alone.
    EXPECT_EQ (host.getMachineTypes(), types);
    EXPECT_EQ (host.getPanels().size(), types.size());
    EXPECT_EQ (host.getNumChildComponents(), (int) types.size());
    EXPECT_EQ (visibleTypes (host), std::vector<int> { types.front() }) << "before any identifier is watched";
    EXPECT_EQ (host.getCurrentMachineType(), types.front());

    // Type 35 is in all three group lists, so the panel must exist for every parameter. Type 34 is
    // only in the lists of groups 0 and 1.
    auto* midi = dynamic_cast<MidiMachinePanel*> (host.getPanel (35));
    ASSERT_NE (midi, nullptr);
    EXPECT_EQ (midi->getLabel().getText(), "MIDI settings available on device");
    EXPECT_EQ (host.getPanel (34) != nullptr, trackGroup (trackIndex) != 2) << "no disabled machine on T1..T8";
}

TEST_P (SynthPanelTest, FollowsEveryReportedTypeOfTheGroupAndKeepsThePanelForOthers)
{
    const auto& types = machinePanelTypes (trackGroup (trackIndex));
    // Reported before the host exists, so the host has to read the stored value when it is given
    // the identifier. The last type differs from the first in every group, so the panel shown by
    // default cannot pass for it.
    recorder.showFromDevice (Sound_MachineType, types.back());
    auto host = makeHost();
    EXPECT_EQ (visibleTypes (*host), std::vector<int> { types.back() }) << "the current type shows at once";

    for (const int type : types)
    {
        report (type);
        EXPECT_EQ (visibleTypes (*host), std::vector<int> { type });
    }

    const int shown = types.front();
    // The loop above ended on the last type. Going back to the first gives the checks below a
    // known panel that no rejected value names.
    report (shown);
    // 0 to 39 covers the types of all three lists. Those of the track's own group are skipped
    // because they would rightly switch the panel.
    for (int outside = 0; outside < 40; ++outside)
    {
        if (std::find (types.begin(), types.end(), outside) != types.end())
            continue;
        host->valueChanged (&object, Sound_MachineType, outside);
        EXPECT_EQ (visibleTypes (*host), std::vector<int> { shown }) << "type " << outside;
    }
    // 0x2300 is 35 << 8. Type 35 belongs to every group, so a host that took the upper byte for
    // the type would switch to the MIDI panel and fail here.
    for (const int bad : { -1, 40, 255, 0x2300 })
    {
        host->valueChanged (&object, Sound_MachineType, bad);
        EXPECT_EQ (visibleTypes (*host), std::vector<int> { shown }) << "value " << bad;
    }
    // The value is a valid type other than the shown one, so only the identifier can be the reason
    // to ignore it.
    host->valueChanged (&object, Sound_Name, types.back());
    EXPECT_EQ (visibleTypes (*host), std::vector<int> { shown }) << "another identifier";
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_P (SynthPanelTest, TheCurrentTypeAgainChangesNothing)
{
    auto host = makeHost();
    host->setBounds (0, 0, 800, 200);
    // The fourth entry is 8 on T10, 27 on T12 and 3 on T5. None is its group's front type, so the
    // report really switches the panel first.
    const int type = machinePanelTypes (trackGroup (trackIndex)).at (3);
    report (type);

    // Created after the layout and the switch, so that the changes those make are not counted.
    PanelChangeCounter counter (*host);
    host->showPanel (type);
    host->valueChanged (&object, Sound_MachineType, type);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ (visibleTypes (*host), std::vector<int> { type });
}

TEST_P (SynthPanelTest, TheHueReachesHiddenPanelsAndThePanelsFillTheHostBelowAMargin)
{
    auto host = makeHost();
    host->setHue (14);
    host->setBounds (0, 0, 636, 198);
    for (const auto& [type, panel] : host->getPanels())
    {
        EXPECT_EQ (panel->hue, 14) << type;
        // A margin of 8 on each side leaves 636 - 16 = 620 by 198 - 16 = 182.
        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (8, 8, 620, 182)) << type;
    }
    // A host smaller than its margins gives 10 - 16 = -6 and 4 - 16 = -12. Both sizes have to stop
    // at 0, while the position stays at the margin.
    host->setSize (10, 4);
    EXPECT_EQ (host->getPanels().begin()->second->getBounds(), juce::Rectangle<int> (8, 8, 0, 0));
}

// One track for each group: 4 is in group 2, 9 in group 0 and 11 in group 1. The test names count
// from one: T5, T10 and T12.
INSTANTIATE_TEST_SUITE_P (Groups, SynthPanelTest, ::testing::Values (4, 9, 11),
                          [] (const auto& info) { return "T" + std::to_string (info.param + 1); });

class SynthPanelFactoryTest : public PanelTest
{
protected:
    // Track 9 is in group 0, the only group whose list holds types 21 and 8, which the test relies
    // on.
    SynthPanelFactoryTest() : PanelTest (9, { Sound_MachineType }) {}
};

TEST_F (SynthPanelFactoryTest, TheHandClapShowsOnTheAnalogDrumTracksAndBadTypesAreLogged)
{
    SynthPanel host (context, &object, trackIndex);
    host.setMachineTypeIdentifier (Sound_MachineType);
    host.valueChanged (&object, Sound_MachineType, 21);
    EXPECT_NE (dynamic_cast<HandClapClassicPanel*> (host.getPanel (21)), nullptr);
    EXPECT_EQ (visibleTypes (host), std::vector<int> { 21 });

    fhtest::ScopedLogCapture log;
    const auto before = host.getPanels().size();
    for (const int bad : { 40, -1 })
        host.createPanel (bad);
    EXPECT_EQ (host.getPanels().size(), before);
    EXPECT_TRUE (log.contains ("No such panel: 40"));
    EXPECT_TRUE (log.contains ("No such panel: -1"));

    // Creating a type again replaces its panel; the old one leaves the host.
    auto* old = host.getPanel (8);
    host.createPanel (8);
    EXPECT_NE (host.getPanel (8), old);
    // The number of panels from before serves as the number of children, as each panel is one
    // child. A replaced panel left in the host would make it one more.
    EXPECT_EQ (host.getNumChildComponents(), (int) before);
}
}   // namespace
