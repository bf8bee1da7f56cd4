#pragma once

#include "realtime/LatestValueMailbox.h"
#include "realtime/ReadPosition.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

// The line a time filter has measured: at time t0 (seconds) the stream stood at
// sample s0, and the next block is expected at t1, where it will stand at s1.
struct TimeDllLine
{
    bool valid = false;
    double t0 = 0.0;
    double t1 = 0.0;
    double e2 = 0.0;   // filtered block period, seconds
    std::int64_t s0 = 0;
    std::int64_t s1 = 0;
};

// A second-order delay-locked loop over block time stamps: filters the jitter out of
// the times at which blocks arrive and maps times to sample positions. The owner
// thread calls reset, restart and update; one other thread reads the published line
// with positionAt or publishedLine. The bandwidth is the only value both threads
// write.
//
// A stamp can come late (its thread was held off) but never before its block was
// made. So a stamp later than predicted by more than the outlier threshold leaves the
// line as predicted, however late it is; one later than the lateness limit is marked
// late for the owner. A held-off thread catches up: its held blocks come back to back
// (or, on a loaded machine, merely faster than its clock) and the stamps return to the
// line. When the stamps stay late instead, for longer than their lateness and
// kCatchUpPeriods nominal periods, without coming kCatchUpProgressSeconds closer in
// that time, the clock's line has moved (blocks or time were lost): that is a jump.
// The line then moves by the mean lateness since the stamps last came closer and goes
// on from there; the owner either follows it or starts again.
// Blocks that a held-off thread delivers back to back right after the line (re)started
// move the line's start to the last of them. The measured period never leaves
// kPeriodBand around the nominal one.
class TimeDll
{
public:
    static constexpr double kConstructionBandwidth = 0.999999;
    static constexpr double kConfigureBandwidth = 0.99999;
    // The measured period stays within this fraction of the nominal one.
    static constexpr double kPeriodBand = 1.0e-3;
    // Late stamps that have not come back to the line this long (nominal periods, and
    // kCatchUpSeconds, after their lateness) mean the line moved.
    static constexpr double kCatchUpPeriods = 2.0;
    static constexpr double kCatchUpSeconds = 0.02;
    // Late stamps that come at least this much closer to the line than any before in
    // their run show a thread still catching up.
    static constexpr double kCatchUpProgressSeconds = 0.001;
    static constexpr double kPhaseSnapSeconds = 0.001;

    // Owner thread: starts the loop again for a stream of this rate and nominal block,
    // forgetting the measured period (the first update starts from the nominal one).
    void reset (double rate, int blockSize) noexcept;

    // Owner thread: starts a new line at the next update, from the period measured so
    // far (from the nominal one when none was measured since the last reset). With
    // keepPhase, a first block of the nominal size that comes within kPhaseSnapSeconds
    // of a time the old line gave a block starts the new line at that time, not at its
    // stamp: the clock kept its phase, and the stamp's jitter stays out of the line.
    void restart (bool keepPhase = false) noexcept;

    // Owner thread: stamps later than predicted by more than outlierSeconds leave the
    // line as predicted; those later by more than limitSeconds are marked late.
    // Infinity (the default) turns either rule off.
    void setLateness (double limitSeconds, double outlierSeconds) noexcept;

    // Owner thread: one block of numSamples arrived at timeSeconds. Returns the filtered
    // time of the block (the time itself for the first block after a reset or restart).
    // After a jump the block is filtered on the moved line.
    double update (double timeSeconds, int numSamples) noexcept;

    // Owner thread: moves the line by seconds (its times; positions stay).
    void shift (double seconds) noexcept;

    // Owner thread: makes the current line visible to positionAt.
    void publish() noexcept;

    // Reading thread: the stream position at a time, from the newest published line;
    // {0, 0} while no line is valid.
    ReadPosition positionAt (double timeSeconds) noexcept;
    // Reading thread: the newest published line.
    TimeDllLine publishedLine() noexcept { return published.latest(); }

    // The position of a time on a line; {0, 0} when the line is not usable.
    static ReadPosition positionOnLine (const TimeDllLine& line, double timeSeconds) noexcept;

    // Owner thread: the owner's own current line (not the published copy).
    const TimeDllLine& currentLine() const noexcept { return line; }

    // Set when the last update found the line moved (by lateness() seconds, the mean
    // lateness of the stamps that did not catch up). Cleared by the next update, reset
    // and restart.
    bool jumped() const noexcept { return jump; }
    // Set when the last update's stamp came later than the lateness limit (by
    // lateness() seconds); the line went on as predicted. Cleared as jumped() is.
    bool late() const noexcept { return lateStamp; }
    double lateness() const noexcept { return lateBy; }
    // Whether the stamps are in a run later than the outlier threshold (the thread is
    // catching up, or its line moved).
    bool behind() const noexcept { return ! std::isnan (lateRunStart); }
    // Updates whose stamp came late enough to leave the line as predicted.
    std::int64_t outliers() const noexcept { return outlierCount; }
    bool isConfigured() const noexcept { return configured.load (std::memory_order_acquire); }
    double nominalPeriod() const noexcept { return nominalPeriodSeconds; }

    double getBandwidth() const noexcept { return bandwidth.load (std::memory_order_relaxed); }
    void setBandwidth (double hz) noexcept { bandwidth.store (hz, std::memory_order_relaxed); }
    // Moves the bandwidth a step of factor towards floorHz (either thread).
    void decayBandwidth (double floorHz, double factor) noexcept;

private:
    void startLine (double x, int n) noexcept;

    TimeDllLine line;
    TimeDllLine phaseLine;   // the line before a restart that keeps the phase (valid while it applies)
    bool first = true;
    bool jump = false;
    bool lateStamp = false;
    // The run of stamps later than the outlier threshold: when it began (stamp time)
    // and how late its first stamp came; no run while lateRunStart is NaN.
    double lateRunStart = std::numeric_limits<double>::quiet_NaN();
    double lateRunLateness = 0.0;
    double lateRunLeast = 0.0;        // the least lateness in the run so far
    double lateRunProgressAt = 0.0;   // when the stamps last came closer (stamp time)
    double lateRunSum = 0.0;
    int lateRunCount = 0;
    // While the line is this new, blocks that arrive back to back are a held-back
    // burst rather than early blocks.
    bool starting = false;
    double lastStamp = 0.0;
    double lateBy = 0.0;
    double lateLimit = std::numeric_limits<double>::infinity();
    double outlierLimit = std::numeric_limits<double>::infinity();
    double measuredPeriod = 0.0;   // 0 until a period was measured
    std::int64_t outlierCount = 0;
    int nominalBlock = 1;
    double samplePeriod = 1.0 / 48000.0;
    double nominalPeriodSeconds = 1.0 / 48000.0;
    std::atomic<double> bandwidth { kConstructionBandwidth };
    std::atomic<bool> configured { false };
    LatestValueMailbox<TimeDllLine> published;
};
