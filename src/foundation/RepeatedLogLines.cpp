#include "foundation/RepeatedLogLines.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

namespace
{
// The level and the place the line was logged from, or its text when it has no place.
std::string keyOf (const spdlog::details::log_msg& message)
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
                                    std::size_t perPlace)
    : target (std::move (t)),
      interval (i),
      maxDistinctLines (m),
      linesSaidPerPlace (std::max<std::size_t> (1, perPlace))
{
}

RepeatedLogLines::~RepeatedLogLines()
{
    const std::lock_guard<std::mutex> lock (mutex_);
    summarise (std::max (Clock::now(), latest), true);
    target->flush();
}

void RepeatedLogLines::sink_it_ (const spdlog::details::log_msg& message)
{
    latest = std::max (latest, message.time);
    summarise (message.time, false);

    const std::string text (message.payload.data(), message.payload.size());
    auto key = keyOf (message);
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
        ++entry.repeats;
        entry.onlyFirstAgain = entry.onlyFirstAgain && text == entry.said.front();
        return;
    }

    target->log (message);
    if (entries.size() >= maxDistinctLines)
        forget (std::prev (entries.end()), message.time);
    entries.push_front ({ key,
                          message.level,
                          { text },
                          std::string (message.logger_name.data(), message.logger_name.size()),
                          message.time,
                          0,
                          true });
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

void RepeatedLogLines::summarise (Clock::time_point now, bool everything)
{
    for (auto it = entries.begin(); it != entries.end();)
    {
        auto next = std::next (it);
        if (everything)
            forget (it, now);
        else if (now - it->since >= interval)
        {
            if (it->repeats == 0)
                forget (it, now);   // quiet for a whole interval: said again when it comes back
            else
            {
                writeSummary (*it, now);
                it->repeats = 0;
                it->onlyFirstAgain = true;
                it->since = now;
            }
        }
        it = next;
    }
}

void RepeatedLogLines::forget (Entries::iterator entry, Clock::time_point now)
{
    if (entry->repeats > 0)
        writeSummary (*entry, now);
    byKey.erase (entry->key);
    entries.erase (entry);
}

void RepeatedLogLines::writeSummary (const Entry& entry, Clock::time_point now)
{
    const auto seconds = std::chrono::duration<double> (now - entry.since).count();
    const auto text = entry.onlyFirstAgain
        ? fmt::format ("{} [repeated {} times in the last {:.1f} s]", entry.said.front(), entry.repeats, seconds)
        : fmt::format ("{} [and {} more like it in the last {:.1f} s]", entry.said.front(), entry.repeats, seconds);
    spdlog::details::log_msg summary (now, spdlog::source_loc {}, entry.loggerName, entry.level, text);
    target->log (summary);
}
