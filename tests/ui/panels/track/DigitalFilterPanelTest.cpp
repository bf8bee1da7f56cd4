// The digital tracks' multimode filter panel (T1) on a detached panel
// context: the type value's encoding both ways with the OFF button and the
// equaliser's Q, the resonance box turning into the gain box and back
// without a write, device values shown without a write, user edits written
// in their encodings, the envelope row's digital differences, the defaults,
// the hue, right-click targets and the layout at the worked size.
#include "../PanelTestSupport.h"
#include "FilterTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/panels/track/DigitalEnvelopePanel.h"

using namespace paneltest;
using R = juce::Rectangle<int>;
using FilterRow = FilterEnvelopeRow;

namespace
{
// The same ten ids go to the base class and to the panel, so the data object and the controls
// cover the same parameters. An id added here also changes the array size that the panel is given.
const std::array<juce::Identifier, 10> digitalIds {
    Sound_FilterAttack,    Sound_FilterDecay,     Sound_FilterSustain,  Sound_FilterRelease,     Sound_FilterEnvRestart,
    Sound_FilterResonance, Sound_FilterFrequency, Sound_FilterEnvDepth, Sound_DigitalFilterType, Sound_FilterEnvDelay
};

// The panel starts each test as a low pass, type value 0, with hue 11 and an empty write list. The
// recorder is cleared last, so nothing the setup causes is counted against a test.
class DigitalFilterTest : public PanelTest
{
protected:
    DigitalFilterTest() : PanelTest (0, { digitalIds.begin(), digitalIds.end() })
    {
        panel.setParameterIds (digitalIds);
        panel.setHue (11);
        panel.setBounds (0, 0, 276, 312);
        showType (0);
        poll();
        recorder.clear();
    }

    // The type value sits in the high byte of the parameter, so type 3 arrives as 0x300. The poll
    // then brings it to the panel.
    void showType (int typeValue)
    {
        recorder.showFromDevice (Sound_DigitalFilterType, typeValue << 8);
        poll();
    }

    DigitalEnvelopePanel panel { context, &object, 0 };
    // Declared after the panel because it is bound to a part of it, and members are initialised in
    // the order of their declaration.
    FilterRow& row = panel.getEnvelope();
};

// Type values 2 to 6 are the equaliser, with the Q step as the value less one: 2 carries Q 1 and 6
// carries Q 5. Value 7 is off. Values outside 0 to 7, such as 8, 127 and -1, also read as the
// equaliser but carry Q 0, which means none.
TEST (DigitalFilterState, TypeValuesMapToTypeIdsAndBack)
{
    struct Case
    {
        int t;
        int type;
        bool off;
        int q;
    };
    const Case cases[] = { { 0, 0, false, 0 }, { 1, 4, false, 0 }, { 2, 8, false, 1 },   { 6, 8, false, 5 },
                           { 7, 7, true, 0 },  { 8, 8, false, 0 }, { 127, 8, false, 0 }, { -1, 8, false, 0 } };
    for (const auto& c : cases)
    {
        // A fresh state for each case, so that no result can rest on the case before.
        DigitalFilterState state;
        state.setFromTypeValue (c.t);
        EXPECT_EQ (state.filterType, c.type) << c.t;
        EXPECT_EQ (state.off, c.off) << c.t;
        EXPECT_EQ (state.carriedQ(), c.q) << c.t;
        // The raw value is kept as it came, even when it is outside the known range.
        EXPECT_EQ (state.typeValue, c.t);
    }
    struct Back
    {
        int type;
        int q;
        int t;
    };
    // The way back uses Q for the equaliser only: type 8 with Q 5 gives 6, while type 4 gives 1
    // whatever the Q. Type 2 has no type value of its own and falls back to 0.
    for (const auto& b :
         { Back { 0, 3, 0 }, Back { 4, 3, 1 }, Back { 8, 3, 4 }, Back { 8, 5, 6 }, Back { 7, 1, 7 }, Back { 2, 1, 0 } })
    {
        EXPECT_EQ (DigitalFilterState::typeValueOf (b.type, b.q), b.t) << b.type << " Q " << b.q;
    }
}

// Each device type value in turn, from low pass: what the selector, the OFF
// button, the display and the Q box show; nothing is written.
TEST_F (DigitalFilterTest, TypeValuesFromTheDeviceChooseTheShownFilter)
{
    struct Case
    {
        int t;
        int selected;
        bool offLit;
        int displayType;
        bool displayEnabled;
        const char* caption;
        bool qEnabled;
        double q;
    };
    // The order matters, because the Q box keeps its number through values that carry none. Value
    // 6 sets it to 5, and it stays 5 through 100, 7 and 0x55 until value 2 sets it to 1. It also
    // stays 5 while disabled by 7.
    const Case cases[] = {
        { 1, 4, false, 4, true, "Resonance", false, 1 },
        { 3, 8, false, 8, true, "Gain", true, 2 },
        { 6, 8, false, 8, true, "Gain", true, 5 },
        { 100, 8, false, 8, true, "Gain", true, 5 },   // no Q carried: the box keeps its own
        { 7, 7, true, 7, false, "Resonance", false, 5 },
        { 0x55, 8, false, 8, true, "Gain", true, 5 },
        { 2, 8, false, 8, true, "Gain", true, 1 },
        { 0, 0, false, 0, true, "Resonance", false, 1 },
    };
    for (const auto& c : cases)
    {
        // Values above 7 go straight to the panel; through the data object they would not arrive
        // as they are.
        if (c.t > 7)
            panel.setValueFromDevice (Sound_DigitalFilterType, c.t << 8);   // beyond what the data object keeps
        else
            showType (c.t);
        EXPECT_EQ (panel.getTypeSelector().getSelectedType(), c.selected) << c.t;
        EXPECT_EQ (panel.getOffButton().getToggleState(), c.offLit) << c.t;
        EXPECT_EQ (panel.getDisplay().filterType, c.displayType) << c.t;
        EXPECT_EQ (panel.getDisplay().isEnabled(), c.displayEnabled) << c.t;
        EXPECT_EQ (panel.getResonanceCaption().getText(), c.caption) << c.t;
        EXPECT_EQ (panel.getQBox().isEnabled(), c.qEnabled) << c.t;
        EXPECT_EQ (panel.getQBox().getValue(), c.q) << c.t;
        EXPECT_EQ (panel.getQBar().getValue(), c.q) << c.t;
        // The selector reports type 7 while off, yet it has no button to light for it, so each one
        // is checked to be dark.
        if (c.t == 7)
        {
            for (auto& button : panel.getTypeSelector().buttons)
            {
                EXPECT_FALSE (button->getToggleState()) << "off lights no selector button";
            }
        }
    }
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (DigitalFilterTest, TheEqualiserTurnsResonanceIntoGainAndBackWithoutAWrite)
{
    // 0x4000 is the middle of the stored range, which makes it the zero point once the box shows
    // gain.
    recorder.showFromDevice (Sound_FilterResonance, 0x4000);
    poll();
    EXPECT_EQ (panel.getResonanceBox().getValue(), 16384.0);

    showType (3);   // 0x300
    EXPECT_TRUE (panel.isInGainMode());
    EXPECT_EQ (panel.getResonanceBox().getValue(), 0.0) << "16384 less 16384";
    EXPECT_EQ (panel.getResonanceBox().getDisplayText(), "+0.00");
    EXPECT_EQ (panel.getResonanceBar().getValue(), 0.0);
    EXPECT_EQ (panel.getDisplay().gain, 0.0f);
    // Type value 3 carries Q 2. In this mode the display takes its resonance from the Q step, and
    // the stored resonance goes to its gain.
    EXPECT_EQ (panel.getDisplay().resonance, 2.0f) << "the display's resonance is the Q step";

    // 0x3600 is 13824, and less 16384 that is -2560. The bar and the display count in steps of
    // 256, so they show -10.
    recorder.showFromDevice (Sound_FilterResonance, 0x3600);
    poll();
    EXPECT_EQ (panel.getResonanceBox().getValue(), -2560.0);
    EXPECT_EQ (panel.getResonanceBar().getValue(), -10.0);
    EXPECT_EQ (panel.getDisplay().gain, -10.0f);

    // Subtracting 16384 once more would take -2560 to -18944, so the conversion belongs to a
    // change of mode and not to each type value that arrives.
    showType (3);
    EXPECT_EQ (panel.getResonanceBox().getValue(), -2560.0) << "the same mode converts nothing";

    showType (1);
    EXPECT_FALSE (panel.isInGainMode());
    EXPECT_EQ (panel.getResonanceBox().getValue(), 0x3600) << "back by adding 16384: the stored value";
    // The bar shows the high byte, 0x36 or 54, again without a sign.
    EXPECT_EQ (panel.getResonanceBar().getValue(), 0x36);
    // The range has to change back with the value; gain mode needs negative numbers and resonance
    // does not.
    EXPECT_EQ (panel.getResonanceBox().getMinimum(), 0.0);
    EXPECT_FALSE (panel.getQBox().isEnabled());
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

// Times sit in the high byte, so 0x2000 shows as 32. Frequency and resonance boxes hold the full
// value and their bars the high byte: 0x1234 gives a bar of 0x12. Depth is centred on 0x4000, so
// 0x2000 shows as -8192 in the box and -32 in the bar.
TEST_F (DigitalFilterTest, DeviceValuesShowInEveryControlWithoutAWrite)
{
    struct Case
    {
        juce::Identifier id;
        int value;
        juce::Slider* box;
        double shown;
        ModulationSlider* bar;
        double barValue;
    };
    const Case cases[] = {
        { Sound_FilterAttack, 0x2000, &row.getBox (FilterRow::attack), 32, &row.getBar (FilterRow::attack), 32 },
        { Sound_FilterEnvDelay, 0x0700, &row.getBox (FilterRow::delay), 7, &row.getBar (FilterRow::delay), 7 },
        { Sound_FilterDecay, 0x7F00, &row.getBox (FilterRow::decay), 126, &row.getBar (FilterRow::decay), 127 },
        { Sound_FilterFrequency, 0x4080, &panel.getFrequencyBox(), 0x4080, &panel.getFrequencyBar(), 0x40 },
        { Sound_FilterResonance, 0x1234, &panel.getResonanceBox(), 0x1234, &panel.getResonanceBar(), 0x12 },
        { Sound_FilterEnvDepth, 0x2000, &panel.getDepthBox(), -8192, &panel.getDepthBar(), -32 },
    };
    for (const auto& c : cases)
    {
        recorder.showFromDevice (c.id, c.value);
        poll();
        EXPECT_EQ (c.box->getValue(), c.shown) << c.id.toString();
        EXPECT_EQ (c.bar->getValue(), c.barValue) << c.id.toString();
    }
    // Infinite is the time value 127, one above the box's maximum of 126. The box therefore stops
    // at 126, while the time state, the bar and the graph hold the real value.
    EXPECT_EQ (row.getTimeState (FilterRow::decay).value, 127);
    EXPECT_TRUE (row.getInfiniteToggle (FilterRow::decay).getToggleState());
    EXPECT_FALSE (row.getBox (FilterRow::decay).isEnabled());
    EXPECT_EQ (row.getBox (FilterRow::decay).getDisplayText(), "INF")
        << "the digital box hides its number while infinite";
    EXPECT_EQ (row.getGraph().data.decay, 127);
    // The display keeps the fraction, 64.5, where the bar was set to the whole step 64.
    EXPECT_EQ (panel.getDisplay().cutoff, 0x4080 / 256.0f);
    EXPECT_EQ (panel.getDepthBox().getDisplayText(), "-32.00");

    // A box being dragged still follows the device.
    edit::pressAndDrag (panel.getFrequencyBox(), 10.0f);
    // The drag itself may have written, so the list is cleared before the device value arrives.
    // What is checked is that neither that value nor the release writes anything.
    recorder.clear();
    recorder.showFromDevice (Sound_FilterFrequency, 0x1000);
    poll();
    EXPECT_EQ (panel.getFrequencyBox().getValue(), 0x1000);
    edit::release (panel.getFrequencyBox());
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (DigitalFilterTest, UserEditsWriteTheirEncodingsAndMoveTheBarsAtOnce)
{
    struct Case
    {
        int type;
        juce::Slider* box;
        double value;
        juce::Identifier id;
        int written;
        ModulationSlider* bar;
        double barValue;
    };
    // Each encoding undoes what the box shows: a depth of 0 is written as 0x4000, a gain of -2560
    // as 13824 = 0x3600, and Q 5 as (5 + 1) << 8 = 0x600. The type stands first because the
    // resonance box is encoded differently under type 3. The frequency bar takes the fraction
    // here, 16512 / 256 = 64.5.
    const Case cases[] = {
        { 0, &row.getBox (FilterRow::sustain), 64, Sound_FilterSustain, 0x4000, &row.getBar (FilterRow::sustain), 64 },
        { 0, &row.getBox (FilterRow::decay), 126, Sound_FilterDecay, 0x7E00, &row.getBar (FilterRow::decay), 126 },
        { 0, &panel.getFrequencyBox(), 16512, Sound_FilterFrequency, 16512, &panel.getFrequencyBar(), 64.5 },
        { 0, &panel.getResonanceBox(), 2560, Sound_FilterResonance, 2560, &panel.getResonanceBar(), 10 },
        { 0, &panel.getDepthBox(), 0, Sound_FilterEnvDepth, 0x4000, &panel.getDepthBar(), 0 },
        { 0, &panel.getDepthBox(), -8192, Sound_FilterEnvDepth, 0x2000, &panel.getDepthBar(), -32 },
        { 3, &panel.getResonanceBox(), -2560, Sound_FilterResonance, 0x3600, &panel.getResonanceBar(), -10 },
        { 3, &panel.getQBox(), 5, Sound_DigitalFilterType, 0x600, &panel.getQBar(), 5 },
        { 3, &panel.getQBox(), 1, Sound_DigitalFilterType, 0x200, &panel.getQBar(), 1 },
    };
    for (const auto& c : cases)
    {
        showType (c.type);
        // A slider sends nothing when it is set to the value it already has, so it is first moved
        // one step away in silence. At the maximum the step goes down: decay 126 starts from 125,
        // while sustain 64 starts from 65.
        c.box->setValue (c.value < c.box->getMaximum() ? c.value + 1 : c.value - 1, juce::dontSendNotification);
        recorder.clear();
        c.box->setValue (c.value, juce::sendNotificationSync);
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { c.id, c.written } }))
            << c.id.toString() << " " << c.value;
        // No poll has run since the edit, so the bar was moved by the edit itself and not by the
        // value coming back.
        EXPECT_EQ (c.bar->getValue(), c.barValue) << c.id.toString() << " " << c.value;
    }
    EXPECT_EQ (row.getBox (FilterRow::decay).getMaximum(), 126.0)
        << "only the Inf toggle or the device makes decay infinite";
    EXPECT_EQ (panel.getDisplay().resonance, 1.0f) << "the Q box moves the display's Q step";
}

TEST_F (DigitalFilterTest, SelectorChoicesAndOffWriteTheTypeValue)
{
    // Type value 4 puts 3 into the Q box. The choices of 0 and 4 below leave that number alone, so
    // returning to the equaliser writes (3 + 1) << 8 = 0x400.
    showType (4);   // the equaliser with Q 3
    ASSERT_EQ (panel.getQBox().getValue(), 3.0);
    struct Case
    {
        int choose;
        int written;
        int stateType;
    };
    for (const auto& c : { Case { 0, 0x000, 0 }, Case { 4, 0x100, 4 }, Case { 8, 0x400, 8 } })
    {
        recorder.clear();
        panel.getTypeSelector().setSelectedType (c.choose, true);
        // This runs the pending messages but does not poll, so the checks below see the panel
        // before the written value returns.
        pump();
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_DigitalFilterType, c.written } })) << c.choose;
        EXPECT_EQ (panel.getFilterState().filterType, c.stateType);
        EXPECT_EQ (panel.isInGainMode(), c.stateType == 8) << "the box changes mode before the echo";
    }

    recorder.clear();
    edit::click (panel.getOffButton());
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_DigitalFilterType, 0x700 } }));
    EXPECT_FALSE (panel.getOffButton().getToggleState()) << "not a toggle: it waits for the device";
    // The display and the gain mode follow the click at once; only the lit button and the selector
    // wait for the poll.
    EXPECT_FALSE (panel.getDisplay().isEnabled());
    EXPECT_EQ (panel.getDisplay().filterType, 7);
    EXPECT_FALSE (panel.isInGainMode());
    poll();   // the written value comes back
    EXPECT_TRUE (panel.getOffButton().getToggleState());
    EXPECT_EQ (panel.getTypeSelector().getSelectedType(), 7);

    recorder.clear();
    panel.getTypeSelector().setSelectedType (0, true);
    pump();
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_DigitalFilterType, 0 } }));
    // Leaving off works the other way: choosing a filter darkens the button at once, without
    // waiting for the value to come back.
    EXPECT_FALSE (panel.getOffButton().getToggleState());
    EXPECT_TRUE (panel.getDisplay().isEnabled());
}

// What the display's point hands over after a move of its x and of its y, as the display's change
// messages deliver it.
TEST_F (DigitalFilterTest, DisplayMovesWriteFrequencyAndResonanceOrGain)
{
    struct Case
    {
        int type;
        float cutoff, resonance, gain;
        int frequency, written;
        double box;
    };
    // The display counts in steps of 256, so a cutoff of 64.5 is written as 16512. Under type 3
    // the gain is written and the resonance field, there a Q step, is not: -10 gives -2560 + 16384
    // = 0x3600, and 63 gives 16128 + 16384 = 0x7F00.
    const Case cases[] = {
        { 0, 64.5f, 10.0f, 0.0f, 16512, 2560, 2560 },
        { 3, 64.5f, 2.0f, -10.0f, 16512, 0x3600, -2560 },
        { 3, 1.0f, 2.0f, 63.0f, 256, 0x7F00, 16128 },
    };
    for (const auto& c : cases)
    {
        showType (c.type);
        // Filling the fields and sending both messages by hand takes the place of dragging the
        // point. The frequency message goes first, and the writes are expected in that order.
        auto& display = panel.getDisplay();
        display.cutoff = c.cutoff;
        display.resonance = c.resonance;
        display.gain = c.gain;
        recorder.clear();
        display.sendChangeMessage (corvanel::FilterResponseDisplay::cutoffMovedMessage);
        display.sendChangeMessage (corvanel::FilterResponseDisplay::levelMovedMessage);
        pump();
        EXPECT_EQ (
            recorder.writes(),
            (std::vector<Write> { { Sound_FilterFrequency, c.frequency }, { Sound_FilterResonance, c.written } }))
            << c.type;
        EXPECT_EQ (panel.getFrequencyBox().getValue(), c.frequency);
        EXPECT_EQ (panel.getResonanceBox().getValue(), c.box);
    }
}

// The toggle has to remember the finite time: with 30 loaded, the first click writes 0x7F00 and
// the second writes 30 << 8 again. Both clicks share one list, so their order is checked too.
TEST_F (DigitalFilterTest, InfiniteTogglesShowInfAndReturnToTheFiniteTime)
{
    auto& toggle = row.getInfiniteToggle (FilterRow::release);
    recorder.showFromDevice (Sound_FilterRelease, 30 << 8);
    poll();
    recorder.clear();
    edit::click (toggle);
    EXPECT_EQ (row.getBox (FilterRow::release).getDisplayText(), "INF");
    edit::click (toggle);
    EXPECT_EQ (recorder.writes(),
               (std::vector<Write> { { Sound_FilterRelease, 0x7F00 }, { Sound_FilterRelease, 30 << 8 } }));
    EXPECT_EQ (row.getBox (FilterRow::release).getDisplayText(), "30");
    EXPECT_EQ (row.getGraph().data.release, 30);
}

// The delay default loses its low byte on the way through the box, so the expected write is
// shifted down and up again. Depth is shown less 0x4000 but written whole. The fixture's type 0
// matters for resonance, whose box would hold a gain under the equaliser.
TEST_F (DigitalFilterTest, DoubleClicksReturnToTheDefaults)
{
    filtertest::expectDoubleClickDefaults (
        recorder,
        {
            { &row.getBox (FilterRow::delay), Sound_FilterEnvDelay, (double) (defaultOf (Sound_FilterEnvDelay) >> 8),
              (defaultOf (Sound_FilterEnvDelay) >> 8) << 8 },
            { &panel.getFrequencyBox(), Sound_FilterFrequency, (double) defaultOf (Sound_FilterFrequency),
              defaultOf (Sound_FilterFrequency) },
            { &panel.getResonanceBox(), Sound_FilterResonance, (double) defaultOf (Sound_FilterResonance),
              defaultOf (Sound_FilterResonance) },
            { &panel.getDepthBox(), Sound_FilterEnvDepth, (double) (defaultOf (Sound_FilterEnvDepth) - 0x4000),
              defaultOf (Sound_FilterEnvDepth) },
        });
}

TEST_F (DigitalFilterTest, KeepsItsOwnHue)
{
    // This panel never gets a hue, unlike the fixture's. The checks on the selector, the OFF
    // button and the row show that setting the hue on the panel reaches its parts.
    DigitalEnvelopePanel fresh { context, &object, 0 };
    EXPECT_EQ (fresh.hue, 15) << "its own hue until the track tab sets one";
    EXPECT_EQ (fresh.getOffButton().hue, 15);
    EXPECT_EQ (panel.hue, 11);
    EXPECT_EQ (panel.getOffButton().hue, 11);
    EXPECT_EQ (panel.getTypeSelector().hue, 11);
    EXPECT_EQ (row.hue, 11);
    showType (7);
    EXPECT_EQ (panel.hue, 11) << "a filter state keeps the hue";
}

TEST_F (DigitalFilterTest, RightClicksOpenTheMenuOnlyOnParameterBoxesAndReset)
{
    ShownWindow window;
    window.setSize (276, 312);
    window.addAndMakeVisible (panel);
    showType (3);   // the Q box enabled
    // An empty id marks a place where no menu may open. The resonance box keeps the resonance
    // parameter as its target even while it shows gain, and the Q box has none, although its edits
    // write the type value.
    filtertest::expectMenuTargets (window, panel,
                                   {
                                       { &row.getBox (FilterRow::sustain), Sound_FilterSustain, "sustain" },
                                       { &panel.getResonanceBox(), Sound_FilterResonance, "gain" },
                                       { &panel.getFrequencyBox(), Sound_FilterFrequency, "frequency" },
                                       { &panel.getDepthBox(), Sound_FilterEnvDepth, "depth" },
                                       { &row.getResetToggle(), Sound_FilterEnvRestart, "reset" },
                                       { &panel.getQBox(), {}, "Q" },
                                       { &panel.getOffButton(), {}, "OFF" },
                                       { &panel.getTypeSelector(), {}, "selector" },
                                       { &row.getInfiniteToggle (FilterRow::release), {}, "release Inf" },
                                       { &panel.getDisplay(), {}, "display" },
                                   });
    pump();
    EXPECT_TRUE (recorder.writes().empty()) << "a right click on OFF or the selector chooses nothing";
    // The fixture owns the panel, so it leaves the local window before that is destroyed.
    window.removeChildComponent (&panel);
}

TEST_F (DigitalFilterTest, LayoutAtTheWorkedSize)
{
    EXPECT_EQ (panel.getTypeSelector().getBounds(), R (68, 30, 110, 22));
    // The selector and the OFF button touch at x 178 and are centred as a pair: 68 free on the
    // left, and 276 - 208 = 68 on the right.
    EXPECT_EQ (panel.getOffButton().getBounds(), R (178, 28, 30, 24));
    EXPECT_EQ (panel.getDisplay().getBounds(), R (16, 52, 244, 52));
    EXPECT_EQ (panel.getFrequencyBox().getBounds(), R (8, 116, 68, 28));
    EXPECT_EQ (panel.getResonanceBox().getBounds(), R (88, 116, 56, 28));
    // Centred under its box, 91 + 25 = 88 + 28 = 116, and overlapping the box's last 4 pixels,
    // since the box ends at 144.
    EXPECT_EQ (panel.getResonanceBar().getBounds(), R (91, 140, 50, 8));
    EXPECT_EQ (panel.getQBox().getBounds().getX(), 142);
    EXPECT_EQ (panel.getQBar().getBounds(), R (163, 140, 26, 8));
    EXPECT_EQ (panel.getDepthBox().getBounds().getX(), 200);
    // The envelope row takes the lower half, 312 / 2 = 156. Its parts have bounds relative to the
    // row, so the lines below add 156 to compare them in the panel's coordinates.
    EXPECT_EQ (row.getBounds(), R (0, 156, 276, 156));
    EXPECT_EQ (row.getTitle().getBounds().translated (0, 156), R (8, 164, 260, 20));
    EXPECT_EQ (row.getGraph().getBounds().translated (0, 156), R (16, 184, 244, 72));
    EXPECT_EQ (row.getCaption (FilterRow::delay).getBounds().translated (0, 156), R (12, 262, 36, 12));
    EXPECT_EQ (row.getBox (FilterRow::attack).getBounds().translated (0, 156), R (48, 274, 30, 20));
    EXPECT_EQ (row.getBar (FilterRow::sustain).getBounds().translated (0, 156), R (170, 294, 24, 8));
    EXPECT_EQ (row.getInfiniteToggle (FilterRow::decay).getBounds().translated (0, 156), R (146, 280, 16, 8));
}
}   // namespace
