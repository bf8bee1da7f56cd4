/*
 * Turns the rates, block sizes and margin of a writer and a reader into a target latency, a
 * lateness limit and a ring capacity. planRingConfiguration copies the request, stops early with a
 * reason in validity if the figures are unusable, and otherwise derives each value from the ones
 * before it. result then condenses the plan into one number.
 */
#include "realtime/RingConfiguration.h"

#include "realtime/InterpolationKernel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
int nextPowerOfTwo (double value) noexcept
{
    // Doubles until value is reached or the cap stops it, so 15105 gives 16384 and anything above
    // the cap gives the cap.
    int capacity = 1;
    while (capacity < RingConfiguration::kMaxCapacity && capacity < value)
        capacity *= 2;
    return capacity;
}
}   // namespace

double RingConfiguration::result() const noexcept
{
    switch (validity)
    {
        case Validity::valid: return targetLatency;
        case Validity::readerRateOutOfRange: return std::numeric_limits<double>::infinity();
        case Validity::blockNotPositive: return 0.0;
    }
    return 0.0;
}

RingConfiguration planRingConfiguration (double writerRate, int writerBlock, double readerRate, int readerBlock,
                                         double marginPercent, double initialRatio) noexcept
{
    RingConfiguration plan;
    plan.writerRate = writerRate;
    plan.readerRate = readerRate;
    plan.writerBlock = writerBlock;
    plan.readerBlock = readerBlock;
    plan.requestedMarginPercent = marginPercent;
    plan.marginPercent = marginPercent;

    // Written as a negated range check so that a NaN rate is refused too.
    if (! (readerRate >= RingConfiguration::kMinReaderRate && readerRate <= RingConfiguration::kMaxReaderRate))
    {
        plan.validity = RingConfiguration::Validity::readerRateOutOfRange;
        return plan;
    }
    if (writerBlock < 1 || readerBlock < 1 || ! (writerRate > 0.0) || ! std::isfinite (writerRate))
    {
        plan.validity = RingConfiguration::Validity::blockNotPositive;
        return plan;
    }

    plan.validity = RingConfiguration::Validity::valid;
    plan.initialRatio = std::isfinite (initialRatio) && std::abs (initialRatio) >= 0.01 ? initialRatio
                                                                                        : writerRate / readerRate;

    // Writer samples per percent of margin.
    const double perPercent = (readerBlock / readerRate + writerBlock / writerRate) * 2.0 * writerRate / 100.0;
    const double fixedPart = static_cast<double> (writerBlock) + readerBlock + kKernelTaps;
    // The capacity must hold twice the target plus the fixed part, so half the cap less that part
    // is the most the target can be. With two blocks of 512 the fixed part is 1057 and the limit
    // 130015.
    const double largestTarget = RingConfiguration::kMaxCapacity / 2.0 - fixedPart;
    const double wanted = perPercent * std::max (marginPercent, 0.0);
    if (wanted > largestTarget)
    {
        // Blocks too large for the cap make the limit negative; the margin then becomes zero.
        plan.marginClamped = true;
        plan.marginPercent = std::max (largestTarget, 0.0) / perPercent;
    }
    else
    {
        plan.marginPercent = std::max (marginPercent, 0.0);
    }
    plan.targetLatency = perPercent * plan.marginPercent;
    const double taken = std::max (readerBlock * writerRate / readerRate,
                                   static_cast<double> (writerBlock) + kKernelTaps);
    plan.latenessLimit = std::max (plan.targetLatency - taken,
                                   RingConfiguration::kMinLatenessLimitSeconds * writerRate);

    // At 48000 Hz on both sides, blocks of 512 and a margin of 100, the target is 2048. The three
    // needs are 16384, 6210 and 15105, so the capacity is 16384.
    const double needed = std::max (
        { static_cast<double> (readerBlock) * RingConfiguration::kReaderBlocksHeld,
          2.0 * (plan.targetLatency + fixedPart),
          plan.targetLatency + fixedPart + RingConfiguration::kMachineStallSeconds * writerRate });
    plan.capacity = nextPowerOfTwo (needed);
    return plan;
}
