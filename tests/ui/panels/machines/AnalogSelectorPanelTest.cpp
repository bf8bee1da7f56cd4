// The analog panels' controls that are more than a knob: the bass drums'
// waveform selectors, BD CLASSIC's transient combo and level fader, BD SHARP's
// waveform and "Reset" switch on one parameter, and the button rows of the
// plastic drum, the ride and the impulse; their right clicks and layouts.
#include "MachineTypeFixture.h"

#include "../modulation/MenuTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/panels/machines/AnalogMachinePanels.h"
#include "ui/panels/machines/MachinePanelFactory.h"
#include "ui/panels/machines/controls/SelectorControls.h"
#include "ui/panels/machines/controls/TransientControl.h"
#include "ui/lookandfeel/CorvanelFonts.h"

#include <typeindex>

using namespace paneltest;

namespace
{
// Groups the tests that run on one fixed machine type each. The parameterised button row tests use
// their own fixture further down.
class SelectorPanels : public MachineTypeTest
{
};

// Reads the toggle state of each button instead of asking for the selected index, so two lit
// buttons or none would show up in the comparison.
std::vector<bool> litButtons (BassDrumWaveformButtons& selector)
{
    std::vector<bool> lit;
    for (auto& button : selector.buttons)
        lit.push_back (button->getToggleState());
    return lit;
}

//==============================================================================
TEST_F (SelectorPanels, WaveformSelectorsClampDeviceIndicesToTheirButtons)
{
    // A raw device value and the toggle states expected for the three buttons, from left to right.
    struct Case
    {
        int device;
        std::vector<bool> lit;
    };
    // The index is the device value in steps of 256, held to 0..2. 0x1FF is 511 and still falls in
    // step 1, so the second button lights; 0x300 is step 3 and is held to 2; -0x100 is held to 0.
    const Case cases[] = {
        { 0, { true, false, false } },      { 0x100, { false, true, false } },  { 0x200, { false, false, true } },
        { 0x300, { false, false, true } },  { 0x7F00, { false, false, true } }, { 0x1FF, { false, true, false } },
        { -0x100, { true, false, false } },
    };

    // Machine type, column of the selector and parameter. Both machines have the same kind of
    // selector in column 4, so one body serves for both.
    for (const auto& [type, column, id] : { std::tuple { 8, size_t { 4 }, Sound_BdHardWaveform },
                                            std::tuple { 9, size_t { 4 }, Sound_BdClassicWaveform } })
    {
        SCOPED_TRACE (id.toString());
        auto panel = build (type);
        ASSERT_NE (panel, nullptr);
        auto& selector = partOf<BassDrumWaveformSelector> (*panel, column);
        EXPECT_EQ (selector.caption.getText(), "Waveform");
        EXPECT_EQ (selector.getTooltip(), "Sets the oscillator waveform to sine, asymmetric sine or triangle.");
        for (const auto& c : cases)
        {
            freshFromDevice (id, c.device);
            EXPECT_EQ (litButtons (selector), c.lit) << c.device;
        }
        // Change messages arrive late, so the queue is drained before the check; without this, a
        // write set off by one of the device values could still be pending and go unnoticed.
        pump();
        EXPECT_TRUE (recorder.writes().empty()) << "a device value is never written back";
    }
}

TEST_F (SelectorPanels, AWaveformClickWritesItsIndexOneMessageLater)
{
    for (const auto& [type, id] : { std::pair { 8, Sound_BdHardWaveform }, std::pair { 9, Sound_BdClassicWaveform } })
    {
        SCOPED_TRACE (id.toString());
        auto panel = build (type);
        ASSERT_NE (panel, nullptr);
        auto& selector = partOf<BassDrumWaveformSelector> (*panel, 4);
        // 0x300 is held to the last button, so neither of the buttons clicked below is lit
        // beforehand.
        freshFromDevice (id, 0x300);
        recorder.clear();

        edit::click (*selector.buttons[1]);
        EXPECT_TRUE (recorder.writes().empty()) << "not before the change message";
        // Pumping between the two clicks lets the first one be written as index 1 before the
        // second moves the selection to 0. Both writes are then expected in click order, as 1 x
        // 256 and 0 x 256.
        pump();
        edit::click (*selector.buttons[0]);
        pump();
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { id, 0x100 }, { id, 0 } }));
    }
}

// Covers three ways for a change to arrive without a usable index: a selector whose buttons were
// all switched off, a selector not yet given a device value, and a row whose index lies past its
// buttons.
TEST_F (SelectorPanels, NoButtonSelectedWritesNothing)
{
    auto hard = build (8);
    ASSERT_NE (hard, nullptr);
    auto& waveform = partOf<BassDrumWaveformSelector> (*hard, 4);
    // Switched off without notification, so that the change message sent by hand below is the one
    // under test.
    for (auto& button : waveform.buttons)
        button->setToggleState (false, juce::dontSendNotification);
    ASSERT_EQ (waveform.getSelectedIndex(), -1);
    waveform.sendChangeMessage ({});
    pump();
    EXPECT_TRUE (recorder.writes().empty()) << "BD HARD's selector without a lit button";

    // Made directly and not polled, because a device value would light a waveform and remove the
    // state this part needs.
    auto sharp = std::dynamic_pointer_cast<MachinePanel> (
        createMachinePanel (13, context, trackIndex));   // before its first poll
    ASSERT_NE (sharp, nullptr);
    sharp->setBounds (0, 0, 800, 200);
    auto& reset = partOf<LabeledOnOffButton> (*sharp, 4, 0);
    ASSERT_EQ (partOf<BassDrumSharpWaveformSelector> (*sharp, 4, 1).getSelectedIndex(), -1)
        << "no waveform lit before a device value";
    // "Reset" shares its parameter with the waveform, so a value can't be formed from the switch
    // alone. The click must therefore write nothing while the selected index is -1.
    edit::click (reset);
    pump();
    EXPECT_TRUE (recorder.writes().empty()) << "BD SHARP before any waveform is lit";

    auto plastic = build (11);
    ASSERT_NE (plastic, nullptr);
    auto& row = partOf<ButtonRowSelector> (*plastic, 4);
    // The plastic drum's row has two buttons, so 5 is out of range. The field is set directly
    // because a click can't produce such an index.
    row.selectedIndex = 5;
    row.sendChangeMessage ({});
    pump();
    EXPECT_TRUE (recorder.writes().empty()) << "a row whose index names no button";
}

//==============================================================================
TEST_F (SelectorPanels, TransientDeviceValuesShowItemLevelAndEnablement)
{
    // One parameter drives both controls of column 6: part 0 is the combo with the item, part 1
    // the fader with the level.
    auto panel = build (9);
    ASSERT_NE (panel, nullptr);
    auto& combo = partOf<juce::ComboBox> (*panel, 6, 0);
    auto& level = partOf<VerticalSlider> (*panel, 6, 1);
    ASSERT_EQ (combo.getNumItems(), 12);
    // Combo ids start at 1, so an item's id is its position here plus one: "Off" is 1, "Tic" 2,
    // "C1" 5 and "E2" 12.
    const char* items[] = { "Off", "Tic", "A1", "B1", "C1", "D1", "E1", "A2", "B2", "C2", "D2", "E2" };
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (combo.getItemText (i), items[i]);

    // Step 0 is "Off", followed by 11 items with 5 levels each, which makes 55 the last step. The
    // loop runs on to 58 to cover values past the end.
    for (int n = 0; n <= 58; ++n)
    {
        const int step = std::min (n, 55);   // beyond the last step: the last step
        // Step 19, for example, gives (19 - 1) / 5 + 2 = 5, which is "C1", and level 18 % 5 = 3.
        // Subtracting 1 first makes room for the single "Off" step.
        const int expectedId = step == 0 ? 1 : (step - 1) / 5 + 2;
        const int expectedLevel = step == 0 ? 0 : (step - 1) % 5;
        freshFromDevice (Sound_BdClassicTransient, n << 8);
        EXPECT_EQ (combo.getSelectedId(), expectedId) << n;
        EXPECT_EQ (level.getSlider().getValue(), expectedLevel) << n;
        // The label must show a whole number, since the text is compared with the integer and not
        // with the slider's double.
        EXPECT_EQ (level.getValueLabel().getText(), juce::String (expectedLevel)) << n;
        EXPECT_EQ (level.isEnabled(), step != 0) << n;
    }
    pump();
    EXPECT_TRUE (recorder.writes().empty()) << "a device value is never written back";
}

TEST_F (SelectorPanels, TransientUserEditsWriteTheStepOfItemAndLevel)
{
    auto panel = build (9);
    ASSERT_NE (panel, nullptr);
    auto& combo = partOf<juce::ComboBox> (*panel, 6, 0);
    auto& level = partOf<VerticalSlider> (*panel, 6, 1);

    // Every item chosen at every level: 0 for "Off", else 5 x (id - 2) + level + 1.
    for (int id = 1; id <= 12; ++id)
        for (int s = 0; s <= 4; ++s)
        {
            // Starting from a device value sets the fader to s, which the combo's write must then
            // carry over. For s = 2 this is step 18, which reads back as id 5 and level 2.
            freshFromDevice (Sound_BdClassicTransient, (5 * 3 + s + 1) << 8);   // "C1" at level s
            recorder.clear();
            // The combo already shows id 5 here, and choosing the same id again would send no
            // change. It is moved to "B1" silently, so that step adds no write of its own.
            if (id == 5)
                combo.setSelectedId (4, juce::dontSendNotification);   // so choosing "C1" is a change
            combo.setSelectedId (id, juce::sendNotificationSync);
            // Id 7 at level 2 gives 5 x 5 + 2 + 1 = 28, written as 28 x 256 = 7168. "Off" drops
            // the level and gives 0 for all five of them.
            const int expected = id == 1 ? 0 : (5 * (id - 2) + s + 1) * 256;
            EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_BdClassicTransient, expected } }))
                << id << " " << s;
        }

    // The level moved under every item.
    for (int group = 0; group <= 11; ++group)
    {
        // Puts the combo on the group's item at level 0, so that moving the fader to 3 is a real
        // change. Group 4 starts at step 16 and must write step 19, which is 4864.
        freshFromDevice (Sound_BdClassicTransient, group == 0 ? 0 : (5 * (group - 1) + 1) << 8);
        recorder.clear();
        level.getSlider().setValue (3.0, juce::sendNotificationSync);
        const int expected = group == 0 ? 0 : (5 * (group - 1) + 3 + 1) * 256;
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_BdClassicTransient, expected } })) << group;
        // The label follows the fader under "Off" too, although the level doesn't reach the
        // written value there.
        EXPECT_EQ (level.getValueLabel().getText(), "3");
    }
}

// A user's choice in the combo writes at once but leaves the fader's enablement alone; that
// changes when the value comes back through the poll.
TEST_F (SelectorPanels, TheLevelFaderIsEnabledOnlyByDeviceValues)
{
    auto panel = build (9);
    ASSERT_NE (panel, nullptr);
    auto& combo = partOf<juce::ComboBox> (*panel, 6, 0);
    auto& level = partOf<VerticalSlider> (*panel, 6, 1);

    freshFromDevice (Sound_BdClassicTransient, 9 << 8);   // "A1" at level 3
    recorder.clear();
    combo.setSelectedId (2, juce::sendNotificationSync);   // "Tic"
    combo.setSelectedId (1, juce::sendNotificationSync);   // "Off"
    // "Tic" keeps the fader's level 3, so it writes step 5 x 0 + 3 + 1 = 4, which is 1024. "Off"
    // then writes 0.
    EXPECT_EQ (recorder.writes(),
               (std::vector<Write> { { Sound_BdClassicTransient, 1024 }, { Sound_BdClassicTransient, 0 } }));
    EXPECT_TRUE (level.isEnabled()) << "not until the device reports the 0";
    poll();
    EXPECT_FALSE (level.isEnabled());

    recorder.clear();
    // Setting the value from code works on a disabled slider, so the value written under "Off" can
    // be tested even though the fader is disabled.
    level.getSlider().setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_BdClassicTransient, 0 } }))
        << "a level under \"Off\" writes 0";
}

// An oversized value must be held to the last step before the item is remembered. Otherwise a
// later move of the fader would compute its step from an item that doesn't exist.
TEST_F (SelectorPanels, ALevelAfterAnOversizedDeviceValueWritesAValidStep)
{
    auto panel = build (9);
    ASSERT_NE (panel, nullptr);
    auto& level = partOf<VerticalSlider> (*panel, 6, 1);
    freshFromDevice (Sound_BdClassicTransient, 0x7F00);
    EXPECT_EQ (partOf<juce::ComboBox> (*panel, 6, 0).getSelectedId(), 12);
    recorder.clear();
    level.getSlider().setValue (1.0, juce::sendNotificationSync);
    // The item is the last one, id 12, and the level is now 1: 5 x (12 - 2) + 1 + 1 = 52.
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_BdClassicTransient, 52 << 8 } }));
}

//==============================================================================
TEST_F (SelectorPanels, BdSharpFoldsWaveformAndResetIntoOneValue)
{
    // Column 4 holds two controls for the same parameter: part 0 is the switch and part 1 the
    // waveform selector.
    auto panel = build (13);
    ASSERT_NE (panel, nullptr);
    auto& reset = partOf<LabeledOnOffButton> (*panel, 4, 0);
    auto& selector = partOf<BassDrumSharpWaveformSelector> (*panel, 4, 1);
    EXPECT_EQ (reset.getButtonText(), "Reset");

    // The step, value / 256, is twice the waveform, plus 1 when "Reset" is off. An even step
    // therefore shows the switch on.
    struct DeviceCase
    {
        int device;
        int waveform;
        bool reset;
    };
    // The waveform is held to 0..4, while the switch follows the parity of the step as received.
    // 0x0A00 is step 10, so it shows waveform 4 with "Reset" on; 0x7F00 is step 127 and odd, so it
    // shows waveform 4 with "Reset" off. Step -3 is odd as well and gives waveform 0.
    const DeviceCase deviceCases[] = {
        { 0x0700, 3, false }, { 0x0400, 2, true },  { 0x0A00, 4, true },  { 0, 0, true },        { 0x0100, 0, false },
        { 0x0900, 4, false }, { 0x7F00, 4, false }, { 0x05FF, 2, false }, { -0x0300, 0, false },
    };
    for (const auto& c : deviceCases)
    {
        // Straight to the panel's device path: the data object would clamp 0x0A00 and below 0.
        panel->setValueFromDevice (Sound_BdSharpWaveform, c.device);
        EXPECT_EQ (selector.getSelectedIndex(), c.waveform) << c.device;
        EXPECT_EQ (reset.getToggleState(), c.reset) << c.device;
    }
    pump();
    EXPECT_TRUE (recorder.writes().empty()) << "a device value is never written back";

    // One user action on a known device value, and the single value it must write. Whichever
    // control is used, the other one's state has to be part of the result.
    struct UserCase
    {
        int device;
        const char* edit;
        int written;
    };
    // The third row, for example, keeps "Reset" off and takes waveform 4: 2 x 4 + 1 = 9, written
    // as 0x0900.
    const UserCase userCases[] = {
        { 0x0500, "reset", 0x0400 },   // waveform 2, "Reset" switched on
        { 0x0400, "reset", 0x0500 },   // switched off
        { 0x0100, "wave4", 0x0900 },   // "Reset" off, waveform 4 chosen
        { 0x0000, "wave1", 0x0200 },   // "Reset" on, waveform 1 chosen
    };
    for (const auto& c : userCases)
    {
        freshFromDevice (Sound_BdSharpWaveform, c.device);
        recorder.clear();
        if (std::string (c.edit) == "reset")
            edit::click (reset);
        else
            edit::click (*selector.buttons[std::string (c.edit) == "wave4" ? 4u : 1u]);
        // Waveform clicks are written with a later message, so the queue has to run before the
        // writes are compared.
        pump();
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_BdSharpWaveform, c.written } }))
            << c.edit << " from " << c.device;
    }
}

//==============================================================================
struct RowCase
{
    // Becomes the last part of the test name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest demands.
    const char* name;
    int type;
    int track;
    size_t column;
    juce::Identifier id;
    // Button texts from left to right; their number is also the number of buttons the row must
    // have.
    std::vector<const char*> texts;
    // The tooltip shared by all buttons of the row, compared word for word.
    const char* help;
    // The exact class of the buttons. A class derived from it would not match.
    std::type_index buttonClass;
};

// The three machines with a button row. They differ in track, column, number of buttons and button
// class, and the ride also treats indices past its last button differently.
std::vector<RowCase> rowCases()
{
    return {
        { "ModulationType",
          11,
          drumTrack,
          4,
          Sound_BdPlasticModulationType,
          { "0", "1" },
          "The first (A) is linear Frequency Modula- tion between the oscillators. The second (B) is FM combined with "
          "ring modulation.",
          typeid (ColorfulActionButton) },
        { "RideType",
          30,
          cymbalTrack,
          1,
          Sound_CyRideType,
          { "A", "B", "C", "D" },
          "Selects different sets of fundamental oscillator frequencies, as well as different inter-oscillator logical "
          "interaction.",
          typeid (ActionButton) },
        { "Polarity",
          33,
          drumTrack,
          2,
          Sound_ImpulsePolarity,
          { "4", "5" },
          "Sets the polarity, positive or negative.",
          typeid (FontActionButton) },
    };
}

// Runs each test below once per row case, on a panel that has already been polled. Tests that need
// an untouched panel make their own.
class ButtonRows : public PanelTest, public ::testing::WithParamInterface<RowCase>
{
protected:
    // The track goes to the base class because the ride is built on the cymbal track and the other
    // two on the drum track.
    ButtonRows() : PanelTest (GetParam().track)
    {
        panel = std::dynamic_pointer_cast<MachinePanel> (
            createMachinePanel (GetParam().type, context, GetParam().track));
        // A constructor can't use the ASSERT macros, so it just leaves the pointer null. Tests
        // that use this panel must check it first.
        if (panel == nullptr)
            return;
        panel->setBounds (0, 0, 800, 200);
        // Polls first, then drains the queued messages, and clears the recorder last, so that
        // nothing from the setup counts as a write of the test.
        poll();
        pump();
        recorder.clear();
    }

    // Dereferences the panel, so it may be called only after the null check.
    ButtonRowSelector& row() { return partOf<ButtonRowSelector> (*panel, GetParam().column); }

    std::shared_ptr<MachinePanel> panel;
};

TEST_P (ButtonRows, ButtonsTextsTooltipsAndAFreshRowLightsTheFirst)
{
    // Made without a poll, so what is checked here is the row's state straight after construction,
    // not one shown from a device value.
    auto fresh = std::dynamic_pointer_cast<MachinePanel> (
        createMachinePanel (GetParam().type, context, GetParam().track));
    ASSERT_NE (fresh, nullptr);
    auto& r = partOf<ButtonRowSelector> (*fresh, GetParam().column);
    ASSERT_EQ (r.getNumButtons(), static_cast<int> (GetParam().texts.size()));
    EXPECT_EQ (r.selectedIndex, 0);
    const auto iconFont = getFontCorvanel (20.0f);
    for (int i = 0; i < r.getNumButtons(); ++i)
    {
        // typeid on a reference gives the class of the object itself, so this tells the button
        // classes apart even where one derives from another.
        EXPECT_EQ (std::type_index (typeid (r.getButton (i))), GetParam().buttonClass) << i;
        if (auto* glyph = dynamic_cast<FontActionButton*> (&r.getButton (i)))
        {
            EXPECT_EQ (glyph->font.getTypefaceName(), iconFont.getTypefaceName()) << "drawn in the icon font";
            EXPECT_EQ (glyph->font.getHeight(), iconFont.getHeight());
        }
        EXPECT_EQ (r.getButton (i).getButtonText(), GetParam().texts[static_cast<size_t> (i)]);
        EXPECT_EQ (r.getButton (i).getToggleState(), i == 0);
        // JUCE switches off the other buttons of a radio group under the same parent when one is
        // switched on, so the row needs one common non-zero group id.
        EXPECT_EQ (r.getButton (i).getRadioGroupId(), 1);
        EXPECT_EQ (r.getButton (i).getTooltip(), GetParam().help);
    }
    // The hue is set on the panel and has to reach each button of the row.
    fresh->setHue (4);
    for (int i = 0; i < r.getNumButtons(); ++i)
        EXPECT_EQ (r.getButton (i).hue, 4);
}

TEST_P (ButtonRows, EachClickWritesItsIndexOneMessageLater)
{
    ASSERT_NE (panel, nullptr);
    const auto& id = GetParam().id;
    // Counts down so that the loop ends with button 0 lit, which the repeated click after it
    // relies on.
    for (int i = row().getNumButtons() - 1; i >= 0; --i)
    {
        edit::click (row().getButton (i));
        EXPECT_TRUE (recorder.writes().empty()) << "not before the change message";
        pump();
        // The index is written in steps of 256: the ride's "D" has index 3 and writes 0x300.
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { id, i << 8 } })) << i;
        EXPECT_EQ (row().selectedIndex, i);
        for (int j = 0; j < row().getNumButtons(); ++j)
            EXPECT_EQ (row().getButton (j).getToggleState(), j == i);
        recorder.clear();
    }
    edit::click (row().getButton (0));
    pump();
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { id, 0 } })) << "the lit button again writes again";
}

TEST_P (ButtonRows, DeviceValuesLightButtonsAndWriteNothing)
{
    ASSERT_NE (panel, nullptr);
    const int last = row().getNumButtons() - 1;
    // The ride keeps indices up to 7, which light no button; the others clamp to their last button.
    const int highest = GetParam().type == 30 ? 7 : last;

    for (int n : { 1, 0, 2, 3, 4, 7, 8, 100, -1 })
    {
        if (n <= last && n >= 0)
        {
            recorder.showFromDevice (GetParam().id, n << 8);   // through the data object and its poll
            poll();
        }
        else
            panel->setValueFromDevice (GetParam().id,
                                       n << 8);   // beyond the parameter's range, which the data object would clamp
        const int expected = std::clamp (n, 0, highest);
        EXPECT_EQ (row().selectedIndex, expected) << n;
        // Compares each button with the held index, so an index past the last button requires all
        // of them to be off.
        for (int j = 0; j <= last; ++j)
            EXPECT_EQ (row().getButton (j).getToggleState(), j == expected) << n << " button " << j;
    }
    pump();
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_P (ButtonRows, ARightClickOnAnyButtonOpensTheParametersMenuAndSelectsNothing)
{
    ASSERT_NE (panel, nullptr);
    // The panel sits in a shown window because the click is sent through the window's peer, and so
    // takes the route of a real mouse event.
    ShownWindow window;
    window.setSize (800, 200);
    window.addAndMakeVisible (*panel);
    // Puts the row on index 0, the value the check after each right click expects to find
    // unchanged.
    recorder.showFromDevice (GetParam().id, 0);
    poll();
    recorder.clear();

    for (int i = 0; i < row().getNumButtons(); ++i)
    {
        // Made anew for each button and before the click, so the count of one shown menu belongs
        // to this click alone.
        menutest::ScopedModalStep dismiss ([] { return 0; });
        auto& button = row().getButton (i);
        // The button's centre is converted to window coordinates, since the click is given
        // relative to the window and not to the button.
        edit::clickThroughPeer (window, window.getLocalPoint (&button, button.getLocalBounds().getCentre()),
                                edit::right);
        pump();
        ASSERT_EQ (dismiss.shown.size(), 1u) << i;
        EXPECT_EQ (panel->getModulationMenu().getParameterId(), GetParam().id);
        EXPECT_EQ (row().selectedIndex, 0) << "a right click selects nothing";
    }
    EXPECT_TRUE (recorder.writes().empty());
}

// The last argument names the instances after their case, so a failure reports "RideType" and not
// just an index.
INSTANTIATE_TEST_SUITE_P (Rows, ButtonRows, ::testing::ValuesIn (rowCases()),
                          [] (const ::testing::TestParamInfo<RowCase>& info) { return std::string (info.param.name); });

//==============================================================================
// Right clicks where controls overlap or share a parameter, through the window.
TEST_F (SelectorPanels, RightClicksWhereControlsOverlapOrShareAParameter)
{
    // A point in the panel, and the parameter whose menu a right click there must open.
    struct Case
    {
        int type;
        int track;
        juce::Point<int> at;
        juce::Identifier expected;
        const char* where;
    };
    // The points follow from the bounds in the layout test below. The Modulation Level knob covers
    // x 514 to 601, so 601 still hits it and 605 doesn't. The level fader covers 648 to 707, so
    // 704 hits it although its column ends at 700.
    const Case cases[] = {
        { 11, drumTrack, { 601, 100 }, Sound_BdPlasticModulationLevel, "where Modulation Level overlaps Tick Level" },
        { 11, drumTrack, { 605, 100 }, Sound_BdPlasticTickLevel, "Tick Level beside the overlap" },
        { 11, drumTrack, { 410, 100 }, Sound_BdPlasticModulationType, "the row's button 0" },
        { 9, drumTrack, { 704, 120 }, Sound_BdClassicTransient, "the level fader reaching into the Overdrive column" },
        { 9, drumTrack, { 628, 98 }, Sound_BdClassicTransient, "the transient combo" },
        { 13, drumTrack, { 450, 129 }, Sound_BdSharpWaveform, "the \"Reset\" switch" },
        { 13, drumTrack, { 450, 89 }, Sound_BdSharpWaveform, "the sharp waveform selector" },
        { 8, drumTrack, { 450, 100 }, Sound_BdHardWaveform, "a waveform button" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        PanelTest::recorder.clear();
        auto panel = std::dynamic_pointer_cast<MachinePanel> (createMachinePanel (c.type, context, c.track));
        ASSERT_NE (panel, nullptr);
        ShownWindow window;
        panel->setBounds (0, 0, 800, 200);
        window.addAndMakeVisible (*panel);
        poll();
        pump();

        menutest::ScopedModalStep dismiss ([] { return 0; });
        // Finds the control under the point before clicking. If a layout change left the point on
        // bare panel, the test would stop here and not report a wrong menu.
        auto* target = panel->getComponentAt (c.at);
        ASSERT_NE (target, nullptr);
        ASSERT_NE (target, panel.get()) << "a control lies under the point";
        // The panel lies at the window's origin, so the same point serves for the panel and the
        // window.
        edit::clickThroughPeer (window, c.at, edit::right);
        pump();
        ASSERT_EQ (dismiss.shown.size(), 1u);
        EXPECT_EQ (panel->getModulationMenu().getParameterId(), c.expected);
    }
}

// A right click on a waveform button that is not lit opens the waveform's menu;
// it neither lights that button nor writes it.
TEST_F (SelectorPanels, ARightClickOnAWaveformButtonOpensTheMenuAndChoosesNothing)
{
    // The part is the selector's place within column 4: 0 on BD HARD and BD CLASSIC, 1 on BD
    // SHARP, where the "Reset" switch comes first.
    struct Case
    {
        int type;
        size_t part;
        juce::Identifier id;
        int device;
        int lit;
        int clicked;
    };
    // The clicked button differs from the lit one in each row, so a right click that selected
    // something would show. For BD SHARP, 0x0700 is step 7 and lights waveform 7 / 2 = 3.
    const Case cases[] = {
        { 8, 0, Sound_BdHardWaveform, 0x0100, 1, 2 },    { 8, 0, Sound_BdHardWaveform, 0x0000, 0, 1 },
        { 9, 0, Sound_BdClassicWaveform, 0x0200, 2, 0 }, { 13, 1, Sound_BdSharpWaveform, 0x0700, 3, 4 },
        { 13, 1, Sound_BdSharpWaveform, 0x0000, 0, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id.toString() + " button " + juce::String (c.clicked));
        auto panel = build (c.type);
        ASSERT_NE (panel, nullptr);
        ShownWindow window;
        window.addAndMakeVisible (*panel);
        // Looked up as BassDrumWaveformButtons, which both kinds of selector can be treated as, so
        // the plain and the sharp one share this loop.
        auto& selector = partOf<BassDrumWaveformButtons> (*panel, 4, c.part);
        freshFromDevice (c.id, c.device);
        pump();
        recorder.clear();
        // Makes sure the starting state is the intended one; otherwise the check after the click
        // could pass without proving anything.
        ASSERT_EQ (selector.getSelectedIndex(), c.lit);

        menutest::ScopedModalStep dismiss ([] { return 0; });
        auto& button = *selector.buttons.at (static_cast<size_t> (c.clicked));
        edit::clickThroughPeer (window, window.getLocalPoint (&button, button.getLocalBounds().getCentre()),
                                edit::right);
        pump();

        ASSERT_EQ (dismiss.shown.size(), 1u);
        EXPECT_EQ (panel->getModulationMenu().getParameterId(), c.id);
        EXPECT_EQ (selector.getSelectedIndex(), c.lit) << "a right click lights nothing";
        EXPECT_TRUE (recorder.writes().empty()) << "a right click writes nothing";
    }
}

TEST_F (SelectorPanels, ARightClickOnTheResetSwitchNeitherTogglesItNorWrites)
{
    auto panel = build (13);
    ASSERT_NE (panel, nullptr);
    ShownWindow window;
    window.addAndMakeVisible (*panel);
    // Step 4 is waveform 2 with "Reset" on. A toggle by mistake would therefore switch it off and
    // write 0x0500.
    freshFromDevice (Sound_BdSharpWaveform, 0x0400);
    recorder.clear();
    auto& reset = partOf<LabeledOnOffButton> (*panel, 4, 0);
    menutest::ScopedModalStep dismiss ([] { return 0; });
    edit::clickThroughPeer (window, window.getLocalPoint (&reset, reset.getLocalBounds().getCentre()), edit::right);
    pump();
    EXPECT_EQ (dismiss.shown.size(), 1u);
    EXPECT_TRUE (reset.getToggleState());
    EXPECT_TRUE (recorder.writes().empty());
    // In JUCE a sibling with a higher child index lies in front, so this compares the stacking
    // order of the two controls.
    EXPECT_GT (panel->getIndexOfChildComponent (&reset),
               panel->getIndexOfChildComponent (&partOf<BassDrumSharpWaveformSelector> (*panel, 4, 1)))
        << "the switch is in front";
}

//==============================================================================
TEST_F (SelectorPanels, LayoutOfTheSelectorColumns)
{
    // With caption set, the column's caption is measured and the part is ignored; otherwise the
    // part picks one of the column's controls.
    struct Case
    {
        int type;
        int track;
        int width;
        size_t column;
        size_t part;
        bool caption;
        juce::Rectangle<int> bounds;
        const char* what;
    };
    // At 800 wide these machines have columns of 100. The polarity row stays 70 wide and centred:
    // column 2 has its centre at 250, so x is 215. At 400 wide the centre is 125 and x is 90,
    // outside a column that starts at 100. The BD CLASSIC fader shrinks to width 0 in a narrow
    // column, while the combo beside it keeps its 52.
    const Case cases[] = {
        { 11, drumTrack, 800, 3, 0, true, { 302, 57, 96, 20 }, "BD PLASTIC Decay Time caption" },
        { 11, drumTrack, 800, 4, 0, true, { 396, 57, 108, 20 }, "BD PLASTIC Modulation Type caption" },
        { 11, drumTrack, 800, 4, 0, false, { 400, 85, 100, 64 }, "BD PLASTIC modulation type row" },
        { 11, drumTrack, 800, 5, 0, true, { 503, 57, 110, 20 }, "BD PLASTIC Modulation Level caption" },
        { 11, drumTrack, 800, 5, 0, false, { 514, 77, 88, 54 }, "BD PLASTIC Modulation Level knob" },
        { 11, drumTrack, 800, 6, 0, true, { 602, 57, 96, 20 }, "BD PLASTIC Tick Level caption" },
        { 13, drumTrack, 800, 4, 0, true, { 400, 57, 100, 20 }, "BD SHARP Waveform caption" },
        { 13, drumTrack, 800, 4, 1, false, { 400, 69, 100, 40 }, "BD SHARP waveform selector" },
        { 13, drumTrack, 800, 4, 0, false, { 402, 117, 96, 24 }, "BD SHARP Reset switch" },
        { 8, drumTrack, 800, 4, 0, false, { 400, 55, 100, 70 }, "BD HARD waveform selector" },
        { 9, drumTrack, 800, 4, 0, false, { 400, 55, 100, 70 }, "BD CLASSIC waveform selector" },
        { 9, drumTrack, 800, 6, 0, true, { 600, 57, 100, 20 }, "BD CLASSIC Transient caption" },
        { 9, drumTrack, 800, 6, 0, false, { 602, 86, 52, 24 }, "BD CLASSIC transient combo" },
        { 9, drumTrack, 800, 6, 1, false, { 648, 62, 60, 82 }, "BD CLASSIC level fader" },
        { 9, drumTrack, 240, 6, 0, false, { 177, 86, 52, 24 }, "BD CLASSIC combo in a 30-wide column" },
        { 9, drumTrack, 240, 6, 1, false, { 218, 62, 0, 82 }, "BD CLASSIC fader in a 30-wide column" },
        { 10, drumTrack, 800, 2, 0, true, { 192, 57, 116, 20 }, "BD FM FM Decay Time caption" },
        { 10, drumTrack, 800, 5, 0, false, { 500, 77, 104, 54 }, "BD FM FM Sweep Time, c + 4" },
        { 10, drumTrack, 800, 6, 0, false, { 604, 77, 96, 54 }, "BD FM FM Amount, c - 4" },
        { 10, drumTrack, 800, 7, 0, false, { 700, 77, 100, 57 }, "BD FM Overdrive" },
        { 30, cymbalTrack, 800, 1, 0, false, { 100, 79, 100, 64 }, "CY RIDE type row" },
        { 33, drumTrack, 800, 2, 0, false, { 215, 83, 70, 26 }, "UT IMPULSE polarity row" },
        { 33, drumTrack, 400, 2, 0, false, { 90, 83, 70, 26 }, "UT IMPULSE polarity row overhanging its column" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto panel = std::dynamic_pointer_cast<MachinePanel> (createMachinePanel (c.type, context, c.track));
        ASSERT_NE (panel, nullptr);
        panel->setBounds (0, 0, c.width, 200);
        // The cast gives both branches the common type Component*, which the conditional
        // expression needs.
        const auto* component = c.caption ? static_cast<juce::Component*> (panel->getCaption (c.column))
                                          : panel->getControlComponents (c.column).at (c.part);
        ASSERT_NE (component, nullptr);
        EXPECT_EQ (component->getBounds(), c.bounds);
    }
}

// A cell's width is the row's width divided by the number of buttons, with a half rounded to the
// even number. Each button is inset by one pixel on all sides of its cell, and its size stops at
// 0.
TEST_F (SelectorPanels, ButtonRowCellsRoundHalvesToTheEvenNeighbour)
{
    struct Case
    {
        int buttons;
        int width;
        int height;
        std::vector<juce::Rectangle<int>> bounds;
    };
    // For 4 buttons in 14 pixels, 3.5 rounds to 4, so three cells of 4 leave 2 for the last, whose
    // button has no width left after the inset. A cell is at most 30 high, which gives buttons of
    // 28 in rows of 40 and 64.
    const Case cases[] = {
        { 4, 100, 64, { { 1, 1, 23, 28 }, { 26, 1, 23, 28 }, { 51, 1, 23, 28 }, { 76, 1, 23, 28 } } },
        { 4, 10, 64, { { 1, 1, 0, 28 }, { 3, 1, 0, 28 }, { 5, 1, 0, 28 }, { 7, 1, 0, 28 } } },
        { 2, 70, 26, { { 1, 1, 33, 24 }, { 36, 1, 33, 24 } } },
        { 2, 5, 26, { { 1, 1, 0, 24 }, { 3, 1, 0, 24 } } },   // 2.5 to 2: cells 2 and 2, the last pixel spare
        { 2, 7, 1, { { 1, 1, 2, 0 }, { 5, 1, 1, 0 } } },      // 3.5 to 4: cells 4 and 3
        { 4,
          14,
          40,
          { { 1, 1, 2, 28 }, { 5, 1, 2, 28 }, { 9, 1, 2, 28 }, { 13, 1, 0, 28 } } },   // 3.5 to 4: the last cell 2
    };
    for (const auto& c : cases)
    {
        std::vector<std::unique_ptr<ActionButton>> buttons;
        for (int i = 0; i < c.buttons; ++i)
            buttons.push_back (std::make_unique<ActionButton> (juce::String (i), juce::String()));
        // The row takes over the buttons here, so from now on they are reached through it and not
        // through the moved vector.
        ButtonRowSelector row (std::move (buttons), c.buttons - 1);
        row.setBounds (0, 0, c.width, c.height);
        for (int i = 0; i < c.buttons; ++i)
            EXPECT_EQ (row.getButton (i).getBounds(), c.bounds[static_cast<size_t> (i)]) << c.width << " button " << i;
    }
}

TEST_F (SelectorPanels, OnlyThePolarityCaptionHasATooltip)
{
    auto panel = build (33);
    ASSERT_NE (panel, nullptr);
    // Goes through all columns of the table, so a tooltip added to another caption by mistake
    // would be found too. Column 2 is the polarity.
    for (size_t i = 0; i < panel->getTable().columns.size(); ++i)
        EXPECT_EQ (panel->getCaption (i)->getTooltip(), i == 2 ? "Sets the polarity, positive or negative." : "") << i;
    // The ride needs the cymbal track, so it is made directly. Its row buttons do have a tooltip,
    // which makes the caption's empty one worth pinning down.
    auto ride = std::dynamic_pointer_cast<MachinePanel> (createMachinePanel (30, context, cymbalTrack));
    ASSERT_NE (ride, nullptr);
    EXPECT_TRUE (ride->getCaption (1)->getTooltip().isEmpty()) << "the ride's \"Type\" caption has none";
}
}   // namespace
