#pragma once

#include "foundation/SettingsFileContents.h"

// Saves one settings file for its owner, the same way for every settings file
// of the program (SettingsFile for a program's own files, GlobalPreferences for
// Global.settings). A save
//  - first removes the temporaries that saves killed before they ended left
//    beside the file (FileReplacement::removeLeftovers: unlocked, and last
//    written at least leftoverAgeSeconds ago, so that no save under way in
//    another instance loses its file), and says so in the log;
//  - writes the values whole beside the file (SettingsFileContents::write);
//  - when what stands in the file's place was not read whole (see
//    keepBeforeSaving), keeps it aside under its first free kept name before
//    the new file takes its place, and while it cannot be kept writes nothing over it;
//  - when it fails (a full disk, every kept name taken) replaces nothing and
//    leaves no temporary; the log says so once per cause, as a warning, and the
//    first save that succeeds afterwards says so at info level. The owner keeps
//    its values and tries again at its next save.
//
// Not thread-safe: an owner makes its saves one at a time.
class SettingsFileKeeper
{
public:
    static constexpr int leftoverAgeSeconds = 10;

    SettingsFileKeeper (const juce::File& file, const SettingsFileLimits& limits);

    // Whether what stands in the file's place is to be kept aside before a save
    // replaces it: SettingsFileContents::keepBeforeSaving() of what was last read of
    // the file. Cleared once it is kept.
    void keepBeforeSaving (bool keep) { keepFirst = keep; }

    // Writes the values as the file; false when they could not be (see above).
    bool save (const juce::StringPairArray& values);

private:
    void removeLeftovers();
    bool keepWhatStandsThere (juce::String& problem);

    const juce::File file;
    const SettingsFileLimits limits;
    bool keepFirst = false;
    juce::String lastProblem;             // why the last save failed, as logged
    juce::StringArray leftoverProblems;   // as logged

    JUCE_DECLARE_NON_COPYABLE (SettingsFileKeeper)
};
