/*
 * Fits a smooth line of time against sample count to jittery block time stamps, using a
 * second-order delay-locked loop. After reset, the first update starts a line and later ones
 * predict the block's time, correct the line by a fraction of the error and publish it. Stamps
 * that are far too late are ignored, unless they stay late long enough to move the whole line.
 * positionAt works from the published copy and not from the line being updated.
 */
#include "realtime/TimeDll.h"

#include <algorithm>
#include <cmath>
#include <limits>

void TimeDll::reset (double rate, int blockSize) noexcept
{
    nominalBlock = blockSize > 0 ? blockSize : 1;
    samplePeriod = rate > 0.0 ? 1.0 / rate : 0.0;
    nominalPeriodSeconds = nominalBlock * samplePeriod;
    // reset forgets the measured period, whereas restart alone keeps it, so a restarted line
    // begins at the speed already learned.
    measuredPeriod = 0.0;
    restart();
    configured.store (true, std::memory_order_release);
}

void TimeDll::restart (bool keepPhase) noexcept
{
    // The old line is saved before it is invalidated, and first is tested before it is set again:
    // a line that never received a stamp has no phase worth keeping.
    phaseLine = line;
    phaseLine.valid = keepPhase && line.valid && ! first;
    first = true;
    starting = false;
    line.valid = false;
    publish();
    jump = false;
    lateStamp = false;
    // NaN means that no run of late stamps is in progress.
    lateRunStart = std::numeric_limits<double>::quiet_NaN();
}

void TimeDll::setLateness (double limitSeconds, double outlierSeconds) noexcept
{
    lateLimit = limitSeconds;
    outlierLimit = outlierSeconds;
}

void TimeDll::startLine (double x, int n) noexcept
{
    const double period = phaseLine.t1 - phaseLine.t0;
    if (phaseLine.valid && n == nominalBlock && period > 0.0)
    {
        // The time the old line gives the block nearest this one.
        const double onLine = phaseLine.t1 + std::round ((x - phaseLine.t1) / period) * period;
        // With a period of 10 ms and the old t1 at 1.000 s, a stamp at 1.0312 s lies nearest to
        // 1.030 s. The 1.2 ms between them is under a quarter period, so the stamp snaps if
        // kPhaseSnapSeconds allows it too.
        if (std::abs (x - onLine) <= std::min (kPhaseSnapSeconds, 0.25 * period))
            x = onLine;
    }
    phaseLine.valid = false;
    line.t0 = x;
    line.e2 = measuredPeriod > 0.0 ? measuredPeriod : nominalPeriodSeconds;
    line.t1 = x + line.e2;
    line.s0 = n;
    line.s1 = static_cast<std::int64_t> (n) + nominalBlock;
    line.valid = true;
    publish();
    first = false;
    starting = true;
    lastStamp = x;
}

double TimeDll::update (double x, int n) noexcept
{
    if (! configured.load (std::memory_order_acquire))
        return line.t0;

    jump = false;
    lateStamp = false;
    if (first)
    {
        startLine (x, n);
        return line.t0;
    }

    // A block of another size than nominal moves the prediction in proportion: half a block, half
    // a period.
    const double blocks = static_cast<double> (n) / nominalBlock;
    double predicted = line.t0 + blocks * (line.t1 - line.t0);
    double err = x - predicted;
    if (err > outlierLimit)
    {
        if (std::isnan (lateRunStart))
        {
            lateRunStart = x;
            lateRunLateness = err;
            lateRunLeast = err;
            lateRunProgressAt = x;
            lateRunSum = 0.0;
            lateRunCount = 0;
        }
        else if (err < lateRunLeast - kCatchUpProgressSeconds)
        {
            // Less late than before: the thread is catching up, if slowly. What the
            // line moves by, should the stamps stop coming closer, counts from here.
            lateRunLeast = err;
            lateRunProgressAt = x;
            lateRunSum = 0.0;
            lateRunCount = 0;
        }
        lateRunSum += err;
        ++lateRunCount;
        const double catchUpWindow = kCatchUpPeriods * nominalPeriodSeconds + kCatchUpSeconds;
        // Both waits must pass: one since the run began, extended by its first lateness, and one
        // since the stamps last came closer.
        if (x - lateRunStart > lateRunLateness + catchUpWindow && x - lateRunProgressAt > catchUpWindow)
        {
            // Still late where a held-off thread would have caught up long ago, and no
            // longer coming closer: the line moves by the mean lateness since the stamps
            // last came closer and goes on from there.
            jump = true;
            lateBy = lateRunSum / lateRunCount;
            // shift moves the line itself, but predicted was computed from the old one and has to
            // follow by hand.
            shift (lateBy);
            predicted += lateBy;
            err = x - predicted;
        }
        else if (err > lateLimit)
        {
            lateStamp = true;
            lateBy = err;
        }
    }
    else
    {
        lateRunStart = std::numeric_limits<double>::quiet_NaN();
    }

    if (starting)
    {
        // Blocks held back while the line started come back to back: the line starts
        // from the last of them.
        if (err < 0.0 && x - lastStamp < 0.5 * blocks * nominalPeriodSeconds)
        {
            // The sample count still advances by n while the time is anchored afresh, so positions
            // count every block. The period estimate stays untouched and the filter below is
            // skipped.
            line.s0 += n;
            line.s1 = line.s0 + nominalBlock;
            line.t0 = x;
            line.t1 = x + line.e2;
            lastStamp = x;
            publish();
            return x;
        }
        starting = false;
    }
    lastStamp = x;

    // With the error zeroed, the line advances by its own period and the late stamp leaves no
    // trace in it.
    if (err > outlierLimit)
    {
        // Late: the block is where it was expected.
        err = 0.0;
        ++outlierCount;
    }

    // w sets how strongly an error acts. At 1 Hz, 48000 Hz and 480 samples it is about 0.063, so a
    // stamp 1 ms late moves t1 by about 0.089 ms and the period by about 0.004 ms.
    const double w = 2.0 * M_PI * getBandwidth() * n * samplePeriod;
    line.s1 = line.s0 + nominalBlock + n;
    line.s0 += n;
    line.t0 = predicted;
    line.valid = true;
    const double previousPeriod = line.e2;
    line.t1 = predicted + M_SQRT2 * w * err + previousPeriod;
    // The band around the nominal period keeps a run of bad stamps from dragging the speed away.
    line.e2 = std::clamp (previousPeriod + w * w * err, nominalPeriodSeconds * (1.0 - kPeriodBand),
                          nominalPeriodSeconds * (1.0 + kPeriodBand));
    measuredPeriod = line.e2;
    publish();
    return predicted;
}

void TimeDll::shift (double seconds) noexcept
{
    // Both ends move together, so the slope, and with it the measured speed, is unchanged.
    line.t0 += seconds;
    line.t1 += seconds;
    lateRunStart = std::numeric_limits<double>::quiet_NaN();
    publish();
}

void TimeDll::publish() noexcept
{
    published.publish (line);
}

ReadPosition TimeDll::positionOnLine (const TimeDllLine& l, double x) noexcept
{
    // An invalid or nearly vertical line gives position zero instead of a division by almost
    // nothing; the negated test also catches NaN.
    if (! l.valid || ! (std::abs (l.t1 - l.t0) >= 1e-6))
        return {};
    // From 480 at 1.00 s to 960 at 1.01 s, a time of 1.0025 s gives 120 past s0, position 600.
    // Times before t0 extrapolate backwards. Splitting before s0 is added keeps the fraction
    // precise at large counts.
    const double p = static_cast<double> (l.s1 - l.s0) * (x - l.t0) / (l.t1 - l.t0);
    const auto split = ReadPosition::fromSamples (p);
    return { l.s0 + split.index, split.fraction };
}

ReadPosition TimeDll::positionAt (double x) noexcept
{
    return positionOnLine (published.latest(), x);
}

void TimeDll::decayBandwidth (double floorHz, double factor) noexcept
{
    // Moves the bandwidth part of the way to the floor: from 1.0 with floor 0.1 and factor 0.1 it
    // becomes 0.91. A failed exchange reloads current, so the step is recomputed from the newest
    // value.
    auto current = bandwidth.load (std::memory_order_relaxed);
    while (
        ! bandwidth.compare_exchange_weak (current, current - (current - floorHz) * factor, std::memory_order_relaxed))
    {
    }
}
