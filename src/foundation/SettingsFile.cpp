#include "foundation/SettingsFile.h"

#include "foundation/FirstReport.h"
#include "foundation/Logger.h"
#include "platform/FileStamp.h"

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

    const auto stamp = FileStamp::of (file);
    auto contents = SettingsFileContents::read (file, options.limits);
    const bool keep = ! options.readOnly && contents.keepBeforeSaving();
    // Said once for each version of the file, however many objects of the process read it.
    if (isFirstReport ("read " + FileStamp::versionOf (file, stamp)))
    {
        const auto path = settingsPath (file);
        if (! contents.readable)
            FH_LOG_LOSS (spdlog::level::warn,
                         "The settings file {} cannot be read ({}); starting from empty settings{}.", path,
                         contents.problem.toStdString(),
                         keep ? " (it is left as it is until a value is set, and then kept aside)" : "");
        for (const auto& line : contents.notReadAsItIs (file, keep))
            FH_LOG_LOSS (spdlog::level::warn, "{}", line.toStdString());
    }

    if (contents.readable)
    {
        const juce::ScopedLock sl (getLock());
        getAllProperties() = contents.values;
        saved = std::move (contents.values);
        savedIsWhole = ! keep;
    }

    if (! options.readOnly)
        keeper.removeLeftovers();

    // What was not read whole is kept aside at the first save. A file read in part
    // is written anew with what was read soon, and not only once a value changes,
    // so that the next start reads the file whole; one not read at all is left as
    // it is until a value is set (nothing read would take its place).
    keeper.keepBeforeSaving (keep);
    if (keep && contents.readable)
    {
        const juce::ScopedLock sl (getLock());
        needsWriting = true;
        if (options.millisecondsBeforeSaving > 0)
            startTimer (options.millisecondsBeforeSaving);
    }
}

SettingsFile::~SettingsFile()
{
    stopTimer();
    saveAtTheEnd();
}

bool SettingsFile::saveAtTheEnd()
{
    if (saveIfNeeded())
        return true;
    if (options.readOnly || file == juce::File())
        return false;

    // The last try: what it could not save is lost with the program's end.
    juce::StringArray lost;
    {
        const juce::ScopedLock sl (getLock());
        if (lossSaid.has_value() && *lossSaid == values())
            return false;
        lossSaid = values();
        lost = changedSinceSaved();
    }
    if (! lost.isEmpty())
        FH_LOG_LOSS (spdlog::level::err, "The changes of {} to {} are lost: the file could not be saved.",
                     lost.joinIntoString (", ").toStdString(), settingsPath (file));
    return false;
}

bool SettingsFile::needsToBeSaved() const
{
    const juce::ScopedLock sl (getLock());
    // Values set back to what the file holds are no change.
    return needsWriting && ! (savedIsWhole && values() == saved);
}

juce::StringArray SettingsFile::changedSinceSaved() const
{
    juce::StringArray names;
    const auto& now = values();
    for (const auto& key : now.getAllKeys())
        if (! saved.containsKey (key) || saved.getValue (key, {}) != now.getValue (key, {}))
            names.add (key);
    for (const auto& key : saved.getAllKeys())
        if (! now.containsKey (key))
            names.add (key);
    return names;
}

bool SettingsFile::saveIfNeeded()
{
    if (needsToBeSaved())
        return save();
    // A save that writes nothing still takes away what killed saves left.
    if (! options.readOnly && file != juce::File())
        keeper.removeLeftovers();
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

    if (keeper.save (values))
    {
        const juce::ScopedLock sl (getLock());
        saved = std::move (values);
        savedIsWhole = true;
        return true;
    }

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
