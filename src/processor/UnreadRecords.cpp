/*
 * Keeps the failed reads in a plain vector, oldest first and without duplicates; one mutex guards
 * it, and callers get copies, so nothing they hold changes under them.
 */
#include "processor/UnreadRecords.h"

#include <algorithm>

bool UnreadRecords::add (Read read)
{
    const std::lock_guard<std::mutex> sl (lock);
    const bool firstFailure = reads.empty();
    // A read that fails again keeps its earlier place, so first() still names the longest-standing
    // failure.
    if (std::find (reads.begin(), reads.end(), read) == reads.end())
        reads.push_back (read);
    return firstFailure;
}

void UnreadRecords::remove (Read read)
{
    const std::lock_guard<std::mutex> sl (lock);
    reads.erase (std::remove (reads.begin(), reads.end(), read), reads.end());
}

void UnreadRecords::clear()
{
    const std::lock_guard<std::mutex> sl (lock);
    reads.clear();
}

std::optional<UnreadRecords::Read> UnreadRecords::first() const
{
    const std::lock_guard<std::mutex> sl (lock);
    if (reads.empty())
        return std::nullopt;
    return reads.front();
}

std::vector<UnreadRecords::Read> UnreadRecords::all() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return reads;
}
