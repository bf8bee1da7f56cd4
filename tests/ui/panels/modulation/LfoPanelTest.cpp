// The LFO panel on a detached panel context: per control the user value ->
// written value and device value -> shown state (no write), the multiplier's
// texts and icons, the drawing following waveform, trigger and start phase
// (values outside the selectors' buttons included), the destination box's
// kind and groups per LFO index and track group, the right-click targets,
// the defaults, the effects block's global mode and the layout.
#include "../PanelTestSupport.h"
#include "MenuTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/panels/modulation/DestinationGroups.h"
#include "ui/panels/modulation/LfoPanel.h"
#include "ui/widgets/formatters/ValueFormatters.h"

using namespace paneltest;
using R = juce::Rectangle<int>;

namespace
{
// The order matters: setIds passes these on by position, and LfoDestinationTest reads position 6
// as the destination. A new list has to keep the sequence speed, multiplier, fade, trigger, start,
// waveform, destination, depth.
const std::vector<juce::Identifier> lfo1Ids { Sound_Lfo1Speed, Sound_Lfo1Mult,     Sound_Lfo1Fade, Sound_Lfo1Trig,
                                              Sound_Lfo1Start, Sound_Lfo1Waveform, Sound_Lfo1Dest, Sound_Lfo1Depth };
const std::vector<juce::Identifier> lfo2Ids { Sound_Lfo2Speed, Sound_Lfo2Mult,     Sound_Lfo2Fade, Sound_Lfo2Trig,
                                              Sound_Lfo2Start, Sound_Lfo2Waveform, Sound_Lfo2Dest, Sound_Lfo2Depth };
const std::vector<juce::Identifier> fxLfo1Ids { FX_Lfo1Speed, FX_Lfo1Mult,     FX_Lfo1Fade, FX_Lfo1Trig,
                                                FX_Lfo1Start, FX_Lfo1Waveform, FX_Lfo1Dest, FX_Lfo1Depth };

// Spreads a list over the panel's eight parameters. The indices are unchecked, so a list needs at
// least eight entries.
void setIds (LfoPanel& panel, const std::vector<juce::Identifier>& ids)
{
    panel.setParameterIds (ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6], ids[7]);
}

// T3's first LFO.
class LfoPanelTest : public PanelTest
{
protected:
    // Tracks count from 0, so the default 2 is T3, and Kit::numTracks stands for the effects
    // block. The same ids go to the base fixture and to the panel, which keeps the recorder and
    // the controls on the same parameters.
    explicit LfoPanelTest (int track = 2, const std::vector<juce::Identifier>& ids = lfo1Ids)
        : PanelTest (track, ids), panel (context, &object, LfoPanel::lfoIndexFor (track, 0), track)
    {
        setIds (panel, ids);
        panel.setHue (12);
        panel.setBounds (0, 0, 632, 115);
        // Polling comes before the clear, so that whatever setting up the panel records is dropped
        // and each test starts with an empty list of writes.
        poll();
        recorder.clear();
    }

    // Takes the raw parameter value, for instance 13 << 8 for multiplier index 13. The poll brings
    // it to the panel, so callers can read the controls straight after this returns.
    void showDevice (const juce::Identifier& id, int value)
    {
        recorder.showFromDevice (id, value);
        poll();
    }

    // Declared before `drawing`, because that reference is bound to a part of this panel when the
    // members are initialised.
    LfoPanel panel;
    LFOSelector::InternalGraph& drawing = panel.getDrawing().internalGraph;
};

// Speed is shown with 16384 taken off, so 32766 reads 16382 and 0 reads -16384. Fade drops its low
// byte and is centred on 64: 0x4000 >> 8 is 64, shown as 0. Start phase, multiplier, waveform and
// trigger show the high byte alone, and depth is shown as it is.
TEST_F (LfoPanelTest, DeviceValuesShowWithoutAWrite)
{
    struct Case
    {
        juce::Identifier id;
        int value;
        // Called only after the device value has been applied, so it reads the control's new
        // state. A toggle state converts to 1 or 0, which lets one double column serve every row.
        std::function<double()> shown;
        double expected;
    };
    const Case cases[] = {
        { Sound_Lfo1Speed, 32766, [&] { return panel.getSpeedKnob().getValue(); }, 16382 },
        { Sound_Lfo1Speed, 16384, [&] { return panel.getSpeedKnob().getValue(); }, 0 },
        { Sound_Lfo1Speed, 0, [&] { return panel.getSpeedKnob().getValue(); }, -16384 },
        { Sound_Lfo1Mult, 13 << 8, [&] { return panel.getMultiplierKnob().getValue(); }, 13 },
        { Sound_Lfo1Fade, 0x4000, [&] { return panel.getFadeKnob().getValue(); }, 0 },
        { Sound_Lfo1Fade, 0, [&] { return panel.getFadeKnob().getValue(); }, -64 },
        { Sound_Lfo1Start, 0x4000, [&] { return panel.getStartPhaseKnob().getValue(); }, 64 },
        { Sound_Lfo1Start, 0x4000, [&] { return drawing.startPhase; }, 64 },
        { Sound_Lfo1Waveform, 3 << 8, [&] { return panel.getWaveformSelector().getSelectedWaveform(); }, 3 },
        { Sound_Lfo1Waveform, 3 << 8, [&] { return drawing.shape; }, 3 },
        { Sound_Lfo1Trig, 2 << 8, [&] { return panel.getTriggerSelector().buttons[2]->getToggleState(); }, 1 },
        { Sound_Lfo1Trig, 2 << 8, [&] { return drawing.triggerMode; }, 2 },
        { Sound_Lfo1Depth, 20000, [&] { return panel.getDepthKnob().getValue(); }, 20000 },
    };
    // The rows share one panel, so a value stays in force after its row. Pairs with the same id
    // and value check two views of it, the control and the drawing.
    for (const auto& c : cases)
    {
        showDevice (c.id, c.value);
        EXPECT_EQ (c.shown(), c.expected) << c.id.toString() << " = " << c.value;
    }
    showDevice (Sound_Lfo1Speed, 32766);
    // The label shows the knob's value in steps of 256: 16382 / 256 is 63.992, which gives 63.99.
    EXPECT_EQ (panel.getSpeedKnob().getOwnLabel().getText(), "63.99");
    showDevice (Sound_Lfo1Mult, 13 << 8);
    EXPECT_EQ (panel.getMultiplierKnob().getShownText(), "2");
    // Pumped before the check, so that a write left waiting on the message loop would be recorded
    // as well.
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (LfoPanelTest, ValuesOutsideTheSelectorsButtons)
{
    // Gives both selectors a known state inside their range. A waveform that is left alone then
    // reads 2, and trigger button 1 is lit, so the later check also proves that it goes out.
    showDevice (Sound_Lfo1Waveform, 2 << 8);
    showDevice (Sound_Lfo1Trig, 1 << 8);
    // Past the data object's range: the waveform changes nothing, the trigger lights no button but is drawn.
    panel.setValueFromDevice (Sound_Lfo1Waveform, 7 << 8);
    EXPECT_EQ (panel.getWaveformSelector().getSelectedWaveform(), 2);
    EXPECT_EQ (drawing.shape, 2);
    // The lower end of the same rule: this is index -1 in the high byte, and the shape has to stay
    // at 2.
    panel.setValueFromDevice (Sound_Lfo1Waveform, -1 << 8);
    EXPECT_EQ (drawing.shape, 2);
    panel.setValueFromDevice (Sound_Lfo1Trig, 5 << 8);
    for (auto* button : panel.getTriggerSelector().buttons)
    {
        EXPECT_FALSE (button->getToggleState());
    }
    EXPECT_EQ (drawing.triggerMode, 5);
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (LfoPanelTest, UserValuesAreWrittenInTheirForms)
{
    struct Case
    {
        // Each edit notifies synchronously, which is why the loop can read the recorder right
        // after it without pumping.
        std::function<void()> edit;
        Write expected;
    };
    const Case cases[] = {
        { [&] { panel.getSpeedKnob().setValue (0.0, juce::sendNotificationSync); }, { Sound_Lfo1Speed, 16384 } },
        { [&] { panel.getSpeedKnob().setValue (-16384.0, juce::sendNotificationSync); }, { Sound_Lfo1Speed, 0 } },
        { [&] { panel.getSpeedKnob().setValue (16382.72, juce::sendNotificationSync); }, { Sound_Lfo1Speed, 32766 } },
        { [&] { panel.getSpeedKnob().setValue (-0.5, juce::sendNotificationSync); }, { Sound_Lfo1Speed, 16383 } },
        { [&] { panel.getMultiplierKnob().setValue (13.0, juce::sendNotificationSync); }, { Sound_Lfo1Mult, 13 << 8 } },
        { [&] { panel.getFadeKnob().setValue (-64.0, juce::sendNotificationSync); }, { Sound_Lfo1Fade, 0 } },
        { [&] { panel.getFadeKnob().setValue (0.0, juce::sendNotificationSync); }, { Sound_Lfo1Fade, 0x4000 } },
        { [&] { panel.getStartPhaseKnob().setValue (100.0, juce::sendNotificationSync); },
          { Sound_Lfo1Start, 100 << 8 } },
        { [&] { panel.getDepthKnob().setValue (20000.5, juce::sendNotificationSync); }, { Sound_Lfo1Depth, 20000 } },
    };
    for (const auto& c : cases)
    {
        recorder.clear();
        c.edit();
        // Compares the whole list, so a second write or a write to another parameter fails the row
        // too.
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { c.expected })) << c.expected.id.toString();
    }
    EXPECT_EQ (drawing.startPhase, 100) << "the drawing follows the start phase at once";
    EXPECT_EQ (panel.getMultiplierKnob().highlightLevel, 1.0f);
}

// The indices form two runs of twelve with the same texts. Within a run the text is 2 to the power
// of index % 12, with 1024 written as 1k: index 23 gives 23 % 12 = 11, so 2k, and index 12 starts
// again at 1. Only the icon tells the runs apart.
TEST_F (LfoPanelTest, TheMultipliersTextsAndIcons)
{
    struct Case
    {
        int index;
        const char* text;
        int iconGroup;
    };
    for (const auto& c : { Case { 0, "1", 0 }, Case { 10, "1k", 0 }, Case { 11, "2k", 0 }, Case { 12, "1", 1 },
                           Case { 13, "2", 1 }, Case { 23, "2k", 1 } })
    {
        showDevice (Sound_Lfo1Mult, c.index << 8);
        EXPECT_EQ (panel.getMultiplierKnob().getShownText(), c.text) << c.index;
        // The expected icon is that of the run's first index, 0 or 12, and the two are compared by
        // their text form.
        const auto icon = panel.getMultiplierKnob().iconFunction (c.index);
        EXPECT_EQ (icon.toString(), multiplierIconFormatter (c.iconGroup * 12).toString())
            << c.index << (c.iconGroup == 0 ? " carries the cross" : " carries the dot");
    }
    // Without this the loop would prove little: if both runs had the same icon, every comparison
    // above would still pass.
    EXPECT_NE (multiplierIconFormatter (0).toString(), multiplierIconFormatter (12).toString());
}

TEST_F (LfoPanelTest, SelectorClicksReachTheDrawingAndAreWritten)
{
    // A button's position is the value it stands for, kept in the high byte: button 6 is written
    // as 6 << 8 = 1536, while the drawing gets the plain 6.
    edit::click (*panel.getWaveformSelector().buttons[6]);
    pump();
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_Lfo1Waveform, 6 << 8 } }));
    EXPECT_EQ (drawing.shape, 6) << "random";

    // Drops the waveform's write, so that the next comparison sees the trigger's alone.
    recorder.clear();
    edit::click (*panel.getTriggerSelector().buttons[3]);
    pump();
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_Lfo1Trig, 3 << 8 } }));
    EXPECT_EQ (drawing.triggerMode, 3);
}

// Each row holds the value the knob should show and the value that should be written. Speed and
// depth keep all their bits. Fade and start phase keep only the high byte, so the expected write
// is the default with its low byte cleared.
TEST_F (LfoPanelTest, DoubleClicksReturnToTheDefaults)
{
    const int speed = defaultOf (Sound_Lfo1Speed);
    const int fade = defaultOf (Sound_Lfo1Fade);
    expectDoubleClicksReturnToDefaults (
        recorder,
        {
            { &panel.getSpeedKnob(), Sound_Lfo1Speed, (double) (speed - 16384), speed },
            { &panel.getFadeKnob(), Sound_Lfo1Fade, (double) ((fade >> 8) - 64), (fade >> 8) << 8 },
            { &panel.getDepthKnob(), Sound_Lfo1Depth, (double) defaultOf (Sound_Lfo1Depth),
              defaultOf (Sound_Lfo1Depth) },
            { &panel.getStartPhaseKnob(), Sound_Lfo1Start, (double) (defaultOf (Sound_Lfo1Start) >> 8),
              (defaultOf (Sound_Lfo1Start) >> 8) << 8 },
        });
}

TEST_F (LfoPanelTest, RightClicksOpenTheMenuOfTheControlIncludingTheDrawing)
{
    ShownWindow window;
    window.setSize (632, 115);
    window.addAndMakeVisible (panel);
    // Takes the place of the modal menu loop and answers 0, so each right click returns at once
    // with nothing chosen.
    menutest::ScopedModalStep step;
    struct Case
    {
        juce::Component* on;
        // An empty identifier means that no menu may open on this component.
        juce::Identifier opens;
        const char* what;
    };
    const Case cases[] = {
        { &panel.getSpeedKnob(), Sound_Lfo1Speed, "speed" },
        { &panel.getMultiplierKnob(), Sound_Lfo1Mult, "multiplier" },
        { &panel.getStartPhaseKnob(), Sound_Lfo1Start, "start phase" },
        { &panel.getFadeKnob(), Sound_Lfo1Fade, "fade" },
        { &panel.getDestinationBox(), Sound_Lfo1Dest, "destination" },
        { &panel.getDepthKnob(), Sound_Lfo1Depth, "depth" },
        { &panel.getDrawing(), Sound_Lfo1Waveform, "drawing" },
        { &panel.getTriggerSelector(), Sound_Lfo1Trig, "trigger" },
        { &panel.getWaveformSelector(), {}, "waveform buttons" },
        { &panel.getCaption (LfoPanel::speedCaption), {}, "caption" },
    };
    for (const auto& c : cases)
    {
        // Both traces of the previous row are wiped, the recorded menu and the parameter id, so
        // that an old result can't pass for this one.
        step.shown.clear();
        panel.getModulationMenu().setParameterId ({});
        // The click goes through the window at the component's centre, so ordinary hit testing
        // picks the receiver, including any child lying on top.
        edit::clickThroughPeer (window, window.getLocalPoint (c.on, c.on->getLocalBounds().getCentre()), edit::right);
        EXPECT_EQ (step.shown.empty() ? juce::Identifier() : panel.getModulationMenu().getParameterId(), c.opens)
            << c.what;
    }
    // The panel belongs to the fixture and outlives this local window, so it is taken out before
    // the window goes.
    window.removeChildComponent (&panel);
}

TEST_F (LfoPanelTest, LayoutFollowsTheRules)
{
    // 632 x 115: w 616, h 99; left column 162; right part from 178, 446 wide.
    EXPECT_EQ (panel.getTriggerSelector().getBounds(), R (8, 87, 166, 20));
    EXPECT_EQ (panel.getWaveformSelector().getBounds(), R (10, 8, 166, 20));
    // Inset by 8 on each side of the 162 wide column, hence x 16 and width 146. Vertically it lies
    // 8 below the waveform buttons (28 + 8 = 36) and ends 8 above the trigger row (36 + 43 + 8 =
    // 87).
    EXPECT_EQ (panel.getDrawing().getBounds(), R (16, 36, 146, 43));
    EXPECT_EQ (panel.getCaption (LfoPanel::destinationCaption).getBounds(), R (186, 22, 118, 12));
    EXPECT_EQ (panel.getCaption (LfoPanel::depthCaption).getBounds(), R (304, 22, 66, 12));
    EXPECT_EQ (panel.getDestinationBox().getBounds(), R (182, 49, 122, 21));
    EXPECT_EQ (panel.getDepthKnob().getBounds(), R (317, 39, 40, 61));
    EXPECT_EQ (panel.getCaption (LfoPanel::startCaption).getBounds(), R (370, 22, 63, 12));
    EXPECT_EQ (panel.getStartPhaseKnob().getBounds(), R (370, 42, 63, 59));
    EXPECT_EQ (panel.getMultiplierKnob().getBounds(), R (559, 42, 63, 61));

    // Far below what the margins need: 10 - 2 * 8 is -6. The subtraction must not reach a child as
    // a negative size.
    panel.setBounds (0, 0, 10, 10);
    for (auto* c : panel.getChildren())
    {
        EXPECT_GE (c->getWidth(), 0);
        EXPECT_GE (c->getHeight(), 0);
    }
}

// The destination groups each LFO offers, by LFO index and track group.
struct KindCase
{
    // Counted from 0; Kit::numTracks selects the effects block.
    int track;
    int lfo;
    // Expected both from lfoIndexFor and from the destination box, which has to take its kind from
    // the index the panel is built with.
    int kind;
    std::vector<std::string> groups;
    size_t filterItems;
};

class LfoDestinationTest : public PanelTest, public ::testing::WithParamInterface<KindCase>
{
protected:
    LfoDestinationTest() : PanelTest (GetParam().track) {}
};

TEST_P (LfoDestinationTest, TheBoxsKindFollowsTheLfoIndex)
{
    const auto& c = GetParam();
    const int index = LfoPanel::lfoIndexFor (c.track, c.lfo);
    EXPECT_EQ (index, c.kind);
    LfoPanel panel (context, &object, index, c.track);
    const bool fx = c.track == Vantu::Kit::numTracks;
    // Both effects block rows use the first LFO's ids. The box still has to report kind 7 for the
    // second one, since kind and groups follow from the index and track given to the constructor.
    const auto& ids = fx ? fxLfo1Ids : (c.lfo == 0 ? lfo1Ids : lfo2Ids);
    setIds (panel, ids);
    poll();
    EXPECT_EQ (panel.getDestinationBox().getKind(), c.kind);
    EXPECT_EQ (panel.getDestinationBox().getDestinationId(), ids[6]);

    std::vector<std::string> groups;
    size_t filterItems = 0;
    bool inFilter = false;
    // Reads the menu back from its text form: two leading blanks mark an item inside a submenu,
    // and a trailing " >" marks a group.
    for (const auto& line : menutest::describeMenu (*panel.getDestinationBox().getComboBox().getRootMenu()))
    {
        if (line.rfind ("  ", 0) == 0)
        {
            filterItems += inFilter ? 1 : 0;
            continue;
        }
        // Set anew at every top-level line, so the count of filter items stops where the next
        // group begins.
        inFilter = line == "Filter >";
        // The length test comes first because size() - 2 would wrap around on a shorter line.
        if (line.size() > 2 && line.compare (line.size() - 2, 2, " >") == 0)
            groups.push_back (line.substr (0, line.size() - 2));
    }
    // The machine group carries the name of the sound's machine.
    auto expected = c.groups;
    for (auto& group : expected)
        if (group == "machine")
            group = getDestinationGroupName (DestinationGroup::machine, valueOf (Sound_MachineType)).toStdString();
    EXPECT_EQ (groups, expected);
    EXPECT_EQ (filterItems, c.filterItems);
}

// On each owner the second LFO offers the same groups as the first, with Lfo1 in front. T3 and T10
// differ in the length of the Filter group, 11 items against 9.
INSTANTIATE_TEST_SUITE_P (
    Lfos, LfoDestinationTest,
    ::testing::Values (KindCase { 2, 0, 0, { "machine", "Filter", "Amp" }, 11 },
                       KindCase { 2, 1, 1, { "Lfo1", "machine", "Filter", "Amp" }, 11 },
                       KindCase { 9, 0, 2, { "machine", "Filter", "Amp" }, 9 },
                       KindCase { 9, 1, 3, { "Lfo1", "machine", "Filter", "Amp" }, 9 },
                       KindCase { 12, 0, 6, { "Delay", "Reverb", "Ext-In", "Filter", "Amp" }, 9 },
                       KindCase { 12, 1, 7, { "Lfo1", "Delay", "Reverb", "Ext-In", "Filter", "Amp" }, 9 }),
    [] (const auto& info) {
        // Builds names such as T3_LFO1 or FX_LFO2. GoogleTest requires them to be unique and free
        // of blanks and punctuation.
        const auto owner = info.param.track == Vantu::Kit::numTracks ? std::string ("FX")
                                                                     : "T" + std::to_string (info.param.track + 1);
        return owner + "_LFO" + std::to_string (info.param.lfo + 1);
    });

// Runs the panel on the effects block by passing the index just past the last sound, along with
// the matching ids.
class FxLfoPanelTest : public LfoPanelTest
{
protected:
    FxLfoPanelTest() : LfoPanelTest (Vantu::Kit::numTracks, fxLfo1Ids) {}
};

TEST_F (FxLfoPanelTest, GlobalModeColoursTheCaptionsOnlyWhenEnabled)
{
    auto global = [&] {
        return panel.getCaption (LfoPanel::depthCaption).findColour (CorvanelColourIds::smallLabelBackground).getARGB()
            == GlobalModeCaptions::onBackground;
    };
    // Set before global mode is enabled, to show that enabling picks up a mask that is already
    // there. The later 16 is non-zero too but leaves the captions plain, so the panel must test
    // for particular bits and not for any value.
    context.getSettings().setValueFromMachine (Settings_GlobalModeMask, 32, false);
    poll();
    EXPECT_FALSE (global()) << "not before enableGlobalMode";
    EXPECT_EQ (panel.getGlobalMode(), nullptr);

    panel.enableGlobalMode();
    poll();
    EXPECT_TRUE (global());
    context.getSettings().setValueFromMachine (Settings_GlobalModeMask, 16, false);
    poll();
    EXPECT_FALSE (global());
}
}   // namespace
