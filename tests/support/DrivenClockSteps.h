#pragma once

#include "platform/Clock.h"
#include "support/SanitizerBuild.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace fhtest
{
// How a run of the driven clock ended.
enum class DrivenRun
{
    conditionMet,
    limitReached,
    stalled,   // a party stopped following the clock: the test has failed
};

// Moves a driven clock on a millisecond at a time (message thread), each time once
// every party that follows it has done what fell due: `caughtUp (nowMs)` holds when
// each waits for a moment past nowMs. While they catch up, the message loop gets a
// turn now and then, as the audio may wait for something on the message thread; it
// also runs every 10 ms of driven time. Stops when `done` holds (checked before each
// step; none: never) or after limitMs. A party that has not caught up after
// `giveUp` of real time (stretched in a sanitizer build) fails the test with
// `describeStall (nowMs)`.
inline DrivenRun stepDrivenClock (DrivenClock& clock, double limitMs, const std::function<bool()>& done,
                                  const std::function<bool (double)>& caughtUp,
                                  const std::function<std::string (double)>& describeStall,
                                  std::chrono::milliseconds giveUp = std::chrono::seconds (10))
{
    const double endMs = clock.nowMs() + limitMs;
    for (long long step = 1;; ++step)
    {
        if (done && done())
            return DrivenRun::conditionMet;
        if (clock.nowMs() >= endMs)
            return DrivenRun::limitReached;

        clock.advanceMs (1.0);
        const double now = clock.nowMs();
        const auto deadline = std::chrono::steady_clock::now() + stretchedForSanitizer (giveUp);
        for (int spins = 1; ! caughtUp (now); ++spins)
        {
            if (std::chrono::steady_clock::now() >= deadline)
            {
                ADD_FAILURE() << describeStall (now);
                return DrivenRun::stalled;
            }
            if (spins % 20 == 0)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            else
                std::this_thread::sleep_for (std::chrono::microseconds (50));
        }
        if (step % 10 == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
}
}   // namespace fhtest
