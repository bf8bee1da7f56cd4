#include "realtime/AudioRingSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 128;
constexpr double kPeriodMs = 1000.0 * kBlock / kRate;

// A set streaming 48 kHz to 48 kHz in blocks of 128 on one clock, the reader a third of
// a period after the writer.
class AudioRingSetStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        set = std::make_unique<AudioRingSet>();
        block.assign (kBlock, 1.0f);
        target = set->configure (kRate, kBlock, kRate, kBlock, 100, 0.0);
    }

    int writeBlock()
    {
        const float* channels[] = { block.data() };
        const int status = set->write (writerMs, channels, 1, kBlock);
        writerMs += kPeriodMs;
        return status;
    }

    // A reader that reads nothing of the block it prepared.
    int readBlock()
    {
        const int status = set->prepareRead (writerMs - kPeriodMs * 2.0 / 3.0, kBlock);
        set->finishRead();
        return status;
    }

    // Writes and reads blocks in turn; returns the last read status.
    int stream (int blocks)
    {
        int status = -1;
        for (int i = 0; i < blocks; ++i)
        {
            writeBlock();
            status = readBlock();
        }
        return status;
    }

    std::unique_ptr<AudioRingSet> set;
    std::vector<float> block;
    double writerMs = 1000.0;
    double target = 0.0;
};
}   // namespace

TEST (AudioRingSet, StatusCodesOfAnUnusedSet)
{
    auto set = std::make_unique<AudioRingSet>();
    const float silence[kBlock] {};
    const float* channels[] = { silence };
    EXPECT_EQ (set->prepareRead (1000.0, kBlock), AudioRingSet::nothingWritten);
    EXPECT_EQ (set->write (1000.0, channels, 1, kBlock), AudioRingSet::writeNotConfigured);
    EXPECT_FALSE (set->isConfigured());
    EXPECT_EQ (set->getCapacity(), RingConfiguration::kInitialCapacity);
}

TEST_F (AudioRingSetStream, AStreamGoesFromStartDelayToData)
{
    EXPECT_DOUBLE_EQ (target, (2.0 * kBlock / kRate) * 2.0 * kRate);
    // The request waits for the writer: nothing written yet.
    EXPECT_EQ (set->prepareRead (999.0, kBlock), AudioRingSet::nothingWritten);
    EXPECT_EQ (writeBlock(), AudioRingSet::written);
    EXPECT_EQ (set->getWritePosition(), kBlock);
    EXPECT_TRUE (set->isConfigured());

    // The reader waits 10 ms after its sync, then reads.
    std::vector<int> statuses;
    for (int i = 0; i < 10; ++i)
    {
        writeBlock();
        statuses.push_back (readBlock());
    }
    EXPECT_EQ (statuses.front(), AudioRingSet::waitingForStart);
    EXPECT_EQ (statuses.back(), AudioRingSet::dataAvailable);
    EXPECT_EQ (stream (2000), AudioRingSet::dataAvailable);
    EXPECT_NEAR (set->getRatio(), 1.0, 1e-4);
    EXPECT_EQ (set->getRestartCounts().total(), 0);

    std::vector<float> out (kBlock);
    set->readChannel (out.data(), 0, kBlock);
    for (float v : out)
        EXPECT_NEAR (v, 1.0f, 1e-5f);
    // A channel the writer never wrote reads as the silence the configuration cleared.
    set->readChannel (out.data(), 5, kBlock);
    for (float v : out)
        EXPECT_EQ (v, 0.0f);
}

TEST_F (AudioRingSetStream, StartDelayIsHeldForTheTimeSet)
{
    set->setStartDelay (1.0);
    writeBlock();
    int blocksWaiting = 0;
    while (blocksWaiting < 1000 && (writeBlock(), readBlock()) == AudioRingSet::waitingForStart)
        ++blocksWaiting;
    EXPECT_NEAR (blocksWaiting * kPeriodMs, 1000.0, kPeriodMs + 0.01);
}

TEST_F (AudioRingSetStream, WriteAdvancesByExactlyTheBlockAcrossTheRingEnd)
{
    const int capacity = set->getCapacity();
    std::int64_t expected = 0;
    for (int i = 0; i < 3 * capacity / kBlock + 1; ++i)
    {
        ASSERT_EQ (writeBlock(), AudioRingSet::written);
        expected += kBlock;
        ASSERT_EQ (set->getWritePosition(), expected);
    }
    EXPECT_EQ (set->getSamplesWritten(), expected);
}

TEST_F (AudioRingSetStream, ReconfigurationWaitsForTheWriter)
{
    stream (500);
    ASSERT_TRUE (set->hasData());
    const int capacityBefore = set->getCapacity();

    // Any thread asks; the reader sees an unconfigured set until the writer applies it.
    const double newTarget = set->configure (kRate, kBlock, kRate, 1024, 100, 1.0);
    EXPECT_DOUBLE_EQ (newTarget, set->getTargetLatency());
    EXPECT_FALSE (set->isConfigured());
    EXPECT_EQ (set->prepareRead (writerMs, kBlock), AudioRingSet::notConfigured);
    EXPECT_FALSE (set->hasData());
    EXPECT_EQ (set->getCapacity(), capacityBefore);

    EXPECT_EQ (writeBlock(), AudioRingSet::written);
    EXPECT_TRUE (set->isConfigured());
    EXPECT_EQ (set->getCapacity(), 32768);
    EXPECT_EQ (set->getWritePosition(), kBlock) << "the stream starts again";
}

TEST_F (AudioRingSetStream, ReconfigurationWaitsForTheReaderToFinishItsBlock)
{
    stream (500);
    ASSERT_EQ (set->prepareRead (writerMs - kPeriodMs / 2.0, kBlock), AudioRingSet::dataAvailable);
    const int capacityBefore = set->getCapacity();
    set->configure (kRate, kBlock, kRate, 1024, 100, 1.0);
    // The reader still reads its block: the writer keeps the configuration back.
    EXPECT_EQ (writeBlock(), AudioRingSet::writeNotConfigured);
    EXPECT_EQ (set->getCapacity(), capacityBefore);
    set->finishRead();
    EXPECT_EQ (writeBlock(), AudioRingSet::written);
    EXPECT_EQ (set->getCapacity(), 32768);
}

TEST_F (AudioRingSetStream, AReaderThatNeverFinishesHoldsTheConfigurationBackOnlyForAWhile)
{
    stream (500);
    ASSERT_EQ (set->prepareRead (writerMs - kPeriodMs / 2.0, kBlock), AudioRingSet::dataAvailable);
    set->configure (kRate, kBlock, kRate, 1024, 100, 1.0);
    for (int i = 0; i < AudioRingSet::kMaxDeferredWrites; ++i)
        ASSERT_EQ (writeBlock(), AudioRingSet::writeNotConfigured);
    EXPECT_EQ (writeBlock(), AudioRingSet::written);
    EXPECT_EQ (set->getCapacity(), 32768);
}

TEST_F (AudioRingSetStream, ARequestDuringAReadIsSeenByTheReaderBeforeItReads)
{
    stream (500);
    set->configure (kRate, kBlock, kRate, 1024, 100, 1.0);
    EXPECT_EQ (set->prepareRead (writerMs - kPeriodMs / 2.0, kBlock), AudioRingSet::notConfigured);
    EXPECT_FALSE (set->hasData());
    EXPECT_EQ (writeBlock(), AudioRingSet::written) << "a reader that saw the request holds nothing back";
}

TEST_F (AudioRingSetStream, TheLatestOfSeveralRequestsWins)
{
    stream (100);
    set->configure (kRate, kBlock, kRate, 1024, 100, 1.0);
    set->configure (kRate, kBlock, 8000.0, 128, 100, 1.0);   // refused rate: stays unconfigured
    set->configure (kRate, kBlock, kRate, 2048, 100, 1.0);
    writeBlock();
    EXPECT_TRUE (set->isConfigured());
    EXPECT_EQ (set->getCapacity(), 65536);
}

TEST_F (AudioRingSetStream, ARefusedRateLeavesTheSetUnconfigured)
{
    stream (100);
    EXPECT_EQ (set->configure (kRate, kBlock, 8000.0, kBlock, 100, 1.0), std::numeric_limits<double>::infinity());
    EXPECT_EQ (writeBlock(), AudioRingSet::writeNotConfigured);
    EXPECT_EQ (readBlock(), AudioRingSet::nothingWritten);
    EXPECT_EQ (set->configure (kRate, 0, kRate, kBlock, 100, 1.0), 0.0);
    EXPECT_EQ (writeBlock(), AudioRingSet::writeNotConfigured);
}

TEST_F (AudioRingSetStream, ReconfigurationClearsTheRings)
{
    std::vector<float> ones (kBlock, 1.0f);
    stream (400);   // fills every sample of the ring with 1.0
    set->configure (kRate, kBlock, kRate, kBlock, 100, 1.0);
    block.assign (kBlock, 0.0f);
    stream (200);
    ASSERT_TRUE (set->hasData());
    // Read where the previous stream left ones: far behind and far ahead of the new writer.
    std::vector<float> out (64);
    for (std::int64_t position : { std::int64_t { -3000 }, std::int64_t { 3000 } })
    {
        set->resampleChannel (out.data(), 0, 64, { position, 0.0 }, 1.0, 1.0);
        for (float v : out)
            ASSERT_EQ (v, 0.0f) << "at " << position;
    }
}

TEST_F (AudioRingSetStream, TheLatenessLimitIsWhatTheTargetLeavesOnceTheLargerBlockIsTaken)
{
    // 512 samples of target less the writer's block and the kernel's 33 taps.
    EXPECT_NEAR (set->getLatenessLimitMs(), 1000.0 * (512 - 128 - 33) / kRate, 1e-9);
    // The host's 512 samples at 44.1 kHz take more than the device's block: about 17 ms.
    set->configure (kRate, kBlock, 44100.0, 512, 100, 0.0);
    EXPECT_NEAR (set->getLatenessLimitMs(), 1000.0 * (set->getTargetLatency() - 512 * kRate / 44100.0) / kRate, 1e-9);
    EXPECT_NEAR (set->getLatenessLimitMs(), 16.9, 0.1);
}

TEST_F (AudioRingSetStream, AWriterLaterThanTheLimitKeepsItsPlaceInTheStream)
{
    stream (300);
    ASSERT_TRUE (set->hasData());
    const auto written = set->getWritePosition();
    // The next blocks come four periods late and back to back (the reader was held
    // too, so it never waited for them).
    const double dueMs = writerMs;
    writerMs += 4 * kPeriodMs;
    EXPECT_EQ (writeBlock(), AudioRingSet::writerJump) << "the first block of a late run says so";
    writerMs = dueMs + 4 * kPeriodMs + 0.01;
    EXPECT_EQ (writeBlock(), AudioRingSet::written);
    EXPECT_EQ (set->getWritePosition(), written + 2 * kBlock) << "the blocks keep their places";
    EXPECT_NEAR (set->getRestartCounts().writerLateMs, 4 * kPeriodMs, 0.01);
    // The reader's calls (held too) come on time from here on.
    writerMs = dueMs + kPeriodMs;
    EXPECT_EQ (readBlock(), AudioRingSet::dataAvailable);
    writerMs = dueMs + 2 * kPeriodMs;
    EXPECT_EQ (readBlock(), AudioRingSet::dataAvailable);
    EXPECT_EQ (stream (300), AudioRingSet::dataAvailable);
    EXPECT_EQ (set->getRestartCounts().total(), 0) << "no data was missing: nothing restarted";
}

TEST_F (AudioRingSetStream, AReaderLaterThanTheLimitReadsWhatItWouldHaveReadOnTime)
{
    stream (300);
    const auto next = set->getNextReadPosition();
    EXPECT_EQ (set->prepareRead (writerMs + 4 * kPeriodMs, kBlock), AudioRingSet::dataAvailable);
    set->finishRead();
    EXPECT_NEAR (set->getReadPosition().minus (next), 0.0, 1e-6) << "the block follows the one before";
    EXPECT_NEAR (set->getNextReadPosition().minus (next), kBlock, 0.01);
    const auto counts = set->getRestartCounts();
    EXPECT_EQ (counts.total(), 0);
    EXPECT_NEAR (counts.readerLateMs, (4 - 1.0 / 3.0) * kPeriodMs, 0.01);
    EXPECT_EQ (stream (300), AudioRingSet::dataAvailable);
    EXPECT_EQ (set->getRestartCounts().total(), 0);
}

TEST_F (AudioRingSetStream, AReaderWhoseCallsStayLateSkipsTheTimeItsClockLost)
{
    stream (300);
    // The reader's clock lost 20 ms: every call from here on comes that much later,
    // after the writer has written what fell due meanwhile.
    double readerMs = writerMs + kPeriodMs / 3.0;
    const auto lateRead = [&] {
        while (writerMs <= readerMs + 20.0)
            writeBlock();
        const int status = set->prepareRead (readerMs + 20.0, kBlock);
        set->finishRead();
        readerMs += kPeriodMs;
        return status;
    };
    int status = AudioRingSet::dataAvailable;
    ReadPosition before;
    for (int i = 0; i < 40 && status == AudioRingSet::dataAvailable; ++i)
    {
        before = set->getNextReadPosition();
        status = lateRead();
    }
    EXPECT_EQ (status, AudioRingSet::readerJump);
    EXPECT_FALSE (set->hasData()) << "the block with the skip is silent";
    EXPECT_NEAR (set->getReadPosition().minus (before), 20.0 * kRate / 1000.0, 0.5) << "20 ms of the stream skipped";
    const auto counts = set->getRestartCounts();
    EXPECT_EQ (counts.of (AudioRingSet::RestartCause::readerLate), 1);
    EXPECT_EQ (counts.total(), 1);
    EXPECT_NEAR (counts.readerLateMs, 20.0, 0.01);
    // The reader reads on at once, on its new line.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ (lateRead(), AudioRingSet::dataAvailable) << i;
    EXPECT_EQ (set->getRestartCounts().total(), 1);
}

TEST_F (AudioRingSetStream, AReaderWaitsForALateWriterWithoutLosingItsPlace)
{
    stream (300);
    // The writer goes quiet; the reader's clock runs on past what was written.
    std::vector<int> statuses;
    for (int i = 0; i < 10; ++i)
    {
        writerMs += kPeriodMs;
        statuses.push_back (readBlock());
    }
    EXPECT_EQ (statuses.front(), AudioRingSet::dataAvailable);
    EXPECT_EQ (statuses.back(), AudioRingSet::waitingForWriter);
    EXPECT_EQ (set->getRestartCounts().total(), 0) << "a late writer is no underrun";
    std::vector<float> out (kBlock, 5.0f);
    set->readChannel (out.data(), 0, kBlock);
    for (float v : out)
        EXPECT_EQ (v, 0.0f);
    const auto waitedAt = set->getNextReadPosition();

    // The writer comes back far too late and delivers what it held back to back; the
    // reader reads on from where it stood, and the gap counts as one restart.
    const double backMs = writerMs;
    for (int i = 0; i <= 10; ++i)   // the ten blocks due meanwhile and the one due now
    {
        writerMs = backMs + i * 0.01;
        EXPECT_EQ (writeBlock(), i == 0 ? AudioRingSet::writerJump : AudioRingSet::written);
    }
    writerMs = backMs + kPeriodMs;
    EXPECT_EQ (readBlock(), AudioRingSet::dataAvailable);
    EXPECT_NEAR (set->getReadPosition().minus (waitedAt), 0.0, 1e-6) << "no restart: the place was kept";
    EXPECT_EQ (set->getRestartCounts().of (AudioRingSet::RestartCause::writerLate), 1);
    EXPECT_EQ (stream (300), AudioRingSet::dataAvailable);
    EXPECT_EQ (set->getRestartCounts().total(), 1);
}

TEST_F (AudioRingSetStream, AReaderThatRunsOutWhileTheWriterKeepsTimeUnderruns)
{
    // A quarter of the usual margin leaves less than a block between the writer and the
    // reader, which comes just before each of the writer's blocks.
    set->configure (kRate, kBlock, kRate, kBlock, 25, 0.0);
    int status = AudioRingSet::dataAvailable;
    for (int i = 0; i < 200 && set->getRestartCounts().total() == 0; ++i)
    {
        writeBlock();
        status = set->prepareRead (writerMs - kPeriodMs * 0.05, kBlock);
        set->finishRead();
    }
    EXPECT_EQ (status, AudioRingSet::underrun);
    EXPECT_EQ (set->getRestartCounts().of (AudioRingSet::RestartCause::underrun), 1);
    EXPECT_EQ (set->getRestartCounts().total(), 1);
    writeBlock();
    EXPECT_EQ (set->prepareRead (writerMs - kPeriodMs * 0.05, kBlock), AudioRingSet::waitingForStart)
        << "resynchronised";
}

TEST_F (AudioRingSetStream, OverrunIsDetectedByTheReader)
{
    // The reader's clock stands a second behind the writer's: the positions it asks for
    // were overwritten long ago.
    for (int i = 0; i < 400; ++i)
        writeBlock();
    int status = AudioRingSet::waitingForStart;
    for (int i = 0; i < 20 && status == AudioRingSet::waitingForStart; ++i)
    {
        writeBlock();
        status = set->prepareRead (writerMs - 1000.0, kBlock);
    }
    EXPECT_EQ (status, AudioRingSet::underrun);
    EXPECT_EQ (set->getRestartCounts().of (AudioRingSet::RestartCause::overrun), 1);
    EXPECT_EQ (set->getRestartCounts().total(), 1);
    EXPECT_FALSE (set->hasData());
}

struct NonFiniteCase
{
    const char* name;
    double readerStamp;
};

class AudioRingSetNonFinite : public AudioRingSetStream, public ::testing::WithParamInterface<NonFiniteCase>
{
};

TEST_P (AudioRingSetNonFinite, ReaderStampThatIsNotATimeResyncs)
{
    stream (300);
    EXPECT_EQ (set->prepareRead (GetParam().readerStamp, kBlock), AudioRingSet::readerJump);
    EXPECT_FALSE (set->hasData());
    EXPECT_EQ (set->getRestartCounts().of (AudioRingSet::RestartCause::readerLate), 1);
    EXPECT_TRUE (std::isnan (set->getRestartCounts().readerLateMs));
    EXPECT_EQ (stream (300), AudioRingSet::dataAvailable);
}

TEST_P (AudioRingSetNonFinite, WriterStampThatIsNotATimeRestartsTheStream)
{
    stream (300);
    const float* channels[] = { block.data() };
    EXPECT_EQ (set->write (GetParam().readerStamp, channels, 1, kBlock), AudioRingSet::writerJump);
    EXPECT_EQ (set->getRestartCounts().of (AudioRingSet::RestartCause::writerLate), 1);
    EXPECT_TRUE (std::isnan (set->getRestartCounts().writerLateMs));
    EXPECT_EQ (readBlock(), AudioRingSet::resetPending);
    EXPECT_EQ (stream (300), AudioRingSet::dataAvailable);
    EXPECT_NEAR (set->getRatio(), 1.0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P (Stamps, AudioRingSetNonFinite,
                          ::testing::Values (NonFiniteCase { "NaN", std::numeric_limits<double>::quiet_NaN() },
                                             NonFiniteCase { "Infinity", std::numeric_limits<double>::infinity() },
                                             NonFiniteCase { "MinusInfinity",
                                                             -std::numeric_limits<double>::infinity() }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (AudioRingSetStream, ReaderPositionOfAWriterSample)
{
    stream (3000);
    // Equal rates and blocks, the reader a third of a period behind the writer: a writer
    // sample is read at the reader sample the reader's clock reaches at its time.
    const auto writerPosition = set->getWritePosition();
    const auto readerPosition = set->toReaderPosition (writerPosition);
    EXPECT_GT (readerPosition, 0);
    const auto next = set->toReaderPosition (writerPosition + 4800);
    EXPECT_NEAR (static_cast<double> (next - readerPosition), 4800.0, 2.0);
}

TEST_F (AudioRingSetStream, BandwidthsStartWideAndNarrow)
{
    writeBlock();
    EXPECT_DOUBLE_EQ (set->getWriterBandwidth(), TimeDll::kConfigureBandwidth);
    stream (20000);
    EXPECT_NEAR (set->getWriterBandwidth(), AudioRingSet::kWriterBandwidthFloor, 1e-3);
    EXPECT_NEAR (set->getReaderTimeBandwidth(), AudioRingSet::kReaderTimeBandwidthFloor, 1e-3);
    EXPECT_NEAR (set->getPositionBandwidth(), AudioRingSet::kPositionBandwidthFloor, 1e-3);
}

// The writer, the reader and a third thread asking for configurations (a larger ring,
// then the first one again) run at once. Only counts pace them (the writer at most two
// blocks ahead of the reader, the reader not past a request's block before the request
// was made), and those counts are relaxed: the threads are ordered by nothing but the
// set's own atomics, so the thread sanitizer checks those.
TEST (AudioRingSet, AWriterAReaderAndARequesterOnThreadsOfTheirOwn)
{
    constexpr int kBlocks = 2000;
    constexpr int kLead = 2;
    constexpr std::array<std::pair<int, double>, 3> kRequests { { { 500, 1000.0 }, { 1000, 100.0 }, { 1500, 1000.0 } } };
    constexpr float kFirst = 0.5f;
    constexpr float kSecond = -0.25f;
    auto set = std::make_unique<AudioRingSet>();
    set->configure (kRate, kBlock, kRate, kBlock, 100, 0.0);
    std::atomic<int> blocksWritten { 0 };
    std::atomic<int> blocksRead { 0 };
    std::atomic<int> requestsMade { 0 };

    std::thread writer ([&] {
        const std::vector<float> first (kBlock, kFirst);
        const std::vector<float> second (kBlock, kSecond);
        const float* channels[] = { first.data(), second.data() };
        for (int i = 0; i < kBlocks; ++i)
        {
            while (i - blocksRead.load (std::memory_order_relaxed) > kLead)
                std::this_thread::yield();
            set->write (1000.0 + i * kPeriodMs, channels, 2, kBlock);
            blocksWritten.store (i + 1, std::memory_order_relaxed);
        }
    });
    std::thread requester ([&] {
        for (const auto& [afterBlock, margin] : kRequests)
        {
            while (blocksRead.load (std::memory_order_relaxed) < afterBlock)
                std::this_thread::yield();
            set->configure (kRate, kBlock, kRate, kBlock, margin, 0.0);
            requestsMade.fetch_add (1, std::memory_order_relaxed);
        }
    });

    std::vector<float> first (kBlock);
    std::vector<float> second (kBlock);
    float* outs[] = { first.data(), second.data() };
    const int channels[] = { 0, 1 };
    int blocksWithData = 0;
    float worstError = 0.0f;
    for (int i = 0; i < kBlocks; ++i)
    {
        const auto requestsDue = std::count_if (kRequests.begin(), kRequests.end(),
                                                [i] (const auto& request) { return i >= request.first; });
        while (blocksWritten.load (std::memory_order_relaxed) <= i
               || requestsMade.load (std::memory_order_relaxed) < requestsDue)
            std::this_thread::yield();
        if (set->prepareRead (1000.0 + (i + 1.0 / 3.0) * kPeriodMs, kBlock) == AudioRingSet::dataAvailable)
        {
            set->readChannels (outs, channels, 2, kBlock);
            ++blocksWithData;
            for (int s = 0; s < kBlock; ++s)
                worstError = std::max ({ worstError, std::abs (first[s] - kFirst), std::abs (second[s] - kSecond) });
        }
        set->finishRead();
        blocksRead.store (i + 1, std::memory_order_relaxed);
    }
    writer.join();
    requester.join();

    EXPECT_LE (worstError, 1e-5f) << "a block read mixed in samples of another ring layout or none";
    EXPECT_GT (blocksWithData, kBlocks * 9 / 10);
    EXPECT_EQ (set->getCapacity(), 32768) << "the last request's layout is the one in force";
    EXPECT_EQ (set->getRestartCounts().total(), 0);
}
