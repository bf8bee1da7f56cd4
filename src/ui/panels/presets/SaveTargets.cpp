/*
 * Picks the place for a save by scanning a listing for its first free entry, and words the
 * outcome. The pool answer is an index into the list, while the library answer is the slot number
 * stored in the entry. Both count from 0 and are shown from 1.
 */
#include "ui/panels/presets/SaveTargets.h"

namespace SaveTargets
{
namespace
{
    template <typename Entry>
    bool isFreeEntry (const Entry& e)
    {
        return ! e.used && ! e.flag && e.name.isEmpty();
    }

    juce::String threeDigits (int number)
    {
        return juce::String (number).paddedLeft ('0', 3);
    }
}   // namespace

std::optional<int> firstFreePoolPosition (const std::vector<SoundPoolEntry>& entries)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (isFreeEntry (entries[i]))
            return static_cast<int> (i);
    return std::nullopt;
}

std::optional<int> firstFreeLibrarySlot (const std::vector<SoundLibraryEntry>& entries)
{
    // The slot number is returned as it stands, so entries numbered outside the library are passed
    // over.
    for (const auto& e : entries)
        if (isFreeEntry (e) && e.machineType == SoundListing::emptyMachineType && e.slot >= 0
            && e.slot < SoundListing::librarySize)
            return e.slot;
    return std::nullopt;
}

juce::String poolSavedMessage (int position, const juce::String& name)
{
    return "Sound saved to Sound Pool position " + threeDigits (position + 1) + " - " + name;
}

juce::String librarySavedMessage (int slot, const juce::String& name)
{
    // With 256 slots per bank, slot 300 gives 300 / 256 = 1, so 'B', and 300 % 256 + 1 = 45,
    // padded to 045.
    const auto bank = static_cast<char> ('A' + slot / SoundListing::libraryBankSize);
    return "Sound saved to +Trunx Library position " + juce::String::charToString (bank) + ":"
        + threeDigits (slot % SoundListing::libraryBankSize + 1) + " - " + name;
}

juce::String noPoolSpaceMessage()
{
    return "There is no space in the Sound Pool to save your patch! Make some room.";
}

juce::String noLibrarySpaceMessage()
{
    return "There is no space in the +Trunx to save your patch! Make some room.";
}
}   // namespace SaveTargets
