/*
 * Runs one set of tests over the portable, SSE2 and AVX2 forms of the resampler, skipping those
 * the processor lacks. Most tests fill a ring, read it through the fixture's one-channel helper,
 * and compare the result with a known signal, a second layout of the same samples or the portable
 * form. The multichannel test calls the resampler directly and uses the helper as its reference. A
 * read is set by a start position, held as a whole part and a fraction, and a ratio, the ring
 * samples advanced per output sample.
 */
#include "realtime/Resampler.h"

#include "KernelResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t kCapacity = 4096;

// Names the tests as well as the skip message, so each result must be distinct and valid in a test
// name.
std::string arithmeticName (ResamplerArithmetic a)
{
    switch (a)
    {
        case ResamplerArithmetic::portable: return "Portable";
        case ResamplerArithmetic::sse2: return "Sse2";
        case ResamplerArithmetic::avx2: return "Avx2";
    }
    return "Unknown";
}

class ResamplerArithmetics : public ::testing::TestWithParam<ResamplerArithmetic>
{
protected:
    // Skipping here keeps the test body from running, so instructions the processor lacks are not
    // reached.
    void SetUp() override
    {
        if (! isResamplerArithmeticAvailable (GetParam()))
            GTEST_SKIP() << "this processor lacks " << arithmeticName (GetParam());
    }

    // Reads n samples of one channel; the ring's size is passed as its capacity.
    std::vector<float> read (const std::vector<float>& ring, int n, ReadPosition start, double ratio, float gain = 1.0f)
    {
        // The fill value lies outside the signals used here, so an output sample that was not
        // written fails the comparison.
        std::vector<float> out (static_cast<std::size_t> (n), -99.0f);
        float* outs[] = { out.data() };
        const float* rings[] = { ring.data() };
        resampleRingsWith (GetParam(), outs, rings, 1, static_cast<std::uint32_t> (ring.size()), n, start, ratio, gain);
        return out;
    }
};
}   // namespace

TEST_P (ResamplerArithmetics, ConstantOneReadsBackAsOneAtAnyFraction)
{
    const std::vector<float> ring (kCapacity, 1.0f);
    // Includes both ends of the range, the 1/32 phase steps and a point halfway between two of
    // them.
    for (double fraction : { 0.0, 1.0 / 64.0, 0.03125, 0.25, 0.5, 0.7654321, 31.0 / 32.0, 0.999999999 })
    {
        const auto out = read (ring, 1, { 100, fraction }, 1.0);
        EXPECT_NEAR (out[0], 1.0f, 2e-6f) << "fraction " << fraction;
    }
    // Every fraction the ratio passes through, across the ring's end too.
    const auto out = read (ring, 2000, { 4000, 0.1 }, 1.0 + 1.0 / 997.0);
    // The fraction moves by 1/997 per sample, so 2000 samples sweep its range about twice, and the
    // position passes 4096 after about 96 of them.
    for (float v : out)
        ASSERT_NEAR (v, 1.0f, 2e-6f);
}

TEST_P (ResamplerArithmetics, ToneComesOutDelayedBy63Over64Sample)
{
    // A tone well inside the pass band: the output is the tone 63/64 sample earlier,
    // scaled by the kernel's gain at that frequency.
    const double step = 2.0 * M_PI * 997.0 / 48000.0;
    std::vector<float> ring (kCapacity);
    // The tone does not fit the ring a whole number of times, so the read has to stay clear of the
    // ring's end: it runs from 200.37 to about 1288.
    for (std::uint32_t i = 0; i < kCapacity; ++i)
        ring[i] = static_cast<float> (0.5 * std::sin (step * i));
    const double gain = kernelAmplitudeAt (kernelPrototype(), 997.0 / 48000.0);
    const double ratio = 48000.0 / 44100.0;
    const ReadPosition start { 200, 0.37 };
    const auto out = read (ring, 1000, start, ratio);
    double worst = 0.0;
    for (int i = 0; i < 1000; ++i)
    {
        // The first output, read at 200.37, must match the tone at 199.385625.
        const double position = start.toSamples() + i * ratio - 63.0 / 64.0;
        worst = std::max (worst,
                          std::abs (out[static_cast<std::size_t> (i)] - 0.5 * gain * std::sin (step * position)));
    }
    // Relative to the tone's amplitude of 0.5, -95 dB allows an error of about 9e-6.
    EXPECT_LT (20.0 * std::log10 (worst / 0.5), -95.0);
}

TEST_P (ResamplerArithmetics, ReadingAcrossTheRingEndEqualsAnUnbrokenRing)
{
    // A fixed seed gives the same noise on each run.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> ring (kCapacity);
    for (auto& v : ring)
        v = noise (random);
    // The same samples laid out so that the read does not wrap.
    std::vector<float> unwrapped (kCapacity);
    // Rotated by half the ring: index 2008 here holds what the ring has at 4056.
    for (std::uint32_t i = 0; i < kCapacity; ++i)
        unwrapped[i] = ring[(i + kCapacity / 2) % kCapacity];

    // Starts at 4056.3 and ends near 4114.9, so it passes the end at 4096; the second read covers
    // the same samples from 2008.3.
    const auto wrapped = read (ring, 64, { kCapacity - 40, 0.3 }, 0.93);
    const auto straight = read (unwrapped, 64, { kCapacity / 2 - 40, 0.3 }, 0.93);
    for (std::size_t i = 0; i < wrapped.size(); ++i)
        EXPECT_FLOAT_EQ (wrapped[i], straight[i]) << "sample " << i;
}

TEST_P (ResamplerArithmetics, AgreesWithThePortableArithmetic)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> ring (kCapacity);
    for (auto& v : ring)
        v = noise (random);
    // The negative start also checks that positions before index 0 are wrapped alike, and the gain
    // of 0.5 that it is applied alike.
    const auto out = read (ring, 3000, { -50, 0.9 }, 1.0884353741496597, 0.5f);

    std::vector<float> expected (3000);
    float* outs[] = { expected.data() };
    const float* rings[] = { ring.data() };
    resampleRingsWith (ResamplerArithmetic::portable, outs, rings, 1, kCapacity, 3000, { -50, 0.9 }, 1.0884353741496597,
                       0.5f);
    // Forms may round differently, hence a tolerance; the portable instance compares with itself.
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR (out[i], expected[i], 1e-5f) << "sample " << i;
}

TEST_P (ResamplerArithmetics, ChannelsReadTogetherEqualChannelsReadAlone)
{
    // The device's twenty channels, and more channels than are read at once over a block
    // that ends inside a span.
    const struct
    {
        int channels;
        int samples;
    } cases[] = { { 20, 256 }, { 23, 250 } };
    for (const auto& [channels, samples] : cases)
    {
        std::vector<std::vector<float>> rings (static_cast<std::size_t> (channels), std::vector<float> (kCapacity));
        // Each channel gets its own frequency, so swapped or mixed channels cannot pass.
        for (int c = 0; c < channels; ++c)
            for (std::uint32_t i = 0; i < kCapacity; ++i)
                rings[static_cast<std::size_t> (c)][i] = static_cast<float> (std::sin (0.001 * (c + 1) * i));
        std::vector<std::vector<float>> together (static_cast<std::size_t> (channels),
                                                  std::vector<float> (static_cast<std::size_t> (samples)));
        std::vector<float*> outs;
        std::vector<const float*> sources;
        for (int c = 0; c < channels; ++c)
        {
            // These pointers stay valid because the vectors are not resized after this.
            outs.push_back (together[static_cast<std::size_t> (c)].data());
            sources.push_back (rings[static_cast<std::size_t> (c)].data());
        }
        resampleRingsWith (GetParam(), outs.data(), sources.data(), channels, kCapacity, samples, { 1000, 0.25 },
                           0.91875, 1.0f);
        for (int c = 0; c < channels; ++c)
        {
            const auto alone = read (rings[static_cast<std::size_t> (c)], samples, { 1000, 0.25 }, 0.91875);
            // Exact equality: how channels are grouped must not change even the rounding.
            for (std::size_t i = 0; i < alone.size(); ++i)
                ASSERT_EQ (alone[i], together[static_cast<std::size_t> (c)][i])
                    << channels << " channels, channel " << c << " sample " << i;
        }
    }
}

TEST_P (ResamplerArithmetics, PositionsOrRatiosThatAreNotFiniteGiveSilence)
{
    // With a ring of ones, and a helper that fills its output with -99, zeros can only come from
    // the resampler writing silence.
    const std::vector<float> ring (kCapacity, 1.0f);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each case spoils either the fraction or the ratio and leaves the other finite.
    const std::pair<ReadPosition, double> cases[] = {
        { { 10, nan }, 1.0 }, { { 10, inf }, 1.0 }, { { 10, 0.5 }, nan }, { { 10, 0.5 }, -inf }
    };
    for (const auto& [start, ratio] : cases)
        for (float v : read (ring, 16, start, ratio))
            ASSERT_EQ (v, 0.0f);
}

// All three forms are listed on any processor; SetUp decides which of them run.
INSTANTIATE_TEST_SUITE_P (Arithmetics, ResamplerArithmetics,
                          ::testing::Values (ResamplerArithmetic::portable, ResamplerArithmetic::sse2,
                                             ResamplerArithmetic::avx2),
                          [] (const auto& info) { return arithmeticName (info.param); });
