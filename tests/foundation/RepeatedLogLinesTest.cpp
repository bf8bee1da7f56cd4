// Repeated log lines: each distinct line is said once, its repeats are counted
// in one summary line per interval, and a line back after a quiet interval is
// said again. Lines that carry the place they were logged from are grouped by
// it: the first few of a place are said whole, the rest counted. A summary is
// due once its interval has passed, whether or not another line comes, and
// carries the time, span and thread of the lines it counts.
#include "foundation/RepeatedLogLines.h"

#include <gtest/gtest.h>

#include <spdlog/details/log_msg_buffer.h>
#include <spdlog/details/os.h>

#include <condition_variable>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// Keeps the text of each line passed on, in order. The base class takes its mutex before it calls
// sink_it_, and the lines are read back only after the sink under test has gone.
struct Collected : spdlog::sinks::base_sink<std::mutex>
{
    std::vector<std::string> lines;

protected:
    void sink_it_ (const spdlog::details::log_msg& message) override
    {
        // The payload is a view into the caller's memory, valid for this call only and not
        // null-terminated, so it is copied by pointer and size.
        lines.emplace_back (message.payload.data(), message.payload.size());
    }
    void flush_() override {}
};

struct Line
{
    // Milliseconds from the start of the replay, not a wall-clock time.
    int atMs;
    spdlog::level::level_enum level;
    std::string text;
    int place = 0;   // the line of the call site in "Caller.cpp"; 0: no place
};

// Replays the input through a fresh sink and returns the lines that came out. The times are
// stamped on the messages, so an interval of 1000 ms passes on paper, without waiting for it.
std::vector<std::string> filtered (const std::vector<Line>& input)
{
    // Shared with the sink under test, so the collected lines are still there after that sink has
    // been destroyed at the end of the inner scope.
    auto collected = std::make_shared<Collected>();
    {
        RepeatedLogLines repeats (collected, 1000ms);
        // One start for all lines: the gaps between them are then exactly the differences of their
        // atMs values, however long the loop takes.
        const auto start = RepeatedLogLines::Clock::now();
        for (const auto& line : input)
            repeats.log (spdlog::details::log_msg (
                start + std::chrono::milliseconds (line.atMs),
                line.place != 0 ? spdlog::source_loc { "Caller.cpp", line.place, "caller" } : spdlog::source_loc {},
                "test", line.level, line.text));
    }   // what is still counted is summarised when the sink goes
    return collected->lines;
}

struct Case
{
    const char* what;
    std::vector<Line> input;
    std::vector<std::string> expected;
};

void expectEach (const std::vector<Case>& cases)
{
    // EXPECT rather than ASSERT in the loop, so one failing case does not hide the later ones; the
    // trace names the case that failed.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (filtered (c.input), c.expected);
    }
}

constexpr auto err = spdlog::level::err;
constexpr auto warn = spdlog::level::warn;

// Line i of a flood from one place spread over two seconds.
Line seq10000 (int i)
{
    // Integer division puts five lines in each millisecond: i = 9999 lands at 1999 ms. Each text
    // is different, so only the shared place, 42, can group them.
    return { i / 5, warn, "SeqNr went from " + std::to_string (i) + " to " + std::to_string (i + 2), 42 };
}

TEST (RepeatedLogLines, EachDistinctLineOnceThenItsRepeatsCounted)
{
    // In the steady stream, the line at 0 is said and those at 400 and 800 are counted, a span of
    // 0.4 s. The line at 1200 releases that summary and is itself the first of the next count:
    // 1200, 1600 and 2000 make 3 over 0.8 s. The line at 2400 releases those and is left as a
    // count of 1 when the sink goes. In the quiet case "gone" has no repeats, so no summary comes
    // between. None of these lines has a place, so text and level alone tell them apart.
    const std::vector<Case> cases {
        { "interleaved repeats, summarised when the interval has passed",
          { { 0, err, "send failed" },
            { 10, err, "bad frame" },
            { 20, err, "send failed" },
            { 30, err, "bad frame" },
            { 40, err, "send failed" },
            { 1200, err, "other" } },
          { "send failed", "bad frame", "bad frame [repeated 1 times in the last 0.0 s]",
            "send failed [repeated 2 times in the last 0.0 s]", "other" } },
        { "a line back after a quiet interval is said again",
          { { 0, err, "gone" }, { 1500, err, "unrelated" }, { 1600, err, "gone" } },
          { "gone", "unrelated", "gone" } },
        { "the same text at another level is another line",
          { { 0, err, "same" }, { 1, warn, "same" }, { 2, err, "same" } },
          { "same", "same", "same [repeated 1 times in the last 0.0 s]" } },
        { "a steady stream gives one summary per interval, spanning its repeats",
          { { 0, err, "flood" },
            { 400, err, "flood" },
            { 800, err, "flood" },
            { 1200, err, "flood" },
            { 1600, err, "flood" },
            { 2000, err, "flood" },
            { 2400, err, "flood" } },
          { "flood", "flood [repeated 2 times in the last 0.4 s]", "flood [repeated 3 times in the last 0.8 s]",
            "flood [repeated 1 times in the last 0.0 s]" } },
    };
    expectEach (cases);
}

TEST (RepeatedLogLines, AFloodOfOneErrorGivesOneLineAndACount)
{
    std::vector<Line> input;
    // The last line is at 14999 / 100 = 149 ms, well inside the interval, so the one summary comes
    // when the sink goes. The first line is said, the other 14,999 are counted, and their span of
    // 0.149 s prints as 0.1.
    for (int i = 0; i < 15000; ++i)
        input.push_back ({ i / 100, err, "Failed to send message" });   // 15,000 lines in 150 ms
    EXPECT_EQ (filtered (input),
               (std::vector<std::string> { "Failed to send message",
                                           "Failed to send message [repeated 14999 times in the last 0.1 s]" }));
}
TEST (RepeatedLogLines, LinesFromOnePlaceAreOneGroupWhateverTheirValues)
{
    // Builds a line whose text depends on n while its place stays 7 unless given, so a case can
    // vary the values and the place separately.
    const auto seq = [] (int at, int n, int place = 7) {
        return Line { at, warn, "SeqNr went from " + std::to_string (n) + " to " + std::to_string (n + 2), place };
    };
    // The cases also fix the wording. Held-back lines that all equal the first are "repeated";
    // once another text is among them they are "more like it", and the first line is quoted in
    // both. In the first case n = 1, 2 and 3 are said, then 4, 5 and the second 1 are held back,
    // giving 3 more. In the second case only two texts were said, yet the second 1 and the second
    // 2 are held back because each was said before. In the last case the line at 1500 starts the
    // group afresh, so it and the one at 1600 are both said.
    const std::vector<Case> cases {
        { "the first three different lines are said, the rest counted after the first",
          { seq (0, 1), seq (1, 2), seq (2, 3), seq (3, 4), seq (4, 5), seq (5, 1), { 1200, err, "other" } },
          { "SeqNr went from 1 to 3", "SeqNr went from 2 to 4", "SeqNr went from 3 to 5",
            "SeqNr went from 1 to 3 [and 3 more like it in the last 0.0 s]", "other" } },
        { "a line said before is held back, not said again",
          { seq (0, 1), seq (1, 1), seq (2, 2), seq (3, 2), { 1200, err, "other" } },
          { "SeqNr went from 1 to 3", "SeqNr went from 2 to 4",
            "SeqNr went from 1 to 3 [and 2 more like it in the last 0.0 s]", "other" } },
        { "only the first line again: its repeats",
          { seq (0, 1), seq (1, 1), seq (2, 1), { 1200, err, "other" } },
          { "SeqNr went from 1 to 3", "SeqNr went from 1 to 3 [repeated 2 times in the last 0.0 s]", "other" } },
        { "two places with the same format are two groups",
          { seq (0, 1, 7), seq (1, 1, 9), seq (2, 1, 7), seq (3, 1, 9), { 1200, err, "other" } },
          { "SeqNr went from 1 to 3", "SeqNr went from 1 to 3",
            "SeqNr went from 1 to 3 [repeated 1 times in the last 0.0 s]",
            "SeqNr went from 1 to 3 [repeated 1 times in the last 0.0 s]", "other" } },
        { "the same place at another level is another group",
          { seq (0, 1), { 1, err, "SeqNr went from 1 to 3", 7 }, seq (2, 1) },
          { "SeqNr went from 1 to 3", "SeqNr went from 1 to 3",
            "SeqNr went from 1 to 3 [repeated 1 times in the last 0.0 s]" } },
        { "a group back after a quiet interval is said again",
          { seq (0, 1), seq (1500, 2), seq (1600, 3) },
          { "SeqNr went from 1 to 3", "SeqNr went from 2 to 4", "SeqNr went from 3 to 5" } },
    };
    expectEach (cases);
}

// A flood from one place (an engine sending random transactions): its first lines
// whole, then one summary per interval whose counts add up to the whole flood.
TEST (RepeatedLogLines, AFloodFromOnePlaceGivesAFewLinesPerIntervalAndCountsEveryLine)
{
    std::vector<Line> input;
    for (int i = 0; i < 10000; ++i)
        input.push_back (seq10000 (i));
    const auto lines = filtered (input);

    // 10,000 lines over 2 s: three said, then one summary per interval and one at the end.
    ASSERT_LE (lines.size(), 6u);
    EXPECT_EQ (lines[0], "SeqNr went from 0 to 2");
    // Starts at the three lines said whole; from index 3 on, each line must be a summary.
    long counted = 3;
    for (std::size_t i = 3; i < lines.size(); ++i)
    {
        const auto at = lines[i].find ("[and ");
        // ASSERT, because the number below is parsed relative to this position.
        ASSERT_NE (at, std::string::npos) << lines[i];
        EXPECT_EQ (lines[i].substr (0, at), "SeqNr went from 0 to 2 ");
        // The marker "[and " is 5 characters long, so parsing starts at the first digit and stops
        // at the space after the number.
        counted += std::stol (lines[i].substr (at + 5));
    }
    EXPECT_EQ (counted, 10000);
}

// What the sink passed on: the text, its time from the start and its thread.
struct RepeatsWritten
{
    std::string text;
    int atMs;
    std::size_t thread;
    // Lets EXPECT_EQ compare whole vectors, so text, time, thread, order and number of lines are
    // checked at once.
    bool operator== (const RepeatsWritten&) const = default;
};

// Found by gtest through argument-dependent lookup, so it must stay in the namespace of
// RepeatsWritten; a failed comparison then prints readable values.
[[maybe_unused]] std::ostream& operator<< (std::ostream& out, const RepeatsWritten& w)
{
    return out << "{\"" << w.text << "\" at " << w.atMs << " ms, thread " << w.thread << "}";
}

// Keeps what it is given, for a test thread to read while a timer thread writes.
struct RepeatsRecorded : spdlog::sinks::base_sink<std::mutex>
{
    // A log_msg_buffer owns a copy of its text, where a plain log_msg only refers to the caller's;
    // these lines are read after the logging call has returned.
    std::vector<spdlog::details::log_msg_buffer> lines;
    std::condition_variable added;

    // Waits (up to the limit) until `enough` holds for the lines written so far.
    bool waitFor (const std::function<bool (const std::vector<spdlog::details::log_msg_buffer>&)>& enough,
                  std::chrono::milliseconds limit)
    {
        // The base class holds this same mutex while it calls sink_it_, so the predicate sees the
        // vector between writes, never during one. The condition is tested before the first wait,
        // so lines already written count too. At the limit the result is whatever the condition
        // then gives.
        std::unique_lock<std::mutex> lock (mutex_);
        return added.wait_for (lock, limit, [&] { return enough (lines); });
    }

protected:
    void sink_it_ (const spdlog::details::log_msg& message) override
    {
        lines.emplace_back (message);
        // Runs with the base class's mutex held; a woken waiter goes on to test its condition once
        // this write has released it.
        added.notify_all();
    }
    void flush_() override {}
};

// One step of a replay: a line logged by a thread, or the sink asked to write.
struct RepeatsStep
{
    enum Kind
    {
        line,
        due,       // writeDue at this time, as the timer does
        pending,   // writePending, as an ending program does
    };
    Kind kind;
    int atMs;
    // Text, place and thread are used by line steps alone; the defaults let a due or pending step
    // be written with just its kind and time.
    std::string text = {};
    int place = 0;
    std::size_t thread = 0;
};

// Runs the steps in order on the calling thread, with times and thread ids made up, so the result
// does not depend on the clock or the scheduler. Leaving the inner scope destroys the sink, which
// writes what it still held; cases without a final due step rely on that.
std::vector<RepeatsWritten> repeatsReplayed (const std::vector<RepeatsStep>& steps)
{
    auto recorded = std::make_shared<RepeatsRecorded>();
    const auto start = RepeatedLogLines::Clock::now();
    {
        RepeatedLogLines repeats (recorded, 1000ms);
        for (const auto& step : steps)
        {
            const auto at = start + std::chrono::milliseconds (step.atMs);
            // The simulated time is handed in, so the edge of an interval can be tested to the
            // millisecond, such as 999 against 1000.
            if (step.kind == RepeatsStep::due)
                repeats.writeDue (at);
            else if (step.kind == RepeatsStep::pending)
                repeats.writePending();
            else
            {
                spdlog::details::log_msg message (
                    at,
                    step.place != 0 ? spdlog::source_loc { "Caller.cpp", step.place, "caller" } : spdlog::source_loc {},
                    "test", err, step.text);
                // The constructor has filled in the id of the real thread; it is replaced before
                // logging so that one thread can play several.
                message.thread_id = step.thread;
                repeats.log (message);
            }
        }
    }
    std::vector<RepeatsWritten> written;
    // Turns each time back into an offset from the start, so that it can be compared with the atMs
    // of the steps.
    for (const auto& line : recorded->lines)
        written.push_back (
            { std::string (line.payload.data(), line.payload.size()),
              static_cast<int> (std::chrono::duration_cast<std::chrono::milliseconds> (line.time - start).count()),
              line.thread_id });
    return written;
}

TEST (RepeatedLogLines, ASummaryIsDueAfterItsIntervalWithTheTimeSpanAndThreadOfItsRepeats)
{
    // Makes count identical lines at one instant; a burst spread over time is joined from several
    // of these.
    const auto burst = [] (int at, int count, std::size_t thread, int place = 5) {
        return std::vector<RepeatsStep> (static_cast<std::size_t> (count),
                                         RepeatsStep { RepeatsStep::line, at, "link lost", place, thread });
    };
    // Strings the parts together in the order given. It does not sort them by time, so a case must
    // list its steps in the order they are to happen.
    const auto join = [] (std::initializer_list<std::vector<RepeatsStep>> parts) {
        std::vector<RepeatsStep> all;
        for (const auto& part : parts)
            all.insert (all.end(), part.begin(), part.end());
        return all;
    };
    struct RepeatsReplay
    {
        const char* what;
        std::vector<RepeatsStep> steps;
        std::vector<RepeatsWritten> expected;
    };
    // Eight lines at 0 give one said and 7 counted; the tick at 999 writes nothing and the one at
    // 1000 writes the summary, ahead of "later". The span runs from the first repeat to the last,
    // not from the line that was said: repeats at 100, 250 and 400 give 0.3 s, stamped 400. After
    // a pending step the group starts again even inside its interval, so the line at 20 is said
    // whole. The interval runs from the line that was said, so repeats at 900 are due at 1000.
    const std::vector<RepeatsReplay> cases {
        { "a burst at one instant, then silence: written by the first tick after the interval",
          join ({ burst (0, 8, 22),
                  { { RepeatsStep::due, 999 },
                    { RepeatsStep::due, 1000 },
                    { RepeatsStep::line, 1100, "later", 9, 33 } } }),
          { { "link lost", 0, 22 },
            { "link lost [repeated 7 times in the last 0.0 s]", 0, 22 },
            { "later", 1100, 33 } } },
        { "not yet due one millisecond before: the next line comes first",
          join ({ burst (0, 3, 22), { { RepeatsStep::due, 999 }, { RepeatsStep::line, 999, "later", 9, 33 } } }),
          { { "link lost", 0, 22 },
            { "later", 999, 33 },
            { "link lost [repeated 2 times in the last 0.0 s]", 0, 22 } } },
        { "a burst over 300 ms: its span, at the time of its last line",
          join ({ burst (0, 1, 22),
                  burst (100, 1, 22),
                  burst (250, 1, 22),
                  burst (400, 1, 22),
                  { { RepeatsStep::due, 1200 } } }),
          { { "link lost", 0, 22 }, { "link lost [repeated 3 times in the last 0.3 s]", 400, 22 } } },
        { "the thread of the lines held back, not of the first line nor of the line that releases it",
          join ({ burst (0, 1, 11), burst (10, 4, 22), { { RepeatsStep::line, 1500, "later", 9, 33 } } }),
          { { "link lost", 0, 11 },
            { "link lost [repeated 4 times in the last 0.0 s]", 10, 22 },
            { "later", 1500, 33 } } },
        { "written at once when pending lines are asked for; the group then starts again",
          join ({ burst (0, 5, 22), { { RepeatsStep::pending, 0 } }, burst (20, 2, 22) }),
          { { "link lost", 0, 22 },
            { "link lost [repeated 4 times in the last 0.0 s]", 0, 22 },
            { "link lost", 20, 22 },
            { "link lost [repeated 1 times in the last 0.0 s]", 20, 22 } } },
        { "a tick forgets a quiet group: it is said again when it comes back",
          join ({ burst (0, 1, 22), { { RepeatsStep::due, 1000 } }, burst (1100, 2, 22) }),
          { { "link lost", 0, 22 },
            { "link lost", 1100, 22 },
            { "link lost [repeated 1 times in the last 0.0 s]", 1100, 22 } } },
        { "repeats late in the interval are written at its end",
          join ({ burst (0, 1, 22), { { RepeatsStep::due, 400 } }, burst (900, 2, 22), { { RepeatsStep::due, 1000 } } }),
          { { "link lost", 0, 22 }, { "link lost [repeated 2 times in the last 0.0 s]", 900, 22 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (repeatsReplayed (c.steps), c.expected);
    }
}

// The sink's own timer on the real clock, with the program's figures (a second's
// interval): a burst from one thread and then silence is summarised without
// another line, after the interval and with the burst's own time, span and thread.
TEST (RepeatedLogLines, ItsTimerWritesTheSummaryOfABurstFollowedBySilence)
{
    auto recorded = std::make_shared<RepeatsRecorded>();
    // With its own timer the sink has to write without being asked: this test calls neither
    // writeDue nor writePending and logs nothing after the burst.
    RepeatedLogLines repeats (recorded, 1000ms, 256, 3, RepeatedLogLines::Timer::own);

    std::size_t burstThread = 0;
    RepeatedLogLines::Clock::time_point first, last;
    // The burst runs on a thread of its own so that its id differs from the test's. Joining it
    // makes burstThread, first and last safe to read below.
    std::thread ([&] {
        burstThread = spdlog::details::os::thread_id();
        for (int i = 0; i < 7; ++i)
        {
            // Without an explicit time the message takes the current time and the id of the
            // running thread. Its time is kept so that the summary can be compared with exactly
            // that value.
            const spdlog::details::log_msg message (spdlog::source_loc { "Caller.cpp", 12, "caller" }, "test", err,
                                                    "device gone");
            (i == 0 ? first : last) = message.time;
            repeats.log (message);
        }
    }).join();

    // Filled inside the predicate, while the recorder's mutex is held, because the timer thread
    // may still be adding to the vector. ASSERT_TRUE below ensures it has a value before it is
    // used.
    std::optional<spdlog::details::log_msg_buffer> summary;
    std::size_t written = 0;
    // The 30 s are only an upper limit: the wait ends as soon as a second line is there, the first
    // being the one said whole.
    ASSERT_TRUE (recorded->waitFor (
        [&] (const auto& lines) {
            written = lines.size();
            if (written < 2)
                return false;
            summary.emplace (lines[1]);
            return true;
        },
        30s))
        << "no summary without a further line";
    const auto writtenAfter = RepeatedLogLines::Clock::now() - first;
    EXPECT_EQ (written, 2u);
    const auto& line = *summary;
    EXPECT_EQ (std::string (line.payload.data(), line.payload.size()),
               "device gone [repeated 6 times in the last 0.0 s]");
    EXPECT_EQ (line.thread_id, burstThread);
    // The summary must carry the thread of the burst, not that of the test.
    EXPECT_NE (line.thread_id, spdlog::details::os::thread_id());
    EXPECT_EQ (line.time, last);
    EXPECT_GE (writtenAfter, 1000ms) << "written before its interval had passed";
}

// Several threads flood one place while the timer summarises every few milliseconds:
// every line is passed on or counted exactly once.
TEST (RepeatedLogLines, ThreadsFloodingWhileTheTimerWritesLoseAndRepeatNoLine)
{
    constexpr int threads = 4, linesEach = 5000;
    auto recorded = std::make_shared<RepeatsRecorded>();
    {
        // An interval this short lets summaries fall due again and again while the threads are
        // still logging, which is the overlap under test.
        RepeatedLogLines repeats (recorded, 2ms, 256, 3, RepeatedLogLines::Timer::own);
        std::vector<std::thread> floods;
        // The thread number is captured by value, since the loop changes it while earlier threads
        // run. It makes each text unique: thread 3 writes frames 15000 to 19999. A held-back line
        // therefore never equals the first of its group, and summaries take the "[and N more"
        // form.
        for (int t = 0; t < threads; ++t)
            floods.emplace_back ([&repeats, t] {
                for (int i = 0; i < linesEach; ++i)
                    repeats.log (spdlog::details::log_msg (spdlog::source_loc { "Caller.cpp", 40, "caller" }, "test",
                                                           warn, "frame " + std::to_string (t * linesEach + i)));
            });
        // All threads must have finished before the sink they log to is destroyed at the end of
        // this scope, where it writes its last count.
        for (auto& flood : floods)
            flood.join();
    }
    long counted = 0;
    for (const auto& line : recorded->lines)
    {
        const std::string text (line.payload.data(), line.payload.size());
        const auto at = text.find (" [and ");
        // A line said whole counts as 1, a summary as its number: the marker with its leading
        // space is 6 characters, so "frame 17 [and 120 more" adds 120. A lost line makes the total
        // too small, a line both said and counted too large.
        counted += at == std::string::npos ? 1 : std::stol (text.substr (at + 6));
    }
    EXPECT_EQ (counted, threads * linesEach);
}
}   // namespace
