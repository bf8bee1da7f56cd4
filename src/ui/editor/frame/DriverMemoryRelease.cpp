/*
 * Polls the heap release helper from a JUCE timer, counts the polls that report a release, and
 * logs the resident size before and after each one in units of 1024 * 1024 bytes.
 */
#include "ui/editor/frame/DriverMemoryRelease.h"

#include "foundation/Logger.h"

DriverMemoryRelease::DriverMemoryRelease()
{
    startTimer (pollMs);
}

DriverMemoryRelease::~DriverMemoryRelease()
{
    stopTimer();
}

void DriverMemoryRelease::timerCallback()
{
    const auto outcome = release.poll();
    if (! outcome.released)
        return;
    ++releases;
    constexpr double MB = 1024.0 * 1024.0;
    FH_LOG (spdlog::level::debug, "Freed heap memory handed back: {:.1f} MB resident before, {:.1f} MB after.",
            static_cast<double> (outcome.residentBefore) / MB, static_cast<double> (outcome.residentAfter) / MB);
}
