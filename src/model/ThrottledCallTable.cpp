/*
 * Limits how often the call of a key runs. A new key's call runs inside add; later ones are parked
 * in the key's entry until runDue collects those due under the mutex and runs them after releasing
 * it. Entries stay in the table after a run, because the next delay is measured from their
 * lastRunMs.
 */
#include "model/ThrottledCallTable.h"

#include <algorithm>
#include <vector>

bool ThrottledCallTable::add (const std::string& key, std::function<void()> call, std::uint64_t delayMs, double nowMs)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        auto it = calls.find (key);
        if (it != calls.end())
        {
            it->second.call = std::move (call);
            it->second.delayMs = delayMs;
            // lastRunMs is left alone, so a stream of replacements cannot push the run back. Even
            // if the delay has already passed, the call waits for the next runDue.
            it->second.done = false;
            return false;
        }

        // The entry is made before the call runs, so that a second first call
        // from another thread waits its turn instead of running as well.
        calls.emplace (key, Entry { {}, delayMs, nowMs, true });
    }

    if (call)
        call();
    return true;
}

bool ThrottledCallTable::hasPending() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    for (const auto& [key, entry] : calls)
        if (! entry.done)
            return true;
    return false;
}

std::optional<std::uint64_t> ThrottledCallTable::runDue (double nowMs, bool evenIfEarly)
{
    std::vector<std::function<void()>> due;
    std::optional<std::uint64_t> nextDueMs;

    {
        const std::lock_guard<std::mutex> lock (mutex);
        for (auto& [key, entry] : calls)
        {
            if (entry.done)
                continue;

            // A clock that went back counts as no time passed.
            const auto elapsed = static_cast<std::uint64_t> (std::max (0.0, nowMs - entry.lastRunMs));
            if (evenIfEarly || elapsed >= entry.delayMs)
            {
                due.push_back (std::move (entry.call));
                entry.call = nullptr;
                entry.lastRunMs = nowMs;
                // Set before the call runs, so a call that adds its own key again leaves it
                // pending for a later pass.
                entry.done = true;
            }
            else
            {
                // With a delay of 1000, a last run at 5000 and nowMs at 5400, 600 remain; the
                // smallest remainder is returned.
                const auto remaining = entry.delayMs - elapsed;
                if (! nextDueMs || remaining < *nextDueMs)
                    nextDueMs = remaining;
            }
        }
    }

    for (auto& call : due)
        if (call)
            call();

    return nextDueMs;
}
