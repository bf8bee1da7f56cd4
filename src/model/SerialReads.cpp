/*
 * Keeps one map entry per index while its read runs; the entry's bool notes a further request,
 * which finish() turns into one repeat.
 */
#include "model/SerialReads.h"

namespace Vantu
{
bool SerialReads::begin (int index)
{
    const std::lock_guard<std::mutex> l (lock);
    const auto [it, added] = inFlight.try_emplace (index, false);
    if (! added)
        it->second = true;
    return added;
}

bool SerialReads::finish (int index)
{
    const std::lock_guard<std::mutex> l (lock);
    const auto it = inFlight.find (index);
    if (it == inFlight.end())
        return false;
    if (it->second)
    {
        // Cleared but not erased, so begin() still returns false during the repeat read.
        it->second = false;
        return true;
    }
    inFlight.erase (it);
    return false;
}

void SerialReads::abandon (int index)
{
    const std::lock_guard<std::mutex> l (lock);
    inFlight.erase (index);
}

bool SerialReads::isInFlight (int index) const
{
    const std::lock_guard<std::mutex> l (lock);
    return inFlight.count (index) != 0;
}
}   // namespace Vantu
