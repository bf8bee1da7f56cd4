// The track amp panel on a detached panel context (T3): device values shown
// without a write, user edits written in their encodings (the routing
// switch's inverted sense, the unshifted volume and sends, the pan's centre),
// the mode buttons showing their controls before the echo, "Note" and "Inf"
// returning to the time held before, drags on both drawings, right-click
// targets (a hidden control never hit) and the layout rules.
#include "../../GraphTestSupport.h"
#include "../PanelTestSupport.h"
#include "../modulation/MenuTestSupport.h"
#include "AmpTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/panels/amp/AmpEnvelopePanel.h"

using namespace paneltest;
using R = juce::Rectangle<int>;
using AmpRow = AmpEnvelopeRow;

namespace
{
// Exercises the track amp panel through a fixture that plays the device on one side and the user
// on the other. A device value enters through the recorder and a poll and must reach boxes, bars,
// knobs and drawings without a write; a user edit must produce its encoded write at once. These
// identifiers are the parameters the fixture hands to PanelTest for object 2. Envelope times use
// the high byte, volume and sends the full number, the pan an offset of 64 steps. A separate test
// at the end draws the routing button alone.
const std::vector<juce::Identifier> ampIds { Sound_AmpAttack,    Sound_AmpHold,       Sound_AmpDecay, Sound_AmpVolume,
                                             Sound_AmpDelaySend, Sound_AmpReverbSend, Sound_AmpPan,   Sound_AmpPrePost,
                                             Sound_AmpSustain,   Sound_AmpRelease,    Sound_AmpMode,  Sound_EnvReset };

// Members are built in declaration order, after PanelTest has made the context and the object that
// the panel is given; row refers into panel and so must stay below it.
class AmpPanelTest : public PanelTest
{
protected:
    AmpPanelTest() : PanelTest (2, ampIds)
    {
        panel.setParameterIds();
        panel.setHue (13);
        panel.setBounds (0, 0, 269, 465);
        // Mode 0 gives each test the hold controls to start from, whatever the parameter's default
        // is; the recorder is then emptied, so writes counted later come from the test itself.
        showDevice (Sound_AmpMode, 0);
        recorder.clear();
    }

    // Stands in for a change made by the device. The poll belongs to it, because callers read the
    // controls right after the call, among them the shared Note and Inf check.
    void showDevice (const juce::Identifier& id, int value)
    {
        recorder.showFromDevice (id, value);
        poll();
    }

    AmpEnvelopePanel panel { context, &object, 2 };
    AmpRow& row = panel.getEnvelope();
};

TEST_F (AmpPanelTest, DeviceValuesShowInEveryControlWithoutAWrite)
{
    struct Case
    {
        juce::Identifier id;
        int value;
        std::function<double()> shown;
        double expected;
    };
    // Rows run in order and leave their values behind, so the mode rows stand last and the final
    // one brings back mode 0. Times show v >> 8 (0x3000 gives 48), the pan (v >> 8) - 64 (0x2000
    // gives -32). The routing switch is on at 0, and already a value of 1 turns it off, with no
    // shift.
    const Case cases[] = {
        { Sound_AmpAttack, 0x2000, [&] { return row.getBox (AmpRow::attack).getValue(); }, 32 },
        { Sound_AmpAttack, 0x2000, [&] { return row.getBar (AmpRow::attack).getValue(); }, 32 },
        { Sound_AmpAttack, 0x2000, [&] { return row.getHoldGraph().attack; }, 32 },
        { Sound_AmpAttack, 0x2000, [&] { return row.getSustainGraph().data.attack; }, 32 },
        { Sound_AmpHold, 0x3000, [&] { return row.getBox (AmpRow::hold).getValue(); }, 48 },
        { Sound_AmpHold, 0x3000, [&] { return row.getHoldGraph().hold; }, 48 },
        { Sound_AmpHold, 0x3000, [&] { return row.getHoldToggle().getToggleState(); }, 0 },
        { Sound_AmpHold, 0x7F00, [&] { return row.getHoldToggle().getToggleState(); }, 1 },
        { Sound_AmpHold, 0x7F00, [&] { return row.getBox (AmpRow::hold).isEnabled(); }, 0 },
        { Sound_AmpDecay, 0x7F00, [&] { return row.getDecayToggle().getToggleState(); }, 1 },
        { Sound_AmpDecay, 0x7F00, [&] { return row.getSustainGraph().data.decay; }, 127 },
        { Sound_AmpDecay, 0x2800, [&] { return row.getBox (AmpRow::decay).getValue(); }, 40 },
        { Sound_AmpDecay, 0x2800, [&] { return row.getBox (AmpRow::decay).isEnabled(); }, 1 },
        { Sound_AmpDecay, 0x2800, [&] { return row.getHoldGraph().decay; }, 40 },
        { Sound_AmpSustain, 0x5100, [&] { return row.getBox (AmpRow::sustain).getValue(); }, 81 },
        { Sound_AmpSustain, 0x5100, [&] { return row.getSustainGraph().data.sustain; }, 81 },
        { Sound_AmpRelease, 0x0700, [&] { return row.getBar (AmpRow::release).getValue(); }, 7 },
        { Sound_AmpVolume, 20000, [&] { return panel.getVolumeKnob().getValue(); }, 20000 },
        { Sound_AmpDelaySend, 12000, [&] { return panel.getDelaySend().getValue(); }, 12000 },
        { Sound_AmpReverbSend, 9000, [&] { return panel.getReverbSend().getValue(); }, 9000 },
        { Sound_AmpPan, 0x2000, [&] { return panel.getPanKnob().getValue(); }, -32 },
        { Sound_AmpPan, 0x4000, [&] { return panel.getPanKnob().getValue(); }, 0 },
        { Sound_AmpPrePost, 0, [&] { return panel.getFxToggle().getToggleState(); }, 1 },
        { Sound_AmpPrePost, 256, [&] { return panel.getFxToggle().getToggleState(); }, 0 },
        { Sound_AmpPrePost, 1, [&] { return panel.getFxToggle().getToggleState(); }, 0 },
        { Sound_EnvReset, 256, [&] { return row.getResetToggle().getToggleState(); }, 1 },
        { Sound_EnvReset, 256, [&] { return row.getHoldGraph().reset && row.getSustainGraph().reset; }, 1 },
        { Sound_AmpMode, 0x100,
          [&] { return row.getBox (AmpRow::sustain).isVisible() && ! row.getBox (AmpRow::hold).isVisible(); }, 1 },
        { Sound_AmpMode, 0x100, [&] { return row.getSustainGraph().isVisible() && ! row.getHoldGraph().isVisible(); },
          1 },
        { Sound_AmpMode, 0,
          [&] { return row.getHoldToggle().isVisible() && ! row.getBox (AmpRow::release).isVisible(); }, 1 },
    };
    for (const auto& c : cases)
    {
        showDevice (c.id, c.value);
        EXPECT_EQ (c.shown(), c.expected) << c.id.toString() << " = 0x" << juce::String::toHexString (c.value);
    }
    showDevice (Sound_AmpHold, 0x7F00);
    auto& graph = row.getHoldGraph();
    // The handles get their places and visibility when the path is built, so it is built here by
    // hand, without waiting for a paint. The times go in as fractions of 127: the endless hold is
    // 1.0.
    graph.buildAmpPath (graph.attack / 127.0f, graph.hold / 127.0f, graph.decay / 127.0f);
    EXPECT_FALSE (graph.handles[(size_t) graph.holdIndex].visible) << "the automatic hold hides its point";
    EXPECT_EQ (panel.getVolumeKnob().highlightLevel, 1.0f) << "a device change lights the volume";

    // Modes without a button: none lit; above 0 the sustain controls.
    panel.setValueFromDevice (Sound_AmpMode, 0x200);
    EXPECT_TRUE (row.getBox (AmpRow::sustain).isVisible());
    for (auto* button : row.getModeGroup().buttons)
    {
        EXPECT_FALSE (button->getToggleState());
    }
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (AmpPanelTest, UserEditsWriteTheirEncodings)
{
    // The starting values decide the expected writes. Routing 0 means on, so the first click must
    // write 256; reset 0 means off. Decay at 100 keeps its box enabled, since at 127 it would be
    // disabled, and makes the edit to 126 a real change.
    showDevice (Sound_AmpPrePost, 0);
    showDevice (Sound_AmpDecay, 100 << 8);
    showDevice (Sound_EnvReset, 0);
    // A device value may have lit these knobs already; zero makes the checks at the end speak of
    // the user edits alone.
    panel.getVolumeKnob().highlightLevel = 0.0f;
    panel.getPanKnob().highlightLevel = 0.0f;
    struct Case
    {
        std::function<void()> edit;
        Write expected;
    };
    // Attack 10 is written as 10 * 256 = 0x0A00; the pan adds 64 before the shift, so 63 gives 127
    // * 256 = 0x7F00. The synchronous notification makes a slider call its listeners inside
    // setValue, so no pump is needed before the writes are read. The paired clicks depend on their
    // order.
    const Case cases[] = {
        { [&] { row.getBox (AmpRow::attack).setValue (10, juce::sendNotificationSync); }, { Sound_AmpAttack, 0x0A00 } },
        { [&] { row.getBox (AmpRow::hold).setValue (30, juce::sendNotificationSync); }, { Sound_AmpHold, 0x1E00 } },
        { [&] { row.getBox (AmpRow::decay).setValue (127, juce::sendNotificationSync); }, { Sound_AmpDecay, 0x7E00 } },
        { [&] { row.getBox (AmpRow::sustain).setValue (64, juce::sendNotificationSync); },
          { Sound_AmpSustain, 0x4000 } },
        { [&] { row.getBox (AmpRow::release).setValue (5, juce::sendNotificationSync); },
          { Sound_AmpRelease, 0x0500 } },
        { [&] { panel.getVolumeKnob().setValue (20000.75, juce::sendNotificationSync); }, { Sound_AmpVolume, 20000 } },
        { [&] { panel.getDelaySend().setValue (12800.75, juce::sendNotificationSync); },
          { Sound_AmpDelaySend, 12800 } },
        { [&] { panel.getReverbSend().setValue (32512, juce::sendNotificationSync); }, { Sound_AmpReverbSend, 32512 } },
        { [&] { panel.getPanKnob().setValue (-64, juce::sendNotificationSync); }, { Sound_AmpPan, 0 } },
        { [&] { panel.getPanKnob().setValue (0, juce::sendNotificationSync); }, { Sound_AmpPan, 0x4000 } },
        { [&] { panel.getPanKnob().setValue (63, juce::sendNotificationSync); }, { Sound_AmpPan, 0x7F00 } },
        // The routing switch: on (0, through the block) -> off writes 256, and back.
        { [&] { edit::click (panel.getFxToggle()); }, { Sound_AmpPrePost, 256 } },
        { [&] { edit::click (panel.getFxToggle()); }, { Sound_AmpPrePost, 0 } },
        { [&] { edit::click (row.getResetToggle()); }, { Sound_EnvReset, 256 } },
        { [&] { edit::click (row.getResetToggle()); }, { Sound_EnvReset, 0 } },
    };
    for (const auto& c : cases)
    {
        recorder.clear();
        c.edit();
        // Comparing with a one-element list also shows that an edit writes once and touches no
        // other parameter.
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { c.expected })) << c.expected.id.toString();
    }
    EXPECT_EQ (row.getBox (AmpRow::decay).getValue(), 126.0) << "the decay box stops short of Inf";
    EXPECT_EQ (row.getHoldGraph().attack, 10.0f);
    EXPECT_EQ (row.getSustainGraph().data.sustain, 64);
    EXPECT_TRUE (panel.getFxToggle().getToggleState()) << "two clicks: back on";
    EXPECT_EQ (panel.getDelaySend().highlightLevel, 1.0f) << "the sends light on a user edit";
    EXPECT_EQ (panel.getVolumeKnob().highlightLevel, 0.0f) << "volume and pan do not";
    EXPECT_EQ (panel.getPanKnob().highlightLevel, 0.0f);
}

TEST_F (AmpPanelTest, AModeClickShowsAndLaysOutItsControlsBeforeTheEcho)
{
    auto& sustainBox = row.getBox (AmpRow::sustain);
    ASSERT_FALSE (sustainBox.isVisible());
    edit::click (*row.getModeGroup().buttons[1]);
    // Pending messages are run but no device value is polled, so everything down to the next poll
    // shows the panel acting on its own.
    pump();
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_AmpMode, 0x100 } }));
    EXPECT_TRUE (sustainBox.isVisible());
    EXPECT_TRUE (row.getBox (AmpRow::release).isVisible());
    EXPECT_FALSE (row.getBox (AmpRow::hold).isVisible());
    EXPECT_FALSE (row.getHoldToggle().isVisible());
    // Positions belong to the mode: the decay box moves from x 183 to 97 and narrows from 29 to
    // 26, and the sustain box takes x 169.
    EXPECT_EQ (sustainBox.getBounds(), R (169, 192, 26, 20)) << "laid out for the sustain mode";
    EXPECT_EQ (row.getBox (AmpRow::decay).getBounds(), R (97, 192, 26, 20));

    poll();   // the echo keeps them
    EXPECT_TRUE (sustainBox.isVisible());
    EXPECT_EQ (row.getModeGroup().getMode(), 1);

    recorder.clear();
    edit::click (*row.getModeGroup().buttons[0]);
    pump();
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_AmpMode, 0 } }));
    EXPECT_TRUE (row.getBox (AmpRow::hold).isVisible());
    EXPECT_EQ (row.getBox (AmpRow::decay).getBounds(), R (183, 192, 29, 20));
}

TEST_F (AmpPanelTest, NoteAndInfReturnToTheTimeHeldBefore)
{
    // The helper reads the controls right after each device value, so it is handed the fixture's
    // showDevice with its poll. It runs in mode 0, where the hold toggle is visible, and checks
    // hold first, then decay.
    amptest::expectNoteAndInfReturnToTheTimeHeldBefore (
        row, recorder, [this] (const juce::Identifier& id, int v) { showDevice (id, v); }, Sound_AmpHold,
        Sound_AmpDecay);
}

TEST_F (AmpPanelTest, DraggingEitherDrawingsPointsWrites)
{
    showDevice (Sound_AmpAttack, 20 << 8);
    showDevice (Sound_AmpDecay, 30 << 8);
    auto& holdGraph = row.getHoldGraph();
    // Places the handles for the values just shown; without it the point read next could belong to
    // an older path.
    holdGraph.buildAmpPath (holdGraph.attack / 127.0f, holdGraph.hold / 127.0f, holdGraph.decay / 127.0f);
    // Copied before the drag, because the handle moves with it and the press position is still
    // needed for the later events.
    const auto attackPoint = juce::Point<float> (holdGraph.handles[0].x, holdGraph.handles[0].y);
    holdGraph.mouseMove (graphtest::at (holdGraph, attackPoint));
    holdGraph.mouseDown (graphtest::at (holdGraph, attackPoint));
    holdGraph.mouseDrag (graphtest::at (holdGraph, attackPoint.translated (20.0f, 0.0f), attackPoint));
    // Exactly one write, counted before the button is released: the drag itself writes, not the
    // mouse-up.
    ASSERT_EQ (recorder.writes().size(), 1u);
    // How many steps 20 pixels make depends on the drawing's scale, so no fixed number is
    // expected. The graph's own value is taken instead, and the write, the box and the bar must
    // all agree with it.
    const int attack = (int) holdGraph.attack;
    EXPECT_GT (attack, 20);
    EXPECT_EQ (recorder.writes()[0], (Write { Sound_AmpAttack, attack << 8 })) << "written at once";
    EXPECT_EQ (row.getBox (AmpRow::attack).getValue(), (double) attack);
    EXPECT_EQ (row.getBar (AmpRow::attack).getValue(), (double) attack);
    holdGraph.mouseUp (graphtest::at (holdGraph, attackPoint));

    showDevice (Sound_AmpMode, 0x100);
    recorder.clear();
    auto& sustainGraph = row.getSustainGraph();
    sustainGraph.updatePath();
    const auto& handle = sustainGraph.shape.handles[3];   // sustain, dragged up and down
    const auto sustainPoint = juce::Point<float> (handle.x, handle.y);
    sustainGraph.mouseMove (graphtest::at (sustainGraph, sustainPoint));
    sustainGraph.mouseDown (graphtest::at (sustainGraph, sustainPoint));
    sustainGraph.mouseDrag (graphtest::at (sustainGraph, sustainPoint.translated (0.0f, 20.0f), sustainPoint));
    sustainGraph.mouseUp (graphtest::at (sustainGraph, sustainPoint.translated (0.0f, 20.0f), sustainPoint));
    ASSERT_FALSE (recorder.writes().empty());
    const int sustain = sustainGraph.data.sustain;
    EXPECT_EQ (recorder.writes().back(), (Write { Sound_AmpSustain, sustain << 8 }));
    EXPECT_EQ (row.getBox (AmpRow::sustain).getValue(), (double) sustain);
}

TEST_F (AmpPanelTest, RightClicksHitOnlyVisibleParameterControls)
{
    ShownWindow window;
    window.setSize (269, 465);
    window.addAndMakeVisible (panel);
    menutest::ScopedModalStep step;
    const auto centre = [&] (juce::Component& c) { return window.getLocalPoint (&c, c.getLocalBounds().getCentre()); };
    // Both traces of the previous click are wiped first, the list of shown menus and the menu's
    // parameter, so neither can pass for a result of this one. No shown menu gives a null
    // identifier.
    auto opened = [&] (juce::Point<int> at) {
        step.shown.clear();
        panel.getModulationMenu().setParameterId ({});
        edit::clickThroughPeer (window, at, edit::right);
        return step.shown.empty() ? juce::Identifier() : panel.getModulationMenu().getParameterId();
    };

    struct Case
    {
        juce::Component* on;
        juce::Identifier opens;
        const char* what;
    };
    // Checked in mode 0, where the hold and decay boxes are both visible. Toggles, drawing, mode
    // buttons and routing expect a null identifier: no menu opens on them.
    const Case cases[] = {
        { &row.getBox (AmpRow::attack), Sound_AmpAttack, "attack" },
        { &row.getBox (AmpRow::hold), Sound_AmpHold, "hold" },
        { &row.getBox (AmpRow::decay), Sound_AmpDecay, "decay" },
        { &panel.getDelaySend(), Sound_AmpDelaySend, "delay send" },
        { &panel.getReverbSend(), Sound_AmpReverbSend, "reverb send" },
        { &panel.getVolumeKnob(), Sound_AmpVolume, "volume" },
        { &panel.getPanKnob(), Sound_AmpPan, "pan" },
        { &row.getHoldToggle(), {}, "Note" },
        { &row.getResetToggle(), {}, "Reset" },
        { &row.getHoldGraph(), {}, "drawing" },
        { &row.getModeGroup(), {}, "mode buttons" },
        { &panel.getFxToggle(), {}, "routing" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (opened (centre (*c.on)), c.opens) << c.what;
    }

    // In the sustain mode the decay box lies partly where the hold box was.
    const auto holdPlace = row.getBox (AmpRow::hold).getBoundsInParent();
    // The hold place was taken before this switch. Hold spans x 102 to 135 in mode 0, decay x 97
    // to 123 in the sustain mode, so the shared part has its centre at x 112.
    showDevice (Sound_AmpMode, 0x100);
    const auto decayPlace = row.getBox (AmpRow::decay).getBoundsInParent();
    const auto shared = holdPlace.getIntersection (decayPlace);
    ASSERT_FALSE (shared.isEmpty());
    EXPECT_EQ (opened (window.getLocalPoint (&row, shared.getCentre())), Sound_AmpDecay);
    // The strip from x 124 to 135, right of the decay box, has its centre at 129, a spot that
    // belonged to the now hidden hold box.
    const auto holdOnly = holdPlace.withLeft (decayPlace.getRight() + 1).getCentre();
    ASSERT_FALSE (decayPlace.contains (holdOnly));
    EXPECT_EQ (opened (window.getLocalPoint (&row, holdOnly)), juce::Identifier())
        << "the hidden hold box is never hit";
    EXPECT_EQ (opened (centre (row.getBox (AmpRow::sustain))), Sound_AmpSustain);
    EXPECT_EQ (opened (centre (row.getBox (AmpRow::release))), Sound_AmpRelease);
    window.removeChildComponent (&panel);
}

TEST_F (AmpPanelTest, DoubleClicksReturnToTheDefaults)
{
    const int pan = defaultOf (Sound_AmpPan);
    // Per row: control, parameter, value shown and value written. Controls in whole steps lose the
    // low byte of the default, which is why it is shifted down and up again: a default of 0x1280
    // would show 18 and write 0x1200. The delay send and the volume return the full number.
    expectDoubleClicksReturnToDefaults (
        recorder,
        {
            { &row.getBox (AmpRow::attack), Sound_AmpAttack, (double) (defaultOf (Sound_AmpAttack) >> 8),
              (defaultOf (Sound_AmpAttack) >> 8) << 8 },
            { &panel.getDelaySend(), Sound_AmpDelaySend, (double) defaultOf (Sound_AmpDelaySend),
              defaultOf (Sound_AmpDelaySend) },
            { &panel.getVolumeKnob(), Sound_AmpVolume, (double) defaultOf (Sound_AmpVolume),
              defaultOf (Sound_AmpVolume) },
            { &panel.getPanKnob(), Sound_AmpPan, (double) ((pan >> 8) - 64), (pan >> 8) << 8 },
        });
}

TEST_F (AmpPanelTest, LayoutFollowsTheRules)
{
    // 269 x 465: upper half 232 high; envelope row at y 180; three columns of 79.
    EXPECT_EQ (row.getBounds(), R (0, 0, 269, 232));
    EXPECT_EQ (row.getCaption (AmpRow::attack).getBounds(), R (16, 180, 51, 12));
    EXPECT_EQ (row.getBox (AmpRow::attack).getBounds(), R (16, 192, 51, 20));
    EXPECT_EQ (row.getBar (AmpRow::attack).getBounds(), R (29, 210, 24, 8));
    EXPECT_EQ (row.getResetToggle().getBounds(), R (73, 198, 16, 8));
    // The dash ends at x 73, where the reset toggle begins, and at y 202 it meets the toggle's
    // middle, 198 + 4.
    EXPECT_EQ (row.getDash (AmpRow::resetDash).getBounds(), R (53, 202, 20, 1));
    EXPECT_EQ (row.getBox (AmpRow::hold).getBounds(), R (102, 192, 33, 20));
    EXPECT_EQ (row.getHoldToggle().getBounds(), R (148, 198, 16, 8));
    EXPECT_EQ (row.getBox (AmpRow::decay).getBounds(), R (183, 192, 29, 20));
    EXPECT_EQ (row.getDecayToggle().getBounds(), R (227, 198, 16, 8));
    EXPECT_EQ (row.getTitle().getBounds(), R (8, 8, 253, 20));
    EXPECT_EQ (row.getModeGroup().getBounds(), R (108, 32, 52, 20));
    EXPECT_EQ (row.getHoldGraph().getBounds(), R (16, 64, 237, 108));
    EXPECT_EQ (row.getSustainGraph().getBounds(), row.getHoldGraph().getBounds());

    // The lower half uses three columns of 84 from x 8, so the borders lie at 92 and 176. The two
    // sends are centred on these borders: 50 + 42 = 92 and 148 + 28 = 176.
    EXPECT_EQ (panel.getCaption (AmpEnvelopePanel::panCaption).getBounds(), R (8, 361, 84, 20));
    EXPECT_EQ (panel.getPanKnob().getBounds(), R (8, 381, 84, 56));
    EXPECT_EQ (panel.getVolumeKnob().getBounds(), R (92, 381, 84, 58));
    EXPECT_EQ (panel.getCaption (AmpEnvelopePanel::routingCaption).getBounds(), R (176, 361, 84, 12));
    EXPECT_EQ (panel.getCaption (AmpEnvelopePanel::fxBlockCaption).getBounds(), R (176, 423, 84, 12));
    EXPECT_EQ (panel.getFxToggle().getBounds(), R (176, 380, 84, 43));
    EXPECT_EQ (panel.getCaption (AmpEnvelopePanel::delayCaption).getBounds(), R (50, 265, 84, 20));
    EXPECT_EQ (panel.getDelaySend().getBounds(), R (50, 285, 84, 59));
    EXPECT_EQ (panel.getReverbSend().getBounds(), R (148, 284, 56, 60));

    panel.setBounds (0, 0, 10, 10);   // too small: nothing negative
    for (auto* c : panel.getChildren())
    {
        EXPECT_GE (c->getWidth(), 0);
        EXPECT_GE (c->getHeight(), 0);
    }
}

TEST (FxToggleButtonDrawing, TheActiveLineIsDrawnBrightOverTheDimOne)
{
    // The pixel checks below compare with these same functions and would follow a changed colour,
    // so the numbers are fixed here first.
    EXPECT_EQ (FxToggleButton::dimRed().getARGB(), 0xFF5B3939u);
    EXPECT_EQ (FxToggleButton::brightRed().getARGB(), 0xFF8C4E4Fu);
    EXPECT_EQ (FxToggleButton::grey().getARGB(), 0xFF646464u);

    FxToggleButton button;
    button.setSize (84, 43);
    // Renders the button at scale 1, so that image and component coordinates agree. Pixel row 36
    // covers y 36 to 37 and has the line's 36.5 as its middle, which allows an exact colour
    // comparison.
    auto pixelAt = [&] (bool on, int x, int y) {
        button.setToggleState (on, juce::dontSendNotification);
        return button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f).getPixelAt (x, y).getARGB();
    };
    // origin (22, 6.5): the top line runs at y 6.5, the bottom at 36.5, at x 40.
    EXPECT_EQ (pixelAt (true, 40, 36), FxToggleButton::dimRed().getARGB()) << "on: the lower line stays dim";
    EXPECT_EQ (pixelAt (false, 40, 36), FxToggleButton::brightRed().getARGB()) << "off: the lower line is bright";
}
}   // namespace
