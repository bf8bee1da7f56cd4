// The destination boxes on a real kit without a worker: the groups of each
// kind, the root menus they build, what a choice writes, how device values and
// machine changes show, and the drawing of the "None" item.
#include "model/DestinationLookup.h"
#include "model/tables/IdentifierLists.h"
#include "model/tables/MachineTables.h"
#include "model/tables/ParameterIds.h"
#include "ui/panels/modulation/DestinationBox.h"
#include "ui/panels/modulation/DestinationGroups.h"
#include "ui/panels/modulation/ItalicComponent.h"

#include "support/TestEnvironment.h"
#include "ui/panels/PanelTestSupport.h"
#include "ui/panels/modulation/MenuTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Lines = std::vector<std::string>;
using paneltest::Write;
using menutest::describeMenu;

// Track indices count from 0, so 0 is the sound the tables below label T1 and 8 is T9. Index 12
// stands for the effects block: makeBox compares trackIndex with it to tell the box which kind of
// object it works on.
constexpr int destinationTrack = 0;
constexpr int t9 = 8;
constexpr int fxTrack = 12;

// Machine types are the raw values of Sound_MachineType. They also index machineNames and select
// the list returned by getMachineIdList.
constexpr int bdModern = 0;
constexpr int bdHard = 8;
constexpr int chClassic = 22;   // four parameters
constexpr int disable = 34;

// One destination index appears in three forms: the device value is index * 256, the menu item id
// is index + 1, and index 0 means "None". Filter frequency, index 28, is therefore stored as 7168
// and listed as item 29.
constexpr int filterFrequencyIndex = 28;   // Sound_FilterFrequency
constexpr int ampAttackIndex = 40;         // Sound_AmpAttack
constexpr int lfo2DepthIndex = 16;         // Sound_Lfo2Depth

// Turns the box's current root menu into text, one line per item: "<id> <name>", with submenu
// titles ending in " >" and the items inside a submenu indented by two spaces. State follows in
// brackets, such as " [ticked]".
Lines rootMenuOf (DestinationBox& box)
{
    return describeMenu (*box.getComboBox().getRootMenu());
}

// The submenu titles and the "None" line of a root menu.
Lines topLevelOf (const Lines& lines)
{
    Lines out;
    // rfind with start position 0 can match only at the beginning of the line, so this drops
    // exactly the lines indented by two spaces, which are the submenu items.
    for (const auto& line : lines)
        if (line.rfind ("  ", 0) != 0)
            out.push_back (line);
    return out;
}

class DestinationBoxTest : public paneltest::PanelTest
{
protected:
    explicit DestinationBoxTest (int track = destinationTrack) : PanelTest (track) {}

    // Does not poll. A value the object already holds when the box is made shows in the menu
    // straight away, which lets some tests read the menu right after this call.
    std::unique_ptr<DestinationBox> makeBox (const juce::Identifier& id, int kind)
    {
        auto box = std::make_unique<DestinationBox> (context, &object, id, trackIndex == fxTrack);
        box->setKind (kind);
        box->setSize (200, 28);
        return box;
    }

    // A box of the kind after its first poll, the device having set the sound's
    // machine type and the destination's target; nothing recorded yet.
    std::unique_ptr<DestinationBox> boxAfterFirstPoll (const juce::Identifier& id, int kind, int machineType,
                                                       int targetIndex)
    {
        // Both values are in place before the box exists, and the recorder is cleared only after
        // the poll, so a test that starts here sees nothing but the writes its own steps cause.
        recorder.showFromDevice (Sound_MachineType, machineType);
        recorder.showFromDevice (id, targetIndex * 256);
        auto box = makeBox (id, kind);
        poll();
        recorder.clear();
        return box;
    }

    // The poll is what passes the new value on to the box; setting it on the recorder alone would
    // leave the box showing the old choice.
    void fromDevice (const juce::Identifier& id, int value)
    {
        recorder.showFromDevice (id, value);
        poll();
    }

    // The user picks an item of the open menu.
    static void choose (DestinationBox& box, int itemId)
    {
        // The synchronous notification runs the box's change handling before this call returns, so
        // a test can check recorder.writes() on the next line without pumping messages.
        box.getComboBox().setSelectedId (itemId, juce::sendNotificationSync);
    }
};

// The target groups as the destination menus list them, by group value: the
// identifiers on a track sound and on the effects block, in menu order.
using Ids = std::vector<juce::Identifier>;
// Group 8 is left out because its targets depend on the machine type. Groups 64, 128 and 512 are
// left out because a track sound has no such targets; the menu test turns a missing entry into an
// empty submenu. Group 4 is group 2 plus the base and width parameters.
const std::map<int, Ids>& soundGroupTable()
{
    // Built on the first call rather than at program start, so it does not depend on the order in
    // which global objects such as the identifiers are initialised.
    static const std::map<int, Ids> table {
        { 1,
          { Sound_AmpAttack, Sound_AmpHold, Sound_AmpDecay, Sound_AmpSustain, Sound_AmpRelease, Sound_AmpDelaySend,
            Sound_AmpReverbSend, Sound_AmpPan, Sound_AmpVolume, Sound_AmpPrePost, Sound_AmpMode, Sound_EnvReset } },
        { 2,
          { Sound_FilterFrequency, Sound_FilterResonance, Sound_FilterEnvDepth, Sound_FilterEnvDelay,
            Sound_FilterAttack, Sound_FilterDecay, Sound_FilterSustain, Sound_FilterRelease, Sound_FilterEnvRestart } },
        { 4,
          { Sound_FilterFrequency, Sound_FilterResonance, Sound_FilterEnvDepth, Sound_FilterEnvDelay,
            Sound_FilterAttack, Sound_FilterDecay, Sound_FilterSustain, Sound_FilterRelease, Sound_FilterEnvRestart,
            Sound_FilterBase, Sound_FilterWidth } },
        { 16,
          { Sound_Lfo1Speed, Sound_Lfo1Mult, Sound_Lfo1Fade, Sound_Lfo1Waveform, Sound_Lfo1Start, Sound_Lfo1Trig,
            Sound_Lfo1Depth } },
        { 32,
          { Sound_Lfo2Speed, Sound_Lfo2Mult, Sound_Lfo2Fade, Sound_Lfo2Waveform, Sound_Lfo2Start, Sound_Lfo2Trig,
            Sound_Lfo2Depth } },
    };
    return table;
}

// The order inside a group matters and differs from the track table: here the LFO waveform comes
// after the trig mode, while on a track sound it comes before the start phase. Copying a row from
// one table to the other would break the comparison.
const std::map<int, Ids>& fxGroupTable()
{
    static const std::map<int, Ids> table {
        { 1,
          { FX_AmpAttack, FX_AmpHold, FX_AmpDecay, FX_AmpOverdrive, FX_AmpDelay2Send, FX_AmpReverbSend, FX_AmpBalance,
            FX_AmpVolume, FX_AmpEnvelopeDepth, FX_AmpEnvReset } },
        { 2,
          { FX_FilterFrequency, FX_FilterResonance, FX_FilterEnvDepth, FX_FilterEnvDelay, FX_FilterAttack,
            FX_FilterDecay, FX_FilterSustain, FX_FilterRelease, FX_FilterEnvRestart } },
        { 16, { FX_Lfo1Speed, FX_Lfo1Mult, FX_Lfo1Fade, FX_Lfo1Start, FX_Lfo1Trig, FX_Lfo1Waveform, FX_Lfo1Depth } },
        { 32, { FX_Lfo2Speed, FX_Lfo2Mult, FX_Lfo2Fade, FX_Lfo2Start, FX_Lfo2Trig, FX_Lfo2Waveform, FX_Lfo2Depth } },
        { 64,
          { FX_DelayTime, FX_DelayPingPong, FX_DelayWidth, FX_DelayFeedback, FX_DelayHpFilter, FX_DelayLpFilter,
            FX_DelayReverbSend, FX_DelayVolume } },
        { 128,
          { FX_ReverbPreDelay, FX_ReverbDecayTime, FX_ReverbShelvingFrequency, FX_ReverbShelvingGain, FX_ReverbHpFilter,
            FX_ReverbLpFilter, FX_ReverbVolume } },
        { 512, { FX_ExtInInputLevel, FX_ExtInInputBalance, FX_ExtInDelaySend, FX_ExtInReverbSend, FX_ExtInPrePost } },
    };
    return table;
}

// A submenu as the menu should show it: its title, ticked when the current
// index is among its targets (disabled by the menu when it has none), then
// "<index + 1> <name>" for every target the object registers.
Lines expectedSubMenu (const MachineDataObject& object, const std::string& title, const Ids& ids, int current)
{
    // Identifiers for which the object gives no destination index are skipped, so a group may come
    // out shorter than its table row or empty. With current 28, the filter frequency line becomes
    // "  29 Filter Frequency [ticked]" and its title gets the tick too.
    Lines items;
    bool anyTicked = false;
    for (const auto& id : ids)
        if (const auto index = DestinationLookup::destinationIndexOf (object, id))
        {
            const bool ticked = *index == current;
            anyTicked = anyTicked || ticked;
            items.push_back ("  " + std::to_string (*index + 1) + " " + object.getParameterName (id).toStdString()
                             + (ticked ? " [ticked]" : ""));
        }
    // The title can be written only after the loop, since both of its marks depend on the items
    // found. They exclude each other: a tick needs at least one item, and [disabled] needs none.
    Lines out { title + " >" + (items.empty() ? " [disabled]" : "") + (anyTicked ? " [ticked]" : "") };
    out.insert (out.end(), items.begin(), items.end());
    return out;
}

// The "None" item of a root menu: its custom drawing and whether it shows the current choice.
const ItalicComponent* noneItemOf (DestinationBox& box)
{
    // The iterator starts before the first item, so next() has to succeed before getItem() may be
    // called. The result is null for an empty menu or a first item drawn some other way. It is a
    // plain pointer into the menu, so use it before the menu can be rebuilt.
    juce::PopupMenu::MenuItemIterator it (*box.getComboBox().getRootMenu());
    if (! it.next())
        return nullptr;
    return dynamic_cast<const ItalicComponent*> (it.getItem().customComponent.get());
}

// Runs on the effects track, which makes makeBox create its boxes with the effects flag set.
class FxDestinationBoxTest : public DestinationBoxTest
{
protected:
    FxDestinationBoxTest() : DestinationBoxTest (fxTrack) {}
};

// Runs on track index 8, so the fixture's object is the sound of an analog track.
class AnalogDestinationBoxTest : public DestinationBoxTest
{
protected:
    AnalogDestinationBoxTest() : DestinationBoxTest (t9) {}
};
}   // namespace

TEST (DestinationGroups, EachKindListsItsGroupsInMenuOrder)
{
    // Lists are compared element by element, so the order is part of the expectation: kind 0 must
    // give 8, 4, 1 and not 1, 4, 8. The last two rows are values outside the known kinds, which
    // must give an empty list.
    const std::vector<std::pair<int, std::vector<int>>> cases {
        { 0, { 8, 4, 1 } },
        { 1, { 16, 8, 4, 1 } },
        { 2, { 8, 2, 1 } },
        { 3, { 16, 8, 2, 1 } },
        { 4, { 16, 32, 8, 4, 1 } },
        { 5, { 16, 32, 8, 2, 1 } },
        { 6, { 64, 128, 512, 2, 1 } },
        { 7, { 16, 64, 128, 512, 2, 1 } },
        { 8, { 16, 32, 64, 128, 512, 2, 1 } },
        { 9, {} },
        { -1, {} },
    };
    for (const auto& [kind, groups] : cases)
        EXPECT_EQ (getDestinationGroups (kind), groups) << "kind " << kind;
}

TEST (DestinationGroups, MachineGroupIsTitledWithTheMixedCaseMachineNameOrError)
{
    // The machine type matters only for group 8; the other rows pass 0. The two failure texts
    // differ: "ERROR" comes from a machine type without a name (40 or -1), "Error" from a value
    // that is not a group, such as 3.
    const std::vector<std::tuple<int, int, std::string>> cases {
        { 1, 0, "Amp" },    { 4, 0, "Filter" }, { 512, 0, "Ext-In" }, { 8, bdModern, "BD Modern" },
        { 8, 40, "ERROR" }, { 8, -1, "ERROR" }, { 3, 0, "Error" },
    };
    for (const auto& [group, machine, name] : cases)
        EXPECT_EQ (getDestinationGroupName (group, machine).toStdString(), name) << group << " " << machine;

    // The machine group is empty for an unknown machine type and also on the effects block, even
    // with a valid type. The delay group is empty on a track sound. The two sizes show that group
    // 4 holds two targets more than group 2.
    EXPECT_TRUE (getDestinationGroupIds (8, false, 40).empty());
    EXPECT_TRUE (getDestinationGroupIds (8, true, bdModern).empty());
    EXPECT_TRUE (getDestinationGroupIds (64, false, 0).empty());
    EXPECT_EQ (getDestinationGroupIds (4, false, 0).size(), 11u);
    EXPECT_EQ (getDestinationGroupIds (2, false, 0).size(), 9u);
}

TEST_F (DestinationBoxTest, MidiSourceBoxOfADigitalTrackOffersItsGroupsForTheMachine)
{
    recorder.showFromDevice (Sound_MachineType, bdModern);
    recorder.showFromDevice (Sound_VelocityADestination, filterFrequencyIndex * 256);
    // Made after both device values and read without a poll, so this checks that a new box builds
    // its menu from what the object already holds.
    auto box = makeBox (Sound_VelocityADestination, 4);

    const auto lines = rootMenuOf (*box);
    EXPECT_EQ (topLevelOf (lines),
               (Lines { "1 None", "Lfo1 >", "Lfo2 >", "BD Modern >", "Filter > [ticked]", "Amp >" }));
    EXPECT_NE (std::find (lines.begin(), lines.end(), "  29 Filter Frequency [ticked]"), lines.end());
    const auto filter = std::find (lines.begin(), lines.end(), "Filter > [ticked]");
    // The distance runs from one title to the next and so counts the filter title itself: 1 title
    // and 11 targets.
    EXPECT_EQ (std::find (filter, lines.end(), "Amp >") - filter, 1 + 11) << "the filter group with base and width";
}

TEST_F (AnalogDestinationBoxTest, Lfo2BoxOfAnAnalogTrackOffersItsGroupsForTheMachine)
{
    recorder.showFromDevice (Sound_MachineType, bdHard);
    auto box = makeBox (Sound_Lfo2Dest, 3);
    const auto lines = rootMenuOf (*box);
    EXPECT_EQ (topLevelOf (lines), (Lines { "1 None", "Lfo1 >", "BD Hard >", "Filter >", "Amp >" }));
    // Copies from the machine title up to, but not including, the filter title. This relies on the
    // order checked just above; with the titles the other way round the range would be invalid.
    const Lines machineGroup (std::find (lines.begin(), lines.end(), "BD Hard >"),
                              std::find (lines.begin(), lines.end(), "Filter >"));
    // Items 18 to 25 are destination indices 17 to 24, so this machine's eight parameters start at
    // index 17.
    EXPECT_EQ (
        machineGroup,
        (Lines { "BD Hard >", "  18 BDHD Overdrive", "  19 BDHD Tune", "  20 BDHD Decay Time", "  21 BDHD Hold Time",
                 "  22 BDHD Sweep Time", "  23 BDHD Snap Amount", "  24 BDHD Waveform", "  25 BDHD Tick Level" }));
    // Counts every indented line: 7 LFO1, 8 machine, 9 filter and 12 amp targets. The filter share
    // is 9 because this kind uses group 2, without base and width.
    EXPECT_EQ (std::count_if (lines.begin(), lines.end(), [] (const std::string& l) { return l.rfind ("  ", 0) == 0; }),
               7 + 8 + 9 + 12);
}

TEST_F (FxDestinationBoxTest, Lfo2BoxOfTheEffectsBlockOffersItsGroups)
{
    auto box = makeBox (FX_Lfo2Dest, 7);
    const auto lines = rootMenuOf (*box);
    EXPECT_EQ (topLevelOf (lines),
               (Lines { "1 None", "Lfo1 >", "Delay >", "Reverb >", "Ext-In >", "Filter >", "Amp >" }));
    const Lines extIn (std::find (lines.begin(), lines.end(), "Ext-In >"),
                       std::find (lines.begin(), lines.end(), "Filter >"));
    // The ids have gaps (36, 38, 39, 41, 44) because they come from each target's destination
    // index and not from its position in the submenu.
    EXPECT_EQ (extIn,
               (Lines { "Ext-In >", "  36 Ext-in In Left/Right", "  38 Ext-in Balance", "  39 Ext-in Delay Send",
                        "  41 Ext-in Reverb Send", "  44 Ext-in In FX Routing" }));
    EXPECT_EQ (std::find (lines.begin(), lines.end(), "Dist >"), lines.end());
}

TEST_F (DestinationBoxTest, ChoosingAnItemWritesItsIndexOnceAndTicksItAtTheNextOpening)
{
    auto box = boxAfterFirstPoll (Sound_Lfo1Dest, 0, bdModern, ampAttackIndex);

    // The box starts on amp attack, so this is a real change of selection; a combo box does not
    // notify when the same item is set again.
    choose (*box, filterFrequencyIndex + 1);
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_Lfo1Dest, filterFrequencyIndex * 256 } }));
    const auto lines = rootMenuOf (*box);
    EXPECT_NE (std::find (lines.begin(), lines.end(), "Filter > [ticked]"), lines.end());
    EXPECT_NE (std::find (lines.begin(), lines.end(), "  29 Filter Frequency [ticked]"), lines.end());

    recorder.clear();
    choose (*box, 1);
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_Lfo1Dest, 0 } }));
    // The "None" line never gets a [ticked] mark, not even when it is the current choice. That
    // state is shown by the item's own drawing, which noneItemOf gives access to.
    EXPECT_EQ (topLevelOf (rootMenuOf (*box)).front(), "1 None");

    // The next poll reports the new value: the same item, nothing written.
    recorder.clear();
    poll();
    EXPECT_TRUE (recorder.writes().empty());
    EXPECT_EQ (box->getComboBox().getSelectedId(), 1);
}

TEST_F (DestinationBoxTest, ADeviceValueSelectsItsItemWithoutWritingAndAnUnknownIndexKeepsTheText)
{
    recorder.showFromDevice (Sound_MachineType, bdModern);
    auto box = makeBox (Sound_Lfo1Dest, 0);
    poll();

    fromDevice (Sound_Lfo1Dest, filterFrequencyIndex * 256);
    EXPECT_EQ (box->getComboBox().getSelectedId(), filterFrequencyIndex + 1);
    EXPECT_EQ (box->getComboBox().getText(), "Filter Frequency");

    // Index 99 has no item to select, so the box keeps the last text instead of going blank or
    // falling back to "None".
    fromDevice (Sound_Lfo1Dest, 99 * 256);   // no parameter has index 99
    EXPECT_EQ (box->getComboBox().getText(), "Filter Frequency");

    fromDevice (Sound_Lfo1Dest, 0);
    EXPECT_EQ (box->getComboBox().getSelectedId(), 1);
    EXPECT_EQ (box->getComboBox().getText(), "None");
    // The recorder is not cleared in this test, so the check covers the construction of the box
    // and every device value above.
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (DestinationBoxTest, AMachineChangeRenamesAMachineTargetAndKeepsOtherTargets)
{
    struct Case
    {
        int target;
        int newMachine;
        const char* text;
        bool logsError;
    };
    // Machine parameters start at index 17. A machine with four of them ends at index 20, so
    // target 24 is out of range for it: the text becomes "Disabled" and an error is logged. The
    // disabled machine gives the same text without an error. Indices 28 and 40 lie outside the
    // machine group and keep their names.
    const std::vector<Case> cases {
        { 19, disable, "Disabled", false },
        { 24, chClassic, "Disabled", true },
        { filterFrequencyIndex, disable, "Filter Frequency", false },
        { ampAttackIndex, chClassic, "Amp Attack Time", false },
    };
    for (const auto& c : cases)
    {
        auto box = boxAfterFirstPoll (Sound_Lfo1Dest, 0, bdModern, c.target);

        // Capture starts after the first poll, so only messages caused by the machine change are
        // counted.
        fhtest::ScopedLogCapture log;
        fromDevice (Sound_MachineType, c.newMachine);
        EXPECT_EQ (box->getComboBox().getText(), c.text) << c.target << " " << c.newMachine;
        // Compares in both directions: the message must name the target's index in the one case
        // that expects it and must be absent in the others.
        EXPECT_EQ (log.contains ("Index out of range. Index " + std::to_string (c.target)), c.logsError) << c.target;
        EXPECT_TRUE (recorder.writes().empty());
    }
}

TEST_F (DestinationBoxTest, AMachineTargetNamesTheNewMachinesParameterWithItsIndex)
{
    recorder.showFromDevice (Sound_MachineType, bdModern);
    recorder.showFromDevice (Sound_Lfo1Dest, 19 * 256);
    auto box = makeBox (Sound_Lfo1Dest, 0);
    poll();
    const auto before = box->getComboBox().getText();

    // The stored index stays 19, so the item id stays 20 while the name behind it changes with the
    // machine. The exact name is checked in a later test.
    fromDevice (Sound_MachineType, 1);
    EXPECT_NE (box->getComboBox().getText(), before);
    EXPECT_TRUE (box->getComboBox().getText().isNotEmpty());
    EXPECT_NE (box->getComboBox().getText(), "Disabled");
    EXPECT_EQ (box->getComboBox().getSelectedId(), 20);
}

TEST_F (DestinationBoxTest, SetDestinationIdWatchesTheNewParameter)
{
    recorder.showFromDevice (Sound_Lfo1Dest, filterFrequencyIndex * 256);
    recorder.showFromDevice (Sound_Lfo2Dest, ampAttackIndex * 256);
    auto box = makeBox (Sound_Lfo1Dest, 1);
    poll();
    EXPECT_EQ (box->getComboBox().getSelectedId(), filterFrequencyIndex + 1);

    // The new destination's value is taken in by the next poll, which moves the selection from
    // item 29 to item 41.
    box->setDestinationId (Sound_Lfo2Dest);
    poll();
    EXPECT_EQ (box->getComboBox().getSelectedId(), ampAttackIndex + 1);

    // A value of 0 would select item 1 if the box still listened to its first parameter.
    fromDevice (Sound_Lfo1Dest, 0);   // no longer watched
    EXPECT_EQ (box->getComboBox().getSelectedId(), ampAttackIndex + 1);
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (FxDestinationBoxTest, EffectsBoxesIgnoreTheMachineType)
{
    auto box = makeBox (FX_Lfo1Dest, 6);
    poll();
    const auto before = rootMenuOf (*box);
    auto& t1Sound = *context.getKit().getSound (destinationTrack);
    // The change goes to the sound of track 0, while the box belongs to the effects block. The
    // whole menu is compared before and after, so any renamed or added entry would show.
    t1Sound.setValueFromMachine (Sound_MachineType, disable, false);
    poll();
    EXPECT_EQ (rootMenuOf (*box), before);
    EXPECT_EQ (topLevelOf (before), (Lines { "1 None", "Delay >", "Reverb >", "Ext-In >", "Filter >", "Amp >" }));
}

TEST_F (DestinationBoxTest, NoneItemIsBrightBoldWhenCurrentAndGreyOtherwise)
{
    for (const bool current : { true, false })
    {
        ItalicComponent item (current);
        item.setSize (120, 21);
        // The image starts out black, so the brightest pixel found later can only come from the
        // item's own text.
        juce::Image image (juce::Image::RGB, 120, 21, true);   // on black
        {
            // The inner scope destroys the Graphics object before the pixels are read, so any
            // drawing it still holds back has reached the image.
            juce::Graphics g (image);
            item.paintEntireComponent (g, false);
        }
        int brightest = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                brightest = juce::jmax (brightest, (int) image.getPixelAt (x, y).getRed());
        // Takes the red byte of an ARGB value, since the loop above compares red only: 0xff646464
        // shifted right by 16 and masked gives 0x64, which is 100.
        const int expected = (int) ((current ? ItalicComponent::currentColour : ItalicComponent::otherColour) >> 16
                                    & 0xff);
        // The upper limit allows 2 steps for rounding. The lower one is looser because smoothed
        // glyph edges cover pixels only partly, so thin strokes may not reach the full text
        // colour.
        EXPECT_LE (brightest, expected + 2) << current;
        EXPECT_GT (brightest, expected - 48) << current;
        EXPECT_EQ (item.getTextFont().getTypefaceName(), current ? "Grotesk Text 75" : "Grotesk Text 56");
        EXPECT_EQ (uitest::pixel (image, 2, 10), 0xff000000u);   // left of the text: nothing drawn when not highlighted
    }
}

// Every kind's whole root menu on a digital track, an analog track and the
// effects block: "None" first, then one submenu per group of the kind with
// every registered target of the group's table in order, the current target
// and its submenu ticked. Groups without targets on the object stay as empty
// submenus, which the menu shows disabled.
TEST_F (DestinationBoxTest, EveryKindsRootMenuListsItsGroupsWithTheRegisteredTargets)
{
    struct Object
    {
        const char* name;
        MachineDataObject* object;
        bool isFx;
        int machineType;
        juce::Identifier target;   // the current target of the box's destination
        // A track sound is also tried with the effects kinds, and each object with the invalid
        // kind 9, whose menu holds nothing but "None".
        std::vector<int> kinds;
    };
    auto& kit = context.getKit();
    // The current targets lie in different groups: a machine parameter, an LFO1 parameter and a
    // delay parameter. Kinds without that group must show no tick at all; on T9, for example, LFO1
    // depth is ticked in kind 1 but not in kind 0.
    const std::vector<Object> objects {
        { "T1",
          kit.getSound (destinationTrack),
          false,
          bdModern,
          getMachineIdList (bdModern).at (2),
          { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        { "T9", kit.getSound (t9), false, bdHard, Sound_Lfo1Depth, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        { "FX", &kit.getFx(), true, 0, FX_DelayTime, { 6, 7, 8, 9 } },
    };
    // Groups 2 and 4 share one title because a kind holds only one of them. Group 8 is missing
    // since its title is the machine's name.
    const std::map<int, std::string> titles {
        { 1, "Amp" },   { 2, "Filter" }, { 4, "Filter" },   { 16, "Lfo1" },
        { 32, "Lfo2" }, { 64, "Delay" }, { 128, "Reverb" }, { 512, "Ext-In" },
    };

    for (const auto& o : objects)
    {
        const auto destination = o.isFx ? FX_Lfo1Dest : Sound_Lfo1Dest;
        const auto current = DestinationLookup::destinationIndexOf (*o.object, o.target);
        ASSERT_TRUE (current.has_value()) << o.name;
        // Machine type and destination are set before any box is made, because the boxes below are
        // read without a poll.
        if (! o.isFx)
            o.object->setValueFromMachine (Sound_MachineType, o.machineType, false);
        o.object->setValueFromMachine (destination, *current * 256, false);

        const auto& table = o.isFx ? fxGroupTable() : soundGroupTable();
        for (const int kind : o.kinds)
        {
            DestinationBox box (context, o.object, destination, o.isFx);
            box.setKind (kind);

            Lines expected { "1 None" };
            for (const int group : getDestinationGroups (kind))
            {
                const bool machine = group == DestinationGroup::machine;
                const auto title = machine ? machineNames[(size_t) o.machineType].toStdString() : titles.at (group);
                const auto it = table.find (group);
                // A group that is neither the machine group nor in the table gets an empty list.
                // On T1 with kind 6, delay, reverb and external input therefore become titles
                // marked [disabled].
                const Ids ids = machine ? getMachineIdList (o.machineType) : it != table.end() ? it->second : Ids {};
                const auto sub = expectedSubMenu (*o.object, title, ids, *current);
                expected.insert (expected.end(), sub.begin(), sub.end());
            }
            EXPECT_EQ (rootMenuOf (box), expected) << o.name << " kind " << kind;

            const auto* none = noneItemOf (box);
            ASSERT_NE (none, nullptr) << o.name << " kind " << kind;
            // A real target is set for every object, so "None" must not look current, even in
            // kinds whose menu does not contain that target.
            EXPECT_FALSE (none->showsCurrent());
        }
    }
}

// What the user's choices write (each once, at once) and how the menu shows them.
TEST_F (DestinationBoxTest, ChoicesWriteOnceAndRebuildTheMenu)
{
    struct Case
    {
        const char* what;
        int before;   // destination index the device gave
        int itemId;   // chosen
        std::vector<Write> writes;
        bool noneCurrent;
        // Null means that no submenu may be ticked, which is the case when "None" is chosen.
        const char* tickedGroup;
    };
    // In each row the starting index differs from the chosen item, so the choice is always a
    // change. Item 20 is index 19, the third machine parameter, and the literal 7168 is 28 * 256.
    const std::vector<Case> cases {
        { "None over the amp", ampAttackIndex, 1, { { Sound_VelocityBDestination, 0 } }, true, nullptr },
        { "filter frequency over None",
          0,
          filterFrequencyIndex + 1,
          { { Sound_VelocityBDestination, 7168 } },
          false,
          "Filter > [ticked]" },
        { "a machine parameter",
          ampAttackIndex,
          20,
          { { Sound_VelocityBDestination, 19 * 256 } },
          false,
          "BD Modern > [ticked]" },
        { "an LFO2 target",
          0,
          lfo2DepthIndex + 1,
          { { Sound_VelocityBDestination, lfo2DepthIndex * 256 } },
          false,
          "Lfo2 > [ticked]" },
    };
    for (const auto& c : cases)
    {
        auto box = boxAfterFirstPoll (Sound_VelocityBDestination, DestinationBoxKind::midiSourceDigital, bdModern,
                                      c.before);

        choose (*box, c.itemId);
        EXPECT_EQ (recorder.writes(), c.writes) << c.what;
        ASSERT_NE (noneItemOf (*box), nullptr);
        EXPECT_EQ (noneItemOf (*box)->showsCurrent(), c.noneCurrent) << c.what;
        const auto top = topLevelOf (rootMenuOf (*box));
        // Exactly one title may carry a tick. A tick left on the previous target's group would
        // raise the count to 2.
        EXPECT_EQ (std::count_if (top.begin(), top.end(),
                                  [] (const std::string& l) { return l.find ("[ticked]") != std::string::npos; }),
                   c.tickedGroup != nullptr ? 1 : 0)
            << c.what;
        if (c.tickedGroup != nullptr)
        {
            EXPECT_NE (std::find (top.begin(), top.end(), c.tickedGroup), top.end()) << c.what;
        }

        // The poll that brings the value back selects the same item and writes nothing.
        recorder.clear();
        // Polling brings the written value back, and pumping then delivers any queued messages, so
        // a delayed second write would be caught as well.
        poll();
        pump();
        EXPECT_TRUE (recorder.writes().empty()) << c.what;
        EXPECT_EQ (box->getComboBox().getSelectedId(), c.itemId) << c.what;
    }
}

// A selection of id 0 (nothing chosen) re-selects "None" a moment later, and
// that selection writes it.
TEST_F (DestinationBoxTest, NothingSelectedComesBackAsNone)
{
    recorder.showFromDevice (Sound_Lfo1Dest, ampAttackIndex * 256);
    auto box = makeBox (Sound_Lfo1Dest, DestinationBoxKind::lfo1Digital);
    poll();
    recorder.clear();

    // Starts from amp attack, so clearing the selection is a change the box hears about. It
    // answers with a queued selection of item 1 rather than a write of its own, which is why the
    // write appears only after pump().
    box->getComboBox().setSelectedId (0, juce::sendNotificationSync);
    EXPECT_TRUE (recorder.writes().empty()) << "not before the re-selection arrives";
    pump();
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Sound_Lfo1Dest, 0 } }));
    EXPECT_EQ (box->getComboBox().getSelectedId(), 1);
    EXPECT_EQ (box->getComboBox().getText(), "None");
}

// A machine target after the machine changed names the new machine's parameter
// of the same index, and the machine group takes the new machine's name.
TEST_F (DestinationBoxTest, AMachineTargetFollowsTheMachineTypeByIndex)
{
    struct Case
    {
        int target;
        int newMachine;
        const char* text;
        std::string groupTitle;
    };
    // With the machine group starting at index 17, target 19 is the new machine's third parameter
    // and target 17 its first. Both machines have a parameter there, so no range error may be
    // logged.
    const std::vector<Case> cases {
        { 19, 1, "SDBA Inharmonicity", "SD Basic" },
        { 17, 20, "DUAL Overdrive", "Dual VCO" },
    };
    for (const auto& c : cases)
    {
        auto box = boxAfterFirstPoll (Sound_Lfo1Dest, DestinationBoxKind::lfo1Digital, bdModern, c.target);

        fhtest::ScopedLogCapture log;
        fromDevice (Sound_MachineType, c.newMachine);
        EXPECT_EQ (box->getComboBox().getSelectedId(), c.target + 1);
        EXPECT_EQ (box->getComboBox().getText(), c.text) << c.target << " " << c.newMachine;
        EXPECT_FALSE (log.contains ("Index out of range")) << c.target;
        EXPECT_TRUE (recorder.writes().empty());
        const auto top = topLevelOf (rootMenuOf (*box));
        // Entry 0 is the "None" line and entry 1 the first group, which is the machine group for
        // this kind. It keeps its tick because the index has not moved.
        EXPECT_EQ (top[1], c.groupTitle + " > [ticked]");
    }
}

// The effects block's box has no machine group and leaves its text and menu
// alone even when a machine type reaches it.
TEST_F (FxDestinationBoxTest, AMachineTypeReportedToAnEffectsBoxChangesNothing)
{
    recorder.showFromDevice (FX_Lfo2Dest, 19 * 256);
    auto box = makeBox (FX_Lfo2Dest, DestinationBoxKind::fxLfo2);
    poll();
    const auto text = box->getComboBox().getText();
    const auto menu = rootMenuOf (*box);

    fhtest::ScopedLogCapture log;
    // Calls the box's listener method directly instead of going through a poll, so the machine
    // type is certain to reach it. On a track box this type would turn a machine target's text
    // into "Disabled".
    box->valueChanged (&object, Sound_MachineType, disable);
    EXPECT_EQ (box->getComboBox().getText(), text);
    EXPECT_EQ (rootMenuOf (*box), menu);
    EXPECT_FALSE (log.contains ("Index out of range"));
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (DestinationBoxTest, HighlightedNoneItemIsFilledWithTheHighlightGrey)
{
    ItalicComponent item (false);
    item.setSize (120, 21);
    item.setHighlighted (true);
    juce::Image image (juce::Image::RGB, 120, 21, true);
    {
        juce::Graphics g (image);
        item.paintEntireComponent (g, false);
    }
    // Both points lie away from the text, one near the left edge and one near the top right
    // corner, so they show that the fill spans the item. The first is the pixel that stays black
    // without the highlight.
    EXPECT_EQ (uitest::pixel (image, 2, 10), 0xff646464u);
    EXPECT_EQ (uitest::pixel (image, 117, 2), 0xff646464u);
}
