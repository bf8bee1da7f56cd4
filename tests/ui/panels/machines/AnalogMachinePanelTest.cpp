// The particulars of the analog machine panels that their tables carry: the
// HH BASIC switch, the dual VCO's knobs and picker, the rimshot tune ranges,
// watched identifiers without a control, and the layout numbers.
#include "MachineTypeFixture.h"

#include "../modulation/MenuTestSupport.h"

#include "model/tables/IdentifierLists.h"
#include "model/tables/ParameterIds.h"
#include "ui/panels/machines/AnalogMachinePanels.h"
#include "ui/panels/machines/MachinePanelFactory.h"
#include "ui/widgets/knobs/ListKnob.h"
#include "ui/widgets/knobs/OscillatorConfigComponent.h"

#include <algorithm>
#include <typeindex>

using namespace paneltest;

namespace
{
// The track is a constructor argument because not every machine type is tested on the same one.
// Tests that name this fixture directly get the drum track.
class AnalogPanels : public MachineTypeTest
{
protected:
    explicit AnalogPanels (int track = drumTrack) : MachineTypeTest (track) {}
};

// TEST_F builds its fixture without arguments, so tests on the cymbal track need a class of their
// own that passes the track on.
class CymbalTrackPanels : public AnalogPanels
{
protected:
    CymbalTrackPanels() : AnalogPanels (cymbalTrack) {}
};

//==============================================================================
TEST_F (AnalogPanels, TheFactoryBuildsEachNamedPanel)
{
    // The expected class is kept as a type_index, since the type_info that typeid gives cannot be
    // copied into a table.
    struct Case
    {
        int type;
        int track;
        std::type_index panelClass;
    };
    const Case cases[] = {
        { 14, 8, typeid (SnareDrumHardPanel) },      { 16, 9, typeid (SnareDrumFMPanel) },
        { 17, 10, typeid (SnareDrumNaturalPanel) },  { 18, 8, typeid (RimshotHardPanel) },
        { 19, 8, typeid (RimshotClassicPanel) },     { 20, 9, typeid (DualVCOPanel) },
        { 21, 8, typeid (HandClapClassicPanel) },    { 22, 11, typeid (ClosedHihatClassicPanel) },
        { 23, 11, typeid (OpenHihatClassicPanel) },  { 24, 11, typeid (CymbalClassicPanel) },
        { 25, 11, typeid (CowbellClassicPanel) },    { 26, 11, typeid (ClosedHihatMetallicPanel) },
        { 27, 11, typeid (OpenHihatMetallicPanel) }, { 28, 11, typeid (CymbalMetallicPanel) },
        { 29, 11, typeid (CowbellMetallicPanel) },   { 31, 11, typeid (HihatBasicPanel) },
        { 32, 10, typeid (NoiseGenPanel) },
    };
    for (const auto& c : cases)
    {
        auto panel = createMachinePanel (c.type, context, c.track);
        ASSERT_NE (panel, nullptr) << c.type;
        // typeid looks at the object itself, so the match is exact: a base class or another panel
        // with the same controls would fail.
        EXPECT_EQ (std::type_index (typeid (*panel)), c.panelClass) << c.type;
        // The panel must work on the very sound of the track it was made for, so the pointers are
        // compared. A panel that is not a MachinePanel would throw in this cast.
        EXPECT_EQ (dynamic_cast<MachinePanel&> (*panel).getDataObject(), context.getKit().getSound (c.track)) << c.type;
    }
}

//==============================================================================
TEST_F (CymbalTrackPanels, TheOscResetSwitchFollowsTheFamilysThresholdAndWritesOnlyOnToggling)
{
    auto panel = build (31);
    ASSERT_NE (panel, nullptr);
    // Columns count from 0, so the switch is the fifth control of the HH BASIC panel.
    auto& button = partOf<LabeledOnOffButton> (*panel, 4);

    EXPECT_TRUE (button.vertical) << "drawn upright";
    EXPECT_TRUE (button.getButtonText().isEmpty()) << "its caption names it";
    EXPECT_EQ (panel->getCaption (4)->getText(), "Osc Reset");
    EXPECT_EQ (button.getTooltip(),
               "Activate in order to reset the oscillators for each triggering of the sound, or deactivate to let the "
               "oscillators run free. ");

    struct DeviceCase
    {
        int value;
        bool on;
    };
    // The switch is on from 256 upwards: 255 is still off, while 0x1FF and 0x7F00 are on. Testing
    // for any value other than 0 would light it wrongly for 1 and 0x80.
    const DeviceCase deviceCases[] = { { 256, true },  { 0, false },     { 1, false },   { 0x80, false },
                                       { 255, false }, { 0x7F00, true }, { 0x1FF, true } };
    for (const auto& c : deviceCases)
    {
        freshFromDevice (Sound_HhBasicOscReset, c.value);
        EXPECT_EQ (button.getToggleState(), c.on) << c.value;
    }
    // The queue is run before the check, so that a write posted by one of the device values would
    // be counted.
    pump();
    EXPECT_TRUE (recorder.writes().empty()) << "a device value is never written back";

    // Starting from off makes the order of the two writes certain: the first click sends 256 and
    // the second sends 0.
    fromDevice (Sound_HhBasicOscReset, 0);
    edit::click (button);
    edit::click (button);
    EXPECT_EQ (recorder.writes(),
               (std::vector<Write> { { Sound_HhBasicOscReset, 256 }, { Sound_HhBasicOscReset, 0 } }));
}

TEST_F (CymbalTrackPanels, ARightClickOnTheOscResetSwitchOpensItsMenuWithoutTogglingIt)
{
    auto panel = build (31);
    ASSERT_NE (panel, nullptr);
    ShownWindow window;
    window.addAndMakeVisible (*panel);
    auto& button = partOf<LabeledOnOffButton> (*panel, 4);
    // The switch is on before the right click, so an unwanted toggle would show both as an off
    // state and as a write of 0. Clearing the recorder leaves only what the click causes.
    fromDevice (Sound_HhBasicOscReset, 256);
    recorder.clear();

    // The menu is modal, so it is answered by this step instead of waiting for a user. The 0 it
    // returns is a popup menu's result for no item chosen.
    menutest::ScopedModalStep dismiss ([] { return 0; });
    // The button's centre is converted to window coordinates, since the click enters at the window
    // and has to find the button from there.
    edit::clickThroughPeer (window, window.getLocalPoint (&button, button.getLocalBounds().getCentre()), edit::right);

    ASSERT_EQ (dismiss.shown.size(), 1u);
    EXPECT_EQ (panel->getModulationMenu().getParameterId(), Sound_HhBasicOscReset);
    EXPECT_TRUE (button.getToggleState()) << "a right click does not toggle";
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

//==============================================================================
TEST_F (AnalogPanels, TheDualVcoDecayKnobsShowInfAtTheirTop)
{
    auto panel = build (20);
    ASSERT_NE (panel, nullptr);

    struct Case
    {
        size_t column;
        juce::Identifier id;
        int device;
        const char* text;
    };
    // The shown number is the upper byte, so 0x7EFF is still 126 and its low byte has no effect.
    // Only 127 (0x7F00) is replaced by the text.
    const Case cases[] = {
        { 2, Sound_DVCOOsc1Decay, 0x7F00, "Inf" }, { 2, Sound_DVCOOsc1Decay, 0x7E00, "126" },
        { 2, Sound_DVCOOsc1Decay, 0, "0" },        { 3, Sound_DVCOOsc2Decay, 0x7F00, "Inf" },
        { 3, Sound_DVCOOsc2Decay, 0x7EFF, "126" }, { 3, Sound_DVCOOsc2Decay, 0x0100, "1" },
    };
    for (const auto& c : cases)
    {
        fromDevice (c.id, c.device);
        EXPECT_EQ (partOf<ListKnob> (*panel, c.column).getShownText(), c.text) << c.id.toString() << " " << c.device;
    }

    for (size_t column : { 2u, 3u })
    {
        auto& knob = partOf<ListKnob> (*panel, column);
        EXPECT_EQ (knob.getMaximum(), 127.0);
        // The knob starts at 16 (0x1000), away from its top, so the drag has a change to make.
        fromDevice (*panel->getTable().columns[column].id, 0x1000);
        recorder.clear();
        // The drag is long enough to run past the end, where the knob stops at 127. The comparison
        // below allows a single write for the whole gesture, 127 << 8 = 0x7F00.
        edit::drag (knob, 400.0f);
        EXPECT_EQ (knob.getShownText(), "Inf");
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { *panel->getTable().columns[column].id, 0x7F00 } }));
        EXPECT_EQ (knob.getBounds().getHeight(), 57);
    }
    pump();
}

TEST_F (AnalogPanels, EachTuneKnobHasItsOwnRangeAndWritesUnshiftedAroundTheCentre)
{
    // The written limits stand beside the knob's own, so each row shows the shift between the two
    // scales.
    struct Case
    {
        int type;
        size_t column;
        juce::Identifier id;
        double minimum, maximum;
        int writtenAtMinimum, writtenAtMaximum;
        const char* labelAtMaximum;
    };
    // Written values are the knob's value plus the centre 0x4000 (16384), so 6144 gives 22528 =
    // 0x5800 and -6144 gives 10240 = 0x2800. The label divides by 256: 6144 / 256 = 24.00, 4096 /
    // 256 = 16.00 and 8192 / 256 = 32.00.
    const Case cases[] = {
        { 20, 0, Sound_DVCOOsc1Tune, -6144.0, 6144.0, 0x2800, 0x5800, "24.00" },
        { 20, 1, Sound_DVCOOsc2Detune, -4096.0, 4096.0, 0x3000, 0x5000, "16.00" },
        { 18, 0, Sound_RsHardTune, -6144.0, 6144.0, 10240, 22528, "24.00" },
        { 19, 0, Sound_RsClassicTune1, -6144.0, 6144.0, 10240, 22528, "24.00" },
        { 19, 1, Sound_RsClassicTune2, -8192.0, 8192.0, 8192, 24576, "32.00" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id.toString());
        auto panel = build (c.type);
        ASSERT_NE (panel, nullptr);
        auto& knob = partOf<UniHighResKnob> (*panel, c.column);
        EXPECT_EQ (knob.getMinimum(), c.minimum);
        EXPECT_EQ (knob.getMaximum(), c.maximum);

        fromDevice (c.id, 0);
        EXPECT_EQ (knob.getValue(), c.minimum) << "clamped from -16384";
        fromDevice (c.id, 0x4000);
        EXPECT_EQ (knob.getValue(), 0.0);
        EXPECT_EQ (knob.getOwnLabel().getText(), "0.00");
        // 0x7FFF is 16383 above the centre, more than any of these ranges allows, so the knob
        // stops at its maximum.
        fromDevice (c.id, 0x7FFF);
        EXPECT_EQ (knob.getValue(), c.maximum);
        EXPECT_EQ (knob.getOwnLabel().getText(), c.labelAtMaximum);
        // The knob goes back to the centre before the recorder is cleared, so that the first edit
        // below is a real change.
        fromDevice (c.id, 0x4000);
        recorder.clear();

        // The first two edits overshoot the range by 1000 and must write the limits. The third
        // shows that the fraction is dropped towards zero before the centre is added: -0.75
        // becomes 0 and writes 0x4000, where rounding down would give 0x3FFF.
        knob.setValue (c.maximum + 1000.0, juce::sendNotificationSync);
        knob.setValue (c.minimum - 1000.0, juce::sendNotificationSync);
        knob.setValue (-0.75, juce::sendNotificationSync);
        EXPECT_EQ (
            recorder.writes(),
            (std::vector<Write> { { c.id, c.writtenAtMaximum }, { c.id, c.writtenAtMinimum }, { c.id, 0x4000 } }));
    }
}

TEST_F (AnalogPanels, TheOscConfigPickerPassesItsIndexThrough)
{
    auto panel = build (20);
    ASSERT_NE (panel, nullptr);
    auto& picker = partOf<OscillatorConfigComponent> (*panel, 4);
    EXPECT_EQ (picker.getMinimum(), 0.0);
    // Unlike the knobs that run to 127, the picker ends at 79, so device values can lie above its
    // range.
    EXPECT_EQ (picker.getMaximum(), 79.0);
    EXPECT_EQ (picker.getBounds().getHeight(), 54);

    struct Case
    {
        int device;
        double shown;
    };
    // The index is the upper byte: 0x1400 and 0x14FF both give 20. 0x5000 would be 80 and is held
    // at the last index, 79, as is 0x7F00.
    const Case cases[] = { { 0x1400, 20.0 }, { 0x4F00, 79.0 }, { 0x5000, 79.0 },
                           { 0x7F00, 79.0 }, { 0, 0.0 },       { 0x14FF, 20.0 } };
    for (const auto& c : cases)
    {
        fromDevice (Sound_DVCOOscConfig, c.device);
        EXPECT_EQ (picker.getValue(), c.shown) << c.device;
    }
    // Values held at 79 must stay a matter of display. After 0x5000 the picker must not send
    // 0x4F00 back as a correction.
    pump();
    EXPECT_TRUE (recorder.writes().empty());

    fromDevice (Sound_DVCOOscConfig, 0x1400);
    recorder.clear();
    // The long drag starts at 20 and runs past the end, so the one write expected is 79 << 8 =
    // 0x4F00.
    edit::drag (picker, 800.0f);
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_DVCOOscConfig, 0x4F00 } }));
}

//==============================================================================
// Watched identifiers without a control: a device change moves nothing,
// nothing writes them, and no control answers for them.
TEST_F (AnalogPanels, WatchedIdentifiersWithoutAControlAreInert)
{
    struct Case
    {
        int type;
        int track;
        juce::Identifier id;
    };
    const Case cases[] = {
        { 26, cymbalTrack, Sound_ChMetallicColor }, { 27, cymbalTrack, Sound_OhMetallicColor },
        { 28, cymbalTrack, Sound_CyMetallicColor }, { 18, drumTrack, Sound_RsHardSymmetry },
        { 19, drumTrack, Sound_RsClassicSymmetry },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id.toString());
        const auto& watched = machineIdList (c.type);
        // Without this check the rest could pass for the wrong reason, as an identifier missing
        // from the list would have no effect on the panel either.
        EXPECT_NE (std::find (watched.begin(), watched.end(), c.id), watched.end()) << "the machine's list holds it";

        auto panel = std::dynamic_pointer_cast<MachinePanel> (createMachinePanel (c.type, context, c.track));
        ASSERT_NE (panel, nullptr);
        panel->setBounds (0, 0, 800, 200);
        auto& sound = *context.getKit().getSound (c.track);
        // The sound differs from case to case, so each makes its own recorder for the one
        // identifier it is about.
        WriteRecorder writes (sound, { c.id });
        poll();

        // The first control of each column is a slider in these machines, and its value is kept
        // for comparison after the device changes.
        std::vector<double> before;
        for (size_t i = 0; i < panel->getTable().columns.size(); ++i)
            before.push_back (dynamic_cast<juce::Slider&> (*panel->getControlComponents (i).at (0)).getValue());

        // The value goes to the top of its range and then to the bottom, so at least one of the
        // two is a real change wherever it stood before.
        int min = 0, max = 0;
        ASSERT_TRUE (sound.getRange (c.id, min, max));
        sound.setValueFromMachine (c.id, max, false);
        poll();
        sound.setValueFromMachine (c.id, min, false);
        poll();
        pump();

        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ (dynamic_cast<juce::Slider&> (*panel->getControlComponents (i).at (0)).getValue(), before[i])
                << i;
        // No control may answer for the identifier, neither through the panel's bindings nor, as
        // checked below, through a column of its table.
        EXPECT_TRUE (panel->findBindings (c.id).empty());
        EXPECT_TRUE (writes.writes().empty());
        for (size_t i = 0; i < panel->getTable().columns.size(); ++i)
            EXPECT_NE (*panel->getTable().columns[i].id, c.id);
    }
}

//==============================================================================
TEST_F (AnalogPanels, ColumnsFillTheirEighthsAndLeaveTheRestOfTheBandEmpty)
{
    // The number of columns is part of each case because it sets where the filled part of the band
    // has to end.
    struct Case
    {
        int type;
        int track;
        int columns;
    };
    const Case cases[] = {
        { 26, cymbalTrack, 3 }, { 27, cymbalTrack, 3 }, { 22, cymbalTrack, 4 }, { 23, cymbalTrack, 4 },
        { 25, cymbalTrack, 4 }, { 29, cymbalTrack, 4 }, { 24, cymbalTrack, 5 }, { 28, cymbalTrack, 5 },
        { 31, cymbalTrack, 6 }, { 18, drumTrack, 7 },   { 19, drumTrack, 7 },   { 21, drumTrack, 8 },
        { 14, drumTrack, 8 },   { 16, drumTrack, 8 },   { 17, drumTrack, 8 },   { 20, drumTrack, 8 },
        { 32, drumTrack, 8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        auto panel = std::dynamic_pointer_cast<MachinePanel> (createMachinePanel (c.type, context, c.track));
        ASSERT_NE (panel, nullptr);
        // Dividing 805 by 8 leaves a remainder of 5, which shows that a column's width is cut to
        // whole pixels and the rest is not shared out.
        panel->setBounds (0, 0, 805, 200);   // c = 100, top = 57
        ASSERT_EQ (static_cast<int> (panel->getTable().columns.size()), c.columns);

        for (int i = 0; i < c.columns; ++i)
        {
            auto& control = *panel->getControlComponents (static_cast<size_t> (i)).at (0);
            EXPECT_EQ (control.getX(), 100 * i) << i;
            EXPECT_EQ (control.getWidth(), 100) << i;
        }
        // All children count here, captions included, so a caption wider than its column must not
        // stick out past the last one. With three columns the limit is 300, although the panel is
        // 805 wide.
        int rightmost = 0;
        for (auto* child : panel->getChildren())
            rightmost = std::max (rightmost, child->getRight());
        EXPECT_EQ (rightmost, 100 * c.columns) << "nothing beyond the last column";
    }
}

// A caption may be wider or narrower than its column while the control keeps the full width of
// 100, so the two rectangles are checked separately.
TEST_F (AnalogPanels, AdjustedCaptionsAndControlHeights)
{
    struct Case
    {
        int type;
        int track;
        int width;
        size_t column;
        const char* caption;
        juce::Rectangle<int> captionBounds;
        juce::Rectangle<int> controlBounds;
    };
    // A changed caption stays centred on its column: 116 wide reaches 8 pixels out on both sides,
    // so it starts at 200 - 8 = 192, and 92 wide starts 4 pixels in, at 504. Controls begin at 57
    // + 20 = 77, below the caption. Their heights differ by kind: 32 for the switch, 57 for the
    // Osc 1 Decay and Tune Osc2 knobs and 54 for the others here.
    const Case cases[] = {
        { 31, cymbalTrack, 800, 2, "Transient Decay", { 192, 57, 116, 20 }, { 200, 77, 100, 54 } },
        { 31, cymbalTrack, 800, 4, "Osc Reset", { 400, 57, 100, 20 }, { 400, 77, 100, 32 } },
        { 28, cymbalTrack, 800, 2, "Transient Decay", { 196, 57, 108, 20 }, { 200, 77, 100, 54 } },
        { 16, drumTrack, 800, 2, "FM Decay Time", { 198, 57, 104, 20 }, { 200, 77, 100, 54 } },
        { 17, drumTrack, 805, 5, "Noise LPF", { 504, 57, 92, 20 }, { 500, 77, 100, 54 } },
        { 17, drumTrack, 805, 6, "Noise Resonance", { 594, 57, 112, 20 }, { 600, 77, 100, 54 } },
        { 20, drumTrack, 800, 2, "Osc 1 Decay", { 200, 57, 100, 20 }, { 200, 77, 100, 57 } },
        { 20, drumTrack, 800, 4, "Osc Config", { 400, 57, 100, 20 }, { 400, 77, 100, 54 } },
        { 32, drumTrack, 800, 7, "Level", { 700, 57, 100, 20 }, { 700, 77, 100, 54 } },
        { 19, drumTrack, 800, 1, "Tune Osc2", { 100, 57, 100, 20 }, { 100, 77, 100, 57 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.caption);
        auto panel = std::dynamic_pointer_cast<MachinePanel> (createMachinePanel (c.type, context, c.track));
        ASSERT_NE (panel, nullptr);
        // Widths of 800 and 805 both give columns of 100, so the expected rectangles are on the
        // same grid.
        panel->setBounds (0, 0, c.width, 200);
        EXPECT_EQ (panel->getCaption (c.column)->getText(), c.caption);
        EXPECT_EQ (panel->getCaption (c.column)->getBounds(), c.captionBounds);
        EXPECT_EQ (panel->getControlComponents (c.column).at (0)->getBounds(), c.controlBounds);
    }
}

TEST_F (AnalogPanels, HelpTextsKeepTheirOddEndings)
{
    struct Case
    {
        int type;
        int track;
        size_t column;
        const char* help;
    };
    // The texts are compared character by character, so a missing full stop and a space at the end
    // belong to the expected value. Tidying them up here would make the test fail.
    const Case cases[] = {
        { 29, cymbalTrack, 0, "Sets the base pitch of the two oscillators" },
        { 31, cymbalTrack, 2, "Sets the early decay rate of the sound. Shorter settings emphasize the transient. " },
        { 20, drumTrack, 4,
          "Configures the two oscillators, which wave they use and how they interact. + is add, F is feedback, R is "
          "Ring mod and FR is "
          "feedback + ring mod. The bottom line means reset." },
        { 24, cymbalTrack, 4,
          "Sets the overdrive (gain increase boost of the amp), located before the multi-mode filter in the signal "
          "path." },
    };
    for (const auto& c : cases)
    {
        auto panel = std::dynamic_pointer_cast<MachinePanel> (createMachinePanel (c.type, context, c.track));
        ASSERT_NE (panel, nullptr);
        // The controls come back as plain components, so the tooltip is reached through the JUCE
        // interface that they share, whatever kind of knob or switch the column holds.
        auto* tooltip = dynamic_cast<juce::SettableTooltipClient*> (panel->getControlComponents (c.column).at (0));
        ASSERT_NE (tooltip, nullptr);
        EXPECT_EQ (tooltip->getTooltip(), c.help) << c.type;
    }
}
}   // namespace
