// The drive panel of the effects block, as the telling member of every
// parameter panel: device values shown without echo, the drag guard, the
// encoded write with its highlight fade, the default on double-click, the
// right-click menu by hit and button, and the global-mode caption colours.
#include "../PanelTestSupport.h"
#include "../modulation/MenuTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/panels/fxblock/MasterOverdrivePanel.h"
#include "ui/panels/modulation/ModulationPopupMenu.h"

using namespace paneltest;

namespace
{
// Tracks are counted from 0, so the number of tracks is the first index after the last track, and
// the effects block uses it.
constexpr int effectsBlock = Vantu::Kit::numTracks;

// Leaves the panel unpolled and without bounds, so a test decides what the device holds before the
// first poll; tests that click or drag must set the bounds first. The overdrive is the only
// recorded parameter, and knob refers into the panel, so it is declared after it.
class MasterOverdrivePanelTest : public PanelTest
{
protected:
    MasterOverdrivePanelTest() : PanelTest (effectsBlock, { FX_AmpOverdrive }) {}

    // Changes the settings object only; the captions take the new mask on the next poll.
    void setMask (int mask) { context.getSettings().setValueFromMachine (Settings_GlobalModeMask, mask, false); }

    MasterOverdrivePanel panel { context };
    ListKnob& knob = panel.getKnob();
};

// The knob shows the upper byte, 0x3000 >> 8 = 48. Its text is no straight scaling of that number:
// 48 reads 0.75, but 127 reads 11.0. The pump before the last check lets a delayed echo show
// itself.
TEST_F (MasterOverdrivePanelTest, ShowsTheDeviceValueFromTheFirstPollWithoutWritingIt)
{
    panel.setBounds (0, 0, 200, 120);
    recorder.showFromDevice (FX_AmpOverdrive, 0x3000);
    poll();
    EXPECT_EQ (knob.getValue(), 48.0);
    EXPECT_EQ (knob.getShownText(), "0.75");
    EXPECT_EQ (knob.highlightLevel, 1.0f) << "a changed value lights the knob";

    recorder.showFromDevice (FX_AmpOverdrive, 0x7F00);
    poll();
    EXPECT_EQ (knob.getShownText(), "11.0");
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

// The recorder is cleared after the drag has made its own writes, so the empty list at the end
// covers the device's value, the poll and the release. A write of either the dragged or the
// device's value would fail it.
TEST_F (MasterOverdrivePanelTest, ADeviceValueDuringADragIsIgnoredAndNotWrittenBack)
{
    panel.setBounds (0, 0, 200, 120);
    poll();
    edit::pressAndDrag (knob, 30.0f);
    const double underHand = knob.getValue();
    ASSERT_GT (underHand, 0.0);
    recorder.clear();

    recorder.showFromDevice (FX_AmpOverdrive, 0x0500);
    poll();
    EXPECT_EQ (knob.getValue(), underHand);
    edit::release (knob);
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

// The edit is synchronous, so 100 << 8 = 25600 is recorded at once. Nothing clears the recorder
// beforehand, so the single write also shows that the first poll sent nothing.
TEST_F (MasterOverdrivePanelTest, AUserEditWritesTheShiftedValueAndGlowsForThirtyTicks)
{
    panel.setBounds (0, 0, 200, 120);
    poll();
    knob.setValue (100.0, juce::sendNotificationSync);
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { FX_AmpOverdrive, 25600 } }));
    ASSERT_EQ (knob.highlightLevel, 1.0f);

    // The level starts at 1 and must still be above zero after 29 steps. Two more steps are taken
    // before it is expected below zero, which leaves room for rounding around the thirtieth. Below
    // zero is the resting state, and a further step must not lower it again.
    for (int tick = 0; tick < 29; ++tick)
        panel.fadeHighlights();
    EXPECT_GT (knob.highlightLevel, 0.0f) << "still glowing before the second is over";
    panel.fadeHighlights();
    panel.fadeHighlights();
    const float rest = knob.highlightLevel;
    EXPECT_LT (rest, 0.0f);
    panel.fadeHighlights();
    EXPECT_EQ (knob.highlightLevel, rest) << "a faded knob stays at rest";

    poll();
    EXPECT_EQ (recorder.writes().size(), 1u) << "the value written comes back without a second write";
}

// Each gesture starts 0x1100, or 17 knob steps, above the default, so there is something to return
// from. The knob holds whole steps, so the low byte of the default is dropped: a default of 0x2345
// would be written as 0x2300. The menu's reset is instead expected to write the default in full.
TEST_F (MasterOverdrivePanelTest, DoubleAndAltClickReturnToTheDefault)
{
    const int d = defaultOf (FX_AmpOverdrive);
    panel.setBounds (0, 0, 200, 120);
    const std::pair<const char*, void (*) (juce::Component&)> gestures[] = { { "double-click", &edit::doubleClick },
                                                                             { "Alt-click", &edit::altClick } };
    for (const auto& [name, gesture] : gestures)
    {
        recorder.showFromDevice (FX_AmpOverdrive, d + 0x1100);
        poll();
        recorder.clear();
        gesture (knob);
        EXPECT_EQ (knob.getValue(), (double) (d >> 8)) << name;
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { FX_AmpOverdrive, (d >> 8) << 8 } })) << name;
        poll();   // the written value comes back
    }
}

// Clicks enter through the window, so the position decides which component gets them. The panel
// fills the window from its origin, so points in panel coordinates serve as window coordinates. At
// 200 by 120 the knob's centre is (100, 70) and the caption's (100, 33), while (4, 4) lies outside
// both.
TEST_F (MasterOverdrivePanelTest, OnlyARightClickOnTheKnobOpensItsMenu)
{
    ShownWindow window;
    window.setSize (200, 120);
    window.addAndMakeVisible (panel);
    panel.setBounds (window.getLocalBounds());
    poll();
    // Has to exist before the first click, as it collects the items of each menu opened; the list
    // is cleared for each case.
    menutest::ScopedModalStep step;

    const auto onKnob = knob.getBoundsInParent().getCentre();
    const auto onCaption = panel.getCaption().getBoundsInParent().getCentre();
    const juce::Point<int> beside { 4, 4 };
    const auto middle = juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier);

    struct Case
    {
        juce::Point<int> at;
        juce::ModifierKeys button;
        bool opens;
        const char* what;
    };
    const Case cases[] = {
        { onKnob, edit::right, true, "right click on the knob" },
        { beside, edit::right, false, "right click beside the knob" },
        { onCaption, edit::right, false, "right click on the caption" },
        { onKnob, edit::left, false, "left click on the knob" },
        { onKnob, middle, false, "middle click on the knob" },
    };
    for (const auto& c : cases)
    {
        step.shown.clear();
        edit::clickThroughPeer (window, c.at, c.button);
        // An assertion rather than an expectation, because the block below reads the first menu
        // and must not run on an empty list.
        ASSERT_EQ (step.shown.size(), c.opens ? 1u : 0u) << c.what;
        if (c.opens)
        {
            EXPECT_EQ (panel.getModulationMenu().getParameterId(), FX_AmpOverdrive);
            EXPECT_NE (std::find (step.shown[0].begin(), step.shown[0].end(),
                                  std::to_string (ModulationPopupMenu::resetItemId) + " Reset to default value"),
                       step.shown[0].end());
        }
    }
    window.removeChildComponent (&panel);
}

// The step answers the menu with the reset item while the click is being handled, so the write is
// there without a pump. The device value starts ten knob steps above the default, and the recorder
// is not cleared, so showing that value must not have written either.
TEST_F (MasterOverdrivePanelTest, ResetToDefaultFromTheMenuWritesTheDefault)
{
    ShownWindow window;
    window.setSize (200, 120);
    window.addAndMakeVisible (panel);
    panel.setBounds (window.getLocalBounds());
    const int d = defaultOf (FX_AmpOverdrive);
    recorder.showFromDevice (FX_AmpOverdrive, d + 0x0A00);
    poll();

    menutest::ScopedModalStep step ([] { return ModulationPopupMenu::resetItemId; });
    edit::clickThroughPeer (window, knob.getBoundsInParent().getCentre(), edit::right);
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { FX_AmpOverdrive, d } }));
    window.removeChildComponent (&panel);
}

// The caption's bit is the value 4. A mask of 3 sets just the two bits below it and 8 the one
// above, and neither may light it; 4 | 8 shows that a neighbour does not disturb it. Both colours
// are checked in both states, so a caption left half switched would fail.
TEST_F (MasterOverdrivePanelTest, TheCaptionFollowsItsBitOfTheGlobalModeMask)
{
    auto& caption = panel.getCaption();
    struct Case
    {
        int mask;
        bool global;
    };
    const Case cases[] = { { 4, true }, { 0, false }, { 8, false }, { 0xFF, true }, { 3, false }, { 4 | 8, true } };

    for (const auto& c : cases)
    {
        setMask (c.mask);
        poll();
        EXPECT_EQ (panel.getGlobalMode().isGlobal(), c.global) << c.mask;
        EXPECT_EQ (caption.findColour (CorvanelColourIds::smallLabelBackground).getARGB(),
                   c.global ? GlobalModeCaptions::onBackground : GlobalModeCaptions::offBackground)
            << c.mask;
        EXPECT_EQ (caption.findColour (CorvanelColourIds::smallLabelText).getARGB(),
                   c.global ? GlobalModeCaptions::onText : GlobalModeCaptions::offText)
            << c.mask;
    }
    EXPECT_TRUE (recorder.writes().empty());
}

// The figures fit a margin of 16 on each side, with a caption of 20 above a knob of 54 centred in
// what remains. At 120 high, 88 remain and the 74 high column starts at 16 + (88 - 74) / 2 = 23;
// at 80, 48 remain and it starts at 16 - 13 = 3. At 10 by 10 the remaining width and height stop
// at 0 instead of going negative, which gives 16 - 37 = -21.
TEST_F (MasterOverdrivePanelTest, LaysOutACentredColumnAndHandsTheHueToItsKnob)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> caption, knob;
    };
    const Case cases[] = {
        { 200, 120, { 16, 23, 168, 20 }, { 16, 43, 168, 54 } },
        { 100, 80, { 16, 3, 68, 20 }, { 16, 23, 68, 54 } },   // taller column than room: it rises
        { 10, 10, { 16, -21, 0, 20 }, { 16, -1, 0, 54 } },
    };
    for (const auto& c : cases)
    {
        panel.setSize (c.w, c.h);
        EXPECT_EQ (panel.getCaption().getBounds(), c.caption) << c.w << "x" << c.h;
        EXPECT_EQ (knob.getBounds(), c.knob) << c.w << "x" << c.h;
    }
    panel.setHue (5);
    EXPECT_EQ (knob.hue, 5);
    EXPECT_EQ (knob.getTooltip(), "Adjusts the Master Overdrive.");
}
}   // namespace
