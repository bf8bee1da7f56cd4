// The sound pool table against the emulator's virtual Kolvane: what it lists,
// its trash buttons, loads, menu and drops, as the device receives them.
#include "SoundBrowserTestSupport.h"

#include "../../UiTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/editor/browser/SoundDragItem.h"
#include "ui/widgets/FontButton.h"

using browsertest::SoundBrowserTest;
using browsertest::StorageCommand;
using browsertest::library;
using browsertest::pool;
using namespace std::chrono_literals;

namespace
{

// Adds to the browser fixture a pool listing that has arrived, and helpers that deliver drops and
// tell which commands and listing reads reached the device.
class SoundSlotsTest : public SoundBrowserTest
{
protected:
    // A fatal failure in the base SetUp only leaves that function. Without the check, slots()
    // would go on to use a browser that may never have been built.
    void SetUp() override
    {
        SoundBrowserTest::SetUp();
        if (! HasFatalFailure())
        {
            // The listing comes in asynchronously. Position 0 holds a sound, so its row turning
            // used shows that the listing is there.
            ASSERT_TRUE (fhtest::pumpUntil ([&] { return slots().getRows()[0].used; }, 10s));
        }
    }

    SoundSlotsTable& slots() { return browser->poolPanel.table; }

    // Counts the recorded reads of the pool listing. Tests compare the count before and after a
    // change to see that the table asked the device again.
    int poolReads() const
    {
        int n = 0;
        for (const auto& t : reads (*open))
            n += t.header.subType == fhemu::VirtualProject::soundPoolListing ? 1 : 0;
        return n;
    }

    // A command the table sends that no case expects, to close a list of commands.
    void sentinel() { table().applyLoadMenuChoice (9, 1); }
    // What sentinel() puts on the wire: library slot 9 into the first track, as menu choice 1
    // becomes track 0. If it is the next command recorded, the steps before it sent nothing.
    static StorageCommand sentinelCommand() { return { 0x43, library, 0, { 9, 0 } }; }

    // Gives a point 13 pixels below the top of the row, in the table's own coordinates. The row is
    // scrolled into view first, and the scroll offset is then taken off, so this also works for
    // rows far down such as 126.
    juce::Point<int> overRow (int row)
    {
        slots().scrollToEnsureRowIsOnscreen (row);
        const auto* viewport = slots().getViewport();
        return { 100, viewport->getY() + row * SoundSlotsTable::rowHeight + 13 - viewport->getViewPositionY() };
    }

    // A drop as the framework delivers it, then the asynchronous update.
    void drop (const juce::var& description, juce::Point<int> at)
    {
        juce::DragAndDropTarget::SourceDetails details (description, nullptr, at);
        // Malformed descriptions pass through here as well, so the table must show interest in
        // them and turn them away only at the drop.
        ASSERT_TRUE (slots().isInterestedInDragSource (details));
        // The move sets the highlighted row, which the drop must clear again.
        slots().itemDragMove (details);
        slots().itemDropped (details);
        // Waiting for the pending update lets callers read getRows() directly after a drop.
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! slots().isUpdatePending(); }, 10s));
        EXPECT_EQ (slots().dropRow, -1);
    }

    // Builds the description from the library's own entries, so that name, tags and machine type
    // belong to the slot number.
    juce::var libraryItems (std::initializer_list<int> slotsToDrag)
    {
        std::vector<juce::var> items;
        for (int s : slotsToDrag)
            items.push_back (
                SoundDragItem::libraryItem (s, processor->getDeviceInterface().getSoundLibrary().getEntry (s)));
        return SoundDragItem::itemList (items);
    }

    // Gives null both when the cell has no component and when it holds one of another type.
    juce::Component* trashButtonOf (int row)
    {
        auto* c = slots().getCellComponent (SoundSlotsTable::trashColumn, row);
        return dynamic_cast<TrashbinButton*> (c);
    }
};

// The pool listing arrived during SetUp, so the second table has to fill itself from the stored
// listing and cannot count on a later change.
TEST_F (SoundSlotsTest, ListsThePoolRightAfterConstruction)
{
    // A second table on the same processor reads the listing that is already there.
    SoundSlotsTable second (*processor);
    fhtest::pumpFor (60ms);
    for (auto* t : { &slots(), &second })
    {
        // Empty positions keep their rows, so the count does not depend on how many sounds the
        // pool holds.
        EXPECT_EQ (t->getNumRows(), 128);
        // Rows are zero-based, while the slot column shows one-based positions.
        EXPECT_EQ (t->getCellText (0, SoundSlotsTable::slotColumn), "1");
        EXPECT_EQ (t->getCellText (127, SoundSlotsTable::slotColumn), "128");
        EXPECT_EQ (t->getCellText (0, SoundSlotsTable::nameColumn), "DEEP KICK 1");
        EXPECT_EQ (t->getCellText (0, SoundSlotsTable::tagsColumn), "Kick, Electronic");
        EXPECT_EQ (t->getCellText (3, SoundSlotsTable::nameColumn), "SUB BASS 2");
        EXPECT_TRUE (t->getRows()[3].used);
        EXPECT_FALSE (t->getRows()[1].used);
        EXPECT_EQ (t->getRows()[1].machineType, 255);
        EXPECT_EQ (t->getRows()[100].position, 100);
    }
}

TEST_F (SoundSlotsTest, TrashButtonsOnlyOnUsedNamedRowsRemoveTheirSound)
{
    // Works on a local list and hands it back as a whole, which makes position 6 used but nameless
    // without touching the device.
    auto entries = processor->getDeviceInterface().getSoundPool().getEntries();
    entries[6].name = {};   // used without a name
    processor->getDeviceInterface().getSoundPool().setEntries (entries);
    fhtest::pumpFor (60ms);
    // A table only has cell components for rows on screen. At this height rows 0 to 6 are visible,
    // so a null below means that there is no button and not that the row is hidden.
    slots().setBounds (0, 0, 480, 600);
    slots().updateContent();

    EXPECT_NE (trashButtonOf (0), nullptr);
    EXPECT_NE (trashButtonOf (3), nullptr);
    EXPECT_EQ (trashButtonOf (1), nullptr);
    EXPECT_EQ (trashButtonOf (6), nullptr);
    EXPECT_EQ (dynamic_cast<juce::Button*> (slots().getCellComponent (SoundSlotsTable::nameColumn, 0)), nullptr);

    // Both marks are taken before the click, so only what the click causes is counted.
    const int readsBefore = poolReads();
    const auto before = storageCommands().size();
    auto* trash = dynamic_cast<juce::Button*> (trashButtonOf (3));
    ASSERT_NE (trash, nullptr);
    // The button's component ID is its zero-based row.
    EXPECT_EQ (trash->getComponentID(), "3");
    // triggerClick only posts the click, so its command goes out later, while messages are pumped.
    trash->triggerClick();
    // The position travels in the command's third field, with no further arguments.
    EXPECT_EQ (commandsAfter (before, 1), (std::vector<StorageCommand> { { 0x42, pool, 3, {} } }));
    // The row must turn empty, and a further read of the listing must have been made.
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return poolReads() > readsBefore && ! slots().getRows()[3].used; }, 10s));
    EXPECT_EQ (trashButtonOf (3), nullptr);
}

TEST_F (SoundSlotsTest, DeleteKeyAndClearDoNothing)
{
    // Rows 0 and 3 hold sounds, so a working delete would have something to remove.
    slots().selectRangeOfRows (0, 3);
    const auto before = storageCommands().size();
    slots().keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
    browser->poolPanel.clearButton.triggerClick();
    // The posted click has to be handled before the sentinel goes out. Otherwise a command from
    // the clear button could follow the sentinel and be missed.
    fhtest::pumpFor (60ms);
    sentinel();
    // The sentinel standing alone proves that neither the key nor the button sent anything.
    EXPECT_EQ (commandsThrough (before, sentinelCommand()), (std::vector<StorageCommand> { sentinelCommand() }));
}

struct SlotsActiveTrackCase
{
    const char* name;
    // Zero-based, so 11 is track 12 and 12 lies past the last track. The test dereferences it, so
    // each case must hold a value.
    std::optional<int> activeEditTrack;
    bool loads;
};

// A first, a middle and the last track load; the value past the tracks must load nothing.
const SlotsActiveTrackCase slotsActiveTrackCases[] = {
    { "Track1", 0, true },
    { "Track7", 6, true },
    { "Track12", 11, true },
    { "EffectsBlock", 12, false },
};

class SoundSlotsActiveTrack : public SoundSlotsTest, public ::testing::WithParamInterface<SlotsActiveTrackCase>
{
};

// Runs one fixed series of clicks and keys for each active track. Only the left double-click on
// row 3 and Return on row 0 may load.
TEST_P (SoundSlotsActiveTrack, DoubleClickAndReturnLoadUsedPositionsIntoTheActiveEditTrack)
{
    const auto& c = GetParam();
    ASSERT_TRUE (processor->getDeviceInterface().getSettings().setValueFromMachine (Settings_ActiveEditTrack,
                                                                                    *c.activeEditTrack, false));

    const auto before = storageCommands().size();
    slots().cellDoubleClicked (3, SoundSlotsTable::nameColumn, uitest::mouseEvent (slots(), {}));
    // Row 6 holds a sound, so only the right button can be what keeps it from loading.
    slots().cellDoubleClicked (6, SoundSlotsTable::nameColumn,
                               uitest::mouseEvent (slots(), juce::ModifierKeys::rightButtonModifier));
    slots().returnKeyPressed (0);
    slots().returnKeyPressed (1);     // empty: nothing
    slots().returnKeyPressed (128);   // no such row: nothing
    sentinel();

    std::vector<StorageCommand> expected;
    const auto track = static_cast<std::uint32_t> (c.activeEditTrack.value_or (0));
    // The commands follow the order of the calls. With track 7 active they carry { 3, 6 } and then
    // { 0, 6 }: pool position first, track second.
    if (c.loads)
        expected = { { 0x43, pool, 0, { 3, track } }, { 0x43, pool, 0, { 0, track } } };
    // For the effects block this is the only command expected.
    expected.push_back (sentinelCommand());
    EXPECT_EQ (commandsThrough (before, expected.back(), expected.size()), expected);
}

INSTANTIATE_TEST_SUITE_P (Values, SoundSlotsActiveTrack, ::testing::ValuesIn (slotsActiveTrackCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (SoundSlotsTest, MenuLoadsTheLowestSelectedPositionEvenWhenEmpty)
{
    const auto menu = SoundSlotsTable::buildLoadMenu();
    std::vector<int> ids;
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        ids.push_back (it.getItem().itemID);
        texts.add (it.getItem().text);
    }
    // The ids are one-based tracks because a popup menu reports 0 when it is dismissed, so 0
    // cannot stand for a track.
    EXPECT_EQ (ids, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }));
    EXPECT_EQ (texts[0], "Load sound into track 1");
    EXPECT_EQ (texts[11], "Load sound into track 12");

    const auto before = storageCommands().size();
    // Rows 4 to 6 are selected and the lowest one counts. Choice 5 therefore sends { 4, 4 },
    // position 4 into track 4, both zero-based, although row 4 is empty and row 6 is not.
    slots().selectRangeOfRows (4, 6);
    slots().applyLoadMenuChoice (5);   // position 5 (empty) into T5
    slots().applyLoadMenuChoice (0);   // dismissed
    // Without a selection there is no source position, so choice 2 must send nothing.
    slots().deselectAllRows();
    slots().applyLoadMenuChoice (2);   // nothing selected
    sentinel();
    EXPECT_EQ (commandsThrough (before, sentinelCommand(), 2),
               (std::vector<StorageCommand> { { 0x43, pool, 0, { 4, 4 } }, sentinelCommand() }));
}

// Row 3 is selected before row 1, yet the items must come out by position and not in the order of
// selection.
TEST_F (SoundSlotsTest, DraggedPositionsGivePoolItemsLowestFirst)
{
    slots().selectRow (3);
    // The last argument keeps row 3 selected while row 1 is added.
    slots().selectRow (1, false, false);
    const auto d = slots().getDragSourceDescription (slots().getSelectedRows());
    ASSERT_EQ (d.size(), 2);
    const auto items = SoundDragItem::items (d);
    EXPECT_EQ (items[0].source, "SoundPool");
    EXPECT_EQ (items[0].number, 1);
    EXPECT_EQ (items[0].size, 6);
    // An empty position can be dragged as well; its item carries 255 as the machine type.
    EXPECT_EQ (items[0].machineType, 255);
    EXPECT_EQ (items[1].number, 3);
    EXPECT_EQ (items[1].name, "SUB BASS 2");
    // The table refuses its own pool items, so a sound cannot be moved within the pool by
    // dragging.
    EXPECT_FALSE (slots().isInterestedInDragSource ({ d, nullptr, overRow (1) }));
}

// Item n of a drop aims at the row under the pointer plus n. An item whose target is occupied or
// past the end is dropped and does not move on to the next free position.
TEST_F (SoundSlotsTest, LibraryItemsFillConsecutivePositionsAndSkipOccupiedOnes)
{
    const auto before = storageCommands().size();
    // Slot 4 goes to position 5. Slot 5 aims at position 6, which is taken, and is not stored.
    drop (libraryItems ({ 4, 5 }), overRow (5));   // 5 free, 6 occupied: only 5
    EXPECT_EQ (slots().getRows()[5].name, "TIGHT HAT");
    EXPECT_EQ (slots().getRows()[6].name, "DUAL LEAD 3");
    // The targets are 126, 127 and 128, and the pool ends at 127.
    drop (libraryItems ({ 8, 9, 10 }), overRow (126));   // the third item is past the pool
    EXPECT_EQ (slots().getRows()[126].name, "TOY BELL");
    EXPECT_EQ (slots().getRows()[127].name, "BIT LEAD");
    sentinel();
    // Each 0x45 command carries the library slot and then the pool position. The two items without
    // a target leave no command.
    EXPECT_EQ (commandsAfter (before, 4),
               (std::vector<StorageCommand> { { 0x45, library, 0, { 4, 5 } },
                                              { 0x45, library, 0, { 8, 126 } },
                                              { 0x45, library, 0, { 9, 127 } },
                                              sentinelCommand() }));
    // Looks into the device's own project, since the table alone could show a name that was never
    // stored.
    const auto stored = open->device->getProject().getPoolSound (127);
    ASSERT_TRUE (stored.has_value());
    EXPECT_EQ (stored->setup.name, "BIT LEAD");
}

TEST_F (SoundSlotsTest, TrackRowsAreSavedIntoEmptyPositionsOnly)
{
    const int readsBefore = poolReads();
    const auto before = storageCommands().size();
    drop (SoundDragItem::trackDescription (2), overRow (3));   // occupied: nothing
    drop (SoundDragItem::trackDescription (2), overRow (4));
    // The arguments are the track and then the position. Had the drop on row 3 been sent, { 2, 3 }
    // would stand here first.
    EXPECT_EQ (commandsAfter (before, 1), (std::vector<StorageCommand> { { 0x44, pool, 0, { 2, 4 } } }));
    // The saved sound must show in the row, and the listing must have been read again after the
    // command.
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return poolReads() > readsBefore && slots().getRows()[4].used; }, 10s));
}

TEST_F (SoundSlotsTest, NoRowUnderThePointerAndMalformedDropsWriteNothing)
{
    // Five pixels above the viewport lies the header, which belongs to no row.
    const int headerY = slots().getViewport()->getY() - 5;
    EXPECT_EQ (slots().rowForDropPosition ({ 100, headerY }), -1);
    // An x equal to the width is the first column outside the table.
    EXPECT_EQ (slots().rowForDropPosition ({ slots().getWidth(), overRow (1).y }), -1);
    EXPECT_EQ (slots().rowForDropPosition (overRow (1)), 1);

    using Array = juce::Array<juce::var>;
    const auto before = storageCommands().size();
    drop (SoundDragItem::trackDescription (1), { 100, headerY });
    drop (libraryItems ({ 4 }), { 100, headerY });
    // In turn: no value, a plain text, a track that is not a number, an item with nothing but its
    // source, and an item whose slot is a text. They are dropped on row 1, which is empty, so only
    // their form can stop them.
    for (const auto& d : { juce::var(), juce::var ("x"), juce::var (Array { "FromTrack", "x" }),
                           juce::var (Array { juce::var (Array { "PlusTrunx" }) }),
                           juce::var (Array { juce::var (Array { "PlusTrunx", "slot", 0 }) }) })
        drop (d, overRow (1));
    sentinel();
    EXPECT_EQ (commandsThrough (before, sentinelCommand()), (std::vector<StorageCommand> { sentinelCommand() }));
}

TEST_F (SoundSlotsTest, ASlotBeyondTheListingShowsNoName)
{
    using Array = juce::Array<juce::var>;
    const auto before = storageCommands().size();
    // The item has all six elements with fitting types, so only its slot number is out of range.
    // The name it brings must not appear in the row.
    drop (juce::var (Array { juce::var (Array { "PlusTrunx", 3000, 0, "FAR AWAY", true, 0 }) }), overRow (1));
    EXPECT_EQ (slots().getRows()[1].name, "");
    // The device interface refuses a slot outside the library with a log line.
    sentinel();
    EXPECT_EQ (commandsThrough (before, sentinelCommand()), (std::vector<StorageCommand> { sentinelCommand() }));
}

// A drag that leaves without a drop must clear the highlight too, or row 2 would stay marked.
TEST_F (SoundSlotsTest, LeavingTheTableClearsTheHighlight)
{
    juce::DragAndDropTarget::SourceDetails details (SoundDragItem::trackDescription (0), nullptr, overRow (2));
    slots().itemDragMove (details);
    EXPECT_EQ (slots().dropRow, 2);
    slots().itemDragExit (details);
    EXPECT_EQ (slots().dropRow, -1);
}
}   // namespace
