#pragma once

#include "model/SoundListingEntries.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The library menu of a track's "Load..." button: the banks "A" to "H", each
// with its groups of 32 slots ("1 - 32" .. "225 - 256") that hold at least one
// sound the track's machine list allows; an item's id is its slot + 1.
// Message thread (menus are built there).
namespace LibraryLoadMenu
{
constexpr int groupSize = 32;
constexpr int groupsPerBank = SoundListing::libraryBankSize / groupSize;

// The whole menu for a track (0..11; any other track offers nothing).
juce::PopupMenu build (const std::vector<SoundLibraryEntry>& entries, int trackIndex);

// One group: the 32 entries from `first` that the track may load, as items
// "5 - NAME" (the slot's number in its bank) or "5 - Empty" for a nameless one.
void addGroupItems (juce::PopupMenu& menu, const std::vector<SoundLibraryEntry>& entries, int first, int trackIndex);

// The library slot an item id names, limited to the device's slot numbers (0..4095).
int slotOfItem (int itemId);
}   // namespace LibraryLoadMenu
