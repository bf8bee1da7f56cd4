#pragma once

// A wait for an event that takes as long as the steps towards it keep coming:
// the message loop runs on the calling thread (the message thread) until the
// condition holds, and only a stretch of `still` (stretched in a sanitizer build)
// in which what `progress` shows stays the same is taken for an event that never
// comes. A loaded machine that slows the steps down never fails the wait; a
// stall that lasts does.
#include <chrono>
#include <functional>
#include <string>

namespace fhtest
{
// The condition; false once `progress` stood still for `still` while it did not hold.
bool pumpWhileMoving (const std::function<bool()>& condition, const std::function<std::string()>& progress,
                      std::chrono::milliseconds still);
}   // namespace fhtest
