#pragma once

// FH_SANITIZER_OWNS_HEAP is defined in an address or thread sanitizer build: the
// sanitizer's runtime then owns the heap instead of the C library's allocator
// (its hooks see a realloc as a new block and a freed one; malloc_trim has
// nothing to hand back).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FH_SANITIZER_OWNS_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FH_SANITIZER_OWNS_HEAP 1
#endif
#endif

#include <chrono>

namespace fhtest
{
// How many times slower than a normal build the code runs under the build's sanitizer.
// Waits for a condition (pumpUntil, spinUntil) and the engine's generous answer
// time-outs in the fixtures are stretched by it: a wait that the normal build passes
// at once still passes, and a sanitizer's slowness does not fail it. Timing bounds
// themselves are the normal build's to check.
#if defined(__SANITIZE_THREAD__)
inline constexpr int kSanitizerSlowdown = 10;
#elif defined(FH_SANITIZER_OWNS_HEAP)
inline constexpr int kSanitizerSlowdown = 4;
#else
inline constexpr int kSanitizerSlowdown = 1;
#endif

template <typename Rep, typename Period>
constexpr std::chrono::milliseconds stretchedForSanitizer (std::chrono::duration<Rep, Period> wait)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (wait) * kSanitizerSlowdown;
}
}   // namespace fhtest
