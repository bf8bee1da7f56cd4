// What the library table sends to the device: loads from the menu, by
// double-click and Return, copies into the pool, deletes after the footer's
// question, and drops of pool items and track rows.
#include "SoundBrowserTestSupport.h"

#include "../../UiTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/editor/browser/SoundDragItem.h"

using browsertest::SoundBrowserTest;
using browsertest::StorageCommand;
using browsertest::library;
using browsertest::pool;
using namespace std::chrono_literals;

namespace
{

// Collects the ids in menu order. The iterator stays on the top level, so an entry moved into a
// submenu would drop out of the comparison.
std::vector<int> itemIds (const juce::PopupMenu& menu)
{
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        ids.push_back (it.getItem().itemID);
    return ids;
}

struct MenuCase
{
    const char* name;
    int machineType;
    // Ids 1 to 12 are track numbers counted from one, and 100 is the copy into the pool, which is
    // offered even when no track fits.
    std::vector<int> ids;
};

const MenuCase menuCases[] = {
    { "DigitalMachine", 0, { 1, 2, 3, 4, 5, 6, 7, 8, 100 } },
    { "AnalogDrum", 8, { 9, 10, 11, 100 } },
    { "AnalogCymbal", 24, { 12, 100 } },
    { "AnyTrack", 35, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100 } },
    { "NoTrack", 21, { 100 } },
    { "EmptySlot", 255, { 100 } },
    { "NotListedYet", -1, { 100 } },
};

class SoundExplorerMenu : public SoundBrowserTest, public ::testing::WithParamInterface<MenuCase>
{
};

TEST_P (SoundExplorerMenu, OffersTheTracksTheMachineRunsOn)
{
    SoundLibraryEntry entry;
    entry.machineType = GetParam().machineType;
    const auto menu = table().buildLoadMenu (entry);
    EXPECT_EQ (itemIds (menu), GetParam().ids);

    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    // With a single id the first item is the pool copy, so there is no track text to compare. For
    // AnalogDrum the first id is 9 and the text must end in T9.
    if (GetParam().ids.size() > 1)
    {
        EXPECT_EQ (it.getItem().text, "Load sound into T" + juce::String (GetParam().ids[0]));
    }
}

INSTANTIATE_TEST_SUITE_P (Entries, SoundExplorerMenu, ::testing::ValuesIn (menuCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (SoundBrowserTest, TableAloneOffersEveryTrack)
{
    // This table is built without the browser around it and gets a default entry, so the full list
    // of tracks is expected.
    SoundExplorerTable plain (*processor);
    EXPECT_EQ (itemIds (plain.buildLoadMenu ({})), (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100 }));
}

TEST_F (SoundBrowserTest, MenuChoicesSendLoadsAndPoolCopies)
{
    // The log of received commands keeps growing from the start of the test, so the current size
    // marks where the interesting part begins.
    const auto before = storageCommands().size();
    // Menu ids count tracks from one but the command counts from zero: id 3 is sent as the words
    // 41 (slot) and 2 (track).
    table().applyLoadMenuChoice (41, 3);     // into T3
    table().applyLoadMenuChoice (41, 100);   // into the first free pool position: 1
    table().applyLoadMenuChoice (41, 0);     // dismissed
    const auto sent = commandsAfter (before, 2);
    EXPECT_EQ (sent,
               (std::vector<StorageCommand> { { 0x43, library, 0, { 41, 2 } }, { 0x45, library, 0, { 41, 1 } } }));

    // The device loaded it: T3 now holds the library's sound.
    EXPECT_TRUE (fhtest::pumpUntil (
        [&] { return open->device->getProject().getSound (2).setup.name == "FAVOURITE LOOP"; }, 10s));
}

TEST_F (SoundBrowserTest, LoadToPoolWithAFullPoolSendsNothing)
{
    std::vector<SoundPoolEntry> full (128);
    for (auto& e : full)
    {
        e.used = true;
        e.name = "TAKEN";
        e.machineType = 0;
    }
    // Replaces the processor's own list of pool entries and sends the device nothing, so the
    // search for a free position must be answered from this list.
    processor->getDeviceInterface().getSoundPool().setEntries (full);
    const auto before = storageCommands().size();
    // That nothing is sent can't be waited for directly. A load known to be sent follows, and
    // since commands arrive in order, its arrival proves that the pool copy before it produced
    // none.
    table().applyLoadMenuChoice (0, 100);
    table().applyLoadMenuChoice (0, 1);   // a sentinel that is sent
    EXPECT_EQ (commandsThrough (before, { 0x43, library, 0, { 0, 0 } }),
               (std::vector<StorageCommand> { { 0x43, library, 0, { 0, 0 } } }));
}

struct ActiveTrackCase
{
    const char* name;
    // Counted from zero, so 11 is T12 and 12 lies just past the last track, where a load has no
    // target.
    int activeEditTrack;
    bool loads;
};

const ActiveTrackCase activeTrackCases[] = {
    { "Track1", 0, true },
    { "Track6", 5, true },
    { "Track12", 11, true },
    { "EffectsBlock", 12, false },
};

class SoundExplorerActiveTrack : public SoundBrowserTest, public ::testing::WithParamInterface<ActiveTrackCase>
{
};

TEST_P (SoundExplorerActiveTrack, DoubleClickAndReturnLoadIntoTheActiveEditTrack)
{
    const auto& c = GetParam();
    auto& settings = processor->getDeviceInterface().getSettings();
    // Were the value refused, the loads below would go to whichever track was active before, hence
    // the assertion.
    ASSERT_TRUE (settings.setValueFromMachine (Settings_ActiveEditTrack, c.activeEditTrack, false));

    const auto before = storageCommands().size();
    table().cellDoubleClicked (4, SoundExplorerTable::nameColumn, uitest::mouseEvent (table(), {}));
    table().returnKeyPressed (5);
    table().returnKeyPressed (6);         // an empty slot: nothing
    table().returnKeyPressed (300);       // no such row: nothing
    table().applyLoadMenuChoice (9, 1);   // sentinel

    // For Track6 this becomes { 4, 5 }, { 5, 5 }, { 9, 0 }; for EffectsBlock just the last. The
    // sentinel names its track itself, so it is sent whatever the active track is, and slot 9
    // appears in no other command here.
    std::vector<StorageCommand> expected;
    if (c.loads)
        expected = { { 0x43, library, 0, { 4, (std::uint32_t) c.activeEditTrack } },
                     { 0x43, library, 0, { 5, (std::uint32_t) c.activeEditTrack } } };
    expected.push_back ({ 0x43, library, 0, { 9, 0 } });
    EXPECT_EQ (commandsThrough (before, expected.back(), expected.size()), expected);
}

INSTANTIATE_TEST_SUITE_P (Values, SoundExplorerActiveTrack, ::testing::ValuesIn (activeTrackCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
class SoundExplorerDelete : public SoundBrowserTest
{
protected:
    // Gives the first open question, or null when there is none. The shared pointer keeps the
    // notification alive for the test after it has been answered and deactivated.
    std::shared_ptr<Notification> question()
    {
        for (auto& n : processor->getNotificationManager().getActiveNotifications())
            if (n->severity == Notification::Question)
                return n;
        return nullptr;
    }

    int questions()
    {
        int n = 0;
        for (auto& q : processor->getNotificationManager().getActiveNotifications())
            n += q->severity == Notification::Question ? 1 : 0;
        return n;
    }

    // What the footer does with an answer button.
    static void answer (Notification& n, Notification::Response response)
    {
        // The response is stored before the deactivation, so it is already there for code that
        // reacts to the notification closing.
        n.setResponse (response);
        n.deactivate();
    }

    // Hands the key straight to the table, so the test doesn't depend on keyboard focus.
    void pressDelete() { table().keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)); }
};

TEST_F (SoundExplorerDelete, OneSoundIsRemovedAfterYes)
{
    // Taken before the delete, so that the last check can demand a fresh read of bank 0, where
    // slot 4 lies.
    const int readsBefore = bankReads (0);
    table().selectRow (4);
    pressDelete();
    auto q = question();
    ASSERT_NE (q, nullptr);
    EXPECT_EQ (q->textFunction(), "Are you sure you want to delete this sound from your library?");
    EXPECT_EQ (q->responses, (std::vector<Notification::Response> { Notification::Yes, Notification::No }));

    // Time passes with the question open before the mark is taken. A remove sent without waiting
    // for the answer would fall before the mark and leave the expectation below unmet.
    fhtest::pumpFor (200ms);
    const auto before = storageCommands().size();
    answer (*q, Notification::Yes);
    EXPECT_EQ (commandsAfter (before, 1), (std::vector<StorageCommand> { { 0x42, library, 4, {} } }));
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return bankReads (0) > readsBefore && ! table().getRows()[4].used; }, 10s));
}

TEST_F (SoundExplorerDelete, NoSendsNothingAndProtectedSoundsAskNothing)
{
    table().selectRow (0);   // protected
    pressDelete();
    // The question is raised within the key press itself, as the next case shows, so its absence
    // can be checked at once without pumping messages.
    EXPECT_EQ (question(), nullptr);

    table().selectRow (5);
    pressDelete();
    auto q = question();
    ASSERT_NE (q, nullptr);
    const auto before = storageCommands().size();
    answer (*q, Notification::No);
    table().applyLoadMenuChoice (9, 1);   // sentinel
    EXPECT_EQ (commandsThrough (before, { 0x43, library, 0, { 9, 0 } }),
               (std::vector<StorageCommand> { { 0x43, library, 0, { 9, 0 } } }));
}

TEST_F (SoundExplorerDelete, SelectedSoundsSkipTheProtectedOnes)
{
    // Both ends are included: rows 3, 4 and 5. The text of the question counts all three, while
    // removes go out for 4 and 5.
    table().selectRangeOfRows (3, 5);   // slot 3 is protected
    pressDelete();
    auto q = question();
    ASSERT_NE (q, nullptr);
    EXPECT_EQ (q->textFunction(), "Are you sure you want to delete the 3 selected sounds from your +Trunx Library?");

    // Another bank while the question is open changes nothing about what is removed.
    click (*panel().bankButtons.buttons[2]);
    const auto before = storageCommands().size();
    answer (*q, Notification::Yes);
    EXPECT_EQ (commandsAfter (before, 2),
               (std::vector<StorageCommand> { { 0x42, library, 4, {} }, { 0x42, library, 5, {} } }));
    // The wait above ends as soon as two commands are in, so a third, such as one for slot 3,
    // needs this extra time to show up.
    fhtest::pumpFor (200ms);
    EXPECT_EQ (storageCommands().size(), before + 2);
}

TEST_F (SoundExplorerDelete, OpenQuestionsHoldNoJobThread)
{
    // Rows 4 to 11 are asked about one after another, and no question replaces an earlier one, so
    // eight are open at once.
    for (int row = 4; row < 12; ++row)
    {
        table().selectRow (row);
        pressDelete();
    }
    ASSERT_EQ (questions(), 8);

    // A device update still completes while all eight wait for an answer.
    const int readsBefore = bankReads (3);
    // If waiting questions held job threads, this update could be left queued. The job count must
    // also fall to zero, so an open question doesn't count as a running job.
    processor->getDeviceInterface().updateSoundLibrary (3);
    EXPECT_TRUE (
        fhtest::pumpUntil ([&] { return bankReads (3) > readsBefore && processor->getNumDeviceJobs() == 0; }, 10s));
}

//==============================================================================
// Drops, as the framework delivers them: a move over the table, then the drop.
class SoundExplorerDrop : public SoundBrowserTest
{
protected:
    // A point over a row of the list, scrolled into view.
    juce::Point<int> overRow (int row)
    {
        // Scrolling comes first because it changes the view position subtracted below. The sum
        // turns the row's place in the scrolled list into table coordinates, 13 pixels below the
        // row's top edge.
        table().scrollToEnsureRowIsOnscreen (row);
        const auto* viewport = table().getViewport();
        return { 100, viewport->getY() + row * SoundExplorerTable::rowHeight + 13 - viewport->getViewPositionY() };
    }

    void drop (const juce::var& description, juce::Point<int> at)
    {
        // No source component is given, so the table has to decide from the description and the
        // position alone.
        juce::DragAndDropTarget::SourceDetails details (description, nullptr, at);
        ASSERT_TRUE (table().isInterestedInDragSource (details));
        table().itemDragMove (details);
        table().itemDropped (details);
        // The highlight set by the move must be gone after the drop, whether or not the drop wrote
        // anything.
        EXPECT_EQ (table().dropRow, -1);
    }

    juce::var poolItems (std::initializer_list<int> positions)
    {
        // The positions index this list directly, so they must lie within it.
        const auto entries = processor->getDeviceInterface().getSoundPool().getEntries();
        std::vector<juce::var> items;
        for (int p : positions)
            items.push_back (SoundDragItem::poolItem (p, entries[(size_t) p]));
        return SoundDragItem::itemList (items);
    }
};

TEST_F (SoundExplorerDrop, PoolItemsFillConsecutiveEmptyRowsAndShowTheirNames)
{
    const auto before = storageCommands().size();
    // Targets follow the order of the items, not their pool positions: 0 goes to row 43 and 3 to
    // row 44, not 46.
    drop (poolItems ({ 0, 3 }), overRow (43));
    // The names are checked before any wait, so the table must show them at once; the used flag is
    // waited for further down.
    EXPECT_EQ (table().getRows()[43].name, "DEEP KICK 1");
    EXPECT_EQ (table().getRows()[44].name, "SUB BASS 2");
    EXPECT_EQ (commandsAfter (before, 2),
               (std::vector<StorageCommand> { { 0x45, pool, 0, { 0, 43 } }, { 0x45, pool, 0, { 3, 44 } } }));
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return table().getRows()[44].used; }, 10s));
}

TEST_F (SoundExplorerDrop, AnOccupiedRowStopsThePoolItems)
{
    const auto before = storageCommands().size();
    // The second item would land on slot 7. It is left out instead of moving on to a later empty
    // row, and the first item is still copied.
    drop (poolItems ({ 0, 3 }), overRow (6));   // slot 6 is empty, slot 7 used
    EXPECT_EQ (table().getRows()[6].name, "DEEP KICK 1");
    EXPECT_EQ (table().getRows()[7].name, "MINOR STAB");
    table().applyLoadMenuChoice (9, 1);   // sentinel
    EXPECT_EQ (commandsThrough (before, { 0x43, library, 0, { 9, 0 } }, 2),
               (std::vector<StorageCommand> { { 0x45, pool, 0, { 0, 6 } }, { 0x43, library, 0, { 9, 0 } } }));
}

TEST_F (SoundExplorerDrop, TrackRowsAreSavedIntoEmptySlotsOnly)
{
    const auto before = storageCommands().size();
    drop (SoundDragItem::trackDescription (2), overRow (7));    // used: nothing
    drop (SoundDragItem::trackDescription (2), overRow (13));   // empty
    // Waiting for one command covers both drops: a save into slot 7 would arrive first and take
    // the place of the expected one.
    EXPECT_EQ (commandsAfter (before, 1), (std::vector<StorageCommand> { { 0x44, library, 0, { 2, 13 } } }));
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return table().getRows()[13].name == "VINTAGE CLAP"; }, 10s));
}

TEST_F (SoundExplorerDrop, NoRowUnderThePointerWritesNothing)
{
    // In an empty bank an occupied slot can't be the reason for a refusal, so the result depends
    // on the pointer's position alone.
    click (*panel().bankButtons.buttons[6]);   // every slot empty
    // Five pixels above the list's viewport, which is over the column header.
    const int headerY = table().getViewport()->getY() - 5;
    EXPECT_EQ (table().rowForDropPosition ({ 100, headerY }), -1);
    EXPECT_EQ (table().rowForDropPosition ({ -1, overRow (0).y }), -1);
    // The width is the first x outside the table, as -1 is on the left; the next line shows that
    // the same height inside does find row 0.
    EXPECT_EQ (table().rowForDropPosition ({ table().getWidth(), overRow (0).y }), -1);
    EXPECT_EQ (table().rowForDropPosition (overRow (0)), 0);

    const auto before = storageCommands().size();
    drop (SoundDragItem::trackDescription (1), { 100, headerY });
    drop (poolItems ({ 0 }), { 100, headerY });

    click (*panel().tagButtons.buttons[31]);   // bank G has no favourites: no rows at all
    drop (SoundDragItem::trackDescription (1), overRow (0));
    table().applyLoadMenuChoice (9, 1);   // sentinel
    EXPECT_EQ (commandsThrough (before, { 0x43, library, 0, { 9, 0 } }),
               (std::vector<StorageCommand> { { 0x43, library, 0, { 9, 0 } } }));
}

TEST_F (SoundExplorerDrop, LibraryRowsAreRefusedAndMalformedDropsSendNothing)
{
    table().selectRangeOfRows (1, 3);
    // A real description made by the table, so the refusal is tested on what an actual library
    // drag carries.
    const auto own = table().getDragSourceDescription (table().getSelectedRows());
    ASSERT_EQ (own.size(), 3);
    EXPECT_EQ (own[0][0].toString(), "PlusTrunx");
    EXPECT_EQ ((int) own[0][1], 1);
    EXPECT_FALSE (table().isInterestedInDragSource ({ own, nullptr, overRow (6) }));

    using Array = juce::Array<juce::var>;
    const auto before = storageCommands().size();
    // Unlike library rows, these pass the interest check inside drop and must be ignored when
    // dropped. Row 6 is empty, so a description read wrongly would have a place to be written to.
    for (const auto& d : { juce::var(), juce::var (7), juce::var (Array { "FromTrack", "x" }),
                           juce::var (Array { juce::var (Array { "SoundPool" }) }),
                           juce::var (Array { juce::var (Array { "SoundPool", "pos", 0, "NAME", true, 0 }) }) })
        drop (d, overRow (6));
    table().applyLoadMenuChoice (9, 1);   // sentinel
    EXPECT_EQ (commandsThrough (before, { 0x43, library, 0, { 9, 0 } }),
               (std::vector<StorageCommand> { { 0x43, library, 0, { 9, 0 } } }));
}

TEST_F (SoundExplorerDrop, LeavingTheTableClearsTheHighlight)
{
    juce::DragAndDropTarget::SourceDetails details (SoundDragItem::trackDescription (0), nullptr, overRow (2));
    // The move alone sets the highlight; the exit has to clear it because no drop follows.
    table().itemDragMove (details);
    EXPECT_EQ (table().dropRow, 2);
    table().itemDragExit (details);
    EXPECT_EQ (table().dropRow, -1);
}
}   // namespace
