// The sound browser's track rows against the emulator's virtual Kolvane: the
// names they show, the active edit track, the drop check and the loads.
#include "SoundBrowserTestSupport.h"

#include "../../UiTestSupport.h"

#include "EmulatorRecords.h"
#include "model/tables/ParameterIds.h"
#include "ui/editor/browser/SoundDragItem.h"

using browsertest::SoundBrowserTest;
using browsertest::StorageCommand;
using browsertest::library;
using browsertest::pool;
using namespace std::chrono_literals;
using TrackRow = TrackComponent::TrackAndNameComponent;

namespace
{

// A display name and the two parts expected from it. The blanks around the dash are kept, one at
// the end of the track part and one at the start of the name.
struct SplitCase
{
    const char* text;
    const char* track;
    const char* name;
};

// The first dash separates and a later one stays in the name, as in HI-HAT. A dash between quotes
// or backslashes also stays where it is. Without any dash the whole text is the track part and the
// name is empty.
const SplitCase splitCases[] = {
    { "TRK 1 - BOOM KICK", "TRK 1 ", " BOOM KICK" },
    { "TRK 2 - HI-HAT", "TRK 2 ", " HI-HAT" },
    { "TRK 3 - \"A - B\"", "TRK 3 ", " \"A - B\"" },
    { "TRK 4 - \\A-B\\ C", "TRK 4 ", " \\A-B\\ C" },
    { "TRK 5", "TRK 5", "" },
    { "TRK 6 - ", "TRK 6 ", " " },
    { "", "", "" },
};

TEST (TrackRowName, SplitsAtDashesOutsideQuotes)
{
    for (const auto& c : splitCases)
    {
        // The split is a static function on plain text, so this test needs neither a browser nor a
        // device.
        const auto [track, name] = TrackComponent::SoundNameHandler::splitDisplayName (c.text);
        EXPECT_EQ (track, juce::String (c.track)) << c.text;
        EXPECT_EQ (name, juce::String (c.name)) << c.text;
    }
}

// A library item of a machine type, and one with fewer elements.
juce::var itemOf (int machineType)
{
    // The slot is always 1, which is the number that load commands for these items carry.
    SoundLibraryEntry e;
    e.slot = 1;
    e.name = "X";
    // 255 marks an empty slot, so such an entry must not count as used.
    e.used = machineType != 255;
    e.machineType = machineType;
    return SoundDragItem::libraryItem (1, e);
}

// The items of one drag and the tracks whose rows must show that they accept it.
struct DropCase
{
    const char* name;
    std::vector<juce::var> items;
    std::vector<int> acceptingTracks;   // T1 = 0
};

// The machine types cover the groups: 0 runs on T1 to T8, 8 on T9 to T11, 24 on T12 alone, 35 on
// every track and 21 on none. In the last case 24 by itself would mean T12, but the 0 after it
// decides and gives T1 to T8.
const DropCase dropCases[] = {
    { "DigitalDrum", { itemOf (0) }, { 0, 1, 2, 3, 4, 5, 6, 7 } },
    { "AnalogBassDrum", { itemOf (8) }, { 8, 9, 10 } },
    { "AnalogCymbal", { itemOf (24) }, { 11 } },
    { "AnyTrack", { itemOf (35) }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
    { "NoTrack", { itemOf (21) }, {} },
    { "EmptySlot", { itemOf (255) }, {} },
    { "ShortItem", { juce::var (juce::Array<juce::var> { "PlusTrunx" }) }, {} },
    { "LastItemDecides", { itemOf (24), itemOf (0) }, { 0, 1, 2, 3, 4, 5, 6, 7 } },
};

class TrackRows : public SoundBrowserTest
{
protected:
    // Tracks are zero-based here, so row (4) is the one labelled TRK 5.
    TrackComponent& row (int track) { return browser->trackPanel.getRow (track); }

    // Polls before each look at the condition, so the condition sees what that poll brought in. It
    // fails the test after ten seconds but lets it go on.
    void tickUntil (const std::function<bool()>& condition)
    {
        EXPECT_TRUE (fhtest::pumpUntil (
            [&] {
                poll();
                return condition();
            },
            10s));
    }

    // Reads the setting from the emulated device itself, so a match proves that the write arrived
    // there and was not only kept on the host side.
    int deviceActiveEditTrack() const
    {
        return open->device->getProject().getSettings()[fhemu::records::settingsAt::activeEditTrack];
    }
};

class TrackRowDrops : public TrackRows, public ::testing::WithParamInterface<DropCase>
{
};

TEST_P (TrackRowDrops, ColourTheRowsTheSoundMayRunOn)
{
    const juce::var description (juce::Array<juce::var> (GetParam().items.data(), (int) GetParam().items.size()));
    for (int track = 0; track < 12; ++track)
    {
        juce::DragAndDropTarget::SourceDetails details (description, nullptr, {});
        // Even a row that will refuse the sound takes part in the drag, because it has to show the
        // refusal.
        ASSERT_TRUE (row (track).isInterestedInDragSource (details));
        row (track).itemDragEnter (details);
        const auto& accepting = GetParam().acceptingTracks;
        const bool accepted = std::find (accepting.begin(), accepting.end(), track) != accepting.end();
        EXPECT_EQ (row (track).getNameComponent().dropState, accepted ? TrackRow::accepted : TrackRow::refused)
            << "T" << track + 1;
        // Leaving must reset the state, or the row would keep its colour after the drag has moved
        // on.
        row (track).itemDragExit (details);
        EXPECT_EQ (row (track).getNameComponent().dropState, TrackRow::noDrag);
    }
}

INSTANTIATE_TEST_SUITE_P (Items, TrackRowDrops, ::testing::ValuesIn (dropCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (TrackRows, FillColoursFollowTheDropState)
{
    EXPECT_EQ (TrackRow::fillFor (0), juce::Colour (0xff285765));
    EXPECT_EQ (TrackRow::fillFor (1), juce::Colour (0xff32b432));
    EXPECT_EQ (TrackRow::fillFor (2), juce::Colour (0xffb43232));
    // A number outside the known states gets the colour of 2, the refusing one.
    EXPECT_EQ (TrackRow::fillFor (7), juce::Colour (0xffb43232));
}

TEST_F (TrackRows, ShowTheTrackNameUntilTheSoundNameIsReported)
{
    // Built outside the browser and looked at before any poll, so it can only show the text it was
    // given. That text stands whole in the name label.
    TrackComponent fresh (*processor, "TRK 3", processor->getDeviceInterface().getKit().getSound (2));
    EXPECT_EQ (fresh.getNameComponent().nameLabel.getText(), "TRK 3");
    EXPECT_EQ (fresh.getNameComponent().trackLabel.getText(), "");

    juce::String deviceName;
    ASSERT_TRUE (processor->getDeviceInterface().getKit().getSound (2)->getStringValue (Sound_Name, deviceName));
    // The track label is empty until a reported name has been split, so its text tells when the
    // name has come in.
    tickUntil ([&] { return fresh.getNameComponent().trackLabel.getText() == "TRK 3 "; });
    // The blank in front is the one that followed the dash in the display name.
    EXPECT_EQ (fresh.getNameComponent().nameLabel.getText(), " " + deviceName);
    EXPECT_EQ (row (2).getNameComponent().nameLabel.getText(), " " + deviceName);
}

TEST_F (TrackRows, ANameChangedAtTheDeviceShowsWhole)
{
    // The new name has a dash of its own, so this also shows that the split leaves it in one
    // piece.
    ASSERT_TRUE (open->device->announce (open->device->getProject().renameSound (4, "LO-FI")));
    tickUntil ([&] { return row (4).getNameComponent().nameLabel.getText() == " LO-FI"; });
    EXPECT_EQ (row (4).getNameComponent().trackLabel.getText(), "TRK 5 ");
}

TEST_F (TrackRows, TheActiveOutlineFollowsTheDeviceAndAnyClickWritesTheTrack)
{
    auto& settings = processor->getDeviceInterface().getSettings();
    ASSERT_TRUE (settings.setValueFromMachine (Settings_ActiveEditTrack, 3, false));
    tickUntil ([&] { return row (3).isActive(); });
    // Going through all twelve rows proves that no second row is outlined.
    for (int t = 0; t < 12; ++t)
    {
        EXPECT_EQ (row (t).isActive(), t == 3) << "T" << t + 1;
    }

    // A right press on the track label of T6, a left press on the face of T9, as
    // the row hears them from its children.
    row (5).mouseDown (
        uitest::mouseEvent (row (5).getNameComponent().trackLabel, juce::ModifierKeys::rightButtonModifier));
    // The right button counts as well: the device must report track 5, which is T6.
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return deviceActiveEditTrack() == 5; }, 10s));
    row (8).mouseDown (uitest::mouseEvent (row (8).getNameComponent(), juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return deviceActiveEditTrack() == 8; }, 10s));
    // The outline has to reach T9 and also leave T4, where it was at the start.
    tickUntil ([&] { return row (8).isActive() && ! row (3).isActive(); });
}

// The colour only advises, and the drop loads whatever can be read. Of the four items the one with
// a single element is skipped and the other three load in their order.
TEST_F (TrackRows, DropsLoadPoolAndLibraryItemsWhateverTheColour)
{
    const auto poolEntries = processor->getDeviceInterface().getSoundPool().getEntries();
    const juce::var description (juce::Array<juce::var> {
        SoundDragItem::poolItem (3, poolEntries[3]), itemOf (24), juce::var (juce::Array<juce::var> { "PlusTrunx" }),
        SoundDragItem::libraryItem (9, processor->getDeviceInterface().getSoundLibrary().getEntry (9)) });
    juce::DragAndDropTarget::SourceDetails details (description, nullptr, {});
    row (1).itemDragEnter (details);
    // The last item decides the colour, and the sound in library slot 9 may run on T2.
    EXPECT_EQ (row (1).getNameComponent().dropState, TrackRow::accepted);

    const auto before = storageCommands().size();
    row (1).itemDropped (details);
    EXPECT_EQ (row (1).getNameComponent().dropState, TrackRow::noDrag);
    // The arguments are the source number and the track, 1 for T2. The second command loads the
    // item of type 24, which the drop check would accept on T12 only.
    EXPECT_EQ (commandsAfter (before, 3),
               (std::vector<StorageCommand> {
                   { 0x43, pool, 0, { 3, 1 } }, { 0x43, library, 0, { 1, 1 } }, { 0x43, library, 0, { 9, 1 } } }));
}

// The pool takes a dragged track row to save it, but a track row does not take another one. A
// description without a value is refused too.
TEST_F (TrackRows, TrackDescriptionsAreRefused)
{
    juce::DragAndDropTarget::SourceDetails details (SoundDragItem::trackDescription (2), nullptr, {});
    EXPECT_FALSE (row (0).isInterestedInDragSource (details));
    EXPECT_FALSE (row (0).isInterestedInDragSource ({ juce::var(), nullptr, {} }));
}

TEST_F (TrackRows, TwelveRowsInThreeRowsOfFour)
{
    browser->trackPanel.setBounds (0, 0, 480, 174);
    // Cells of 117 × 54 from (6, 6), each less 2 on every side.
    EXPECT_EQ (row (0).getBounds(), juce::Rectangle<int> (8, 8, 113, 50));
    // T4 sits in column 3, so its x is 6 + 3 × 117 + 2 = 359. The width is 117 - 4 = 113 and the
    // height 54 - 4 = 50.
    EXPECT_EQ (row (3).getBounds(), juce::Rectangle<int> (359, 8, 113, 50));
    EXPECT_EQ (row (4).getBounds(), juce::Rectangle<int> (8, 62, 113, 50));
    // T12 is in the third line, so its y is 6 + 2 × 54 + 2 = 116.
    EXPECT_EQ (row (11).getBounds(), juce::Rectangle<int> (359, 116, 113, 50));
}
}   // namespace
