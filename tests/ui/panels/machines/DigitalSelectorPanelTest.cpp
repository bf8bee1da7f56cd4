// The digital panels' selectors: SY RAW's waveform grids with oscillator 1's
// "Reset" switch folded into its waveform value, and SY SWARM's sub-oscillator
// buttons; what a click writes, that device values are shown and never
// written back, values that name no button, right clicks, layout and pixels.
#include "MachineTypeFixture.h"

#include "../modulation/MenuTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/panels/machines/DigitalMachinePanels.h"
#include "ui/panels/machines/MachinePanelFactory.h"

using namespace paneltest;

namespace
{
// Zero-based tracks, as the remarks beside them show. The column numbers that follow index the
// panel's table and are used for captions and controls alike.
constexpr int selectorRawTrack = 9;   // T10
constexpr int swarmTrack = 3;         // T4
constexpr size_t waveform1Column = 4, waveform2Column = 5, subColumn = 6;
// Lies outside the button indices, so it cannot be mistaken for button 0.
constexpr int none = -1;   // no button lit

// Reads the state from the buttons themselves and not from selectedIndex, so the tests can check
// that the two agree. It is a template because the two selector classes are used through the same
// getButton call.
template <typename Selector>
int litButton (Selector& selector, int count)
{
    int lit = none;
    for (int i = 0; i < count; ++i)
        if (selector.getButton (i).getToggleState())
        {
            // Not fatal: the search goes on and the last lit button is returned, so the caller's
            // own comparison still runs.
            EXPECT_EQ (lit, none) << "two buttons lit";
            lit = i;
        }
    return lit;
}

// Builds type 39 anew for each test. Column 4 has two parts, the selector for oscillator 1 and its
// "Reset" switch, which together show one device value; column 5 has just a selector.
class RawPanel : public MachineTypeTest
{
protected:
    RawPanel() : MachineTypeTest (selectorRawTrack) {}

    // The panel is built here and not in the constructor, because ASSERT macros need a function
    // that returns void. When one fails here, the test body is not run.
    void SetUp() override
    {
        panel = build (39);
        ASSERT_NE (panel, nullptr);
    }

    WaveformSelector& selector1() { return partOf<WaveformSelector> (*panel, waveform1Column, 0); }
    LabeledOnOffButton& resetSwitch() { return partOf<LabeledOnOffButton> (*panel, waveform1Column, 1); }
    WaveformSelector& selector2() { return partOf<WaveformSelector> (*panel, waveform2Column, 0); }

    // Owns the panel whose parts the accessors above hand out by reference, so those references
    // are good for as long as this is.
    std::shared_ptr<MachinePanel> panel;
};

// The counterpart for type 38, whose selector is the single part that these tests use in its
// column.
class SwarmPanel : public MachineTypeTest
{
protected:
    SwarmPanel() : MachineTypeTest (swarmTrack) {}

    void SetUp() override
    {
        panel = build (38);
        ASSERT_NE (panel, nullptr);
    }

    SubOscillatorSelector& selector() { return partOf<SubOscillatorSelector> (*panel, subColumn); }
    // SubOscillatorSelector::buttonCount bounds the search, so the tests do not repeat the number.
    int lit() { return litButton (selector(), SubOscillatorSelector::buttonCount); }

    std::shared_ptr<MachinePanel> panel;
};

//==============================================================================
TEST_F (RawPanel, GlyphsTooltipsAndTheResetSwitch)
{
    // Oscillator 1 has the first six of these glyphs in the same order; the seventh, "a", is on
    // oscillator 2's selector alone.
    const juce::StringArray glyphs { "X", "S", "y", "Y", "~", "[", "a" };
    // Fatal, since the loop below asks for buttons by index up to these counts.
    ASSERT_EQ (selector1().getNumButtons(), 6);
    ASSERT_EQ (selector2().getNumButtons(), 7);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (selector2().getButton (i).getButtonText(), glyphs[i]);
        if (i < 6)
        {
            EXPECT_EQ (selector1().getButton (i).getButtonText(), glyphs[i]);
        }
    }
    // Just the beginning and the end of the long help texts are compared, so the wording between
    // them can change without this test noticing.
    EXPECT_TRUE (selector1().getTooltip().startsWith (
        "Selects the waveform of oscillator 1. There are six waveforms for oscillator 1: sine, asymetric sine,"));
    EXPECT_TRUE (selector1().getTooltip().endsWith ("then the phase of both oscillators are reset when trigged."));
    EXPECT_TRUE (selector2().getTooltip().startsWith (
        "Selects the waveform of oscillator 2. There are eight waveforms for oscillator 2:"));
    EXPECT_TRUE (selector2().getTooltip().endsWith ("Turning up LEV2 to adds a sine wave to the sound)."));
    EXPECT_EQ (selector1().getButton (0).getTooltip(), "X")
        << "the selector keeps its tooltip to itself; a glyph's is its glyph";
    EXPECT_EQ (resetSwitch().getButtonText(), "Reset");
    EXPECT_EQ (resetSwitch().getTooltip(), "");
    EXPECT_EQ (selector1().hue, 6);
    EXPECT_EQ (selector2().getButton (6).hue, 6) << "the panel's hue reaches the buttons";
}

// Checks how one number is split into two controls. For oscillator 1 the high byte runs from 0 to
// 11: the remainder by 6 is the waveform, and 6 or more means that "Reset" is on. So 0x0700 is
// waveform 1 with reset and 0x0B00 is waveform 5 with reset. Other numbers must leave both
// controls as they were.
TEST_F (RawPanel, DeviceValuesFoldResetAndWaveformAndNamingNoButtonChangeNothing)
{
    // In order: each case starts where the one before ended. Straight to the
    // panel's device path, since the data object clamps to the parameter's range.
    struct Case
    {
        int device;
        bool reset;
        int lit;
    };
    // 0x05FF shows that the low byte is ignored. 0x0C00 is index 12, one too many, so waveform 0
    // with reset stays. -1 must not be cut to index 0, which would switch "Reset" off. The last
    // 0x0C00 comes after waveform 1 without reset, so wrapping 12 round to 0 would be seen as
    // well.
    const Case waveform1[] = {
        { 0x0700, true, 1 },  { 0x0500, false, 5 }, { 0x0000, false, 0 }, { 0x0B00, true, 5 },
        { 0x05FF, false, 5 }, { 0x0600, true, 0 },  { 0x0C00, true, 0 },  { 0x7F00, true, 0 },
        { -0x0100, true, 0 }, { -1, true, 0 },      { 0x01FF, false, 1 }, { 0x0C00, false, 1 },
    };
    for (const auto& c : waveform1)
    {
        panel->setValueFromDevice (Sound_VCOWaveform1, c.device);
        EXPECT_EQ (resetSwitch().getToggleState(), c.reset) << std::hex << c.device;
        EXPECT_EQ (litButton (selector1(), 6), c.lit) << std::hex << c.device;
        // The stored index has to follow the lit button, including when a value is ignored,
        // because later edits start from it.
        EXPECT_EQ (selector1().selectedIndex, c.lit) << std::hex << c.device;
    }

    // Oscillator 2 has seven plain indices and no folding: 6 is the last button, and 7 is ignored
    // where oscillator 1 would read it as waveform 1 with reset. The reset column is not looked at
    // in this loop.
    const Case waveform2[] = {
        { 0x0600, false, 6 }, { 0x0000, false, 0 },  { 0x0700, false, 0 },
        { 0x0300, false, 3 }, { -0x0100, false, 3 }, { 0x0C00, false, 3 },
    };
    for (const auto& c : waveform2)
    {
        panel->setValueFromDevice (Sound_VCOWaveform2, c.device);
        EXPECT_EQ (litButton (selector2(), 7), c.lit) << std::hex << c.device;
        EXPECT_EQ (selector2().selectedIndex, c.lit) << std::hex << c.device;
    }
    // The first loop left the switch off. 0x0700 or 0x0C00 sent to oscillator 2 must not have
    // touched it.
    EXPECT_FALSE (resetSwitch().getToggleState()) << "oscillator 2 has no switch";

    // A selector reports a change by a posted message, so an unwanted write would appear only
    // after the messages have run.
    pump();
    EXPECT_TRUE (recorder.writes().empty()) << "a device value is never written back";
}

TEST_F (RawPanel, ClicksAndTheResetSwitchWriteTheFoldedValueOneMessageLater)
{
    struct Case
    {
        const juce::Identifier& id;
        int device;
        const char* edit;
        int button;
        int written;
    };
    // Written value = (waveform + 6 if "Reset" is on) in the high byte. From 0x0700 a click on
    // button 2 gives 2 + 6 = 8, so 0x0800; switching reset on under waveform 5 gives 11, so
    // 0x0B00. For a "reset" case the button number is unused.
    const Case cases[] = {
        { Sound_VCOWaveform1, 0x0700, "glyph", 2, 0x0800 },   // "Reset" on, "y" chosen
        { Sound_VCOWaveform1, 0x0500, "reset", 0, 0x0B00 },   // "Reset" switched on under "["
        { Sound_VCOWaveform1, 0x0B00, "reset", 0, 0x0500 },   // and off again
        { Sound_VCOWaveform1, 0x0100, "glyph", 0, 0x0000 },
        { Sound_VCOWaveform1, 0x0300, "glyph", 3, 0x0300 },   // the lit glyph again writes again
        { Sound_VCOWaveform2, 0x0200, "glyph", 6, 0x0600 },   // the ring modulator
        { Sound_VCOWaveform2, 0x0600, "glyph", 0, 0x0000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.edit) + " " + std::to_string (c.button) + " from " + std::to_string (c.device));
        freshFromDevice (c.id, c.device);
        // Drops whatever setting up the device value recorded, so that what remains comes from the
        // click.
        recorder.clear();
        auto& selector = c.id == Sound_VCOWaveform1 ? selector1() : selector2();
        // Made into a std::string because comparing two char pointers would compare addresses and
        // not text.
        if (std::string (c.edit) == "reset")
            edit::click (resetSwitch());
        else
        {
            edit::click (selector.getButton (c.button));
            // The click has already lit the button, but the write waits for the selector's change
            // message, which pump delivers. This silence is checked for glyphs and not for the
            // switch.
            EXPECT_TRUE (recorder.writes().empty()) << "not before the change message";
            EXPECT_EQ (litButton (selector, selector.getNumButtons()), c.button);
        }
        pump();
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { c.id, c.written } }));
    }
}

// A value that names no button must also not spoil the state that the next edit is built from.
TEST_F (RawPanel, AfterAValueNamingNoButtonAClickWritesWhatTheDeviceOrUserChose)
{
    freshFromDevice (Sound_VCOWaveform1, 0x0300);
    // Index 13 is beyond the twelve folded values, so waveform 3 without reset stays in force, and
    // switching reset on gives 3 + 6 = 9.
    panel->setValueFromDevice (Sound_VCOWaveform1, 0x0D00);
    recorder.clear();
    edit::click (resetSwitch());
    pump();
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_VCOWaveform1, 0x0900 } })) << "waveform 3 with reset";

    freshFromDevice (Sound_VCOWaveform2, 0x0400);
    // Index 9 is beyond the seven buttons, so button 4 stays lit. Clicking it again still has to
    // write 0x0400, which brings the device back to what is shown.
    panel->setValueFromDevice (Sound_VCOWaveform2, 0x0900);
    recorder.clear();
    edit::click (selector2().getButton (4));
    pump();
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_VCOWaveform2, 0x0400 } }));
}

TEST_F (RawPanel, BeforeAnyDeviceValueNothingIsLitAndResetWritesIndexZero)
{
    // The fixture's panel is not used here: this one must not have been given a device value yet.
    auto fresh = std::dynamic_pointer_cast<MachinePanel> (
        createMachinePanel (39, context, selectorRawTrack));   // before its first poll
    ASSERT_NE (fresh, nullptr);
    fresh->setBounds (0, 0, 800, 200);
    auto& selector = partOf<WaveformSelector> (*fresh, waveform1Column, 0);
    EXPECT_EQ (litButton (selector, 6), none);
    // Nothing is lit and yet the stored index is 0, not none, so an edit in this state has a valid
    // number to start from.
    EXPECT_EQ (selector.selectedIndex, 0);
    // The switch writes 0 + 6 = 6 in the high byte. The check follows without a pump, so the write
    // has to be there when the click returns.
    edit::click (partOf<LabeledOnOffButton> (*fresh, waveform1Column, 1));
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_VCOWaveform1, 0x0600 } }));
}

// The knob runs over the full 0 to 127 although the parameter's own range ends earlier; the limit
// is applied in the data object and not in the knob.
TEST_F (RawPanel, Osc2DetuneIsAPlainKnobWrittenUnclamped)
{
    auto& knob = partOf<UnidirectionalKnob> (*panel, 1);
    freshFromDevice (Sound_VCOOsc2Detune, 0x3400);
    EXPECT_EQ (knob.getValue(), 52.0);
    EXPECT_EQ (knob.getMaximum(), 127.0);
    recorder.clear();
    // 100 would be 0x6400. The parameter ends at 0x5800, which is 88, so the stored value is
    // compared with that limit further down.
    knob.setValue (100.0, juce::sendNotificationSync);
    // Fatal, because the entry at index 0 is read next.
    ASSERT_EQ (recorder.writes().size(), 1u);
    // The data object applies the parameter's range (at most 0x5800) to what the panel writes.
    EXPECT_EQ (recorder.writes()[0].id, Sound_VCOOsc2Detune);
    EXPECT_EQ (valueOf (Sound_VCOOsc2Detune), 0x5800);
}

// The clicks go in at the window, so they have to find their way to a glyph and from there to the
// selector that owns the menu. The "Reset" switch shares column 4 with a selector but must open
// nothing.
TEST_F (RawPanel, RightClicksOpenTheSelectorsMenusButNotTheResetSwitchs)
{
    ShownWindow window;
    window.addAndMakeVisible (*panel);
    // Both selectors start on button 1, which is not among the buttons clicked below, so a right
    // click that selected something would be seen at the end.
    freshFromDevice (Sound_VCOWaveform1, 0x0100);
    freshFromDevice (Sound_VCOWaveform2, 0x0100);
    recorder.clear();

    struct Case
    {
        juce::Component* target;
        // A pointer and not a reference, because null stands for "no menu expected".
        const juce::Identifier* expected;
        const char* what;
    };
    const Case cases[] = {
        { &selector1().getButton (4), &Sound_VCOWaveform1, "a glyph of oscillator 1" },
        { &selector2().getButton (6), &Sound_VCOWaveform2, "a glyph of oscillator 2" },
        { &resetSwitch(), nullptr, "the Reset switch" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Has to exist before the click, since it deals with the menu when that opens. Being made
        // anew in each round, it lists just the menus of its own case.
        menutest::ScopedModalStep dismiss ([] { return 0; });
        // Clears the identifier left by the round before, so that the check below can pass only if
        // this click has set it.
        panel->getModulationMenu().setParameterId ({});
        // The click position is in the window's coordinates, so the centre of the target is
        // converted from the target's own.
        edit::clickThroughPeer (window, window.getLocalPoint (c.target, c.target->getLocalBounds().getCentre()),
                                edit::right);
        pump();
        if (c.expected == nullptr)
            EXPECT_TRUE (dismiss.shown.empty());
        else
        {
            ASSERT_EQ (dismiss.shown.size(), 1u);
            EXPECT_EQ (panel->getModulationMenu().getParameterId(), *c.expected);
        }
    }
    EXPECT_EQ (litButton (selector1(), 6), 1) << "a right click selects nothing";
    EXPECT_EQ (litButton (selector2(), 7), 1);
    EXPECT_FALSE (resetSwitch().getToggleState());
    EXPECT_TRUE (recorder.writes().empty());
}

// Pins the layout of the grids at the normal column width of 100 and in columns too narrow for
// their margins.
TEST_F (RawPanel, LayoutOfTheWaveformColumnsAndGrids)
{
    struct Case
    {
        juce::Component* component;
        juce::Rectangle<int> bounds;
        const char* what;
    };
    // A selector is set in by 4 on both sides (404, width 92) and the switch by 6 (406, width 88),
    // 2 below the selector's end at 135. The buttons fit cells of 46 x 19 with a pixel free all
    // round: 44 x 17, with rows starting at 1, 20, 39 and 58. The seventh glyph needs a fourth
    // row, so selector 2 is taller.
    const Case cases[] = {
        { panel->getCaption (waveform1Column), { 400, 57, 100, 20 }, "Waveform 1 caption" },
        { &selector1(), { 404, 77, 92, 58 }, "selector 1" },
        { &resetSwitch(), { 406, 137, 88, 14 }, "Reset switch" },
        { panel->getCaption (waveform2Column), { 500, 57, 100, 20 }, "Waveform 2 caption" },
        { &selector2(), { 504, 77, 92, 78 }, "selector 2" },
        { &selector1().getButton (0), { 1, 1, 44, 17 }, "X" },
        { &selector1().getButton (1), { 47, 1, 44, 17 }, "S" },
        { &selector1().getButton (4), { 1, 39, 44, 17 }, "~" },
        { &selector1().getButton (5), { 47, 39, 44, 17 }, "[" },
        { &selector2().getButton (5), { 47, 39, 44, 17 }, "[ of oscillator 2" },
        { &selector2().getButton (6), { 1, 58, 44, 17 }, "a, alone in its row" },
        { panel->getControlComponents (6).at (0), { 600, 77, 100, 54 }, "Noise Level" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.component->getBounds(), c.bounds) << c.what;

    // Column 4 now starts at 20. Five pixels less the margins of 8 or 12 would be negative, so the
    // widths must stop at 0 while the left edges, 24 and 26, keep their margin.
    panel->setBounds (0, 0, 40, 200);   // 5-pixel columns
    EXPECT_EQ (selector1().getBounds(), juce::Rectangle<int> (24, 77, 0, 58));
    EXPECT_EQ (resetSwitch().getBounds(), juce::Rectangle<int> (26, 137, 0, 14));
    EXPECT_EQ (selector1().getButton (0).getBounds(), juce::Rectangle<int> (1, 1, 0, 17));
}

//==============================================================================
TEST_F (SwarmPanel, ButtonsNamesTooltipAndLayout)
{
    const char* names[] = { "Sub Oscillator -2", "Sub Oscillator -1", "Sub Oscillator 0" };
    for (int i = 0; i < 3; ++i)
    {
        auto& button = selector().getButton (i);
        EXPECT_EQ (button.getName(), names[i]);
        EXPECT_EQ (button.getButtonText(), names[i]);
        // The button index, which is also what is written to the device, counts from 0, while the
        // offset shown runs from -2 to 0.
        EXPECT_EQ (button.offset, i - 2);
        EXPECT_EQ (button.getTooltip(), "");
        EXPECT_EQ (button.hue, 6);
    }
    EXPECT_EQ (selector().getTooltip(),
               "Detunes the fundamental oscillator down one or two octaves but leaves the detune oscillators' pitch "
               "unchanged.");

    EXPECT_EQ (panel->getCaption (subColumn)->getBounds(), juce::Rectangle<int> (600, 57, 100, 20));
    // Column 6 starts at 600. The selector is set in by 12 on the left and reaches the column's
    // right edge at 700.
    EXPECT_EQ (selector().getBounds(), juce::Rectangle<int> (612, 77, 88, 50));
    // The rows run against the index: button 2 is on top and button 0 at the bottom, so button i
    // lies 16 * (2 - i) pixels down.
    EXPECT_EQ (selector().getButton (2).getBounds(), juce::Rectangle<int> (0, 0, 88, 16)) << "offset 0 on top";
    EXPECT_EQ (selector().getButton (1).getBounds(), juce::Rectangle<int> (0, 16, 88, 16));
    EXPECT_EQ (selector().getButton (0).getBounds(), juce::Rectangle<int> (0, 32, 88, 16));

    // Column 6 starts at 60, and 10 pixels less the margin of 12 leave a width of 0 and not -2.
    panel->setBounds (0, 0, 80, 200);   // 10-pixel columns
    EXPECT_EQ (selector().getBounds(), juce::Rectangle<int> (72, 77, 0, 50));
}

TEST_F (SwarmPanel, BeforeAnyDeviceValueNoButtonIsLit)
{
    // Made by the factory within the test, so that no device value has reached it. As in SY RAW's
    // selectors, the stored index is 0 while no button is lit.
    auto fresh = std::dynamic_pointer_cast<MachinePanel> (createMachinePanel (38, context, swarmTrack));
    ASSERT_NE (fresh, nullptr);
    auto& selector = partOf<SubOscillatorSelector> (*fresh, subColumn);
    EXPECT_EQ (litButton (selector, 3), none);
    EXPECT_EQ (selector.selectedIndex, 0);
}

TEST_F (SwarmPanel, UserClicksWriteTheirIndexOneMessageLater)
{
    struct Case
    {
        int device;
        int button;
        int written;
    };
    // The high byte is the button index and not the offset: the button for -2 writes 0x0000 and
    // the one for 0 writes 0x0200.
    const Case cases[] = {
        { 0x0200, 0, 0x0000 },   // the bottom button, -2
        { 0x0000, 2, 0x0200 },   // the top button, 0
        { 0x0100, 1, 0x0100 },   // the lit button again writes again
    };
    for (const auto& c : cases)
    {
        freshFromDevice (Sound_SuperSawOscSub, c.device);
        recorder.clear();
        edit::click (selector().getButton (c.button));
        // Lighting the button and storing its index happen within the click; the write comes with
        // the change message that pump delivers.
        EXPECT_TRUE (recorder.writes().empty()) << "not before the change message";
        EXPECT_EQ (lit(), c.button);
        EXPECT_EQ (selector().selectedIndex, c.button);
        pump();
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_SuperSawOscSub, c.written } })) << c.button;
    }
}

TEST_F (SwarmPanel, DeviceValuesLightAButtonAndAreNeverWrittenBack)
{
    // In order: each case starts where the one before ended.
    struct Case
    {
        int device;
        int lit;
    };
    // Here 0 to 2 are valid. 0x01FF and 0x02FF show that the low byte is dropped; 0x0300, 0x7F00
    // and the negative values keep button 1. -1 must not be cut to 0, which would light the bottom
    // button.
    const Case cases[] = {
        { 0x0100, 1 },  { 0x0000, 0 }, { 0x0200, 2 }, { 0x01FF, 1 }, { 0x0300, 1 },
        { -0x0100, 1 }, { 0x7F00, 1 }, { -1, 1 },     { 0x02FF, 2 },
    };
    for (const auto& c : cases)
    {
        // Goes to the panel itself, past the data object, so that numbers outside the parameter's
        // range arrive unchanged.
        panel->setValueFromDevice (Sound_SuperSawOscSub, c.device);
        EXPECT_EQ (lit(), c.lit) << std::hex << c.device;
        EXPECT_EQ (selector().selectedIndex, c.lit) << std::hex << c.device;
    }
    pump();
    EXPECT_TRUE (recorder.writes().empty());

    // Through the poll, the same.
    freshFromDevice (Sound_SuperSawOscSub, 0x0100);
    // Gives a change message caused by the polled value the chance to write, which it must not do.
    pump();
    EXPECT_EQ (lit(), 1);
    EXPECT_TRUE (recorder.writes().empty());

    // A value beyond the buttons, then a click on the lit one: the device's last valid choice.
    panel->setValueFromDevice (Sound_SuperSawOscSub, 0x0500);
    // Index 5 was ignored, so button 1 is still lit. A click on it is nevertheless an edit and
    // writes 0x0100.
    edit::click (selector().getButton (1));
    pump();
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_SuperSawOscSub, 0x0100 } }));
}

// Showing a panel reads the device's value again. That read must light the right button without
// being taken for a user's choice and sent back.
TEST_F (SwarmPanel, HiddenPanelsAndTheReReadOnShowingWriteNothing)
{
    ShownWindow window;
    // Hidden before it joins the window, and addChildComponent, unlike addAndMakeVisible, leaves
    // it so.
    panel->setVisible (false);
    window.addChildComponent (*panel);

    const int before = lit();
    // Picks a value that differs from what is lit now, since otherwise an unwanted poll could not
    // be told from none.
    fromDevice (Sound_SuperSawOscSub, before == 1 ? 0x0000 : 0x0100);
    EXPECT_EQ (lit(), before) << "a hidden panel is not polled";
    recorder.showFromDevice (Sound_SuperSawOscSub, 0x0200);
    panel->setVisible (true);
    // Checked before any pump or poll, so the new value must have been read within setVisible.
    EXPECT_EQ (lit(), 2) << "re-read on showing";
    // One round for messages posted by the showing, then a poll and a round for what that may
    // post. None of them may write.
    pump();
    poll();
    pump();
    EXPECT_TRUE (recorder.writes().empty());
    EXPECT_EQ (valueOf (Sound_SuperSawOscSub), 0x0200);
}

TEST_F (SwarmPanel, ARightClickOnTheSelectorOpensItsMenuAndSelectsNothing)
{
    ShownWindow window;
    window.addAndMakeVisible (*panel);
    freshFromDevice (Sound_SuperSawOscSub, 0x0200);
    recorder.clear();

    menutest::ScopedModalStep dismiss ([] { return 0; });
    // The bottom button is index 0 while index 2 is lit, so a selection made by the right click
    // would change what is lit.
    auto& bottom = selector().getButton (0);
    edit::clickThroughPeer (window, window.getLocalPoint (&bottom, bottom.getLocalBounds().getCentre()), edit::right);
    pump();
    ASSERT_EQ (dismiss.shown.size(), 1u);
    EXPECT_EQ (panel->getModulationMenu().getParameterId(), Sound_SuperSawOscSub);
    EXPECT_EQ (lit(), 2);
    EXPECT_TRUE (recorder.writes().empty());
}

// The buttons draw an 8 x 8 square (the hue's brightest shade when lit, its
// third otherwise) and the offset in near-white, only under the program's
// look and feel.
TEST_F (SwarmPanel, ButtonPixelsUnderTheProgramsLookAndFeelAndUnderAnother)
{
    // Lights button 1, the middle row. The rows above and below then serve as the unlit samples.
    freshFromDevice (Sound_SuperSawOscSub, 0x0100);
    const auto& shades = lookAndFeel.getHueColours (6);
    // The whole panel is rendered, so positions inside the selector need its place in the panel
    // added.
    const auto origin = selector().getPosition();
    // Square centres: x = (32 - 8) / 2 + 4, y = row + (16 - 8) / 2 + 4.
    const auto squareOf = [&] (int row) { return origin + juce::Point<int> (16, 16 * row + 8); };

    auto image = uitest::render (*panel);
    EXPECT_TRUE (uitest::nearColour (uitest::pixel (image, squareOf (1).x, squareOf (1).y), shades.bright.getARGB()))
        << "lit, -1";
    EXPECT_TRUE (uitest::nearColour (uitest::pixel (image, squareOf (0).x, squareOf (0).y), shades.dark.getARGB()))
        << "offset 0";
    EXPECT_TRUE (uitest::nearColour (uitest::pixel (image, squareOf (2).x, squareOf (2).y), shades.dark.getARGB()))
        << "offset -2";
    EXPECT_TRUE (uitest::nearColour (uitest::pixel (image, origin.x + 2, origin.y + 8), 0xFF1E1E1E))
        << "the panel shows around the square";
    EXPECT_TRUE (uitest::nearColour (uitest::pixel (image, origin.x + 60, origin.y + 8), 0xFF1E1E1E))
        << "nothing right of the text";

    // Looks in the top row for the text to the right of the square's 32-pixel area. Smoothed glyph
    // edges vary in shade, so the tolerance is wide and a few near-white pixels are enough.
    int nearWhite = 0;
    for (int x = 32; x < 44; ++x)
        for (int y = 0; y < 16; ++y)
            if (uitest::nearColour (uitest::pixel (image, origin.x + x, origin.y + y), 0xFFFAFAFA, 60))
                ++nearWhite;
    EXPECT_GT (nearWhite, 3) << "the offset's text";

    juce::LookAndFeel_V4 other;
    // The child buttons take their look and feel from the selector, so setting it here changes
    // what they are drawn with.
    selector().setLookAndFeel (&other);
    image = uitest::render (*panel);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE (uitest::nearColour (uitest::pixel (image, squareOf (row).x, squareOf (row).y), 0xFF1E1E1E)) << row;
    // Scans the whole selector, text area included, for anything but the panel's background.
    // ASSERT stops at the first wrong pixel, where EXPECT could report thousands.
    for (int x = 0; x < selector().getWidth(); ++x)
        for (int y = 0; y < selector().getHeight(); ++y)
            ASSERT_TRUE (uitest::nearColour (uitest::pixel (image, origin.x + x, origin.y + y), 0xFF1E1E1E))
                << x << "," << y;
    // The other look and feel is a local object and dies before the panel, so the selector has to
    // let go of it first.
    selector().setLookAndFeel (nullptr);
}
}   // namespace
