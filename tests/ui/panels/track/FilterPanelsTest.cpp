// The track filter panels on a detached panel context: the analog multi-mode
// filter with its envelope row (T10) and the base-width filter (T1): device
// values shown without a write, user edits written in their encodings, the
// filter-type map both ways, the infinite toggles, the defaults, right-click
// targets and the layouts at the sizes the track tab gives.
#include "../PanelTestSupport.h"
#include "FilterTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/panels/track/AnalogEnvelopePanel.h"
#include "ui/panels/track/BaseWidthFilterPanel.h"

using namespace paneltest;
using R = juce::Rectangle<int>;
using FilterRow = FilterEnvelopeRow;

namespace
{
// The order is significant: the fixture below hands these to setParameterIds by index, so moving
// an entry would bind a control to the wrong parameter. The list also serves as the default set of
// recorded ids.
const std::vector<juce::Identifier> analogIds { Sound_FilterAttack,    Sound_FilterDecay,      Sound_FilterSustain,
                                                Sound_FilterRelease,   Sound_FilterResonance,  Sound_FilterFrequency,
                                                Sound_FilterEnvDepth,  Sound_AnalogFilterType, Sound_FilterEnvDelay,
                                                Sound_FilterEnvRestart };

// Builds the panel on track 9 with all ten ids bound and an empty write record, so a test can
// compare the record with exactly the writes it caused. Tests send values in with
// recorder.showFromDevice() followed by poll(), and read edits back from recorder.writes().
class AnalogFilterTest : public PanelTest
{
protected:
    // The argument narrows only what PanelTest records. The panel is still bound to all ten ids,
    // which lets the derived fixture below leave the frequency out.
    explicit AnalogFilterTest (const std::vector<juce::Identifier>& recorded = analogIds) : PanelTest (9, recorded)
    {
        panel.setParameterIds ({ analogIds[0], analogIds[1], analogIds[2], analogIds[3], analogIds[4], analogIds[5],
                                 analogIds[6], analogIds[7], analogIds[8], analogIds[9] });
        panel.setHue (11);
        panel.setBounds (0, 0, 276, 468);
        // Polling first lets the panel take up the current values. Clearing afterwards drops
        // whatever set-up wrote, so the record starts empty.
        poll();
        recorder.clear();
    }

    AnalogEnvelopePanel panel { context, &object, 9 };
    // Bound to a part of panel, so it must stay declared after it: members are initialised in
    // declaration order.
    FilterRow& row = panel.getEnvelope();
};

TEST_F (AnalogFilterTest, DeviceValuesShowInEveryControlWithoutAWrite)
{
    struct Case
    {
        // One device value and what it should look like in two controls: value is the raw number
        // sent in, shown is the box's number and barValue the bar's, which can be on different
        // scales.
        juce::Identifier id;
        int value;
        juce::Slider* box;
        double shown;
        ModulationSlider* bar;
        double barValue;
    };
    // Times and sustain show the high byte: 0x5100 gives 81. Frequency and resonance boxes keep
    // the raw number while their bars take the high byte, so 0x1234 shows as 0x12 on the bar.
    // Depth is centred on 0x4000: 0x2000 - 0x4000 = -8192 in the box and -8192 / 256 = -32 on the
    // bar.
    const Case cases[] = {
        { Sound_FilterAttack, 0x2000, &row.getBox (FilterRow::attack), 32, &row.getBar (FilterRow::attack), 32 },
        { Sound_FilterSustain, 0x5100, &row.getBox (FilterRow::sustain), 81, &row.getBar (FilterRow::sustain), 81 },
        { Sound_FilterEnvDelay, 0x0700, &row.getBox (FilterRow::delay), 7, &row.getBar (FilterRow::delay), 7 },
        { Sound_FilterDecay, 0x3000, &row.getBox (FilterRow::decay), 48, &row.getBar (FilterRow::decay), 48 },
        { Sound_FilterRelease, 0x7F00, &row.getBox (FilterRow::release), 127, &row.getBar (FilterRow::release), 127 },
        { Sound_FilterFrequency, 0x4080, &panel.getFrequencyBox(), 0x4080, &panel.getFrequencyBar(), 0x40 },
        { Sound_FilterResonance, 0x1234, &panel.getResonanceBox(), 0x1234, &panel.getResonanceBar(), 0x12 },
        { Sound_FilterEnvDepth, 0x2000, &panel.getDepthBox(), -8192, &panel.getDepthBar(), -32 },
        { Sound_FilterEnvDepth, 0x4000, &panel.getDepthBox(), 0, &panel.getDepthBar(), 0 },
    };
    for (const auto& c : cases)
    {
        recorder.showFromDevice (c.id, c.value);
        poll();
        EXPECT_EQ (c.box->getValue(), c.shown) << c.id.toString();
        EXPECT_EQ (c.bar->getValue(), c.barValue) << c.id.toString();
    }
    // These checks rely on the values the loop left behind. Each time and the sustain appear once
    // in the table, and depth ends on its 0x4000 row, hence "+0.00" further down.
    EXPECT_EQ (row.getGraph().data.attack, 32);
    EXPECT_EQ (row.getGraph().data.sustain, 81);
    EXPECT_EQ (row.getGraph().data.delay, 7);
    EXPECT_EQ (row.getGraph().data.decay, 48);
    EXPECT_EQ (row.getGraph().data.release, 127);
    // The release was left at 0x7F00, and a high byte of 127 stands for infinite.
    EXPECT_TRUE (row.getInfiniteToggle (FilterRow::release).getToggleState());
    EXPECT_FALSE (row.getBox (FilterRow::release).isEnabled()) << "an infinite release disables its box";
    EXPECT_EQ (row.getBox (FilterRow::release).getDisplayText(), "127") << "the analog box keeps its number";
    EXPECT_EQ (panel.getDepthBox().getDisplayText(), "+0.00");
    // The display keeps the fraction that the bar drops: 0x4080 / 256 is 64.5, against 64 on the
    // bar.
    EXPECT_EQ (panel.getDisplay().cutoff, 0x4080 / 256.0f);

    recorder.showFromDevice (Sound_FilterEnvRestart, 0x100);
    poll();
    EXPECT_TRUE (row.getResetToggle().getToggleState());
    EXPECT_TRUE (row.getGraph().reset);

    // While the user drags a box, a device value still moves it (filter boxes follow the device).
    edit::pressAndDrag (row.getBox (FilterRow::attack), 20.0f);
    // Forgets what the drag itself wrote, so the final check covers only the device value arriving
    // in mid-drag and the mouse release. Neither may write, or the panel would send the device's
    // own value back.
    recorder.clear();
    recorder.showFromDevice (Sound_FilterAttack, 0x0900);
    poll();
    EXPECT_EQ (row.getBox (FilterRow::attack).getValue(), 9.0);
    edit::release (row.getBox (FilterRow::attack));
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

// The reverse of the test above: a number set in a box must come out as a single write in the
// device's encoding.
TEST_F (AnalogFilterTest, UserEditsWriteTheirEncodings)
{
    struct Case
    {
        juce::Slider* box;
        double value;
        juce::Identifier id;
        int written;
    };
    // Whole-step boxes write their number shifted up by eight bits, so 10 becomes 0x0A00 and a
    // decay of 127 becomes the infinite 0x7F00. Frequency and resonance go out unchanged. Depth
    // gets its centre added back: -8192 + 0x4000 = 0x2000.
    const Case cases[] = {
        { &row.getBox (FilterRow::attack), 10, Sound_FilterAttack, 0x0A00 },
        { &row.getBox (FilterRow::decay), 127, Sound_FilterDecay, 0x7F00 },
        { &row.getBox (FilterRow::sustain), 64, Sound_FilterSustain, 0x4000 },
        { &row.getBox (FilterRow::release), 5, Sound_FilterRelease, 0x0500 },
        { &row.getBox (FilterRow::delay), 3, Sound_FilterEnvDelay, 0x0300 },
        { &panel.getFrequencyBox(), 16512, Sound_FilterFrequency, 16512 },
        { &panel.getResonanceBox(), 2560, Sound_FilterResonance, 2560 },
        { &panel.getDepthBox(), -8192, Sound_FilterEnvDepth, 0x2000 },
        { &panel.getDepthBox(), 0, Sound_FilterEnvDepth, 0x4000 },
    };
    for (const auto& c : cases)
    {
        recorder.clear();
        // A synchronous notification runs the listeners before setValue returns, so the write can
        // be checked without polling. Comparing the whole list also catches a second write or one
        // to another id.
        c.box->setValue (c.value, juce::sendNotificationSync);
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { c.id, c.written } })) << c.id.toString();
    }
    // The box edit alone must leave the bar where it was. Only after poll() does the bar take the
    // new value, 0x2000 >> 8 = 0x20.
    const double barBefore = panel.getFrequencyBar().getValue();
    panel.getFrequencyBox().setValue (0x2000, juce::sendNotificationSync);
    EXPECT_EQ (panel.getFrequencyBar().getValue(), barBefore) << "the frequency bar waits for the echo";
    poll();
    EXPECT_EQ (panel.getFrequencyBar().getValue(), 0x20);
    EXPECT_EQ (row.getGraph().data.attack, 10);
}

// Only the resonance goes through a host parameter: the data object stores the frequency as written.
class AnalogFilterWithoutFrequencyParameterTest : public AnalogFilterTest
{
protected:
    AnalogFilterWithoutFrequencyParameterTest() : AnalogFilterTest ({ Sound_FilterResonance }) {}
};

TEST_F (AnalogFilterWithoutFrequencyParameterTest, DisplayDragsWriteWithinTheFrequencyRange)
{
    // Takes the data object instead of the recorder, since the frequency is not among this
    // fixture's recorded ids.
    filtertest::expectDisplayDragsWithinTheFrequencyRange (panel, object, Sound_FilterFrequency);
}

TEST_F (AnalogFilterTest, FilterTypesMapBothWays)
{
    // The index is the device value's high byte and the element is the panel's type id: device
    // value 0x0200 is index 2, type id 4. The ids are neither contiguous nor in order, so the two
    // numbers can't be interchanged; only OFF is 7 on both sides.
    const int typeIds[] = { 0, 2, 4, 5, 9, 6, 10, 7 };
    for (int n = 0; n < 8; ++n)
    {
        recorder.showFromDevice (Sound_AnalogFilterType, n << 8);
        poll();
        EXPECT_EQ (panel.getTypeSelector().getSelectedType(), typeIds[n]) << n;
        EXPECT_EQ (panel.getDisplay().filterType, typeIds[n]) << n;
    }
    for (int outside : { 8, 0x7F, -1 })
    {
        // Calls the panel directly with values beyond the eight known types. Multiplying by 256
        // also works for -1, giving -256, without shifting a negative number.
        panel.setValueFromDevice (Sound_AnalogFilterType, outside * 256);
        EXPECT_EQ (panel.getTypeSelector().getSelectedType(), 7) << outside << " shows OFF";
    }
    // Showing a type, even one replaced by OFF, must not write anything back to the device.
    pump();
    EXPECT_TRUE (recorder.writes().empty());

    for (int n = 0; n < 8; ++n)
    {
        recorder.clear();
        // The selector was left on OFF by the loop above and neighbouring ids differ, so each pass
        // is a real change of type and must give exactly one write.
        panel.getTypeSelector().setSelectedType (typeIds[n], true);
        pump();
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_AnalogFilterType, n << 8 } })) << n;
    }
    EXPECT_EQ (AnalogEnvelopePanel::valueOfTypeId (3), 7) << "an unknown type writes OFF";
}

// Infinite is stored in the time itself as 127, so the finite time has to be remembered separately
// for the toggle to bring it back.
TEST_F (AnalogFilterTest, InfiniteTogglesRememberTheFiniteTime)
{
    auto& toggle = row.getInfiniteToggle (FilterRow::release);
    recorder.showFromDevice (Sound_FilterRelease, 0x7F00);   // infinite from the start
    poll();
    ASSERT_TRUE (toggle.getToggleState());
    recorder.clear();
    // Leaving infinite writes 126, one step below the value that means infinite, and enables the
    // box again.
    edit::click (toggle);
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_FilterRelease, 126 << 8 } }))
        << "lastFiniteValue starts at 126";
    EXPECT_TRUE (row.getBox (FilterRow::release).isEnabled());

    recorder.showFromDevice (Sound_FilterRelease, 40 << 8);
    poll();
    recorder.clear();
    // The finite 40 from the device replaces the remembered time. The first click writes 0x7F00,
    // the second returns to 40 << 8 = 0x2800.
    edit::click (toggle);
    edit::click (toggle);
    EXPECT_EQ (recorder.writes(),
               (std::vector<Write> { { Sound_FilterRelease, 0x7F00 }, { Sound_FilterRelease, 40 << 8 } }));
    EXPECT_EQ (row.getTimeState (FilterRow::release).value, 40);

    recorder.clear();
    edit::click (row.getInfiniteToggle (FilterRow::decay));
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_FilterDecay, 0x7F00 } }));
    EXPECT_FALSE (row.getBox (FilterRow::decay).isEnabled());

    recorder.clear();
    edit::click (row.getResetToggle());
    edit::click (row.getResetToggle());
    EXPECT_EQ (recorder.writes(),
               (std::vector<Write> { { Sound_FilterEnvRestart, 256 }, { Sound_FilterEnvRestart, 0 } }));
}

TEST_F (AnalogFilterTest, DoubleClicksReturnToTheDefaults)
{
    // Each row gives the box, its id, the number shown and the raw value written. Attack holds
    // whole steps, so the low byte of its default is cut off by the shift down and up. Frequency
    // keeps the full default, and depth shows it less 0x4000 but writes it whole.
    filtertest::expectDoubleClickDefaults (
        recorder,
        {
            { &row.getBox (FilterRow::attack), Sound_FilterAttack, (double) (defaultOf (Sound_FilterAttack) >> 8),
              (defaultOf (Sound_FilterAttack) >> 8) << 8 },
            { &panel.getFrequencyBox(), Sound_FilterFrequency, (double) defaultOf (Sound_FilterFrequency),
              defaultOf (Sound_FilterFrequency) },
            { &panel.getDepthBox(), Sound_FilterEnvDepth, (double) (defaultOf (Sound_FilterEnvDepth) - 0x4000),
              defaultOf (Sound_FilterEnvDepth) },
        });
}

TEST_F (AnalogFilterTest, RightClicksOpenTheMenuOnlyOnParameterBoxesAndReset)
{
    // Clicks through a peer need a window on screen. It is a local and goes away before the
    // fixture's panel, so the panel is taken out again at the end.
    ShownWindow window;
    window.setSize (276, 468);
    window.addAndMakeVisible (panel);
    // An empty id marks a target on which a right click must open no menu.
    filtertest::expectMenuTargets (window, panel,
                                   {
                                       { &row.getBox (FilterRow::attack), Sound_FilterAttack, "attack" },
                                       { &row.getBox (FilterRow::release), Sound_FilterRelease, "release" },
                                       { &panel.getResonanceBox(), Sound_FilterResonance, "resonance" },
                                       { &panel.getDepthBox(), Sound_FilterEnvDepth, "depth" },
                                       { &row.getBox (FilterRow::delay), Sound_FilterEnvDelay, "delay" },
                                       { &row.getResetToggle(), Sound_FilterEnvRestart, "reset" },
                                       { &row.getInfiniteToggle (FilterRow::decay), {}, "decay Inf" },
                                       { &row.getGraph(), {}, "graph" },
                                       { &panel.getDisplay(), {}, "display" },
                                       { &panel.getTypeSelector(), {}, "selector" },
                                   });
    menutest::ScopedModalStep step;
    auto& attack = row.getBox (FilterRow::attack);
    // Uses the attack box because a right click there does open a menu. The point is converted
    // from the box's coordinates to the window's.
    edit::clickThroughPeer (window, window.getLocalPoint (&attack, attack.getLocalBounds().getCentre()), edit::left);
    EXPECT_TRUE (step.shown.empty()) << "a left click opens nothing";
    window.removeChildComponent (&panel);
}

TEST_F (AnalogFilterTest, LayoutAtTheTrackTabsSize)
{
    EXPECT_EQ (panel.getDisplay().getBounds(), R (16, 56, 244, 114));
    EXPECT_EQ (panel.getFrequencyBox().getBounds(), R (36, 190, 68, 28));
    EXPECT_EQ (panel.getResonanceBox().getBounds().getX(), 104);
    EXPECT_EQ (panel.getDepthBox().getBounds().getX(), 172);
    EXPECT_EQ (panel.getTypeSelector().getBounds(), R (8, 36, 260, 12));
    EXPECT_EQ (row.getBounds(), R (0, 234, 276, 234));
    // Children of the row have bounds relative to it. Adding the row's top, 234, states them in
    // panel coordinates: a graph at y 36 in the row is at 270 in the panel.
    EXPECT_EQ (row.getGraph().getBounds().translated (0, 234), R (16, 270, 244, 138));
    EXPECT_EQ (row.getCaption (FilterRow::delay).getBounds().translated (0, 234), R (12, 416, 36, 12));
    EXPECT_EQ (row.getBox (FilterRow::release).getBounds().translated (0, 234), R (205, 428, 28, 20));
    EXPECT_EQ (row.getInfiniteToggle (FilterRow::release).getBounds().translated (0, 234), R (240, 434, 16, 8));
    EXPECT_EQ (row.getDash (2).getBounds().translated (0, 234), R (75, 438, 16, 1));
    // Odd heights round to the nearest whole number with ties going to the even one: 467 / 2 =
    // 233.5 and 469 / 2 = 234.5 both give 234. Integer division would give 233 for the first.
    EXPECT_EQ (FilterEnvelopeRow::upperHalfHeight (467), 234);
    EXPECT_EQ (FilterEnvelopeRow::upperHalfHeight (469), 234);
    EXPECT_EQ (FilterEnvelopeRow::upperHalfHeight (312), 156);
}

// Same set-up order as the analog fixture, on track 0 with just two parameters, both of them
// recorded.
class BaseWidthFilterTest : public PanelTest
{
protected:
    BaseWidthFilterTest() : PanelTest (0, { Sound_FilterBase, Sound_FilterWidth })
    {
        panel.setParameterIds (Sound_FilterBase, Sound_FilterWidth);
        panel.setBounds (0, 0, 276, 128);
        poll();
        recorder.clear();
    }

    BaseWidthFilterPanel panel { context, &object, 0 };
};

TEST_F (BaseWidthFilterTest, DeviceValuesMoveBoxesBarsAndTheBand)
{
    // The width goes first so that its bandwidth can be noted before the base moves; the later
    // comparison then shows that moving the base shifts the band without resizing it.
    recorder.showFromDevice (Sound_FilterWidth, 30 << 8);
    poll();
    const int bandwidth = panel.getDrawing().bandwidth;
    recorder.showFromDevice (Sound_FilterBase, 0x4000);
    poll();
    EXPECT_EQ (panel.getBaseBox().getValue(), 64.0);
    EXPECT_EQ (panel.getBaseBar().getValue(), 64.0);
    EXPECT_EQ (panel.getDrawing().breakpoints[0].x, 64);
    EXPECT_EQ (panel.getDrawing().bandwidth, bandwidth) << "the base keeps the bandwidth";
    EXPECT_EQ (panel.getWidthBox().getValue(), 30.0);
    EXPECT_GT (panel.getDrawing().breakpoints[1].x, 64);
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (BaseWidthFilterTest, EditsAndDefaultsWriteShiftedValues)
{
    panel.getBaseBox().setValue (20, juce::sendNotificationSync);
    panel.getWidthBox().setValue (100, juce::sendNotificationSync);
    EXPECT_EQ (recorder.writes(),
               (std::vector<Write> { { Sound_FilterBase, 20 << 8 }, { Sound_FilterWidth, 100 << 8 } }));
    // No poll() comes before this check: the drawing follows a width edit at once, unlike the
    // analog panel's frequency bar.
    EXPECT_EQ (panel.getDrawing().bandwidth, 100);

    recorder.clear();
    // The record keeps the order of the writes, so the expected list below has the width before
    // the base, as clicked here.
    edit::doubleClick (panel.getWidthBox());
    edit::doubleClick (panel.getBaseBox());
    EXPECT_EQ (panel.getWidthBox().getValue(), (double) (defaultOf (Sound_FilterWidth) >> 8));
    EXPECT_EQ (recorder.writes(),
               (std::vector<Write> { { Sound_FilterWidth, (defaultOf (Sound_FilterWidth) >> 8) << 8 },
                                     { Sound_FilterBase, (defaultOf (Sound_FilterBase) >> 8) << 8 } }));
}

TEST_F (BaseWidthFilterTest, RightClicksAndLayout)
{
    EXPECT_EQ (panel.getDrawing().getBounds(), R (16, 18, 244, 50));
    EXPECT_EQ (panel.getBaseBox().getBounds(), R (68, 84, 68, 28));
    EXPECT_EQ (panel.getWidthBox().getBounds().getX(), 140);
    EXPECT_EQ (panel.getBaseCaption().getBounds().getY(), 72);

    ShownWindow window;
    window.setSize (276, 128);
    window.addAndMakeVisible (panel);
    filtertest::expectMenuTargets (window, panel,
                                   { { &panel.getBaseBox(), Sound_FilterBase, "base" },
                                     { &panel.getWidthBox(), Sound_FilterWidth, "width" },
                                     { &panel.getDrawing(), {}, "drawing" },
                                     { &panel.getBaseCaption(), {}, "caption" } });
    window.removeChildComponent (&panel);
}
}   // namespace
