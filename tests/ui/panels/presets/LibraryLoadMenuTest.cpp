// The presets page's pure parts: the library menu for a track, where a save
// goes and what the footer then says.
#include "ui/panels/presets/LibraryLoadMenu.h"
#include "ui/panels/presets/SaveTargets.h"

#include <gtest/gtest.h>

namespace
{
// The whole library listed: every slot empty (255) unless set.
std::vector<SoundLibraryEntry> emptyLibrary()
{
    std::vector<SoundLibraryEntry> entries (SoundListing::librarySize);
    for (int i = 0; i < SoundListing::librarySize; ++i)
    {
        entries[(std::size_t) i].slot = i;
        entries[(std::size_t) i].machineType = SoundListing::emptyMachineType;
    }
    return entries;
}

void put (std::vector<SoundLibraryEntry>& entries, int slot, int machineType, const char* name)
{
    auto& e = entries[(std::size_t) slot];
    e.used = true;
    e.machineType = machineType;
    e.name = name;
}

// "<bank>/<group title>/<id> <text>" for every item.
std::vector<std::string> flatten (const juce::PopupMenu& menu, const std::string& path = {})
{
    std::vector<std::string> out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            auto inner = flatten (*item.subMenu, path + item.text.toStdString() + "/");
            out.insert (out.end(), inner.begin(), inner.end());
        }
        else
        {
            out.push_back (path + std::to_string (item.itemID) + " " + item.text.toStdString());
        }
    }
    return out;
}

std::vector<std::string> bankTitles (const juce::PopupMenu& menu)
{
    std::vector<std::string> out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        out.push_back (it.getItem().text.toStdString() + (it.getItem().subMenu != nullptr ? "" : "!"));
    return out;
}
}   // namespace

TEST (LibraryLoadMenu, OffersTheSoundsATrackCanRunByBankAndGroup)
{
    auto entries = emptyLibrary();
    put (entries, 516, 0, "KICK ONE");   // bank C, fifth slot, BD MODERN: T1..T8
    put (entries, 517, 0, "");           // a nameless sound
    put (entries, 600, 24, "CYMBAL");    // a T12-only machine
    put (entries, 2047, 35, "MIDI");     // MIDI runs anywhere

    const auto menu = LibraryLoadMenu::build (entries, 0);
    EXPECT_EQ (bankTitles (menu), (std::vector<std::string> { "A", "B", "C", "D", "E", "F", "G", "H" }));
    EXPECT_EQ (flatten (menu),
               (std::vector<std::string> { "C/1 - 32/517 5 - KICK ONE", "C/1 - 32/518 6 - Empty",
                                           "H/225 - 256/2048 256 - MIDI" }));

    // T12 sees its cymbal in bank C's group 65 - 96, and the MIDI sound.
    EXPECT_EQ (flatten (LibraryLoadMenu::build (entries, 11)),
               (std::vector<std::string> { "C/65 - 96/601 89 - CYMBAL", "H/225 - 256/2048 256 - MIDI" }));
    // No track, no items; the eight banks are still there.
    const auto none = LibraryLoadMenu::build (entries, 12);
    EXPECT_TRUE (flatten (none).empty());
    EXPECT_EQ (bankTitles (none).size(), 8u);
}

TEST (LibraryLoadMenu, ABankIsFilledOnlyWhenTheListReachesItsEnd)
{
    auto entries = emptyLibrary();
    put (entries, 10, 35, "FIRST");
    put (entries, 300, 35, "SECOND");
    entries.resize (400);   // bank B incomplete
    EXPECT_EQ (flatten (LibraryLoadMenu::build (entries, 3)), (std::vector<std::string> { "A/1 - 32/11 11 - FIRST" }));
    entries.resize (100);
    EXPECT_TRUE (flatten (LibraryLoadMenu::build (entries, 3)).empty());
    EXPECT_EQ (bankTitles (LibraryLoadMenu::build (entries, 3)).size(), 8u);
}

TEST (LibraryLoadMenu, ItemIdsNameTheirSlot)
{
    EXPECT_EQ (LibraryLoadMenu::slotOfItem (517), 516);
    EXPECT_EQ (LibraryLoadMenu::slotOfItem (1), 0);
    EXPECT_EQ (LibraryLoadMenu::slotOfItem (99999), SoundListing::maxListedSlot);
}

TEST (SaveTargets, PoolPositionsAreFreeWhenEmptyUnprotectedAndNameless)
{
    std::vector<SoundPoolEntry> pool (5);
    EXPECT_EQ (SaveTargets::firstFreePoolPosition ({}), std::nullopt);   // nothing listed yet
    EXPECT_EQ (SaveTargets::firstFreePoolPosition (pool), 0);
    pool[0].used = pool[1].used = true;
    EXPECT_EQ (SaveTargets::firstFreePoolPosition (pool), 2);
    pool[2].flag = true;     // protected
    pool[3].name = "LEFT";   // a name without a sound is not free either
    EXPECT_EQ (SaveTargets::firstFreePoolPosition (pool), 4);
    pool[4].used = true;
    EXPECT_EQ (SaveTargets::firstFreePoolPosition (pool), std::nullopt);
}

TEST (SaveTargets, LibrarySlotsAreFreeOnlyWhereTheDeviceListedThemEmpty)
{
    auto library = emptyLibrary();
    for (auto& e : library)
    {
        e.used = true;
        e.machineType = 0;
    }
    EXPECT_EQ (SaveTargets::firstFreeLibrarySlot (library), std::nullopt);

    // Slot 290: not listed yet (no status); 295: protected; 300: listed empty.
    library[290] = {};
    library[290].slot = 290;
    library[295] = { false, true, 295, SoundListing::emptyMachineType, {}, 0 };
    library[300] = { false, false, 300, SoundListing::emptyMachineType, {}, 0 };
    EXPECT_EQ (SaveTargets::firstFreeLibrarySlot (library), 300);
}

TEST (SaveTargets, MessagesPadPositionsToThreeDigits)
{
    EXPECT_EQ (SaveTargets::poolSavedMessage (2, "MY KICK"), "Sound saved to Sound Pool position 003 - MY KICK");
    EXPECT_EQ (SaveTargets::poolSavedMessage (127, "X"), "Sound saved to Sound Pool position 128 - X");
    EXPECT_EQ (SaveTargets::librarySavedMessage (300, "MY KICK"),
               "Sound saved to +Trunx Library position B:045 - MY KICK");
    EXPECT_EQ (SaveTargets::librarySavedMessage (2047, "Z"), "Sound saved to +Trunx Library position H:256 - Z");
}
