/*
 * Turns the device's pool and bank listing records into model entries. Both conversions fill the
 * shared fields through one template; library entries also take their slot from the record.
 */
#include "model/SoundListingEntries.h"

#include "model/DeviceText.h"

#include <algorithm>
#include <string>

namespace SoundListing
{
juce::String decodeListingName (const char (&bytes)[16])
{
    // A name that uses all 16 bytes has no zero byte; find then returns the end of the array, so
    // nothing past it is read.
    const auto* end = std::find (std::begin (bytes), std::end (bytes), '\0');
    return decodeDeviceText (std::string (std::begin (bytes), end));
}

namespace
{
    template <typename Entry>
    void fillCommon (Entry& entry, const FhAsyncSoundListingEntry& listed)
    {
        // An empty place still stores 255 as its machine type, so test used rather than looking
        // for -1.
        entry.used = listed.machineType != emptyMachineType;
        entry.flag = listed.flags != 0;
        entry.machineType = listed.machineType;
        entry.name = decodeListingName (listed.name);
        entry.tags = static_cast<int> (listed.tags);
    }
}   // namespace

std::vector<SoundPoolEntry> poolEntriesFromListing (const FhAsyncSoundPoolListing& listing)
{
    std::vector<SoundPoolEntry> entries (std::size (listing.entries));
    for (std::size_t i = 0; i < entries.size(); ++i)
        fillCommon (entries[i], listing.entries[i]);
    return entries;
}

std::vector<SoundLibraryEntry> libraryEntriesFromListing (const FhAsyncSoundBankListing& listing)
{
    std::vector<SoundLibraryEntry> entries (std::size (listing.entries));
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const FhAsyncSoundListingEntry listed = listing.entries[i];
        fillCommon (entries[i], listed);
        // A number of 5000 becomes 4095, still outside 0..2047, so SoundLibrary drops the entry
        // rather than overwriting a real slot.
        entries[i].slot = std::min<int> (listed.number, maxListedSlot);
    }
    return entries;
}
}   // namespace SoundListing
