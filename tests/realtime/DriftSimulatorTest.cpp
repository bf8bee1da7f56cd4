#include "DriftSimulator.h"

#include "realtime/RingConfiguration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace
{
DriftResult simulate (const DriftScenario& scenario)
{
    auto set = std::make_unique<AudioRingSet>();
    return runDriftSimulation (scenario, *set);
}

std::string describe (const DriftResult& r)
{
    return "lock " + std::to_string (r.lockSeconds) + " s, ratio error mean " + std::to_string (r.ratioErrorMeanPpm)
        + " rms " + std::to_string (r.ratioErrorRmsPpm) + " peak " + std::to_string (r.ratioErrorPeakPpm)
        + " ppm, latency " + std::to_string (r.latencyMean) + " (target " + std::to_string (r.targetLatency)
        + "), underruns " + std::to_string (r.underruns) + ", tone error " + std::to_string (r.outputErrorDb) + " dB";
}
}   // namespace

struct SteadyCase
{
    const char* name;
    DriftScenario scenario;
    double maxRatioRmsPpm;
};

class DriftSteadyStream : public ::testing::TestWithParam<SteadyCase>
{
};

// Streams that only drift and jitter lock, follow the drift, keep the target latency,
// never run dry and carry the tone through unharmed.
TEST_P (DriftSteadyStream, LocksAndFollowsTheDrift)
{
    const auto& c = GetParam();
    const auto r = simulate (c.scenario);
    SCOPED_TRACE (describe (r));
    EXPECT_EQ (r.underruns, 0);
    EXPECT_EQ (r.overruns, 0);
    EXPECT_EQ (r.readStatus[AudioRingSet::readerJump], 0);
    EXPECT_EQ (r.writeStatus[AudioRingSet::writerJump], 0);
    EXPECT_GE (r.lockSeconds, 0.0);
    // Without jitter the ratio is right from the first block; with jitter the loops'
    // bandwidths must narrow first (time constant about 17 s).
    EXPECT_LT (r.lockSeconds, c.scenario.writerJitterMs > 0.0 ? 120.0 : 1.0);
    EXPECT_LT (std::abs (r.ratioErrorMeanPpm), 1.0) << "no bias: the reader follows the writer's drift";
    EXPECT_LT (r.ratioErrorRmsPpm, c.maxRatioRmsPpm);
    // The reader keeps the target latency behind the writer, within a writer block and
    // the kernel's look-ahead.
    EXPECT_NEAR (r.latencyMean, r.targetLatency, c.scenario.writerBlock + 33.0);
    if (c.scenario.channelsRead > 0)
    {
        EXPECT_LT (r.outputErrorDb, -90.0);
    }
}

namespace
{
DriftScenario steady (double writerPpm, double jitterMs, double readerRate, int readerBlock, int channels)
{
    DriftScenario s;
    s.writerDriftPpm = writerPpm;
    s.writerJitterMs = jitterMs;
    s.readerJitterMs = jitterMs;
    s.readerRate = readerRate;
    s.readerBlock = readerBlock;
    s.channelsRead = channels;
    s.seconds = 180.0;
    s.settleSeconds = 90.0;   // the loops' bandwidths have narrowed to their floors
    return s;
}
}   // namespace

INSTANTIATE_TEST_SUITE_P (Cases, DriftSteadyStream,
                          ::testing::Values (SteadyCase { "EqualClocks48k", steady (0, 0, 48000, 128, 1), 1.0 },
                                             SteadyCase { "Host44k1Block512", steady (0, 0, 44100, 512, 1), 1.0 },
                                             // Half a millisecond of jitter on both sides leaves about 10 ppm rms
                                             // on a single block's ratio.
                                             SteadyCase { "Plus200ppmJitter", steady (200, 0.5, 44100, 512, 1), 20.0 },
                                             SteadyCase { "Minus200ppmJitter", steady (-200, 0.5, 44100, 512, 1),
                                                          20.0 },
                                             SteadyCase { "Host96kBlock64", steady (50, 0.5, 96000, 64, 0), 20.0 },
                                             SteadyCase { "HostWriterBlock1024",
                                                          [] {
                                                              auto s = steady (-120, 0.5, 48000, 128, 1);
                                                              s.writerRate = 44100.0;
                                                              s.writerBlock = 1024;
                                                              return s;
                                                          }(),
                                                          20.0 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (DriftSimulator, RatioSettlesAtTheMeasuredRatioNotTheNominalOne)
{
    auto s = steady (0, 0, 44100, 512, 0);
    s.readerDriftPpm = 300.0;   // the host's clock runs fast: the ratio follows the clocks, not 48000/44100
    const auto r = simulate (s);
    EXPECT_NEAR (r.trueRatio, 48000.0 / 44100.0 / 1.0003, 1e-12);
    EXPECT_LT (std::abs (r.ratioErrorMeanPpm), 1.0);
}

struct DisturbanceCase
{
    const char* name;
    DriftScenario scenario;
    int readerJumps;
    int writerJumps;
};

class DriftDisturbance : public ::testing::TestWithParam<DisturbanceCase>
{
};

// Late callbacks, stalls and block-size changes: the stream restarts only where the
// ring no longer covers the lateness, and reads again afterwards without underruns.
TEST_P (DriftDisturbance, RecoversAndReadsAgain)
{
    const auto& c = GetParam();
    const auto r = simulate (c.scenario);
    SCOPED_TRACE (describe (r));
    EXPECT_EQ (r.readStatus[AudioRingSet::readerJump], c.readerJumps);
    EXPECT_EQ (r.writeStatus[AudioRingSet::writerJump], c.writerJumps);
    EXPECT_EQ (r.restarts.of (AudioRingSet::RestartCause::readerLate), c.readerJumps);
    EXPECT_EQ (r.restarts.of (AudioRingSet::RestartCause::writerLate), c.writerJumps);
    EXPECT_EQ (r.restarts.total(), c.readerJumps + c.writerJumps) << "no underrun or overrun besides";
    // A stalled writer leaves the reader dry until the stream restarts; otherwise the
    // reader never runs out.
    EXPECT_EQ (r.underrunsWhileWriting, 0);
    if (c.writerJumps == 0)
    {
        EXPECT_EQ (r.underruns, 0);
    }
    EXPECT_LT (std::abs (r.ratioErrorMeanPpm), 5.0) << "the ratio follows the clocks again after the disturbance";
    if (c.scenario.channelsRead > 0)
    {
        EXPECT_LT (r.outputErrorDb, -90.0);
    }
}

namespace
{
DriftScenario disturbed (std::vector<DriftScenario::LateCallback> late, std::vector<DriftScenario::WriterStall> stalls,
                         std::vector<DriftScenario::ReaderBlockChange> changes)
{
    auto s = steady (100, 0.5, 44100, 512, 1);
    s.seconds = 150.0;
    s.settleSeconds = 120.0;
    s.lateCallbacks = std::move (late);
    s.writerStalls = std::move (stalls);
    s.blockChanges = std::move (changes);
    return s;
}
}   // namespace

INSTANTIATE_TEST_SUITE_P (
    Cases, DriftDisturbance,
    ::testing::Values (DisturbanceCase { "LateCallbacksWithinTheLimit",
                                         disturbed ({ { 5, 15 }, { 20, 16 }, { 40, 8 } }, {}, {}), 0, 0 },
                       // Read at the time it was due: nothing is missing, nothing restarts.
                       DisturbanceCase { "CallbackLateByFourPeriods", disturbed ({ { 10, 4 * 11.61 } }, {}, {}), 0, 0 },
                       DisturbanceCase { "ReaderClockLoses25ms",
                                         [] {
                                             auto s = disturbed ({}, {}, {});
                                             s.readerShifts.push_back ({ 10, 25 });
                                             return s;
                                         }(),
                                         1, 0 },
                       DisturbanceCase { "WriterStall100ms", disturbed ({}, { { 10, 100 } }, {}), 0, 1 },
                       DisturbanceCase { "ReaderBlockSizeChanges",
                                         disturbed ({}, {}, { { 10, 256 }, { 25, 1024 }, { 40, 480 } }), 0, 0 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (DriftSimulator, ClocksFurtherApartThanTheBandKeepTheReadRatioInIt)
{
    // A writer clock 0.5 % slow is no device's: the ratio stays at the band's edge
    // (the reader then runs out from time to time, and the stream restarts).
    auto s = steady (-5000, 0.5, 44100, 512, 0);
    s.seconds = 60.0;
    const auto r = simulate (s);
    SCOPED_TRACE (describe (r));
    EXPECT_GT (r.readStatus[AudioRingSet::dataAvailable], 1000);
    EXPECT_LE (r.ratioBlockPeakFromNominalPpm, TimeDll::kPeriodBand * 1e6 + 1e-6);
}

TEST (DriftSimulator, NoUnderrunInAnHourAt200ppmWithHalfAMillisecondOfJitter)
{
    for (double ppm : { 200.0, -200.0 })
    {
        auto s = steady (ppm, 0.5, 44100, 512, 0);
        s.seconds = 3600.0;
        const auto r = simulate (s);
        SCOPED_TRACE (describe (r));
        EXPECT_EQ (r.underruns, 0) << ppm << " ppm";
        EXPECT_EQ (r.overruns, 0) << ppm << " ppm";
        EXPECT_EQ (r.readStatus[AudioRingSet::readerJump] + r.writeStatus[AudioRingSet::writerJump], 0);
    }
}

TEST (DriftSimulator, PositionsAfterTheBlockAvoidTheMixedConventionsSpikes)
{
    // The history and the writer filter's line both count a block in once it is
    // written. Publishing the position before the block (and so mixing two
    // conventions) makes the reader see a one-block step whenever it switches between
    // them. The read position takes such steps up over a second, so they show as a
    // ratio several times as rough rather than as spikes.
    auto s = steady (200, 0.5, 44100, 512, 0);
    s.seconds = 600.0;
    s.settleSeconds = 120.0;
    const auto one = simulate (s);
    s.convention = AudioRingSet::HistoryConvention::positionBeforeBlock;
    const auto mixed = simulate (s);
    SCOPED_TRACE ("one: " + describe (one) + "; mixed: " + describe (mixed));
    EXPECT_LT (one.ratioErrorPeakPpm, 15.0);
    EXPECT_GT (mixed.ratioErrorPeakPpm, 2.0 * one.ratioErrorPeakPpm);
    EXPECT_GT (mixed.ratioErrorRmsPpm, 1.5 * one.ratioErrorRmsPpm);
}

namespace
{
struct HostStream
{
    const char* name;
    double rate;
    int block;
};

constexpr HostStream kHostStreams[] = { { "Host44k1Block512", 44100.0, 512 }, { "Host48kBlock128", 48000.0, 128 } };

// The device's stream read by the host: 48 kHz blocks of 128 with the device clock
// off by ppm, half a millisecond of jitter on both sides, the default margin.
DriftScenario hostStream (const HostStream& host, double ppm, double seconds)
{
    auto s = steady (ppm, 0.5, host.rate, host.block, 0);
    s.seconds = seconds;
    s.settleSeconds = std::min (90.0, seconds / 2.0);
    return s;
}

double latenessLimitMs (const DriftScenario& s)
{
    const auto plan = planRingConfiguration (s.writerRate, s.writerBlock, s.readerRate, s.readerBlock, s.marginPercent,
                                             0.0);
    return 1000.0 * plan.latenessLimit / s.writerRate;
}

std::string describeHiccups (const DriftResult& r)
{
    return describe (r) + ", limit " + std::to_string (r.latenessLimitMs) + " ms, blocks without data "
        + std::to_string (r.blocksWithoutData) + ", restarts " + std::to_string (r.restarts.total())
        + ", 1-s ratio peak after lock " + std::to_string (r.ratioSecondPeakAfterLockPpm) + " ppm, from nominal "
        + std::to_string (r.ratioSecondPeakFromNominalPpm) + " ppm, worst 100-ms tone residual "
        + std::to_string (r.toneWindowResidualDb) + " dB (at " + std::to_string (r.toneWindowWorstSeconds) + " s) over "
        + std::to_string (r.toneWindows) + " windows";
}

struct HiccupCase
{
    HostStream host;
    double ppm;
};

class DriftHiccups : public ::testing::TestWithParam<HiccupCase>
{
};
}   // namespace

// For a simulated hour, every five seconds either the device's writer stalls or the
// host's callback comes late, by a quarter, a half and three quarters of the lateness
// limit and by just under it (less the stamps' jitter, which the lateness measured
// carries): the latency covers every one, so no block goes without data, nothing
// restarts, the ratio keeps within 50 ppm of the clocks' in every second after the
// lock, and the read tone fits a sine in every 100 ms window around the hiccups.
TEST_P (DriftHiccups, HiccupsTheLatencyCoversPassUnnoticedForAnHour)
{
    const auto& c = GetParam();
    auto s = hostStream (c.host, c.ppm, 3600.0);
    const double limit = latenessLimitMs (s);
    const double lateMs[] = { 0.25 * limit, 0.5 * limit, 0.75 * limit, limit - 1.5 * s.writerJitterMs };
    int event = 0;
    for (double at = 20.0; at < s.seconds - 1.0; at += 5.0, ++event)
    {
        const double ms = lateMs[(event / 2) % std::size (lateMs)];
        if (event % 2 == 0)
            s.writerStalls.push_back ({ at, ms });
        else
            s.lateCallbacks.push_back ({ at, ms });
        // The tone is judged once the loops have narrowed to their floors.
        if (at > s.settleSeconds)
            s.toneSpans.push_back ({ at - 0.1, at + 0.5 });
    }
    const auto r = simulate (s);
    SCOPED_TRACE (describeHiccups (r));
    EXPECT_EQ (r.blocksWithoutData, 0);
    EXPECT_EQ (r.restarts.total(), 0);
    EXPECT_GE (r.lockSeconds, 0.0);
    EXPECT_LT (r.lockSeconds, 120.0);
    EXPECT_LE (r.ratioSecondPeakAfterLockPpm, 50.0);
    EXPECT_GT (r.toneWindows, 4 * static_cast<std::int64_t> (s.toneSpans.size()))
        << "windows of about 100 ms in 600 ms around each hiccup";
    EXPECT_EQ (r.toneWindowsWithGaps, 0);
    EXPECT_LT (r.toneWindowResidualDb, -90.0);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, DriftHiccups,
    ::testing::Values (HiccupCase { kHostStreams[0], 200.0 }, HiccupCase { kHostStreams[0], -200.0 },
                       HiccupCase { kHostStreams[1], 200.0 }, HiccupCase { kHostStreams[1], -200.0 }),
    [] (const auto& info) {
        return std::string (info.param.host.name) + (info.param.ppm > 0 ? "Plus" : "Minus") + "200ppm";
    });

namespace
{
struct StallCase
{
    HostStream host;
    double shareOfLimit;
};

class DriftStallBeyondTheLimit : public ::testing::TestWithParam<StallCase>
{
};
}   // namespace

// A writer stall longer than the latency covers leaves the reader without data when a
// call falls due before the writer is back (always at three times the limit): the
// reader keeps its place, and once the writer has delivered what it held it reads on
// as if nothing had happened. The gap counts as one restart; the loops go on, so the
// audio is back within 50 ms of the writer's return and the pitch never bends.
TEST_P (DriftStallBeyondTheLimit, LeavesAGapAndGoesOnWhereTheStreamStood)
{
    const auto& c = GetParam();
    auto s = hostStream (c.host, 200.0, 160.0);
    s.writerStalls.push_back ({ 100.0, latenessLimitMs (s) * c.shareOfLimit });
    const auto r = simulate (s);
    SCOPED_TRACE (describeHiccups (r) + ", audio back after " + std::to_string (r.audioBackAfterStall[0]) + " s");
    const bool gap = r.blocksWithoutData > 0;
    if (c.shareOfLimit >= 3.0)
    {
        EXPECT_TRUE (gap);
    }
    EXPECT_EQ (r.restarts.of (AudioRingSet::RestartCause::writerLate), gap ? 1 : 0);
    EXPECT_EQ (r.restarts.total(), gap ? 1 : 0);
    EXPECT_EQ (r.writeStatus[AudioRingSet::writerJump], 1);
    EXPECT_NEAR (r.restarts.writerLateMs, s.writerStalls[0].forMs, 1.5);
    EXPECT_GE (r.audioBackAfterStall[0], 0.0);
    EXPECT_LE (r.audioBackAfterStall[0], 0.050);
    EXPECT_EQ (r.blocksWithoutDataWhileWriting, 0);
    EXPECT_LE (r.ratioSecondPeakAfterLockPpm, 50.0);
    EXPECT_EQ (r.underrunsWhileWriting, 0);
}

INSTANTIATE_TEST_SUITE_P (Cases, DriftStallBeyondTheLimit,
                          ::testing::Values (StallCase { kHostStreams[0], 1.1 }, StallCase { kHostStreams[0], 3.0 },
                                             StallCase { kHostStreams[1], 1.1 }, StallCase { kHostStreams[1], 3.0 }),
                          [] (const auto& info) {
                              return std::string (info.param.host.name) + "Stall"
                                  + std::to_string (static_cast<int> (info.param.shareOfLimit * 10))
                                  + "TenthsOfTheLimit";
                          });

namespace
{
struct PauseCase
{
    HostStream host;
    double minShare;   // pauses from this share of the lateness limit
    double maxShare;   // to this one
    bool covered;      // the latency covers the reader's held calls even when it runs first
};

class DriftWholeMachinePause : public ::testing::TestWithParam<PauseCase>
{
};
}   // namespace

// Every five seconds for ten minutes the whole machine pauses beyond the lateness limit:
// the device's writer and the host's callback are held together and both deliver what
// fell due back to back. No sample was lost, so nothing restarts: both sides take their
// late stamps for the predicted ones and the stream goes on. The simulated reader runs
// before the writer has caught up; where its held calls need more than the latency
// holds, those blocks go without data (one gap, counted as a restart), never a block
// once the writer has caught up. The ratio keeps within 50 ppm in every second.
TEST_P (DriftWholeMachinePause, NothingRestartsWhenBothSidesWereHeldTogether)
{
    const auto& c = GetParam();
    auto s = hostStream (c.host, 200.0, 600.0);
    const double limit = latenessLimitMs (s);
    int pauses = 0;
    for (double at = 20.0; at < s.seconds - 1.0; at += 5.0, ++pauses)
    {
        const double ms = limit * (c.minShare + (c.maxShare - c.minShare) * (pauses % 7) / 6.0);
        s.writerStalls.push_back ({ at, ms });
        s.lateCallbacks.push_back ({ at, ms });
        if (at > s.settleSeconds)
            s.toneSpans.push_back ({ at - 0.1, at + 0.5 });
    }
    const auto r = simulate (s);
    SCOPED_TRACE (describeHiccups (r));
    EXPECT_EQ (r.restarts.of (AudioRingSet::RestartCause::readerLate), 0);
    EXPECT_EQ (r.restarts.of (AudioRingSet::RestartCause::underrun), 0);
    EXPECT_EQ (r.restarts.of (AudioRingSet::RestartCause::overrun), 0);
    EXPECT_LE (r.restarts.of (AudioRingSet::RestartCause::writerLate),
               std::min<std::int64_t> (r.blocksWithoutData, pauses))
        << "a gap only where a block went without data";
    EXPECT_EQ (r.blocksWithoutDataWhileWriting, 0);
    if (c.covered)
    {
        EXPECT_EQ (r.blocksWithoutData, 0);
        EXPECT_EQ (r.restarts.total(), 0);
    }
    EXPECT_GE (r.lockSeconds, 0.0);
    EXPECT_LE (r.ratioSecondPeakAfterLockPpm, 50.0);
    EXPECT_LT (r.toneWindowResidualDb, -90.0);
}

INSTANTIATE_TEST_SUITE_P (Cases, DriftWholeMachinePause,
                          ::testing::Values (PauseCase { kHostStreams[0], 1.05, 1.45, true },
                                             PauseCase { kHostStreams[0], 1.2, 1.9, false },
                                             PauseCase { kHostStreams[1], 1.2, 4.0, false }),
                          [] (const auto& info) {
                              return std::string (info.param.host.name) + "Pauses"
                                  + std::to_string (static_cast<int> (info.param.minShare * 100)) + "To"
                                  + std::to_string (static_cast<int> (info.param.maxShare * 100)) + "PercentOfTheLimit";
                          });

namespace
{
struct GenuineRestartCase
{
    const char* name;
    HostStream host;
    bool writerLosesBlocks;   // else the reader's clock loses time
    double lostMs;
};

class DriftGenuineRestart : public ::testing::TestWithParam<GenuineRestartCase>
{
};

// How long after a restart the one-second ratio may still be off by more than 50 ppm:
// the second that holds the restart itself (its gap and the new lines' first blocks)
// and the one after it.
constexpr double kRestartSettleSeconds = 2.0;
}   // namespace

// A side whose clock lost blocks or time restarts the stream once. The new lines start
// from the measured periods, and the read position takes up what they put it off by
// slowly enough that, after the restart's own second, no second's ratio is more than
// 50 ppm off the clocks'.
TEST_P (DriftGenuineRestart, NoPitchWanderAfterTheRestart)
{
    const auto& c = GetParam();
    auto s = hostStream (c.host, 200.0, 160.0);
    const double at = 100.0;
    if (c.writerLosesBlocks)
        s.writerStalls.push_back ({ at, c.lostMs, true });
    else
        s.readerShifts.push_back ({ at, c.lostMs });
    const auto r = simulate (s);
    double worst = 0.0, worstAt = 0.0;
    for (std::size_t i = 0; i < r.secondStarts.size(); ++i)
        if (r.secondStarts[i] > s.settleSeconds
            && ! (r.secondStarts[i] > at - 1.0 && r.secondStarts[i] < at + kRestartSettleSeconds)
            && std::abs (r.secondMeansPpm[i]) > worst)
        {
            worst = std::abs (r.secondMeansPpm[i]);
            worstAt = r.secondStarts[i];
        }
    SCOPED_TRACE (describeHiccups (r) + ", worst second outside the restart " + std::to_string (worst) + " ppm at "
                  + std::to_string (worstAt) + " s");
    EXPECT_EQ (r.restarts.total(), 1);
    EXPECT_EQ (r.restarts.of (c.writerLosesBlocks ? AudioRingSet::RestartCause::writerLate
                                                  : AudioRingSet::RestartCause::readerLate),
               1);
    EXPECT_LE (worst, 50.0);
    EXPECT_LE (r.ratioSecondPeakFromNominalPpm, TimeDll::kPeriodBand * 1e6);
    EXPECT_LT (std::abs (r.ratioErrorMeanPpm), 5.0);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, DriftGenuineRestart,
    ::testing::Values (GenuineRestartCase { "WriterLoses25msHost44k1", kHostStreams[0], true, 25.0 },
                       GenuineRestartCase { "ReaderLoses25msHost44k1", kHostStreams[0], false, 25.0 },
                       GenuineRestartCase { "WriterLoses25msHost48k", kHostStreams[1], true, 25.0 },
                       GenuineRestartCase { "ReaderLoses25msHost48k", kHostStreams[1], false, 25.0 }),
    [] (const auto& info) { return std::string (info.param.name); });

namespace
{
struct MachineStallCase
{
    const char* name;
    HostStream host;
    bool towardsDevice;   // the host's callback writes, the engine's device blocks read
    bool hostDrops;       // the host's device loses the blocks due meanwhile instead of catching up
};

class DriftMachineStall : public ::testing::TestWithParam<MachineStallCase>
{
};

constexpr double kMachineStallMs[] = { 30.0, 60.0, 100.0, 200.0 };
// Which side resumes first, by how much (ms, the reader after the writer).
constexpr double kResumeLagMs[] = { -1.0, 0.0, 1.0 };
// How fast the engine delivers what it held (ms per block): at once, or one block per
// millisecond as its answers come back on a loaded machine.
constexpr double kEngineBurstStepMs[] = { 0.03, 1.0 };

double periodMs (double rate, int block)
{
    return 1000.0 * block / rate;
}
}   // namespace

// Every five seconds for five minutes the whole machine stops for 30 to 200 ms: the
// host's callback and the engine's device blocks are held together. The engine then
// delivers what fell due back to back, one block at once or one per millisecond; the
// host's device either does the same or drops them and goes on with its next block.
// Either side may resume first. A stall gives at most one restart: none where the ring
// holds what the writer delivered, a gap (writer late) where the reader needed it before
// the writer had delivered it, and one restart of the dropping side. No underrun or
// overrun follows, the stream is back within a bound of the stall's end and stays so
// until the next stall, and the ratio stays within 50 ppm in every second after the lock.
TEST_P (DriftMachineStall, OneStallRestartsTheStreamAtMostOnceAndItSettles)
{
    const auto& c = GetParam();
    auto s = hostStream (c.host, 200.0, 300.0);
    if (c.towardsDevice)
    {
        std::swap (s.writerRate, s.readerRate);
        std::swap (s.writerBlock, s.readerBlock);
    }
    int stall = 0;
    for (double at = 20.0; at < s.seconds - 5.0; at += 5.0, ++stall)
    {
        DriftScenario::MachineStall m { at, kMachineStallMs[stall % std::size (kMachineStallMs)] };
        m.readerLagMs = kResumeLagMs[stall / std::size (kMachineStallMs) % std::size (kResumeLagMs)];
        const double engineStep = kEngineBurstStepMs[stall / 12 % std::size (kEngineBurstStepMs)];
        (c.towardsDevice ? m.readerBurstStepMs : m.writerBurstStepMs) = engineStep;
        (c.towardsDevice ? m.writerDrops : m.readerDrops) = c.hostDrops;
        s.machineStalls.push_back (m);
    }
    const auto r = simulate (s);

    // How long after a stall's end the stream may still go without data: for a side
    // that dropped, its lateness, the time a held-off side is given to catch up, the
    // start delay and the target latency; else until the writer has delivered what it
    // held.
    const double writerPeriodMs = periodMs (s.writerRate, s.writerBlock);
    const double slowerPeriodMs = std::max (writerPeriodMs, periodMs (s.readerRate, s.readerBlock));
    const auto silenceBoundMs = [&] (const DriftScenario::MachineStall& m) {
        if (! c.hostDrops)
            return m.forMs / writerPeriodMs * m.writerBurstStepMs + 50.0;
        return m.forMs + TimeDll::kCatchUpPeriods * slowerPeriodMs + 1000.0 * TimeDll::kCatchUpSeconds
            + 1000.0 * AudioRingSet::kDefaultStartDelaySeconds + 1000.0 * r.targetLatency / s.writerRate
            + 2.0 * slowerPeriodMs;
    };
    SCOPED_TRACE (describeHiccups (r));
    for (std::size_t i = 0; i < s.machineStalls.size(); ++i)
    {
        const auto& m = s.machineStalls[i];
        SCOPED_TRACE ("stall of " + std::to_string (m.forMs) + " ms at " + std::to_string (m.atSeconds)
                      + " s, reader resumes " + std::to_string (m.readerLagMs) + " ms after the writer");
        EXPECT_LE (r.restartsPerMachineStall[i], 1);
        if (c.hostDrops)
        {
            EXPECT_EQ (r.restartsPerMachineStall[i], 1);
        }
        EXPECT_LE (r.silenceAfterMachineStall[i] * 1000.0, silenceBoundMs (m));
    }
    EXPECT_EQ (r.restarts.of (AudioRingSet::RestartCause::underrun), 0);
    EXPECT_EQ (r.restarts.of (AudioRingSet::RestartCause::overrun), 0) << "the ring holds what a stall held back";
    if (! c.hostDrops)
    {
        EXPECT_EQ (r.restarts.of (AudioRingSet::RestartCause::readerLate), 0) << "no side lost time";
    }
    EXPECT_GE (r.lockSeconds, 0.0);
    EXPECT_LE (r.ratioSecondPeakAfterLockPpm, 50.0);
    EXPECT_LE (r.ratioBlockPeakFromNominalPpm, TimeDll::kPeriodBand * 1e6 + 1e-6);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, DriftMachineStall,
    ::testing::Values (MachineStallCase { "TowardsDeviceHost44k1", kHostStreams[0], true, false },
                       MachineStallCase { "TowardsDeviceHost44k1Drops", kHostStreams[0], true, true },
                       MachineStallCase { "TowardsDeviceHost48k", kHostStreams[1], true, false },
                       MachineStallCase { "TowardsDeviceHost48kDrops", kHostStreams[1], true, true },
                       MachineStallCase { "TowardsHostHost44k1", kHostStreams[0], false, false },
                       MachineStallCase { "TowardsHostHost44k1Drops", kHostStreams[0], false, true },
                       MachineStallCase { "TowardsHostHost48k", kHostStreams[1], false, false },
                       MachineStallCase { "TowardsHostHost48kDrops", kHostStreams[1], false, true }),
    [] (const auto& info) { return std::string (info.param.name); });

// A stall longer than the ring holds: the host's callback delivers what it held first,
// over what the engine, resuming 20 ms later, has yet to read, and the stream restarts
// (an overrun). The
// engine is still delivering its held blocks then; the reader starts again only once
// it has caught up, so that its new place is not one its held blocks overtake. One
// restart per stall, and the stream is back once the engine has caught up.
TEST (DriftSimulator, AStallBeyondTheRingRestartsOnceAndTheReaderStartsOnceCaughtUp)
{
    for (const auto& host : kHostStreams)
        for (const double engineStepMs : kEngineBurstStepMs)
        {
            auto s = hostStream (host, 200.0, 120.0);
            std::swap (s.writerRate, s.readerRate);
            std::swap (s.writerBlock, s.readerBlock);
            const double stallMs = 1000.0 * 2.0 * RingConfiguration::kMachineStallSeconds;
            for (double at = 20.0; at < s.seconds - 5.0; at += 5.0)
            {
                DriftScenario::MachineStall m { at, stallMs };
                m.readerLagMs = 20.0;
                m.readerBurstStepMs = engineStepMs;
                s.machineStalls.push_back (m);
            }
            const auto r = simulate (s);
            const double readerPeriodMs = periodMs (s.readerRate, s.readerBlock);
            const double catchUpMs = stallMs / (readerPeriodMs - engineStepMs) * engineStepMs;
            const double boundMs = catchUpMs + 1000.0 * AudioRingSet::kDefaultStartDelaySeconds
                + 1000.0 * r.targetLatency / s.writerRate + 50.0;
            SCOPED_TRACE (std::string (host.name) + ", the engine's held blocks " + std::to_string (engineStepMs)
                          + " ms apart: " + describeHiccups (r));
            for (std::size_t i = 0; i < s.machineStalls.size(); ++i)
            {
                EXPECT_EQ (r.restartsPerMachineStall[i], 1) << "stall at " << s.machineStalls[i].atSeconds << " s";
                EXPECT_LE (r.silenceAfterMachineStall[i] * 1000.0, boundMs)
                    << "stall at " << s.machineStalls[i].atSeconds << " s";
            }
            EXPECT_EQ (r.restarts.of (AudioRingSet::RestartCause::overrun), r.restarts.total());
            EXPECT_LE (r.ratioSecondPeakAfterLockPpm, 50.0);
        }
}
