#pragma once

#include "realtime/LatestValueMailbox.h"
#include "realtime/ReadPosition.h"
#include "realtime/RingConfiguration.h"
#include "realtime/TimeDll.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

// One direction of audio between two clocks: twenty channel rings written in blocks by
// one thread (the writer) and read by another (the reader) at the position that the
// block time stamps give, through the drift-following interpolator. Every write
// publishes when it happened and where the stream stood; the reader finds, for its own
// time stamp, the matching writer position, keeps a target latency behind it and
// reads at the measured ratio of the two clocks.
//
// Threads: configure from any thread (it only posts a request, which the writer applies
// before its next write, never while the reader is inside a read); write, resetHistory
// and toReaderPosition on the writer thread; prepareRead, readChannel(s),
// resampleChannel(s) and finishRead on the reader thread. Neither audio thread allocates, locks or
// waits. The ring storage (20 x 262144 samples) is allocated once, with the set; only
// the capacity in use is touched.
//
// A block that comes late, on either side, is read and written as usual: the loops
// take its stamp for the predicted one, and the block keeps its place in the stream.
// As long as the target latency covers the lateness (the lateness limit) the reader
// never notices. A writer later than that can leave the reader without data: the
// reader then keeps its place and goes on where it would have stood once the writer
// has caught up (a gap, counted as a restart of cause writerLate, nothing else
// restarts). A reader later than the limit reads what it would have read on time. So
// when both sides were held together (the whole machine paused), nothing is lost and
// nothing restarts. A reader whose stamps stay late instead of catching up lost time:
// its line moves by the stamps' mean lateness and the read position skips as much of
// the writer's stream (one silent block, a restart of cause readerLate). The stream
// restarts when the writer's stamps stay late (it lost blocks), when the reader runs
// out while the writer keeps time, and when the reader falls more than the ring
// behind (the ring holds RingConfiguration::kMachineStallSeconds beyond the latency,
// so a writer that was held with its reader and catches up first does not get there).
// A reader that starts again while its held calls still come faster than its clock
// waits until they are through: a place taken on one of them would run ahead of the
// writer once they are. A restart
// keeps the loops' measured periods and the read ratio, so the stream starts again at
// the clocks' real ratio; the ratio never leaves TimeDll::kPeriodBand around the
// nominal one, and the read position takes up what the new lines put it off by at no
// more than kPullPpmPerHz times the position loop's bandwidth. Every restart is
// counted by its cause and by the reason the set found, with that reason's figures.
class AudioRingSet
{
public:
    static constexpr int kChannels = 20;
    // Samples from the start of one ring to the start of the next: the largest
    // capacity and a pad of three cache lines, so that the same index of different
    // rings falls into different cache sets. The pads hold no data; the whole storage
    // is sample memory.
    static constexpr int kRingPad = 48;
    static constexpr std::size_t kRingStride = static_cast<std::size_t> (RingConfiguration::kMaxCapacity) + kRingPad;
    // Late stamps within the lateness limit are left out of the loops from this share
    // of the limit on (at least kMinOutlierSeconds).
    static constexpr double kOutlierShareOfLimit = 0.25;
    static constexpr double kMinOutlierSeconds = 0.001;
    static constexpr int kHistoryEntries = 256;
    // The loops' bandwidths narrow from about 1 Hz after a configuration to these
    // floors (time constant about 1430 reader blocks).
    static constexpr double kWriterBandwidthFloor = 0.02;
    static constexpr double kReaderTimeBandwidthFloor = 0.02;
    static constexpr double kPositionBandwidthFloor = 0.03;
    static constexpr double kBandwidthDecay = 0.0007;
    // The read position takes up its distance to the position loop's line with this
    // time constant, but never faster than this many parts per million of the ratio
    // per Hz of the position loop's bandwidth (667 ppm just after a configuration,
    // 20 ppm at the bandwidth's floor: what a restart puts the position off by is
    // taken up without an audible bend in pitch).
    static constexpr double kReadFollowSeconds = 1.0;
    static constexpr double kPullPpmPerHz = 667.0;
    static constexpr double kDefaultStartDelaySeconds = 0.01;
    static constexpr int kLookAhead = 32;
    static constexpr int kMaxDeferredWrites = 16;

    enum WriteStatus
    {
        written = 0,
        writeNotConfigured = 1,
        writerJump = 2   // the block came later than the lateness limit (the first of a run of such), or
                         // the writer's stamps stayed late and the stream restarted with this block
    };

    enum ReadStatus
    {
        dataAvailable = 0,
        nothingWritten = 1,
        notConfigured = 2,
        resetPending = 3,
        waitingForStart = 4,
        readerJump = 5,        // the reader's stamps stayed late: it skips the time its clock lost (this
                               // block is silent); or a stamp was not a time: it resynchronises
        underrun = 6,          // also an overrun or a position that is not finite: the reader resynchronises
        waitingForWriter = 7   // the writer is late: no data for this block, the reader carries on
    };

    // Why the stream restarted (writer late: the writer's block came later than the
    // lateness limit and the reader went without data until it caught up, or the
    // writer's stamps stayed late, or one was not a time; reader late: the reader's
    // stamps stayed late, or one was not a time; underrun: the reader ran out of
    // samples while the writer kept time; overrun: the reader fell more than the ring
    // behind the writer).
    enum class RestartCause
    {
        writerLate,
        readerLate,
        underrun,
        overrun
    };
    static constexpr int kRestartCauses = 4;

    // What the set found when it counted a restart; each reason counts under one
    // cause (causeOf). The figure that goes with it is in the reason's RestartRecord.
    enum class RestartReason
    {
        writerGap,             // a writer block came later than the lateness limit and the reader went
                               // without data until the writer caught up (lateMs: how late that block
                               // came; limitMs: the limit it came later than)
        writerStayedLate,      // the writer's stamps stayed late instead of catching up: its clock lost
                               // blocks or time (lateMs: the mean lateness its line moved by)
        writerStampNotATime,   // a writer stamp was not a finite time
        readerStayedLate,      // the reader's stamps stayed late instead of catching up: its clock lost
                               // time (lateMs: the time its line moved by, skipped in the writer's stream)
        readerStampNotATime,   // a reader stamp was not a finite time
        underrun,              // the reader ran out of samples while the writer kept its time
        positionNotFinite,     // the read position or ratio the loops gave was not a finite number
        overrun                // the reader fell more than the ring behind the writer
    };
    static constexpr int kRestartReasons = 8;

    static constexpr RestartCause causeOf (RestartReason reason) noexcept
    {
        switch (reason)
        {
            case RestartReason::writerGap:
            case RestartReason::writerStayedLate:
            case RestartReason::writerStampNotATime: return RestartCause::writerLate;
            case RestartReason::readerStayedLate:
            case RestartReason::readerStampNotATime: return RestartCause::readerLate;
            case RestartReason::underrun:
            case RestartReason::positionNotFinite: return RestartCause::underrun;
            case RestartReason::overrun: return RestartCause::overrun;
        }
        return RestartCause::underrun;
    }

    // The restarts of one reason: how many, and the figures of the latest (NaN where
    // the reason has none).
    struct RestartRecord
    {
        int count = 0;
        double lateMs = 0.0;
        double limitMs = 0.0;
    };

    // Restarts since the set was made, by cause and by reason; how late the latest
    // restart of each cause came (milliseconds; NaN for a stamp that is not a time and
    // for causes without a lateness); and how late the latest late block of each side
    // came, whether or not it restarted anything (milliseconds after its prediction;
    // NaN for a stamp that is not a time).
    struct RestartCounts
    {
        std::array<int, kRestartCauses> byCause {};
        std::array<RestartRecord, kRestartReasons> byReason {};
        std::array<double, kRestartCauses> latestMs {};
        double writerLateMs = 0.0;
        double readerLateMs = 0.0;

        int of (RestartCause cause) const noexcept { return byCause[static_cast<std::size_t> (cause)]; }
        const RestartRecord& of (RestartReason reason) const noexcept
        {
            return byReason[static_cast<std::size_t> (reason)];
        }
        double latestMsOf (RestartCause cause) const noexcept { return latestMs[static_cast<std::size_t> (cause)]; }
        int total() const noexcept { return byCause[0] + byCause[1] + byCause[2] + byCause[3]; }
    };

    // Which writer position a history entry publishes with its block's time: the
    // position after the block (as the writer filter's line counts it), or the position
    // before it (kept to compare the two in simulations).
    enum class HistoryConvention
    {
        positionAfterBlock,
        positionBeforeBlock
    };

    AudioRingSet();
    AudioRingSet (const AudioRingSet&) = delete;
    AudioRingSet& operator= (const AudioRingSet&) = delete;

    // Any thread: asks for the set to be prepared for a stream. The request is applied
    // by the writer before its next write; until then the reader sees the set as not
    // configured. Returns the target latency (writer samples), positive infinity when
    // the reader rate is out of range and 0 when a block size is not positive (the set
    // then stays unconfigured). plan, when given, receives the whole plan (for example
    // to log a margin the ring capacity could not hold).
    double configure (double writerRate, int writerBlock, double readerRate, int readerBlock, double marginPercent,
                      double initialRatio, RingConfiguration* plan = nullptr) noexcept;

    // Writer thread. Returns a WriteStatus. channels may hold null pointers (written as
    // silence); channels beyond kChannels are ignored.
    int write (double timeStampMs, const float* const* channels, int numChannels, int numSamples) noexcept;

    // Writer thread: empties every history entry.
    void resetHistory() noexcept;

    // Writer thread: the reader sample at which a writer sample is read.
    std::int64_t toReaderPosition (std::int64_t writerPosition) noexcept;

    // Reader thread: positions the reader for a block of numSamples stamped at
    // timeStampMs. Returns a ReadStatus; only dataAvailable lets readChannel read.
    int prepareRead (double timeStampMs, int numSamples) noexcept;

    // Reader thread: the reader has read every channel of the block it prepared. A
    // pending reconfiguration waits (for at most kMaxDeferredWrites writer blocks) while
    // the reader is between a prepareRead that found data and this call or its next
    // prepareRead.
    void finishRead() noexcept { readerInside.store (false, std::memory_order_seq_cst); }

    // Reader thread: one channel of the block prepared last (silence unless it found data).
    void readChannel (float* out, int channel, int numSamples) noexcept;
    // Reader thread: several channels at once (they share the interpolation kernel).
    void readChannels (float* const* outs, const int* channels, int numChannels, int numSamples) noexcept;

    // Reader thread: channels interpolated from start at ratio writer samples per output
    // sample, times gain. The set's read position is not changed.
    void resampleChannel (float* out, int channel, int numSamples, ReadPosition start, double ratio,
                          double gain) const noexcept;
    void resampleChannels (float* const* outs, const int* channels, int numChannels, int numSamples, ReadPosition start,
                           double ratio, double gain) const noexcept;

    // Reader thread: where the block prepared last starts, and whether it found data.
    ReadPosition getReadPosition() const noexcept { return readPosition; }
    ReadPosition getNextReadPosition() const noexcept { return nextReadPosition; }
    bool hasData() const noexcept { return dataFound; }

    // Any thread.
    double getRatio() const noexcept { return ratio.load (std::memory_order_relaxed); }
    double getTargetLatency() const noexcept { return requestedTargetLatency.load (std::memory_order_relaxed); }
    std::int64_t getWritePosition() const noexcept { return writePosition.load (std::memory_order_acquire); }
    std::int64_t getSamplesWritten() const noexcept { return samplesWritten.load (std::memory_order_acquire); }
    // Reader samples read since the reader last synchronised (the reader side's clock).
    std::int64_t getSamplesRead() const noexcept { return samplesRead.load (std::memory_order_relaxed); }
    int getCapacity() const noexcept { return capacity.load (std::memory_order_relaxed); }
    // How late a block may come before the stream restarts, in milliseconds (the
    // configuration requested last).
    double getLatenessLimitMs() const noexcept { return requestedLatenessLimitMs.load (std::memory_order_relaxed); }
    RestartCounts getRestartCounts() const noexcept;
    // How often the reader has started a new time line (its samples read from 0 again).
    // toReaderPosition values taken on one line mean nothing on another; a caller that
    // reads this first and then maps positions never pairs a new line's number with an
    // old line's position.
    std::uint32_t getReaderLine() const noexcept { return readerLine.load (std::memory_order_acquire); }
    bool isConfigured() const noexcept;

    // Set before streaming.
    void setStartDelay (double seconds) noexcept { startDelay.store (seconds, std::memory_order_relaxed); }
    void setHistoryConvention (HistoryConvention c) noexcept { convention.store (c, std::memory_order_relaxed); }

    // The filters' bandwidths in Hz (writer, reader time, position), for tests.
    double getWriterBandwidth() const noexcept { return writerFilter.getBandwidth(); }
    double getReaderTimeBandwidth() const noexcept { return readerTimeFilter.getBandwidth(); }
    double getPositionBandwidth() const noexcept { return positionFilter.getBandwidth(); }

    // Where a channel's ring starts (for benchmarks of the real layout).
    const float* channelData (int channel) const noexcept { return ring (channel); }

private:
    struct HistoryEntry
    {
        bool valid = false;
        double time = 0.0;
        std::int64_t position = 0;
    };

    // A configuration request: filled by a requester between two sequence stores.
    struct RequestSlot
    {
        std::atomic<std::uint64_t> sequence { 0 };
        std::atomic<bool> valid { false };
        std::atomic<double> writerRate { 48000.0 };
        std::atomic<double> readerRate { 48000.0 };
        std::atomic<int> writerBlock { 0 };
        std::atomic<int> readerBlock { 0 };
        std::atomic<double> targetLatency { 0.0 };
        std::atomic<double> latenessLimit { 0.0 };
        std::atomic<double> initialRatio { 1.0 };
        std::atomic<int> capacity { RingConfiguration::kInitialCapacity };
    };
    static constexpr int kRequestSlots = 8;

    void applyRequest (std::uint64_t generation) noexcept;
    ReadPosition writerPositionAt (double time) noexcept;
    int resync (RestartReason reason) noexcept;
    // Counts a restart of this reason with its figures (NaN where it has none). Each
    // reason is counted by one thread only: the writer's reasons by the writer, the
    // others by the reader.
    void countRestart (RestartReason reason, double lateMs = std::numeric_limits<double>::quiet_NaN(),
                       double limitMs = std::numeric_limits<double>::quiet_NaN()) noexcept;
    // The lateness limit of the applied configuration, in milliseconds.
    double appliedLatenessLimitMs() const noexcept;
    // Writer thread: empties the history and starts the writer's stream at position 0.
    void restartWriter (bool freshConfiguration) noexcept;
    // Reader thread: starts the reader's loops again at x.
    void restartReader (double x) noexcept;
    // Seconds later than predicted from which a stamp is left out of the loops.
    double outlierSeconds() const noexcept;
    void setLateness (TimeDll& filter) const noexcept;
    float* ring (int channel) const noexcept;

    std::unique_ptr<float[]> storage;
    float* rings = nullptr;   // storage aligned to a cache line

    // Configuration requests.
    std::array<RequestSlot, kRequestSlots> requests;
    std::atomic<std::uint64_t> requestedGeneration { 0 };
    std::atomic<std::uint64_t> appliedGeneration { 0 };
    std::atomic<bool> configuredFlag { false };
    std::atomic<bool> readerInside { false };
    std::atomic<double> requestedTargetLatency { 0.0 };
    std::atomic<double> requestedLatenessLimitMs { 0.0 };

    // Applied configuration: written by the writer, read by both.
    std::atomic<double> writerRate { 48000.0 };
    std::atomic<double> readerRate { 48000.0 };
    std::atomic<int> writerBlock { 0 };
    std::atomic<int> readerBlock { 0 };
    std::atomic<double> targetLatency { 0.0 };
    std::atomic<double> latenessLimit { 0.0 };   // writer samples
    std::atomic<double> nominalRatio { 1.0 };
    std::atomic<int> capacity { RingConfiguration::kInitialCapacity };
    std::atomic<double> startDelay { kDefaultStartDelaySeconds };
    std::atomic<HistoryConvention> convention { HistoryConvention::positionAfterBlock };

    // Shared flags and counters.
    std::atomic<bool> needReset { false };
    std::atomic<bool> readerNeedsSync { false };
    std::atomic<std::int64_t> writePosition { 0 };
    std::atomic<std::int64_t> samplesWritten { 0 };
    std::atomic<int> historyIndex { 0 };
    std::atomic<double> ratio { 1.0 };
    std::array<std::atomic<int>, kRestartReasons> restarts {};
    std::array<std::atomic<double>, kRestartReasons> restartLateMs {};
    std::array<std::atomic<double>, kRestartReasons> restartLimitMs {};
    std::array<std::atomic<double>, kRestartCauses> causeLateMs {};
    std::atomic<double> writerLateMs { 0.0 };
    std::atomic<double> readerLateMs { 0.0 };
    // Runs of writer blocks later than the lateness limit so far, whether the writer
    // is in one, and how late the latest run's first block came against which limit
    // (written by the writer, before the run is counted).
    std::atomic<std::uint32_t> writerLateRuns { 0 };
    std::atomic<double> writerRunLateMs { 0.0 };
    std::atomic<double> writerRunLimitMs { 0.0 };
    std::atomic<bool> writerInLateRun { false };
    std::atomic<std::int64_t> samplesRead { 0 };
    std::atomic<std::uint32_t> readerLine { 0 };

    // Writer side.
    TimeDll writerFilter;
    bool writerConfigured = false;
    bool writerFresh = false;   // the next writer reset starts from a new configuration
    int deferredWrites = 0;
    std::array<LatestValueMailbox<HistoryEntry>, kHistoryEntries> history;

    // Reader side.
    TimeDll positionFilter;
    TimeDll readerTimeFilter;
    ReadPosition readPosition;
    ReadPosition nextReadPosition;
    double readStartTime = 0.0;
    // The reader waits for its start: reader samples of the calls since readStartTime.
    bool readerStarting = false;
    std::int64_t startWaitSamples = 0;
    std::uint64_t readerGeneration = 0;   // the configuration the reader's loops were reset for
    bool dataFound = false;
    // The reader is waiting for a late writer: since when, as the writer's late runs
    // counted, and whether a late run was on when the wait began.
    bool waiting = false;
    bool readerLateRun = false;   // the reader's calls are in a run later than the limit
    std::uint32_t lateRunsAtWait = 0;
    bool lateRunAtWait = false;
};
