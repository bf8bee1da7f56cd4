#pragma once

#include "AudioBlockLayout.h"
#include "PluginDataRecords.h"
#include "StreamAnswerLog.h"

#include <boost/interprocess/file_mapping.hpp>
#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/sync/named_semaphore.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fhemu
{
// One device's audio stream: the shared block file in the engine's shared folder,
// the "<name>_IA" semaphore posted for every block and the "<name>_OA" semaphore the
// program answers on. A thread writes a test tone per device channel into each block,
// posts it, waits for the answer and reads back what the program wrote into the
// device inputs (the host channels).
class EmulatorAudioStream
{
public:
    enum class Pacing
    {
        realTime,   // one block every blockSize / (48000 x (1 + clockDriftPpm / 1e6)) s
        asFastAsAnswered
    };

    struct Settings
    {
        int blockSize = 128;
        int deviceChannels = 20;
        int hostChannels = 8;
        std::uint16_t streamValue2 = 1;
        Pacing pacing = Pacing::realTime;
        int answerTimeoutMs = 200;
        double sampleRate = 48000.0;
        // Faults of the engine's shared objects: the file's length (0: the whole
        // block with its padding), and whether the engine makes the semaphores at
        // all (without them it never posts; whoever comes first creates them).
        std::size_t fileBytes = 0;
        bool makeSemaphores = true;
        // The device's clock against the monotonic clock: positive runs fast (real-time pacing).
        double clockDriftPpm = 0.0;
        // Where the stream reads the time, in milliseconds (empty: the monotonic clock).
        // With real-time pacing, a test's driven clock here makes the stream post each
        // block, stamped with that clock, only once the test has moved it past the
        // block's time, however busy the machine is.
        std::function<double()> clockMs;
        // Each block's time stamp scatters uniformly within +- this around the
        // monotonic clock's milliseconds.
        double stampJitterMs = 0.0;
        std::uint32_t jitterSeed = 1;
        // Above 0: with real-time pacing the stream thread runs first-in-first-out at
        // this priority, as an engine's audio thread does; where the system refuses, it
        // says so in the log and runs on at its ordinary priority. (Paced by the answers
        // alone it keeps its ordinary priority: a real-time thread that never sleeps
        // would shut the machine's other threads out of its core.)
        int realtimePriority = 70;
        // A stream thread held off by the machine, as an engine's is now and then: every
        // stallEverySeconds the thread stops for a time drawn uniformly from
        // [stallMinMs, stallMaxMs], then delivers the blocks it held at once, each as
        // soon as the previous one is answered. No stalls while stallMaxMs is 0.
        double stallMinMs = 0.0;
        double stallMaxMs = 0.0;
        double stallEverySeconds = 5.0;
        std::uint32_t stallSeed = 1;
        // Bytes per frame between the plug-in data records the program writes (the
        // device's product decides it: 4 for the Kolvane).
        int pluginDataStride = 4;
        // How much of the program's answers is kept for tests: records, and samples
        // per device input (the newest; all of it is allocated with the stream).
        std::size_t keptRecords = 200000;
        std::size_t keptInputSamples = 4 * 48000;
        // Runs first on the stream thread (tests mark it as an audio thread).
        std::function<void()> threadStarts;
    };

    struct Statistics
    {
        std::uint64_t posted = 0;
        std::uint64_t answered = 0;
        std::uint64_t unanswered = 0;
        double lastAnswerMs = 0.0;   // post to answer of the last answered block
        float lastHostPeak[AudioBlockLayout::maxHostChannels] {};
        // How often the stream thread waited for a reader that held the kept
        // answers for StreamAnswerLog::kPendingAnswers blocks (or kPendingStalls stalls).
        std::uint64_t readerWaits = 0;
        bool clientAttached = false;
        bool realtime = false;   // the stream thread runs first-in-first-out
        // On a driven clock: the time the stream waits for to post its next block, set
        // once the previous block is answered or given up (0 until then).
        double waitingForMs = 0.0;
        // How far the stream's schedule has come since it started: each block moves it
        // on by one period (a pause restarts it from the time the pause ends).
        double scheduledMs = 0.0;
    };

    // One stall of the stream thread, on the monotonic clock's milliseconds.
    using Stall = StreamAnswerLog::Stall;

    // Runs on the stream thread with the block's bytes, after the block is written and
    // before it is posted: tests use it to change what the engine writes.
    using BlockHook = std::function<void (std::uint8_t* block)>;

    EmulatorAudioStream (std::string name, Settings settings);
    ~EmulatorAudioStream();

    // Creates the file and semaphores (replacing leftovers of the same name).
    bool create();
    void start();
    void stop();
    void remove();   // deletes the file and the semaphores
    // An engine that shrinks the file under a running stream: the stream stops,
    // lets go of its own mapping, cuts the file to `bytes` and posts once more so
    // that the client looks at the block.
    void shrinkFile (std::size_t bytes);

    const std::string& getName() const { return name; }

    void setPaused (bool paused) { this->paused = paused; }
    bool isPaused() const { return paused.load(); }
    void setBlockSize (int samples) { blockSize = samples; }
    void setStreamValue2 (std::uint16_t value) { streamValue2 = value; }
    void setHostChannelCount (int channels) { hostChannels = channels; }
    void setBeforePost (BlockHook hook);

    // Any thread; none of these holds up the stream thread unless it keeps the
    // answers for StreamAnswerLog::kPendingAnswers blocks (Statistics::readerWaits).
    Statistics statistics() const;
    // Post-to-answer times in ms of the answered blocks since the last clearAnswerTimes,
    // oldest first (at most the first 100000). An answer that came while a reader held
    // the kept answers is seen with the next block.
    std::vector<double> answerTimes() const;
    void clearAnswerTimes();
    // The stalls so far, oldest first (at most the last 10000).
    std::vector<Stall> stalls() const;

    // The plug-in data records of the answered blocks, oldest first (at least the
    // newest Settings::keptRecords), and what the program wrote into device input
    // `channel` (at least the newest Settings::keptInputSamples samples).
    std::vector<PluginRecord> pluginRecords() const;
    std::vector<float> deviceInput (int channel) const;
    void clearAnswers();

    // The frequency of the test tone on a device channel.
    static double toneFrequency (int channel) { return 110.0 * (channel + 1); }

private:
    // Stream thread.
    void run();
    // Stream thread: waits up to Settings::answerTimeoutMs for the client's answer to
    // the block just posted; a stop ends the wait within 10 ms.
    enum class Answer
    {
        answered,
        timedOut,
        stopped
    };
    Answer waitForAnswer();
    // Stream thread, on a driven clock (Settings::clockMs): waits until it reaches
    // `deadlineMs` (false: stopped first).
    bool waitForClock (double deadlineMs);
    double nowMs() const;
    void raisePriority();
    // Stream thread: holds the thread off for one stall (stopping ends it early).
    void stall (double lengthMs);
    void writeBlock (std::uint8_t* block, int samples, double timeStampMs);
    // Stream thread: the block just answered, into the statistics and the answer log.
    void keepAnswer (const std::uint8_t* block, int samples, double answerMs) noexcept;

    const std::string name;
    const Settings settings;
    std::atomic<int> blockSize;
    std::atomic<int> hostChannels;
    std::atomic<std::uint16_t> streamValue2;
    std::atomic<bool> paused { false };
    std::atomic<bool> stopping { false };

    std::string filePath;
    std::unique_ptr<boost::interprocess::file_mapping> mapping;
    std::unique_ptr<boost::interprocess::mapped_region> region;
    std::unique_ptr<boost::interprocess::named_semaphore> input;
    std::unique_ptr<boost::interprocess::named_semaphore> output;
    std::thread thread;
    std::uint64_t framePosition = 0;
    double startMs = 0.0;   // Settings::clockMs when the stream started

    // Written by the stream thread, read by statistics().
    std::atomic<std::uint64_t> posted { 0 };
    std::atomic<std::uint64_t> answered { 0 };
    std::atomic<std::uint64_t> unanswered { 0 };
    std::atomic<double> lastAnswerMs { 0.0 };
    std::array<std::atomic<float>, AudioBlockLayout::maxHostChannels> lastHostPeak {};
    std::atomic<bool> realtime { false };
    std::atomic<double> waitingForMs { 0.0 };
    std::atomic<double> scheduledMs { 0.0 };
    mutable std::mutex regionMutex;   // the mapping, which shrinkFile lets go of while statistics() looks at it
    StreamAnswerLog answers;

    // The hook before each post: the stream thread takes hookMutex to call it only
    // while one is set, so that setBeforePost returns once the old hook is no longer
    // running.
    std::mutex hookMutex;
    BlockHook beforePost;
    std::atomic<bool> hasBeforePost { false };
};
}   // namespace fhemu
