#include "foundation/SettingsFile.h"

#include "foundation/Logger.h"

namespace
{
std::string settingsPath (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}
}   // namespace

SettingsFile::SettingsFile (const juce::File& f, const Options& o) : juce::PropertySet (false), file (f), options (o)
{
    if (file == juce::File())
        return;

    auto contents = SettingsFileContents::read (file, options.limits);
    if (contents.readable)
    {
        for (const auto& line : contents.notReadAsItIs (file, ! options.readOnly))
            FH_LOG (spdlog::level::warn, "{}", line.toStdString());
        unreadFileInPlace = contents.keepBeforeSaving() && ! options.readOnly;
        const juce::ScopedLock sl (getLock());
        getAllProperties() = std::move (contents.values);
        return;
    }

    const auto path = settingsPath (file);
    const auto problem = contents.problem.toStdString();
    if (options.readOnly)
    {
        FH_LOG (spdlog::level::warn, "The settings file {} cannot be read ({}); starting from empty settings.", path,
                problem);
        return;
    }
    unreadFileInPlace = true;
    FH_LOG (spdlog::level::warn,
            "The settings file {} cannot be read ({}); starting from empty settings (it is kept aside before the "
            "file is next written).",
            path, problem);
}

SettingsFile::~SettingsFile()
{
    stopTimer();
    saveIfNeeded();
}

bool SettingsFile::needsToBeSaved() const
{
    const juce::ScopedLock sl (getLock());
    return needsWriting;
}

bool SettingsFile::saveIfNeeded()
{
    return ! needsToBeSaved() || save();
}

bool SettingsFile::keepTheUnreadFile (juce::String& problem)
{
    if (! unreadFileInPlace)
        return true;
    const auto kept = SettingsFileContents::keepUnread (file);
    if (! SettingsFileContents::mayWriteOver (kept))
    {
        problem = "the unreadable file there cannot be moved aside (" + kept.problem + "), so it is not written over";
        return false;
    }
    unreadFileInPlace = false;
    if (kept.wasKept())
        FH_LOG (spdlog::level::warn, "Moved the unreadable settings file {} to {} before saving.", settingsPath (file),
                settingsPath (kept.keptAs));
    return true;
}

bool SettingsFile::save()
{
    if (options.readOnly || file == juce::File())
        return false;

    juce::StringPairArray values;
    {
        const juce::ScopedLock sl (getLock());
        values = getAllProperties();
        needsWriting = false;
    }

    juce::String problem;
    if (SettingsFileContents::write (file, values, options.limits, &problem,
                                     [this] (juce::String& why) { return keepTheUnreadFile (why); }))
    {
        if (std::exchange (lastSaveProblem, {}).isNotEmpty())
            FH_LOG (spdlog::level::info, "Saved the settings file {} after all.", settingsPath (file));
        return true;
    }

    const juce::ScopedLock sl (getLock());
    needsWriting = true;
    if (problem != std::exchange (lastSaveProblem, problem))
        FH_LOG (spdlog::level::err,
                "The settings file {} cannot be saved ({}); the settings are kept and saved on a later try.",
                settingsPath (file), problem.toStdString());
    return false;
}

void SettingsFile::propertyChanged()
{
    // Under the property set's lock, on the thread that changed the value.
    needsWriting = true;
    sendChangeMessage();
    if (options.millisecondsBeforeSaving > 0)
        startTimer (options.millisecondsBeforeSaving);
    else if (options.millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void SettingsFile::timerCallback()
{
    // Message thread.
    stopTimer();
    saveIfNeeded();
}
