/*
 * Pumps messages in 5 ms slices and restarts the stall clock whenever the progress text changes,
 * so the whole wait has no limit of its own.
 */
#include "support/WaitWhileMoving.h"

#include "support/SanitizerBuild.h"

#include <juce_events/juce_events.h>

namespace fhtest
{
bool pumpWhileMoving (const std::function<bool()>& condition, const std::function<std::string()>& progress,
                      std::chrono::milliseconds still)
{
    auto* mm = juce::MessageManager::getInstance();
    auto seen = progress();
    auto movedAt = std::chrono::steady_clock::now();
    while (! condition())
    {
        if (auto now = progress(); now != seen)
        {
            seen = std::move (now);
            movedAt = std::chrono::steady_clock::now();
        }
        else if (std::chrono::steady_clock::now() - movedAt >= stretchedForSanitizer (still))
        {
            // The condition may have come true since the loop tested it.
            return condition();
        }
        mm->runDispatchLoopUntil (5);
    }
    return true;
}
}   // namespace fhtest
