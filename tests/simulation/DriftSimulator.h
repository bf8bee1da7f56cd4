#pragma once

#include "realtime/AudioRingSet.h"

#include <array>
#include <cstdint>
#include <vector>

// An offline drift simulator: drives one AudioRingSet with simulated writer and reader
// clocks, no threads. Both sides stamp their blocks on one reference clock (the
// system's monotonic clock in the program); each side's own clock runs off by its
// drift, and the stamps scatter by a jitter. Late reader callbacks, writer stalls and
// reader block-size changes can be scheduled.
struct DriftScenario
{
    double writerRate = 48000.0;
    int writerBlock = 128;
    double readerRate = 44100.0;
    int readerBlock = 512;
    double writerDriftPpm = 0.0;   // the writer's clock against the reference clock
    double readerDriftPpm = 0.0;
    double writerJitterMs = 0.0;   // each stamp uniformly within +- this
    double readerJitterMs = 0.0;
    int marginPercent = 100;
    double seconds = 60.0;
    double settleSeconds = 30.0;   // ratio and latency figures count from here on
    // Locked: the ratio error averaged over each second stays within the tolerance for
    // the hold time (a single block's ratio carries the stamps' jitter).
    double lockTolerancePpm = 20.0;
    double lockHoldSeconds = 10.0;
    AudioRingSet::HistoryConvention convention = AudioRingSet::HistoryConvention::positionAfterBlock;
    int channelsRead = 0;   // 0: positions only; else a sine on ring channel 0 is read and checked
    double toneHz = 997.0;
    std::uint32_t seed = 1;

    // Reader callbacks: one call comes late by byMs; the calls after it keep their times.
    struct LateCallback
    {
        double atSeconds;
        double byMs;
    };
    // Writer stalls: the first block due from atSeconds on comes forMs late, and the
    // blocks due meanwhile come right after it, as a late engine delivers them (or,
    // with dropsHeld, never: the writer's clock lost them).
    struct WriterStall
    {
        double atSeconds;
        double forMs;
        bool dropsHeld = false;
    };
    // The reader's clock loses time: from atSeconds on every call comes byMs later.
    struct ReaderShift
    {
        double atSeconds;
        double byMs;
    };
    // The whole machine holds both sides (a virtual machine descheduled, for example):
    // every writer block and reader call that falls due from atSeconds on for forMs
    // comes once the stall ends, back to back in the order of the clock, as a device
    // or an engine that keeps its schedule delivers them; a side that drops instead
    // loses them and goes on with its next block due (its clock lost the time). The
    // reader side resumes readerLagMs after the writer side (negative: before it), and
    // each side's held blocks come this far apart.
    struct MachineStall
    {
        double atSeconds;
        double forMs;
        bool writerDrops = false;
        bool readerDrops = false;
        double readerLagMs = 0.0;
        double writerBurstStepMs = 0.02;
        double readerBurstStepMs = 0.03;
    };
    struct ReaderBlockChange
    {
        double atSeconds;
        int readerBlock;
    };
    // Stretches (scenario seconds) in which the read tone is fitted window by window
    // (see DriftResult::toneWindowResidualDb). When any is given, channel 0 carries the
    // tone and is read only around them, which keeps long runs cheap.
    struct Span
    {
        double fromSeconds;
        double toSeconds;
    };
    std::vector<LateCallback> lateCallbacks;
    std::vector<WriterStall> writerStalls;
    std::vector<ReaderBlockChange> blockChanges;
    std::vector<ReaderShift> readerShifts;
    std::vector<MachineStall> machineStalls;
    std::vector<Span> toneSpans;
    double toneWindowSeconds = 0.1;
};

struct DriftResult
{
    std::int64_t writerBlocks = 0;
    std::int64_t readerBlocks = 0;
    std::array<std::int64_t, 8> readStatus {};    // count per AudioRingSet::ReadStatus
    std::array<std::int64_t, 3> writeStatus {};   // count per AudioRingSet::WriteStatus
    std::int64_t underruns = 0;                   // status 6 after the first block with data
    std::int64_t underrunsWhileWriting = 0;       // of these, while the writer delivers its blocks on time
    std::int64_t overruns = 0;
    std::int64_t blocksWithoutData = 0;               // reader blocks after the first block with data
    std::int64_t blocksWithoutDataWhileWriting = 0;   // of these, while the writer holds no blocks back
    AudioRingSet::RestartCounts restarts;
    double trueRatio = 0.0;
    double targetLatency = 0.0;   // writer samples
    double latenessLimitMs = 0.0;
    double lockSeconds = -1.0;        // from the first block with data to the start of the
                                      // locked stretch; -1 when never locked
    double ratioErrorMeanPpm = 0.0;   // blocks with data after settleSeconds
    double ratioErrorRmsPpm = 0.0;
    double ratioErrorPeakPpm = 0.0;
    // The ratio error averaged over each second: the largest from the start of the
    // locked stretch on, and the largest against the nominal ratio over the whole run
    // (after the first data).
    double ratioSecondPeakAfterLockPpm = 0.0;
    double ratioSecondPeakFromNominalPpm = 0.0;
    double ratioBlockPeakFromNominalPpm = 0.0;   // the largest of a single block
    // Every second's mean ratio error against the clocks' ratio (ppm) and where the
    // second starts (scenario seconds).
    std::vector<double> secondStarts;
    std::vector<double> secondMeansPpm;
    double latencyMean = 0.0;        // writer samples between the writer and the next read position
    double latencyRms = 0.0;         // deviation of the latency around its mean
    double outputErrorDb = -400.0;   // rms error of the read tone against the ideal tone, dB re the tone
    std::int64_t checkedSamples = 0;
    // The tone spans: each window of toneWindowSeconds fitted with a sine of its own
    // amplitude, phase and frequency; the largest residual (dB re the tone), the windows
    // fitted, and the windows that held a block without data (not fitted).
    double toneWindowResidualDb = -400.0;
    double toneWindowWorstSeconds = 0.0;   // where the worst window ends
    std::int64_t toneWindows = 0;
    std::int64_t toneWindowsWithGaps = 0;
    // Per writer stall: seconds from the writer's return to the first reader block with
    // data that starts after it.
    std::vector<double> audioBackAfterStall;
    // Per machine stall (until the next one): the restarts counted, and seconds from its
    // end to the end of the last reader block without data (0: none after its end).
    std::vector<int> restartsPerMachineStall;
    std::vector<double> silenceAfterMachineStall;
};

// Told when the simulation's loop (every write, read and the bookkeeping around them)
// starts and ends, on the simulating thread: tests mark the loop as an audio thread.
class DriftLoopObserver
{
public:
    virtual ~DriftLoopObserver() = default;
    virtual void loopStarts() = 0;
    virtual void loopEnds() = 0;
};

// Runs a scenario against a set (configured here). Allocates nothing once its loop runs.
DriftResult runDriftSimulation (const DriftScenario& scenario, AudioRingSet& set,
                                DriftLoopObserver* observer = nullptr);

// A sine of free amplitude, phase, offset and frequency fitted to y by least squares,
// starting from the frequency omega (radians per sample); the rms of what is left.
double fittedSineResidualRms (const float* y, int count, double omega);
