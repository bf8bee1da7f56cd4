// Handing freed heap memory back to the system: what another thread freed in
// its own arena, behind a block it still holds, stays resident until released.
#include "platform/HeapRelease.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
    constexpr std::size_t blockSize = 64 * 1024;   // below the allocator's own mapping threshold
    constexpr int blocks = 512;                     // 32 MiB
    std::vector<char*> kept;

    // Like a renderer thread that compiles and frees: everything but the last block goes.
    std::thread worker ([&] {
        std::vector<char*> all;
        for (int i = 0; i < blocks; ++i)
        {
            auto* block = static_cast<char*> (::operator new (blockSize));
            std::memset (block, 1, blockSize);
            all.push_back (block);
        }
        kept.push_back (all.back());
        all.pop_back();
        for (auto* block : all)
            ::operator delete (block);
    });
    worker.join();

    const long before = residentAnonymousKb();
    ASSERT_GT (before, 0);
    EXPECT_TRUE (releaseFreeHeapMemory());
    const long after = residentAnonymousKb();
    EXPECT_GT (before - after, 24 * 1024) << before << " kB before, " << after << " kB after";

    EXPECT_EQ (kept.back()[blockSize - 1], 1) << "what is still held keeps its contents";
    for (auto* block : kept)
        ::operator delete (block);
}
} // namespace
