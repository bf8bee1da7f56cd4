// The effects block's amp panel on a detached panel context: device values
// shown without a write, user edits in their encodings, the three modes (the
// attack-hold-decay drawing upside down only in mode 0), a mode click showing
// its controls before the echo, a mode past the buttons lighting none, "Note"
// and "Inf" returning to the time held before, a drag on the
// attack-hold-decay drawing that writes through its value box one message
// later while the other drawing writes at once, the two global-mode bits,
// right-click targets and the layout rules.
#include "../../GraphTestSupport.h"
#include "../PanelTestSupport.h"
#include "../amp/AmpTestSupport.h"
#include "../modulation/MenuTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/panels/fxblock/ProcessingAmpEnvelopePanel.h"

using namespace paneltest;
using R = juce::Rectangle<int>;
using AmpRow = AmpEnvelopeRow;
using P = ProcessingAmpEnvelopePanel;

namespace
{
// Tracks use the indices below numTracks, so the effects block is addressed with the index right
// after them. The same number goes to the base fixture and to the panel, and the two must agree.
constexpr int fxAmpBlock = Vantu::Kit::numTracks;
// Every parameter that the cases below show or expect to be written is in this list, the mode and
// reset included.
const std::vector<juce::Identifier> fxAmpIds { FX_AmpAttack,     FX_AmpHold,    FX_AmpDecay,         FX_AmpVolume,
                                               FX_AmpDelay2Send, FX_AmpBalance, FX_AmpEnvelopeDepth, FX_AmpSustain,
                                               FX_AmpRelease,    FX_AmpMode,    FX_AmpEnvReset };

// Each test starts from a panel of 227 x 465 in mode 0 with no recorded writes. Device values go
// in through showDevice(), user edits act on the controls themselves, and the recorder tells which
// of them led to a write.
class ProcessingAmpPanelTest : public PanelTest
{
protected:
    ProcessingAmpPanelTest() : PanelTest (fxAmpBlock, fxAmpIds)
    {
        panel.setParameterIds();
        panel.setHue (13);
        panel.setBounds (0, 0, 227, 465);
        // Mode 0 is set here because several tests rely on the hold controls being visible without
        // choosing a mode first. The recorder is cleared last, so a test counts only what happens
        // after the set-up.
        showDevice (FX_AmpMode, 0);
        recorder.clear();
    }

    // The value arrives as a device change, and poll() is what brings it to the panel. A test that
    // wants to see the panel before an echo must therefore not call this or poll().
    void showDevice (const juce::Identifier& id, int value)
    {
        recorder.showFromDevice (id, value);
        poll();
    }

    // The mask belongs to the settings and not to the block's own data object, so it is set there
    // and not through the recorder.
    void showMask (int mask)
    {
        context.getSettings().setValueFromMachine (Settings_GlobalModeMask, mask, false);
        poll();
    }

    // The panel must be declared before the row, since the row is a reference taken from it and
    // members are initialised in the order of their declaration.
    P panel { context, &object, fxAmpBlock };
    AmpRow& row = panel.getEnvelope();
};

// All cases run on one panel without a reset between them, so each sees what the earlier ones left
// behind. The mode cases come last because they change which controls are visible.
TEST_F (ProcessingAmpPanelTest, DeviceValuesShowWithoutAWriteAndModesSwitchTheDrawings)
{
    // The getter runs only after the value has been shown. Its result is a double for every kind
    // of property, so 1 and 0 also stand for true and false.
    struct Case
    {
        juce::Identifier id;
        int value;
        std::function<double()> shown;
        double expected;
    };
    // Times sit in the upper byte: 0x2000 is 32 and 0x2800 is 40. Balance and depth take 64 off
    // that byte, so 0x2000 shows as 32 - 64 = -32 and 0x7F00 as 127 - 64 = 63. Volume and delay
    // send are shown unshifted. A hold of 0x7F00 lights the toggle and disables the box.
    const Case cases[] = {
        { FX_AmpAttack, 0x2000, [&] { return row.getBox (AmpRow::attack).getValue(); }, 32 },
        { FX_AmpAttack, 0x2000, [&] { return row.getSustainGraph().data.attack; }, 32 },
        { FX_AmpHold, 0x7F00, [&] { return row.getHoldToggle().getToggleState(); }, 1 },
        { FX_AmpHold, 0x7F00, [&] { return row.getBox (AmpRow::hold).isEnabled(); }, 0 },
        { FX_AmpDecay, 0x2800, [&] { return row.getHoldGraph().decay; }, 40 },
        { FX_AmpVolume, 20000, [&] { return panel.getVolumeKnob().getValue(); }, 20000 },
        { FX_AmpDelay2Send, 12000, [&] { return panel.getDelaySend().getValue(); }, 12000 },
        { FX_AmpBalance, 0x2000, [&] { return panel.getBalanceKnob().getValue(); }, -32 },
        { FX_AmpEnvelopeDepth, 0x4000, [&] { return panel.getDepthKnob().getValue(); }, 0 },
        { FX_AmpEnvelopeDepth, 0x7F00, [&] { return panel.getDepthKnob().getValue(); }, 63 },
        { FX_AmpEnvReset, 256, [&] { return row.getHoldGraph().reset && row.getSustainGraph().reset; }, 1 },
        { FX_AmpMode, 0, [&] { return row.getHoldGraph().flipped; }, 1 },
        { FX_AmpMode, 0x100, [&] { return row.getHoldGraph().flipped; }, 0 },
        { FX_AmpMode, 0x100, [&] { return row.getHoldGraph().isVisible() && row.getBox (AmpRow::hold).isVisible(); },
          1 },
        { FX_AmpMode, 0x200,
          [&] {
              // Mode 2 swaps the whole set of controls, so both halves are checked: the sustain
              // side has appeared and the hold side has gone.
              return row.getSustainGraph().isVisible() && ! row.getHoldGraph().isVisible()
                  && row.getBox (AmpRow::release).isVisible() && ! row.getHoldToggle().isVisible();
          },
          1 },
    };
    for (const auto& c : cases)
    {
        showDevice (c.id, c.value);
        EXPECT_EQ (c.shown(), c.expected) << c.id.toString() << " = 0x" << juce::String::toHexString (c.value);
    }
    // A box can notify one message late, so the queue is run before the check; otherwise a delayed
    // write back to the device would go unseen.
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (ProcessingAmpPanelTest, UserEditsWriteTheirEncodings)
{
    // The reset starts from off, so that the click in the last case turns it on and writes 256.
    showDevice (FX_AmpEnvReset, 0);
    struct Case
    {
        std::function<void()> edit;
        Write expected;
    };
    // Whole values go to the upper byte, so 10 becomes 0x0A00. The decay box stops at 126, which
    // is why 127 writes 0x7E00. Fractions are dropped, 20000.75 giving 20000. Balance and depth
    // add 64 first: -64 writes 0, and a depth of 10 writes 74 << 8 = 0x4A00.
    const Case cases[] = {
        { [&] { row.getBox (AmpRow::attack).setValue (10, juce::sendNotificationSync); }, { FX_AmpAttack, 0x0A00 } },
        { [&] { row.getBox (AmpRow::decay).setValue (127, juce::sendNotificationSync); }, { FX_AmpDecay, 0x7E00 } },
        { [&] { panel.getVolumeKnob().setValue (20000.75, juce::sendNotificationSync); }, { FX_AmpVolume, 20000 } },
        { [&] { panel.getDelaySend().setValue (12800.75, juce::sendNotificationSync); }, { FX_AmpDelay2Send, 12800 } },
        { [&] { panel.getBalanceKnob().setValue (-64, juce::sendNotificationSync); }, { FX_AmpBalance, 0 } },
        { [&] { panel.getBalanceKnob().setValue (63, juce::sendNotificationSync); }, { FX_AmpBalance, 0x7F00 } },
        { [&] { panel.getDepthKnob().setValue (10, juce::sendNotificationSync); }, { FX_AmpEnvelopeDepth, 0x4A00 } },
        { [&] { edit::click (row.getResetToggle()); }, { FX_AmpEnvReset, 256 } },
    };
    for (const auto& c : cases)
    {
        recorder.clear();
        c.edit();
        // The complete list is compared, so an edit that writes twice, or also writes a second
        // parameter, fails too. No pump() is needed, as the edits notify synchronously.
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { c.expected })) << c.expected.id.toString();
    }
}

TEST_F (ProcessingAmpPanelTest, TheThirdModeButtonShowsItsControlsBeforeTheEcho)
{
    ASSERT_EQ (row.getModeGroup().getModeCount(), 3);
    // Button 2 writes 2 << 8 = 0x200. There is no poll() between the click and the checks, so the
    // controls seen below were switched by the click itself.
    edit::click (*row.getModeGroup().buttons[2]);
    pump();
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { FX_AmpMode, 0x200 } }));
    EXPECT_TRUE (row.getBox (AmpRow::sustain).isVisible());
    EXPECT_FALSE (row.getBox (AmpRow::hold).isVisible());
    // In the hold modes the same decay box is at x = 157, so its position tells whether the row
    // was laid out again and not merely shown and hidden.
    EXPECT_EQ (row.getBox (AmpRow::decay).getBounds(), R (81, 192, 26, 20)) << "laid out for the sustain mode";

    recorder.clear();
    edit::click (*row.getModeGroup().buttons[0]);
    pump();
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { FX_AmpMode, 0 } }));
    // Modes 0 and 1 share this drawing, and only the flip tells them apart.
    EXPECT_TRUE (row.getHoldGraph().flipped);
}

TEST_F (ProcessingAmpPanelTest, AHoldDrawingDragWritesThroughItsBoxOneMessageLater)
{
    // The attack starts at 20, well below the top of 127, so a drag to the right has room to raise
    // it.
    showDevice (FX_AmpAttack, 20 << 8);
    showDevice (FX_AmpMode, 0x100);
    auto& graph = row.getHoldGraph();
    // The handle positions come from building the path, which takes each time as a fraction of
    // 127; the attack of 20 goes in as about 0.157. It has to happen before a handle is read.
    graph.buildAmpPath (graph.attack / 127.0f, graph.hold / 127.0f, graph.decay / 127.0f);
    const auto point = juce::Point<float> (graph.handles[0].x, graph.handles[0].y);
    graph.mouseMove (graphtest::at (graph, point));
    graph.mouseDown (graphtest::at (graph, point));
    graph.mouseDrag (graphtest::at (graph, point.translated (20.0f, 0.0f), point));
    graph.mouseUp (graphtest::at (graph, point.translated (20.0f, 0.0f), point));
    // The drag ends on a value that depends on the drawing's scale, so the test reads it back and
    // only requires that it grew. The box must already show it while nothing has been written.
    const int attack = (int) graph.attack;
    ASSERT_GT (attack, 20);
    EXPECT_EQ (row.getBox (AmpRow::attack).getValue(), (double) attack);
    EXPECT_TRUE (recorder.writes().empty()) << "the box's notification comes one message later";
    pump();
    ASSERT_FALSE (recorder.writes().empty());
    // Only the last write is compared, since a drag may produce several. It must carry the final
    // attack in the upper byte.
    EXPECT_EQ (recorder.writes().back(), (Write { FX_AmpAttack, attack << 8 }));
}

TEST_F (ProcessingAmpPanelTest, AModePastTheButtonsShowsTheSustainControlsAndLightsNoButton)
{
    // Past the data object's range (which stops device values at 2 << 8), handed to the panel directly.
    panel.setValueFromDevice (FX_AmpMode, 0x300);
    // 0x300 is mode 3, while the buttons end at mode 2. The sustain side is what such a mode falls
    // back to.
    EXPECT_TRUE (row.getSustainGraph().isVisible());
    EXPECT_FALSE (row.getHoldGraph().isVisible());
    EXPECT_TRUE (row.getBox (AmpRow::release).isVisible());
    // The fixture had shown mode 0 before, so a button left lit from that mode would be caught
    // here.
    for (int i = 0; i < row.getModeGroup().getModeCount(); ++i)
    {
        EXPECT_FALSE (row.getModeGroup().buttons[i]->getToggleState()) << i;
    }
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (ProcessingAmpPanelTest, NoteAndInfReturnToTheTimeHeldBefore)
{
    // The shared check knows nothing of this fixture, so it gets showDevice() as a function,
    // together with this block's hold and decay identifiers.
    amptest::expectNoteAndInfReturnToTheTimeHeldBefore (
        row, recorder, [this] (const juce::Identifier& id, int v) { showDevice (id, v); }, FX_AmpHold, FX_AmpDecay);
}

TEST_F (ProcessingAmpPanelTest, TheSustainDrawingWritesAtOnce)
{
    showDevice (FX_AmpMode, 0x200);
    auto& graph = row.getSustainGraph();
    // The path is rebuilt for the sustain mode first, so that the handles have positions to press
    // on.
    graph.updatePath();
    const auto& handle = graph.shape.handles[3];   // sustain, dragged down
    // The point is a copy, while the handle is a reference into the shape. The press position
    // therefore stays the same for the whole gesture, even when the drag moves the handle.
    const auto point = juce::Point<float> (handle.x, handle.y);
    graph.mouseMove (graphtest::at (graph, point));
    graph.mouseDown (graphtest::at (graph, point));
    graph.mouseDrag (graphtest::at (graph, point.translated (0.0f, 20.0f), point));
    // Neither pump() nor the mouse release has happened yet, so the write can only come from the
    // drag itself. This is the difference from the hold drawing, whose write waits for its box.
    ASSERT_FALSE (recorder.writes().empty()) << "written before any message runs";
    const int sustain = graph.data.sustain;
    EXPECT_EQ (recorder.writes().back(), (Write { FX_AmpSustain, sustain << 8 }));
    EXPECT_EQ (row.getBox (AmpRow::sustain).getValue(), (double) sustain);
    graph.mouseUp (graphtest::at (graph, point.translated (0.0f, 20.0f), point));
}

TEST_F (ProcessingAmpPanelTest, BitZeroColoursVolumeAndBitFourTheOtherCaptions)
{
    const auto dark = juce::Colour (GlobalModeCaptions::onText);
    auto isDark = [&] (SmallLabel& caption) { return caption.findColour (CorvanelColourIds::smallLabelText) == dark; };
    showMask (0x01);
    EXPECT_TRUE (isDark (panel.getCaption (P::volumeCaption)));
    EXPECT_FALSE (isDark (panel.getCaption (P::balanceCaption)));
    EXPECT_FALSE (isDark (row.getCaption (AmpRow::attack)));
    // The new mask replaces 0x01, so bit 0 is now clear and the volume caption must lose its dark
    // colour again, while bit 4 (0x10) darkens the others.
    showMask (0x10);
    EXPECT_FALSE (isDark (panel.getCaption (P::volumeCaption)));
    for (auto* caption : { &row.getCaption (AmpRow::attack), &row.getCaption (AmpRow::release), &row.getNoteCaption(),
                           &row.getInfCaption(), &row.getCaption (AmpRow::reset), &panel.getCaption (P::delayCaption),
                           &panel.getCaption (P::depthCaption), &panel.getCaption (P::balanceCaption) })
    {
        EXPECT_TRUE (isDark (*caption)) << caption->getText();
    }
    EXPECT_FALSE (isDark (row.getTitle())) << "the title keeps its colour";
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (ProcessingAmpPanelTest, RightClicksHitTheVisibleParameterControls)
{
    // The clicks go through a window's peer, so they reach whichever component really lies under
    // the point; a hidden or covered control would not answer.
    ShownWindow window;
    window.setSize (227, 465);
    window.addAndMakeVisible (panel);
    menutest::ScopedModalStep step;
    // Both the list of shown menus and the menu's parameter are cleared before each click.
    // Otherwise a click that opens nothing could report the parameter of the one before. An empty
    // identifier means that no menu came up.
    auto opened = [&] (juce::Component& c) {
        step.shown.clear();
        panel.getModulationMenu().setParameterId ({});
        edit::clickThroughPeer (window, window.getLocalPoint (&c, c.getLocalBounds().getCentre()), edit::right);
        return step.shown.empty() ? juce::Identifier() : panel.getModulationMenu().getParameterId();
    };
    EXPECT_EQ (opened (row.getBox (AmpRow::attack)), FX_AmpAttack);
    EXPECT_EQ (opened (row.getBox (AmpRow::hold)), FX_AmpHold);
    EXPECT_EQ (opened (panel.getDelaySend()), FX_AmpDelay2Send);
    EXPECT_EQ (opened (panel.getVolumeKnob()), FX_AmpVolume);
    EXPECT_EQ (opened (panel.getBalanceKnob()), FX_AmpBalance);
    EXPECT_EQ (opened (panel.getDepthKnob()), FX_AmpEnvelopeDepth);
    // The reset toggle and the mode buttons do write parameters, yet a right click on them opens
    // no menu.
    EXPECT_EQ (opened (row.getResetToggle()), juce::Identifier());
    EXPECT_EQ (opened (row.getModeGroup()), juce::Identifier());
    // The panel belongs to the fixture and outlives this local window, so it is taken out before
    // the window goes.
    window.removeChildComponent (&panel);
}

TEST_F (ProcessingAmpPanelTest, LayoutFollowsTheRules)
{
    // 227 x 465: upper half 232 high, t = 70; lower rows at 361 and 265.
    EXPECT_EQ (row.getBounds(), R (0, 0, 227, 232));
    // The title keeps 8 pixels free on both sides: 227 - 16 = 211. The drawing below keeps 16,
    // giving 195.
    EXPECT_EQ (row.getTitle().getBounds(), R (8, 8, 211, 20));
    EXPECT_EQ (row.getModeGroup().getBounds(), R (73, 32, 80, 20));
    EXPECT_EQ (row.getHoldGraph().getBounds(), R (16, 64, 195, 108));
    EXPECT_EQ (row.getBox (AmpRow::attack).getBounds(), R (8, 192, 46, 20));
    EXPECT_EQ (row.getResetToggle().getBounds(), R (58, 198, 16, 8));
    // The dash lies at 202, the middle of both the boxes (192 + 10) and the toggles (198 + 4). It
    // ends where its toggle begins: 42 + 16 = 58.
    EXPECT_EQ (row.getDash (AmpRow::resetDash).getBounds(), R (42, 202, 16, 1));
    EXPECT_EQ (row.getBox (AmpRow::hold).getBounds(), R (85, 192, 32, 20));
    EXPECT_EQ (row.getHoldToggle().getBounds(), R (128, 198, 16, 8));
    EXPECT_EQ (row.getDash (AmpRow::holdDash).getBounds(), R (113, 202, 15, 1));
    EXPECT_EQ (row.getBox (AmpRow::decay).getBounds(), R (157, 192, 28, 20));
    EXPECT_EQ (row.getDecayToggle().getBounds(), R (198, 198, 16, 8));
    // The bar is 2 pixels in from each side of its box: 157 + 2 = 159 and 28 - 4 = 24.
    EXPECT_EQ (row.getBar (AmpRow::decay).getBounds(), R (159, 210, 24, 8));

    // Captions and knobs share a centre, here 16 + 27 = 8 + 35 = 43, and each knob starts 20 below
    // the top of its row.
    EXPECT_EQ (panel.getCaption (P::balanceCaption).getBounds(), R (16, 361, 54, 12));
    EXPECT_EQ (panel.getBalanceKnob().getBounds(), R (8, 381, 70, 56));
    EXPECT_EQ (panel.getVolumeKnob().getBounds(), R (78, 381, 70, 58));
    EXPECT_EQ (panel.getCaption (P::depthCaption).getBounds(), R (144, 361, 78, 12));
    EXPECT_EQ (panel.getDelaySend().getBounds(), R (78, 285, 70, 59));

    // The sustain mode has its own column positions. The decay box then ends at 81 + 26 = 107,
    // exactly where its dash starts.
    showDevice (FX_AmpMode, 0x200);
    EXPECT_EQ (row.getBox (AmpRow::sustain).getBounds(), R (145, 192, 26, 20));
    EXPECT_EQ (row.getBox (AmpRow::release).getBounds(), R (189, 192, 26, 20));
    EXPECT_EQ (row.getDash (AmpRow::decayDash).getBounds(), R (107, 202, 11, 1));

    // With insets of 8 on both sides, a width of 10 would leave 10 - 16 = -6 for the title, so the
    // layout has to cope with less room than its margins need.
    panel.setBounds (0, 0, 10, 10);   // too small: nothing negative
    for (auto* c : panel.getChildren())
    {
        EXPECT_GE (c->getWidth(), 0);
        EXPECT_GE (c->getHeight(), 0);
    }
}
}   // namespace
