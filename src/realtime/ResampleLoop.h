#pragma once

// The resampler's per-sample loop, shared by the arithmetic variants. Included only by
// the files that define a variant; everything here has internal linkage so that a
// variant built for wider vectors never lends its code to another file.

#include "realtime/InterpolationTables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Walks the output samples of one read: for each, the kernel row and blend weight that
// its fraction gives, and the ring index of its first tap.
class KernelWalk
{
public:
    struct Step
    {
        int row;
        float weight;
        std::uint32_t base;   // index of the first tap, modulo the capacity
    };

    KernelWalk (std::int64_t startIndex, double startFraction, double readRatio, std::uint32_t capacity) noexcept
        : index (startIndex), fraction (startFraction), ratio (readRatio), mask (capacity - 1)
    {
    }

    // This output sample's step; the walk moves on to the next sample.
    Step next() noexcept
    {
        const double phase = fraction * kKernelPhases;
        const int row = static_cast<int> (phase);
        const Step step { row, static_cast<float> (phase - row),
                          static_cast<std::uint32_t> (static_cast<std::uint64_t> (index - kKernelHalfTaps)) & mask };
        fraction += ratio;
        const double whole = std::floor (fraction);
        index += static_cast<std::int64_t> (whole);
        fraction -= whole;
        return step;
    }

private:
    std::int64_t index;
    double fraction;
    const double ratio;
    const std::uint32_t mask;
};

// The kernel's taps for x at base: from the ring itself, or through wrapped (kPaddedTaps
// long) when they run over the ring's end.
inline const float* kernelInput (const float* ring, std::uint32_t base, std::uint32_t capacity, float* wrapped) noexcept
{
    if (base + kKernelTaps <= capacity)
        return ring + base;
    for (std::uint32_t k = 0; k < kKernelTaps; ++k)
        wrapped[k] = ring[(base + k) & (capacity - 1)];
    return wrapped;
}

// Output samples per span: a span of every channel is computed into a small block of
// rows next to each other and then copied out, so the channels' outputs are written one
// after the other whatever their layout. (Written sample by sample straight into
// channels a power of two apart, such as an audio buffer of 2048-sample channels, the
// outputs share a few cache sets and evict each other: the read took twice as long.)
constexpr int kSpanSamples = 64;
constexpr int kSpanChannels = 20;

// Ops supplies: Kernel blend (const float* thisPhase, const float* toNext, float w) and
// float dot (const Kernel&, const float* x), x holding the 33 samples of the kernel.
template <typename Ops>
inline void resampleLoop (float* const* outs, const float* const* rings, int numChannels, std::uint32_t capacity,
                          int numSamples, std::int64_t index, double fraction, double ratio, float gain) noexcept
{
    const InterpolationTables& tables = interpolationTables();
    alignas (32) float wrapped[InterpolationTables::kPaddedTaps] {};
    alignas (64) float span[kSpanChannels][kSpanSamples];

    for (int firstChannel = 0; firstChannel < numChannels; firstChannel += kSpanChannels)
    {
        const int channels = std::min (kSpanChannels, numChannels - firstChannel);
        KernelWalk walk (index, fraction, ratio, capacity);
        for (int first = 0; first < numSamples; first += kSpanSamples)
        {
            const int count = std::min (kSpanSamples, numSamples - first);
            for (int i = 0; i < count; ++i)
            {
                const auto step = walk.next();
                const auto kernel = Ops::blend (tables.thisPhase[step.row], tables.toNextPhase[step.row], step.weight);
                for (int c = 0; c < channels; ++c)
                    span[c][i] = Ops::dot (kernel, kernelInput (rings[firstChannel + c], step.base, capacity, wrapped))
                        * gain;
            }
            for (int c = 0; c < channels; ++c)
                std::memcpy (outs[firstChannel + c] + first, span[c],
                             sizeof (float) * static_cast<std::size_t> (count));
        }
    }
}
}   // namespace
