#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

// Rate-limited calls of a data object, by key. The first call for a key runs at
// once on the caller's thread; later ones wait until at least delayMs has passed
// since the previous run and are run by runDue() (the transmit thread). A pending
// call that has not run yet is replaced by a newer one, so a burst collapses into
// one run of its last call. The time is handed in (the data object's clock, in
// milliseconds); the table reads no clock.
//
// The table is used by the caller's thread and the transmit thread at once: it
// has its own mutex, which is never held while a call runs (a call may itself
// add a throttled call).
class ThrottledCallTable
{
public:
    // Returns true when the call ran at once (the key was new).
    bool add (const std::string& key, std::function<void()> call, std::uint64_t delayMs, double nowMs);

    // Runs every pending call whose delay has passed at nowMs (every pending call,
    // when evenIfEarly: the program ends). Returns the time in milliseconds until
    // the next pending call is due, or nothing when no call is pending.
    std::optional<std::uint64_t> runDue (double nowMs, bool evenIfEarly = false);

    // Any thread: whether a call waits for its turn.
    bool hasPending() const;

private:
    struct Entry
    {
        std::function<void()> call;
        std::uint64_t delayMs = 0;
        double lastRunMs = 0.0;
        bool done = true;
    };

    mutable std::mutex mutex;
    std::unordered_map<std::string, Entry> calls;
};
