#include "foundation/RepeatedLogLines.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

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
                                    std::size_t perPlace, std::chrono::milliseconds timerTick)
    : target (std::move (t)),
      interval (i),
      maxDistinctLines (m),
      linesSaidPerPlace (std::max<std::size_t> (1, perPlace))
{
    if (timerTick > std::chrono::milliseconds (0))
        timer = std::thread ([this, timerTick] { runTimer (timerTick); });
}

RepeatedLogLines::~RepeatedLogLines()
{
    if (timer.joinable())
    {
        {
            const std::lock_guard<std::mutex> lock (timerMutex);
            timerStopping = true;
        }
        timerWake.notify_all();
        timer.join();
    }
    writePending();
}

// The timer thread: wakes every tick and writes what is due, holding the sink's
// mutex only while it writes.
void RepeatedLogLines::runTimer (std::chrono::milliseconds tick)
{
    ::pthread_setname_np (::pthread_self(), "Log summaries");
    std::unique_lock<std::mutex> lock (timerMutex);
    while (! timerWake.wait_for (lock, tick, [this] { return timerStopping; }))
    {
        lock.unlock();
        writeDue (Clock::now());
        lock.lock();
    }
}

void RepeatedLogLines::writeDue (Clock::time_point now)
{
    const std::lock_guard<std::mutex> lock (mutex_);
    if (summarise (now, false))
        target->flush();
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
    target->flush();
}

void RepeatedLogLines::sink_it_ (const spdlog::details::log_msg& message)
{
    latest = std::max (latest, message.time);
    summarise (message.time, false);

    const std::string text (message.payload.data(), message.payload.size());
    auto key = repeatedLogLinesKeyOf (message);
    if (const auto found = byKey.find (key); found != byKey.end())
    {
        auto& entry = *found->second;
        const bool saidBefore = std::find (entry.said.begin(), entry.said.end(), text) != entry.said.end();
        if (! saidBefore && entry.said.size() < linesSaidPerPlace)
        {
            target->log (message);
            entry.said.push_back (text);
            return;
        }
        entry.firstHeld = entry.repeats == 0 ? message.time : std::min (entry.firstHeld, message.time);
        if (entry.repeats == 0 || message.time >= entry.lastHeld)
        {
            entry.lastHeld = message.time;
            entry.heldThread = message.thread_id;
        }
        ++entry.repeats;
        entry.onlyFirstAgain = entry.onlyFirstAgain && text == entry.said.front();
        return;
    }

    target->log (message);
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
    target->flush();
}

void RepeatedLogLines::set_pattern_ (const std::string& pattern)
{
    target->set_pattern (pattern);
}

void RepeatedLogLines::set_formatter_ (std::unique_ptr<spdlog::formatter> formatter)
{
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
    target->log (summary);
}
