/*
 * Runs a writer and a reader with drifting clocks against an AudioRingSet in simulated time and
 * measures ratio error, latency, dropouts and tone distortion. After configuring the set, the main
 * loop picks the earliest due event, be it a writer block, a reader call or the release of
 * something a stall held back, and passes it to the deliver or readCall lambda. Both lambdas
 * update the counters and windows declared ahead of the loop, which are condensed into the result
 * at the end. Jitter alters just the stamps handed to the set, not the order of events.
 */
#include "DriftSimulator.h"

#include "KernelResponse.h"

#include "realtime/InterpolationKernel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace
{
constexpr double kStartSeconds = 1.0;   // reference time of the writer's start
constexpr double kReaderOffsetSeconds = 0.0037;
constexpr double kToneAmplitude = 0.891;   // -1 dBFS
// In writer samples: readCall evaluates the ideal tone this far behind the read position.
constexpr double kKernelDelay = 63.0 / 64.0;
constexpr double kBurstStepSeconds = 20e-6;   // held blocks come this far apart when the writer resumes
constexpr double kTonePrerollSeconds = 0.5;   // the writer writes the tone this long before a tone span

// Running sums give mean, RMS and deviation without storing the values. The peak is of the
// absolute value, and with no values each figure is 0.
struct RunningStats
{
    double sum = 0.0;
    double sumSquares = 0.0;
    double peak = 0.0;
    std::int64_t count = 0;

    void add (double v)
    {
        sum += v;
        sumSquares += v * v;
        peak = std::max (peak, std::abs (v));
        ++count;
    }
    double mean() const { return count > 0 ? sum / static_cast<double> (count) : 0.0; }
    double rms() const { return count > 0 ? std::sqrt (sumSquares / static_cast<double> (count)) : 0.0; }
    double deviation() const
    {
        const double m = mean();
        // For nearly constant values rounding can push the mean square slightly below the squared
        // mean; the clamp keeps the square root from returning NaN.
        return count > 0 ? std::sqrt (std::max (sumSquares / static_cast<double> (count) - m * m, 0.0)) : 0.0;
    }
};

// Solves a x = v for a 4 x 4 system (Gaussian elimination with pivoting); false when singular.
bool solve4 (double a[4][5], double x[4])
{
    for (int col = 0; col < 4; ++col)
    {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::abs (a[r][col]) > std::abs (a[pivot][col]))
                pivot = r;
        // Written as a negated comparison so that a NaN pivot is refused too, not just a tiny one.
        if (! (std::abs (a[pivot][col]) > 1e-300))
            return false;
        // Column 4 is the right-hand side and has to move with its row. The caller's matrix is
        // overwritten.
        for (int c = 0; c < 5; ++c)
            std::swap (a[col][c], a[pivot][c]);
        for (int r = col + 1; r < 4; ++r)
        {
            const double f = a[r][col] / a[col][col];
            for (int c = col; c < 5; ++c)
                a[r][c] -= f * a[col][c];
        }
    }
    // Back substitution runs from the last row up, since each row needs the unknowns to its right.
    for (int r = 3; r >= 0; --r)
    {
        double s = a[r][4];
        for (int c = r + 1; c < 4; ++c)
            s -= a[r][c] * x[c];
        x[r] = s / a[r][r];
    }
    return true;
}

// Calls f (m, sin (omega m), cos (omega m)) for m = first, first + 1, ... (count values),
// the sine and cosine by rotation from exact values at the start.
template <typename F>
void forEachPhase (int count, double first, double omega, F&& f)
{
    double s = std::sin (omega * first), c = std::cos (omega * first);
    const double ds = std::sin (omega), dc = std::cos (omega);
    for (int i = 0; i < count; ++i)
    {
        f (first + i, s, c);
        // The new sine is kept aside because the cosine on the next line still needs the old one.
        const double ns = s * dc + c * ds;
        c = c * dc - s * ds;
        s = ns;
    }
}

// The lead time widens a span at its start only, and the end is exclusive: a span from 2 to 5 with
// 0.5 before covers 1.5 up to, but not including, 5.
bool inSpan (const std::vector<DriftScenario::Span>& spans, double scenarioSeconds, double before)
{
    for (const auto& span : spans)
        if (scenarioSeconds >= span.fromSeconds - before && scenarioSeconds < span.toSeconds)
            return true;
    return false;
}
}   // namespace

// Least-squares fit of a sine, a cosine and a constant, with the frequency refined from the given
// omega in radians per sample. What the fit leaves over is returned as RMS in the units of y, so a
// pure tone gives nearly 0 whatever its level, phase or offset. Fewer than 8 samples return 0.
double fittedSineResidualRms (const float* y, int count, double omega)
{
    if (count < 8)
        return 0.0;
    // Counting from the middle, such as -4 to 4 for nine samples, keeps the frequency term largely
    // independent of the phase. k - first recovers the array index, also for even counts, where k
    // lies on halves.
    const double first = -0.5 * (count - 1);
    double a = 0.0, b = 0.0, c = 0.0;
    for (int iteration = 0; iteration < 5; ++iteration)
    {
        // Linearised in the frequency around omega (the first pass fits amplitude,
        // phase and offset alone).
        const bool withFrequency = iteration > 0;
        double m[4][5] {};
        forEachPhase (count, first, omega, [&] (double k, double s, double co) {
            const double v = y[static_cast<int> (k - first)];
            // The fourth column is the derivative of a sin(wk) + b cos(wk) with respect to w,
            // taken at the previous pass's a and b. Its solution is therefore the correction to
            // add to omega.
            const double basis[4] = { s, co, 1.0, withFrequency ? k * (a * co - b * s) : 0.0 };
            for (int r = 0; r < 4; ++r)
            {
                m[r][4] += basis[r] * v;
                for (int col = 0; col < 4; ++col)
                    m[r][col] += basis[r] * basis[col];
            }
        });
        // In the first pass the fourth column is all zero, which would make the system singular. A
        // 1 on the diagonal yields x[3] = 0 and leaves omega alone.
        if (! withFrequency)
            m[3][3] = 1.0;
        double x[4];
        // A singular system ends the refinement with the last values found. If the first pass
        // already fails, a, b and c are zero and the result is the plain RMS of y.
        if (! solve4 (m, x))
            break;
        a = x[0];
        b = x[1];
        c = x[2];
        omega += x[3];
    }
    double sum = 0.0;
    forEachPhase (count, first, omega, [&] (double k, double s, double co) {
        const double e = y[static_cast<int> (k - first)] - (a * s + b * co + c);
        sum += e * e;
    });
    return std::sqrt (sum / count);
}

// Scenario times count from the start of the run, while the loop's own clock is kStartSeconds
// ahead of them, so each comparison adds or subtracts that constant. With tone spans, one channel
// is read inside the spans and judged by a sine fit; without them, settled output is compared
// sample by sample with the ideal tone, unless no channels are read.
DriftResult runDriftSimulation (const DriftScenario& s, AudioRingSet& set, DriftLoopObserver* observer)
{
    DriftResult result;
    set.setHistoryConvention (s.convention);
    int readerBlock = s.readerBlock;
    result.targetLatency = set.configure (s.writerRate, s.writerBlock, s.readerRate, readerBlock, s.marginPercent, 0.0);
    result.latenessLimitMs = set.getLatenessLimitMs();

    // The set is configured with nominal rates, while events follow these true ones. A 48000 Hz
    // writer at +200 ppm really runs at 48009.6 Hz; against an exact 48000 Hz reader the true
    // ratio is 1.0002 writer samples per reader sample.
    const double writerTrueRate = s.writerRate * (1.0 + s.writerDriftPpm * 1e-6);
    const double readerTrueRate = s.readerRate * (1.0 + s.readerDriftPpm * 1e-6);
    result.trueRatio = writerTrueRate / readerTrueRate;
    const double nominalRatio = s.writerRate / s.readerRate;

    // Buffers are sized for the largest block the scenario will ever switch to, so a later change
    // still fits.
    int largestReaderBlock = readerBlock;
    for (const auto& change : s.blockChanges)
        largestReaderBlock = std::max (largestReaderBlock, change.readerBlock);
    const bool spans = ! s.toneSpans.empty();
    const int channels = spans ? std::max (s.channelsRead, 1) : std::clamp (s.channelsRead, 0, AudioRingSet::kChannels);
    std::vector<float> writerBuffer (static_cast<std::size_t> (s.writerBlock));
    std::vector<float> readerStorage (static_cast<std::size_t> (std::max (channels, 1) * largestReaderBlock));
    std::array<float*, AudioRingSet::kChannels> outs {};
    std::array<int, AudioRingSet::kChannels> channelIndices {};
    for (int c = 0; c < channels; ++c)
    {
        outs[static_cast<std::size_t> (c)] = readerStorage.data() + static_cast<std::size_t> (c * largestReaderBlock);
        channelIndices[static_cast<std::size_t> (c)] = c;
    }
    const float* writerChannels[1] = { writerBuffer.data() };
    const int windowSamples = static_cast<int> (std::ceil (s.toneWindowSeconds * s.readerRate));
    // A window closes only after the block that reaches its length, so it can run over by almost
    // one block; the extra block of room takes that.
    std::vector<float> toneWindow (spans ? static_cast<std::size_t> (windowSamples + largestReaderBlock) : 0);
    std::vector<double> secondStarts (static_cast<std::size_t> (s.seconds + 4.0));
    std::vector<double> secondMeans (secondStarts.size());
    result.audioBackAfterStall.assign (s.writerStalls.size(), -1.0);
    std::vector<double> stallReturns (s.writerStalls.size(), -1.0);   // when each stalled writer resumes

    std::mt19937 random (s.seed);
    std::uniform_real_distribution<double> unit (-1.0, 1.0);
    // The level expected at the output: the written amplitude times the kernel's response at the
    // tone's frequency. The writer itself writes the unscaled amplitude.
    const double amplitude = kToneAmplitude
        * (channels > 0 ? kernelAmplitudeAt (kernelPrototype(), s.toneHz / s.writerRate) : 1.0);
    // Radians per writer sample at the nominal rate. Since the tone is counted in samples, the
    // writer's drift shifts its real frequency along with its clock.
    const double toneStep = 2.0 * M_PI * s.toneHz / s.writerRate;

    const double endSeconds = kStartSeconds + s.seconds;
    const double writerPeriod = s.writerBlock / writerTrueRate;
    std::int64_t writerBlockNumber = 0;
    std::int64_t writerGlobalSample = 0;   // the tone's sample counter, continuous through resets
    std::int64_t writerOffset = 0;         // global sample of set position 0
    double lastDeliverySeconds = kStartSeconds;
    double nextReaderSeconds = kStartSeconds + kReaderOffsetSeconds;
    double lastReaderCall = 0.0;
    std::size_t nextLate = 0;
    std::size_t nextChange = 0;
    std::size_t nextShift = 0;
    bool dropping = false;   // the held blocks are lost
    int held = 0;            // writer blocks held by a stall
    std::int64_t heldFirstSample = 0;
    double heldUntil = 0.0;

    RunningStats ratioError;
    RunningStats latency;
    RunningStats toneError;
    double firstDataSeconds = -1.0;
    double lockedSince = -1.0;
    double lockStart = -1.0;
    double windowStart = -1.0;
    RunningStats window;
    RunningStats nominalWindow;
    std::size_t secondCount = 0;
    int toneFilled = 0;
    bool toneGap = false;
    double worstToneRms = 0.0;

    // Writes one block due at the given time, with blockStart as its place in the continuous tone.
    // Outside the tone spans the set gets a block with zero channels, so timing goes on without
    // audio.
    const auto deliver = [&] (std::int64_t blockStart, double seconds) {
        const bool tone = channels > 0
            && (! spans || inSpan (s.toneSpans, seconds - kStartSeconds, kTonePrerollSeconds));
        if (tone)
            forEachPhase (
                s.writerBlock, static_cast<double> (blockStart), toneStep, [&] (double k, double sine, double) {
                    writerBuffer[static_cast<std::size_t> (k - static_cast<double> (blockStart))] = static_cast<float> (
                        kToneAmplitude * sine);
                });
        const double stampMs = (seconds + s.writerJitterMs * 0.001 * unit (random)) * 1000.0;
        const int status = set.write (stampMs, writerChannels, tone ? 1 : 0, s.writerBlock);
        ++result.writeStatus[static_cast<std::size_t> (std::clamp (status, 0, 2))];
        ++result.writerBlocks;
        if (status == AudioRingSet::written || status == AudioRingSet::writerJump)
        {
            // A write position of exactly one block means this block was the first since the
            // position started from zero, so its global sample is that of position 0. Without this
            // update the ideal tone would be out of phase after a restart.
            if (set.getWritePosition() == s.writerBlock)
                writerOffset = blockStart;
            // Refused blocks do not count as deliveries, because the latency estimate and the
            // underrun check extrapolate from this time.
            lastDeliverySeconds = seconds;
        }
    };

    // Machine stalls: what each side held, released one block or call at a time.
    struct Burst
    {
        int count = 0;
        int released = 0;
        double from = 0.0;
        double step = 0.0;
        std::int64_t firstSample = 0;   // the writer's first held block

        bool pending() const { return released < count; }
        // Infinity when nothing is held takes the burst out of the search for the earliest event.
        // From 2.0 s with a step of 1 ms, the third release comes at 2.002 s.
        double next() const { return pending() ? from + released * step : std::numeric_limits<double>::infinity(); }
    };
    Burst writerBurst;
    Burst readerBurst;
    const std::size_t machineStallCount = s.machineStalls.size();
    result.restartsPerMachineStall.assign (machineStallCount, 0);
    result.silenceAfterMachineStall.assign (machineStallCount, 0.0);
    std::vector<int> restartsAtMachineStall (machineStallCount + 1, 0);
    std::size_t machineStallsStarted = 0;
    const auto machineStallEnd = [&] (std::size_t i) {
        return kStartSeconds + s.machineStalls[i].atSeconds + s.machineStalls[i].forMs * 0.001;
    };
    // The stall that holds a block or call due at seconds (machineStallCount: none).
    const auto machineStallHolding = [&] (double seconds) {
        for (std::size_t i = 0; i < machineStallCount; ++i)
            if (seconds >= kStartSeconds + s.machineStalls[i].atSeconds && seconds < machineStallEnd (i))
                return i;
        return machineStallCount;
    };
    // The latest stall that started by seconds (machineStallCount: none).
    const auto latestMachineStall = [&] (double seconds) {
        // The last match wins, which is the latest stall only if the scenario lists them in order
        // of time.
        std::size_t latest = machineStallCount;
        for (std::size_t i = 0; i < machineStallCount; ++i)
            if (seconds >= kStartSeconds + s.machineStalls[i].atSeconds)
                latest = i;
        return latest;
    };

    // One reader call, stamped at callSeconds (before its jitter).
    const auto readCall = [&] (double callSeconds) {
        const double stampMs = (callSeconds + s.readerJitterMs * 0.001 * unit (random)) * 1000.0;
        const int status = set.prepareRead (stampMs, readerBlock);
        // The destructor pairs each prepareRead with a finishRead on every way out, including the
        // early return when there is no data.
        struct FinishRead
        {
            AudioRingSet& set;
            ~FinishRead() { set.finishRead(); }
        } finishRead { set };
        ++result.readStatus[static_cast<std::size_t> (std::clamp (status, 0, 7))];
        ++result.readerBlocks;
        const bool toneCall = spans && inSpan (s.toneSpans, callSeconds - kStartSeconds, 0.0);
        if (spans && ! toneCall)
        {
            // A call outside the spans discards a partly filled window, so no window joins samples
            // from before and after it.
            toneFilled = 0;
            toneGap = false;
        }
        // Silence before the first data is the normal start and is not counted.
        if (status != AudioRingSet::dataAvailable && firstDataSeconds >= 0.0)
        {
            ++result.blocksWithoutData;
            if (held == 0 && ! writerBurst.pending())
                ++result.blocksWithoutDataWhileWriting;
            toneGap = toneGap || toneCall;
            // Silence is measured from the stall's end to the end of this silent block. If the
            // stall ended at 3.000 s and a 10 ms block called at 3.010 s is silent, that makes 20
            // ms.
            if (const auto latest = latestMachineStall (callSeconds); latest < machineStallCount)
                result.silenceAfterMachineStall[latest] = std::max (result.silenceAfterMachineStall[latest],
                                                                    callSeconds + readerBlock / readerTrueRate
                                                                        - machineStallEnd (latest));
        }
        if (status == AudioRingSet::underrun && firstDataSeconds >= 0.0)
        {
            ++result.underruns;
            // The writer counts as running if its last accepted block is less than two periods
            // old, about 5.3 ms for blocks of 128 at 48 kHz.
            if (callSeconds - lastDeliverySeconds < 2.0 * writerPeriod)
                ++result.underrunsWhileWriting;
        }
        if (status != AudioRingSet::dataAvailable)
            return;
        if (firstDataSeconds < 0.0)
            firstDataSeconds = callSeconds;
        // Takes the first call with data at or after the writer's return; the entry is then no
        // longer negative and stays as it is.
        for (std::size_t i = 0; i < s.writerStalls.size(); ++i)
            if (result.audioBackAfterStall[i] < 0.0 && stallReturns[i] >= 0.0 && callSeconds >= stallReturns[i])
                result.audioBackAfterStall[i] = callSeconds - stallReturns[i];

        const double ratio = set.getRatio();
        // A ratio of 1.0003 against a true 1.0002 gives an error of about 100 ppm.
        const double errorPpm = (ratio / result.trueRatio - 1.0) * 1e6;
        if (windowStart < 0.0)
            windowStart = callSeconds;
        window.add (errorPpm);
        nominalWindow.add ((ratio / nominalRatio - 1.0) * 1e6);
        result.ratioBlockPeakFromNominalPpm = std::max (result.ratioBlockPeakFromNominalPpm,
                                                        std::abs (ratio / nominalRatio - 1.0) * 1e6);
        if (callSeconds - windowStart >= 1.0)
        {
            // Lock is judged on means over about a second. One mean outside the tolerance clears
            // the candidate, and the next good window sets it to its own start. Once it has held
            // long enough, lock time counts from the first data to that start: data from 1.01 s
            // and good windows from 4.00 s on give 2.99 s, however long the hold.
            if (std::abs (window.mean()) > s.lockTolerancePpm)
                lockedSince = -1.0;
            else if (lockedSince < 0.0)
                lockedSince = windowStart;
            if (result.lockSeconds < 0.0 && lockedSince >= 0.0 && callSeconds - lockedSince >= s.lockHoldSeconds)
            {
                result.lockSeconds = lockedSince - firstDataSeconds;
                lockStart = lockedSince;
            }
            if (secondCount < secondMeans.size())
            {
                secondStarts[secondCount] = windowStart;
                secondMeans[secondCount++] = window.mean();
            }
            result.ratioSecondPeakFromNominalPpm = std::max (result.ratioSecondPeakFromNominalPpm,
                                                             std::abs (nominalWindow.mean()));
            window = {};
            nominalWindow = {};
            windowStart = callSeconds;
        }

        const bool settled = callSeconds >= kStartSeconds + s.settleSeconds;
        if (settled)
        {
            ratioError.add (errorPpm);
            // The write position moves in whole blocks, so the samples the writer has produced
            // since its last accepted block are added. One millisecond after a block at 48 kHz
            // that is about 48 samples, and it keeps the block's sawtooth out of the latency.
            const double writerNow = static_cast<double> (set.getWritePosition())
                + (callSeconds - lastDeliverySeconds) * writerTrueRate;
            latency.add (writerNow - set.getNextReadPosition().toSamples());
        }

        if (toneCall)
        {
            set.readChannels (outs.data(), channelIndices.data(), 1, readerBlock);
            std::copy (outs[0], outs[0] + readerBlock, toneWindow.begin() + toneFilled);
            toneFilled += readerBlock;
            if (toneFilled >= windowSamples)
            {
                // A window with missing blocks is counted apart and not fitted, since the break in
                // the tone would be read as distortion.
                if (toneGap)
                {
                    ++result.toneWindowsWithGaps;
                }
                else
                {
                    // Radians per writer sample times writer samples per reader sample gives the
                    // tone's step per output sample, the fit's starting point.
                    const double rms = fittedSineResidualRms (toneWindow.data(), toneFilled,
                                                              toneStep * result.trueRatio);
                    if (rms > worstToneRms)
                    {
                        worstToneRms = rms;
                        result.toneWindowWorstSeconds = callSeconds - kStartSeconds;
                    }
                    ++result.toneWindows;
                }
                toneFilled = 0;
                toneGap = false;
            }
        }
        else if (channels > 0 && ! spans)
        {
            set.readChannels (outs.data(), channelIndices.data(), channels, readerBlock);
            const auto start = set.getReadPosition();
            // Output near the beginning of the stream is left out, where the kernel still reaches
            // back to position zero or before it.
            if (settled && start.index - kKernelHalfTaps > 0)
            {
                double fraction = start.fraction;
                std::int64_t index = start.index;
                for (int i = 0; i < readerBlock; ++i)
                {
                    // The set's position becomes a global tone sample by adding writerOffset, so
                    // the ideal sine stays in phase across restarts.
                    const double position = static_cast<double> (index + writerOffset) + fraction - kKernelDelay;
                    const double ideal = amplitude * std::sin (toneStep * position);
                    toneError.add (outs[0][i] - ideal);
                    fraction += ratio;
                    // Whole samples are carried over into the integer index, so the fraction stays
                    // below 1 and loses no precision as the position grows.
                    const double whole = std::floor (fraction);
                    index += static_cast<std::int64_t> (whole);
                    fraction -= whole;
                }
            }
        }
    };

    if (observer != nullptr)
        observer->loopStarts();
    for (;;)
    {
        // A block is due at the end of its period, when its last sample exists. Multiplying the
        // block number instead of adding periods keeps rounding errors from building up over a
        // long run.
        const double writerSeconds = kStartSeconds + static_cast<double> (writerBlockNumber + 1) * writerPeriod;
        const double releaseSeconds = held > 0 ? heldUntil : std::numeric_limits<double>::infinity();
        const double writerBurstSeconds = writerBurst.next();
        const double readerBurstSeconds = readerBurst.next();
        const double eventSeconds = std::min (
            { writerSeconds, nextReaderSeconds, releaseSeconds, writerBurstSeconds, readerBurstSeconds });
        if (eventSeconds >= endSeconds)
            break;
        // The restart total is noted before the first event at or after a stall's start is
        // handled, so restarts caused by that event count for the stall. The walk relies on stalls
        // sorted by time.
        for (; machineStallsStarted < machineStallCount
             && eventSeconds >= kStartSeconds + s.machineStalls[machineStallsStarted].atSeconds;
             ++machineStallsStarted)
            restartsAtMachineStall[machineStallsStarted] = set.getRestartCounts().total();

        // The sides resume from a machine stall, one held block or call at a time.
        if (writerBurstSeconds <= eventSeconds && writerBurstSeconds <= readerBurstSeconds)
        {
            // The sample position is derived from released, so the counter may advance only after
            // the block is delivered.
            deliver (writerBurst.firstSample + static_cast<std::int64_t> (writerBurst.released) * s.writerBlock,
                     writerBurstSeconds);
            ++writerBurst.released;
            continue;
        }
        if (readerBurstSeconds <= eventSeconds)
        {
            ++readerBurst.released;
            // Remembered so that a regular call cannot be stamped earlier than one released from
            // the burst.
            lastReaderCall = readerBurstSeconds;
            readCall (readerBurstSeconds);
            continue;
        }

        // At equal times the release goes ahead of the next block and the next call, which keeps
        // the writer's blocks in order. The whole backlog goes out in this single event: ten
        // blocks are stamped over 180 microseconds with no reader call between them. Dropped
        // blocks are just forgotten.
        if (releaseSeconds <= writerSeconds && releaseSeconds <= nextReaderSeconds)
        {
            // The writer resumes: what it held comes back to back.
            for (int i = 0; i < held && ! dropping; ++i)
                deliver (heldFirstSample + static_cast<std::int64_t> (i) * s.writerBlock,
                         heldUntil + i * kBurstStepSeconds);
            held = 0;
            continue;
        }

        if (writerSeconds <= nextReaderSeconds)
        {
            // Both counters advance before it is known whether the block is delivered, held or
            // lost, so a lost block leaves a gap in the tone instead of pausing it.
            ++writerBlockNumber;
            const std::int64_t blockStart = writerGlobalSample;
            writerGlobalSample += s.writerBlock;
            // A block due while the machine stalls, or while what it held is still
            // coming, is held (or lost).
            if (const auto stall = machineStallHolding (writerSeconds);
                writerBurst.pending() || stall < machineStallCount)
            {
                if (stall < machineStallCount && s.machineStalls[stall].writerDrops)
                    continue;
                // With no burst pending, the condition above guarantees a valid stall index here.
                // Later blocks just raise the count and queue behind the first, even when they
                // fall due after the stall's end.
                if (! writerBurst.pending())
                    writerBurst = { 0, 0, machineStallEnd (stall), s.machineStalls[stall].writerBurstStepMs * 0.001,
                                    blockStart };
                ++writerBurst.count;
                continue;
            }
            for (std::size_t i = 0; i < s.writerStalls.size(); ++i)
            {
                // The first block due from the stall's time on comes forMs late.
                auto& back = stallReturns[i];
                // The return time is fixed once, from the due time of the first affected block and
                // not from the stall's own time. A stall set for 2.000 s that first meets a block
                // due at 2.002 s and lasts 50 ms ends at 2.052 s.
                if (back < 0.0 && writerSeconds >= kStartSeconds + s.writerStalls[i].atSeconds)
                    back = writerSeconds + s.writerStalls[i].forMs * 0.001;
                if (back >= 0.0 && writerSeconds < back && writerSeconds >= kStartSeconds + s.writerStalls[i].atSeconds)
                {
                    if (held++ == 0)
                        heldFirstSample = blockStart;
                    heldUntil = back;
                    dropping = s.writerStalls[i].dropsHeld;
                    break;
                }
            }
            if (held == 0)
                deliver (blockStart, writerSeconds);
            continue;
        }

        // A reader callback.
        if (nextShift < s.readerShifts.size()
            && nextReaderSeconds >= s.readerShifts[nextShift].atSeconds + kStartSeconds)
        {
            // A shift moves this and all later calls. The loop then starts over, because another
            // event may now be due first.
            nextReaderSeconds += s.readerShifts[nextShift++].byMs * 0.001;
            continue;
        }
        if (const auto stall = machineStallHolding (nextReaderSeconds);
            readerBurst.pending() || stall < machineStallCount)
        {
            // Calls due while a burst is still pending are held even though no stall covers them;
            // otherwise they would overtake the older ones. Calls lost to a stall are skipped, but
            // the schedule below moves on in both cases.
            if (stall >= machineStallCount || ! s.machineStalls[stall].readerDrops)
            {
                if (! readerBurst.pending())
                    readerBurst = { 0, 0, machineStallEnd (stall) + s.machineStalls[stall].readerLagMs * 0.001,
                                    s.machineStalls[stall].readerBurstStepMs * 0.001 };
                ++readerBurst.count;
            }
            nextReaderSeconds += readerBlock / readerTrueRate;
            continue;
        }
        double callSeconds = nextReaderSeconds;
        // Unlike a shift, a late callback delays this one call and leaves the schedule where it
        // was.
        if (nextLate < s.lateCallbacks.size() && callSeconds >= s.lateCallbacks[nextLate].atSeconds + kStartSeconds)
            callSeconds += s.lateCallbacks[nextLate++].byMs * 0.001;
        // Calls never go back in time. If the call due at 1.000 s comes at 1.020 s, those due at
        // 1.010 and 1.020 s are also made at 1.020 s.
        callSeconds = std::max (callSeconds, lastReaderCall);
        lastReaderCall = callSeconds;
        if (nextChange < s.blockChanges.size() && callSeconds >= s.blockChanges[nextChange].atSeconds + kStartSeconds)
        {
            // The new size takes effect before the schedule advances, so this call already lasts
            // the new block's time. The set is given its current ratio, where the first
            // configuration passed 0.0.
            readerBlock = s.blockChanges[nextChange++].readerBlock;
            result.targetLatency = set.configure (s.writerRate, s.writerBlock, s.readerRate, readerBlock,
                                                  s.marginPercent, set.getRatio());
        }
        nextReaderSeconds += readerBlock / readerTrueRate;
        // A late callback can be pushed past the end although its due time was not.
        if (callSeconds >= endSeconds)
            break;

        readCall (callSeconds);
    }

    if (observer != nullptr)
        observer->loopEnds();
    result.restarts = set.getRestartCounts();
    // Stalls that never began, and the extra last entry, get the final total. With totals of 1 and
    // 3 at two stalls and 4 at the end, the differences below give 2 and 1 restarts.
    for (; machineStallsStarted <= machineStallCount; ++machineStallsStarted)
        restartsAtMachineStall[machineStallsStarted] = result.restarts.total();
    for (std::size_t i = 0; i < machineStallCount; ++i)
        result.restartsPerMachineStall[i] = restartsAtMachineStall[i + 1] - restartsAtMachineStall[i];
    for (std::size_t i = 0; i < secondCount; ++i)
    {
        result.secondStarts.push_back (secondStarts[i] - kStartSeconds);
        result.secondMeansPpm.push_back (secondMeans[i]);
    }
    result.overruns = result.restarts.of (AudioRingSet::RestartCause::overrun);
    // Windows from before the lock are left out; if lock was never reached, lockStart is still
    // negative and the peak is not touched.
    for (std::size_t i = 0; i < secondCount; ++i)
        if (lockStart >= 0.0 && secondStarts[i] >= lockStart)
            result.ratioSecondPeakAfterLockPpm = std::max (result.ratioSecondPeakAfterLockPpm,
                                                           std::abs (secondMeans[i]));
    result.ratioErrorMeanPpm = ratioError.mean();
    result.ratioErrorRmsPpm = ratioError.rms();
    result.ratioErrorPeakPpm = ratioError.peak;
    result.latencyMean = latency.mean();
    // This is the deviation about the mean, so a constant latency gives 0 whatever its size.
    result.latencyRms = latency.deviation();
    result.checkedSamples = toneError.count;
    // Decibels relative to the RMS of the written tone, about 0.630: an error of 0.00063 RMS gives
    // -60 dB. The floor keeps the logarithm finite for a zero error, and with no checked samples
    // the field keeps its initial value.
    if (toneError.count > 0)
        result.outputErrorDb = 20.0 * std::log10 (std::max (toneError.rms(), 1e-20) / (kToneAmplitude / M_SQRT2));
    if (result.toneWindows > 0)
        result.toneWindowResidualDb = 20.0 * std::log10 (std::max (worstToneRms, 1e-20) / (kToneAmplitude / M_SQRT2));
    return result;
}
