#pragma once

#include <cstdint>
#include <mutex>

// How long a device whose opens keep failing waits before it is opened again.
// An open that ends without what it was for (its audio stream stopped, or its
// model could not be read) makes the device wait: the first delay after an open
// that succeeded (a stream that came back, a model read) or after the first such
// end, then twice the last wait for each further open that ends the same way,
// up to the longest delay. reset() starts afresh too. Only the device whose open
// failed waits. Thread-safe.
class ReopenBackoff
{
public:
    static constexpr int kFirstDelayMs = 1000;
    static constexpr int kLongestDelayMs = 60000;

    struct Wait
    {
        int delayMs = 0;   // before the device is opened again
        int inARow = 0;    // opens that failed, one after the other
    };

    // Shorter delays for tests (set before use).
    void setDelays (int firstMs, int longestMs);

    // An open of uid failed at nowMs; afresh: an open succeeded since the last
    // failure (the stream had come back, the model had been read).
    Wait openFailed (std::uint64_t uid, bool afresh, double nowMs);
    // Milliseconds uid must still wait at nowMs (0: it may be opened now).
    double remainingMs (std::uint64_t uid, double nowMs) const;
    // Forgets every wait (a new engine).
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
