#pragma once

#include <cstdint>
#include <mutex>

// How long a device whose audio stream keeps stopping waits before it is opened
// again. An open that ends because its stream stopped makes the device wait: the
// first delay after a stream that had delivered blocks (or after the first stop),
// then twice the last wait for each further open that ends the same way, up to
// the longest delay. A stream that comes back (an open whose stream delivered
// blocks) and reset() start afresh. Only the device whose stream stopped waits.
// Thread-safe.
class ReopenBackoff
{
public:
    static constexpr int kFirstDelayMs = 1000;
    static constexpr int kLongestDelayMs = 60000;

    struct Wait
    {
        int delayMs = 0;   // before the device is opened again
        int inARow = 0;    // opens that ended with the stream stopped, one after the other
    };

    // Shorter delays for tests (set before use).
    void setDelays (int firstMs, int longestMs);

    // An open of uid ended because its stream stopped at nowMs; streamed: it had
    // delivered blocks before (the stream had come back).
    Wait streamStopped (std::uint64_t uid, bool streamed, double nowMs);
    // Milliseconds uid must still wait at nowMs (0: it may be opened now).
    double remainingMs (std::uint64_t uid, double nowMs) const;
    // Forgets every wait (a stream that came back, a new engine).
    void reset();
    // Forgets the wait of uid, when it is the one that waits (the device was detached).
    void forget (std::uint64_t uid);

private:
    void clearLocked();

    mutable std::mutex lock;
    int firstMs = kFirstDelayMs;
    int longestMs = kLongestDelayMs;
    std::uint64_t waitingUid = 0;
    Wait last;
    double notBeforeMs = 0.0;
};
