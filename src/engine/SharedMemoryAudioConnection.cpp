/*
 * Serves the engine's shared audio block on a thread of its own: wait for the input semaphore,
 * check the block, hand it to the client, post the output semaphore. The atomic block pointer
 * doubles as the connected state, so connect has to succeed before startAudioThread, or the loop
 * returns at once. The loop ends on a stop request, a stall or a shortened file, and clears the
 * pointer itself; the last two ends are also reported as a lost connection, from the audio thread.
 */
#include "engine/SharedMemoryAudioConnection.h"

#include "foundation/Logger.h"
#include "foundation/ScopedThreadCharacteristics.h"
#include "platform/MappedAccessGuard.h"

#include <unistd.h>

#include <algorithm>

namespace
{
constexpr int kTaskTypeProAudio = 1;
constexpr int kPriorityCritical = 3;

std::atomic<SharedMemoryAudioConnection::SizeCheckHook> afterSizeCheckHook { nullptr };
std::atomic<void*> afterSizeCheckContext { nullptr };

// The bytes of the mapping the audio thread touches, whole pages: a bus error at
// an address in them is the shared file cut under the stream.
std::size_t guardedBytes()
{
    // sysconf can return -1, and the lower bound of 1 keeps the division below valid. With
    // 4096-byte pages, the 69664 bytes of the struct round up to 18 pages, 73728 bytes.
    const auto page = static_cast<std::size_t> (std::max (1L, ::sysconf (_SC_PAGESIZE)));
    const auto used = std::max (sizeof (SharedMemoryAudioData), SharedBlockUsedBytes<SharedMemoryAudioData>::value);
    return (used + page - 1) / page * page;
}

void runAfterSizeCheckHook()
{
    if (const auto hook = afterSizeCheckHook.load())
        hook (afterSizeCheckContext.load());
}
}   // namespace

void SharedMemoryAudioConnection::setAfterSizeCheckHook (SizeCheckHook hook, void* context) noexcept
{
    // The context goes in before the hook, because the audio thread loads the hook first and then
    // the context.
    afterSizeCheckContext = context;
    afterSizeCheckHook = hook;
}

SharedMemoryAudioConnection::SharedMemoryAudioConnection (std::unique_ptr<User> u, int timeoutMs, SchedulerBackend& s)
    : user (std::move (u)), inputTimeoutMs (timeoutMs), scheduler (s)
{
}

SharedMemoryAudioConnection::~SharedMemoryAudioConnection()
{
    // The loop uses user until its end, so the thread is joined before user is released.
    stopAudioThread();
    user.reset();
}

bool SharedMemoryAudioConnection::connect (const juce::String& audioStreamName)
{
    if (isConnected())
        return false;

    try
    {
        user->open (audioStreamName.toStdString());
    }
    catch (const std::exception& e)
    {
        FH_LOG (spdlog::level::err, "Execption while trying to connect: {}", e.what());
        block = nullptr;
        return false;
    }

    block = user->getData();
    if (block.load() == nullptr)
        return false;

    // Reset only after a successful open: a failed attempt leaves the last connection's values
    // readable.
    stalledEnd = false;
    streamedMs = 0;

    notifyConnectionResult (true);
    return true;
}

void SharedMemoryAudioConnection::startAudioThread()
{
    std::lock_guard lock (threadMutex);
    // A finished loop leaves its thread joinable, and assigning to a joinable std::thread
    // terminates the program, so it is joined first.
    if (audioThread.joinable())
    {
        if (loopRunning.load())
            return;
        audioThread.join();   // a loop that ended by itself
    }
    stopFlag = false;
    // Set here and not in the new thread, so that a second start before the loop gets going sees
    // it as running.
    loopRunning = true;
    audioThread = std::thread ([this] { audioThreadLoop(); });
}

void SharedMemoryAudioConnection::stopAudioThread()
{
    // Set before the lock is taken, so the loop starts to end and isStopping reads true even while
    // another thread holds the mutex.
    stopFlag = true;
    std::lock_guard lock (threadMutex);
    if (audioThread.joinable())
    {
        audioThread.join();
        // The audio thread only counts dropped blocks; they are logged here after the join, and
        // the count starts again from zero.
        if (const auto dropped = droppedBlocks.exchange (0); dropped > 0)
            FH_LOG (spdlog::level::err, "Dropped {} audio blocks whose sizes did not fit the shared block", dropped);
    }
    else
    {
        // Connected but never started (an open that failed after mapping): release the block.
        user->close();
        block = nullptr;
    }
}

bool SharedMemoryAudioConnection::isAudioThreadRunning()
{
    std::lock_guard lock (threadMutex);
    // A loop that ended by itself leaves the thread joinable but has cleared block, so both are
    // tested.
    return audioThread.joinable() && block.load() != nullptr;
}

void SharedMemoryAudioConnection::logTimeOut (int timeOutsInARow, std::int64_t now, std::int64_t& lastLineAt)
{
    constexpr std::int64_t countInterval = 1000;
    // With waits of 100 ms the first time-out is logged at once and the next line comes at about
    // the eleventh.
    if (timeOutsInARow == 1)
    {
        FH_LOG (spdlog::level::err, "Timed out waiting for input from the server");
        lastLineAt = now;
    }
    else if (now - lastLineAt >= countInterval)
    {
        FH_LOG (spdlog::level::err, "Timed out waiting for input from the server ({} times in a row)", timeOutsInARow);
        lastLineAt = now;
    }
}

void SharedMemoryAudioConnection::handOnBlock (SharedMemoryAudioData& data)
{
    // Everything the engine wrote is checked before any of it is used as an index.
    if (! isAudioBlockInRange (data))
    {
        droppedBlocks.fetch_add (1, std::memory_order_relaxed);
        return;
    }

    const int blockSize = data.blockSize;
    const int streamValue2 = data.streamValue2;
    // Both last values are 0 when a loop starts, so a first block of 256 samples counts as a
    // change and the client learns the size before it gets the audio.
    const bool changed = blockSize != lastBlockSize || streamValue2 != lastStreamValue2;
    if (changed)
    {
        lastBlockSize = blockSize;
        lastStreamValue2 = streamValue2;
    }

    if (auto* c = client.load())
    {
        if (changed)
            c->streamCharacteristicsChanged (this, static_cast<std::uint16_t> (blockSize),
                                             static_cast<std::uint16_t> (streamValue2));
        c->audioBlockReceived (this, &data);
    }
}

void SharedMemoryAudioConnection::audioThreadLoop()
{
    auto characteristics = makeThreadCharacteristicsGuard (kTaskTypeProAudio, kPriorityCritical, scheduler);

    auto* data = block.load();
    if (data == nullptr)
    {
        loopRunning = false;
        return;
    }

    // Nothing of the block is touched while the file may be shorter than the block,
    // and a cut after the check ends the loop at the touch instead of the program.
    MappedAccessGuard::install();
    const auto mappedBytes = guardedBytes();
    // During the loop, stopped also means that nothing has gone wrong so far; another value ends
    // the loop.
    auto end = user->isIntact() ? LoopEnd::stopped : LoopEnd::shrunk;
    runAfterSizeCheckHook();
    if (end == LoopEnd::stopped && ! MappedAccessGuard::run (data, mappedBytes, [data] { data->clientAttached = 1; }))
        end = LoopEnd::shrunk;

    // Reading the clock neither blocks nor allocates.
    const Clock& clock = *stallClock.load();
    const auto nowMs = [&clock] { return static_cast<std::int64_t> (clock.nowMs()); };
    int timeOutsInARow = 0;
    // Counting from the loop's start lets the stall limit also catch an engine that never posts a
    // first block; -1 means no block yet.
    std::int64_t lastBlockAt = nowMs(), lastTimeOutLineAt = 0, firstBlockAt = -1;

    while (end == LoopEnd::stopped && ! stopFlag.load())
    {
        if (! user->waitForInput (inputTimeoutMs))
        {
            // No block in flight: nothing real-time is going on while this is logged.
            const auto now = nowMs();
            logTimeOut (++timeOutsInARow, now, lastTimeOutLineAt);
            // Does not block: it takes back at most one answer the engine has not collected, so
            // that it is not left over for a later block.
            user->waitForOutputSignal (0);
            // Tested only after a time-out: with waits of 100 ms and a limit of 250 ms, the third
            // time-out in a row ends the loop.
            if (now - lastBlockAt >= stallLimitMs.load())
                end = LoopEnd::stalled;
            continue;
        }

        if (timeOutsInARow > 1)
            FH_LOG (spdlog::level::info, "Input from the server again after {} time-outs", timeOutsInARow);
        timeOutsInARow = 0;
        lastBlockAt = nowMs();
        if (firstBlockAt < 0)
            firstBlockAt = lastBlockAt;
        streamedMs.store (lastBlockAt - firstBlockAt, std::memory_order_relaxed);

        if (! user->isIntact())
        {
            end = LoopEnd::shrunk;
            break;
        }
        runAfterSizeCheckHook();
        // False means that the access hit the missing part of the file; the block is then not
        // answered.
        if (! MappedAccessGuard::run (data, mappedBytes, [this, data] { handOnBlock (*data); }))
        {
            end = LoopEnd::shrunk;
            break;
        }

        // Dropped blocks get here too, since handOnBlock simply returns for them.
        user->signalOutput();
    }

    // Has to precede close and the clearing of block, and is skipped for a shortened file, whose
    // pages may be gone.
    if (end != LoopEnd::shrunk && user->isIntact())
        MappedAccessGuard::run (data, mappedBytes, [data] { data->clientAttached = 0; });
    user->close();
    block = nullptr;
    lastBlockSize = 0;
    lastStreamValue2 = 0;
    loopRunning = false;

    // Stored before the listeners are told, so that they can ask endedInStall; by then isConnected
    // is already false.
    stalledEnd = end == LoopEnd::stalled;
    if (end == LoopEnd::stalled)
        FH_LOG (spdlog::level::err, "No audio block from the server for {} ms; closing the audio connection",
                stallLimitMs.load());
    else if (end == LoopEnd::shrunk)
        FH_LOG (spdlog::level::err, "The shared audio block is shorter than its {} bytes; closing the audio connection",
                SharedBlockUsedBytes<SharedMemoryAudioData>::value);
    // A requested stop is not reported here; reportConnectionLost is there for the owner to do so
    // after the join.
    if (end != LoopEnd::stopped)
        notifyConnectionLost();
}
