#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace fhtest
{
// Like a renderer thread that compiles and frees: another thread allocates `blocks`
// blocks of `blockSize` bytes (each filled with 1), then frees all but the last,
// which pins the rest of its heap arena behind it. Returns that last block (free
// it with ::operator delete).
inline char* freeABurstOnAnotherThread (std::size_t blockSize, int blocks)
{
    char* kept = nullptr;
    std::thread worker ([&] {
        std::vector<char*> all;
        for (int i = 0; i < blocks; ++i)
        {
            auto* block = static_cast<char*> (::operator new (blockSize));
            std::memset (block, 1, blockSize);
            all.push_back (block);
        }
        kept = all.back();
        all.pop_back();
        for (auto* block : all)
            ::operator delete (block);
    });
    worker.join();
    return kept;
}
}   // namespace fhtest
