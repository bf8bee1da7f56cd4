/*
 * Keeps a single waiting device and its deadline under one lock: openFailed sets them from the
 * caller's clock, remainingMs reads them, and reset and forget clear them.
 */
#include "engine/ReopenBackoff.h"

#include <algorithm>

void ReopenBackoff::setDelays (int first, int longest)
{
    const std::lock_guard<std::mutex> sl (lock);
    firstMs = std::max (first, 0);
    longestMs = std::max (longest, firstMs);
}

ReopenBackoff::Wait ReopenBackoff::openFailed (std::uint64_t uid, bool afresh, double nowMs)
{
    const std::lock_guard<std::mutex> sl (lock);
    // With the default delays, failures in a row wait 1000, 2000, 4000 and so on to 32000, then
    // 60000, as 64000 is capped.
    if (afresh || uid != waitingUid || last.inARow == 0)
        last = { firstMs, 1 };
    else
        last = { static_cast<int> (std::min<long long> (2LL * last.delayMs, longestMs)), last.inARow + 1 };
    waitingUid = uid;
    notBeforeMs = nowMs + last.delayMs;
    return last;
}

double ReopenBackoff::remainingMs (std::uint64_t uid, double nowMs) const
{
    const std::lock_guard<std::mutex> sl (lock);
    // Zero marks that no device waits, so it never matches.
    if (uid == 0 || uid != waitingUid)
        return 0.0;
    return std::max (notBeforeMs - nowMs, 0.0);
}

void ReopenBackoff::reset()
{
    const std::lock_guard<std::mutex> sl (lock);
    clearLocked();
}

void ReopenBackoff::forget (std::uint64_t uid)
{
    const std::lock_guard<std::mutex> sl (lock);
    if (uid == waitingUid)
        clearLocked();
}

void ReopenBackoff::clearLocked()
{
    waitingUid = 0;
    last = {};
    notBeforeMs = 0.0;
}
