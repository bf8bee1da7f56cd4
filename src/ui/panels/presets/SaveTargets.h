#pragma once

#include "model/SoundListingEntries.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// Where the tag and save panel stores a track's sound, and what the footer then
// says. Any thread (plain functions of listings it is given).
namespace SaveTargets
{
// The first pool position (0-based, in listing order) that is free: not used,
// not write-protected and without a name. Empty before the first listing.
std::optional<int> firstFreePoolPosition (const std::vector<SoundPoolEntry>& entries);

// The first library slot that the device has listed as empty (machine type 255),
// not write-protected and without a name. A bank not listed yet offers no slot:
// its entries are unknown, and saving into one could overwrite a sound.
std::optional<int> firstFreeLibrarySlot (const std::vector<SoundLibraryEntry>& entries);

// "Sound saved to Sound Pool position 003 - NAME" for position index 2.
juce::String poolSavedMessage (int position, const juce::String& name);
// "Sound saved to +Trunx Library position B:045 - NAME" for slot 300.
juce::String librarySavedMessage (int slot, const juce::String& name);

juce::String noPoolSpaceMessage();
juce::String noLibrarySpaceMessage();
}   // namespace SaveTargets
