#include "realtime/TimeDll.h"

#include <algorithm>
#include <cmath>

void TimeDll::reset (double rate, int blockSize) noexcept
{
    nominalBlock = blockSize > 0 ? blockSize : 1;
    samplePeriod = rate > 0.0 ? 1.0 / rate : 0.0;
    nominalPeriodSeconds = nominalBlock * samplePeriod;
    measuredPeriod = 0.0;
    restart();
    configured.store (true, std::memory_order_release);
}

void TimeDll::restart() noexcept
{
    first = true;
    starting = false;
    line.valid = false;
    publish();
    jump = false;
}

void TimeDll::setLateness (double limitSeconds, double outlierSeconds) noexcept
{
    lateLimit = limitSeconds;
    outlierLimit = outlierSeconds;
}

void TimeDll::startLine (double x, int n) noexcept
{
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
    if (first)
    {
        startLine (x, n);
        return line.t0;
    }

    const double blocks = static_cast<double> (n) / nominalBlock;
    const double predicted = line.t0 + blocks * (line.t1 - line.t0);
    double err = x - predicted;
    if (err > lateLimit)
    {
        jump = true;
        lateBy = err;
        return predicted;
    }

    if (starting)
    {
        // Blocks held back while the line started come back to back: the line starts
        // from the last of them.
        if (err < 0.0 && x - lastStamp < 0.5 * blocks * nominalPeriodSeconds)
        {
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

    if (err > outlierLimit)
    {
        // Late, but within what the stream covers: the block is where it was expected.
        err = 0.0;
        ++outlierCount;
    }

    const double w = 2.0 * M_PI * getBandwidth() * n * samplePeriod;
    line.s1 = line.s0 + nominalBlock + n;
    line.s0 += n;
    line.t0 = predicted;
    line.valid = true;
    const double previousPeriod = line.e2;
    line.t1 = predicted + M_SQRT2 * w * err + previousPeriod;
    line.e2 = std::clamp (previousPeriod + w * w * err, nominalPeriodSeconds * (1.0 - kPeriodBand),
                          nominalPeriodSeconds * (1.0 + kPeriodBand));
    measuredPeriod = line.e2;
    publish();
    return predicted;
}

void TimeDll::publish() noexcept
{
    published.publish (line);
}

ReadPosition TimeDll::positionOnLine (const TimeDllLine& l, double x) noexcept
{
    if (! l.valid || ! (std::abs (l.t1 - l.t0) >= 1e-6))
        return {};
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
    auto current = bandwidth.load (std::memory_order_relaxed);
    while (! bandwidth.compare_exchange_weak (current, current - (current - floorHz) * factor,
                                              std::memory_order_relaxed))
    {
    }
}
