// Repeated log lines: each distinct line is said once, its repeats are counted
// in one summary line per interval, and a line back after a quiet interval is
// said again. Lines that carry the place they were logged from are grouped by
// it: the first few of a place are said whole, the rest counted.
#include "foundation/RepeatedLogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
struct Collected : spdlog::sinks::base_sink<std::mutex>
{
    std::vector<std::string> lines;

protected:
    void sink_it_ (const spdlog::details::log_msg& message) override
    {
        lines.emplace_back (message.payload.data(), message.payload.size());
    }
    void flush_() override {}
};

struct Line
{
    int atMs;
    spdlog::level::level_enum level;
    std::string text;
    int place = 0;   // the line of the call site in "Caller.cpp"; 0: no place
};

std::vector<std::string> filtered (const std::vector<Line>& input)
{
    auto collected = std::make_shared<Collected>();
    {
        RepeatedLogLines repeats (collected, 1000ms);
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
    return { i / 5, warn, "SeqNr went from " + std::to_string (i) + " to " + std::to_string (i + 2), 42 };
}

TEST (RepeatedLogLines, EachDistinctLineOnceThenItsRepeatsCounted)
{
    const std::vector<Case> cases {
        { "interleaved repeats, summarised when the interval has passed",
          { { 0, err, "send failed" },
            { 10, err, "bad frame" },
            { 20, err, "send failed" },
            { 30, err, "bad frame" },
            { 40, err, "send failed" },
            { 1200, err, "other" } },
          { "send failed", "bad frame", "bad frame [repeated 1 times in the last 1.2 s]",
            "send failed [repeated 2 times in the last 1.2 s]", "other" } },
        { "a line back after a quiet interval is said again",
          { { 0, err, "gone" }, { 1500, err, "unrelated" }, { 1600, err, "gone" } },
          { "gone", "unrelated", "gone" } },
        { "the same text at another level is another line",
          { { 0, err, "same" }, { 1, warn, "same" }, { 2, err, "same" } },
          { "same", "same", "same [repeated 1 times in the last 0.0 s]" } },
        { "a steady stream gives one summary per interval",
          { { 0, err, "flood" },
            { 400, err, "flood" },
            { 800, err, "flood" },
            { 1200, err, "flood" },
            { 1600, err, "flood" },
            { 2000, err, "flood" },
            { 2400, err, "flood" } },
          { "flood", "flood [repeated 2 times in the last 1.2 s]", "flood [repeated 3 times in the last 1.2 s]",
            "flood [repeated 1 times in the last 0.0 s]" } },
    };
    expectEach (cases);
}

TEST (RepeatedLogLines, AFloodOfOneErrorGivesOneLineAndACount)
{
    std::vector<Line> input;
    for (int i = 0; i < 15000; ++i)
        input.push_back ({ i / 100, err, "Failed to send message" });   // 15,000 lines in 150 ms
    EXPECT_EQ (filtered (input),
               (std::vector<std::string> { "Failed to send message",
                                           "Failed to send message [repeated 14999 times in the last 0.1 s]" }));
}
TEST (RepeatedLogLines, LinesFromOnePlaceAreOneGroupWhateverTheirValues)
{
    const auto seq = [] (int at, int n, int place = 7) {
        return Line { at, warn, "SeqNr went from " + std::to_string (n) + " to " + std::to_string (n + 2), place };
    };
    const std::vector<Case> cases {
        { "the first three different lines are said, the rest counted after the first",
          { seq (0, 1), seq (1, 2), seq (2, 3), seq (3, 4), seq (4, 5), seq (5, 1), { 1200, err, "other" } },
          { "SeqNr went from 1 to 3", "SeqNr went from 2 to 4", "SeqNr went from 3 to 5",
            "SeqNr went from 1 to 3 [and 3 more like it in the last 1.2 s]", "other" } },
        { "a line said before is held back, not said again",
          { seq (0, 1), seq (1, 1), seq (2, 2), seq (3, 2), { 1200, err, "other" } },
          { "SeqNr went from 1 to 3", "SeqNr went from 2 to 4",
            "SeqNr went from 1 to 3 [and 2 more like it in the last 1.2 s]", "other" } },
        { "only the first line again: its repeats",
          { seq (0, 1), seq (1, 1), seq (2, 1), { 1200, err, "other" } },
          { "SeqNr went from 1 to 3", "SeqNr went from 1 to 3 [repeated 2 times in the last 1.2 s]", "other" } },
        { "two places with the same format are two groups",
          { seq (0, 1, 7), seq (1, 1, 9), seq (2, 1, 7), seq (3, 1, 9), { 1200, err, "other" } },
          { "SeqNr went from 1 to 3", "SeqNr went from 1 to 3",
            "SeqNr went from 1 to 3 [repeated 1 times in the last 1.2 s]",
            "SeqNr went from 1 to 3 [repeated 1 times in the last 1.2 s]", "other" } },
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
    long counted = 3;
    for (std::size_t i = 3; i < lines.size(); ++i)
    {
        const auto at = lines[i].find ("[and ");
        ASSERT_NE (at, std::string::npos) << lines[i];
        EXPECT_EQ (lines[i].substr (0, at), "SeqNr went from 0 to 2 ");
        counted += std::stol (lines[i].substr (at + 5));
    }
    EXPECT_EQ (counted, 10000);
}
}   // namespace
