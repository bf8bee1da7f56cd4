// Repeated log lines: each distinct line is said once, its repeats are counted
// in one summary line per interval, and a line back after a quiet interval is
// said again.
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
    const char* text;
};

std::vector<std::string> filtered (const std::vector<Line>& input)
{
    auto collected = std::make_shared<Collected>();
    {
        RepeatedLogLines repeats (collected, 1000ms);
        const auto start = RepeatedLogLines::Clock::now();
        for (const auto& line : input)
            repeats.log (spdlog::details::log_msg (start + std::chrono::milliseconds (line.atMs), {}, "test",
                                                   line.level, line.text));
    }   // what is still counted is summarised when the sink goes
    return collected->lines;
}

constexpr auto err = spdlog::level::err;
constexpr auto warn = spdlog::level::warn;

TEST (RepeatedLogLines, EachDistinctLineOnceThenItsRepeatsCounted)
{
    struct Case
    {
        const char* what;
        std::vector<Line> input;
        std::vector<std::string> expected;
    };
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
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (filtered (c.input), c.expected);
    }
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
}   // namespace
