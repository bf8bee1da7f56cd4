// The effects block's routing buttons: the state each shows for the device's
// routing value and machine type, clicks through the window that ask for the
// other routing while the button waits for the device's answer, the MIDI
// machine and the empty cell doing nothing, the layout and the faces.
#include "../PanelTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/panels/fxblock/TrackRoutingButton.h"
#include "ui/panels/fxblock/TrackRoutingPanel.h"

using namespace paneltest;

namespace
{
constexpr int routingEffectsBlock = Vantu::Kit::numTracks;
// For a track, the button's position and the sound's index are the same number; 2 is T3 in the top
// row.
constexpr int routedTrack = 2;
constexpr int emptyCell = 12;
constexpr int del = 13;

// The buttons are templates on the kind of data object they drive, so each kind is tried in turn.
// The result is 1 for a source through the block, 2 for one around it and 3 for the MIDI machine;
// 0 marks a button that is neither kind, such as the empty cell's.
int stateOf (juce::Button& b)
{
    if (auto* sound = dynamic_cast<TrackRoutingButton<Vantu::Sound>*> (&b))
        return sound->getState();
    if (auto* fx = dynamic_cast<TrackRoutingButton<Vantu::Fx>*> (&b))
        return fx->getState();
    return 0;
}

class TrackRoutingPanelTest : public PanelTest
{
protected:
    TrackRoutingPanelTest() : PanelTest (routingEffectsBlock, { FX_DelayPrePost, FX_ReverbPrePost, FX_ExtInPrePost })
    {
        window.addAndMakeVisible (panel);
        window.setSize (540, 300);
        panel.setBounds (window.getLocalBounds());
        // Every source through the block, T3 and T10 on a drum machine.
        for (int t : { routedTrack, 9 })
        {
            // Machine type and routing are both set, because the state shown depends on the two
            // together.
            sound (t).setValueFromMachine (Sound_MachineType, 0, false);
            sound (t).setValueFromMachine (Sound_AmpPrePost, 0, false);
        }
        for (const auto& id : { FX_DelayPrePost, FX_ReverbPrePost, FX_ExtInPrePost })
            recorder.showFromDevice (id, 0);
        poll();
    }

    Vantu::Sound& sound (int track) { return *context.getKit().getSound (track); }

    // The panel fills the window from its origin, so a button's bounds serve as window
    // coordinates. Only pump() runs here and not poll(), which lets a test look at the button
    // before the device's value has come back.
    void clickOn (int position)
    {
        const auto& b = panel.getButton (position);
        edit::clickThroughPeer (window, b.getBounds().getCentre(), edit::left);
        pump();
    }

    // Members are destroyed in reverse order, so the panel goes before the window that holds it.
    ShownWindow window;
    TrackRoutingPanel panel { context };
    // A track's routing is stored in its own sound and not in the effects block, so it needs a
    // recorder besides the fixture's. This one watches T3 alone.
    WriteRecorder soundWrites { sound (routedTrack), { Sound_AmpPrePost } };
};

TEST_F (TrackRoutingPanelTest, TheTableNamesEveryCell)
{
    juce::StringArray names;
    // Each cell is written as name, index and kind: 1 for the tracks, 2 for the effect sources and
    // 0 for the empty cell, whose index is -1.
    for (const auto& e : TrackRoutingPanel::entries())
        names.add (e.name + ":" + juce::String (e.index) + ":" + juce::String (e.kind));
    EXPECT_EQ (names.joinIntoString (" "),
               "T1:0:1 T2:1:1 T3:2:1 T4:3:1 T5:4:1 T6:5:1 T7:6:1 T8:7:1 T9:8:1 T10:9:1 "
               "T11:10:1 T12:11:1 :-1:0 DEL:13:2 REV:14:2 IN:15:2");
    EXPECT_EQ (TrackRoutingPanel::entries()[13].routingId, FX_DelayPrePost);
    EXPECT_EQ (TrackRoutingPanel::entries()[15].routingId, FX_ExtInPrePost);
    EXPECT_EQ (TrackRoutingPanel::entries()[4].routingId, Sound_AmpPrePost);
    EXPECT_NE (dynamic_cast<EmptyRoutingButton*> (&panel.getButton (emptyCell)), nullptr);
}

TEST_F (TrackRoutingPanelTest, StatesFollowTheDeviceWithoutWritingAnything)
{
    struct Case
    {
        int routing;
        int machine;
        int state;
    };
    // Any routing other than 0 counts as around the block, 1 and 0x7F00 included. Machine 35 gives
    // state 3 whatever the routing is, and its neighbours 34 and 36 show that no other type near
    // it does.
    const Case cases[] = {
        { 0, 0, 1 },  { 256, 0, 2 },  { 1, 0, 2 },    { 0x7F00, 12, 2 },
        { 0, 35, 3 }, { 256, 35, 3 }, { 256, 34, 2 }, { 0, 36, 1 },
    };
    for (const auto& c : cases)
    {
        sound (routedTrack).setValueFromMachine (Sound_MachineType, c.machine, false);
        sound (routedTrack).setValueFromMachine (Sound_AmpPrePost, c.routing, false);
        poll();
        EXPECT_EQ (stateOf (panel.getButton (routedTrack)), c.state)
            << "routing " << c.routing << ", machine " << c.machine;
    }
    recorder.showFromDevice (FX_ReverbPrePost, 256);
    poll();
    EXPECT_EQ (stateOf (panel.getButton (14)), 2);
    EXPECT_EQ (stateOf (panel.getButton (del)), 1);
    pump();
    EXPECT_TRUE (soundWrites.writes().empty());
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (TrackRoutingPanelTest, AClickAsksForTheOtherRoutingAndTheButtonWaitsForTheDevice)
{
    poll();
    clickOn (routedTrack);
    EXPECT_EQ (soundWrites.writes(), (std::vector<Write> { { Sound_AmpPrePost, 256 } }));
    // The click has only sent a request. The state changes with the poll() below, when the new
    // value reaches the button.
    EXPECT_EQ (stateOf (panel.getButton (routedTrack)), 1) << "no change before the value comes back";
    poll();
    EXPECT_EQ (stateOf (panel.getButton (routedTrack)), 2);

    soundWrites.clear();
    // The button now shows 2, so the same click asks for the way back and writes 0.
    clickOn (routedTrack);
    EXPECT_EQ (soundWrites.writes(), (std::vector<Write> { { Sound_AmpPrePost, 0 } }));

    // The effect sources write to the effects block's own object, so this request appears in the
    // fixture's recorder.
    clickOn (del);
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { FX_DelayPrePost, 256 } }));
    EXPECT_EQ (stateOf (panel.getButton (del)), 1);
    poll();
    EXPECT_EQ (stateOf (panel.getButton (del)), 2);
}

TEST_F (TrackRoutingPanelTest, TheMidiMachineAndTheEmptyCellTakeClicksWithoutEffect)
{
    sound (routedTrack).setValueFromMachine (Sound_MachineType, TrackRouting::midiMachineType, false);
    poll();
    // Both clicks are followed by a poll(), so a state change or a write that came late would
    // still be caught.
    clickOn (routedTrack);
    clickOn (emptyCell);
    poll();
    EXPECT_TRUE (soundWrites.writes().empty());
    EXPECT_TRUE (recorder.writes().empty());

    // Another machine: the track can be routed again.
    sound (routedTrack).setValueFromMachine (Sound_MachineType, 3, false);
    poll();
    clickOn (routedTrack);
    EXPECT_EQ (soundWrites.writes(), (std::vector<Write> { { Sound_AmpPrePost, 256 } }));
}

TEST_F (TrackRoutingPanelTest, TwoRowsAroundTheBlock)
{
    // 540 x 300: x0 = (540 - 370) / 2 + 4 = 89, y0 = (300 - 132) / 2 = 84.
    for (int k = 0; k < 8; ++k)
    {
        // Columns are 46 apart, so the last button of a row starts at 89 + 7 * 46 = 411. The
        // second row holds positions 8 to 15 and lies 88 lower.
        EXPECT_EQ (panel.getButton (k).getBounds(), juce::Rectangle<int> (89 + 46 * k, 80, 34, 52)) << k;
        EXPECT_EQ (panel.getButton (8 + k).getBounds(), juce::Rectangle<int> (89 + 46 * k, 168, 34, 52)) << 8 + k;
    }
}

TEST_F (TrackRoutingPanelTest, FacesShowTheConnectorOnlyThroughTheBlock)
{
    const auto accent = juce::Colour (0xff8c4e4f);
    auto pixel = [] (juce::Component& c, int x, int y) {
        return c.createComponentSnapshot (c.getLocalBounds()).getPixelAt (x, y);
    };
    poll();
    auto& top = panel.getButton (routedTrack);
    auto& bottom = panel.getButton (9);
    // The buttons are 34 x 52, so x = 17 is the middle. The two probes mirror each other, 8 pixels
    // from the edge that faces the block: 52 - 8 = 44 for the top row and 8 for the bottom row.
    EXPECT_EQ (pixel (top, 17, 44), accent) << "the top row's connector points down to the block";
    EXPECT_EQ (pixel (bottom, 17, 8), accent) << "the bottom row's connector points up to the block";

    sound (routedTrack).setValueFromMachine (Sound_AmpPrePost, 256, false);
    poll();
    // A routing of 256 leads around the block: the connector must disappear, and the square takes
    // its dim colour.
    EXPECT_NE (pixel (top, 17, 44), accent);
    EXPECT_EQ (pixel (top, 2, 20), juce::Colour (0xff5b3939)) << "the dim square";
}
}   // namespace
