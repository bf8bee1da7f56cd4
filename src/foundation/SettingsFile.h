#pragma once

#include "foundation/SettingsFileKeeper.h"

#include <juce_events/juce_events.h>

#include <optional>

// One settings file of the program as the framework's property set: read once
// when it is made (SettingsFileContents::read), saved by its SettingsFileKeeper a
// while after the last change, and when it is destroyed. The framework never loads
// or saves the file itself. After each change of a value the change is broadcast to
// the ChangeListeners.
//
// A file that cannot be read (anything but a regular file, a file over the limits,
// one that is no settings file) gives empty settings; one read only in part gives
// what was read. The log names what was not read once for each version of the
// file, at every log level. A file read in part is saved as if a value had
// changed; one not read at all is left as it is until a value is set. Values set
// and set back to what the file holds before the save are no change. The first
// save keeps such a file aside whole under its first free kept name ("<name>.corrupt",
// "<name>.corrupt.1", ...) before the new file takes its place, so that the next
// start reads the file whole. A save that cannot complete (a full disk, every kept
// name taken) replaces nothing, the log says so once, and the next change, its
// timer or the object's destruction tries again; when the last try (saveAtTheEnd,
// or the destruction) fails, the log names the values whose changes are lost. What
// saves killed before they ended left beside the file goes when the object is made
// and at every save, also one with nothing to write (SettingsFileKeeper). A
// read-only file (a machine-wide one) is never written and never moved.
//
// Made, used and destroyed on the message thread; values may be read from any thread.
class SettingsFile : public juce::PropertySet, public juce::ChangeBroadcaster, private juce::Timer
{
public:
    struct Options
    {
        bool readOnly = false;
        int millisecondsBeforeSaving = 3000;   // after the last change; 0 or less: only by save() or destruction
        SettingsFileLimits limits;
    };

    SettingsFile (const juce::File& file, const Options& options);
    ~SettingsFile() override;

    const juce::File& getFile() const noexcept { return file; }

    // Writes the file now when anything changed since the last save; false when that failed.
    bool saveIfNeeded();
    bool needsToBeSaved() const;

    // Writes the file now; false when it could not be (see SettingsFileKeeper).
    bool save();

    // The last save of a program's run: saveIfNeeded, and when it fails, a line
    // that names the values whose changes are lost (once for the same values, at
    // every log level). The destruction does the same.
    bool saveAtTheEnd();

protected:
    void propertyChanged() override;

private:
    void timerCallback() override;
    // The names of the values that differ from what the file holds (under the lock).
    juce::StringArray changedSinceSaved() const;
    // The values, under the lock (the framework gives them only to a caller that may change them).
    const juce::StringPairArray& values() const { return const_cast<SettingsFile*> (this)->getAllProperties(); }

    const juce::File file;
    const Options options;
    bool needsWriting = false;
    // What the file holds as far as it was read, or as last saved, and whether
    // that is all it holds (it was read as it is, or saved); under the lock.
    juce::StringPairArray saved { false };
    bool savedIsWhole = false;
    std::optional<juce::StringPairArray> lossSaid;   // the values when their loss was last said
    SettingsFileKeeper keeper;                       // used on the message thread only

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};
