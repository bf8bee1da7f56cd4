// The track tab: the machine selector's items per group, what a user choice
// writes, how device types select items, the sections and their rectangles,
// the hues and the modulation pages.
#include "../../panels/PanelTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/editor/kiteditor/TrackTab.h"
#include "ui/panels/amp/AmpEnvelopePanel.h"
#include "ui/panels/modulation/DestinationGroups.h"
#include "ui/panels/modulation/LfoPanel.h"
#include "ui/panels/modulation/ModulationTabContent.h"
#include "ui/panels/track/AnalogEnvelopePanel.h"
#include "ui/panels/track/BaseWidthFilterPanel.h"
#include "ui/panels/soundsetup/OtherPanel.h"
#include "ui/panels/soundsetup/PortamentoPanel.h"
#include "ui/panels/track/DigitalEnvelopePanel.h"
#include "ui/panels/track/SynthPanel.h"

using namespace paneltest;

namespace
{
// The expected rectangles in the layout test hold for this exact size: the amp section ends at 924
// + 273 = 1197 and the modulation section at 352 + 143 = 495, which leaves two pixels at the right
// and at the bottom. Change either number and those rectangles have to be worked out again.
constexpr int tabWidth = 1199;
constexpr int tabHeight = 497;

// Base of the fixtures here: a derived fixture picks the track, and with it the machine list and
// the filter sections under test. Tests act as the device through report() or as the user through
// the selector, then compare the selector, the machine host and the recorded writes.
class TrackTabTest : public PanelTest
{
protected:
    explicit TrackTabTest (int track) : PanelTest (track, { Sound_MachineType }) {}

    // The poll belongs to the report: the tests look at the tab directly afterwards and expect it
    // to have taken the device's value by then.
    void report (int machineType)
    {
        recorder.showFromDevice (Sound_MachineType, machineType);
        poll();
    }

    // The size is set before the tab is handed out, so bounds and panel sizes can be checked
    // without a further layout call. The sound comes from the kit by track index; the test without
    // a sound builds its own tab instead.
    std::unique_ptr<TrackTab> makeTab()
    {
        auto tab = std::make_unique<TrackTab> (context, trackIndex, context.getKit().getSound (trackIndex));
        tab->setSize (tabWidth, tabHeight);
        return tab;
    }

    // Joins id and text in box order, as in "38 SY Bits", so one comparison covers the ids, the
    // texts and their order.
    static std::vector<std::string> items (juce::ComboBox& box)
    {
        std::vector<std::string> out;
        for (int i = 0; i < box.getNumItems(); ++i)
            out.push_back (std::to_string (box.getItemId (i)) + " " + box.getItemText (i).toStdString());
        return out;
    }

    // Returns a machine type when exactly one panel is visible. Otherwise the result is -100 less
    // the count, -100 for none and -102 for two, which cannot be mistaken for a type and tells in
    // a failure message how many panels were showing.
    static int visibleMachine (TrackTab& tab)
    {
        int visible = -1, count = 0;
        for (const auto& [type, panel] : tab.getSynthPanel().getPanels())
            if (panel->isVisible())
            {
                visible = type;
                ++count;
            }
        return count == 1 ? visible : -100 - count;
    }
};

// One track group's expected list. The track counts from zero, so 9 is the case named T10.
struct GroupCase
{
    int track;
    std::vector<std::string> items;
};

class TrackTabGroupTest : public TrackTabTest, public ::testing::WithParamInterface<GroupCase>
{
protected:
    TrackTabGroupTest() : TrackTabTest (GetParam().track) {}
};

// An item's id is its machine type plus one, because a JUCE combo box keeps id 0 for "nothing
// selected". Choosing "38 SY Bits" must therefore write 37, with no shift into the high byte as
// the filter values elsewhere in these tests have.
TEST_P (TrackTabGroupTest, TheSelectorOffersTheGroupsOwnItemsAndWritesTheChoiceUnshifted)
{
    auto tab = makeTab();
    auto& box = tab->getMachineSelector();
    EXPECT_EQ (items (box), GetParam().items);

    // Whatever building the tab and its first poll may have written is dropped here, so that the
    // first choice below can be compared with a list of exactly one write.
    poll();
    recorder.clear();
    // Runs from the last item to the first. Neighbouring items have different ids, which matters
    // because a JUCE combo box sends no notification when the id it is given is already selected.
    for (int i = box.getNumItems(); --i >= 0;)
    {
        const int id = box.getItemId (i);
        // The synchronous notification makes the write happen inside this call; with an
        // asynchronous one the recorder would still be empty on the next line.
        box.setSelectedId (id, juce::sendNotificationSync);
        ASSERT_EQ (recorder.writes(), (std::vector<Write> { { Sound_MachineType, id - 1 } })) << box.getItemText (i);
        // Cleared before the poll, so the check at the end of the pass sees just what the tab
        // sends in answer to its own value coming back.
        recorder.clear();

        poll();
        EXPECT_EQ (visibleMachine (*tab), id - 1) << "the machine host follows the written type";
        EXPECT_EQ (box.getSelectedId(), id);
        pump();
        EXPECT_TRUE (recorder.writes().empty()) << "nothing goes back after the echo";
    }
}

// The opposite direction to the test above: types arrive from the device and the selector follows.
// The recorder is not cleared along the way, so the single check at the end covers building the
// tab and the whole run of reports.
TEST_P (TrackTabGroupTest, ADeviceTypeSelectsItsItemWithoutAWrite)
{
    auto tab = makeTab();
    auto& box = tab->getMachineSelector();
    for (int i = 0; i < box.getNumItems(); ++i)
    {
        const int id = box.getItemId (i);
        report (id - 1);
        EXPECT_EQ (box.getSelectedId(), id);
        EXPECT_EQ (tab->getShownMachine(), id - 1);
        EXPECT_EQ (visibleMachine (*tab), id - 1);
    }
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

// The lists are in display order, not id order, so a new machine has to be entered at its place in
// the menu. Some items are shared: "36 MIDI" stands in all three lists, "35 Disable" in the last
// two but not in the first.
INSTANTIATE_TEST_SUITE_P (
    Groups, TrackTabGroupTest,
    ::testing::Values (
        GroupCase { 2,
                    { "1 BD Modern", "2 SD Basic", "7 SD Vintage", "4 PC Carbon", "8 CP Vintage", "3 CY Alloy",
                      "38 SY Bits", "6 SY Chord", "5 SY Tone", "37 SY Toy", "39 SY Swarm", "36 MIDI" } },
        GroupCase { 9,
                    { "9 Bass Drum Hard", "10 Bass Drum Classic", "11 Bass Drum FM", "12 Bass Drum Plastic",
                      "13 Bass Drum Silky", "14 Bass Drum Sharp", "15 Snare Drum Hard", "16 Snare Drum Classic",
                      "17 Snare Drum FM", "18 Snare Drum Natural", "19 Rimshot Drum Hard", "20 Rimshot Drum Classic",
                      "33 Noise Gen", "34 Impulse", "21 Dual VCO", "40 SY Raw", "36 MIDI", "35 Disable" } },
        GroupCase { 11,
                    { "23 Closed Hihat Classic", "24 Open Hihat Classic", "27 Closed Hihat Metallic",
                      "28 Open Hihat Metallic", "32 Hihat Basic", "25 Cymbal Classic", "29 Cymbal Metallic",
                      "31 Cymbal Ride", "26 Cowbell Classic", "30 Cowbell Metallic", "33 Noise Gen", "34 Impulse",
                      "36 MIDI", "35 Disable" } }),
    [] (const auto& info) { return "T" + std::to_string (info.param.track + 1); });

// Track index 9 is on the analog side of the split at index 8 and offers the second list above,
// which the ids in its tests rely on.
class AnalogDrumTrackTabTest : public TrackTabTest
{
protected:
    AnalogDrumTrackTabTest() : TrackTabTest (9) {}
};

TEST_F (AnalogDrumTrackTabTest, ATypeOutsideTheListLeavesTheSelectorWhileTheHostFollows)
{
    auto tab = makeTab();
    auto& box = tab->getMachineSelector();
    // Type 15 has item 16 in this track's list, which gives the selector a known place to stay at.
    report (15);
    ASSERT_EQ (box.getSelectedId(), 16);

    // Selector and host part here. Item 22 is not in the list, so the selector and
    // getShownMachine() stay with type 15, while the host changes to panel 21. getShownMachine()
    // thus speaks for the selector, not for the visible panel.
    report (21);   // the hand clap: a panel, but no item
    EXPECT_EQ (box.getSelectedId(), 16);
    EXPECT_EQ (tab->getShownMachine(), 15);
    EXPECT_EQ (visibleMachine (*tab), 21);

    // With one added, these give ids 1, 23, 39, 0, 41 and 3841, none of them in this track's list.
    // The -1 is the special case: it becomes 0, which would clear a JUCE combo box if it were
    // passed on.
    for (const int other : { 0, 22, 38, -1, 40, 0x0F00 })
    {
        // Calls the listener method directly, without the recorder's device report or a poll, so
        // the reaction to the value is tested by itself.
        tab->valueChanged (&object, Sound_MachineType, other);
        EXPECT_EQ (box.getSelectedId(), 16) << other;
    }
    report (15);
    EXPECT_EQ (box.getSelectedId(), 16);
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

// The selector shows the model's machine at the next poll after a user's choice,
// also where the device kept the machine the selector showed before it.
TEST_F (AnalogDrumTrackTabTest, AChoiceTheDeviceKeptItsMachineAgainstShowsThatMachine)
{
    auto tab = makeTab();
    auto& box = tab->getMachineSelector();
    report (15);
    ASSERT_EQ (box.getSelectedId(), 16);

    recorder.clear();
    // The user moves from item 16 to 17, so type 16 is written while the last type the device
    // reported is still 15.
    box.setSelectedId (17, juce::sendNotificationSync);
    ASSERT_EQ (recorder.writes(), (std::vector<Write> { { Sound_MachineType, 16 } }));

    // Removes the choice's own write; what is left to check is that going back to the device's
    // machine writes nothing.
    recorder.clear();
    // The device reports the same type as before the choice. If the tab passed over a value
    // because it matched the previous report, the selector would stay at 17.
    report (15);
    EXPECT_EQ (box.getSelectedId(), 16);
    EXPECT_EQ (tab->getShownMachine(), 15);
    EXPECT_EQ (visibleMachine (*tab), 15);
    poll();
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (AnalogDrumTrackTabTest, NoSoundMeansNoWrite)
{
    // Built by hand because makeTab() always passes the kit's sound. Id 10 is an item of this
    // track's list, so with a sound this choice would write type 9; the missing write is due to
    // the null sound.
    TrackTab tab (context, trackIndex, nullptr);
    tab.getMachineSelector().setSelectedId (10, juce::sendNotificationSync);
    poll();
    EXPECT_TRUE (recorder.writes().empty());
}

// Track index 4 is below the split at index 8, so this tab has the base width and multimode
// sections in place of the analog one.
class DigitalTrackTabTest : public TrackTabTest
{
protected:
    DigitalTrackTabTest() : TrackTabTest (4) {}
};

// The filter sections hold their panels, in the filter hue, at the sizes the tab's rule gives.
TEST_F (AnalogDrumTrackTabTest, TheAnalogFilterSectionHoldsItsPanel)
{
    auto tab = makeTab();
    auto* panel = dynamic_cast<AnalogEnvelopePanel*> (tab->getAnalogFilterSection().getContent());
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->hue, 11);
    EXPECT_EQ (panel->getEnvelope().hue, 11);
    EXPECT_EQ (panel->getWidth(), 276);
    // The section is 492 high and its heading takes 24, which leaves 468. The base width section
    // follows the same sum: 152 - 24 = 128.
    EXPECT_EQ (panel->getHeight(), 468);
    // The value sits in the high byte: 0x1100 is 17 * 256 and the box shows 17. A panel whose
    // identifiers were not set would not follow this report.
    recorder.showFromDevice (Sound_FilterAttack, 0x1100);
    poll();
    EXPECT_EQ (panel->getEnvelope().getBox (FilterEnvelopeRow::attack).getValue(), 17.0) << "its identifiers are set";
}

TEST_F (DigitalTrackTabTest, TheBaseWidthSectionHoldsItsPanel)
{
    auto tab = makeTab();
    auto* panel = dynamic_cast<BaseWidthFilterPanel*> (tab->getBaseWidthFilterSection().getContent());
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->hue, 11);
    EXPECT_EQ (panel->getWidth(), 276);
    EXPECT_EQ (panel->getHeight(), 128);
    // Again the high byte is shown: 0x22 is 34.
    recorder.showFromDevice (Sound_FilterWidth, 0x2200);
    poll();
    EXPECT_EQ (panel->getWidthBox().getValue(), 34.0);
}

TEST_F (DigitalTrackTabTest, TheMultimodeSectionHoldsItsPanel)
{
    auto tab = makeTab();
    auto* panel = dynamic_cast<DigitalEnvelopePanel*> (tab->getMultimodeFilterSection().getContent());
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->hue, 11);
    EXPECT_EQ (panel->getOffButton().hue, 11);
    EXPECT_EQ (panel->getWidth(), 276);
    EXPECT_EQ (panel->getHeight(), 309) << "its section less the heading";
    // The envelope takes the lower half of the panel's 309 pixels: it starts at 154 and ends at
    // 308, one pixel above the panel's bottom edge.
    EXPECT_EQ (panel->getEnvelope().getBounds(), juce::Rectangle<int> (0, 154, 276, 154));
    EXPECT_EQ (panel->getEnvelope().getGraph().getBottom(), 154 - 84 + 28) << "the drawing keeps its bottom row clear";
    // Both reports are made before a single poll, which has to bring the filter type and the
    // envelope delay to their controls together.
    recorder.showFromDevice (Sound_DigitalFilterType, 0x300);
    recorder.showFromDevice (Sound_FilterEnvDelay, 0x0500);
    poll();
    EXPECT_EQ (panel->getResonanceCaption().getText(), "Gain") << "its identifiers are set";
    EXPECT_EQ (panel->getQBox().getValue(), 2.0);
    EXPECT_EQ (panel->getEnvelope().getBox (FilterEnvelopeRow::delay).getValue(), 5.0);
}

TEST_F (DigitalTrackTabTest, TheDisabledMachineIsNotOfferedAndLeavesSelectorAndHost)
{
    auto tab = makeTab();
    // Type 36 has item 37 on this track and gives selector and host a known state. Type 34 then
    // moves neither, unlike type 21 on the analog track, where the host still follows.
    report (36);
    report (34);
    EXPECT_EQ (tab->getMachineSelector().getSelectedId(), 37);
    EXPECT_EQ (visibleMachine (*tab), 36);
}

struct SectionRects
{
    int track;
    juce::Rectangle<int> soundSettings, synth, combo, label, modulation, analogFilter, baseWidthFilter, multimodeFilter,
        amp;
};

class TrackTabLayoutTest : public TrackTabTest, public ::testing::WithParamInterface<int>
{
protected:
    TrackTabLayoutTest() : TrackTabTest (GetParam()) {}
};

// Sections are four pixels apart: sound settings end at 6 + 116 = 122 and the synth starts at 126;
// the left column ends at 640 and the filters start at 644. The rectangles of both filter groups
// are checked on every track, because hidden sections are laid out too; the group decides
// visibility and content.
TEST_P (TrackTabLayoutTest, LaysOutTheSectionsByTheRuleAndShowsTheTracksFilters)
{
    auto tab = makeTab();
    EXPECT_EQ (tab->getSoundSettingsSection().getBounds(), juce::Rectangle<int> (4, 6, 636, 116));
    EXPECT_EQ (tab->getSynthSection().getBounds(), juce::Rectangle<int> (4, 126, 636, 222));
    // The selector lies inside the synth section, two pixels from its top and right edges (502 +
    // 136 = 638 of 640), and the label ends two pixels to its left.
    EXPECT_EQ (tab->getMachineSelector().getBounds(), juce::Rectangle<int> (502, 128, 136, 20));
    EXPECT_EQ (tab->getMachineLabel().getBounds(), juce::Rectangle<int> (452, 126, 48, 24));
    EXPECT_EQ (tab->getModulationSection().getBounds(), juce::Rectangle<int> (4, 352, 636, 143));
    EXPECT_EQ (tab->getAnalogFilterSection().getBounds(), juce::Rectangle<int> (644, 6, 276, 492))
        << "one pixel past the tab";
    EXPECT_EQ (tab->getBaseWidthFilterSection().getBounds(), juce::Rectangle<int> (644, 6, 276, 152));
    EXPECT_EQ (tab->getMultimodeFilterSection().getBounds(), juce::Rectangle<int> (644, 162, 276, 333));
    EXPECT_EQ (tab->getAmpSection().getBounds(), juce::Rectangle<int> (924, 6, 273, 489));

    const bool analog = trackIndex >= 8;
    EXPECT_EQ (tab->getAnalogFilterSection().isVisible(), analog);
    EXPECT_EQ (tab->getAnalogFilterSection().getContent() != nullptr, analog);
    EXPECT_EQ (tab->getBaseWidthFilterSection().isVisible(), ! analog);
    EXPECT_EQ (tab->getMultimodeFilterSection().isVisible(), ! analog);
    EXPECT_EQ (tab->getMultimodeFilterSection().getContent() != nullptr, ! analog);

    // Small sizes: nothing negative.
    tab->setSize (300, 100);
    // The two-pixel margin stays: 4 + 294 = 298 and 6 + 92 = 98. The synth would start at 102,
    // already below the tab's height of 100, so its height stops at 0 instead of going negative.
    EXPECT_EQ (tab->getSoundSettingsSection().getBounds(), juce::Rectangle<int> (4, 6, 294, 92));
    EXPECT_EQ (tab->getSynthSection().getBounds(), juce::Rectangle<int> (4, 102, 294, 0));
    EXPECT_EQ (tab->getAmpSection().getWidth(), 0);
    tab->setSize (0, 0);
    EXPECT_EQ (tab->getSoundSettingsSection().getBounds(), juce::Rectangle<int> (2, 2, 0, 0));
}

TEST_P (TrackTabLayoutTest, SectionsCarryTheirHeadingsHuesAndPages)
{
    auto tab = makeTab();
    const bool analog = trackIndex >= 8;
    EXPECT_EQ (tab->getSoundSettingsSection().getName(), "SOUND SETTINGS");
    EXPECT_EQ (tab->getSynthSection().getName(), "SYNTH");
    EXPECT_EQ (tab->getAmpSection().getName(), "AMP");
    EXPECT_EQ (tab->getModulationSection().getName(), "MODULATION");
    // The group picks the section, since the analog section and the multimode section have
    // different headings and just one of them is shown on a given track.
    EXPECT_EQ ((analog ? tab->getAnalogFilterSection() : tab->getMultimodeFilterSection()).getName(),
               analog ? "ANALOG MULTI-MODE FILTER" : "2. MULTIMODE FILTER");

    auto tabTexts = [] (Corvanel::StaticTabSet& set) {
        std::vector<std::string> out;
        for (auto* button : set.getButtons().buttons)
            out.push_back (button->getButtonText().toStdString());
        return out;
    };
    EXPECT_EQ (tabTexts (tab->getSoundSettingsSection()),
               (std::vector<std::string> { "Presets", "Portamento", "Other" }));
    EXPECT_EQ (
        tabTexts (tab->getModulationSection()),
        (std::vector<std::string> { "LFO1", "LFO2", "PITCH BEND", "VELOCITY", "MOD WHEEL", "BREATH", "AFTERTOUCH" }));
    EXPECT_EQ (tab->getModulationSection().currentIndex, 0);
    EXPECT_EQ (tab->getSoundSettingsSection().currentIndex, 0);

    for (const auto& [type, panel] : tab->getSynthPanel().getPanels())
        EXPECT_EQ (panel->hue, 14) << type;
    // The section is chosen before its content is dereferenced, because a hidden one can be
    // without a panel: the layout test expects a null content in the analog section of a digital
    // track.
    EXPECT_EQ ((analog ? tab->getAnalogFilterSection() : tab->getBaseWidthFilterSection()).getContent()->hue, 11);
    EXPECT_EQ (tab->getAmpSection().getContent()->hue, 13);

    const auto& pages = tab->getModulationSection().getPages();
    // Has to be an assertion that ends the test: the loops below index pages up to 6 directly.
    ASSERT_EQ (pages.size(), 7u);
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ (pages[i]->hue, 12) << i;

    // The LFO pages: LFO indexes by track group, the LFO's own identifiers.
    for (int lfo = 0; lfo < 2; ++lfo)
    {
        auto* page = dynamic_cast<LfoPanel*> (pages[(size_t) lfo].get());
        ASSERT_NE (page, nullptr) << lfo;
        // Digital tracks use LFO indexes 0 and 1, analog tracks 2 and 3. The destination box's
        // kind is expected to be the same number, so the two numberings have to stay in step.
        EXPECT_EQ (page->getLfoIndex(), (analog ? 2 : 0) + lfo);
        EXPECT_EQ (page->getDestinationBox().getKind(), (analog ? 2 : 0) + lfo);
        EXPECT_EQ (page->getDestinationBox().getDestinationId(), lfo == 0 ? Sound_Lfo1Dest : Sound_Lfo2Dest);
        EXPECT_EQ (page->getGlobalMode(), nullptr);
    }
    const auto& settingsPages = tab->getSoundSettingsSection().getPages();
    ASSERT_EQ (settingsPages.size(), 3u);
    EXPECT_NE (dynamic_cast<PortamentoPanel*> (settingsPages[1].get()), nullptr);
    EXPECT_NE (dynamic_cast<OtherPanel*> (settingsPages[2].get()), nullptr);
    EXPECT_EQ (settingsPages[1]->hue, 14);
    EXPECT_NE (dynamic_cast<AmpEnvelopePanel*> (tab->getAmpSection().getContent()), nullptr);

    // The MIDI pages: their slots' identifiers and the track's destination list.
    const std::pair<const juce::Identifier& (*) (int), const juce::Identifier& (*) (int)> sources[] = {
        { Vantu::Sound::pitchBendDestinationId, Vantu::Sound::pitchBendDepthId },
        { Vantu::Sound::velocityDestinationId, Vantu::Sound::velocityDepthId },
        { Vantu::Sound::modWheelDestinationId, Vantu::Sound::modWheelDepthId },
        { Vantu::Sound::breathDestinationId, Vantu::Sound::breathDepthId },
        { Vantu::Sound::aftertouchDestinationId, Vantu::Sound::aftertouchDepthId },
    };
    // The first two pages are the LFOs, hence the offset: pitch bend is page 2 and aftertouch page
    // 6. The order of the sources table must match the order of the tabs. Box 0 is checked for the
    // list it offers and box 3 for its identifier, which shows that the slot number reaches the
    // identifier.
    for (size_t i = 0; i < 5; ++i)
    {
        auto* page = dynamic_cast<ModulationTabContent*> (pages[i + 2].get());
        ASSERT_NE (page, nullptr) << i;
        EXPECT_EQ (page->getDestinationBox (0).getKind(),
                   analog ? DestinationBoxKind::midiSourceAnalog : DestinationBoxKind::midiSourceDigital);
        EXPECT_EQ (page->getDestinationBox (3).getDestinationId(), sources[i].first (3)) << i;
    }
    EXPECT_TRUE (tab->isOpaque());
    EXPECT_TRUE (tab->getMachineSelector().isOpaque());
    // The full alpha goes with the opaque flag checked above: an opaque JUCE component has to fill
    // its whole area itself, as nothing behind it is painted.
    EXPECT_EQ (tab->getMachineSelector().findColour (juce::ComboBox::backgroundColourId).getARGB(), 0xFF323232u);
}

// One digital track and two analog ones, so both sides of the split at index 8 are run.
INSTANTIATE_TEST_SUITE_P (Tracks, TrackTabLayoutTest, ::testing::Values (0, 9, 11),
                          [] (const auto& info) { return "T" + std::to_string (info.param + 1); });
}   // namespace
