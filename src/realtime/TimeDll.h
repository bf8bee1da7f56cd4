#pragma once

#include "realtime/LatestValueMailbox.h"
#include "realtime/ReadPosition.h"

#include <atomic>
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
// made. So a stamp later than predicted by more than the outlier threshold and no
// more than the lateness limit leaves the line as predicted; a stamp later than the
// limit is a jump, which the owner answers by restarting the stream. Blocks that a
// held-off thread delivers back to back right after the line (re)started move the
// line's start to the last of them. The measured period never leaves kPeriodBand
// around the nominal one.
class TimeDll
{
public:
    static constexpr double kConstructionBandwidth = 0.999999;
    static constexpr double kConfigureBandwidth = 0.99999;
    // The measured period stays within this fraction of the nominal one.
    static constexpr double kPeriodBand = 1.0e-3;

    // Owner thread: starts the loop again for a stream of this rate and nominal block,
    // forgetting the measured period (the first update starts from the nominal one).
    void reset (double rate, int blockSize) noexcept;

    // Owner thread: starts a new line at the next update, from the period measured so
    // far (from the nominal one when none was measured since the last reset).
    void restart() noexcept;

    // Owner thread: stamps later than predicted by more than limitSeconds are jumps;
    // stamps later by more than outlierSeconds (and no more than the limit) leave the
    // line as predicted. Infinity (the default) turns either rule off.
    void setLateness (double limitSeconds, double outlierSeconds) noexcept;

    // Owner thread: one block of numSamples arrived at timeSeconds. Returns the filtered
    // time of the block (the time itself for the first block after a reset or restart).
    // After a jump the line is left as it was and the predicted time returned.
    double update (double timeSeconds, int numSamples) noexcept;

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

    // Set when the last update's stamp came later than the lateness limit (by
    // lateness() seconds after its prediction); cleared by the next update, reset and
    // restart.
    bool jumped() const noexcept { return jump; }
    double lateness() const noexcept { return lateBy; }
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
    bool first = true;
    bool jump = false;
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
