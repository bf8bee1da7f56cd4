#pragma once

#include "AudioBlockLayout.h"
#include "PluginDataRecords.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace fhemu
{
// What an emulated audio stream keeps of the program's answers for tests: the
// post-to-answer times, the plug-in data records, what the program wrote into the
// device inputs, and the stream's stalls. The stream thread adds to it without
// allocating, and without waiting while readers let go of the log in time: all
// storage is allocated with the log, and while a reader holds the log the stream
// thread queues what it adds (up to kPendingAnswers blocks, kPendingStalls stalls)
// and hands it over with a later block. A reader that holds the log for a full
// queue (one the system took off the processor inside it) is waited for rather
// than answers lost; readerWaits() counts those waits. Readers copy out what they
// ask for.
class StreamAnswerLog
{
public:
    static constexpr std::size_t kMaxTimes = 100000;
    static constexpr std::size_t kMaxStalls = 10000;
    static constexpr int kPendingAnswers = 64;
    static constexpr int kPendingStalls = 16;

    struct Stall
    {
        double startMs = 0.0;
        double lengthMs = 0.0;
    };

    // keptRecords and keptInputSamples: how many records, and samples per device
    // input, the log holds at most (the newest).
    StreamAnswerLog (std::size_t keptRecords, std::size_t keptInputSamples, int pluginDataStride);
    StreamAnswerLog (const StreamAnswerLog&) = delete;
    StreamAnswerLog& operator= (const StreamAnswerLog&) = delete;
    virtual ~StreamAnswerLog() = default;

    // Stream thread: an answered block (its first `samples` frames on `hosts` device
    // inputs, and its plug-in data), answered answerMs after it was posted.
    void addAnswer (const std::uint8_t* block, int samples, int hosts, double answerMs) noexcept;
    // Stream thread: one stall of the stream.
    void addStall (Stall stall) noexcept;
    // Stream thread, as it ends: hands over what is still queued (waiting for readers).
    void finish() noexcept;

    // Any thread.
    std::vector<double> answerTimes() const;   // the first kMaxTimes since the last clear
    void clearAnswerTimes();
    std::vector<Stall> stalls() const;   // oldest first, at most the last kMaxStalls
    std::vector<PluginRecord> pluginRecords() const;
    std::vector<float> deviceInput (int channel) const;
    void clearAnswers();   // the records and device inputs
    // How often the stream thread found its queue full and the log held by a
    // reader, and waited for the reader.
    std::uint64_t readerWaits() const noexcept { return readerWaitCount.load(); }

protected:
    // Called by every reader while it holds the log: a test holds a reader there.
    virtual void readerHolds() const noexcept {}

private:
    struct RawRecord
    {
        std::uint64_t block;
        int index;
        std::array<std::uint8_t, PluginDataLayout::recordBytes> bytes;
    };
    static constexpr int kMaxRecordsPerBlock = AudioBlockLayout::maxSamples / PluginDataLayout::framesPerRecord;
    // One answered block, as the stream thread took it.
    struct PendingAnswer
    {
        double answerMs;
        int samples;
        int hosts;
        int records;
        std::array<RawRecord, kMaxRecordsPerBlock> record;
        std::array<std::array<float, AudioBlockLayout::maxSamples>, AudioBlockLayout::maxHostChannels> host;
    };

    // Under mutex: hands the queued answers and stalls to the readers' stores.
    void flushLocked() noexcept;
    void storeLocked (const PendingAnswer& answer) noexcept;
    // Stream thread: hands the queue over if no reader holds the log.
    void handOver() noexcept;
    // Stream thread: hands the queue over, waiting for a reader that holds the log.
    void handOverWaiting() noexcept;

    const int pluginDataStride;
    const std::size_t recordCapacity;
    const std::size_t inputCapacity;

    // Stream thread only.
    std::unique_ptr<PendingAnswer[]> pending;
    int pendingCount = 0;
    std::array<Stall, kPendingStalls> pendingStalls {};
    int pendingStallCount = 0;
    std::uint64_t answeredBlocks = 0;
    std::atomic<std::uint64_t> readerWaitCount { 0 };

    // Under mutex.
    mutable std::mutex mutex;
    std::unique_ptr<double[]> times;
    std::size_t timeCount = 0;
    std::unique_ptr<Stall[]> stallRing;
    std::uint64_t stallTotal = 0;
    std::unique_ptr<RawRecord[]> records;
    std::uint64_t recordTotal = 0;
    std::array<std::unique_ptr<float[]>, AudioBlockLayout::maxHostChannels> inputs;
    std::array<std::uint64_t, AudioBlockLayout::maxHostChannels> inputTotal {};
};
}   // namespace fhemu
