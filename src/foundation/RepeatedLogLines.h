#pragma once

#include <spdlog/sinks/base_sink.h>

#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// A sink in front of the log's real sink that summarises floods. Lines are
// grouped by their level and the place that logged them (the call site the
// logging macro passes, so lines that differ only in the values filled into one
// format are one group; a line without a place is grouped by its text). The
// first few different lines of a group are passed on whole; any further line of
// the group within the summary interval is held back and counted, and once the
// interval has passed one summary line gives the count after the group's first
// line: "<line> [repeated N times in the last S s]" when every line held back was
// that line again, else "<line> [and N more like it in the last S s]". A group
// that came back only after a whole quiet interval is said again. Summaries are
// written when the next line arrives or the log is flushed after the interval,
// and every count still open when the sink goes.
class RepeatedLogLines final : public spdlog::sinks::base_sink<std::mutex>
{
public:
    using Clock = spdlog::log_clock;

    explicit RepeatedLogLines (std::shared_ptr<spdlog::sinks::sink> target,
                               std::chrono::milliseconds interval = std::chrono::seconds (1),
                               std::size_t maxDistinctLines = 256, std::size_t linesSaidPerPlace = 3);
    ~RepeatedLogLines() override;

protected:
    void sink_it_ (const spdlog::details::log_msg& message) override;
    void flush_() override;
    // The pattern is the target's.
    void set_pattern_ (const std::string& pattern) override;
    void set_formatter_ (std::unique_ptr<spdlog::formatter> formatter) override;

private:
    struct Entry
    {
        std::string key;
        spdlog::level::level_enum level;
        std::vector<std::string> said;   // the different lines passed on, the first first
        std::string loggerName;
        Clock::time_point since;      // start of the current interval
        long repeats = 0;             // held back in it
        bool onlyFirstAgain = true;   // every line held back in it was the first line
    };
    using Entries = std::list<Entry>;

    // Writes the summaries of the intervals that ended by `now` and forgets lines
    // that stayed quiet through one; all of them when `everything`.
    void summarise (Clock::time_point now, bool everything);
    void writeSummary (const Entry& entry, Clock::time_point now);
    void forget (Entries::iterator entry, Clock::time_point now);

    const std::shared_ptr<spdlog::sinks::sink> target;
    const std::chrono::milliseconds interval;
    const std::size_t maxDistinctLines;
    const std::size_t linesSaidPerPlace;
    Entries entries;   // the most recently said first
    std::unordered_map<std::string, Entries::iterator> byKey;
    Clock::time_point latest {};   // the time of the latest line
};
