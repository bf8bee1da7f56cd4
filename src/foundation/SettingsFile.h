#pragma once

#include "foundation/SettingsFileContents.h"

#include <juce_events/juce_events.h>

// One settings file of the program as the framework's property set: read once
// when it is made (SettingsFileContents::read), written by the program's own
// writer (SettingsFileContents::write) a while after the last change, and when it
// is destroyed. The framework never loads or saves the file itself. After each
// change of a value the change is broadcast to the ChangeListeners.
//
// A file that cannot be read (anything but a regular file, a file over the limits,
// one that is no settings file) gives empty settings and a warning in the log. The
// first save writes the new file whole beside it, then moves it aside whole under
// its first free kept name ("<name>.corrupt", "<name>.corrupt.1", ...), then puts
// the new file in its place; while the new file cannot be written (a full disk) or
// the old one cannot be moved (the names are all taken), nothing is replaced, the
// log says so once, and each save tries again. A read-only file (a machine-wide
// one) is never written and never moved.
//
// Made, used and destroyed on the message thread; values may be read from any thread.
class SettingsFile : public juce::PropertySet, public juce::ChangeBroadcaster, private juce::Timer
{
public:
    struct Options
    {
        bool readOnly = false;
        int millisecondsBeforeSaving = 3000;   // 0: at once
        SettingsFileLimits limits;
    };

    SettingsFile (const juce::File& file, const Options& options);
    ~SettingsFile() override;

    const juce::File& getFile() const noexcept { return file; }

    // Writes the file now when anything changed since the last save; false when that failed.
    bool saveIfNeeded();
    bool needsToBeSaved() const;

    // Writes the file now; false when it could not be (the log says why, once per cause).
    bool save();

protected:
    void propertyChanged() override;

private:
    void timerCallback() override;
    bool keepTheUnreadFile (juce::String& problem);   // as the file is written

    const juce::File file;
    const Options options;
    bool needsWriting = false;
    bool unreadFileInPlace = false;   // the file could not be read and is still where a save would write
    juce::String lastSaveProblem;     // as last logged

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};
