/*
 * Plays the device side of an audio link over a memory-mapped file and two named semaphores. Once
 * create() has made these, start() launches a thread that paces itself, fills the one shared
 * block, posts it and waits for the answer before touching the block again. Answers go into a log
 * and into atomic counters that other threads read while the stream runs. The mapping has to
 * outlive the thread, so it must be stopped before the mapping is released.
 */
#include "EmulatorAudioStream.h"
#include "EmuThreadName.h"

#include "EmuLog.h"
#include "SharedFolder.h"

#include <juce_core/juce_core.h>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <chrono>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <pthread.h>
#include <random>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fhemu
{
namespace
{
    template <typename T>
    void put (std::uint8_t* block, std::size_t offset, T value)
    {
        // Copying bytes avoids any alignment demand on the offset and keeps typed access to raw
        // memory within the language's aliasing rules.
        std::memcpy (block + offset, &value, sizeof (T));
    }

    template <typename T>
    T get (const std::uint8_t* block, std::size_t offset)
    {
        T value;
        std::memcpy (&value, block + offset, sizeof (T));
        return value;
    }
}   // namespace

// Block size, host channel count and stream value are copied into atomics because their setters
// may change them mid-stream; the remaining settings stay fixed for the object's life.
EmulatorAudioStream::EmulatorAudioStream (std::string n, Settings s)
    : name (std::move (n)),
      settings (s),
      blockSize (s.blockSize),
      hostChannels (s.hostChannels),
      streamValue2 (s.streamValue2),
      answers (s.keptRecords, s.keptInputSamples, s.pluginDataStride)
{
}

EmulatorAudioStream::~EmulatorAudioStream()
{
    // The thread writes through the mapping and waits on the semaphores, so it has to be joined
    // before remove() destroys them.
    stop();
    remove();
}

bool EmulatorAudioStream::create()
{
    using namespace boost::interprocess;
    try
    {
        const auto folder = sharedFolder();
        if (folder.empty())
            return false;
        // Set before the file is written, so that remove() can still delete what a failed create()
        // left behind.
        filePath = folder + "/" + name;
        {
            std::ofstream file (filePath, std::ios::binary | std::ios::trunc);
            // The file is filled to its full length before it is mapped, since the mapping takes
            // its size from the file. Zeros also mean that no field carries a value from an
            // earlier run.
            std::vector<char> zeros (settings.fileBytes != 0 ? settings.fileBytes : AudioBlockLayout::totalBytes, 0);
            file.write (zeros.data(), static_cast<std::streamsize> (zeros.size()));
            if (! file)
                return false;
        }
        mapping = std::make_unique<file_mapping> (filePath.c_str(), read_write);
        region = std::make_unique<mapped_region> (*mapping, read_write);

        if (settings.makeSemaphores)
        {
            // create_only throws when the name already exists, so leftovers go first. Both
            // semaphores start at 0: no block is posted and no answer is pending.
            named_semaphore::remove ((name + "_IA").c_str());
            named_semaphore::remove ((name + "_OA").c_str());
            input = std::make_unique<named_semaphore> (create_only, (name + "_IA").c_str(), 0);
            output = std::make_unique<named_semaphore> (create_only, (name + "_OA").c_str(), 0);
        }

        auto* block = static_cast<std::uint8_t*> (region->get_address());
        put<std::int32_t> (block, AudioBlockLayout::pluginDataCapacity, 2048);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void EmulatorAudioStream::remove()
{
    using namespace boost::interprocess;
    // The handles and the mapping are let go before their names are deleted. The caller must have
    // stopped the stream thread by now.
    input.reset();
    output.reset();
    region.reset();
    mapping.reset();
    // The path doubles as the mark that something was created; clearing it below makes a second
    // call do nothing.
    if (! filePath.empty())
    {
        std::remove (filePath.c_str());
        if (settings.makeSemaphores)
        {
            named_semaphore::remove ((name + "_IA").c_str());
            named_semaphore::remove ((name + "_OA").c_str());
        }
        filePath.clear();
    }
}

void EmulatorAudioStream::shrinkFile (std::size_t bytes)
{
    // Joined first, because the stream thread uses the mapping without taking regionMutex. The
    // lock below only keeps statistics() from reading a region while it is being released.
    stop();
    {
        std::lock_guard lock (regionMutex);
        region.reset();
        mapping.reset();
    }
    if (! filePath.empty())
        ::truncate (filePath.c_str(), static_cast<off_t> (bytes));
    // With the region gone, start() returns at once, so this post is the last one the stream
    // makes. The file path stays set, so remove() still deletes the file.
    if (input != nullptr)
        input->post();
}

void EmulatorAudioStream::start()
{
    // A second start while running is ignored, and so is a start without a mapping or semaphores,
    // which run() dereferences unchecked.
    if (thread.joinable() || region == nullptr || input == nullptr)
        return;
    stopping = false;
    // Taken here rather than on the new thread, so that a driven clock's schedule
    // starts where the clock stood when the stream started.
    startMs = nowMs();
    thread = std::thread ([this] {
        nameThisThread ("emu audio");
        if (settings.threadStarts)
            settings.threadStarts();
        run();
    });
}

void EmulatorAudioStream::stop()
{
    // The waits for an answer, a driven clock or a stall look at this flag in short slices; a
    // real-time sleep ends with its block period, about 2.7 ms for 128 frames at 48 kHz.
    stopping = true;
    if (thread.joinable())
        thread.join();
}

void EmulatorAudioStream::setBeforePost (BlockHook hook)
{
    // The stream thread holds this lock while the hook runs, so a hook must not call this method
    // itself.
    std::lock_guard lock (hookMutex);
    hasBeforePost = static_cast<bool> (hook);
    beforePost = std::move (hook);
}

EmulatorAudioStream::Statistics EmulatorAudioStream::statistics() const
{
    Statistics s;
    // The counters are loaded one after another while the stream may be running, so a snapshot can
    // mix two blocks: if one is posted and answered between these loads, answered may come out
    // ahead of posted.
    s.posted = posted.load();
    s.answered = answered.load();
    s.unanswered = unanswered.load();
    s.readerWaits = answers.readerWaits();
    s.lastAnswerMs = lastAnswerMs.load();
    for (std::size_t ch = 0; ch < lastHostPeak.size(); ++ch)
        s.lastHostPeak[ch] = lastHostPeak[ch].load (std::memory_order_relaxed);
    s.realtime = realtime.load();
    s.waitingForMs = waitingForMs.load();
    s.scheduledMs = scheduledMs.load();
    // Without a mapping, as after shrinkFile(), clientAttached keeps its default of false.
    std::lock_guard lock (regionMutex);
    if (region != nullptr)
        s.clientAttached = static_cast<const std::uint8_t*> (region->get_address())[AudioBlockLayout::clientAttached]
            != 0;
    return s;
}

std::vector<double> EmulatorAudioStream::answerTimes() const
{
    return answers.answerTimes();
}

void EmulatorAudioStream::clearAnswerTimes()
{
    answers.clearAnswerTimes();
}

std::vector<EmulatorAudioStream::Stall> EmulatorAudioStream::stalls() const
{
    return answers.stalls();
}

std::vector<PluginRecord> EmulatorAudioStream::pluginRecords() const
{
    return answers.pluginRecords();
}

std::vector<float> EmulatorAudioStream::deviceInput (int channel) const
{
    return answers.deviceInput (channel);
}

void EmulatorAudioStream::clearAnswers()
{
    answers.clearAnswers();
}

void EmulatorAudioStream::keepAnswer (const std::uint8_t* block, int samples, double answerMs) noexcept
{
    // The count is read back from shared memory, where the client could have changed it, so it is
    // capped before it indexes lastHostPeak. Channels beyond the count keep their previous peak.
    const int hosts = std::min<int> (get<std::uint16_t> (block, AudioBlockLayout::hostChannelCount),
                                     AudioBlockLayout::maxHostChannels);
    const int n = std::min (samples, AudioBlockLayout::maxSamples);
    answers.addAnswer (block, n, hosts, answerMs);
    for (int ch = 0; ch < hosts; ++ch)
    {
        const auto* in = reinterpret_cast<const float*> (
            block + AudioBlockLayout::hostChannels + static_cast<std::size_t> (ch) * AudioBlockLayout::channelBytes);
        float peak = 0.0f;
        for (int i = 0; i < n; ++i)
            peak = std::max (peak, std::abs (in[i]));
        lastHostPeak[static_cast<std::size_t> (ch)].store (peak, std::memory_order_relaxed);
    }
    // Last: a reader that sees the count sees the answer kept (unless the log was busy).
    answered.fetch_add (1);
    lastAnswerMs.store (answerMs);
}

void EmulatorAudioStream::writeBlock (std::uint8_t* block, int samples, double timeStampMs)
{
    namespace L = AudioBlockLayout;
    const int devices = std::min (settings.deviceChannels, L::maxDeviceChannels);
    const int hosts = std::min (hostChannels.load(), L::maxHostChannels);
    put<double> (block, L::timeStamp, timeStampMs);
    put<std::uint16_t> (block, L::streamValue2, streamValue2.load());
    put<std::uint16_t> (block, L::blockSize, static_cast<std::uint16_t> (samples));
    put<std::uint16_t> (block, L::deviceChannelCount, static_cast<std::uint16_t> (devices));
    put<std::uint16_t> (block, L::hostChannelCount, static_cast<std::uint16_t> (hosts));

    // The header carries the requested size, but no more than maxSamples samples are written per
    // channel.
    const int n = std::min (samples, L::maxSamples);
    for (int ch = 0; ch < devices; ++ch)
    {
        auto* out = reinterpret_cast<float*> (block + L::deviceChannels
                                              + static_cast<std::size_t> (ch) * L::channelBytes);
        // The phase comes from the running frame position, not from the block's start, so the tone
        // continues smoothly even when the block size changes. Channel 0 at 48 kHz advances about
        // 0.0144 radians per frame, and after a 128-frame block the next one begins at frame 128.
        const double step = 2.0 * juce::MathConstants<double>::pi * toneFrequency (ch) / settings.sampleRate;
        for (int i = 0; i < n; ++i)
            out[i] = static_cast<float> (
                0.25 * std::sin (step * static_cast<double> (framePosition + static_cast<std::uint64_t> (i))));
    }
    // Cleared so that a client which answers without writing leaves silence, rather than the
    // previous block's samples to be counted again.
    for (int ch = 0; ch < hosts; ++ch)
        std::memset (block + L::hostChannels + static_cast<std::size_t> (ch) * L::channelBytes, 0, L::channelBytes);

    const char engineText[] = "emulator";
    // The length includes the terminating zero: eight letters give 9.
    put<std::int32_t> (block, L::engineDataLength, static_cast<std::int32_t> (sizeof (engineText)));
    std::memcpy (block + L::engineData, engineText, sizeof (engineText));
    put<std::int32_t> (block, L::pluginDataCapacity, 2048);
    std::memset (block + L::pluginData, 0, 2048);   // only what the program writes now is read back
    framePosition += static_cast<std::uint64_t> (n);
}

void EmulatorAudioStream::raisePriority()
{
    if (settings.realtimePriority <= 0 || settings.pacing != Pacing::realTime)
        return;
    sched_param param {};
    // A value outside the system's range would be refused outright, so it is clamped first.
    param.sched_priority = std::clamp (settings.realtimePriority, ::sched_get_priority_min (SCHED_FIFO),
                                       ::sched_get_priority_max (SCHED_FIFO));
    // This call returns its error code instead of setting errno, and it acts on the calling
    // thread, which is why run() makes the call.
    if (const int error = ::pthread_setschedparam (::pthread_self(), SCHED_FIFO, &param); error != 0)
    {
        fhemu::log (LogLevel::info,
                    "Audio stream " + name + " runs at normal priority: first-in-first-out scheduling was refused ("
                        + std::strerror (error) + ")");
        return;
    }
    realtime = true;
}

void EmulatorAudioStream::stall (double lengthMs)
{
    const auto start = std::chrono::steady_clock::now();
    const double startMs = juce::Time::getMillisecondCounterHiRes();
    const auto end = start + std::chrono::microseconds (static_cast<long long> (lengthMs * 1000.0));
    // In slices, so that a stop does not wait for a long stall.
    while (! stopping.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_until (
            std::min (end, std::chrono::steady_clock::now() + std::chrono::milliseconds (20)));
    // The measured length is logged, not the requested one, so a stall cut short by a stop appears
    // with its real duration.
    answers.addStall ({ startMs, juce::Time::getMillisecondCounterHiRes() - startMs });
}

double EmulatorAudioStream::nowMs() const
{
    return settings.clockMs ? settings.clockMs() : juce::Time::getMillisecondCounterHiRes();
}

bool EmulatorAudioStream::waitForClock (double deadlineMs)
{
    waitingForMs = deadlineMs;
    // A driven clock moves only when its test moves it: looked at every tenth of a millisecond.
    while (settings.clockMs() < deadlineMs)
    {
        if (stopping.load())
            return false;
        std::this_thread::sleep_for (std::chrono::microseconds (100));
    }
    // A stop wins even when the deadline has been reached, so that no further block is written.
    return ! stopping.load();
}

EmulatorAudioStream::Answer EmulatorAudioStream::waitForAnswer()
{
    // In slices, so that a stop does not wait out the time-out of a block nobody answers
    // (a client gone before the emulator stops).
    namespace pt = boost::posix_time;
    // The semaphore's timed wait takes an absolute UTC time, hence this clock. With a 200 ms
    // time-out the wait runs in about twenty slices of 10 ms, the last one cut off at the
    // deadline.
    const auto deadline = pt::microsec_clock::universal_time() + pt::milliseconds (settings.answerTimeoutMs);
    for (;;)
    {
        const auto now = pt::microsec_clock::universal_time();
        // Tested before the stop flag, so an answer that has already arrived is still counted.
        if (output->timed_wait (std::min (deadline, now + pt::milliseconds (10))))
            return Answer::answered;
        if (stopping.load())
            return Answer::stopped;
        if (pt::microsec_clock::universal_time() >= deadline)
            return Answer::timedOut;
    }
}

void EmulatorAudioStream::run()
{
    using clock = std::chrono::steady_clock;
    // Fetched once and used until the thread ends, so the region must not be released before the
    // join.
    auto* block = static_cast<std::uint8_t*> (region->get_address());
    raisePriority();
    const auto began = clock::now();
    auto next = began;
    // A positive drift shortens the period: 128 frames take 2.6667 ms at 48000 Hz, but 2.6664 ms
    // with 100 ppm.
    const double deviceRate = settings.sampleRate * (1.0 + settings.clockDriftPpm * 1e-6);
    // Seeded generators repeat the same sequence for the same settings. Stalls have their own, so
    // turning jitter on does not alter the stall lengths.
    std::mt19937 random (settings.jitterSeed);
    std::uniform_real_distribution<double> jitter (-settings.stampJitterMs, settings.stampJitterMs);

    const bool stalls = settings.stallMaxMs > 0.0 && settings.stallEverySeconds > 0.0;
    const auto stallEvery = std::chrono::duration_cast<clock::duration> (
        std::chrono::duration<double> (std::max (settings.stallEverySeconds, 0.001)));
    std::mt19937 stallRandom (settings.stallSeed);
    // The lower bound is capped by the upper one, because the distribution requires an ordered
    // range: 30 and 20 give a constant 20 ms.
    std::uniform_real_distribution<double> stallLength (std::min (settings.stallMinMs, settings.stallMaxMs),
                                                        settings.stallMaxMs);
    auto nextStall = next + stallEvery;

    const bool driven = static_cast<bool> (settings.clockMs);
    double nextMs = startMs;

    while (! stopping.load())
    {
        // Read once per block, so that the period, the header and the kept samples agree even if
        // setBlockSize() is called in between.
        const int samples = blockSize.load();
        if (settings.pacing == Pacing::realTime && driven)
        {
            nextMs += 1000.0 * std::max (samples, 1) / deviceRate;
            scheduledMs = nextMs - startMs;
            if (! waitForClock (nextMs))
                break;
        }
        else if (settings.pacing == Pacing::realTime)
        {
            // Counted from the previous due time rather than from now, so a late wake-up shortens
            // the next sleep and lateness does not add up. At least one frame is assumed, so the
            // schedule advances even with a block size of 0.
            next += std::chrono::nanoseconds (static_cast<long long> (1.0e9 * std::max (samples, 1) / deviceRate));
            scheduledMs = std::chrono::duration<double, std::milli> (next - began).count();
            std::this_thread::sleep_until (next);
        }
        if (paused.load())
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
            // Both schedules and the next stall restart from the present; otherwise the blocks
            // missed during the pause would rush out when it ends.
            next = clock::now();
            nextMs = nowMs();
            nextStall = next + stallEvery;
            continue;
        }
        // The schedule stays where it was: the blocks that fell due during the stall
        // follow one another without a pause once it ends.
        if (stalls && clock::now() >= nextStall)
        {
            stall (stallLength (stallRandom));
            nextStall += stallEvery;
            if (nextStall <= clock::now())   // a stall longer than the interval
                nextStall = clock::now() + stallEvery;
        }

        // Jitter shifts the stamp alone; the moment of posting stays on schedule.
        writeBlock (block, samples, nowMs() + (settings.stampJitterMs > 0.0 ? jitter (random) : 0.0));
        if (hasBeforePost.load())
        {
            std::lock_guard lock (hookMutex);   // only a test that sets a hook contends for it
            // Checked again under the lock, as the hook may have been removed since the flag was
            // read.
            if (beforePost)
                beforePost (block);
        }
        // Counted before the semaphore is raised, so a client woken by the block finds it already
        // included.
        posted.fetch_add (1);

        // Answer times use the real clock even when clockMs drives the schedule.
        const double postedAt = juce::Time::getMillisecondCounterHiRes();
        input->post();
        const auto answered = waitForAnswer();
        const double answerMs = juce::Time::getMillisecondCounterHiRes() - postedAt;
        if (answered == Answer::stopped)
        {
            // Takes the unanswered post back if the client has not consumed it; if it has, this
            // returns without waiting.
            input->try_wait();
            break;
        }
        if (answered == Answer::timedOut)
        {
            unanswered.fetch_add (1);
            // Nobody took the block: take it back so that a client that attaches later
            // does not find a stale post.
            input->try_wait();
            // The block is left out of the answer log, but the tone's frame position has already
            // moved past it.
            continue;
        }
        keepAnswer (block, samples, answerMs);
    }
    // Both breaks lead here too, so the log is finished on the stream thread before stop() returns
    // from its join.
    answers.finish();
}
}   // namespace fhemu
