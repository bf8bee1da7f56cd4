// The mixer of the effects tab: device values shown on faders, buttons and pan
// without a write back, user edits written in the device encodings to the
// right object, global mode swapping the faders, the layout, the drawing of
// its own widgets and the meters listening to the sample publisher under
// (bus, channel) while their strips live.
#include "../PanelTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "processor/SamplePublisher.h"
#include "ui/panels/effects/MixerPanel.h"
#include "ui/panels/engine/GlobalModeCaptions.h"
#include "ui/lookandfeel/ColourIds.h"

using namespace paneltest;
using namespace std::chrono_literals;

namespace
{
// Zero-based, so this strip carries the name "TRK 5" and its meter, in a mixer with a publisher,
// listens to bus 5.
constexpr int track = 4;   // T5

// Fixture with a panel on a detached context and one recorder for each object the mixer writes to.
// The panel gets a null publisher, so the value and layout tests run without sample sources. A
// test plays the device through showFromDevice, calls poll to bring the model to the widgets, and
// reads the recorders for anything the panel sent.
class MixerPanelTest : public uitest::LookAndFeelTest
{
protected:
    // The layout test depends on this size: 975 is the right edge of the effects strip, 919 + 46,
    // plus a margin of 10, and 215 is the strip height of 195 plus 10 above and below.
    MixerPanelTest() { panel->setBounds (0, 0, 975, 215); }

    void poll() { context.poll(); }
    static void pump() { fhtest::pumpFor (20ms); }

    // Sets the mask as if the device had sent it and polls at once, so callers can check the
    // strips straight after.
    void showMask (int mask)
    {
        settingsRecorder.showFromDevice (Settings_GlobalModeMask, mask);
        poll();
    }

    // Joins the lists in a fixed order, kit, settings, sound, which is not the order in time
    // across objects. Comparing the joined list with one expected write also proves that the other
    // two objects got nothing.
    std::vector<Write> allWrites() const
    {
        std::vector<Write> all;
        for (const auto* r : { &kitRecorder, &settingsRecorder, &soundRecorder })
            all.insert (all.end(), r->writes().begin(), r->writes().end());
        return all;
    }

    void clearWrites()
    {
        kitRecorder.clear();
        settingsRecorder.clear();
        soundRecorder.clear();
    }

    // Declaration order matters here: the recorders and the panel are built from the context, so
    // it comes first and is destroyed last.
    DetachedPanelContext context;
    WriteRecorder kitRecorder { context.getKit(), context.getKit().getRegistrationOrder() };
    WriteRecorder settingsRecorder { context.getSettings(), context.getSettings().getRegistrationOrder() };
    // The sound recorder is given the pan alone, on the sound of the tested track.
    WriteRecorder soundRecorder { *context.getKit().getSound (track), { Sound_AmpPan } };
    std::unique_ptr<MixerPanel> panel = std::make_unique<MixerPanel> (context, nullptr);
    // Refers into the panel, so it has to be declared after it and is valid only while that panel
    // lives.
    MixerPanel::MixerChannelComponent& strip = panel->getStrip (track);
};

// A level is shown as its high byte: 0x4580 gives 0x45 and the low byte is dropped. The pan is the
// high byte less 64, so 0, 0x4000 and 0x7F00 give -64, 0 and 63. A mute counts as on above 128:
// 128 is off, 129 is on.
TEST_F (MixerPanelTest, DeviceValuesShowWithoutAWriteBack)
{
    struct Case
    {
        const juce::Identifier& id;
        WriteRecorder* recorder;
        int value;
        // Read only after the poll. Returning double lets one table serve sliders and buttons, a
        // toggle state becoming 0 or 1.
        std::function<double()> shown;
        double expected;
    };
    const Case cases[] = {
        { Vantu::Kit::trackLevelId (track), &kitRecorder, 127 * 256, [&] { return strip.getLevelFader().getValue(); },
          127 },
        { Vantu::Kit::trackLevelId (track), &kitRecorder, 0, [&] { return strip.getLevelFader().getValue(); }, 0 },
        { Vantu::Kit::trackLevelId (track), &kitRecorder, 0x4580, [&] { return strip.getLevelFader().getValue(); },
          0x45 },
        { Vantu::Settings::trackMuteId (track), &settingsRecorder, 128,
          [&] { return strip.getMuteButton().getToggleState(); }, 0 },
        { Vantu::Settings::trackMuteId (track), &settingsRecorder, 129,
          [&] { return strip.getMuteButton().getToggleState(); }, 1 },
        { Vantu::Settings::trackMuteId (track), &settingsRecorder, 256,
          [&] { return strip.getMuteButton().getToggleState(); }, 1 },
        { Vantu::Kit::trackPatternMuteId (track), &kitRecorder, 256,
          [&] { return strip.getPatternMuteButton().getToggleState(); }, 1 },
        { Vantu::Kit::trackPatternMuteId (track), &kitRecorder, 128,
          [&] { return strip.getPatternMuteButton().getToggleState(); }, 0 },
        { Sound_AmpPan, &soundRecorder, 0, [&] { return strip.getPanSlider().getValue(); }, -64 },
        { Sound_AmpPan, &soundRecorder, 0x4000, [&] { return strip.getPanSlider().getValue(); }, 0 },
        { Sound_AmpPan, &soundRecorder, 0x7F00, [&] { return strip.getPanSlider().getValue(); }, 63 },
        { Vantu::Kit::trackLevelId (12), &kitRecorder, 90 * 256,
          [&] { return panel->getFxStrip().getLevelFader().getValue(); }, 90 },
    };
    for (const auto& c : cases)
    {
        c.recorder->showFromDevice (c.id, c.value);
        poll();
        EXPECT_EQ (c.shown(), c.expected) << c.id.toString() << " = " << c.value;
    }
    // Gives a write that was put off to the message loop time to arrive before the recorders are
    // checked.
    pump();
    EXPECT_TRUE (allWrites().empty());
}

// Positions are checked at the ends of each range and, for the pan, at its centre, where an error
// in the scaling or in the handle size would show.
TEST_F (MixerPanelTest, FaderAndPanDrawingFollowTheValue)
{
    auto& fader = strip.getLevelFader();
    kitRecorder.showFromDevice (Vantu::Kit::trackLevelId (track), 127 * 256);
    poll();
    EXPECT_EQ (fader.handleY(), 0) << "top";
    kitRecorder.showFromDevice (Vantu::Kit::trackLevelId (track), 0);
    poll();
    // y grows downwards, so level 0 puts the handle's top edge one handle height above the bottom
    // of the fader.
    EXPECT_EQ (fader.handleY(), fader.getHeight() - VolumeSlider::handleHeight) << "bottom";

    auto& pan = strip.getPanSlider();
    soundRecorder.showFromDevice (Sound_AmpPan, 0x4000);
    poll();
    // With the pan slider 42 wide, as the layout test expects, this is 42 / 2 - 2 = 19.
    EXPECT_EQ (pan.handleX(), pan.getWidth() / 2 - 2) << "centre marker";
    // Rendered while the pan is still centred, because the handle pixel below is looked up in the
    // middle of the slider.
    const auto image = uitest::render (pan);
    EXPECT_EQ (uitest::pixel (image, pan.getWidth() / 2, 0), 0xFFDF575Eu) << "the marker on the top edge";
    EXPECT_EQ (uitest::pixel (image, 2, 0), 0xFF603134u) << "the strip beside it";
    EXPECT_EQ (uitest::pixel (image, pan.getWidth() / 2, 10), 0xFFF0F0F0u) << "the handle";

    soundRecorder.showFromDevice (Sound_AmpPan, 0);
    poll();
    EXPECT_EQ (pan.handleX(), 0) << "full left";
    soundRecorder.showFromDevice (Sound_AmpPan, 0x7F00);
    poll();
    EXPECT_EQ (pan.handleX(), pan.getWidth() - PanSlider::handleWidth) << "full right";

    auto& mute = strip.getMuteButton();
    // Without a notification only the look of the button changes and its listeners are not called,
    // so the colours are tested apart from the parameter.
    mute.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (uitest::pixel (uitest::render (mute), 1, 1), 0xFFDF575Eu);
    mute.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (uitest::pixel (uitest::render (mute), 1, 1), 0xFF404040u);
}

// The reverse of the display encoding: a level of 101 is written as 101 * 256 = 25856, a pan of 63
// as (63 + 64) * 256 = 0x7F00, and a mute as 256 or 0.
TEST_F (MixerPanelTest, UserEditsWriteTheirEncodingToTheRightObject)
{
    // Lets the panel take over the model's starting values first, so that nothing from this stage
    // is counted as an edit.
    poll();
    clearWrites();
    struct Case
    {
        std::function<void()> edit;
        Write expected;
    };
    // The order of the rows matters, as each edit starts from the state the one before left. The
    // two clicks on the mute button expect 256 and then 0, so it has to be off at the first.
    const Case cases[] = {
        { [&] { strip.getLevelFader().setValue (101.0, juce::sendNotificationSync); },
          { Vantu::Kit::trackLevelId (track), 25856 } },
        { [&] { strip.getLevelFader().setValue (0.0, juce::sendNotificationSync); },
          { Vantu::Kit::trackLevelId (track), 0 } },
        { [&] { strip.getPanSlider().setValue (-64.0, juce::sendNotificationSync); }, { Sound_AmpPan, 0 } },
        { [&] { strip.getPanSlider().setValue (0.0, juce::sendNotificationSync); }, { Sound_AmpPan, 0x4000 } },
        { [&] { strip.getPanSlider().setValue (63.0, juce::sendNotificationSync); }, { Sound_AmpPan, 0x7F00 } },
        { [&] { edit::click (strip.getMuteButton()); }, { Vantu::Settings::trackMuteId (track), 256 } },
        { [&] { edit::click (strip.getMuteButton()); }, { Vantu::Settings::trackMuteId (track), 0 } },
        { [&] { edit::click (strip.getPatternMuteButton()); }, { Vantu::Kit::trackPatternMuteId (track), 256 } },
        { [&] { panel->getFxStrip().getLevelFader().setValue (70.0, juce::sendNotificationSync); },
          { Vantu::Kit::trackLevelId (12), 70 * 256 } },
    };
    for (const auto& c : cases)
    {
        clearWrites();
        c.edit();
        // Checked before the next poll, so the write has to happen within the edit itself, exactly
        // once.
        EXPECT_EQ (allWrites(), (std::vector<Write> { c.expected }))
            << c.expected.id.toString() << " " << c.expected.value;
        poll();   // the value comes back
    }
    // The edited values have come back through the polls by now, and one more poll must not echo
    // them.
    clearWrites();
    poll();
    EXPECT_TRUE (allWrites().empty());
}

// A fader, the pan or a button the user changed shows the model's value at the
// next poll, also where the device took the model back, before that poll, to the
// value it showed before the edit. Nothing goes back to the device.
TEST_F (MixerPanelTest, AControlTheUserChangedShowsTheValueTheDeviceTookTheModelBackTo)
{
    struct Case
    {
        const juce::Identifier& id;
        WriteRecorder* recorder;
        int device;
        std::function<void()> edit;
        std::function<double()> shown;
        double expected;
    };
    // The expected values are the device values decoded: 0x4000 is level 0x40, and 0x2C00 is 44 -
    // 64 = -20 on the pan.
    const Case cases[] = {
        { Vantu::Kit::trackLevelId (track), &kitRecorder, 0x4000,
          [&] { strip.getLevelFader().setValue (101.0, juce::sendNotificationSync); },
          [&] { return strip.getLevelFader().getValue(); }, 0x40 },
        { Sound_AmpPan, &soundRecorder, 0x2C00,
          [&] { strip.getPanSlider().setValue (20.0, juce::sendNotificationSync); },
          [&] { return strip.getPanSlider().getValue(); }, -20 },
        { Vantu::Settings::trackMuteId (track), &settingsRecorder, 0, [&] { edit::click (strip.getMuteButton()); },
          [&] { return strip.getMuteButton().getToggleState(); }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id.toString().toStdString());
        c.recorder->showFromDevice (c.id, c.device);
        poll();
        // A precondition: the control must start at the device value, or the later return to it
        // would prove nothing.
        ASSERT_EQ (c.shown(), c.expected);

        clearWrites();
        c.edit();
        // Shows that the edit really moved the control and sent its single write before the device
        // answers.
        ASSERT_NE (c.shown(), c.expected);
        ASSERT_EQ (allWrites().size(), 1u);

        clearWrites();
        // No poll lies between the edit and this line. For the fader the polls see 0x4000 both
        // times, although the control went to 101 in between, so comparing with the last polled
        // value alone would leave it at 101.
        c.recorder->showFromDevice (c.id, c.device);
        poll();
        EXPECT_EQ (c.shown(), c.expected);
        // A second poll and a run of the message loop catch a write that comes later than the
        // correction of the control.
        poll();
        pump();
        EXPECT_TRUE (allWrites().empty());
    }
}

// The track's target comes from the kit's default, while the effects strip uses a fixed 100,
// written as 100 * 256.
TEST_F (MixerPanelTest, DoubleClickReturnsTheLevelToTheKitDefaultAndTheEffectsLevelTo100)
{
    int d = 0;
    ASSERT_TRUE (context.getKit().getDefaultValue (Vantu::Kit::trackLevelId (track), d));
    // Both faders are moved to 10 first, since a slider already at its target would not change and
    // so would write nothing.
    kitRecorder.showFromDevice (Vantu::Kit::trackLevelId (track), 10 * 256);
    kitRecorder.showFromDevice (Vantu::Kit::trackLevelId (12), 10 * 256);
    poll();
    clearWrites();
    edit::doubleClick (strip.getLevelFader());
    edit::doubleClick (panel->getFxStrip().getLevelFader());
    EXPECT_EQ (allWrites(),
               (std::vector<Write> { { Vantu::Kit::trackLevelId (track), (d >> 8) << 8 },
                                     { Vantu::Kit::trackLevelId (12), 100 * 256 } }));
}

// Bit 0 of the mask decides which fader shows. The kit level, 80 and later 90, and the settings
// level, 30 and later 50, are kept different so that each reading tells which object it came from.
TEST_F (MixerPanelTest, GlobalModeSwapsTheFadersAndCopiesTheLevelIntoTheHiddenOne)
{
    kitRecorder.showFromDevice (Vantu::Kit::trackLevelId (track), 80 * 256);
    settingsRecorder.showFromDevice (Vantu::Settings::trackLevelId (track), 30 * 256);
    showMask (0);
    EXPECT_TRUE (strip.getLevelFader().isVisible());
    EXPECT_FALSE (strip.getGlobalLevelFader().isVisible());

    // Taken before global mode goes on, to be compared with the colour afterwards.
    const auto fxText = panel->getFxStrip().getNameLabel().findColour (CorvanelColourIds::smallLabelText);
    showMask (0x41);   // other bits play no part
    EXPECT_TRUE (strip.isGlobal());
    EXPECT_FALSE (strip.getLevelFader().isVisible());
    EXPECT_TRUE (strip.getGlobalLevelFader().isVisible());
    EXPECT_EQ (strip.getGlobalLevelFader().getValue(), 30.0) << "the settings level, reported before the switch";
    auto& label = strip.getNameLabel();
    EXPECT_EQ (label.findColour (CorvanelColourIds::smallLabelBackground).getARGB(), GlobalModeCaptions::onBackground);
    EXPECT_EQ (label.findColour (CorvanelColourIds::smallLabelText).getARGB(), GlobalModeCaptions::onText);
    EXPECT_EQ (panel->getFxStrip().getNameLabel().findColour (CorvanelColourIds::smallLabelText), fxText)
        << "the effects strip never reacts to global mode";
    EXPECT_TRUE (panel->getFxStrip().getLevelFader().isVisible());

    // Changes the kit level while its fader is hidden. The 90 has to stay out of the global fader
    // now and turn up there once the mode is off.
    kitRecorder.showFromDevice (Vantu::Kit::trackLevelId (track), 90 * 256);
    poll();
    EXPECT_EQ (strip.getGlobalLevelFader().getValue(), 30.0) << "a kit level leaves the shown global level alone";

    clearWrites();
    // The same kind of edit as on the normal fader, but in global mode it must reach the settings
    // and leave the kit alone.
    strip.getGlobalLevelFader().setValue (50.0, juce::sendNotificationSync);
    EXPECT_EQ (allWrites(), (std::vector<Write> { { Vantu::Settings::trackLevelId (track), 50 * 256 } }));
    poll();

    // Bit 0 is cleared and 0x40 stays set, so the faders must swap back although the mask is not
    // zero.
    showMask (0x40);
    EXPECT_TRUE (strip.getLevelFader().isVisible());
    EXPECT_FALSE (strip.getGlobalLevelFader().isVisible());
    // The global fader drops the 50 just set by the user and takes the 90 of the kit level.
    EXPECT_EQ (strip.getGlobalLevelFader().getValue(), 90.0) << "the level is copied into the hidden fader";
    EXPECT_EQ (label.findColour (CorvanelColourIds::smallLabelBackground).getARGB(), GlobalModeCaptions::offBackground);
    clearWrites();
    poll();
    EXPECT_TRUE (allWrites().empty());
}

TEST_F (MixerPanelTest, LaysOutThirteenStripsAndTheirControls)
{
    // Strips are 46 wide at a pitch of 50, which leaves gaps of 4: index 4 starts at 210 and index
    // 11 at 560.
    for (int t = 0; t < Vantu::Kit::numTracks; ++t)
        EXPECT_EQ (panel->getStrip (t).getBounds(), juce::Rectangle<int> (10 + 50 * t, 10, 46, 195)) << t;
    // Placed from the right edge, 975 - 10 - 46 = 919, and not in the next 50 pixel slot after the
    // tracks.
    EXPECT_EQ (panel->getFxStrip().getBounds(), juce::Rectangle<int> (919, 10, 46, 195));

    EXPECT_EQ (strip.getNameLabel().getBounds(), juce::Rectangle<int> (0, 0, 46, 24));
    EXPECT_EQ (strip.getMuteButton().getBounds(), juce::Rectangle<int> (12, 29, 22, 22));
    EXPECT_EQ (strip.getPatternMuteButton().getBounds(), juce::Rectangle<int> (12, 57, 22, 22));
    EXPECT_EQ (strip.getPanSlider().getBounds(), juce::Rectangle<int> (2, 84, 42, 16));
    EXPECT_EQ (strip.getLevelFader().getBounds(), juce::Rectangle<int> (17, 108, 12, 79));
    // Equal bounds let the two faders swap without anything on the strip moving.
    EXPECT_EQ (strip.getGlobalLevelFader().getBounds(), strip.getLevelFader().getBounds());
    EXPECT_EQ (strip.getMeter().getMeter().getBounds(), juce::Rectangle<int> (7, 108, 12, 79));

    auto& fx = panel->getFxStrip();
    EXPECT_EQ (fx.getLevelFader().getBounds(), juce::Rectangle<int> (17, 108, 12, 79));
    EXPECT_EQ (fx.getLeftMeter().getMeter().getBounds(), juce::Rectangle<int> (7, 108, 12, 79));
    EXPECT_EQ (fx.getRightMeter().getMeter().getBounds(), juce::Rectangle<int> (27, 108, 12, 79));

    // At a width of 300 the last track strip, which would start at 560, has no room left, and a
    // height of 30 ends far above the fader's usual top at 108. Sizes must stop at zero.
    panel->setBounds (0, 0, 300, 30);   // too small: nothing negative
    EXPECT_EQ (panel->getStrip (11).getWidth(), 0);
    EXPECT_GE (strip.getLevelFader().getHeight(), 0);
    EXPECT_EQ (strip.getNameLabel().getText(), "TRK 5");
    EXPECT_EQ (fx.getNameLabel().getText(), "FX");
}

// Adds a publisher for tests that build a mixer of their own. The inherited panel was made with a
// null publisher, so the sources counted here come from the test's mixer.
class MixerMeterTest : public MixerPanelTest
{
protected:
    int sources() const { return publisher.getNumSources (SamplePublisher::kOutputRow); }

    // Keeps the message loop running until the count is exactly n, returning as soon as it is, or
    // false after ten seconds.
    bool waitForSources (int n)
    {
        return fhtest::pumpUntil ([&] { return sources() == n; }, 10s);
    }

    SamplePublisher publisher;
};

// A track's meter listens on the bus one above its index, channel 0: index 0 on bus 1, index 11 on
// bus 12. The effects strip has two meters, on channels 0 and 1 of bus 13.
TEST_F (MixerMeterTest, EachMeterHearsItsBusChannelUntilTheMixerGoes)
{
    auto mixer = std::make_unique<MixerPanel> (context, &publisher);
    ASSERT_TRUE (waitForSources (14)) << "twelve tracks and the two effects channels";

    struct Case
    {
        int bus, channel;
        // The lambdas below spell out their reference return type. Without it they would return by
        // value, and this function would hand out a reference to a temporary.
        std::function<const MeterSubscription&()> meter;
    };
    const Case cases[] = {
        { 1, 0, [&]() -> const MeterSubscription& { return mixer->getStrip (0).getMeter(); } },
        { 5, 0, [&]() -> const MeterSubscription& { return mixer->getStrip (4).getMeter(); } },
        { 12, 0, [&]() -> const MeterSubscription& { return mixer->getStrip (11).getMeter(); } },
        { 13, 0, [&]() -> const MeterSubscription& { return mixer->getFxStrip().getLeftMeter(); } },
        { 13, 1, [&]() -> const MeterSubscription& { return mixer->getFxStrip().getRightMeter(); } },
    };
    std::vector<float> block (256, 0.0f);
    for (const auto& c : cases)
    {
        auto& meter = c.meter();
        EXPECT_EQ (meter.getBus(), c.bus);
        EXPECT_EQ (meter.getChannel(), c.channel);
        EXPECT_TRUE (meter.getMeter().dbScale);
        EXPECT_EQ (meter.getMeter().backgroundColour.getARGB(), MeterSubscription::stripBackground);

        // Clears the peaks left by the previous case, so that the count further down covers this
        // block alone.
        for (int t = 0; t < Vantu::Kit::numTracks; ++t)
            mixer->getStrip (t).getMeter().getMeter().pendingPeak = 0.0f;
        mixer->getFxStrip().getLeftMeter().getMeter().pendingPeak = 0.0f;
        mixer->getFxStrip().getRightMeter().getMeter().pendingPeak = 0.0f;

        // One negative sample in a silent block: the meter has to take the magnitude, 0.5, to pass
        // the 0.4 awaited below.
        block[10] = -0.5f;
        publisher.publish (SamplePublisher::kOutputRow, c.bus, c.channel, block.data(), (int) block.size());
        // Waits with the message loop running, as the peak need not be there when publish returns.
        EXPECT_TRUE (fhtest::pumpUntil ([&] { return meter.getMeter().pendingPeak.load() > 0.4f; }, 10s))
            << "bus " << c.bus << " channel " << c.channel;
        // The count includes the addressed meter itself, so 1 means that no other meter heard the
        // block.
        int others = 0;
        for (int t = 0; t < Vantu::Kit::numTracks; ++t)
            others += mixer->getStrip (t).getMeter().getMeter().pendingPeak.load() > 0.0f ? 1 : 0;
        others += mixer->getFxStrip().getLeftMeter().getMeter().pendingPeak.load() > 0.0f ? 1 : 0;
        others += mixer->getFxStrip().getRightMeter().getMeter().pendingPeak.load() > 0.0f ? 1 : 0;
        EXPECT_EQ (others, 1) << "only the meter of bus " << c.bus << " channel " << c.channel;
    }

    // The publisher outlives the mixer here, so the sources can still be counted after the strips
    // are gone.
    mixer.reset();
    EXPECT_TRUE (waitForSources (0)) << "every subscription ends with its strip";
}
}   // namespace
