#pragma once

#include <cstddef>
#include <functional>

// Resident memory of this process in bytes (0 where it cannot be read).
std::size_t residentMemoryBytes();

// Hands freed heap memory back each time the resident memory has grown by a
// threshold since the last look. A renderer that compiles code as it meets new
// drawing states (a software OpenGL driver) frees its working memory in bursts,
// long after its first frame, and the allocator keeps those pages resident.
// Growth that is live memory costs one release that frees little, then counts
// from the new level. One thread; not an audio thread (a release takes every
// heap arena's lock in turn).
class HeapReleaseOnGrowth
{
public:
    struct Probe
    {
        std::function<std::size_t()> resident = residentMemoryBytes;
        std::function<bool()> release;   // the heap's free pages handed back
    };

    struct Outcome
    {
        bool released = false;
        std::size_t residentBefore = 0;   // bytes, as read before any release
        std::size_t residentAfter = 0;    // bytes, as read after it (before without one)
    };

    // The baseline is the resident memory now.
    explicit HeapReleaseOnGrowth (std::size_t thresholdBytes);
    HeapReleaseOnGrowth (std::size_t thresholdBytes, Probe probe);

    // Releases when the resident memory is the threshold or more above the lowest
    // reading since the last release; the reading after a release is the new baseline.
    // Nothing happens while the resident memory cannot be read.
    Outcome poll();

private:
    std::size_t threshold;
    Probe probe;
    std::size_t baseline = 0;
};
