#pragma once

#include "foundation/InternalThread.h"
#include "realtime/ConsumerWake.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class SharedMemoryAudioConnection;

// Moves the stream's changes (block size and second stream value) off the audio
// thread. The audio thread posts each change; this object's thread
// ("CharacteristicsChangedThread") stores the newest one and reports it. A change
// that comes while the thread is busy is picked up in the same pass, so several in
// a row end in one report of the newest values. Until every posted change has been
// reported, isPending is true and the audio port drops the blocks it is handed.
class StreamCharacteristicsThread : private juce::Thread::Listener
{
public:
    static constexpr int kStopMs = 6000;

    // report: called on "CharacteristicsChangedThread" after each stored change.
    // The thread starts here and runs until stop.
    StreamCharacteristicsThread (SharedMemoryAudioConnection& audio, int engineBufferSize,
                                 std::function<void()> report);
    ~StreamCharacteristicsThread() override;

    // Audio thread: stores the pair and wakes the thread; no lock, no allocation, no logging.
    void post (std::uint16_t blockSize, std::uint16_t streamValue2) noexcept;
    // Audio thread (any thread): whether a posted change is not reported yet.
    bool isPending() const noexcept { return pending.load() != 0; }

    // Any thread: the last reported values (the engine buffer size and 0 before the first).
    int getBlockSize() const noexcept { return blockSize.load(); }
    int getStreamValue2() const noexcept { return streamValue2.load(); }

    // Message thread: ends the thread, waiting up to kStopMs; later changes are not reported.
    void stop();

private:
    void run();   // "CharacteristicsChangedThread"
    void report (std::uint64_t pair);
    // The stopping thread: wakes the sleeping thread so that it sees the exit request.
    void exitSignalSent() override;

    SharedMemoryAudioConnection& audio;
    const std::function<void()> onChange;
    std::atomic<int> blockSize;
    std::atomic<int> streamValue2 { 0 };
    std::atomic<int> pending { 0 };
    std::atomic<std::uint64_t> latest { 0 };   // block size in the low 32 bits, second stream value in the high
    ConsumerWake wake;
    std::unique_ptr<InternalThread> thread;
};
