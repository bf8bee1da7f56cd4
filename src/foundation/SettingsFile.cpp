#include "foundation/SettingsFile.h"

#include "foundation/Logger.h"

namespace
{
std::string settingsPath (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}
}   // namespace

SettingsFile::SettingsFile (const juce::File& f, const Options& o)
    : juce::PropertySet (false), file (f), options (o), keeper (f, o.limits)
{
    if (file == juce::File())
        return;

    auto contents = SettingsFileContents::read (file, options.limits);
    if (contents.readable)
    {
        for (const auto& line : contents.notReadAsItIs (file, ! options.readOnly))
            FH_LOG (spdlog::level::warn, "{}", line.toStdString());
        keeper.keepBeforeSaving (contents.keepBeforeSaving());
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
    keeper.keepBeforeSaving (true);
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

    if (keeper.save (values))
        return true;

    const juce::ScopedLock sl (getLock());
    needsWriting = true;
    return false;
}

void SettingsFile::propertyChanged()
{
    // Under the property set's lock, on the thread that changed the value.
    needsWriting = true;
    sendChangeMessage();
    if (options.millisecondsBeforeSaving > 0)
        startTimer (options.millisecondsBeforeSaving);
}

void SettingsFile::timerCallback()
{
    // Message thread.
    stopTimer();
    saveIfNeeded();
}
