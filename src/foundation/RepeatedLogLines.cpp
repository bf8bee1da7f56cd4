#include "foundation/RepeatedLogLines.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

namespace
{
std::string keyOf (spdlog::level::level_enum level, spdlog::string_view_t text)
{
    std::string key (1, static_cast<char> ('0' + static_cast<int> (level)));
    key.append (text.data(), text.size());
    return key;
}
}   // namespace

RepeatedLogLines::RepeatedLogLines (std::shared_ptr<spdlog::sinks::sink> t, std::chrono::milliseconds i, std::size_t m)
    : target (std::move (t)), interval (i), maxDistinctLines (m)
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

    auto key = keyOf (message.level, message.payload);
    if (const auto found = byKey.find (key); found != byKey.end())
    {
        ++found->second->repeats;
        return;
    }

    target->log (message);
    if (entries.size() >= maxDistinctLines)
        forget (std::prev (entries.end()), message.time);
    entries.push_front ({ message.level, std::string (message.payload.data(), message.payload.size()),
                          std::string (message.logger_name.data(), message.logger_name.size()), message.time, 0 });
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
    byKey.erase (keyOf (entry->level, entry->text));
    entries.erase (entry);
}

void RepeatedLogLines::writeSummary (const Entry& entry, Clock::time_point now)
{
    const auto seconds = std::chrono::duration<double> (now - entry.since).count();
    const auto text = fmt::format ("{} [repeated {} times in the last {:.1f} s]", entry.text, entry.repeats, seconds);
    spdlog::details::log_msg summary (now, spdlog::source_loc {}, entry.loggerName, entry.level, text);
    target->log (summary);
}
