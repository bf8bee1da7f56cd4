#include "platform/HeapReleaseOnGrowth.h"

#include "platform/HeapRelease.h"

#include <utility>
#include <cstdio>

#include <unistd.h>

std::size_t residentMemoryBytes()
{
    // The second field of statm: resident pages, file-backed ones included, as
    // the process's resident set size counts them.
    std::FILE* statm = std::fopen ("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    unsigned long size = 0;
    unsigned long resident = 0;
    const bool read = std::fscanf (statm, "%lu %lu", &size, &resident) == 2;
    std::fclose (statm);
    const long pageSize = ::sysconf (_SC_PAGESIZE);
    return read && pageSize > 0 ? static_cast<std::size_t> (resident) * static_cast<std::size_t> (pageSize) : 0;
}

HeapReleaseOnGrowth::HeapReleaseOnGrowth (std::size_t thresholdBytes)
    : HeapReleaseOnGrowth (thresholdBytes, Probe { residentMemoryBytes, releaseFreeHeapMemory })
{
}

HeapReleaseOnGrowth::HeapReleaseOnGrowth (std::size_t thresholdBytes, Probe probeToUse)
    : threshold (thresholdBytes), probe (std::move (probeToUse))
{
    baseline = probe.resident();
}

HeapReleaseOnGrowth::Outcome HeapReleaseOnGrowth::poll()
{
    Outcome outcome;
    outcome.residentBefore = outcome.residentAfter = probe.resident();
    if (outcome.residentBefore == 0)
        return outcome;
    // Memory handed back some other way (a large block's own mapping freed) lowers
    // the level that growth counts from.
    if (baseline == 0 || outcome.residentBefore < baseline)
        baseline = outcome.residentBefore;
    if (outcome.residentBefore - baseline < threshold)
        return outcome;
    probe.release();
    outcome.released = true;
    outcome.residentAfter = probe.resident();
    baseline = outcome.residentAfter != 0 ? outcome.residentAfter : outcome.residentBefore;
    return outcome;
}
