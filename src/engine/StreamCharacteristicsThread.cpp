/*
 * Carries stream changes from the audio thread to a thread that may log and call back. post packs
 * both values into one atomic word and raises pending; run sleeps until pending is above zero,
 * then reports the newest word and lowers the count.
 */
#include "engine/StreamCharacteristicsThread.h"

#include "engine/SharedMemoryAudioConnection.h"
#include "foundation/Logger.h"
#include "foundation/ThreadStop.h"

#include <mutex>

StreamCharacteristicsThread::StreamCharacteristicsThread (SharedMemoryAudioConnection& audioConnection,
                                                          int engineBufferSize, std::function<void()> report)
    : audio (audioConnection), onChange (std::move (report)), blockSize (engineBufferSize)
{
    thread = std::make_unique<InternalThread> ("CharacteristicsChangedThread", [this] { run(); });
    // Registered before the start, so that an exit request always reaches exitSignalSent and wakes
    // the sleeper.
    thread->addListener (this);
    thread->startThread();
}

StreamCharacteristicsThread::~StreamCharacteristicsThread()
{
    // The listener stays registered until the thread has been stopped, since it is what ends the
    // sleep.
    stop();
    thread->removeListener (this);
}

void StreamCharacteristicsThread::stop()
{
    ThreadStop::stop (*thread, kStopMs);
}

void StreamCharacteristicsThread::exitSignalSent()
{
    wake.wakeAlways();
}

void StreamCharacteristicsThread::post (std::uint16_t newBlockSize, std::uint16_t newStreamValue2) noexcept
{
    // Stored before the count rises, so whoever sees the count finds this pair or a newer one.
    // Sizes 512 and 3 give 0x300000200.
    latest = static_cast<std::uint64_t> (newBlockSize) | (static_cast<std::uint64_t> (newStreamValue2) << 32);
    pending.fetch_add (1);
    wake.wake();
}

void StreamCharacteristicsThread::run()
{
    while (! thread->threadShouldExit())
    {
        wake.sleepUnless ([this] { return pending.load() > 0 || thread->threadShouldExit(); });
        while (pending.load() > 0 && ! thread->threadShouldExit())
        {
            report (latest.load());
            // Lowered only after the report, so isPending stays true while onChange runs.
            if (pending.fetch_sub (1) - 1 == 0)
                break;
        }
    }
}

void StreamCharacteristicsThread::report (std::uint64_t pair)
{
    const int newBlockSize = static_cast<int> (pair & 0xffffffffu);
    const int newValue2 = static_cast<int> (pair >> 32);

    if (newBlockSize != 0 && newBlockSize != blockSize.load() && ! audio.isStopping())
    {
        std::unique_lock<std::recursive_mutex> attempt (audio.getAudioThreadMutex(), std::try_to_lock);
        if (! attempt.owns_lock())
            FH_LOG (spdlog::level::warn,
                    "Failed to lock mutex before setting thread priority, maybe we are being "
                    "stopped. Thread priority not set.");
    }

    // Both values are stored before the callback, which can then read them through the getters.
    blockSize = newBlockSize;
    streamValue2 = newValue2;

    if (onChange)
        onChange();
}
