// The library area of the sound browser against the emulator's library: which
// rows each combination of bank, tag and voice filters lists, what the rows
// show, and the filter bar.
#include "SoundBrowserTestSupport.h"

#include "../../UiTestSupport.h"

#include "model/tables/MachineTables.h"

using browsertest::SoundBrowserTest;
using namespace std::chrono_literals;

namespace
{
// One filter combination and the number of rows it must list. Bank, tags and voice are zero-based
// indices of the buttons to click. With no tags and voice -1 only the bank filters, and then the
// empty slots count too, which gives 256 rows.
struct FilterCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    int bank;
    // Several tags narrow the list: a row must carry all of them. The same number is the tag's bit
    // in a row's mask.
    std::vector<int> tags;
    int voice;   // -1: none
    int rows;
};

// Bank A holds 40 sounds in slots 0..39 with slots 6, 13 and 21 empty, and in
// 40..42 a sound that runs on no track (tags Clap, Favourite), one tagged
// Synth, Loop, Mine and Favourite, and a protected bass drum (Kick, Epic, Fail).
const FilterCase filterCases[] = {
    { "BankANothing", 0, {}, -1, 256 },
    { "BankAKick", 0, { 0 }, -1, 8 },
    { "BankAFavourite", 0, { 31 }, -1, 2 },
    { "BankASynthAndBass", 0, { 9, 10 }, -1, 5 },
    { "BankATrk1", 0, {}, 0, 22 },
    { "BankATrk9", 0, {}, 8, 11 },
    { "BankATrk12", 0, {}, 11, 6 },
    { "BankAKickTrk1", 0, { 0 }, 0, 4 },
    { "BankAFavouriteTrk1", 0, { 31 }, 0, 1 },
    { "BankBMine", 1, { 30 }, -1, 1 },
    { "BankGNothing", 6, {}, -1, 256 },
    { "BankGKick", 6, { 0 }, -1, 0 },
    { "BankGTrk1", 6, {}, 0, 0 },
};

class SoundExplorerFilters : public SoundBrowserTest, public ::testing::WithParamInterface<FilterCase>
{
};

// The row count catches rows that are missing, and the checks on each row catch rows that do not
// belong.
TEST_P (SoundExplorerFilters, ListOnlyMatchingSlotsInSlotOrder)
{
    const auto& c = GetParam();
    // The browser starts on bank A, so only another bank needs a click.
    if (c.bank != 0)
        click (*panel().bankButtons.buttons[c.bank]);
    for (int t : c.tags)
        click (*panel().tagButtons.buttons[(size_t) t]);
    if (c.voice >= 0)
        click (*panel().voiceButtons.buttons[(size_t) c.voice]);

    // Nothing is pumped here, so the filtering must be finished when the last click returns.
    const auto& rows = table().getRows();
    ASSERT_EQ ((int) rows.size(), c.rows);
    // Tags 9 and 10 give 0x200 | 0x400 = 0x600. The shifted 1 has to be unsigned because Favourite
    // is bit 31.
    std::uint32_t mask = 0;
    for (int t : c.tags)
        mask |= 1u << t;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const auto& r = rows[i];
        // The index counts the listed rows and the slot is the place in the bank, so the two drift
        // apart as soon as a filter drops a row.
        EXPECT_EQ (r.index, (int) i);
        EXPECT_EQ (r.bank, c.bank);
        EXPECT_EQ (r.tags & mask, mask);
        // Strictly rising slots also rule out a slot that is listed twice.
        if (i > 0)
        {
            EXPECT_GT (r.slot, rows[i - 1].slot);
        }
        // An empty slot may appear only while the bank is the sole filter.
        if (mask != 0 || c.voice >= 0)
        {
            EXPECT_TRUE (r.used) << "empty slot " << r.slot << " listed under a filter";
        }
        if (c.voice >= 0)
        {
            EXPECT_TRUE (machineAllowedOnTrack (r.machineType, c.voice)) << r.slot;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Combinations, SoundExplorerFilters, ::testing::ValuesIn (filterCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// The parameterised cases rely on this state: they never click bank A and click tags and voices
// without clearing them first.
TEST_F (SoundBrowserTest, StartsOnBankAWithNoTagsOrVoice)
{
    EXPECT_EQ (table().bankFilter, 0);
    EXPECT_EQ (table().tagMask, 0u);
    EXPECT_EQ (table().trackFilter, -1);
    EXPECT_TRUE (panel().bankButtons.buttons[0]->getToggleState());
    for (auto& b : panel().tagButtons.buttons)
        EXPECT_FALSE (b->getToggleState());
    for (auto& b : panel().voiceButtons.buttons)
        EXPECT_FALSE (b->getToggleState());
}

TEST_F (SoundBrowserTest, RowsShowBankPositionNameTagsAndProtection)
{
    // No filter is set, so row numbers equal slot numbers in the checks below.
    auto& t = table();
    // The text is the bank letter and the one-based position in three digits: slot 0 reads A001
    // and slot 255 reads A256.
    EXPECT_EQ (t.getCellText (0, SoundExplorerTable::bankColumn), "A001");
    EXPECT_EQ (t.getCellText (255, SoundExplorerTable::bankColumn), "A256");
    EXPECT_EQ (t.getCellText (0, SoundExplorerTable::nameColumn), "BOOM KICK");
    EXPECT_EQ (t.getCellText (1, SoundExplorerTable::tagsColumn), "Kick, Vintage");
    EXPECT_EQ (t.getCellText (41, SoundExplorerTable::tagsColumn), "Synth, Loop, Mine, Favourite");
    EXPECT_EQ (t.getCellText (6, SoundExplorerTable::nameColumn), "");
    // Row 256 is one past the last row and must give an empty text.
    EXPECT_EQ (t.getCellText (256, SoundExplorerTable::bankColumn), "");

    const auto& rows = t.getRows();
    EXPECT_FALSE (rows[6].used);
    // 255 is the machine type of an empty slot.
    EXPECT_EQ (rows[6].machineType, 255);
    EXPECT_EQ (rows[40].machineType, 21);
    for (int r : { 0, 1, 2, 3, 42 })
        EXPECT_TRUE (rows[(size_t) r].writeProtected) << r;
    for (int r : { 4, 6, 41 })
        EXPECT_FALSE (rows[(size_t) r].writeProtected) << r;

    // The lock is drawn for protected rows only.
    const auto inkIn = [&t] (int row) {
        // The image starts fully transparent, so any opaque pixel in it was drawn by paintCell.
        juce::Image image (juce::Image::ARGB, 50, 20, true);
        juce::Graphics g (image);
        t.paintCell (g, row, SoundExplorerTable::protectColumn, 50, 20, false);
        int ink = 0;
        // Only pixels more than half opaque count as ink, which leaves out faint edges. The last
        // two of the 50 columns are not looked at.
        for (int x = 0; x < 48; ++x)
            for (int y = 0; y < 20; ++y)
                ink += image.getPixelAt (x, y).getAlpha() > 0x80 ? 1 : 0;
        return ink;
    };
    // A lower bound is enough here, so the exact shape of the lock may change without breaking the
    // test.
    EXPECT_GT (inkIn (0), 20);
    EXPECT_EQ (inkIn (4), 0);

    click (*panel().bankButtons.buttons[7]);
    EXPECT_EQ (t.getCellText (255, SoundExplorerTable::bankColumn), "H256");
}

TEST_F (SoundBrowserTest, ClearFiltersKeepsTheBank)
{
    click (*panel().bankButtons.buttons[1]);
    click (*panel().tagButtons.buttons[30]);
    click (*panel().voiceButtons.buttons[0]);
    EXPECT_EQ (panel().activeTagsLabel.getText(), "Mine");
    // One row before the clear and 256 after it show that the filters were really in force.
    ASSERT_EQ (table().getNumRows(), 1);

    click (panel().clearButton);
    EXPECT_EQ (table().getNumRows(), 256);
    // The 256 rows are those of bank B, empty slots included.
    EXPECT_EQ (table().bankFilter, 1);
    EXPECT_EQ (table().tagMask, 0u);
    EXPECT_EQ (table().trackFilter, -1);
    EXPECT_EQ (panel().activeTagsLabel.getText(), "");
    EXPECT_FALSE (panel().tagButtons.buttons[30]->getToggleState());
    EXPECT_FALSE (panel().voiceButtons.buttons[0]->getToggleState());
}

// A voice button works as a toggle. The first click on button 8 lists the 11 sounds of track 9,
// and the second sets the filter back to none.
TEST_F (SoundBrowserTest, ClickingTheSelectedVoiceAgainListsAllVoices)
{
    click (*panel().voiceButtons.buttons[8]);
    EXPECT_EQ (table().getNumRows(), 11);
    click (*panel().voiceButtons.buttons[8]);
    EXPECT_EQ (table().getNumRows(), 256);
}

// Hiding takes the space from the three button groups but leaves the filter values alone, so the
// two favourites of bank A stay listed.
TEST_F (SoundBrowserTest, HiddenFiltersStayInForce)
{
    click (*panel().tagButtons.buttons[31]);
    click (panel().hideButton);

    EXPECT_TRUE (panel().filtersHidden());
    EXPECT_TRUE (panel().bankButtons.getBounds().isEmpty());
    EXPECT_TRUE (panel().tagButtons.getBounds().isEmpty());
    EXPECT_TRUE (panel().voiceButtons.getBounds().isEmpty());
    EXPECT_FALSE (panel().activeFiltersLabel.getBounds().isEmpty());
    EXPECT_EQ (panel().activeTagsLabel.getText(), "Favourite");
    EXPECT_EQ (panel().table.getY(), 28 + 8);
    EXPECT_EQ (table().getNumRows(), 2);

    click (panel().hideButton);
    EXPECT_FALSE (panel().filtersHidden());
    EXPECT_TRUE (panel().activeFiltersLabel.getBounds().isEmpty());
    // The table starts at 184 instead of 36, so the open filter groups take 28 + 92 + 28 = 148
    // pixels.
    EXPECT_EQ (panel().table.getY(), 28 + 28 + 92 + 28 + 8);
}

TEST_F (SoundBrowserTest, SectionLayoutFollowsTheWidth)
{
    // The left panels end at x = 483 and the library starts 16 pixels further on. The pool and the
    // library share the lower edge at 534.
    EXPECT_EQ (browser->trackPanel.getBounds(), juce::Rectangle<int> (3, 26, 480, 174));
    EXPECT_EQ (browser->poolPanel.getBounds(), juce::Rectangle<int> (3, 236, 480, 298));
    EXPECT_EQ (browser->libraryPanel.getBounds(), juce::Rectangle<int> (499, 26, 698, 508));
    EXPECT_EQ (browser->libraryCaption.getBounds(), juce::Rectangle<int> (503, 2, 694, 24));

    browser->setBounds (0, 0, 4, 100);   // narrower than the margins: nothing negative
    for (auto* c : browser->getChildren())
        EXPECT_GE (c->getWidth(), 0);
}
}   // namespace
