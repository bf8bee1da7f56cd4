/*
 * Collects the names of lost edits in lists keyed by device number and turns them into one line of
 * text for the log.
 */
#include "model/DroppedEdits.h"

#include "foundation/Logger.h"

#include <algorithm>

namespace Vantu
{
void DroppedEdits::addNamed (std::uint64_t device, std::string named)
{
    // The list is created on first use and gets an entry at once, so a device in the map has at
    // least one name and empty() can go by the map alone.
    byDevice[device].push_back (std::move (named));
}

void DroppedEdits::add (const DroppedEdits& other)
{
    for (const auto& [device, named] : other.byDevice)
        byDevice[device].insert (byDevice[device].end(), named.begin(), named.end());
}

std::string DroppedEdits::describe() const
{
    std::string out;
    // Each list is taken by copy, so sorting leaves the stored order alone. Devices come out in
    // ascending number, with 0 ("no device") first. Names sort as text: "T10" precedes "T2".
    for (auto [device, named] : byDevice)
    {
        std::sort (named.begin(), named.end());
        if (! out.empty())
            out += "; ";
        out += device == 0 ? std::string ("no device") : fmt::format ("device {:x}", device);
        for (std::size_t i = 0; i < named.size(); ++i)
            out += (i == 0 ? ": " : ", ") + named[i];
    }
    return out;
}

std::string DroppedEdits::becauseOpened (std::uint64_t device)
{
    return fmt::format ("device {:x} is opened in its place", device);
}

std::string DroppedEdits::becauseGivenUp (std::uint64_t device)
{
    return fmt::format ("device {:x} is no longer chosen", device);
}

std::string DroppedEdits::becauseTheProgramEnds()
{
    return "the program ends";
}

std::string DroppedEdits::becauseConnectionEnded()
{
    return "their connection ended";
}

std::string DroppedEdits::becauseNotSent()
{
    return "they could not be sent";
}

void DroppedEdits::log (const std::string& why) const
{
    if (! empty())
        FH_LOG_LOSS (spdlog::level::warn, "Edits never sent are dropped ({}): {}", why, describe());
}
}   // namespace Vantu
