// The "ANALOG FX BLOCK" tab: its five sections and four global-mode switches,
// the mask written with only the clicked switch's bit changed (the effects
// tab's bits kept as the device reported them), the switches following the
// device's mask without a write, the block's two LFO pages with their
// global-mode captions, and the layout.
#include "GlobalModeTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/editor/kiteditor/ProcessingTab.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/panels/fxblock/MasterOverdrivePanel.h"
#include "ui/panels/fxblock/ProcessingAmpEnvelopePanel.h"
#include "ui/panels/fxblock/TrackRoutingPanel.h"
#include "ui/panels/modulation/LfoPanel.h"

using namespace paneltest;
using namespace std::chrono_literals;

namespace
{
const ProcessingTab::Switch allSwitches[] = { ProcessingTab::ampSwitch, ProcessingTab::modulationSwitch,
                                              ProcessingTab::filterSwitch, ProcessingTab::driveSwitch };

// Tests the tab without the editor or an emulator: the context supplies the model, showMask plays
// the device's report, and the recorder keeps the program's writes of the global-mode mask.
class ProcessingTabTest : public uitest::LookAndFeelTest
{
protected:
    // The bounds expected in the layout test hold for this size only. The tab already exists here,
    // since member initialisers run before the constructor's body.
    ProcessingTabTest() { tab->setSize (1199, 497); }

    // Hides the function of the same name in paneltest, which is why the call inside is qualified.
    void showMask (int mask) { paneltest::showMask (context, recorder, mask); }

    // The order of these members matters. The recorder and the tab are both built from the
    // context, and as members are destroyed in reverse order, the tab goes first and the context
    // last.
    DetachedPanelContext context;
    WriteRecorder recorder { context.getSettings(), { Settings_GlobalModeMask } };
    std::unique_ptr<ProcessingTab> tab = std::make_unique<ProcessingTab> (context);
};

TEST_F (ProcessingTabTest, TheDevicesMaskSetsTheSwitchesWithoutAWrite)
{
    struct Case
    {
        int mask;
        bool amp, modulation, filter, drive;
    };
    // Each of the first four masks sets a single bit, and the next one also requires the switch
    // before it to go off again. 0xC3 is 0x80 + 0x40 + 0x02 + 0x01, none of which belongs to a
    // switch on this tab.
    const Case cases[] = {
        { 0x10, true, false, false, false }, { 0x20, false, true, false, false },  { 0x08, false, false, true, false },
        { 0x04, false, false, false, true }, { 0xC3, false, false, false, false },   // the effects tab's bits only
        { 0xFF, true, true, true, true },
    };
    for (const auto& c : cases)
    {
        showMask (c.mask);
        // The copy must hold the complete mask, including bits without a switch here, because a
        // click writes the full mask back.
        EXPECT_EQ (tab->getMaskCopy(), c.mask);
        EXPECT_EQ (tab->getSwitch (ProcessingTab::ampSwitch).getToggleState(), c.amp) << c.mask;
        EXPECT_EQ (tab->getSwitch (ProcessingTab::modulationSwitch).getToggleState(), c.modulation) << c.mask;
        EXPECT_EQ (tab->getSwitch (ProcessingTab::filterSwitch).getToggleState(), c.filter) << c.mask;
        EXPECT_EQ (tab->getSwitch (ProcessingTab::driveSwitch).getToggleState(), c.drive) << c.mask;
    }
    // Gives a write that is sent from a later message the time to arrive before the recorder is
    // read.
    fhtest::pumpFor (20ms);
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (ProcessingTabTest, AClickedSwitchWritesTheMaskWithOnlyItsBitChanged)
{
    // The clicks go through the window's peer, so the tab has to sit in a window that is really
    // shown.
    ShownWindow window;
    window.setSize (1199, 497);
    window.addAndMakeVisible (*tab);

    struct Case
    {
        int deviceMask;
        ProcessingTab::Switch clicked;
        int written;
    };
    // Each result is the device's mask with one bit flipped: 0xC3 ^ 0x04 is 0xC7 and 0x41 ^ 0x20
    // is 0x61 for switching on, 0xFF ^ 0x10 is 0xEF and 0x08 ^ 0x08 is 0x00 for switching off.
    const Case cases[] = {
        { 0xC3, ProcessingTab::driveSwitch, 0xC7 },
        { 0xFF, ProcessingTab::ampSwitch, 0xEF },
        { 0x41, ProcessingTab::modulationSwitch, 0x61 },
        { 0x08, ProcessingTab::filterSwitch, 0x00 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "switch " << c.clicked);
        expectSwitchClickWrites (context, recorder, window, tab->getSwitch (c.clicked), c.deviceMask, c.written);
    }

    // "GM" on over 0xC3 writes 0xC7; the "DRIVE" caption takes the global look with the device's report.
    auto& drive = dynamic_cast<MasterOverdrivePanel&> (*tab->getSection (ProcessingTab::drive).getContent());
    auto driveGlobal = [&] {
        return drive.getCaption().findColour (CorvanelColourIds::smallLabelBackground).getARGB()
            == GlobalModeCaptions::onBackground;
    };
    // Bit 2 is off in 0xC3, so the caption starts without the global look. The recorder is then
    // cleared so that only the click's write is compared.
    showMask (0xC3);
    EXPECT_FALSE (driveGlobal());
    recorder.clear();
    // The centre is relative to the switch's parent but is used as a point in the window. That
    // fits because the tab lies at the window's origin; with bounds of 628, 4, 46, 24 the click
    // lands at 651, 16.
    edit::clickThroughPeer (window, tab->getSwitch (ProcessingTab::driveSwitch).getBoundsInParent().getCentre(),
                            edit::left);
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Settings_GlobalModeMask, 0xC7 } }));
    EXPECT_FALSE (driveGlobal()) << "not before the device reports the mask";
    // The click alone changes the written mask but not the caption. Only this poll delivers the
    // device's report, so the caption must change between the two checks around it.
    context.poll();
    EXPECT_TRUE (driveGlobal());
    // The window is local while the tab belongs to the fixture and outlives it, so the tab is
    // taken out before the window is destroyed.
    window.removeChildComponent (tab.get());
}

TEST_F (ProcessingTabTest, SectionsSwitchesAndTheirLayout)
{
    struct SectionCase
    {
        ProcessingTab::Section section;
        const char* heading;
        juce::Rectangle<int> bounds;
        int hue;
    };
    // Neighbouring sections are 4 pixels apart: routing ends at 6 + 554 = 560 and drive starts at
    // 564. Modulation lies below both and ends at 682, the right edge of drive.
    const SectionCase sections[] = {
        { ProcessingTab::routing, "GLOBAL TRACK ROUTING", { 6, 4, 554, 342 }, 13 },
        { ProcessingTab::drive, "DRIVE", { 564, 4, 118, 342 }, 14 },
        { ProcessingTab::modulation, "MODULATION", { 6, 350, 676, 143 }, 12 },
        { ProcessingTab::filter, "ANALOG MULTI-MODE FILTER", { 686, 4, 276, 492 }, 11 },
        { ProcessingTab::amp, "AMP", { 966, 4, 227, 489 }, 13 },
    };
    for (const auto& c : sections)
    {
        auto& section = tab->getSection (c.section);
        EXPECT_EQ (section.getHeading()->getText(), c.heading);
        EXPECT_EQ (section.getBounds(), c.bounds) << c.heading;
        // The modulation section holds pages instead of a single content panel, so the hue is
        // checked on each page and the content checks below are skipped.
        if (auto* pages = dynamic_cast<Corvanel::StaticTabSet*> (&section))
        {
            ASSERT_EQ (pages->getPages().size(), 2u);
            for (const auto& page : pages->getPages())
                EXPECT_EQ (page->hue, c.hue) << c.heading;
            continue;
        }
        ASSERT_NE (section.getContent(), nullptr) << c.heading;
        EXPECT_EQ (section.getContent()->hue, c.hue) << c.heading;
    }
    EXPECT_NE (dynamic_cast<TrackRoutingPanel*> (tab->getSection (ProcessingTab::routing).getContent()), nullptr);
    EXPECT_NE (dynamic_cast<MasterOverdrivePanel*> (tab->getSection (ProcessingTab::drive).getContent()), nullptr);
    EXPECT_NE (dynamic_cast<ProcessingAmpEnvelopePanel*> (tab->getSection (ProcessingTab::amp).getContent()), nullptr);

    struct SwitchCase
    {
        ProcessingTab::Switch which;
        const char* text;
        int bit;
        juce::Rectangle<int> bounds;
        const char* tooltip;
    };
    // The amp, filter and drive switches end 8 pixels before the right edge of their section: 865
    // + 89 is 954, and the filter section ends at 962. The modulation switch ends further left, at
    // 594.
    const SwitchCase switches[] = {
        { ProcessingTab::ampSwitch,
          "Global Mode",
          0x10,
          { 1096, 4, 89, 24 },
          "Switch between Pattern Fx Track Amp Settings or Global Fx Track Amp Settings Settings" },
        { ProcessingTab::modulationSwitch,
          "Global Mode",
          0x20,
          { 505, 350, 89, 24 },
          "Switch between Pattern Fx Track LFO Settings Levels or Global Fx Track LFO Settings" },
        { ProcessingTab::filterSwitch,
          "Global Mode",
          0x08,
          { 865, 4, 89, 24 },
          "Switch between Pattern Fx Track Filter Settings or Global Fx Track Filter Settings" },
        { ProcessingTab::driveSwitch,
          "GM",
          0x04,
          { 628, 4, 46, 24 },
          "Switch between Pattern Fx Track Syn Settings or Global Fx Track Syn Settings" },
    };
    for (const auto& c : switches)
    {
        auto& button = tab->getSwitch (c.which);
        EXPECT_EQ (button.getButtonText(), c.text);
        EXPECT_EQ (ProcessingTab::maskBit (c.which), c.bit);
        EXPECT_EQ (button.getBounds(), c.bounds) << c.text << " " << c.which;
        EXPECT_EQ (button.getTooltip(), c.tooltip);
        EXPECT_EQ (button.hue, 16);
        // A JUCE component that reports itself opaque promises to paint its whole area. The
        // switches don't, so what lies behind them is painted too; the tab itself does make that
        // promise.
        EXPECT_FALSE (button.isOpaque());
    }
    EXPECT_TRUE (tab->isOpaque());

    tab->setSize (100, 30);   // far too small: nothing negative
    // At 100 by 30 most of the positions checked above lie outside the tab, so widths computed
    // from the remaining space could drop below zero.
    for (auto s : allSwitches)
        EXPECT_GE (tab->getSwitch (s).getWidth(), 0);
    // The cast relies on the sections being numbered from 0 without gaps, with sectionCount as the
    // number after the last one.
    for (int s = 0; s < ProcessingTab::sectionCount; ++s)
    {
        EXPECT_GE (tab->getSection ((ProcessingTab::Section) s).getWidth(), 0);
        EXPECT_GE (tab->getSection ((ProcessingTab::Section) s).getHeight(), 0);
    }
}
TEST_F (ProcessingTabTest, TheModulationPagesAreTheBlocksLfosFollowingBitFive)
{
    auto& pages = dynamic_cast<Corvanel::StaticTabSet&> (tab->getSection (ProcessingTab::modulation));
    ASSERT_EQ (pages.getPages().size(), 2u);
    EXPECT_EQ (pages.getButtons().buttons[0]->getButtonText(), "LFO1");
    EXPECT_EQ (pages.getButtons().buttons[1]->getButtonText(), "LFO2");
    EXPECT_EQ (pages.currentIndex, 0);

    struct Page
    {
        int lfoIndex;
        juce::Identifier destination;
    };
    // The panel's LFO index is also the kind of its destination box, so 6 and 7 are expected from
    // both. The pages share one Fx object and are told apart by the index and the parameter ids.
    const Page expected[] = { { 6, FX_Lfo1Dest }, { 7, FX_Lfo2Dest } };
    std::vector<LfoPanel*> lfos;
    for (size_t i = 0; i < 2; ++i)
    {
        auto* lfo = dynamic_cast<LfoPanel*> (pages.getPages()[i].get());
        ASSERT_NE (lfo, nullptr) << i;
        EXPECT_EQ (lfo->getLfoIndex(), expected[i].lfoIndex);
        EXPECT_EQ (lfo->getDestinationBox().getKind(), expected[i].lfoIndex);
        EXPECT_EQ (lfo->getDestinationBox().getDestinationId(), expected[i].destination);
        EXPECT_EQ (lfo->getDataObject(), &context.getKit().getFx());
        ASSERT_NE (lfo->getGlobalMode(), nullptr);
        // Bit 5 is the mask value 0x20, the same bit that the tab's modulation switch changes.
        EXPECT_EQ (lfo->getGlobalMode()->getBit(), 5);
        lfos.push_back (lfo);
    }

    auto global = [] (LfoPanel& lfo, LfoPanel::Caption c) {
        return lfo.getCaption (c).findColour (CorvanelColourIds::smallLabelBackground).getARGB()
            == GlobalModeCaptions::onBackground;
    };
    const LfoPanel::Caption captions[] = {
        LfoPanel::speedCaption, LfoPanel::multiplierCaption,  LfoPanel::startCaption,
        LfoPanel::fadeCaption,  LfoPanel::destinationCaption, LfoPanel::depthCaption
    };
    struct Case
    {
        int mask;
        bool global;
    };
    // The masks alternate between on and off, so each step has to change the captions. 0x3C has
    // bit 5 set among others, while 0xDF has all the others without it.
    for (const auto& c : { Case { 0x20, true }, Case { 0xDF, false }, Case { 0x3C, true }, Case { 0x00, false } })
    {
        showMask (c.mask);
        // LFO2's captions are checked although LFO1's page is the current one, so a hidden page
        // must follow the mask as well.
        for (auto* lfo : lfos)
            for (auto caption : captions)
            {
                EXPECT_EQ (global (*lfo, caption), c.global)
                    << "mask " << c.mask << " lfo " << lfo->getLfoIndex() << " caption " << caption;
            }
    }
    fhtest::pumpFor (20ms);
    EXPECT_TRUE (recorder.writes().empty());
}
}   // namespace
