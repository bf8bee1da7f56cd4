/*
 * Builds a three-level menu (bank, group of 32, sound) from the library listing and turns a chosen
 * item id back into a slot. The walk follows the fixed bank layout and fills one group at a time.
 * Both directions share the rule id = slot + 1, which keeps 0 free for a dismissed menu.
 */
#include "ui/panels/presets/LibraryLoadMenu.h"

#include "model/tables/MachineTables.h"

namespace LibraryLoadMenu
{
void addGroupItems (juce::PopupMenu& menu, const std::vector<SoundLibraryEntry>& entries, int first, int trackIndex)
{
    // Both ends are clamped, so a short list or a negative first gives fewer items instead of an
    // index outside the vector.
    const int end = juce::jmin (first + groupSize, static_cast<int> (entries.size()));
    for (int i = juce::jmax (first, 0); i < end; ++i)
    {
        const auto& e = entries[(std::size_t) i];
        if (! machineAllowedOnTrack (e.machineType, trackIndex))
            continue;   // empty slots (255) and machines the track cannot run
        const int slot = e.slot;
        const auto text = juce::String (slot % SoundListing::libraryBankSize + 1) + " - "
            + (e.name.isEmpty() ? juce::String ("Empty") : e.name);
        menu.addItem (slot + 1, text, true, false);
    }
}

juce::PopupMenu build (const std::vector<SoundLibraryEntry>& entries, int trackIndex)
{
    static const char* const bankNames[] = { "A", "B", "C", "D", "E", "F", "G", "H" };
    juce::PopupMenu menu;
    const int listed = static_cast<int> (entries.size());
    for (int bank = 0; bank < SoundListing::libraryBanks; ++bank)
    {
        juce::PopupMenu bankMenu;
        const int bankStart = bank * SoundListing::libraryBankSize;
        // A bank's groups are offered once the list reaches the bank's end.
        if (listed >= bankStart + SoundListing::libraryBankSize)
        {
            for (int group = 0; group < groupsPerBank; ++group)
            {
                juce::PopupMenu groupMenu;
                addGroupItems (groupMenu, entries, bankStart + group * groupSize, trackIndex);
                if (groupMenu.getNumItems() > 0)
                    bankMenu.addSubMenu (juce::String (group * groupSize + 1) + " - "
                                             + juce::String (group * groupSize + groupSize),
                                         groupMenu);
            }
        }
        // A bank without items is still added, so the letters keep their places.
        menu.addSubMenu (bankNames[bank], bankMenu);
    }
    return menu;
}

int slotOfItem (int itemId)
{
    // Id 0 would also clamp to slot 0, so callers must rule out a dismissed menu first.
    return juce::jlimit (0, SoundListing::maxListedSlot, itemId - 1);
}
}   // namespace LibraryLoadMenu
