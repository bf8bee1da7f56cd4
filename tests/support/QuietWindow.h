#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace fhtest
{
// On a loaded machine a real-time thread may be held off for tens of milliseconds:
// the audio it should have moved is left out, and the program counts that (a ring
// set's resynchronisations, a device block the engine got no answer for). What the
// audio carried is judged only over a window in which no such count moved; a check
// that fails over a quiet window reports a fault of the program.
//
// Message thread: runs the message loop for `window`, then calls measure(), and does
// so again until stalls() stayed the same from the window's start to after measure(),
// or `timeout` has passed. Returns whether the last measurement was over a quiet window.
bool measureOverQuietWindow (const std::function<std::uint64_t()>& stalls, std::chrono::milliseconds window,
                             std::chrono::milliseconds timeout, const std::function<void()>& measure);
}   // namespace fhtest
