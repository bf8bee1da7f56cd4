// The delay, reverb and external input panels of the effects tab: per panel a
// table of device value -> shown state and of user value -> written value for
// every control, the graphs following both, the global-mode captions by bit,
// the right-click targets through synthesized mouse events, and the layouts.
#include "../PanelTestSupport.h"
#include "../modulation/MenuTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/panels/effects/DelayPanel.h"
#include "ui/panels/effects/MasterInputPanel.h"
#include "ui/panels/effects/ReverbPanel.h"

using namespace paneltest;

namespace
{
// Drives the delay, reverb and external input panels on the effects object, whose index is the
// number of tracks. A shared fixture adds three things to PanelTest: writing a setting, comparing
// caption colours with the global-mode look and finding which menu a right click opens. Each panel
// then has its own fixture with fixed bounds and tests for device values shown without a write,
// user edits in their encoding, captions, menus and layout. A setting or device value needs a poll
// before the controls are read, while a user edit is checked at once.
constexpr int effects = Vantu::Kit::numTracks;

// The effects object and its recorder, the settings for the global mode.
class EffectPanelTest : public PanelTest
{
protected:
    EffectPanelTest() : PanelTest (effects) {}

    void setSetting (const juce::Identifier& id, int value)
    {
        // Goes to the settings object and not through the recorder, so it leaves the list of
        // writes alone. The poll is left to the caller.
        context.getSettings().setValueFromMachine (id, value, false);
    }

    // Whether each caption shows the global-mode look.
    static bool allGlobal (const std::vector<SmallLabel*>& captions, bool global)
    {
        // Each caption must match the one look asked for, so with global false it demands the off
        // colour everywhere, not just that some caption is unlit. An empty list gives true.
        for (auto* c : captions)
            if (c->findColour (CorvanelColourIds::smallLabelBackground).getARGB()
                != (global ? GlobalModeCaptions::onBackground : GlobalModeCaptions::offBackground))
                return false;
        return true;
    }

    // Right clicks through the window's peer at the centres of the components:
    // the identifier whose menu opened, or none.
    std::vector<juce::Identifier> rightClickTargets (ParameterPanel& panel,
                                                     const std::vector<juce::Component*>& targets, juce::Point<int> gap)
    {
        // The window gets the panel's size and the panel its top left corner, so a point in the
        // panel is the same point in the window and the clicks need no further conversion.
        ShownWindow window;
        window.setSize (panel.getWidth(), panel.getHeight());
        window.addAndMakeVisible (panel);
        panel.setTopLeftPosition (0, 0);
        poll();
        menutest::ScopedModalStep step;
        std::vector<juce::Identifier> out;
        auto clickAt = [&] (juce::Point<int> at) {
            // FX_None marks that nothing opened. It is set before each click, as the menu would
            // otherwise still hold the parameter of the previous one, and is turned into a null
            // identifier for the result.
            panel.getModulationMenu().setParameterId (FX_None);
            edit::clickThroughPeer (window, at, edit::right);
            const auto id = panel.getModulationMenu().getParameterId();
            out.push_back (id == FX_None ? juce::Identifier() : id);
        };
        for (auto* target : targets)
            clickAt (panel.getLocalPoint (target, target->getLocalBounds().getCentre()));
        clickAt (gap);
        window.removeChildComponent (&panel);
        return out;
    }
};

//==============================================================================
class DelayPanelTest : public EffectPanelTest
{
protected:
    DelayPanelTest()
    {
        panel.setParameterIds (FX_DelayTime, FX_DelayFeedback, FX_DelayHpFilter, FX_DelayLpFilter, FX_DelayWidth,
                               FX_DelayPingPong, FX_DelayReverbSend, FX_DelayVolume, FX_None);
        panel.setBounds (0, 0, 600, 220);
    }

    DelayPanel panel { context, effects };
};

TEST_F (DelayPanelTest, DeviceValuesShowOnTheControlsAndTheDiagramWithoutAWrite)
{
    auto& d = panel.getDiagram();
    struct Case
    {
        const juce::Identifier& id;
        int v;
        std::function<double()> shown;
        double control;
        std::function<double()> drawn;
        double diagram;
    };
    // For rows that check no part of the diagram: 0 is compared with 0, and the row tests the
    // control alone.
    const auto none = [] { return 0.0; };
    // The time knob runs 256 above the device value, so 32512 shows 32768, and the diagram gets
    // that divided by 256, 128. Feedback counts 64 as 100 percent: 127 * 100 / 64 = 198.4, drawn
    // as 198. Width is centred on 0x4000, so 0 shows -16384 and draws -64. Ping-pong needs a full
    // 256 to be on; 255 is still off.
    const Case cases[] = {
        { FX_DelayTime, 0, [&] { return panel.getTimeKnob().getValue(); }, 256, [&] { return d.time; }, 1 },
        { FX_DelayTime, 32512, [&] { return panel.getTimeKnob().getValue(); }, 32768, [&] { return d.time; }, 128 },
        { FX_DelayFeedback, 127 * 256, [&] { return panel.getFeedbackKnob().getValue(); }, 127,
          [&] { return d.feedback; }, 198 },
        { FX_DelayFeedback, 64 * 256, [&] { return panel.getFeedbackKnob().getValue(); }, 64,
          [&] { return d.feedback; }, 100 },
        { FX_DelayWidth, 0x4000, [&] { return panel.getWidthKnob().getValue(); }, 0, [&] { return d.stereoWidth; }, 0 },
        { FX_DelayWidth, 0, [&] { return panel.getWidthKnob().getValue(); }, -16384, [&] { return d.stereoWidth; },
          -64 },
        { FX_DelayPingPong, 255, [&] { return panel.getPingPongSwitch().getToggleState(); }, 0,
          [&] { return d.pingPong; }, 0 },
        { FX_DelayPingPong, 256, [&] { return panel.getPingPongSwitch().getToggleState(); }, 1,
          [&] { return d.pingPong; }, 1 },
        { FX_DelayHpFilter, 5000, [&] { return panel.getHpKnob().getValue(); }, 5000, none, 0 },
        { FX_DelayLpFilter, 7000, [&] { return panel.getLpKnob().getValue(); }, 7000, none, 0 },
        { FX_DelayVolume, 9000, [&] { return panel.getVolumeKnob().getValue(); }, 9000, none, 0 },
        { FX_DelayReverbSend, 12000, [&] { return panel.getSendSlider().getValue(); }, 12000, none, 0 },
    };
    for (const auto& c : cases)
    {
        recorder.showFromDevice (c.id, c.v);
        poll();
        EXPECT_EQ (c.shown(), c.control) << c.id.toString() << " = " << c.v;
        EXPECT_EQ (c.drawn(), c.diagram) << c.id.toString() << " = " << c.v;
    }
    // The last feedback row left the knob at 64, and later rows do not touch it; the text shows
    // the percentage, not the step.
    EXPECT_EQ (panel.getFeedbackKnob().getShownText(), "100");
    // Runs what is still queued, so that a write posted late would be caught as well.
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (DelayPanelTest, UserValuesAreWrittenInTheDeviceEncodingAndMoveTheDiagram)
{
    // Has to come before the table: the ping-pong row reads the switch while the table is built,
    // and works out from it what one click will write and draw.
    poll();
    auto& d = panel.getDiagram();
    struct Case
    {
        std::function<void()> edit;
        Write expected;
        std::function<double()> drawn;
        double diagram;
    };
    // The reverse of the encodings shown for device values. Time loses its fraction and then 256:
    // 512.75 becomes 512 and is written as 256, while the diagram gets exactly 2.0. Width adds
    // 0x4000: 256 is written as 16640 and drawn as 1. Filters, volume and send go out as they are,
    // less any fraction.
    const Case cases[] = {
        { [&] { panel.getTimeKnob().setValue (32768.0, juce::sendNotificationSync); },
          { FX_DelayTime, 32512 },
          [&] { return d.time; },
          128 },
        { [&] { panel.getTimeKnob().setValue (512.75, juce::sendNotificationSync); },
          { FX_DelayTime, 256 },
          [&] { return d.time; },
          2.0 },
        { [&] { panel.getFeedbackKnob().setValue (64.0, juce::sendNotificationSync); },
          { FX_DelayFeedback, 64 * 256 },
          [&] { return d.feedback; },
          100 },
        { [&] { panel.getWidthKnob().setValue (-16384.0, juce::sendNotificationSync); },
          { FX_DelayWidth, 0 },
          [&] { return d.stereoWidth; },
          -64 },
        { [&] { panel.getWidthKnob().setValue (256.0, juce::sendNotificationSync); },
          { FX_DelayWidth, 16640 },
          [&] { return d.stereoWidth; },
          1 },
        { [&] { panel.getHpKnob().setValue (1234.5, juce::sendNotificationSync); },
          { FX_DelayHpFilter, 1234 },
          [] { return 0.0; },
          0 },
        { [&] { panel.getLpKnob().setValue (4321.0, juce::sendNotificationSync); },
          { FX_DelayLpFilter, 4321 },
          [] { return 0.0; },
          0 },
        { [&] { panel.getVolumeKnob().setValue (20000.0, juce::sendNotificationSync); },
          { FX_DelayVolume, 20000 },
          [] { return 0.0; },
          0 },
        { [&] { panel.getSendSlider().setValue (12800.75, juce::sendNotificationSync); },
          { FX_DelayReverbSend, 12800 },
          [] { return 0.0; },
          0 },
        { [&] { edit::click (panel.getPingPongSwitch()); },
          { FX_DelayPingPong, panel.getPingPongSwitch().getToggleState() ? 0 : 256 },
          [&] { return d.pingPong; },
          panel.getPingPongSwitch().getToggleState() ? 0.0 : 1.0 },
    };
    for (const auto& c : cases)
    {
        recorder.clear();
        c.edit();
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { c.expected })) << c.expected.id.toString();
        // Read before the poll, so the diagram must have moved with the edit and not with the
        // value coming back.
        EXPECT_DOUBLE_EQ (c.drawn(), c.diagram) << c.expected.id.toString();
        poll();
    }
    EXPECT_EQ (panel.getSendSlider().highlightLevel, 1.0f) << "the send lights on a user edit";
}

TEST_F (DelayPanelTest, DragsKeepTheUsersValueAndDoubleClicksReturnToTheDefaults)
{
    poll();
    // Leaves the mouse button down. The device value 0 arriving meanwhile would turn the knob to
    // -16384, yet the value under the hand must stay; the release then frees the knob for the
    // second part.
    edit::pressAndDrag (panel.getWidthKnob(), 30.0f);
    const double underHand = panel.getWidthKnob().getValue();
    recorder.showFromDevice (FX_DelayWidth, 0);
    poll();
    EXPECT_EQ (panel.getWidthKnob().getValue(), underHand);
    edit::release (panel.getWidthKnob());

    const std::pair<const juce::Identifier*, juce::Slider*> knobs[] = { { &FX_DelayTime, &panel.getTimeKnob() },
                                                                        { &FX_DelayWidth, &panel.getWidthKnob() },
                                                                        { &FX_DelayFeedback,
                                                                          &panel.getFeedbackKnob() } };
    for (const auto& [id, knob] : knobs)
    {
        const int d = defaultOf (*id);
        // Moves the knob away from its default first, because a slider set to the value it already
        // has reports no change and nothing would be written. A default of 0 needs another start
        // value, hence 0x1000.
        recorder.showFromDevice (*id, d == 0 ? 0x1000 : 0);
        poll();
        recorder.clear();
        edit::doubleClick (*knob);
        ASSERT_EQ (recorder.writes().size(), 1u) << id->toString();
        // The feedback knob moves in whole steps and drops the low byte, so a default of 0x3280
        // would come back as 0x3200. Time and width work in device units and return the default in
        // full.
        EXPECT_EQ (recorder.writes()[0].value, *id == FX_DelayFeedback ? (d >> 8) << 8 : d) << id->toString();
    }
}

TEST_F (DelayPanelTest, CaptionsFollowBitSixAndRightClicksOpenTheirParameters)
{
    std::vector<SmallLabel*> captions;
    for (int i = 0; i < 8; ++i)
        captions.push_back (&panel.getCaption (i));
    // 0x40 is bit six alone and 0xBF is everything in the byte but that bit, so the captions must
    // follow this bit and ignore the others. The order switches them on, off and on again.
    for (const auto& [mask, global] : { std::pair { 0x40, true }, { 0xBF, false }, { 0, false }, { 0xFF, true } })
    {
        setSetting (Settings_GlobalModeMask, mask);
        poll();
        EXPECT_TRUE (allGlobal (captions, global)) << mask;
    }

    // Nine targets and the gap give ten results; the last two are null, for the diagram and for
    // the free spot at x 595, beyond the diagram's right edge at 582.
    const auto hits = rightClickTargets (panel,
                                         { &panel.getTimeKnob(), &panel.getFeedbackKnob(), &panel.getHpKnob(),
                                           &panel.getLpKnob(), &panel.getWidthKnob(), &panel.getSendSlider(),
                                           &panel.getVolumeKnob(), &panel.getPingPongSwitch(), &panel.getDiagram() },
                                         { 595, 2 });
    EXPECT_EQ (hits,
               (std::vector<juce::Identifier> { FX_DelayTime,
                                                FX_DelayFeedback,
                                                FX_DelayHpFilter,
                                                FX_DelayLpFilter,
                                                FX_DelayWidth,
                                                FX_DelayReverbSend,
                                                FX_DelayVolume,
                                                FX_DelayPingPong,
                                                {},
                                                {} }));
}

TEST_F (DelayPanelTest, LaysOutTwoRowsBesideTheDiagram)
{
    EXPECT_EQ (panel.getDiagram().getBounds(), juce::Rectangle<int> (435, 36, 147, 147));
    // Columns are 82 wide from x 8, so they start at 8, 90, 172 and 254. Captions are centred over
    // them: 19 + 30 = 49 = 8 + 41.
    EXPECT_EQ (panel.getTimeKnob().getBounds(), juce::Rectangle<int> (8, 32, 82, 57));
    EXPECT_EQ (panel.getCaption (0).getBounds(), juce::Rectangle<int> (19, 12, 60, 14));
    EXPECT_EQ (panel.getPingPongSwitch().getBounds(), juce::Rectangle<int> (90, 32, 82, 32));
    EXPECT_EQ (panel.getCaption (4).getBounds(), juce::Rectangle<int> (181, 12, 64, 14)) << "Stereo Width";
    EXPECT_EQ (panel.getFeedbackKnob().getBounds(), juce::Rectangle<int> (254, 32, 82, 57));
    EXPECT_EQ (panel.getHpKnob().getBounds(), juce::Rectangle<int> (8, 137, 82, 57));
    EXPECT_EQ (panel.getCaption (2).getY(), 117);
    // Narrower than its column but centred in the third one: 188 + 25 = 213 = 172 + 41, the same
    // middle as the Stereo Width caption above it.
    EXPECT_EQ (panel.getSendSlider().getBounds(), juce::Rectangle<int> (188, 142, 50, 53));
    EXPECT_EQ (panel.getVolumeKnob().getBounds(), juce::Rectangle<int> (254, 137, 82, 57));
    panel.setSize (10, 10);
    EXPECT_GE (panel.getVolumeKnob().getHeight(), 0);
}

//==============================================================================
class ReverbPanelTest : public EffectPanelTest
{
protected:
    ReverbPanelTest()
    {
        // The captions are numbered in this same order: 0 is the pre-delay, 1 the decay and 5 the
        // high-pass filter, as the layout test reads them.
        panel.setParameterIds (FX_ReverbPreDelay, FX_ReverbDecayTime, FX_ReverbShelvingFrequency, FX_ReverbShelvingGain,
                               FX_ReverbLpFilter, FX_ReverbHpFilter, FX_ReverbVolume);
        panel.setBounds (0, 0, 700, 240);
    }

    ReverbPanel panel { context, effects };
};

TEST_F (ReverbPanelTest, DeviceValuesShowOnKnobsAndGraphsWithoutAWrite)
{
    auto& in = panel.getInputGraph();
    auto& shelf = panel.getShelvingGraph();
    struct Case
    {
        const juce::Identifier& id;
        int v;
        std::function<double()> shown;
        double control;
        std::function<double()> drawn;
        double graph;
    };
    const auto none = [] { return 0.0; };
    // The decay knob runs from 1 to 128, one above the high byte, and shows 128 as infinity. The
    // other knobs carry the device value unshifted while the graphs take v >> 8: 40 * 256 moves
    // the shelving point to x 40. On the input graph the low-pass value is the bandwidth and the
    // high-pass value the x of the first point.
    const Case cases[] = {
        { FX_ReverbDecayTime, 0, [&] { return panel.getDecayKnob().getValue(); }, 1, none, 0 },
        { FX_ReverbDecayTime, 127 * 256, [&] { return panel.getDecayKnob().getValue(); }, 128,
          [&] { return panel.getDecayKnob().showsInfinity(); }, 1 },
        { FX_ReverbShelvingFrequency, 40 * 256, [&] { return panel.getFrequencyKnob().getValue(); }, 40 * 256,
          [&] { return shelf.breakpoints[0].x; }, 40 },
        { FX_ReverbShelvingGain, 30 * 256, [&] { return panel.getGainKnob().getValue(); }, 30 * 256,
          [&] { return shelf.breakpoints[1].level; }, 30 },
        { FX_ReverbLpFilter, 50 * 256, [&] { return panel.getLpKnob().getValue(); }, 50 * 256,
          [&] { return in.bandwidth; }, 50 },
        { FX_ReverbHpFilter, 20 * 256, [&] { return panel.getHpKnob().getValue(); }, 20 * 256,
          [&] { return in.breakpoints[0].x; }, 20 },
        { FX_ReverbVolume, 9000, [&] { return panel.getVolumeKnob().getValue(); }, 9000, none, 0 },
        { FX_ReverbPreDelay, 3000, [&] { return panel.getPreDelayKnob().getValue(); }, 3000, none, 0 },
    };
    for (const auto& c : cases)
    {
        recorder.showFromDevice (c.id, c.v);
        poll();
        EXPECT_EQ (c.shown(), c.control) << c.id.toString() << " = " << c.v;
        EXPECT_EQ (c.drawn(), c.graph) << c.id.toString() << " = " << c.v;
    }
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (ReverbPanelTest, UserValuesAndGraphDragsWriteClampedKnobValues)
{
    poll();
    struct Case
    {
        std::function<void()> edit;
        std::vector<Write> expected;
    };
    // The decay subtracts 1 before the shift: 128 gives 127 * 256 = 32512. The graph rows set the
    // graph's fields by hand and then send the message for a moved point, in place of real mouse
    // events.
    const Case cases[] = {
        { [&] { panel.getDecayKnob().setValue (1.0, juce::sendNotificationSync); }, { { FX_ReverbDecayTime, 0 } } },
        { [&] { panel.getDecayKnob().setValue (128.0, juce::sendNotificationSync); },
          { { FX_ReverbDecayTime, 32512 } } },
        { [&] { panel.getHpKnob().setValue (2560.5, juce::sendNotificationSync); }, { { FX_ReverbHpFilter, 2560 } } },
        { [&] { panel.getPreDelayKnob().setValue (100.0, juce::sendNotificationSync); },
          { { FX_ReverbPreDelay, 100 } } },
        { [&] {   // the band end dragged beyond the widest band
             // 200 is more than the knob can hold: it ends at 127 and is written as 127 * 256,
             // while the high-pass value 10 passes unchanged.
             panel.getInputGraph().bandwidth = 200;
             panel.getInputGraph().breakpoints[0].x = 10;
             // The number in the message names the moved point: 1 is the band end and leads to the
             // low-pass write, 0 the first point and the high-pass write. The expected writes
             // stand in the order of sending.
             panel.getInputGraph().sendChangeMessage (FilterGraph::movedMessage (1));
             panel.getInputGraph().sendChangeMessage (FilterGraph::movedMessage (0));
             pump();
         },
          { { FX_ReverbLpFilter, 127 * 256 }, { FX_ReverbHpFilter, 10 * 256 } } },
        { [&] {
             // Here point 0 carries the frequency in x and point 1 the gain in its level, so 60 is
             // written as 15360 and 127 as 32512.
             panel.getShelvingGraph().breakpoints[0].x = 60;
             panel.getShelvingGraph().breakpoints[1].level = 127;
             panel.getShelvingGraph().sendChangeMessage (FilterGraph::movedMessage (0));
             panel.getShelvingGraph().sendChangeMessage (FilterGraph::movedMessage (1));
             pump();
         },
          { { FX_ReverbShelvingFrequency, 60 * 256 }, { FX_ReverbShelvingGain, 32512 } } },
    };
    for (const auto& c : cases)
    {
        recorder.clear();
        c.edit();
        EXPECT_EQ (recorder.writes(), c.expected);
        poll();
    }
    EXPECT_EQ (panel.getLpKnob().getValue(), 127 * 256);
    EXPECT_EQ (panel.getGainKnob().getValue(), 32512);

    recorder.clear();
    panel.getLpKnob().setValue (80 * 256, juce::sendNotificationSync);
    EXPECT_EQ (panel.getInputGraph().bandwidth, 80) << "a knob edit moves its graph";

    const int d = defaultOf (FX_ReverbDecayTime);
    // Off the default first, as otherwise the double click would change nothing and write nothing.
    recorder.showFromDevice (FX_ReverbDecayTime, d == 0 ? 0x1000 : 0);
    poll();
    recorder.clear();
    edit::doubleClick (panel.getDecayKnob());
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { FX_ReverbDecayTime, d } }))
        << "the default comes back unchanged";
}

TEST_F (ReverbPanelTest, CaptionsFollowBitSevenAndGraphsOpenNoMenu)
{
    std::vector<SmallLabel*> captions;
    for (int i = 0; i < 7; ++i)
        captions.push_back (&panel.getCaption (i));
    // 0x80 is bit seven alone, 0x7F is every lower bit. The second turn shows both that the look
    // goes away again and that the other bits do not cause it.
    for (const auto& [mask, global] : { std::pair { 0x80, true }, { 0x7F, false } })
    {
        setSetting (Settings_GlobalModeMask, mask);
        poll();
        EXPECT_TRUE (allGlobal (captions, global)) << mask;
    }
    const auto hits = rightClickTargets (panel,
                                         { &panel.getDecayKnob(), &panel.getFrequencyKnob(), &panel.getGainKnob(),
                                           &panel.getLpKnob(), &panel.getHpKnob(), &panel.getVolumeKnob(),
                                           &panel.getPreDelayKnob(), &panel.getInputGraph(),
                                           &panel.getShelvingGraph() },
                                         { 695, 2 });
    EXPECT_EQ (hits,
               (std::vector<juce::Identifier> { FX_ReverbDecayTime,
                                                FX_ReverbShelvingFrequency,
                                                FX_ReverbShelvingGain,
                                                FX_ReverbLpFilter,
                                                FX_ReverbHpFilter,
                                                FX_ReverbVolume,
                                                FX_ReverbPreDelay,
                                                {},
                                                {},
                                                {} }));
}

TEST_F (ReverbPanelTest, LaysOutFiveColumnsAndTitles)
{
    EXPECT_EQ (panel.getCaption (0).getBounds(), juce::Rectangle<int> (8, 12, 64, 14));
    EXPECT_EQ (panel.getPreDelayKnob().getBounds(), juce::Rectangle<int> (8, 32, 64, 58));
    EXPECT_EQ (panel.getCaption (1).getPosition(), juce::Point<int> (142, 12));
    EXPECT_EQ (panel.getDecayKnob().getPosition(), juce::Point<int> (98, 47));
    EXPECT_EQ (panel.getCaption (2).getPosition(), juce::Point<int> (269, 12));
    EXPECT_EQ (panel.getFrequencyKnob().getPosition(), juce::Point<int> (275, 32));
    EXPECT_EQ (panel.getShelvingTitle().getBounds(), juce::Rectangle<int> (338, 11, 244, 12));
    // The graph lies 4 pixels inside its title on either side: 338 + 4 = 342 and 342 + 236 = 578 =
    // 582 - 4.
    EXPECT_EQ (panel.getShelvingGraph().getBounds(), juce::Rectangle<int> (342, 34, 236, 52));
    EXPECT_EQ (panel.getCaption (3).getPosition(), juce::Point<int> (591, 12));
    EXPECT_EQ (panel.getGainKnob().getPosition(), juce::Point<int> (597, 32));
    // The second row repeats the first 104 pixels lower: captions at 12 and 116, knobs at 32 and
    // 136, titles at 11 and 115, graphs at 34 and 138.
    EXPECT_EQ (panel.getCaption (5).getY(), 116);
    EXPECT_EQ (panel.getHpKnob().getY(), 136);
    EXPECT_EQ (panel.getInputTitle().getPosition(), juce::Point<int> (338, 115));
    EXPECT_EQ (panel.getInputGraph().getBounds(), juce::Rectangle<int> (342, 138, 236, 52));

    auto& title = panel.getShelvingTitle();
    EXPECT_EQ (title.getText(), "FEEDBACK SHELVING");
    EXPECT_GT (title.getTextBox().getX(), 4) << "room for the left line";
    EXPECT_LT (title.getTextBox().getRight(), title.getWidth() - 4) << "room for the right line";
}

//==============================================================================
class MasterInputPanelTest : public EffectPanelTest
{
protected:
    MasterInputPanelTest()
    {
        // Takes no arguments, unlike the other two: this panel brings its own identifiers, the
        // FX_ExtIn ones checked below.
        panel.setParameterIds();
        panel.setBounds (0, 0, 300, 250);
    }

    MasterInputPanel panel { context, effects };
};

TEST_F (MasterInputPanelTest, ValuesTravelInTheirEncodings)
{
    struct Shown
    {
        const juce::Identifier& id;
        int v;
        std::function<double()> shown;
        double control;
    };
    // Only the balance is shifted and centred: 0x4000 >> 8 is 64, shown as 0. Level and sends show
    // the device value as it is.
    const Shown shown[] = {
        { FX_ExtInInputLevel, 12345, [&] { return panel.getLevelKnob().getValue(); }, 12345 },
        { FX_ExtInInputBalance, 0x4000, [&] { return panel.getPanKnob().getValue(); }, 0 },
        { FX_ExtInInputBalance, 0, [&] { return panel.getPanKnob().getValue(); }, -64 },
        { FX_ExtInDelaySend, 20000, [&] { return panel.getDelaySend().getValue(); }, 20000 },
        { FX_ExtInReverbSend, 30000, [&] { return panel.getReverbSend().getValue(); }, 30000 },
    };
    for (const auto& c : shown)
    {
        recorder.showFromDevice (c.id, c.v);
        poll();
        EXPECT_EQ (c.shown(), c.control) << c.id.toString();
    }
    pump();
    EXPECT_TRUE (recorder.writes().empty());

    struct Edit
    {
        std::function<void()> edit;
        Write expected;
    };
    // The rows above leave the pan at -64, so 63 has to come first: an edit to -64 at that point
    // would change nothing and write nothing. The pan writes (63 + 64) * 256 = 0x7F00, then 0 and
    // 0x4000. Sends lose their fraction, 100.5 becoming 100.
    const Edit edits[] = {
        { [&] { panel.getPanKnob().setValue (63.0, juce::sendNotificationSync); }, { FX_ExtInInputBalance, 0x7F00 } },
        { [&] { panel.getPanKnob().setValue (-64.0, juce::sendNotificationSync); }, { FX_ExtInInputBalance, 0 } },
        { [&] { panel.getPanKnob().setValue (0.0, juce::sendNotificationSync); }, { FX_ExtInInputBalance, 0x4000 } },
        { [&] { panel.getDelaySend().setValue (12800.75, juce::sendNotificationSync); }, { FX_ExtInDelaySend, 12800 } },
        { [&] { panel.getReverbSend().setValue (100.5, juce::sendNotificationSync); }, { FX_ExtInReverbSend, 100 } },
        { [&] { panel.getLevelKnob().setValue (256.0, juce::sendNotificationSync); }, { FX_ExtInInputLevel, 256 } },
    };
    for (const auto& c : edits)
    {
        recorder.clear();
        c.edit();
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { c.expected })) << c.expected.id.toString();
        poll();
    }
}

TEST_F (MasterInputPanelTest, MonoOrStereoChoosesTheTextsAndBitOneTheCaptionColours)
{
    struct Case
    {
        int mode;
        const char* caption;
        const char* levelTip;
        const char* delayTip;
    };
    // Both 1 and 256 mean stereo, so the mode is not shifted before it is compared with 0; 1 >> 8
    // would be 0 and read as mono. The mono row in between brings its texts back, so 256 has to
    // change them itself.
    const Case cases[] = {
        { 0, "Pan LR", "Level of the external mono inputs.",
          "Amount to send to the delay effect for external mono inputs." },
        { 1, "Balance LR", "Level of the stereo input signal.",
          "Amount to send to the delay effect for the external stereo input signal." },
        { 0, "Pan LR", "Level of the external mono inputs.",
          "Amount to send to the delay effect for external mono inputs." },
        { 256, "Balance LR", "Level of the stereo input signal.",
          "Amount to send to the delay effect for the external stereo input signal." },
    };
    for (const auto& c : cases)
    {
        setSetting (Settings_ExternalInMonoStereoMode, c.mode);
        poll();
        EXPECT_EQ (panel.getPanCaption().getText(), c.caption) << c.mode;
        EXPECT_EQ (panel.getLevelKnob().getTooltip(), c.levelTip) << c.mode;
        EXPECT_EQ (panel.getDelaySend().getTooltip(), c.delayTip) << c.mode;
    }
    // Back to mono, because the last row left the stereo texts in place.
    setSetting (Settings_ExternalInMonoStereoMode, 0);
    poll();
    EXPECT_EQ (panel.getPanKnob().getTooltip(), "Pan for the external mono inputs.");
    EXPECT_EQ (panel.getReverbSend().getTooltip(), "Amount to send to the reverb effect for external mono inputs.");

    const std::vector<SmallLabel*> captions { &panel.getInputCaption(), &panel.getPanCaption(),
                                              &panel.getReverbCaption(), &panel.getDelayCaption() };
    // Bit one has the value 2; its neighbours 1 and 4 must not light the captions.
    for (const auto& [mask, global] : { std::pair { 2, true }, { 1, false }, { 4, false }, { 0xFF, true } })
    {
        setSetting (Settings_GlobalModeMask, mask);
        poll();
        EXPECT_TRUE (allGlobal (captions, global)) << mask;
    }
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (MasterInputPanelTest, LayoutAndRightClickTargets)
{
    EXPECT_EQ (panel.getLevelKnob().getBounds(), juce::Rectangle<int> (4, 32, 146, 56));
    EXPECT_EQ (panel.getPanKnob().getBounds(), juce::Rectangle<int> (150, 32, 146, 56));
    EXPECT_EQ (panel.getDelaySend().getY(), 124);
    // Centred in the second column, which runs from 150 to 296: 194 + 29 = 223 = 150 + 73.
    EXPECT_EQ (panel.getReverbSend().getBounds(), juce::Rectangle<int> (194, 124, 58, 56));

    // The gap point at y 97 lies between the knobs, which end at 88, and the sends, which begin at
    // 124.
    const auto hits = rightClickTargets (
        panel, { &panel.getLevelKnob(), &panel.getPanKnob(), &panel.getDelaySend(), &panel.getReverbSend() },
        { 150, 97 });
    EXPECT_EQ (hits,
               (std::vector<juce::Identifier> {
                   FX_ExtInInputLevel, FX_ExtInInputBalance, FX_ExtInDelaySend, FX_ExtInReverbSend, {} }));
}
}   // namespace
