#include "foundation/SettingsFileKeeper.h"

#include "foundation/Logger.h"
#include "platform/ExclusiveEntry.h"
#include "platform/FileReplacement.h"

#include <sys/stat.h>

namespace
{
std::string keeperPath (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}
}   // namespace

SettingsFileKeeper::SettingsFileKeeper (const juce::File& f, const SettingsFileLimits& l) : file (f), limits (l)
{
}

bool SettingsFileKeeper::save (const juce::StringPairArray& values)
{
    removeLeftovers();

    juce::String problem;
    if (SettingsFileContents::write (file, values, limits, &problem,
                                     [this] (juce::String& why) { return keepWhatStandsThere (why); }))
    {
        if (std::exchange (lastProblem, {}).isNotEmpty())
            FH_LOG (spdlog::level::info, "Saved the settings file {} after all.", keeperPath (file));
        return true;
    }

    if (problem != std::exchange (lastProblem, problem))
        FH_LOG_LOSS (spdlog::level::warn,
                     "The settings file {} cannot be saved ({}); the settings are kept and saved on a later try.",
                     keeperPath (file), problem.toStdString());
    return false;
}

void SettingsFileKeeper::removeLeftovers()
{
    const auto leftovers = FileReplacement::removeLeftovers (file, leftoverAgeSeconds);
    for (const auto& removed : leftovers.removed)
        FH_LOG (spdlog::level::info, "Removed {}, which a save of {} that never ended left behind.",
                keeperPath (removed), keeperPath (file));
    for (const auto& problem : leftovers.problems)
        if (! leftoverProblems.contains (problem))
        {
            leftoverProblems.add (problem);
            FH_LOG (spdlog::level::warn, "What an unfinished save of the settings file {} left is not removed: {}.",
                    keeperPath (file), problem.toStdString());
        }
}

bool SettingsFileKeeper::keepWhatStandsThere (juce::String& problem)
{
    // Moved aside whole, as it is (a copy would read it again, could block or take
    // long, and a folder would fail every save). Until it can be, it is not written over.
    if (! keepFirst)
        return true;
    const auto kept = keepUnread (file);
    if (! mayWriteOver (kept))
    {
        problem = "the file there, which was not read whole, cannot be moved aside (" + kept.problem
            + "), so it is not written over";
        return false;
    }
    keepFirst = false;
    if (kept.wasKept())
        FH_LOG (spdlog::level::warn, "Moved the settings file {}, which was not read whole, to {} before saving.",
                keeperPath (file), keeperPath (kept.keptAs));
    return true;
}

juce::File SettingsFileKeeper::keptCopyName (const juce::File& file, int number)
{
    return file.getSiblingFile (file.getFileName() + ".corrupt" + (number > 0 ? "." + juce::String (number) : ""));
}

SettingsFileKeeper::Kept SettingsFileKeeper::moveAside (const juce::File& file)
{
    Kept kept;
    if (file == juce::File())
    {
        kept.problem = "no file";
        return kept;
    }
    // The kept names in turn, from the first, until one is free.
    for (int number = 0; number < maxKeptCopies; ++number)
    {
        const auto name = keptCopyName (file, number);
        const auto result = ExclusiveEntry::move (file, name);
        if (result.outcome == ExclusiveEntry::Outcome::done)
        {
            kept.keptAs = name;
            return kept;
        }
        if (result.outcome == ExclusiveEntry::Outcome::failed)
        {
            kept.problem = result.problem;
            return kept;
        }
    }
    kept.problem = "the names up to " + keptCopyName (file, maxKeptCopies - 1).getFileName() + " are all taken";
    return kept;
}

SettingsFileKeeper::Kept SettingsFileKeeper::keepUnread (const juce::File& file)
{
    struct stat info
    {
    };
    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};   // gone meanwhile: nothing is there to keep
    if (S_ISREG (info.st_mode) && info.st_size == 0)
        return {};
    return moveAside (file);
}
