#include "realtime/TimeDll.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kDllRate = 48000.0;
constexpr int kDllBlock = 128;
constexpr double kPeriod = kDllBlock / kDllRate;
}   // namespace

TEST (TimeDll, UpdateBeforeAResetChangesNothing)
{
    TimeDll dll;
    EXPECT_EQ (dll.update (12.5, kDllBlock), 0.0);
    EXPECT_FALSE (dll.currentLine().valid);
    EXPECT_EQ (dll.positionAt (12.5).index, 0);
}

TEST (TimeDll, FirstBlockStartsTheLineAtItsOwnTime)
{
    TimeDll dll;
    dll.reset (kDllRate, kDllBlock);
    EXPECT_EQ (dll.update (10.0, kDllBlock), 10.0);
    const auto& line = dll.currentLine();
    EXPECT_TRUE (line.valid);
    EXPECT_EQ (line.s0, kDllBlock);
    EXPECT_EQ (line.s1, 2 * kDllBlock);
    EXPECT_DOUBLE_EQ (line.t1, 10.0 + kPeriod);

    // Halfway to the next block the stream stands half a block further.
    const auto p = dll.positionAt (10.0 + kPeriod / 2.0);
    EXPECT_EQ (p.index, kDllBlock + kDllBlock / 2);
    EXPECT_NEAR (p.fraction, 0.0, 1e-6);
}

TEST (TimeDll, FollowsAClockThatRunsFastAndFiltersJitter)
{
    // The writer's clock runs 200 ppm fast and its stamps scatter by +-0.5 ms.
    TimeDll dll;
    dll.reset (kDllRate, kDllBlock);
    dll.setBandwidth (TimeDll::kConfigureBandwidth);
    const double truePeriod = kPeriod / (1.0 + 200e-6);
    unsigned state = 12345;
    double worst = 0.0;
    for (int k = 0; k < 200000; ++k)
    {
        state = state * 1103515245u + 12345u;
        const double jitter = ((state >> 8) / double (1u << 24) - 0.5) * 1e-3;
        const double filtered = dll.update (5.0 + k * truePeriod + jitter, kDllBlock);
        dll.decayBandwidth (0.05, 0.0007);
        if (k > 100000)
            worst = std::max (worst, std::abs (filtered - (5.0 + k * truePeriod)));
    }
    EXPECT_NEAR (dll.currentLine().e2 / truePeriod, 1.0, 5e-6);
    EXPECT_LT (worst, 1e-4) << "the filtered time keeps far closer than the jitter";
    EXPECT_NEAR (dll.getBandwidth(), 0.05, 1e-3);
}

// A loop locked on a clock 200 ppm fast, stamps without jitter, with a lateness limit
// of 10 ms and outliers from 2.5 ms on.
class TimeDllLocked : public ::testing::Test
{
protected:
    static constexpr double kTruePeriod = kPeriod / (1.0 + 200e-6);
    static constexpr double kLimit = 0.010;
    static constexpr double kOutlier = 0.0025;

    void SetUp() override
    {
        dll.reset (kDllRate, kDllBlock);
        dll.setLateness (kLimit, kOutlier);
        dll.setBandwidth (TimeDll::kConfigureBandwidth);
        for (; k < 30000; ++k)
        {
            dll.update (stamp (k), kDllBlock);
            dll.decayBandwidth (0.05, 0.0007);
        }
    }

    static double stamp (int block) { return 1.0 + block * kTruePeriod; }

    TimeDll dll;
    int k = 0;
};

struct LateCase
{
    const char* name;
    double lateMs;
    bool outlier;
    bool late;
};

class TimeDllLateStamp : public TimeDllLocked, public ::testing::WithParamInterface<LateCase>
{
};

TEST_P (TimeDllLateStamp, IsTakenAtItsPredictionHoweverLate)
{
    const auto& c = GetParam();
    const auto before = dll.currentLine();
    const double filtered = dll.update (stamp (k) + c.lateMs * 0.001, kDllBlock);
    EXPECT_FALSE (dll.jumped()) << "one late stamp is no jump";
    EXPECT_EQ (dll.late(), c.late);
    EXPECT_EQ (dll.outliers(), c.outlier ? 1 : 0);
    EXPECT_NEAR (filtered, stamp (k), 1e-6) << "the filtered time is the prediction";
    if (c.late)
    {
        EXPECT_NEAR (dll.lateness(), c.lateMs * 0.001, 1e-6);
    }
    if (c.outlier)
    {
        EXPECT_DOUBLE_EQ (dll.currentLine().e2, before.e2);
    }
    // The blocks after a late one find the line where the clock is.
    for (int i = 1; i <= 10; ++i)
    {
        EXPECT_NEAR (dll.update (stamp (k + i), kDllBlock), stamp (k + i), c.outlier ? 1e-6 : 5e-5);
        EXPECT_FALSE (dll.late() || dll.jumped() || dll.behind());
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, TimeDllLateStamp,
                          ::testing::Values (LateCase { "OnTime", 0.0, false, false },
                                             LateCase { "WithinTheJitter", 2.0, false, false },
                                             LateCase { "Outlier", 2.6, true, false },
                                             LateCase { "JustUnderTheLimit", 9.9, true, false },
                                             LateCase { "BeyondTheLimit", 10.1, true, true },
                                             LateCase { "TenTimesTheLimit", 100.0, true, true }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (TimeDllLocked, BlocksHeldBackAndDeliveredBackToBackKeepTheLine)
{
    // Twelve blocks held for 30 ms (three times the limit) come right after one another.
    const double back = stamp (k) + 0.030;
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_NEAR (dll.update (back + i * 20e-6, kDllBlock), stamp (k + i), 1e-6);
        EXPECT_FALSE (dll.jumped());
    }
    // The last of them came within the outlier threshold and moved the line a little.
    for (int i = 12; i < 100; ++i)
    {
        EXPECT_NEAR (dll.update (stamp (k + i), kDllBlock), stamp (k + i), 5e-6);
        EXPECT_FALSE (dll.jumped() || dll.late());
    }
}

TEST_F (TimeDllLocked, StampsThatStayLateAreAJumpOnceTheyShouldHaveCaughtUp)
{
    // The clock lost 15 ms: every stamp from here on comes that much later.
    const double lost = 0.015;
    const double movedAfter = lost + TimeDll::kCatchUpPeriods * kPeriod + TimeDll::kCatchUpSeconds;
    int i = 0;
    for (; stamp (k + i) - stamp (k) <= movedAfter; ++i)
    {
        EXPECT_NEAR (dll.update (stamp (k + i) + lost, kDllBlock), stamp (k + i), 1e-6) << i;
        ASSERT_FALSE (dll.jumped()) << i;
        EXPECT_TRUE (dll.late() && dll.behind());
    }
    EXPECT_NEAR (dll.update (stamp (k + i) + lost, kDllBlock), stamp (k + i) + lost, 1e-6);
    EXPECT_TRUE (dll.jumped());
    EXPECT_NEAR (dll.lateness(), lost, 1e-6) << "the line moved by the stamps' lateness";
    for (++i; i < 100; ++i)
    {
        EXPECT_NEAR (dll.update (stamp (k + i) + lost, kDllBlock), stamp (k + i) + lost, 1e-6);
        EXPECT_FALSE (dll.jumped() || dll.late() || dll.behind());
    }
}

TEST_F (TimeDllLocked, BlocksHeldBackAndDeliveredSlowlyAreNoJumpWhileTheyComeCloser)
{
    // Held for 100 ms, then delivered 0.7 periods apart (a loaded machine answers
    // slowly): they come back to the line only after about 120 blocks, long past the
    // lateness and the catch-up window, but every few blocks a millisecond closer.
    const double back = stamp (k) + 0.100;
    int i = 0;
    for (; back + i * 0.7 * kPeriod > stamp (k + i) + kOutlier; ++i)
    {
        EXPECT_NEAR (dll.update (back + i * 0.7 * kPeriod, kDllBlock), stamp (k + i), 1e-6) << i;
        ASSERT_FALSE (dll.jumped()) << i;
    }
    EXPECT_GT (i * 0.7 * kPeriod, 0.100 + TimeDll::kCatchUpPeriods * kPeriod + TimeDll::kCatchUpSeconds);
    for (int j = i; j < i + 100; ++j)
    {
        EXPECT_NEAR (dll.update (stamp (k + j), kDllBlock), stamp (k + j), 5e-6);
        EXPECT_FALSE (dll.jumped() || dll.late());
    }
}

TEST_F (TimeDllLocked, StampsThatStopComingCloserAreAJumpByTheirLatenessSinceThen)
{
    // 40 ms late, back to back until 15 ms late, from there on 15 ms late for good: the
    // clock lost 15 ms. The line moves by that, not by the run's mean.
    const double lost = 0.015;
    int i = 0;
    for (; 0.040 - i * kPeriod > lost; ++i)
        ASSERT_FALSE ((dll.update (stamp (k) + 0.040 + i * 20e-6, kDllBlock), dll.jumped())) << i;
    const int steady = i;
    for (; ! dll.jumped() && i < steady + 1000; ++i)
        dll.update (stamp (k + i) + lost, kDllBlock);
    ASSERT_TRUE (dll.jumped());
    EXPECT_NEAR (dll.lateness(), lost, 1e-6);
    for (int j = i; j < i + 100; ++j)
    {
        EXPECT_NEAR (dll.update (stamp (k + j) + lost, kDllBlock), stamp (k + j) + lost, 1e-6);
        EXPECT_FALSE (dll.jumped() || dll.late() || dll.behind());
    }
}

TEST_F (TimeDllLocked, ARestartStartsFromTheMeasuredPeriodAResetFromTheNominalOne)
{
    ASSERT_NEAR (dll.currentLine().e2 / kTruePeriod, 1.0, 1e-6);
    dll.restart();
    EXPECT_FALSE (dll.positionAt (stamp (k)).index > 0) << "the line is invalid until the next block";
    dll.update (stamp (k + 5000), kDllBlock);
    EXPECT_NEAR (dll.currentLine().e2 / kTruePeriod, 1.0, 1e-6);
    EXPECT_NEAR (dll.getBandwidth(), 0.05, 1e-3) << "and keeps its bandwidth";
    dll.reset (kDllRate, kDllBlock);
    dll.update (stamp (k + 6000), kDllBlock);
    EXPECT_DOUBLE_EQ (dll.currentLine().e2, kPeriod);
}

TEST_F (TimeDllLocked, BlocksHeldBeforeARestartMoveTheLinesStartToTheLastOfThem)
{
    // The thread was held for twenty blocks; the first of them restarts the line and
    // the others come right after it.
    dll.restart();
    const double back = stamp (k + 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_DOUBLE_EQ (dll.update (back + i * 2e-6, kDllBlock), back + i * 2e-6);
    // From there on the blocks come at the clock's pace and the line holds it.
    for (int i = 1; i <= 100; ++i)
        EXPECT_NEAR (dll.update (back + i * kTruePeriod, kDllBlock), back + i * kTruePeriod, 5e-5);
    EXPECT_EQ (dll.outliers(), 0);
}

TEST (TimeDll, TheMeasuredPeriodStaysInTheBand)
{
    for (const double offPpm : { 5000.0, -5000.0 })
    {
        TimeDll dll;
        dll.reset (kDllRate, kDllBlock);
        dll.setBandwidth (TimeDll::kConfigureBandwidth);
        for (int k = 0; k < 20000; ++k)
        {
            dll.update (1.0 + k * kPeriod * (1.0 + offPpm * 1e-6), kDllBlock);
            ASSERT_LE (std::abs (dll.currentLine().e2 / kPeriod - 1.0), TimeDll::kPeriodBand + 1e-12) << offPpm;
        }
    }
}

TEST (TimeDll, ResetPublishesAnInvalidLine)
{
    TimeDll dll;
    dll.reset (kDllRate, kDllBlock);
    dll.update (1.0, kDllBlock);
    dll.update (1.0 + kPeriod, kDllBlock);
    EXPECT_GT (dll.positionAt (1.0 + kPeriod).index, 0);
    dll.reset (kDllRate, kDllBlock);
    const auto p = dll.positionAt (1.0 + kPeriod);
    EXPECT_EQ (p.index, 0);
    EXPECT_EQ (p.fraction, 0.0);
}
