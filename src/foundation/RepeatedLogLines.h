#pragma once

#include <spdlog/sinks/base_sink.h>

#include "platform/AlarmWait.h"

#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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
// that line again, else "<line> [and N more like it in the last S s]". The
// summary carries the time and the thread of the last line held back, and S is
// the span from the first line held back to the last, so that a burst at one
// instant reads "in the last 0.0 s" at the burst's own time. A group that came
// back only after a whole quiet interval is said again.
//
// Summaries are written when a line arrives or the log is flushed after the
// interval, by the sink's own timer thread (when it has one) once the interval
// has passed, by writePending at once (an ending program), and every count
// still open when the sink goes. The timer thread sleeps while nothing is held
// back; once a line is, it wakes when that line's summary falls due, and at most
// once an interval.
//
// The lines of one logger may be exempt (`passedWhole`, the companion that names
// losses): they are passed on as they come, never held back or counted.
//
// A line or a flush that the target refuses (its disk full, its file gone, a
// rotation that failed) is lost, and said on the standard error at most once a
// second; no error of the target leaves this sink, on any thread. An exempt line
// (it names a loss of the user's) is not lost with it: each one the target refused,
// or took but could not flush, is written whole on the standard error, once. A
// rotating file whose rotation fails empties itself (so that it does not grow
// without bound): the exempt lines it took since the previous failure go there too.
class RepeatedLogLines final : public spdlog::sinks::base_sink<std::mutex>
{
public:
    using Clock = spdlog::log_clock;

    enum class Timer
    {
        none,   // due summaries wait for a line, a flush or writeDue
        own,    // a thread of the sink's own writes them
    };

    explicit RepeatedLogLines (std::shared_ptr<spdlog::sinks::sink> target,
                               std::chrono::milliseconds interval = std::chrono::seconds (1),
                               std::size_t maxDistinctLines = 256, std::size_t linesSaidPerPlace = 3,
                               Timer timer = Timer::none, std::string passedWhole = {});
    ~RepeatedLogLines() override;

    // Writes the summaries whose interval has ended by `now` (and flushes the
    // target when it wrote one). Gives the time at which the next summary still
    // held back falls due, if any. The timer thread calls it when it wakes.
    std::optional<Clock::time_point> writeDue (Clock::time_point now);

    // Writes every summary still open and flushes the target, on the calling
    // thread: for an ending program, whose last lines must not wait for a timer.
    void writePending();

    // As writePending, but only when the sink is free at once (nobody is writing
    // through it); false when it was busy. Never waits for the sink.
    bool tryWritePending();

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
        Clock::time_point since;          // start of the current interval
        long repeats = 0;                 // held back in it
        bool onlyFirstAgain = true;       // every line held back in it was the first line
        Clock::time_point firstHeld {};   // the times of the first and the last line held back
        Clock::time_point lastHeld {};
        std::size_t heldThread = 0;   // the thread of the last line held back
    };
    using Entries = std::list<Entry>;

    // Writes the summaries of the intervals that ended by `now` and forgets lines
    // that stayed quiet through one; all of them when `everything`. True when it
    // wrote a summary.
    bool summarise (Clock::time_point now, bool everything);
    std::optional<Clock::time_point> nextDue() const;
    void writeSummary (const Entry& entry);
    void forget (Entries::iterator entry);
    void writeEverything();   // with the sink's mutex held

    // The target's own calls; what it refuses is lost and reported (with the sink's mutex held).
    void pass (const spdlog::details::log_msg& message);
    void flushTarget();
    void reportLost (const char* what);
    bool isPassedWhole (const spdlog::details::log_msg& message) const;

    // Sets the timer's alarm for a summary due at `due`, unless an earlier one
    // is set; never sooner than an interval after the timer last woke.
    void wakeTimerAt (Clock::time_point due);
    void runTimer();

    const std::shared_ptr<spdlog::sinks::sink> target;
    const std::chrono::milliseconds interval;
    const std::size_t maxDistinctLines;
    const std::size_t linesSaidPerPlace;
    const std::string passedWhole;   // the name of the logger whose lines are never held back
    Entries entries;                 // the most recently said first
    std::unordered_map<std::string, Entries::iterator> byKey;
    Clock::time_point latest {};                                     // the time of the latest line
    std::optional<std::chrono::steady_clock::time_point> lostSaid;   // when lost lines were last reported
    // The exempt lines passed to the target since its last failure, as formatted
    // for the standard error (formatter_, the target's pattern); those from
    // firstUnflushed on since its last flush that succeeded.
    std::vector<std::string> wholeSinceFailure;
    std::size_t firstUnflushed = 0;

    // The timer thread sleeps in its alarm's wait; alarmMutex (taken after the
    // sink's mutex, never before it) guards what is set.
    std::unique_ptr<AlarmWait> alarm;
    std::mutex alarmMutex;
    std::optional<AlarmWait::Clock::time_point> alarmAt;   // the alarm set, if any
    AlarmWait::Clock::time_point lastWake {};              // when the timer last woke
    std::thread timer;
};
