/*
 * Repeats a stretch of message pumping followed by a measurement until the stall count reads the
 * same before and after both.
 */
#include "support/QuietWindow.h"

#include "support/TestEnvironment.h"

namespace fhtest
{
bool measureOverQuietWindow (const std::function<std::uint64_t()>& stalls, std::chrono::milliseconds window,
                             std::chrono::milliseconds timeout, const std::function<void()>& measure)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        const auto before = stalls();
        pumpFor (window);
        measure();
        if (stalls() == before)
            return true;
        // Tested after a full attempt, so measure() runs at least once even with a zero timeout.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}
}   // namespace fhtest
