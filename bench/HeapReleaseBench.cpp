// What one hand-back of freed heap memory costs the thread that asks for it:
// another thread allocated a burst of blocks and freed them all but the last,
// as a software OpenGL driver does after compiling; the release walks every
// arena and hands the free pages back. Blocks of 64 KiB, the burst's size in MiB
// as the argument, the whole heap of this process (the benchmark library and
// whatever ran before) around it.
#include "platform/HeapRelease.h"
#include "platform/HeapReleaseOnGrowth.h"
#include "support/FreedBurst.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
void BM_HandBackAFreedBurst (benchmark::State& state)
{
    constexpr std::size_t blockSize = 64 * 1024;
    const auto blocks = static_cast<int> (state.range (0) * 1024 * 1024 / static_cast<long> (blockSize));
    std::vector<char*> kept;
    for (auto _ : state)
    {
        state.PauseTiming();
        kept.push_back (fhtest::freeABurstOnAnotherThread (blockSize, blocks));
        state.ResumeTiming();
        benchmark::DoNotOptimize (releaseFreeHeapMemory());
    }
    for (auto* block : kept)
        ::operator delete (block);
}
BENCHMARK (BM_HandBackAFreedBurst)->Arg (4)->Arg (20)->Unit (benchmark::kMillisecond)->Iterations (20);

// The half-second check with nothing to hand back: the resident memory read.
void BM_ResidentMemoryRead (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (residentMemoryBytes());
}
BENCHMARK (BM_ResidentMemoryRead)->Unit (benchmark::kMicrosecond);
}   // namespace
