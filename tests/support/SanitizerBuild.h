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
