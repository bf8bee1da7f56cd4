#pragma once

#include "support/SanitizerBuild.h"

#include <chrono>
#include <functional>
#include <thread>

namespace fhtest
{
// Waits on the calling thread, without running the message loop, until the condition
// holds (false: it still does not after `timeout`, stretched in a sanitizer build).
// For conditions that other threads meet within a fraction of a millisecond, such as
// a device catching up with a driven clock, where pumpUntil's message loop would add
// a millisecond or more to each wait.
inline bool spinUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + stretchedForSanitizer (timeout);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for (std::chrono::microseconds (50));
    }
    return true;
}
}   // namespace fhtest
