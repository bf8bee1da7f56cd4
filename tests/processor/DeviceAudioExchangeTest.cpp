#include "processor/DeviceAudioExchange.h"

#include "support/AudioThreadChecks.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kExchangeBlock = 128;
constexpr double kPeriodMs = 1000.0 * kExchangeBlock / 48000.0;
constexpr int kDeviceInputs = 12;

struct RoutingCase
{
    const char* name;
    std::vector<std::pair<int, int>> routing;   // changes to the identity
    int hostInputChannels;
    bool released;
    std::array<float, kDeviceInputs> expected;   // what each device input holds; host channel h carries h + 1
};

class DeviceAudioExchangeRouting : public ::testing::TestWithParam<RoutingCase>
{
};
}   // namespace

// The host writes twelve channels (channel h holding h + 1) at 48 kHz; the device reads
// them into its inputs a third of a block later, as the routing says.
TEST_P (DeviceAudioExchangeRouting, DeviceInputsHoldTheRoutedHostChannelsOrSilence)
{
    const auto& c = GetParam();
    auto exchange = std::make_unique<DeviceAudioExchange>();
    for (const auto& [host, device] : c.routing)
        ASSERT_TRUE (exchange->routing.set (host, device));
    exchange->configure (48000.0, kExchangeBlock, kExchangeBlock, 100, 1.0, 1.0, true);

    std::vector<std::vector<float>> host (12, std::vector<float> (kExchangeBlock));
    std::vector<const float*> hostChannels;
    for (int h = 0; h < 12; ++h)
    {
        host[static_cast<std::size_t> (h)].assign (kExchangeBlock, static_cast<float> (h + 1));
        hostChannels.push_back (host[static_cast<std::size_t> (h)].data());
    }
    std::vector<std::vector<float>> device (kDeviceInputs, std::vector<float> (kExchangeBlock));
    std::vector<float*> deviceInputs;
    for (auto& d : device)
        deviceInputs.push_back (d.data());
    std::vector<float> deviceOutput (kExchangeBlock, 0.5f);
    const float* deviceOutputs[] = { deviceOutput.data() };

    double now = 5000.0;
    const fhtest::ScopedAudioThread audioThread;   // both sides of the exchange run as audio threads here
    for (int block = 0; block < 400; ++block)
    {
        exchange->hostToDevice.write (now, hostChannels.data(), c.hostInputChannels, kExchangeBlock);
        for (auto& d : device)
            d.assign (kExchangeBlock, 99.0f);   // stale samples from the last block
        exchange->exchangeDeviceBlock (deviceOutputs, 1, deviceInputs.data(), kDeviceInputs, kExchangeBlock,
                                       now + kPeriodMs / 3.0, c.hostInputChannels, c.released);
        now += kPeriodMs;
    }
    EXPECT_EQ (audioThread.calls().total(), 0u) << "no heap call and no blocking wait";

    for (int d = 0; d < kDeviceInputs; ++d)
        for (float v : device[static_cast<std::size_t> (d)])
            ASSERT_NEAR (v, c.expected[static_cast<std::size_t> (d)], 1e-5f) << "device input " << d;
    EXPECT_EQ (exchange->deviceToHost.getSamplesWritten() > 0, ! c.released);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, DeviceAudioExchangeRouting,
    ::testing::Values (
        RoutingCase { "IdentityEightHostInputs", {}, 8, false, { 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0 } },
        RoutingCase {
            "HostChannelsFromEightOnNeverReachTheDevice", {}, 12, false, { 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0 } },
        RoutingCase { "TwoHostInputsOnOneDeviceInputTheLaterWins",
                      { { 2, 5 }, { 6, 5 } },
                      8,
                      false,
                      { 1, 2, 0, 4, 5, 7, 0, 8, 0, 0, 0, 0 } },
        RoutingCase { "UnroutedHostInputs", { { 0, -1 }, { 1, -1 } }, 8, false, { 0, 0, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0 } },
        RoutingCase { "FewerHostInputsThanRoutes", {}, 2, false, { 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        RoutingCase { "MovedToALaterInput", { { 0, 11 } }, 8, false, { 0, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 1 } },
        RoutingCase { "ReleasedLeavesTheRingsAloneAndZeroesEveryInput", {}, 8, true, {} }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (DeviceAudioExchange, AMarginTheRingsCannotHoldIsLoweredAndLoggedOffTheAudioThread)
{
    auto exchange = std::make_unique<DeviceAudioExchange>();
    {
        fhtest::ScopedLogCapture log;
        const auto plans = exchange->configure (11025.0, 8192, 512, 1000, 1.0, 1.0, true);
        EXPECT_TRUE (plans.deviceToHost.marginClamped);
        EXPECT_TRUE (plans.hostToDevice.marginClamped);
        EXPECT_LT (plans.deviceToHost.marginPercent, 1000.0);
        EXPECT_EQ (plans.deviceToHost.capacity, RingConfiguration::kMaxCapacity);
        EXPECT_EQ (log.count ("does not fit the device to host ring of 262144 samples"), 1);
        EXPECT_EQ (log.count ("does not fit the host to device ring"), 1);
    }
    {
        // From an audio thread: nothing is logged there; the next call from another thread logs it once.
        fhtest::ScopedLogCapture log;
        exchange->configure (11025.0, 8192, 512, 1000, 1.0, 1.0, false);
        EXPECT_EQ (log.count ("Resampler buffer safety margin"), 0);
        exchange->logPendingMarginClamp();
        exchange->logPendingMarginClamp();
        EXPECT_EQ (log.count ("Resampler buffer safety margin 1000 % does not fit the rings"), 1);
    }
    {
        fhtest::ScopedLogCapture log;
        exchange->configure (44100.0, 512, 128, 1000, 1.0, 1.0, true);
        exchange->logPendingMarginClamp();
        EXPECT_EQ (log.count ("Resampler buffer safety margin"), 0);
    }
}

// The audio threads only count restarts; the hand-off thread's call logs one line per
// restart, naming the direction, the side and how late it came, and the statistics
// line counts them by cause.
TEST (DeviceAudioExchange, EachRestartIsLoggedOnceWithItsCauseAndLateness)
{
    auto exchange = std::make_unique<DeviceAudioExchange>();
    exchange->configure (48000.0, kExchangeBlock, kExchangeBlock, 100, 1.0, 1.0, true);
    std::vector<float> samples (kExchangeBlock, 0.5f);
    const float* channels[] = { samples.data() };
    double now = 5000.0;
    auto& ring = exchange->deviceToHost;
    const auto read = [&] (double at) {
        const int status = ring.prepareRead (at, kExchangeBlock);
        ring.finishRead();
        return status;
    };
    {
        const fhtest::ScopedAudioThread audioThread;
        for (int block = 0; block < 300; ++block)
        {
            ring.write (now, channels, 1, kExchangeBlock);
            now += kPeriodMs;
            read (now - kPeriodMs * 2.0 / 3.0);
        }
        // The engine goes quiet for ten periods while the host reads on and runs out;
        // then it delivers what it held back to back: the gap the reader met counts
        // as one late writer.
        for (int block = 0; block < 10; ++block)
        {
            now += kPeriodMs;
            read (now - kPeriodMs * 2.0 / 3.0);
        }
        for (int block = 0; block <= 10; ++block)
            EXPECT_EQ (ring.write (now + block * 0.01, channels, 1, kExchangeBlock),
                       block == 0 ? AudioRingSet::writerJump : AudioRingSet::written);
        now += kPeriodMs;
        EXPECT_EQ (read (now - kPeriodMs * 2.0 / 3.0), AudioRingSet::dataAvailable);
        EXPECT_EQ (ring.prepareRead (std::nan (""), kExchangeBlock), AudioRingSet::readerJump);
        EXPECT_EQ (audioThread.calls().total(), 0u);
    }

    fhtest::ScopedLogCapture log;
    exchange->logRestarts();
    exchange->logRestarts();
    EXPECT_EQ (log.lines().size(), 2u);
    EXPECT_EQ (log.count ("Device audio towards the host had a gap: the engine's device block came 26.7 ms late, "
                          "more than the 7.3 ms the latency covers"),
               1);
    EXPECT_EQ (log.count ("Device audio towards the host restarted: the host's audio callback came with a time stamp "
                          "that is not a time"),
               1);
    EXPECT_EQ (
        exchange->describeRestarts(),
        "restarts towards the host: writer late 1 (latest 26.7 ms), reader late 1 (latest not a time), underrun 0, "
        "overrun 0; towards the device: writer late 0, reader late 0, underrun 0, overrun 0");
}

namespace
{
// The device-to-host rings at 48 kHz with blocks of 128 on both sides: the engine's
// block writes at a time, the host's callback reads a third of a period after it.
class RestartStream
{
public:
    RestartStream() { exchange->configure (48000.0, kExchangeBlock, kExchangeBlock, 100, 1.0, 1.0, true); }

    int write (double at)
    {
        const float* channels[] = { samples.data() };
        return ring().write (at, channels, 1, kExchangeBlock);
    }
    int read (double at)
    {
        const int status = ring().prepareRead (at, kExchangeBlock);
        ring().finishRead();
        return status;
    }
    // Blocks on time: the engine writes at now, the host reads a third of a period later.
    void steady (int blocks, double writerLateMs = 0.0, double readerLateMs = 0.0)
    {
        for (int block = 0; block < blocks; ++block)
        {
            write (now + writerLateMs);
            now += kPeriodMs;
            read (now - kPeriodMs * 2.0 / 3.0 + readerLateMs);
        }
    }
    AudioRingSet& ring() { return exchange->deviceToHost; }

    std::unique_ptr<DeviceAudioExchange> exchange = std::make_unique<DeviceAudioExchange>();
    std::vector<float> samples = std::vector<float> (kExchangeBlock, 0.5f);
    double now = 5000.0;
};

struct RestartLineCase
{
    const char* name;
    std::function<void (RestartStream&)> drive;
    AudioRingSet::RestartCause cause;   // what the statistics count it as
    std::string line;                   // the one line the hand-off logs
};

class DeviceAudioExchangeRestartLines : public ::testing::TestWithParam<RestartLineCase>
{
};
}   // namespace

// Whatever the rings decide a restart on, the hand-off thread's one line names it, and
// its figures agree with its words: a block said to have come later than the latency
// covers came later than that, and blocks that stayed late by less are not said to.
TEST_P (DeviceAudioExchangeRestartLines, TheLineNamesWhatTheRingsFoundWithFiguresThatAgree)
{
    const auto& c = GetParam();
    RestartStream stream;
    {
        const fhtest::ScopedAudioThread audioThread;
        c.drive (stream);
        EXPECT_EQ (audioThread.calls().total(), 0u) << "no heap call and no blocking wait";
    }
    const auto counts = stream.ring().getRestartCounts();
    EXPECT_EQ (counts.total(), 1);
    EXPECT_EQ (counts.of (c.cause), 1);

    fhtest::ScopedLogCapture log;
    stream.exchange->logRestarts();
    stream.exchange->logRestarts();
    const auto lines = log.lines();
    ASSERT_EQ (lines.size(), 1u);
    EXPECT_NE (lines[0].find (c.line), std::string::npos) << lines[0];

    std::smatch figures;
    if (std::regex_search (lines[0], figures, std::regex ("came ([0-9.]+) ms late, more than the ([0-9.]+) ms")))
    {
        EXPECT_GT (std::stod (figures[1]), std::stod (figures[2])) << lines[0];
    }
}

INSTANTIATE_TEST_SUITE_P (
    Reasons, DeviceAudioExchangeRestartLines,
    ::testing::Values (
        // The engine goes quiet for ten periods while the host reads on and runs out,
        // then delivers what it held back to back: the host heard a gap.
        RestartLineCase { "WriterLaterThanTheLatencyLeftAGap",
                          [] (RestartStream& s) {
                              s.steady (300);
                              for (int block = 0; block < 10; ++block)
                              {
                                  s.now += kPeriodMs;
                                  s.read (s.now - kPeriodMs * 2.0 / 3.0);
                              }
                              for (int block = 0; block <= 10; ++block)
                                  s.write (s.now + block * 0.01);
                              s.steady (300);
                          },
                          AudioRingSet::RestartCause::writerLate,
                          "Device audio towards the host had a gap: the engine's device block came 26.7 ms late, "
                          "more than the 7.3 ms the latency covers" },
        // The engine's clock lost 2.5 ms: its blocks come that late from here on, well
        // within what the latency covers, and never catch up.
        RestartLineCase { "WriterBlocksStayedLateWithinTheLatency",
                          [] (RestartStream& s) {
                              s.steady (300);
                              s.steady (300, 2.5);
                          },
                          AudioRingSet::RestartCause::writerLate,
                          "Device audio towards the host restarted: the engine's device block kept coming 2.5 ms late "
                          "instead of catching up (its clock lost blocks or time)" },
        RestartLineCase { "WriterStampNotATime",
                          [] (RestartStream& s) {
                              s.steady (300);
                              s.write (std::nan (""));
                              s.steady (300);
                          },
                          AudioRingSet::RestartCause::writerLate,
                          "Device audio towards the host restarted: the engine's device block came with a time stamp "
                          "that is not a time" },
        RestartLineCase { "ReaderCallsStayedLate",
                          [] (RestartStream& s) {
                              s.steady (300);
                              s.steady (300, 0.0, 2.5);
                          },
                          AudioRingSet::RestartCause::readerLate,
                          "Device audio towards the host restarted: the host's audio callback kept coming 2.5 ms late "
                          "instead of catching up (its clock lost time; as much audio was skipped)" },
        RestartLineCase { "ReaderStampNotATime",
                          [] (RestartStream& s) {
                              s.steady (300);
                              s.read (std::nan (""));
                              s.steady (300);
                          },
                          AudioRingSet::RestartCause::readerLate,
                          "Device audio towards the host restarted: the host's audio callback came with a time stamp "
                          "that is not a time" },
        // A quarter of the margin leaves less than a block between the two sides, and
        // the host reads just before each of the engine's blocks.
        RestartLineCase { "ReaderRanOutWhileTheWriterKeptTime",
                          [] (RestartStream& s) {
                              s.exchange->configure (48000.0, kExchangeBlock, kExchangeBlock, 25, 1.0, 1.0, false);
                              for (int block = 0; block < 200 && s.ring().getRestartCounts().total() == 0; ++block)
                              {
                                  s.write (s.now);
                                  s.now += kPeriodMs;
                                  s.read (s.now - kPeriodMs * 0.05);
                              }
                          },
                          AudioRingSet::RestartCause::underrun,
                          "Device audio towards the host restarted: the host's audio callback ran out of samples "
                          "while the engine's device block kept time" },
        // The host's clock stands a second behind the engine's.
        RestartLineCase { "ReaderFellMoreThanTheRingBehind",
                          [] (RestartStream& s) {
                              for (int block = 0; block < 400; ++block)
                              {
                                  s.write (s.now);
                                  s.now += kPeriodMs;
                              }
                              for (int block = 0; block < 20 && s.ring().getRestartCounts().total() == 0; ++block)
                              {
                                  s.write (s.now);
                                  s.now += kPeriodMs;
                                  s.read (s.now - 1000.0);
                              }
                          },
                          AudioRingSet::RestartCause::overrun,
                          "Device audio towards the host restarted: the host's audio callback fell more than the ring "
                          "behind the engine's device block" }),
    [] (const auto& info) { return std::string (info.param.name); });
