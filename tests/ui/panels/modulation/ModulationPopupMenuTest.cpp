// The parameter right-click menu on a real kit without a device: the built
// menus, what a choice writes, how destinations are named for the track's
// machine, the reset through the opener, and openings whose owner goes away.
#include "model/Kit.h"
#include "model/tables/ParameterIds.h"
#include "ui/panels/modulation/ModulationPopupMenu.h"
#include "ui/panels/modulation/ShowModulationPopupMenu.h"

#include "support/TestEnvironment.h"
#include "ui/UiTestSupport.h"
#include "ui/panels/modulation/MenuTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using Lines = std::vector<std::string>;
using menutest::describeMenu;
using menutest::KitValueRecorder;
using menutest::ScopedModalStep;

// Track numbers count from 0. The value 12, one past the last sound, selects the effects block.
constexpr int menuTrack3 = 2;
constexpr int menuFxTrack = 12;

// Destination indices of the kit's parameters.
constexpr int menuFilterFrequencyIndex = 28;   // Sound_FilterFrequency "Filter Frequency"
// Destination parameters hold the index times 256, so this one is stored as 40 * 256 = 10240.
constexpr int menuAmpAttackIndex = 40;         // Sound_AmpAttack "Amp Attack Time"
// Stored as 45 * 256 = 11520, the value the choice table below expects on the effects block.
constexpr int fxFilterFrequencyIndex = 45;     // FX_FilterFrequency
// Since two parameters share this index, the number alone doesn't settle the name; the tests
// expect the one that the destination group offers.
constexpr int fxExtInLevelIndex = 35;          // FX_ExtInInputLevel, and FX_ExtInInputLevelMeta too

// GoogleTest builds a new fixture for each test, so every test begins with its own kit, and
// presets don't carry over.
class ModulationMenu : public fhtest::AppTest
{
protected:
    // Sets a value as the device would have it before the test looks.
    void preset (MachineDataObject& object, const juce::Identifier& id, int value)
    {
        // Fails when the object doesn't take the write, for example for an id it doesn't hold. A
        // fatal assertion in a helper leaves only the helper; the calling test carries on.
        ASSERT_TRUE (object.setValueFromGui (id, value)) << id.toString();
    }

    Vantu::Sound& sound() { return *kit.getSound (menuTrack3); }
    Vantu::Fx& fx() { return kit.getFx(); }

    Vantu::Kit kit { nullptr };
};

// Goes by the " >" ending alone and ignores indentation. That is enough here because the parameter
// menu nests one level deep, so its indented lines are plain items.
Lines topLevelSubMenus (const Lines& menu)
{
    Lines out;
    for (const auto& line : menu)
        if (line.size() > 2 && line.compare (line.size() - 2, 2, " >") == 0)
            out.push_back (line);
    return out;
}
}   // namespace

// Sets up one slot for each way a name can resolve: a parameter of the current machine, one
// outside the machines, the value 0, an index of other machines and an index nobody has. The last
// two appear as empty brackets, while 0 appears as None.
TEST_F (ModulationMenu, SoundParameterMenuNamesEachSlotsTargetForTheTracksMachine)
{
    preset (sound(), Sound_MachineType, 0);       // BD MODERN
    preset (sound(), Sound_Lfo1Dest, 20 * 256);   // its third parameter
    preset (sound(), Sound_Lfo2Dest, 0);          // none
    preset (sound(), Vantu::Sound::pitchBendDestinationId (0), menuAmpAttackIndex * 256);
    preset (sound(), Vantu::Sound::pitchBendDestinationId (1), 17 * 256);   // a parameter of other machines
    preset (sound(), Vantu::Sound::pitchBendDestinationId (2), 99 * 256);   // nothing has index 99
    // Slots count from 0 but are labelled from 1, so slot 3 is "Destination 4" with item id 120 +
    // 3 = 123.
    preset (sound(), Vantu::Sound::velocityDestinationId (3), menuFilterFrequencyIndex * 256);
    preset (sound(), Vantu::Sound::aftertouchDestinationId (1), 26 * 256);
    // Created after the presets, so its first snapshot already holds them and only later changes
    // count as writes.
    const KitValueRecorder recorder (kit);

    ModulationPopupMenu menu (&kit, menuTrack3, true, true);
    menu.setParameterId (Sound_FilterFrequency);
    MachineDataObject::Listener<int, Vantu::Sound> listener (nullptr, &sound(), {});
    // Its default answer is 0, so the menu is built and recorded but nothing is chosen.
    ScopedModalStep step;
    showModulationPopupMenu<Vantu::Sound> (sound(), menu, listener);

    ASSERT_EQ (step.shown.size(), 1u);
    EXPECT_EQ (step.shown[0],
               (Lines {
                   "99998 Filter Frequency [disabled]",
                   "---",
                   "99999 Reset to default value",
                   "---",
                   "LFO1 >",
                   "  20 Destination 1 (BDMD Triangle Mod+Fdbk)",
                   "LFO2 >",
                   "  30 Destination 1 (None)",
                   "Pitch Bend >",
                   "  140 Destination 1 (Amp Attack Time)",
                   "  141 Destination 2 ()",
                   "  142 Destination 3 ()",
                   "  143 Destination 4 (None)",
                   "Velocity >",
                   "  120 Destination 1 (None)",
                   "  121 Destination 2 (None)",
                   "  122 Destination 3 (None)",
                   "  123 Destination 4 (Filter Frequency)",
                   "Mod Wheel >",
                   "  130 Destination 1 (None)",
                   "  131 Destination 2 (None)",
                   "  132 Destination 3 (None)",
                   "  133 Destination 4 (None)",
                   "Breath >",
                   "  150 Destination 1 (None)",
                   "  151 Destination 2 (None)",
                   "  152 Destination 3 (None)",
                   "  153 Destination 4 (None)",
                   "Aftertouch >",
                   "  160 Destination 1 (None)",
                   "  161 Destination 2 (BDMD Overdrive)",
                   "  162 Destination 3 (None)",
                   "  163 Destination 4 (None)",
               }));
    // After closing, the menu object still holds the items that were shown.
    EXPECT_EQ (describeMenu (menu.getMenu()), step.shown[0]);
    EXPECT_EQ (menu.getDestinationValue(), menuFilterFrequencyIndex * 256);
    EXPECT_TRUE (recorder.writes().empty());
}

// On the effects block the LFO destinations are looked up among the effects parameters, so index
// 20 reads "Delay Feedback Gain" here and not a machine parameter. The MIDI-source slots stay in
// the menu but have no name.
TEST_F (ModulationMenu, EffectsBlockMenuNamesEffectsParametersAndLeavesTheSourceSlotsEmpty)
{
    preset (fx(), FX_Lfo1Dest, fxExtInLevelIndex * 256);   // shared by two effects parameters
    preset (fx(), FX_Lfo2Dest, 20 * 256);                  // a machine index on a sound
    // The sound's own slots are never read for the effects block.
    preset (*kit.getSound (11), Vantu::Sound::velocityDestinationId (0), menuAmpAttackIndex * 256);
    const KitValueRecorder recorder (kit);

    ModulationPopupMenu menu (&kit, menuFxTrack, true, true);
    menu.setParameterId (FX_DelayTime);
    MachineDataObject::Listener<int, Vantu::Fx> listener (nullptr, &fx(), {});
    ScopedModalStep step;
    showModulationPopupMenu<Vantu::Fx> (fx(), menu, listener);

    ASSERT_EQ (step.shown.size(), 1u);
    Lines expected {
        "99998 Delay Delay Time [disabled]",
        "---",
        "99999 Reset to default value",
        "---",
        "LFO1 >",
        "  20 Destination 1 (Ext-in In Left/Right)",
        "LFO2 >",
        "  30 Destination 1 (Delay Feedback Gain)",
    };
    // Adds the five MIDI sources in menu order, four items each, with ids counting up from the
    // source's first one: Velocity runs from 120 to 123. Their brackets are empty and don't say
    // None, because the effects block has no such slots to read.
    for (const auto& [name, first] : { std::pair { "Pitch Bend", 140 },
                                       { "Velocity", 120 },
                                       { "Mod Wheel", 130 },
                                       { "Breath", 150 },
                                       { "Aftertouch", 160 } })
    {
        expected.push_back (std::string (name) + " >");
        for (int slot = 0; slot < 4; ++slot)
            expected.push_back ("  " + std::to_string (first + slot) + " Destination " + std::to_string (slot + 1)
                                + " ()");
    }
    EXPECT_EQ (step.shown[0], expected);
    // The value a choice from this menu would store: FX_DelayTime has index 17, so 17 * 256 =
    // 4352.
    EXPECT_EQ (menu.getDestinationValue(), 17 * 256);
    EXPECT_TRUE (recorder.writes().empty());
}

// The two flags act independently, and with both off only the four head lines remain.
TEST_F (ModulationMenu, FlagsChooseTheSubMenus)
{
    struct Case
    {
        bool lfo;
        bool midi;
        Lines subMenus;
    };
    const Case cases[] = {
        { true, true, { "LFO1 >", "LFO2 >", "Pitch Bend >", "Velocity >", "Mod Wheel >", "Breath >", "Aftertouch >" } },
        { true, false, { "LFO1 >", "LFO2 >" } },
        { false, true, { "Pitch Bend >", "Velocity >", "Mod Wheel >", "Breath >", "Aftertouch >" } },
        { false, false, {} },
    };
    for (const auto& c : cases)
    {
        ModulationPopupMenu menu (&kit, menuTrack3, c.lfo, c.midi);
        menu.setParameterId (Sound_AmpAttack);
        menu.buildMenu();
        const auto lines = describeMenu (menu.getMenu());
        // Title, separator, reset item and separator come first whatever the flags are, so taking
        // four lines holds for the last row too.
        EXPECT_EQ (Lines (lines.begin(), lines.begin() + 4),
                   (Lines { "99998 Amp Attack Time [disabled]", "---", "99999 Reset to default value", "---" }));
        EXPECT_EQ (topLevelSubMenus (lines), c.subMenus) << c.lfo << c.midi;
    }
}

// Building directly still gives a title for an unknown id. The opener is stricter and shows no
// menu for one, as a later test checks.
TEST_F (ModulationMenu, TitleOfAnUnregisteredParameterIsItsIdentifier)
{
    ModulationPopupMenu menu (&kit, menuTrack3, false, false);
    menu.setParameterId (juce::Identifier ("Sound_NotAParameter"));
    menu.buildMenu();
    EXPECT_EQ (describeMenu (menu.getMenu()).front(), "99998 Sound_NotAParameter [disabled]");
}

TEST_F (ModulationMenu, MenuBuiltTwiceHoldsOnlyTheLatestItems)
{
    ModulationPopupMenu menu (&kit, menuTrack3, true, false);
    menu.setParameterId (Sound_AmpAttack);
    menu.buildMenu();
    // Changed between the two builds, so the second menu also has to read the destination's name
    // afresh.
    preset (sound(), Sound_Lfo1Dest, menuFilterFrequencyIndex * 256);
    menu.setParameterId (Sound_AmpHold);
    menu.buildMenu();
    const auto lines = describeMenu (menu.getMenu());
    // Four head lines plus a heading and one item for each of the two LFOs make 8. Items left over
    // from the first build would raise the count.
    ASSERT_EQ (lines.size(), 8u);
    EXPECT_EQ (lines[0], "99998 Amp Hold Time [disabled]");
    EXPECT_EQ (lines[5], "  20 Destination 1 (Filter Frequency)");
}

//==============================================================================
// What a chosen item writes: the parameter's destination index × 256 into the
// item's destination parameter, on a sound and on the effects block.
TEST_F (ModulationMenu, ChoiceWritesTheParametersIndexToTheItemsDestination)
{
    struct Case
    {
        // The item id handed to handleMenuResult, which is called without opening a menu.
        int result;
        // The expected line from KitValueRecorder; a null pointer means that nothing may change.
        const char* soundWrite;
        const char* fxWrite;
    };
    // The tens of an id name the source and the last digit the slot: 142 is Pitch Bend, slot 2,
    // hence the C destination. The value is the same in each column, 28 * 256 = 7168 for the sound
    // and 45 * 256 = 11520 for the effects block. Ids between the groups, such as 124 or 129,
    // match no item.
    const Case cases[] = {
        { 0, nullptr, nullptr },
        { 20, "T3 Sound_Lfo1Dest=7168", "FX FX_Lfo1Dest=11520" },
        { 30, "T3 Sound_Lfo2Dest=7168", "FX FX_Lfo2Dest=11520" },
        { 120, "T3 Sound_VelocityADestination=7168", nullptr },
        { 121, "T3 Sound_VelocityBDestination=7168", nullptr },
        { 122, "T3 Sound_VelocityCDestination=7168", nullptr },
        { 123, "T3 Sound_VelocityDDestination=7168", nullptr },
        { 130, "T3 Sound_ModWheelADestination=7168", nullptr },
        { 131, "T3 Sound_ModWheelBDestination=7168", nullptr },
        { 132, "T3 Sound_ModWheelCDestination=7168", nullptr },
        { 133, "T3 Sound_ModWheelDDestination=7168", nullptr },
        { 140, "T3 Sound_PitchBendADestination=7168", nullptr },
        { 141, "T3 Sound_PitchBendBDestination=7168", nullptr },
        { 142, "T3 Sound_PitchBendCDestination=7168", nullptr },
        { 143, "T3 Sound_PitchBendDDestination=7168", nullptr },
        { 150, "T3 Sound_BreathADestination=7168", nullptr },
        { 151, "T3 Sound_BreathBDestination=7168", nullptr },
        { 152, "T3 Sound_BreathCDestination=7168", nullptr },
        { 153, "T3 Sound_BreathDDestination=7168", nullptr },
        { 160, "T3 Sound_AftertouchADestination=7168", nullptr },
        { 161, "T3 Sound_AftertouchBDestination=7168", nullptr },
        { 162, "T3 Sound_AftertouchCDestination=7168", nullptr },
        { 163, "T3 Sound_AftertouchDDestination=7168", nullptr },
        { 99998, nullptr, nullptr },
        { 99999, nullptr, nullptr },
        // Unknown ids.
        { 124, nullptr, nullptr },
        { 129, nullptr, nullptr },
        { 170, nullptr, nullptr },
        { 10, nullptr, nullptr },
        { 110, nullptr, nullptr },
        { -20, nullptr, nullptr },
        { 99997, nullptr, nullptr },
    };

    for (const auto& c : cases)
    {
        for (const bool onFx : { false, true })
        {
            // A new kit for each choice. The recorder sees only values that differ from its first
            // snapshot, so writing the same value again to a used kit would go unnoticed.
            Vantu::Kit freshKit { nullptr };
            ModulationPopupMenu menu (&freshKit, onFx ? menuFxTrack : menuTrack3, true, true);
            menu.setParameterId (onFx ? FX_FilterFrequency : Sound_FilterFrequency);
            const KitValueRecorder recorder (freshKit);
            fhtest::ScopedLogCapture log;

            menu.handleMenuResult (c.result);

            const char* expected = onFx ? c.fxWrite : c.soundWrite;
            EXPECT_EQ (recorder.writes(), expected != nullptr ? Lines { expected } : Lines {})
                << c.result << (onFx ? " on the effects block" : " on a sound");

            // The effects block holds no MIDI-source destination: it refuses the
            // write and says so.
            const bool refusedOnFx = onFx && c.result >= 120 && c.result <= 163 && c.result % 10 < 4;
            // The MIDI-source ids from 120 to 163 end in 0 to 3, which is what the remainder test
            // picks out. Any other id, 124 for instance, has to be dropped without this message,
            // and on a sound the message must not appear at all.
            EXPECT_EQ (log.contains ("unknown id Sound_"), refusedOnFx) << c.result;
        }
    }
}

// Without a destination index there is nothing to store. Writing 0 instead would clear the slot's
// present destination, so the menu has to leave the kit untouched.
TEST_F (ModulationMenu, ChoiceForAParameterWithoutDestinationIndexWritesNothing)
{
    const juce::Identifier parameters[] = {
        juce::Identifier ("Sound_NotAParameter"),   // not registered
        juce::Identifier(),                         // none chosen yet
        Sound_Portamento_Type,                      // registered, without a destination index
        FX_DelayTime,                               // the effects block's, not the sound's
    };
    for (const auto& id : parameters)
    {
        ModulationPopupMenu menu (&kit, menuTrack3, true, true);
        menu.setParameterId (id);
        const KitValueRecorder recorder (kit);
        // Both LFO items and the first and last MIDI-source items, so each kind of destination is
        // tried.
        for (const int result : { 20, 30, 120, 163 })
            menu.handleMenuResult (result);
        EXPECT_TRUE (recorder.writes().empty()) << id.toString();
    }
}

//==============================================================================
TEST_F (ModulationMenu, DestinationNamesFollowTheTracksMachine)
{
    struct Case
    {
        const char* what;
        int track;
        juce::Identifier destination;
        int machineType;            // of T3; -1 leaves it
        std::optional<int> value;   // of the destination; none leaves it
        const char* expected;
    };
    // The index is the value's high byte: 20 * 256 + 255 is 5375, and 5375 / 256 is 20 with the
    // rest dropped. The same index 20 takes another name with each machine type and none at all
    // with types 34 and 35, whereas index 40 keeps its name throughout.
    const Case cases[] = {
        { "the current machine's third parameter", menuTrack3, Sound_Lfo1Dest, 0, 20 * 256, "BDMD Triangle Mod+Fdbk" },
        { "fraction bits ignored", menuTrack3, Sound_Lfo1Dest, 0, 20 * 256 + 255, "BDMD Triangle Mod+Fdbk" },
        { "renamed for another machine", menuTrack3, Sound_Lfo1Dest, 8, 20 * 256, "BDHD Hold Time" },
        { "renamed for a four-parameter machine", menuTrack3, Sound_Lfo1Dest, 22, 20 * 256, "CHCL Noise Color" },
        { "a machine without that index", menuTrack3, Sound_Lfo1Dest, 22, 23 * 256, "" },
        { "another machine's index", menuTrack3, Sound_Lfo1Dest, 0, 17 * 256, "" },
        { "a machine without parameters", menuTrack3, Sound_Lfo1Dest, 34, 20 * 256, "" },
        { "the MIDI machine", menuTrack3, Sound_Lfo1Dest, 35, 20 * 256, "" },
        // A GUI write is clamped to the parameter's range: the last machine type of the table.
        { "a machine type beyond the table, clamped", menuTrack3, Sound_Lfo1Dest, 77, 20 * 256,
          "SYN OSC Osc 2 Detune" },
        { "a parameter outside the machines", menuTrack3, Sound_Lfo1Dest, 0, menuAmpAttackIndex * 256,
          "Amp Attack Time" },
        { "outside the machines after a change", menuTrack3, Sound_Lfo1Dest, 34, menuAmpAttackIndex * 256,
          "Amp Attack Time" },
        { "the no-destination value", menuTrack3, Sound_Lfo1Dest, 0, 0, "None" },
        { "an index nothing has", menuTrack3, Sound_Lfo1Dest, 0, 99 * 256, "" },
        { "a negative value, clamped to no destination", menuTrack3, Sound_Lfo1Dest, 0, -256, "None" },
        { "a MIDI-source slot", menuTrack3, Vantu::Sound::breathDestinationId (2), 0, 19 * 256,
          "BDMD Square Modulation" },
        { "unset: the effects block's destination on a sound", menuTrack3, FX_Lfo1Dest, 0, std::nullopt, "" },
        { "unset: no identifier", menuTrack3, juce::Identifier(), 0, std::nullopt, "" },
        { "effects block: shared index named as its group offers it", menuFxTrack, FX_Lfo1Dest, -1,
          fxExtInLevelIndex * 256, "Ext-in In Left/Right" },
        { "effects block: never a machine parameter", menuFxTrack, FX_Lfo1Dest, 0, 20 * 256, "Delay Feedback Gain" },
        { "effects block: an index nothing has", menuFxTrack, FX_Lfo2Dest, -1, 26 * 256, "" },
        { "effects block: the no-destination value", menuFxTrack, FX_Lfo2Dest, -1, 0, "None" },
        { "effects block: a sound's slot is unset there", menuFxTrack, Vantu::Sound::velocityDestinationId (0), -1,
          std::nullopt, "" },
    };

    for (const auto& c : cases)
    {
        // A new kit for each row, so a machine type or destination set by one row can't colour the
        // name in the next.
        Vantu::Kit freshKit { nullptr };
        // The casts give both branches the common base type, which the conditional operator needs
        // in order to yield one reference.
        auto& object = c.track == menuFxTrack ? static_cast<MachineDataObject&> (freshKit.getFx())
                                              : static_cast<MachineDataObject&> (*freshKit.getSound (c.track));
        // Applied to T3 even when the row looks at the effects block. That is how the "never a
        // machine parameter" row shows that a sound's machine has no influence there.
        if (c.machineType >= 0)
            freshKit.getSound (menuTrack3)->setValueFromGui (Sound_MachineType, c.machineType);
        // Rows without a value ask for a destination that their object doesn't hold. A write would
        // be refused and fail the assertion below, so they go straight to the lookup.
        if (c.value.has_value())
        {
            ASSERT_TRUE (object.setValueFromGui (c.destination, *c.value)) << c.what;
        }

        // Neither a parameter id nor a built menu is needed for the lookup; the kit and track are
        // enough.
        const ModulationPopupMenu menu (&freshKit, c.track, true, true);
        EXPECT_EQ (menu.getDestinationName (c.destination).toStdString(), c.expected) << c.what;
    }
}

TEST_F (ModulationMenu, DataObjectIsTheTracksSoundClampedOrTheEffectsBlock)
{
    struct Case
    {
        int track;
        MachineDataObject* expected;
    };
    // Only 12 itself means the effects block. Numbers above it fall back to the last sound, 11,
    // and negative ones to the first.
    const Case cases[] = {
        { 0, kit.getSound (0) },   { 5, kit.getSound (5) },    { 11, kit.getSound (11) }, { 12, &kit.getFx() },
        { 13, kit.getSound (11) }, { 100, kit.getSound (11) }, { -1, kit.getSound (0) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ModulationPopupMenu (&kit, c.track, true, true).getDataObject(), c.expected) << c.track;

    // A menu without a kit has to stay usable: the title falls back to the identifier, as no
    // object is there to supply a name.
    ModulationPopupMenu withoutKit (nullptr, 0, true, true);
    EXPECT_EQ (withoutKit.getDataObject(), nullptr);
    withoutKit.setParameterId (Sound_AmpAttack);
    withoutKit.buildMenu();
    EXPECT_EQ (describeMenu (withoutKit.getMenu())[0], "99998 Sound_AmpAttack [disabled]");
    // Nothing is compared here. The check is that choosing an LFO destination without a data
    // object returns normally.
    withoutKit.handleMenuResult (20);
}

//==============================================================================
// "Reset to default value" is the opener's: it writes the parameter's default,
// unchanged, through the listener's data object.
TEST_F (ModulationMenu, ResetWritesTheDefaultOnlyThroughTheOpener)
{
    // Read from the objects themselves, so the test keeps holding if a default in the parameter
    // tables changes.
    int soundDefault = 0, fxDefault = 0;
    ASSERT_TRUE (sound().getDefaultValue (Sound_FilterFrequency, soundDefault));
    ASSERT_TRUE (fx().getDefaultValue (FX_DelayTime, fxDefault));
    // Away from the default within the range (GUI writes are clamped to it).
    preset (sound(), Sound_FilterFrequency, soundDefault >= 256 ? soundDefault - 256 : soundDefault + 256);
    preset (fx(), FX_DelayTime, fxDefault >= 256 ? fxDefault - 256 : fxDefault + 256);

    // Every opening in this test is answered with the reset item.
    ScopedModalStep step ([] { return ModulationPopupMenu::resetItemId; });

    {
        ModulationPopupMenu menu (&kit, menuTrack3, true, true);
        menu.setParameterId (Sound_FilterFrequency);
        const KitValueRecorder recorder (kit);
        // Both ways into the menu are tried with the reset id. showMenu hands the id back to its
        // caller, and that return value is what lets the opener do the reset.
        menu.handleMenuResult (ModulationPopupMenu::resetItemId);
        EXPECT_EQ (menu.showMenu(), ModulationPopupMenu::resetItemId);
        EXPECT_TRUE (recorder.writes().empty()) << "the menu itself never resets";

        MachineDataObject::Listener<int, Vantu::Sound> listener (nullptr, &sound(), {});
        showModulationPopupMenu<Vantu::Sound> (sound(), menu, listener);
        EXPECT_EQ (recorder.writes(), Lines { "T3 Sound_FilterFrequency=" + std::to_string (soundDefault) });
    }
    {
        // The effect panels' listeners watch the effects block; a listener of
        // the base class works alike.
        ModulationPopupMenu menu (&kit, menuFxTrack, true, false);
        menu.setParameterId (FX_DelayTime);
        const KitValueRecorder recorder (kit);
        // Typed on the base class, with the opener's template argument to match, while the object
        // watched is the effects block.
        MachineDataObject::Listener<int, MachineDataObject> listener (nullptr, &fx(), {});
        showModulationPopupMenu<MachineDataObject> (fx(), menu, listener);
        EXPECT_EQ (recorder.writes(), Lines { "FX FX_DelayTime=" + std::to_string (fxDefault) });
    }
    // One opening by showMenu and one by each of the two openers; handleMenuResult opens nothing.
    EXPECT_EQ (step.shown.size(), 3u);
}

namespace
{
// A data object that registers a parameter with a destination index but has no defaults.
class ObjectWithoutDefaults : public Vantu::VantuDataObject
{
public:
    // Registered with a destination index so that the opener finds the parameter and shows its
    // menu. Only the default is lacking, which isolates that one condition.
    ObjectWithoutDefaults() { addParameter (Sound_FilterFrequency, 0, { 0, 32512 }, -1, menuFilterFrequencyIndex, 0); }
    // The thread is stopped here, while this class's sendParameterChange still exists. Once the
    // base destructor runs, a virtual call no longer reaches the override.
    ~ObjectWithoutDefaults() override { stopTransmitThread(); }

    bool getDefaultValue (const juce::Identifier&, int&) const override { return false; }
    SinkAnswer sendParameterChange (const juce::Identifier&, int, WriteStamp, std::uint64_t) override
    {
        return SinkAnswer::failed;
    }
};
}   // namespace

TEST_F (ModulationMenu, ResetWithoutDefaultParameterInformationOrWatchedObjectWritesNothing)
{
    // Gives the parameter a definite value of its own, so that a reset carried out by mistake
    // would show up in the recorder.
    preset (sound(), Sound_FilterFrequency, 1234);
    preset (sound(), Sound_MachineType, 0);
    ObjectWithoutDefaults withoutDefaults;
    MachineDataObject::Listener<int, Vantu::Sound> soundListener (nullptr, &sound(), {});
    // A listener without an object leaves the reset nothing to write through.
    MachineDataObject::Listener<int, Vantu::Sound> watchingNothing (nullptr, nullptr, {});

    struct Case
    {
        const char* what;
        MachineDataObject* object;
        juce::Identifier parameter;
        MachineDataObject::Listener<int, Vantu::Sound>* listener;
        // Tells two outcomes apart: with 1 the menu opens and the reset then finds nothing it can
        // write, with 0 the opener gives up before showing anything.
        size_t menusShown;
    };
    // In the first row the object passed has no default, while the listener watches a sound that
    // has one. That nothing is written shows the default is asked of the object passed and not of
    // the listener's.
    const Case cases[] = {
        { "no default", &withoutDefaults, Sound_FilterFrequency, &soundListener, 1 },
        { "listener watches no object", &sound(), Sound_FilterFrequency, &watchingNothing, 1 },
        { "no parameter information: no menu", &sound(), juce::Identifier ("Sound_NotAParameter"), &soundListener, 0 },
        { "no parameter chosen: no menu", &sound(), juce::Identifier(), &soundListener, 0 },
        { "a machine parameter that the effects block does not hold: no menu", &fx(), Sound_MCKickDecay, &soundListener,
          0 },
    };
    for (const auto& c : cases)
    {
        ScopedModalStep step ([] { return ModulationPopupMenu::resetItemId; });
        ModulationPopupMenu menu (&kit, menuTrack3, true, true);
        menu.setParameterId (c.parameter);
        const KitValueRecorder recorder (kit);
        // The menu stays on T3 for every row; only the object, parameter and listener vary.
        showModulationPopupMenu<Vantu::Sound> (*c.object, menu, *c.listener);
        EXPECT_TRUE (recorder.writes().empty()) << c.what;
        EXPECT_EQ (step.shown.size(), c.menusShown) << c.what;
    }
}

TEST_F (ModulationMenu, ChoiceThroughTheOpenerIsAppliedOnce)
{
    // Id 121 is slot 1 of Velocity, the B destination, so the expected value is 40 * 256 = 10240.
    ScopedModalStep step ([] { return 121; });
    ModulationPopupMenu menu (&kit, menuTrack3, true, true);
    menu.setParameterId (Sound_AmpAttack);
    MachineDataObject::Listener<int, Vantu::Sound> listener (nullptr, &sound(), {});
    const KitValueRecorder recorder (kit);
    showModulationPopupMenu<Vantu::Sound> (sound(), menu, listener);
    EXPECT_EQ (recorder.writes(),
               Lines { "T3 Sound_VelocityBDestination=" + std::to_string (menuAmpAttackIndex * 256) });
}

//==============================================================================
namespace
{
// A panel as the machine panels are: it watches its sound and holds its menu by value.
struct OwningPanel : juce::Component, MachineDataObject::Listener<int, Vantu::Sound>
{
    // The listener base is initialised before the menu, and both refer to the same track of the
    // same kit.
    OwningPanel (Vantu::Kit& kit, int track)
        : MachineDataObject::Listener<int, Vantu::Sound> (nullptr, kit.getSound (track), {}),
          menu (&kit, track, true, true)
    {
        menu.setParameterId (Sound_AmpAttack);
    }

    // Held by value, so destroying the panel destroys the menu with it, even while showMenu is
    // still running.
    ModulationPopupMenu menu;
};
}   // namespace

// The host may close the editor while the modal loop runs; the menu then
// touches nothing of itself or its owner (the address-sanitizer build checks).
TEST_F (ModulationMenu, OwnerDestroyedWhileTheMenuIsOpenIsNotTouchedAfterwards)
{
    // One answer for each path after the loop: the reset, an LFO destination, a MIDI-source
    // destination and no choice.
    for (const int answer : { ModulationPopupMenu::resetItemId, 20, 123, 0 })
    {
        // Both callers are tried, since the opener has work of its own to do after showMenu
        // returns and also has to notice that the owner is gone.
        for (const bool throughOpener : { true, false })
        {
            auto panel = std::make_unique<OwningPanel> (kit, menuTrack3);
            // Captures the owning pointer by reference, so the panel is destroyed inside the modal
            // step, at the point where a user's choice would still be awaited.
            ScopedModalStep step ([&panel, answer] {
                panel.reset();
                return answer;
            });
            const KitValueRecorder recorder (kit);
            // This reference and the one made from *panel dangle once the step has run. They serve
            // only to make the call and must not be used below it.
            auto& menu = panel->menu;

            if (throughOpener)
                showModulationPopupMenu<Vantu::Sound> (sound(), menu, *panel);
            else
                EXPECT_EQ (menu.showMenu(), 0) << answer;

            // Confirms that the step really destroyed the panel; otherwise the empty write list
            // would say nothing about this situation.
            EXPECT_TRUE (panel == nullptr);
            EXPECT_EQ (step.shown.size(), 1u);
            EXPECT_TRUE (recorder.writes().empty()) << answer << throughOpener;
        }
    }
}

//==============================================================================
namespace
{
// Message thread: dismisses every pop-up menu that it finds open.
class MenuDismisser : public juce::Timer
{
public:
    // Ticks every 50 ms. A modal menu loop keeps dispatching messages, so the callback runs while
    // showMenu is blocked and can end it.
    MenuDismisser() { startTimer (50); }

    void timerCallback() override
    {
        // JUCE returns true only if a menu was open, so idle ticks don't count and the total
        // equals the number of menus closed.
        if (juce::PopupMenu::dismissAllActiveMenus())
            ++dismissals;
    }

    int dismissals = 0;
};
}   // namespace

// The one test here that lets a real pop-up menu open, with no ScopedModalStep in place. It
// depends on the dismisser: without it showMenu would wait for a user.
TEST_F (ModulationMenu, RealMenuClosedWithoutChoiceIsDismissedAndWritesNothing)
{
    OwningPanel panel (kit, menuTrack3);
    const KitValueRecorder recorder (kit);
    MenuDismisser dismisser;

    // A dismissed menu reports 0, the same as no choice.
    EXPECT_EQ (panel.menu.showMenu(), 0);
    EXPECT_EQ (dismisser.dismissals, 1);
    showModulationPopupMenu (sound(), panel.menu, panel);
    // The count runs on from the first opening, so 2 means that the opener showed exactly one more
    // menu.
    EXPECT_EQ (dismisser.dismissals, 2);
    EXPECT_TRUE (recorder.writes().empty());
}
