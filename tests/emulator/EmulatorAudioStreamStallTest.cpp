// The emulated engine's stalls: the switches that ask for them, and a stalled stream
// that delivers the blocks it held at once when it resumes, as a late engine does,
// keeping its schedule.
#include "EmulatorAudioStream.h"
#include "StallSwitches.h"

#include <juce_core/juce_core.h>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/interprocess/sync/named_semaphore.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
struct StallMsCase
{
    const char* text;
    std::optional<fhemu::StallRange> range;   // nullopt: refused
};

TEST (StallSwitches, StallLengthsAreOneValueOrARangeAndAnythingElseIsRefusedWithAReason)
{
    const StallMsCase cases[] {
        { "10", fhemu::StallRange { 10.0, 10.0 } },
        { "5-15", fhemu::StallRange { 5.0, 15.0 } },
        { "0-8", fhemu::StallRange { 0.0, 8.0 } },
        { "2.5-2.5", fhemu::StallRange { 2.5, 2.5 } },
        { "", std::nullopt },
        { "0", std::nullopt },
        { "0-0", std::nullopt },
        { "15-5", std::nullopt },
        { "-5", std::nullopt },
        { "5-", std::nullopt },
        { "-", std::nullopt },
        { "5-10-15", std::nullopt },
        { "1e3", std::nullopt },
        { "ten", std::nullopt },
        { " 5", std::nullopt },
        { "1.2.3", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        std::string error;
        const auto range = fhemu::parseStallMs (c.text, error);
        ASSERT_EQ (range.has_value(), c.range.has_value());
        if (range)
        {
            EXPECT_EQ (range->minMs, c.range->minMs);
            EXPECT_EQ (range->maxMs, c.range->maxMs);
            EXPECT_TRUE (error.empty());
        }
        else
        {
            EXPECT_NE (error.find ("--stall-ms"), std::string::npos) << error;
        }
    }

    const std::pair<const char*, std::optional<double>> everyCases[] { { "5", 5.0 },           { "0.5", 0.5 },
                                                                       { "0", std::nullopt },  { "", std::nullopt },
                                                                       { "-1", std::nullopt }, { "5s", std::nullopt } };
    for (const auto& [text, seconds] : everyCases)
    {
        SCOPED_TRACE (text);
        std::string error;
        EXPECT_EQ (fhemu::parseStallEvery (text, error), seconds);
        EXPECT_EQ (error.empty(), seconds.has_value()) << error;
    }
}

// A client that answers every block at once and notes when each arrived (ms of the
// monotonic clock), on a first-in-first-out thread where the system allows it.
class AnsweringClient
{
public:
    explicit AnsweringClient (const std::string& name)
        : input (boost::interprocess::open_only, (name + "_IA").c_str()),
          output (boost::interprocess::open_only, (name + "_OA").c_str()),
          thread ([this] { run(); })
    {
    }
    ~AnsweringClient()
    {
        stop = true;
        thread.join();
    }

    std::vector<double> arrivals() const
    {
        std::lock_guard lock (mutex);
        return times;
    }

private:
    void run()
    {
        sched_param param {};
        param.sched_priority = 60;
        ::pthread_setschedparam (::pthread_self(), SCHED_FIFO, &param);
        while (! stop)
        {
            const auto deadline = boost::posix_time::microsec_clock::universal_time()
                + boost::posix_time::milliseconds (50);
            if (! input.timed_wait (deadline))
                continue;
            const double now = juce::Time::getMillisecondCounterHiRes();
            {
                std::lock_guard lock (mutex);
                times.push_back (now);
            }
            output.post();
        }
    }

    boost::interprocess::named_semaphore input, output;
    std::atomic<bool> stop { false };
    mutable std::mutex mutex;
    std::vector<double> times;
    std::thread thread;
};

TEST (EmulatorAudioStreamStall, AStalledStreamDeliversTheHeldBlocksAtOnceAndKeepsItsSchedule)
{
    constexpr double stallMs = 40.0;
    fhemu::EmulatorAudioStream::Settings settings;
    settings.stallMinMs = stallMs;
    settings.stallMaxMs = stallMs;
    settings.stallEverySeconds = 0.3;
    // The client answers every block: one it answers late on a loaded machine is still
    // answered, not given up.
    settings.answerTimeoutMs = 60000;
    fhemu::EmulatorAudioStream stream ("fh_stall_test_" + std::to_string (::getpid()), settings);
    ASSERT_TRUE (stream.create());

    const double periodMs = 1000.0 * settings.blockSize / settings.sampleRate;
    // The held blocks' median gap stays below this share of a period, where a stream
    // paced afresh leaves a whole one. A sanitizer build answers each block several
    // times slower, so there it only has to stay below the period.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    constexpr double heldGapShare = 0.9;
#else
    constexpr double heldGapShare = 0.5;
#endif
    std::optional<AnsweringClient> client;
    client.emplace (stream.getName());
    const double startMs = juce::Time::getMillisecondCounterHiRes();
    stream.start();
    std::this_thread::sleep_for (std::chrono::milliseconds (1100));
    const double endMs = juce::Time::getMillisecondCounterHiRes();
    stream.stop();
    const auto arrivals = client->arrivals();
    client.reset();
    const auto stalls = stream.stalls();

    ASSERT_GE (stalls.size(), 2u);
    const auto count = [&] (double from, double to) {
        return std::count_if (arrivals.begin(), arrivals.end(), [&] (double t) { return t > from && t < to; });
    };
    for (const auto& s : stalls)
    {
        SCOPED_TRACE ("stall at " + std::to_string (s.startMs - startMs) + " ms");
        EXPECT_GE (s.lengthMs, stallMs - 0.5);
        if (s.startMs + s.lengthMs + 20.0 > endMs)
            continue;
        // Nothing comes while the stream stands still; once it resumes, the blocks that
        // fell due meanwhile (15 of 2.67 ms) follow one another as fast as they are
        // answered, where a stream paced afresh would leave a period between them (the
        // median looks past the few waits a busy machine adds).
        EXPECT_EQ (count (s.startMs + 1.0, s.startMs + s.lengthMs - 1.0), 0);
        const auto held = static_cast<std::size_t> (s.lengthMs / periodMs);
        const auto resumed = std::lower_bound (arrivals.begin(), arrivals.end(), s.startMs + s.lengthMs - 1.0);
        ASSERT_GT (static_cast<std::size_t> (arrivals.end() - resumed), held);
        std::vector<double> gaps;
        for (auto it = resumed; it + 1 != resumed + static_cast<long> (held) - 2; ++it)
            gaps.push_back (*(it + 1) - *it);
        std::nth_element (gaps.begin(), gaps.begin() + static_cast<long> (gaps.size() / 2), gaps.end());
        EXPECT_LT (gaps[gaps.size() / 2], periodMs * heldGapShare);
    }

    // No block was dropped: each block moved the stream's schedule on by one period
    // (the last one may have moved it and not yet been posted as the stream stopped),
    // so the stalls moved it on by nothing. A stream that dropped what fell due during
    // a stall would be that stall's length further on than its blocks. Judged by the
    // stream's own schedule, not the clock: a busy machine (or a sanitizer build) that
    // holds the stream behind its schedule drops nothing.
    double stalledMs = 0.0;
    for (const auto& s : stalls)
        stalledMs += s.lengthMs;
    const auto statistics = stream.statistics();
    const double ahead = statistics.scheduledMs - static_cast<double> (statistics.posted) * periodMs;
    EXPECT_GT (ahead, -0.5 * periodMs);
    EXPECT_LT (ahead, 1.5 * periodMs) << "the schedule is " << ahead << " ms ahead of " << statistics.posted
                                      << " blocks; " << stalls.size() << " stalls of " << stalledMs << " ms in all";
    EXPECT_EQ (stream.statistics().unanswered, 0u);
}
}   // namespace
