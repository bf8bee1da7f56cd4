#pragma once

#include <cstddef>

// Tells the thread sanitizer that races on a memory range are intended, so that it
// reports none whose accesses fall in it; every other race, also on the data around
// the range, is still reported. Does nothing in a build without the sanitizer.
//
// The sanitizer keeps the range until the process ends, also after the memory is
// freed: a race on other data placed at those addresses later goes unreported.

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define FH_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define FH_THREAD_SANITIZER 1
#endif

#if defined(FH_THREAD_SANITIZER)
// The sanitizer's run-time library defines it.
extern "C" void AnnotateBenignRaceSized (const char* file, int line, const volatile void* address, std::size_t size,
                                         const char* description);
#endif

inline void declareBenignRace ([[maybe_unused]] const void* address, [[maybe_unused]] std::size_t bytes,
                               [[maybe_unused]] const char* description) noexcept
{
#if defined(FH_THREAD_SANITIZER)
    AnnotateBenignRaceSized (__FILE__, __LINE__, address, bytes, description);
#endif
}
