// When freed heap memory is handed back: after the resident memory grew by the
// threshold since the last look, counted from the lowest level seen, and never
// again for the same growth when it was live memory.
#include "platform/HeapReleaseOnGrowth.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace
{
constexpr std::size_t MB = 1024 * 1024;

// A process whose resident memory the test sets; a release hands back `garbage`.
struct FakeProcess
{
    // The level when the object under test is built, from which the first growth counts: with a
    // threshold of 4 MB, 103 does nothing and 104 releases.
    std::size_t resident = 100 * MB;
    std::size_t garbage = 0;
    int releases = 0;

    HeapReleaseOnGrowth::Probe probe()
    {
        // Both functions keep a pointer to this object, so it must stay in place and outlive
        // whatever holds the probe.
        return { [this] { return resident; },
                 [this] {
                     ++releases;
                     // Unsigned, so a step's garbage must not exceed its resident size.
                     resident -= garbage;
                     garbage = 0;
                     return true;
                 } };
    }
};

// Resident size before the look, how much of it a release would hand back, and whether one is
// expected.
struct Step
{
    std::size_t residentMB;
    std::size_t garbageMB;
    bool released;
};

struct Case
{
    std::string name;
    std::vector<Step> steps;
};

TEST (HeapReleaseOnGrowth, ReleasesOnlyAfterGrowthByTheThreshold)
{
    // In the burst case, 160 falls to 140, and 155 is 15 above that, so it releases again. Live
    // growth to 120 hands back nothing, so 120 becomes the level: 123 is too little, 124 enough. A
    // fall to 90 lowers the level, so 94 releases although it is below the initial 100.
    const std::vector<Case> cases {
        { "below the threshold nothing happens", { { 103, 3, false }, { 100, 0, false } } },
        { "at the threshold it releases", { { 104, 4, true }, { 100, 0, false } } },
        { "a burst of freed memory after the first one is released too",
          { { 160, 20, true }, { 140, 0, false }, { 155, 15, true }, { 140, 0, false } } },
        { "live growth costs one release, then counts from its level",
          { { 120, 0, true }, { 120, 0, false }, { 123, 0, false }, { 124, 0, true } } },
        { "growth counts from the lowest level since the last release",
          { { 90, 0, false }, { 94, 4, true }, { 90, 0, false } } },
        { "a resident size that cannot be read releases nothing", { { 0, 0, false }, { 0, 0, false } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakeProcess process;
        HeapReleaseOnGrowth release (4 * MB, process.probe());
        int expectedReleases = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i)
        {
            const auto& step = c.steps[i];
            process.resident = step.residentMB * MB;
            process.garbage = step.garbageMB * MB;
            const auto outcome = release.poll();
            expectedReleases += step.released ? 1 : 0;
            EXPECT_EQ (outcome.released, step.released) << "step " << i;
            EXPECT_EQ (process.releases, expectedReleases) << "step " << i;
            EXPECT_EQ (outcome.residentBefore, step.residentMB * MB) << "step " << i;
            // Without a release both sizes agree; with one, 160 and 20 of garbage give 140.
            EXPECT_EQ (outcome.residentAfter, (step.residentMB - (step.released ? step.garbageMB : 0)) * MB)
                << "step " << i;
        }
    }
}

TEST (HeapReleaseOnGrowth, ReadsThisProcesssResidentMemory)
{
    const auto resident = residentMemoryBytes();
    // Wide bounds that still show a wrong unit: a count of kilobytes or pages would normally fall
    // below the lower one.
    EXPECT_GT (resident, 1 * MB);
    EXPECT_LT (resident, 64 * 1024 * MB);
}
}   // namespace
