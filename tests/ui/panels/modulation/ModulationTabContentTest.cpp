// The page of one MIDI source of a track on a real kit without a worker:
// captions, depth values from the device, user edits of the depths, the
// highlight fade and the layout.
#include "model/Sound.h"
#include "model/tables/ParameterIds.h"
#include "ui/panels/modulation/DestinationGroups.h"
#include "ui/panels/modulation/ModulationTabContent.h"

#include "ui/panels/PanelTestSupport.h"
#include "ui/panels/modulation/MenuTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using paneltest::Write;

// Track indexes count from zero, so each constant is one less than the number in its name: t10 is
// 9.
constexpr int t1 = 0;
constexpr int t10 = 9;

// Builds one velocity page per test, at the size the layout figures below rely on. The tests drive
// it from two sides: values set through fromDevice reach the knobs on a poll, and gestures on the
// knobs leave their writes in the recorder.
class ModulationTabContentTest : public paneltest::PanelTest
{
protected:
    // The default argument lets TEST_F build the fixture without arguments; a derived fixture
    // passes another track.
    explicit ModulationTabContentTest (int track = t1) : PanelTest (track)
    {
        // The page gets the id functions themselves and so can ask for the ids of any slot.
        // Indexes 0 to 7 pass 0 as the last argument and later ones 1: t1 gives 0, t10 gives 1.
        page = std::make_unique<ModulationTabContent> (context, &object, &Vantu::Sound::velocityDestinationId,
                                                       &Vantu::Sound::velocityDepthId, track < 8 ? 0 : 1);
        page->setSize (800, 400);
    }

    void fromDevice (const juce::Identifier& id, int value)
    {
        // Setting the value alone does not move the knob; the poll that follows carries it to the
        // page.
        recorder.showFromDevice (id, value);
        poll();
    }

    // Declared in the derived class, so it is destroyed before the PanelTest members it was built
    // with.
    std::unique_ptr<ModulationTabContent> page;
};

class AnalogModulationTabContentTest : public ModulationTabContentTest
{
protected:
    AnalogModulationTabContentTest() : ModulationTabContentTest (t10) {}
};

// The text the user reads, checked apart from getValue() because the knob holds the raw value and
// shows it divided by 256.
juce::String textOf (HighResKnob& knob)
{
    return knob.getOwnLabel().getText();
}
}   // namespace

TEST_F (ModulationTabContentTest, SlotsCarryTheirNumberedCaptionsAndBoxesOfTheDigitalKind)
{
    for (int slot = 0; slot < 4; ++slot)
    {
        // Captions count from 1 while slots and ids count from 0: slot 0 reads "Destination 1".
        const juce::String n (slot + 1);
        EXPECT_EQ (page->getDestinationLabel (slot).getText(), "Destination " + n);
        EXPECT_EQ (page->getDepthLabel (slot).getText(), "Depth " + n);
        EXPECT_EQ (page->getDestinationBox (slot).getDestinationId(), Vantu::Sound::velocityDestinationId (slot));
        EXPECT_EQ (page->getDestinationBox (slot).getKind(), DestinationBoxKind::midiSourceDigital);
    }
}

TEST_F (AnalogModulationTabContentTest, BoxesOfTheLaterTracksAreOfTheAnalogKind)
{
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ (page->getDestinationBox (slot).getKind(), DestinationBoxKind::midiSourceAnalog);
}

TEST_F (ModulationTabContentTest, DepthShowsTheDeviceValueOver256WithoutWritingBack)
{
    // Raw value and shown text: 384 / 256 = 1.50 and -640 / 256 = -2.50. The range is lopsided,
    // since 32512 / 256 is 127 but -32768 / 256 is -128.
    const std::vector<std::pair<int, const char*>> cases {
        { 32512, "127.00" }, { -32768, "-128.00" }, { 0, "0.00" }, { 384, "1.50" }, { -640, "-2.50" },
    };
    for (const auto& [value, text] : cases)
    {
        fromDevice (Sound_VelocityCDepth, value);
        EXPECT_EQ (textOf (page->getDepthKnob (2)), text) << value;
        EXPECT_EQ (page->getDepthKnob (2).getValue(), value);
    }
    // Nothing clears the recorder in the loop, so this covers all five values.
    EXPECT_TRUE (recorder.writes().empty());
    EXPECT_EQ (textOf (page->getDepthKnob (0)), "0.00");   // the other slots keep theirs
}

TEST_F (ModulationTabContentTest, TypedDepthIsReadAsTheKnobShowsItAndWrittenTruncatedAndUnshifted)
{
    // The written value is not always the typed number times 256: -0.5 gives exactly -128, but 1.5
    // gives 386 rather than 384, and 0 gives 2. Entries of 500 and -500 stop at the ends of the
    // range.
    const std::vector<std::pair<const char*, int>> cases {
        { "-0.5", -128 }, { "1.5", 386 }, { "0", 2 }, { "500", 32512 }, { "-500", -32768 },
    };
    auto& knob = page->getDepthKnob (1);
    for (const auto& [typed, written] : cases)
    {
        recorder.clear();
        // The synchronous notification runs the label's listeners before setText returns, so the
        // write can be checked at once.
        knob.getOwnLabel().setText (typed, juce::sendNotificationSync);
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_VelocityBDepth, written } })) << typed;
        EXPECT_FLOAT_EQ (knob.highlightLevel, 1.0f);
    }
}

TEST_F (ModulationTabContentTest, DraggedDepthWritesTheKnobsValueUnshiftedAndADeviceValueDuringTheDragIsDropped)
{
    poll();
    auto& knob = page->getDepthKnob (3);
    paneltest::edit::pressAndDrag (knob, 30.0f);

    ASSERT_EQ (recorder.writes().size(), 1u);
    const int written = recorder.writes()[0].value;
    EXPECT_EQ (recorder.writes()[0].id, Sound_VelocityDDepth);
    EXPECT_NE (written, 0);
    EXPECT_EQ (written, (int) knob.getValue());
    // The limit is 8192. A value shifted up by eight bits would reach it from a raw 32 already (32
    // * 256 = 8192).
    EXPECT_LT (std::abs (written), 32768 / 4);   // a short drag moves the raw value, not a shifted one

    // The button is still down here; release comes only after the check that the knob kept the
    // dragged value.
    recorder.showFromDevice (Sound_VelocityDDepth, 9000);
    poll();
    EXPECT_EQ ((int) knob.getValue(), written);
    paneltest::edit::release (knob);
}

// The poll reported the device's value once, during the drag, and reports it
// no more: let go, the knob shows it from the sound, lit, and writes nothing.
TEST_F (ModulationTabContentTest, ADepthLetGoAfterADragShowsTheValueTheDeviceSentDuringIt)
{
    poll();
    auto& knob = page->getDepthKnob (1);
    paneltest::edit::pressAndDrag (knob, 30.0f);
    const double dragged = knob.getValue();
    // Without a real movement the later checks could not tell a kept drag value from an untouched
    // knob.
    ASSERT_NE (dragged, 0.0);
    recorder.showFromDevice (Sound_VelocityBDepth, 9000);
    poll();
    ASSERT_EQ (knob.getValue(), dragged);

    // Drops the drag's own write, so that the final check speaks only for the release and what
    // follows it.
    recorder.clear();
    // The drag may have left the highlight lit. From below zero, a level of 1 can only come from
    // the release or the poll after it.
    knob.highlightLevel = -0.01f;
    paneltest::edit::release (knob);
    poll();
    pump();
    EXPECT_EQ (knob.getValue(), 9000.0);
    EXPECT_EQ (textOf (knob), knob.getTextFromValue (9000.0));
    EXPECT_FLOAT_EQ (knob.highlightLevel, 1.0f);
    // The sound still holds the device's value, so letting go did not put the dragged one back.
    EXPECT_EQ (valueOf (Sound_VelocityBDepth), 9000);
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (ModulationTabContentTest, ADeviceChangeLightsTheKnobAndTheTimerFadesIt)
{
    fromDevice (Sound_VelocityADepth, 5000);
    auto& knob = page->getDepthKnob (0);
    EXPECT_FLOAT_EQ (knob.highlightLevel, 1.0f);
    // The fade timer's first tick, however late a loaded machine lets it come.
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return knob.highlightLevel < 1.0f; }, std::chrono::seconds (10)));
}

TEST_F (ModulationTabContentTest, LayoutPlacesTheFourSlotsInTwoColumns)
{
    // Inside a margin of 8, each column is 392 wide (302 + 90) and each row 192 high. Slots 0 and
    // 1 stack on the left, 2 and 3 on the right: box 1 is at y 30 + 192 = 222, box 2 at x 12 + 392
    // = 404.
    EXPECT_EQ (page->getDestinationLabel (0).getBounds(), juce::Rectangle<int> (8, 8, 302, 16));
    EXPECT_EQ (page->getDestinationBox (0).getBounds(), juce::Rectangle<int> (12, 30, 294, 28));
    EXPECT_EQ (page->getDepthLabel (0).getBounds(), juce::Rectangle<int> (310, 8, 90, 16));
    EXPECT_EQ (page->getDepthKnob (0).getBounds(), juce::Rectangle<int> (310, 98, 90, 28));
    EXPECT_EQ (page->getDestinationBox (1).getBounds(), juce::Rectangle<int> (12, 222, 294, 28));
    EXPECT_EQ (page->getDestinationBox (2).getBounds(), juce::Rectangle<int> (404, 30, 294, 28));
    EXPECT_EQ (page->getDepthKnob (3).getBounds(), juce::Rectangle<int> (702, 290, 90, 28));
}

TEST_F (ModulationTabContentTest, ATinyPageKeepsTheKnobSizeAndShrinksTheLabels)
{
    page->setSize (30, 20);
    // The margins leave 14 by 4, so a cell is 7 by 2. The 90 by 28 knob stays centred on it and
    // sticks out on both sides, hence the negative origin; the box's width stops at 0.
    EXPECT_EQ (page->getDepthKnob (0).getBounds(), juce::Rectangle<int> (-33, -4, 90, 28));
    EXPECT_EQ (page->getDestinationBox (0).getBounds(), juce::Rectangle<int> (12, -4, 0, 28));
    EXPECT_EQ (page->getDestinationLabel (0).getHeight(), 2);
    EXPECT_EQ (page->getDepthLabel (3).getHeight(), 2);
}

TEST_F (ModulationTabContentTest, DoubleClickAndAltClickReturnADepthToZero)
{
    for (const bool alt : { false, true })
    {
        // Each round starts from a nonzero depth, so the return to zero is a real change.
        fromDevice (Sound_VelocityADepth, 5000);
        recorder.clear();
        auto& knob = page->getDepthKnob (0);
        if (alt)
            paneltest::edit::altClick (knob);
        else
            paneltest::edit::doubleClick (knob);
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_VelocityADepth, 0 } })) << alt;
        EXPECT_EQ (textOf (knob), "0.00") << alt;
        poll();   // the written 0 is reported before the device's next value
    }
}

TEST_F (ModulationTabContentTest, TheDepthKnobsFollowTheWheelPreference)
{
    poll();
    setWheelPreference (false);
    for (int slot = 0; slot < 4; ++slot)
        paneltest::edit::wheel (page->getDepthKnob (slot), 0.5f);
    EXPECT_TRUE (recorder.writes().empty());

    setWheelPreference (true);
    paneltest::edit::wheel (page->getDepthKnob (3), 0.5f);
    ASSERT_EQ (recorder.writes().size(), 1u);
    EXPECT_EQ (recorder.writes()[0].id, Sound_VelocityDDepth);
}

// The page lies on its section's body: it paints nothing of its own, and a
// right click on it opens no menu (only the boxes' own menus open, on any click).
TEST_F (ModulationTabContentTest, DrawsNoBackgroundAndOpensNoMenuOnARightClick)
{
    EXPECT_FALSE (page->isOpaque());
    juce::Image image (juce::Image::RGB, 800, 400, true);
    {
        juce::Graphics g (image);
        // Red stands in for the section's body: any background painted by the page would cover it
        // at the two pixels read below.
        g.fillAll (juce::Colours::red);
        page->paintEntireComponent (g, true);
    }
    EXPECT_EQ (uitest::pixel (image, 200, 150), 0xffff0000u);   // between slot 1's box and slot 2's caption
    EXPECT_EQ (uitest::pixel (image, 4, 4), 0xffff0000u);       // the margin

    // The clicks go through a window's peer, so the page has to sit in a window that is on show.
    paneltest::ShownWindow window;
    window.setSize (800, 400);
    window.addAndMakeVisible (*page);
    poll();
    recorder.clear();
    menutest::ScopedModalStep step;
    // One component of each sort plus the page itself; the destination boxes are left out because
    // a click does open their menus.
    for (juce::Component* c :
         { static_cast<juce::Component*> (&page->getDepthKnob (0)),
           static_cast<juce::Component*> (&page->getDepthLabel (1)),
           static_cast<juce::Component*> (&page->getDestinationLabel (2)), static_cast<juce::Component*> (page.get()) })
        paneltest::edit::clickThroughPeer (window, window.getLocalPoint (c, c->getLocalBounds().getCentre()),
                                           paneltest::edit::right);
    // Lets a menu that opens asynchronously appear before the checks.
    pump();
    EXPECT_TRUE (step.shown.empty());
    // Returns true if a menu was open, so it is a second check, independent of the recorded step.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_TRUE (recorder.writes().empty());
    // The window does not own the page; the fixture does, so the page is detached before the
    // window goes.
    window.removeChildComponent (page.get());
}
