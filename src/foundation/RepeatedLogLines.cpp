#include "foundation/RepeatedLogLines.h"

#include <spdlog/fmt/fmt.h>
#include <spdlog/pattern_formatter.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <pthread.h>

namespace
{
// The level and the place the line was logged from, or its text when it has no place.
std::string repeatedLogLinesKeyOf (const spdlog::details::log_msg& message)
{
    std::string key (1, static_cast<char> ('0' + static_cast<int> (message.level)));
    if (! message.source.empty())
        key.append ("@").append (message.source.filename).append (":").append (std::to_string (message.source.line));
    else
        key.append (":").append (message.payload.data(), message.payload.size());
    return key;
}
}   // namespace

RepeatedLogLines::RepeatedLogLines (std::shared_ptr<spdlog::sinks::sink> t, std::chrono::milliseconds i, std::size_t m,
                                    std::size_t perPlace, Timer timerKind, std::string whole)
    : target (std::move (t)),
      interval (i),
      maxDistinctLines (m),
      linesSaidPerPlace (std::max<std::size_t> (1, perPlace)),
      passedWhole (std::move (whole))
{
    if (timerKind == Timer::own)
    {
        alarm = std::make_unique<AlarmWait>();
        if (alarm->isUsable())
            timer = std::thread ([this] { runTimer(); });
        else
            alarm.reset();   // due summaries wait for the next line or flush
    }
}

RepeatedLogLines::~RepeatedLogLines()
{
    if (timer.joinable())
    {
        alarm->stop();
        timer.join();
    }
    try
    {
        writePending();
    }
    catch (...)
    {
        // What cannot be summarised as the log goes is lost, never the program.
    }
}

// The timer thread: sleeps until the alarm that held lines set, writes what is
// due, and sets the alarm again for what is still held.
void RepeatedLogLines::runTimer()
{
    ::pthread_setname_np (::pthread_self(), "Log summaries");
    while (alarm->wait())
    {
        {
            const std::lock_guard<std::mutex> lock (alarmMutex);
            alarmAt.reset();
            lastWake = AlarmWait::Clock::now();
        }
        try
        {
            if (const auto next = writeDue (Clock::now()))
                wakeTimerAt (*next);
        }
        catch (...)
        {
            // A summary that cannot be made is lost, never the program.
        }
    }
}

void RepeatedLogLines::wakeTimerAt (Clock::time_point due)
{
    if (alarm == nullptr)
        return;
    // The lines' times are the wall clock's, the alarm's the steady clock's; a
    // summary is never due more than an interval from now.
    const auto wait = std::clamp<Clock::duration> (due - Clock::now(), Clock::duration::zero(), interval);
    const std::lock_guard<std::mutex> lock (alarmMutex);
    const auto at = std::max (AlarmWait::Clock::now() + std::chrono::duration_cast<AlarmWait::Clock::duration> (wait),
                              lastWake + interval);
    if (alarmAt.has_value() && *alarmAt <= at)
        return;
    alarmAt = at;
    alarm->setAlarm (at);
}

std::optional<RepeatedLogLines::Clock::time_point> RepeatedLogLines::writeDue (Clock::time_point now)
{
    const std::lock_guard<std::mutex> lock (mutex_);
    if (summarise (now, false))
        flushTarget();
    return nextDue();
}

void RepeatedLogLines::writePending()
{
    const std::lock_guard<std::mutex> lock (mutex_);
    writeEverything();
}

bool RepeatedLogLines::tryWritePending()
{
    const std::unique_lock<std::mutex> lock (mutex_, std::try_to_lock);
    if (! lock.owns_lock())
        return false;
    writeEverything();
    return true;
}

void RepeatedLogLines::writeEverything()
{
    summarise (std::max (Clock::now(), latest), true);
    flushTarget();
}

bool RepeatedLogLines::isPassedWhole (const spdlog::details::log_msg& message) const
{
    return ! passedWhole.empty() && message.logger_name == passedWhole;
}

void RepeatedLogLines::pass (const spdlog::details::log_msg& message)
{
    // A line that names a loss stays due for the standard error until a flush of
    // the target has taken it (the target may hold it in a buffer until then).
    if (isPassedWhole (message))
    {
        spdlog::memory_buf_t formatted;
        formatter_->format (message, formatted);
        // The bound only keeps a target that never fails from gathering them without end.
        if (wholeSinceFailure.size() >= 1024)
        {
            wholeSinceFailure.erase (wholeSinceFailure.begin());
            firstUnflushed = firstUnflushed > 0 ? firstUnflushed - 1 : 0;
        }
        wholeSinceFailure.emplace_back (formatted.data(), formatted.size());
    }
    try
    {
        target->log (message);
    }
    catch (const std::exception& e)
    {
        reportLost (e.what());
    }
    catch (...)
    {
        reportLost ("unknown error");
    }
}

void RepeatedLogLines::flushTarget()
{
    try
    {
        target->flush();
        firstUnflushed = wholeSinceFailure.size();
    }
    catch (const std::exception& e)
    {
        reportLost (e.what());
    }
    catch (...)
    {
        reportLost ("unknown error");
    }
}

// The log itself cannot say that it cannot be written: the standard error does,
// at most once a second, and takes the lines that name a loss, each once.
void RepeatedLogLines::reportLost (const char* what)
{
    const auto now = std::chrono::steady_clock::now();
    if (! lostSaid.has_value() || now - *lostSaid >= std::chrono::seconds (1))
    {
        lostSaid = now;
        std::fprintf (stderr, "The log cannot be written, its lines are lost: %s\n", what);
    }
    // A rotating file sink empties the file whose rotation failed ("failed renaming").
    const bool emptied = std::strstr (what, "failed renaming") != nullptr;
    for (auto line = wholeSinceFailure.begin() + (emptied ? 0 : static_cast<std::ptrdiff_t> (firstUnflushed));
         line != wholeSinceFailure.end(); ++line)
        std::fwrite (line->data(), 1, line->size(), stderr);
    wholeSinceFailure.clear();
    firstUnflushed = 0;
    std::fflush (stderr);
}

void RepeatedLogLines::sink_it_ (const spdlog::details::log_msg& message)
{
    latest = std::max (latest, message.time);
    summarise (message.time, false);

    if (isPassedWhole (message))
    {
        pass (message);
        return;
    }

    const std::string text (message.payload.data(), message.payload.size());
    auto key = repeatedLogLinesKeyOf (message);
    if (const auto found = byKey.find (key); found != byKey.end())
    {
        auto& entry = *found->second;
        const bool saidBefore = std::find (entry.said.begin(), entry.said.end(), text) != entry.said.end();
        if (! saidBefore && entry.said.size() < linesSaidPerPlace)
        {
            pass (message);
            entry.said.push_back (text);
            return;
        }
        entry.firstHeld = entry.repeats == 0 ? message.time : std::min (entry.firstHeld, message.time);
        if (entry.repeats == 0 || message.time >= entry.lastHeld)
        {
            entry.lastHeld = message.time;
            entry.heldThread = message.thread_id;
        }
        if (entry.repeats++ == 0)
            wakeTimerAt (entry.since + interval);
        entry.onlyFirstAgain = entry.onlyFirstAgain && text == entry.said.front();
        return;
    }

    pass (message);
    if (entries.size() >= maxDistinctLines)
        forget (std::prev (entries.end()));
    Entry entry {
        key, message.level, { text }, std::string (message.logger_name.data(), message.logger_name.size()), message.time
    };
    entries.push_front (std::move (entry));
    byKey.emplace (std::move (key), entries.begin());
}

void RepeatedLogLines::flush_()
{
    summarise (std::max (Clock::now(), latest), false);
    flushTarget();
}

void RepeatedLogLines::set_pattern_ (const std::string& pattern)
{
    formatter_ = std::make_unique<spdlog::pattern_formatter> (pattern);
    target->set_pattern (pattern);
}

void RepeatedLogLines::set_formatter_ (std::unique_ptr<spdlog::formatter> formatter)
{
    formatter_ = formatter->clone();
    target->set_formatter (std::move (formatter));
}

bool RepeatedLogLines::summarise (Clock::time_point now, bool everything)
{
    bool wrote = false;
    for (auto it = entries.begin(); it != entries.end();)
    {
        auto next = std::next (it);
        if (everything)
        {
            wrote = wrote || it->repeats > 0;
            forget (it);
        }
        else if (now - it->since >= interval)
        {
            if (it->repeats == 0)
                forget (it);   // quiet for a whole interval: said again when it comes back
            else
            {
                writeSummary (*it);
                wrote = true;
                it->repeats = 0;
                it->onlyFirstAgain = true;
                it->since = now;
            }
        }
        it = next;
    }
    return wrote;
}

std::optional<RepeatedLogLines::Clock::time_point> RepeatedLogLines::nextDue() const
{
    std::optional<Clock::time_point> next;
    for (const auto& entry : entries)
        if (entry.repeats > 0 && (! next.has_value() || entry.since + interval < *next))
            next = entry.since + interval;
    return next;
}

void RepeatedLogLines::forget (Entries::iterator entry)
{
    if (entry->repeats > 0)
        writeSummary (*entry);
    byKey.erase (entry->key);
    entries.erase (entry);
}

void RepeatedLogLines::writeSummary (const Entry& entry)
{
    const auto seconds = std::chrono::duration<double> (entry.lastHeld - entry.firstHeld).count();
    const auto text = entry.onlyFirstAgain
        ? fmt::format ("{} [repeated {} times in the last {:.1f} s]", entry.said.front(), entry.repeats, seconds)
        : fmt::format ("{} [and {} more like it in the last {:.1f} s]", entry.said.front(), entry.repeats, seconds);
    spdlog::details::log_msg summary (entry.lastHeld, spdlog::source_loc {}, entry.loggerName, entry.level, text);
    summary.thread_id = entry.heldThread;
    pass (summary);
}
