// The kit editor as the real editor's "Kit Editor" section, on the processor
// the plug-in factory builds, against the emulator's virtual Kolvane: the
// device's active edit track choosing the tab, tab clicks and section
// switches setting the volatile state's track without a device write,
// machine changes travelling both ways without an echo, and the panels of
// hidden tabs left out of the polls until they are shown again.
#include "../../ChangeCounter.h"
#include "../EditorTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/editor/kiteditor/TrackTab.h"
#include "ui/editor/kiteditor/VantuKitSoundEditor.h"
#include "ui/panels/engine/ParameterPanel.h"
#include "ui/panels/track/SynthPanel.h"

#include <typeinfo>

namespace editortest
{
namespace
{
    class KitEditorInEditor : public EditorTest
    {
    protected:
        void SetUp() override
        {
            h = &make (standalone);
            kit = dynamic_cast<VantuKitSoundEditor*> (
                &h->content().getSection (MainContentComponent::kitEditorSection));
            ASSERT_NE (kit, nullptr);
            h->tick();   // the first poll opens the section on the device's active edit track
            h->pumpFor (50ms);
        }

        MyTabbedButtonBar& bar() { return kit->getTabs().getTabbedButtonBar(); }
        int selectedTrack() { return h->processor().getVolatileState().getSelectedTrack(); }
        int selectedTab() { return h->processor().getVolatileState().getSelectedTab(); }
        int activeEditTrack()
        {
            int v = -99;
            h->processor().getSettings().getValue (Settings_ActiveEditTrack, v);
            return v;
        }
        void clickTab (int index)
        {
            h->click (*bar().getTabButton (index));
            h->pumpFor (30ms);
        }
        void clickSection (const juce::String& text)
        {
            h->click (*h->findByText (text));
            h->pumpFor (30ms);
        }

        // Puts the track on a machine through the device and waits until its tab shows it.
        void chooseMachineOnDevice (int track, int machineType)
        {
            auto& tab = *kit->getTrackTab (track);
            if (h->project().getSound (track).setup.machineType != machineType)
            {
                ASSERT_TRUE (h->announce (h->project().setMachineType (track, machineType)));
            }
            ASSERT_TRUE (h->pumpUntil ([&] {
                h->tick();
                return tab.getSynthPanel().getCurrentMachineType() == machineType
                    && h->processor().getNumDeviceJobs() == 0;
            }));
        }

        int objectIdOf (int track, const juce::Identifier& id)
        {
            return h->processor().getKit().getSound (track)->getParameterInfos().find (id)->objectId;
        }

        fhtest::EditorHarness* h = nullptr;
        VantuKitSoundEditor* kit = nullptr;
    };

    TEST_F (KitEditorInEditor, IsTheFirstSectionWithItsFourteenTabs)
    {
        EXPECT_EQ (h->findByName ("KitSoundEditor"), kit);
        EXPECT_TRUE (fhtest::EditorHarness::isShowing (*kit));
        EXPECT_EQ (kit->getTabs().getNumTabs(), 14);
        EXPECT_EQ (h->boundsInContent (*kit), juce::Rectangle<int> (0, 36, 1201, 536));
        auto* page = kit->getTabs().getCurrentContentComponent();
        ASSERT_NE (page, nullptr);
        EXPECT_EQ (page->getWidth(), 1199);
        EXPECT_EQ (page->getHeight(), 497);
        EXPECT_EQ (kit->getCurrentTabIndex(), activeEditTrack()) << "opens on the device's active edit track";
        EXPECT_EQ (selectedTrack(), activeEditTrack());
    }

    // Each device value in turn, starting from T4.
    TEST_F (KitEditorInEditor, TheDevicesActiveEditTrackChoosesTheTab)
    {
        struct Case
        {
            int value;
            int tab;
            int track;
        };
        const Case cases[] = { { 3, 3, 3 },   { 9, 9, 9 },  { 12, 12, -1 },   { 13, 12, -1 }, { 0, 0, 0 },
                               { 255, 0, 0 }, { -1, 0, 0 }, { 0x0b00, 0, 0 }, { 11, 11, 11 } };
        const auto mark = h->markWrites();
        for (const auto& c : cases)
        {
            fhtest::EditorHarness::showFromDevice (h->processor().getSettings(), Settings_ActiveEditTrack, c.value);
            h->tick();
            h->pumpFor (20ms);
            EXPECT_EQ (kit->getCurrentTabIndex(), c.tab) << c.value;
            EXPECT_EQ (selectedTrack(), c.track) << c.value;
            EXPECT_EQ (selectedTab(), c.tab) << c.value;
        }
        h->pumpFor (200ms);
        EXPECT_TRUE (h->writesSince (mark).empty()) << "a device value is never written back";
    }

    TEST_F (KitEditorInEditor, TabClicksSelectTheTrackAndWriteNothing)
    {
        const int before = activeEditTrack();
        const auto mark = h->markWrites();
        struct Case
        {
            int tab;
            int track;
        };
        for (const auto& c : { Case { 2, 2 }, Case { 13, -1 }, Case { 12, -1 }, Case { 0, 0 }, Case { 11, 11 } })
        {
            clickTab (c.tab);
            EXPECT_EQ (kit->getCurrentTabIndex(), c.tab);
            EXPECT_EQ (selectedTrack(), c.track) << c.tab;
            EXPECT_EQ (selectedTab(), c.tab) << c.tab;
        }
        uitest::ChangeCounter changes (h->processor().getVolatileState());
        clickTab (11);
        EXPECT_EQ (changes.count, 0) << "the tab already selected sends nothing";
        h->tick();
        h->pumpFor (200ms);
        EXPECT_EQ (kit->getCurrentTabIndex(), 11) << "an unchanged device value does not pull the tab back";
        EXPECT_EQ (activeEditTrack(), before);
        EXPECT_TRUE (h->writesSince (mark).empty()) << "a tab click writes nothing to the device";
    }

    // The sound browser clears the selected track; back in the kit editor the
    // current tab's track is selected again (none for the two effects tabs).
    TEST_F (KitEditorInEditor, ReturningFromTheSoundBrowserSelectsTheCurrentTabsTrack)
    {
        struct Case
        {
            int tab;
            int trackAfterReturn;
        };
        for (const auto& c : { Case { 5, 5 }, Case { 0, 0 }, Case { 12, -1 }, Case { 13, -1 }, Case { 11, 11 } })
        {
            clickTab (c.tab);
            clickSection ("Sound Browser");
            ASSERT_TRUE (h->pumpUntil ([&] { return h->content().getSection (1).isVisible(); }));
            EXPECT_EQ (selectedTrack(), -1) << c.tab;
            clickSection ("Kit Editor");
            ASSERT_TRUE (h->pumpUntil ([&] { return kit->isVisible(); }));
            EXPECT_EQ (kit->getCurrentTabIndex(), c.tab);
            EXPECT_EQ (selectedTrack(), c.trackAfterReturn) << c.tab;
        }
    }

    // T3: a machine chosen at the device shows in the selector and the machine
    // host without a write back; one picked from the selector's menu reaches
    // the device as a plain machine type.
    TEST_F (KitEditorInEditor, MachineChangesTravelBothWaysWithoutAnEcho)
    {
        constexpr int track = 2;
        clickTab (track);
        auto& tab = *kit->getTrackTab (track);
        auto& project = h->project();
        const auto machineOnDevice = [&] { return project.getSound (track).setup.machineType; };
        const int start = machineOnDevice() == 5 ? 4 : 5;   // SY CHORD or SY TONE

        const auto mark = h->markWrites();
        ASSERT_TRUE (h->announce (project.setMachineType (track, start)));
        ASSERT_TRUE (h->pumpUntil ([&] {
            h->tick();
            return tab.getMachineSelector().getSelectedId() == start + 1;
        }));
        EXPECT_EQ (tab.getSynthPanel().getCurrentMachineType(), start);
        h->pumpFor (300ms);
        EXPECT_TRUE (h->writesSince (mark).empty());
        EXPECT_EQ (machineOnDevice(), start);

        h->pickFromNextMenu ("SY Swarm");
        h->click (tab.getMachineSelector());
        ASSERT_TRUE (h->pumpUntil ([&] {
            h->tick();
            return h->menuPickDone() && machineOnDevice() == 38 && tab.getSynthPanel().getCurrentMachineType() == 38;
        }));
        EXPECT_EQ (tab.getMachineSelector().getSelectedId(), 39);
        EXPECT_EQ (tab.getSynthPanel().getCurrentMachineType(), 38);
        EXPECT_FALSE (h->writesSince (mark).empty());
    }

    // T3 on BD MODERN: a decay set at the device while T1 is in front is not
    // polled into the hidden panel; the click back on T3 shows it, lit, before
    // the next poll and before anything is painted; nothing is written back.
    TEST_F (KitEditorInEditor, AValueChangedWhileItsTabIsHiddenShowsLitWhenTheTabIsShown)
    {
        constexpr int track = 2;
        clickTab (track);
        chooseMachineOnDevice (track, 0);
        auto* panel = dynamic_cast<ParameterPanel*> (kit->getTrackTab (track)->getSynthPanel().getPanel (0));
        ASSERT_NE (panel, nullptr);
        const auto bindings = panel->findBindings (Sound_MCKickDecay);
        ASSERT_EQ (bindings.size(), 1u);
        auto& knob = dynamic_cast<BaseKnob&> (*bindings[0]->getHitComponents().at (0));
        ASSERT_TRUE (h->pumpUntil ([&] { return knob.highlightLevel < 0.0f; })) << "earlier changes faded";
        const int shown = static_cast<int> (knob.getValue());
        const int next = shown == 40 ? 90 : 40;

        clickTab (0);
        const auto mark = h->markWrites();
        ASSERT_TRUE (
            h->announce (h->project().setSoundParameter (track, objectIdOf (track, Sound_MCKickDecay), next << 8)));
        ASSERT_TRUE (h->pumpUntil ([&] {
            int v = -1;
            return h->processor().getKit().getSound (track)->getValue (Sound_MCKickDecay, v) && v == next << 8;
        }));
        for (int i = 0; i < 3; ++i)
            h->tick();
        EXPECT_EQ (static_cast<int> (knob.getValue()), shown) << "a hidden panel is not polled";
        EXPECT_TRUE (panel->hasHeldBackPoll());

        h->click (*bar().getTabButton (track));   // no message loop, no poll, no paint in between
        ASSERT_EQ (kit->getCurrentTabIndex(), track);
        EXPECT_EQ (static_cast<int> (knob.getValue()), next);
        EXPECT_GT (knob.highlightLevel, 0.9f) << "the change made while hidden glows";
        EXPECT_FALSE (panel->hasHeldBackPoll());

        ASSERT_TRUE (h->pumpUntil ([&] { return knob.highlightLevel < 0.0f; })) << "and fades";
        EXPECT_EQ (static_cast<int> (knob.getValue()), next);
        EXPECT_TRUE (h->writesSince (mark).empty()) << "a device value is never written back";
    }

    // T3's machine changed at the device while T3 is hidden: shown again, the
    // selector, the machine host and the new machine's panel are current at once.
    TEST_F (KitEditorInEditor, AMachineChangedWhileItsTabIsHiddenShowsWhenTheTabIsShown)
    {
        constexpr int track = 2;
        clickTab (track);
        chooseMachineOnDevice (track, 0);
        auto& tab = *kit->getTrackTab (track);
        clickTab (0);

        const auto mark = h->markWrites();
        ASSERT_TRUE (h->announce (h->project().setMachineType (track, 4)));   // SY TONE
        ASSERT_TRUE (h->pumpUntil ([&] {
            int v = -1;
            return h->processor().getKit().getSound (track)->getValue (Sound_MachineType, v) && v == 4
                && h->processor().getNumDeviceJobs() == 0;
        }));
        h->tick();
        EXPECT_EQ (tab.getSynthPanel().getCurrentMachineType(), 0) << "not polled while hidden";

        h->click (*bar().getTabButton (track));
        EXPECT_EQ (tab.getMachineSelector().getSelectedId(), 5);
        EXPECT_EQ (tab.getSynthPanel().getCurrentMachineType(), 4);
        auto* panel = dynamic_cast<ParameterPanel*> (tab.getSynthPanel().getPanel (4));
        ASSERT_NE (panel, nullptr);
        EXPECT_TRUE (panel->isVisible());
        EXPECT_FALSE (panel->hasHeldBackPoll()) << "the new machine's panel has polled";
        h->pumpFor (200ms);
        EXPECT_TRUE (h->writesSince (mark).empty());
    }

    // Every track tab shown once, then T5 in front: a tick polls the panels
    // that show and passes every other one by.
    TEST_F (KitEditorInEditor, OnlyThePanelsThatShowArePolled)
    {
        for (int track = 0; track < Vantu::Kit::numTracks; ++track)
            clickTab (track);
        clickTab (4);
        h->tick();
        int shown = 0, hidden = 0;
        for (int track = 0; track < Vantu::Kit::numTracks; ++track)
            for (auto* panel : h->findAll<ParameterPanel> (kit->getTrackTab (track)))
            {
                const bool shows = ShownGate::shows (*panel);
                (shows ? shown : hidden) += 1;
                EXPECT_EQ (panel->hasHeldBackPoll(), ! shows) << "T" << track + 1 << " " << typeid (*panel).name();
            }
        EXPECT_GT (shown, 3);
        EXPECT_GT (hidden, 100);
    }
}   // namespace
}   // namespace editortest
