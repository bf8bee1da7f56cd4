#include "realtime/AudioRingSet.h"

#include "realtime/BenignRace.h"
#include "realtime/InterpolationTables.h"
#include "realtime/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr std::size_t kLineFloats = 64 / sizeof (float);

float* alignToLine (float* p) noexcept
{
    const auto address = reinterpret_cast<std::uintptr_t> (p);
    const auto aligned = (address + 63u) & ~std::uintptr_t { 63u };
    return p + (aligned - address) / sizeof (float);
}

// Writes a block into a ring from first on, wrapping to its start after headCount
// samples; a null source writes silence. A reader held up inside its read may meet
// this copy (see the constructor).
void copyIntoRing (float* ring, std::uint32_t first, const float* source, std::uint32_t headCount,
                   std::uint32_t tailCount) noexcept
{
    if (source == nullptr)
    {
        std::memset (ring + first, 0, sizeof (float) * headCount);
        std::memset (ring, 0, sizeof (float) * tailCount);
        return;
    }
    std::memcpy (ring + first, source, sizeof (float) * headCount);
    std::memcpy (ring, source + headCount, sizeof (float) * tailCount);
}
}   // namespace

AudioRingSet::AudioRingSet()
    // Not value-initialised: the pages are touched only when a configuration uses them.
    : storage (new float[kRingStride * kChannels + kLineFloats]), rings (alignToLine (storage.get()))
{
    interpolationTables();
    // The rings are lossy: the writer never waits for the reader. prepareRead checks
    // that the reader's window lies between the oldest sample the block being written
    // may overwrite and the newest sample written, and resynchronises otherwise, but a
    // reader held up inside its read for longer than a writer block can still meet the
    // writer's copy (and a configuration applied after kMaxDeferredWrites blocks clears
    // rings a stopped reader may still be in); that block is lost anyway. Nothing orders
    // such sample loads before the writer's later stores, so the sample memory alone is
    // declared a benign race; the indices and the configuration stay checked.
    declareBenignRace (rings, sizeof (float) * kRingStride * kChannels, "AudioRingSet samples (lossy rings)");
}

float* AudioRingSet::ring (int channel) const noexcept
{
    return rings + kRingStride * static_cast<std::size_t> (channel);
}

AudioRingSet::RestartCounts AudioRingSet::getRestartCounts() const noexcept
{
    RestartCounts counts;
    for (int r = 0; r < kRestartReasons; ++r)
    {
        const auto index = static_cast<std::size_t> (r);
        auto& record = counts.byReason[index];
        record.count = restarts[index].load (std::memory_order_acquire);
        record.lateMs = restartLateMs[index].load (std::memory_order_relaxed);
        record.limitMs = restartLimitMs[index].load (std::memory_order_relaxed);
        counts.byCause[static_cast<std::size_t> (causeOf (static_cast<RestartReason> (r)))] += record.count;
    }
    for (int c = 0; c < kRestartCauses; ++c)
        counts.latestMs[static_cast<std::size_t> (c)] = causeLateMs[static_cast<std::size_t> (c)].load (
            std::memory_order_relaxed);
    counts.writerLateMs = writerLateMs.load (std::memory_order_relaxed);
    counts.readerLateMs = readerLateMs.load (std::memory_order_relaxed);
    return counts;
}

void AudioRingSet::countRestart (RestartReason reason, double lateMs, double limitMs) noexcept
{
    const auto index = static_cast<std::size_t> (reason);
    // The figures go out before the count, so that a reader of the count finds them.
    restartLateMs[index].store (lateMs, std::memory_order_relaxed);
    restartLimitMs[index].store (limitMs, std::memory_order_relaxed);
    causeLateMs[static_cast<std::size_t> (causeOf (reason))].store (lateMs, std::memory_order_relaxed);
    restarts[index].fetch_add (1, std::memory_order_release);
}

double AudioRingSet::appliedLatenessLimitMs() const noexcept
{
    return 1000.0 * latenessLimit.load (std::memory_order_relaxed) / writerRate.load (std::memory_order_relaxed);
}

bool AudioRingSet::isConfigured() const noexcept
{
    const auto applied = appliedGeneration.load (std::memory_order_seq_cst);
    return configuredFlag.load (std::memory_order_seq_cst)
        && applied == requestedGeneration.load (std::memory_order_seq_cst);
}

double AudioRingSet::configure (double wRate, int wBlock, double rRate, int rBlock, double marginPercent,
                                double initialRatio, RingConfiguration* planOut) noexcept
{
    const auto plan = planRingConfiguration (wRate, wBlock, rRate, rBlock, marginPercent, initialRatio);
    if (planOut != nullptr)
        *planOut = plan;

    // Taking the generation makes the reader see the set as unconfigured at once.
    const auto generation = requestedGeneration.fetch_add (1, std::memory_order_seq_cst) + 1;
    auto& slot = requests[generation % kRequestSlots];
    slot.sequence.store (2 * generation + 1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);
    slot.valid.store (plan.isValid(), std::memory_order_relaxed);
    slot.writerRate.store (plan.writerRate, std::memory_order_relaxed);
    slot.readerRate.store (plan.readerRate, std::memory_order_relaxed);
    slot.writerBlock.store (plan.writerBlock, std::memory_order_relaxed);
    slot.readerBlock.store (plan.readerBlock, std::memory_order_relaxed);
    slot.targetLatency.store (plan.targetLatency, std::memory_order_relaxed);
    slot.latenessLimit.store (plan.latenessLimit, std::memory_order_relaxed);
    slot.initialRatio.store (plan.initialRatio, std::memory_order_relaxed);
    slot.capacity.store (plan.capacity, std::memory_order_relaxed);
    slot.sequence.store (2 * generation + 2, std::memory_order_release);

    if (plan.isValid())
    {
        requestedTargetLatency.store (plan.targetLatency, std::memory_order_relaxed);
        requestedLatenessLimitMs.store (1000.0 * plan.latenessLimit / plan.writerRate, std::memory_order_relaxed);
    }
    return plan.result();
}

void AudioRingSet::applyRequest (std::uint64_t generation) noexcept
{
    auto& slot = requests[generation % kRequestSlots];
    const auto before = slot.sequence.load (std::memory_order_acquire);
    if (before != 2 * generation + 2)
        return;   // still being filled, or already replaced: tried again at the next write
    const bool valid = slot.valid.load (std::memory_order_relaxed);
    const double wRate = slot.writerRate.load (std::memory_order_relaxed);
    const double rRate = slot.readerRate.load (std::memory_order_relaxed);
    const int wBlock = slot.writerBlock.load (std::memory_order_relaxed);
    const int rBlock = slot.readerBlock.load (std::memory_order_relaxed);
    const double target = slot.targetLatency.load (std::memory_order_relaxed);
    const double limit = slot.latenessLimit.load (std::memory_order_relaxed);
    const double firstRatio = slot.initialRatio.load (std::memory_order_relaxed);
    const int newCapacity = slot.capacity.load (std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_acquire);
    if (slot.sequence.load (std::memory_order_relaxed) != before)
        return;

    configuredFlag.store (false, std::memory_order_release);
    writerConfigured = false;
    samplesWritten.store (0, std::memory_order_release);

    if (valid)
    {
        writerRate.store (wRate, std::memory_order_relaxed);
        readerRate.store (rRate, std::memory_order_relaxed);
        writerBlock.store (wBlock, std::memory_order_relaxed);
        readerBlock.store (rBlock, std::memory_order_relaxed);
        targetLatency.store (target, std::memory_order_relaxed);
        latenessLimit.store (limit, std::memory_order_relaxed);
        // A ratio outside the band (a guess for other rates) gives way to the nominal one.
        const double nominal = wRate / rRate;
        nominalRatio.store (nominal, std::memory_order_relaxed);
        ratio.store (std::abs (firstRatio / nominal - 1.0) <= TimeDll::kPeriodBand ? firstRatio : nominal,
                     std::memory_order_relaxed);
        capacity.store (newCapacity, std::memory_order_relaxed);
        for (int c = 0; c < kChannels; ++c)
            std::memset (ring (c), 0, sizeof (float) * static_cast<std::size_t> (newCapacity));

        writerFresh = true;
        needReset.store (true, std::memory_order_release);
        writerFilter.setBandwidth (TimeDll::kConfigureBandwidth);
        positionFilter.setBandwidth (TimeDll::kConfigureBandwidth);
        readerTimeFilter.setBandwidth (TimeDll::kConfigureBandwidth);
        writerConfigured = true;
        configuredFlag.store (true, std::memory_order_release);
    }
    appliedGeneration.store (generation, std::memory_order_release);
}

void AudioRingSet::resetHistory() noexcept
{
    for (auto& entry : history)
        entry.publish (HistoryEntry {});
}

int AudioRingSet::write (double timeStampMs, const float* const* channels, int numChannels, int n) noexcept
{
    const auto requested = requestedGeneration.load (std::memory_order_seq_cst);
    if (requested != appliedGeneration.load (std::memory_order_relaxed))
    {
        // The reader saw the set configured and may still read its rings: wait for it,
        // but not for ever (a reader that stopped inside a block never finishes it).
        if (readerInside.load (std::memory_order_seq_cst) && deferredWrites < kMaxDeferredWrites)
        {
            ++deferredWrites;
            return writeNotConfigured;
        }
        deferredWrites = 0;
        applyRequest (requested);
    }
    if (! writerConfigured || requested != appliedGeneration.load (std::memory_order_relaxed))
        return writeNotConfigured;
    if (n <= 0)
        return written;
    if (! std::isfinite (timeStampMs))
    {
        // A stamp that is not a time cannot be filtered: start the stream again.
        writerLateMs.store (std::nan (""), std::memory_order_relaxed);
        countRestart (RestartReason::writerStampNotATime);
        needReset.store (true, std::memory_order_release);
        readerNeedsSync.store (false, std::memory_order_release);
        return writerJump;
    }

    const double x = timeStampMs * 0.001;
    double t = 0.0;
    bool restarted = false;
    bool lateRunStarts = false;
    if (needReset.load (std::memory_order_acquire))
    {
        restartWriter (writerFresh);
        t = writerFilter.update (x, n);
    }
    else
    {
        t = writerFilter.update (x, n);
        if (writerFilter.jumped())
        {
            // The blocks keep coming late: the writer's clock lost blocks or time, and
            // this block starts the stream again.
            const double lateMs = writerFilter.lateness() * 1000.0;
            writerLateMs.store (lateMs, std::memory_order_relaxed);
            countRestart (RestartReason::writerStayedLate, lateMs, appliedLatenessLimitMs());
            restartWriter (false);
            t = writerFilter.update (x, n);
            restarted = true;
        }
        else if (writerFilter.late())
        {
            // Later than the latency covers, but in its place: the stream goes on. The
            // reader counts the gap, if it had to wait for this block. The run's first
            // block came the latest.
            lateRunStarts = ! writerInLateRun.load (std::memory_order_relaxed);
            if (lateRunStarts)
            {
                const double lateMs = writerFilter.lateness() * 1000.0;
                writerLateMs.store (lateMs, std::memory_order_relaxed);
                writerRunLateMs.store (lateMs, std::memory_order_relaxed);
                writerRunLimitMs.store (appliedLatenessLimitMs(), std::memory_order_relaxed);
                writerLateRuns.fetch_add (1, std::memory_order_release);
                writerInLateRun.store (true, std::memory_order_release);
            }
        }
    }
    if (! writerFilter.behind())
        writerInLateRun.store (false, std::memory_order_release);

    const auto cap = static_cast<std::uint32_t> (capacity.load (std::memory_order_relaxed));
    const auto mask = cap - 1;
    const auto start = writePosition.load (std::memory_order_relaxed);
    // Only the newest capacity samples of an oversized block can be kept.
    const int skip = n > static_cast<int> (cap) ? n - static_cast<int> (cap) : 0;
    const int count = n - skip;
    const auto first = static_cast<std::uint32_t> (static_cast<std::uint64_t> (start + skip)) & mask;
    const auto headCount = std::min<std::uint32_t> (static_cast<std::uint32_t> (count), cap - first);
    const auto tailCount = static_cast<std::uint32_t> (count) - headCount;
    const int channelsWritten = std::clamp (numChannels, 0, kChannels);
    for (int c = 0; c < channelsWritten; ++c)
    {
        const float* source = channels != nullptr ? channels[c] : nullptr;
        copyIntoRing (ring (c), first, source != nullptr ? source + skip : nullptr, headCount, tailCount);
    }

    const auto end = start + n;
    writePosition.store (end, std::memory_order_release);
    const auto published = convention.load (std::memory_order_relaxed) == HistoryConvention::positionAfterBlock ? end
                                                                                                                : start;
    const int index = historyIndex.load (std::memory_order_relaxed);
    history[static_cast<std::size_t> (index % kHistoryEntries)].publish (HistoryEntry { true, t, published });
    historyIndex.store (index + 1, std::memory_order_release);
    samplesWritten.fetch_add (n, std::memory_order_acq_rel);
    return restarted || lateRunStarts ? writerJump : written;
}

double AudioRingSet::outlierSeconds() const noexcept
{
    const double limit = latenessLimit.load (std::memory_order_relaxed) / writerRate.load (std::memory_order_relaxed);
    return std::min (limit, std::max (limit * kOutlierShareOfLimit, kMinOutlierSeconds));
}

void AudioRingSet::setLateness (TimeDll& filter) const noexcept
{
    filter.setLateness (latenessLimit.load (std::memory_order_relaxed) / writerRate.load (std::memory_order_relaxed),
                        outlierSeconds());
}

void AudioRingSet::restartWriter (bool freshConfiguration) noexcept
{
    resetHistory();
    writePosition.store (0, std::memory_order_release);
    historyIndex.store (0, std::memory_order_release);
    if (freshConfiguration)
        writerFilter.reset (writerRate.load (std::memory_order_relaxed), writerBlock.load (std::memory_order_relaxed));
    else
        writerFilter.restart (true);
    setLateness (writerFilter);
    writerFresh = false;
    writerInLateRun.store (false, std::memory_order_release);
    needReset.store (false, std::memory_order_release);
    readerNeedsSync.store (true, std::memory_order_release);
}

void AudioRingSet::restartReader (double x) noexcept
{
    readPosition = {};
    nextReadPosition = {};
    samplesRead.store (0, std::memory_order_relaxed);
    const auto generation = appliedGeneration.load (std::memory_order_acquire);
    if (generation != readerGeneration)
    {
        // A new configuration: the loops start from the nominal periods.
        const double rRate = readerRate.load (std::memory_order_relaxed);
        const int rBlock = readerBlock.load (std::memory_order_relaxed);
        readerTimeFilter.reset (rRate, rBlock);
        positionFilter.reset (rRate, rBlock);
        readerGeneration = generation;
    }
    else
    {
        readerTimeFilter.restart (true);
        positionFilter.restart();
    }
    setLateness (readerTimeFilter);
    waiting = false;
    readStartTime = x;
    readerStarting = true;
    startWaitSamples = 0;
    readerLine.fetch_add (1, std::memory_order_acq_rel);   // after the filters' new lines are out
}

std::int64_t AudioRingSet::toReaderPosition (std::int64_t wp) noexcept
{
    const auto& line = writerFilter.currentLine();
    double t = 0.0;
    if (line.valid && std::abs (static_cast<double> (line.s1 - line.s0)) >= 1e-6)
        t = line.t0
            + static_cast<double> (wp - line.s0) * (line.t1 - line.t0) / static_cast<double> (line.s1 - line.s0);
    return readerTimeFilter.positionAt (t).index;
}

ReadPosition AudioRingSet::writerPositionAt (double t) noexcept
{
    if (! (t > 0.0))
        return {};

    ReadPosition p;
    const int newest = historyIndex.load (std::memory_order_acquire);
    // The slot that the next write fills still holds the oldest entry, so one entry
    // fewer than the history holds can be searched without meeting the newest again.
    for (int step = 0; step < kHistoryEntries - 1; ++step)
    {
        const auto& newer = history[static_cast<std::size_t> ((newest - step - 1) & (kHistoryEntries - 1))].latest();
        if (! newer.valid)
            break;
        if (t > newer.time)
        {
            p = writerFilter.positionAt (t);
            break;
        }
        const auto& older = history[static_cast<std::size_t> ((newest - step - 2) & (kHistoryEntries - 1))].latest();
        if (! older.valid)
            break;
        if (t >= older.time)
        {
            const double span = newer.time - older.time;
            const double offset = static_cast<double> (newer.position - older.position) * (t - older.time) / span;
            // A position that is not finite counts as no match.
            const auto split = ReadPosition::fromSamples (offset);
            if (split.isFinite())
                p = { older.position + split.index, split.fraction };
            break;
        }
    }
    if (p.isZero())
        p = writerFilter.positionAt (t);
    return p;
}

int AudioRingSet::resync (RestartReason reason) noexcept
{
    countRestart (reason);
    readerNeedsSync.store (true, std::memory_order_release);
    return causeOf (reason) == RestartCause::readerLate ? readerJump : underrun;
}

int AudioRingSet::prepareRead (double timeStampMs, int n) noexcept
{
    dataFound = false;
    readerInside.store (false, std::memory_order_seq_cst);
    if (samplesWritten.load (std::memory_order_acquire) <= 0)
        return nothingWritten;
    if (! isConfigured())
        return notConfigured;
    if (needReset.load (std::memory_order_acquire))
        return resetPending;

    const double x = timeStampMs * 0.001;
    if (! std::isfinite (x))
    {
        readerLateMs.store (std::nan (""), std::memory_order_relaxed);
        return resync (RestartReason::readerStampNotATime);
    }
    if (readerNeedsSync.exchange (false, std::memory_order_acq_rel))
        restartReader (x);
    const double delay = startDelay.load (std::memory_order_relaxed);
    if (readerStarting)
    {
        // Calls that come faster than the reader's clock runs are blocks it was held
        // from, delivered back to back: they belong to the time before, and a stream
        // anchored on one of them would run ahead of the writer once they are through.
        // The start waits until the reader has caught up.
        const double clockSeconds = static_cast<double> (startWaitSamples)
            / readerRate.load (std::memory_order_relaxed);
        if (clockSeconds > x - readStartTime + outlierSeconds())
        {
            readStartTime = x;
            startWaitSamples = 0;
        }
        startWaitSamples += n;
        readerStarting = x < readStartTime + delay;
    }
    if (x < readStartTime + delay)
        return waitingForStart;

    const double t = readerTimeFilter.update (x, n);
    const double wRate = writerRate.load (std::memory_order_relaxed);
    bool skipped = false;
    if (readerTimeFilter.jumped())
    {
        // The calls keep coming late: the reader's clock lost time, and its line moved
        // by as much. The read position skips the writer's samples of that time and
        // goes on from there; this block stays silent.
        const double lost = readerTimeFilter.lateness();
        readerLateMs.store (lost * 1000.0, std::memory_order_relaxed);
        countRestart (RestartReason::readerStayedLate, lost * 1000.0, appliedLatenessLimitMs());
        const auto before = writerPositionAt (t - lost);
        const auto after = writerPositionAt (t);
        const double skip = after.minus (before);
        if (before.isZero() || ! std::isfinite (skip) || samplesRead.load (std::memory_order_relaxed) == 0)
        {
            readerNeedsSync.store (true, std::memory_order_release);
            return readerJump;
        }
        positionFilter.shift (skip / wRate);
        nextReadPosition = nextReadPosition.movedBy (skip);
        skipped = true;
    }
    else if (readerTimeFilter.late() && ! readerLateRun)
    {
        // The first call of a late run came the latest.
        readerLateMs.store (readerTimeFilter.lateness() * 1000.0, std::memory_order_relaxed);
        readerLateRun = true;
    }
    if (! readerTimeFilter.behind())
        readerLateRun = false;

    const ReadPosition p = writerPositionAt (t);
    readPosition = nextReadPosition;

    const double q = positionFilter.update ((p.toSamples() - targetLatency.load (std::memory_order_relaxed)) / wRate, n)
        * wRate;
    nextReadPosition = ReadPosition::fromSamples (q);
    if (! p.isFinite() || ! nextReadPosition.isFinite())
        return resync (RestartReason::positionNotFinite);

    double blockRatio = ratio.load (std::memory_order_relaxed);
    if (samplesRead.load (std::memory_order_relaxed) == 0)
        readPosition = nextReadPosition.movedBy (-blockRatio * n);
    else if (n > 0)
    {
        // The block advances at the measured ratio and takes a share of the distance to
        // the position filter's line: the jitter the line still carries never makes the
        // read position jerk, and the latency follows the line within about a second.
        const double measured = positionFilter.currentLine().e2 * wRate / readerBlock.load (std::memory_order_relaxed);
        const auto steady = readPosition.movedBy (measured * n);
        const double share = std::min (1.0, n / (readerRate.load (std::memory_order_relaxed) * kReadFollowSeconds));
        const double most = kPullPpmPerHz * 1e-6 * positionFilter.getBandwidth() * measured * n;
        nextReadPosition = steady.movedBy (std::clamp (share * nextReadPosition.minus (steady), -most, most));
    }
    if (n > 0)
    {
        blockRatio = nextReadPosition.minus (readPosition) / n;
        // The clocks never differ by more than the band: a step of the loops is taken
        // up over the following blocks instead.
        const double nominal = nominalRatio.load (std::memory_order_relaxed);
        const double bounded = std::clamp (blockRatio, nominal * (1.0 - TimeDll::kPeriodBand),
                                           nominal * (1.0 + TimeDll::kPeriodBand));
        if (bounded != blockRatio)
        {
            blockRatio = bounded;
            nextReadPosition = readPosition.movedBy (blockRatio * n);
        }
    }
    if (! std::isfinite (blockRatio) || ! readPosition.isFinite() || ! nextReadPosition.isFinite())
        return resync (RestartReason::positionNotFinite);
    ratio.store (blockRatio, std::memory_order_relaxed);

    writerFilter.decayBandwidth (kWriterBandwidthFloor, kBandwidthDecay);
    readerTimeFilter.decayBandwidth (kReaderTimeBandwidthFloor, kBandwidthDecay);
    positionFilter.decayBandwidth (kPositionBandwidthFloor, kBandwidthDecay);
    samplesRead.fetch_add (n, std::memory_order_relaxed);

    const auto written = writePosition.load (std::memory_order_acquire);
    // The oldest sample the kernel needs must not have been overwritten, even by a
    // block that is being written while this one is read.
    const auto oldestKept = written + writerBlock.load (std::memory_order_relaxed)
        - capacity.load (std::memory_order_relaxed);
    if (std::min (readPosition.index, nextReadPosition.index) - kKernelHalfTaps < oldestKept)
        return resync (RestartReason::overrun);
    // Samples before the stream's start belong to the previous stream (or to none).
    if (readPosition.index - kKernelHalfTaps < 0)
        return waitingForStart;
    if (nextReadPosition.index + kLookAhead < written)
    {
        // Announce the read, then look again: either the writer sees the reader inside
        // and keeps a new configuration back, or the reader sees the request here.
        readerInside.store (true, std::memory_order_seq_cst);
        if (! isConfigured())
        {
            readerInside.store (false, std::memory_order_seq_cst);
            return notConfigured;
        }
        if (waiting && ! writerInLateRun.load (std::memory_order_acquire))
        {
            // The writer has caught up: the gap it left was a restart, put down to a
            // writer later than the limit when one came meanwhile. (A writer whose
            // blocks stay late restarts the stream instead, and counts that.)
            waiting = false;
            const bool late = lateRunAtWait || writerLateRuns.load (std::memory_order_acquire) != lateRunsAtWait;
            if (late)
                countRestart (RestartReason::writerGap, writerRunLateMs.load (std::memory_order_relaxed),
                              writerRunLimitMs.load (std::memory_order_relaxed));
            else
                countRestart (RestartReason::underrun);
        }
        if (skipped)
        {
            readerInside.store (false, std::memory_order_seq_cst);
            return readerJump;
        }
        dataFound = true;
        return dataAvailable;
    }
    // A writer whose next block is overdue is late, not gone: the reader keeps its
    // place, and reads on from there once the writer has caught up.
    const auto writerLine = writerFilter.publishedLine();
    const double outlier = std::max (kMinOutlierSeconds,
                                     latenessLimit.load (std::memory_order_relaxed) / wRate * kOutlierShareOfLimit);
    if (writerLine.valid && t > writerLine.t1 + outlier)
    {
        if (! waiting)
        {
            waiting = true;
            lateRunsAtWait = writerLateRuns.load (std::memory_order_acquire);
            lateRunAtWait = writerInLateRun.load (std::memory_order_acquire);
        }
        return waitingForWriter;
    }
    return resync (RestartReason::underrun);
}

void AudioRingSet::readChannel (float* out, int channel, int numSamples) noexcept
{
    readChannels (&out, &channel, 1, numSamples);
}

void AudioRingSet::readChannels (float* const* outs, const int* channels, int numChannels, int numSamples) noexcept
{
    if (! dataFound)
    {
        for (int i = 0; i < numChannels; ++i)
            std::memset (outs[i], 0, sizeof (float) * static_cast<std::size_t> (std::max (numSamples, 0)));
        return;
    }
    resampleChannels (outs, channels, numChannels, numSamples, readPosition, ratio.load (std::memory_order_relaxed),
                      1.0);
}

void AudioRingSet::resampleChannel (float* out, int channel, int numSamples, ReadPosition start, double r,
                                    double gain) const noexcept
{
    resampleChannels (&out, &channel, 1, numSamples, start, r, gain);
}

void AudioRingSet::resampleChannels (float* const* outs, const int* channels, int numChannels, int numSamples,
                                     ReadPosition start, double r, double gain) const noexcept
{
    if (numSamples <= 0)
        return;
    // Rings are read in groups that share one kernel per output sample.
    constexpr int kGroup = kChannels;
    const float* rings[kGroup];
    float* targets[kGroup];
    const auto cap = static_cast<std::uint32_t> (capacity.load (std::memory_order_relaxed));
    int count = 0;
    for (int i = 0; i < numChannels; ++i)
    {
        if (channels[i] < 0 || channels[i] >= kChannels)
        {
            std::memset (outs[i], 0, sizeof (float) * static_cast<std::size_t> (numSamples));
            continue;
        }
        rings[count] = ring (channels[i]);
        targets[count] = outs[i];
        if (++count == kGroup)
        {
            resampleRings (targets, rings, count, cap, numSamples, start, r, static_cast<float> (gain));
            count = 0;
        }
    }
    if (count > 0)
        resampleRings (targets, rings, count, cap, numSamples, start, r, static_cast<float> (gain));
}
