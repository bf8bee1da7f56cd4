/*
 * Holds the pool listing under a lock, hands out copies and overwrites entries by position when a
 * new listing is set.
 */
#include "model/SoundPool.h"

#include "foundation/Logger.h"

#include <algorithm>

SoundPoolCommon::SoundPoolCommon() : entries (SoundListing::poolSize)
{
}

std::vector<SoundPoolEntry> SoundPoolCommon::getEntries() const
{
    const juce::ScopedLock sl (lock);
    return entries;
}

void SoundPoolCommon::setEntries (const std::vector<SoundPoolEntry>& newEntries)
{
    const juce::ScopedLock sl (lock);

    if (newEntries.size() > entries.size())
        FH_LOG (spdlog::level::warn, "Sound pool listing holds {} entries; the {} beyond position {} are ignored",
                newEntries.size(), newEntries.size() - entries.size(), entries.size() - 1);

    // A shorter list leaves the later positions as they were: 100 entries overwrite 0 to 99 and
    // keep 100 to 127.
    const auto count = std::min (newEntries.size(), entries.size());
    for (std::size_t i = 0; i < count; ++i)
        entries[i] = newEntries[i];

    sendChangeMessage ({});
}
