// Handing freed heap memory back to the system: what another thread freed in
// its own arena, behind a block it still holds, stays resident until released.
#include "platform/HeapRelease.h"
#include "support/FreedBurst.h"
#include "support/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
// Resident anonymous memory of this process in kilobytes.
long residentAnonymousKb()
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("RssAnon:", 0) == 0)
            return std::stol (line.substr (8));
    return -1;
}

TEST (HeapRelease, FreedPagesOfAnotherThreadsArenaLeaveTheProcess)
{
#if defined(FH_SANITIZER_OWNS_HEAP)
    GTEST_SKIP() << "the sanitizer's allocator owns the heap; the C library's has nothing to hand back";
#endif
    constexpr std::size_t blockSize = 64 * 1024;   // below the allocator's own mapping threshold
    constexpr int blocks = 512;                    // 32 MiB
    // Like a renderer thread that compiles and frees: everything but the last block goes.
    char* const kept = fhtest::freeABurstOnAnotherThread (blockSize, blocks);

    const long before = residentAnonymousKb();
    ASSERT_GT (before, 0);
    EXPECT_TRUE (releaseFreeHeapMemory());
    const long after = residentAnonymousKb();
    EXPECT_GT (before - after, 24 * 1024) << before << " kB before, " << after << " kB after";

    EXPECT_EQ (kept[blockSize - 1], 1) << "what is still held keeps its contents";
    ::operator delete (kept);
}
}   // namespace
