#pragma once

#include "foundation/SettingsFileContents.h"

#include <atomic>

// Saves one settings file for its owner, the same way for every settings file
// of the program (SettingsFile for a program's own files, GlobalPreferences for
// Global.settings). A save
//  - first removes the temporaries that saves killed before they ended left
//    beside the file (removeLeftovers), and says so in the log;
//  - writes the values whole beside the file (SettingsFileContents::write);
//  - when what stands in the file's place was not read whole (see
//    keepBeforeSaving), keeps it aside under its first free kept name before
//    the new file takes its place, and while it cannot be kept writes nothing over it;
//  - when it fails (a full disk, every kept name taken) replaces nothing and
//    leaves no temporary; the log says so once per cause, at every log level, and
//    the first save that succeeds afterwards says so at info level. The owner keeps
//    its values and tries again at its next save.
//
// Not thread-safe: an owner makes its saves one at a time. Whether the file is
// still to be kept may be asked from any thread.
class SettingsFileKeeper
{
public:
    static constexpr int leftoverAgeSeconds = 10;

    SettingsFileKeeper (const juce::File& file, const SettingsFileLimits& limits);

    // Whether what stands in the file's place is to be kept aside before a save
    // replaces it: SettingsFileContents::keepBeforeSaving() of what was last read of
    // the file. Cleared once it is kept.
    void keepBeforeSaving (bool keep) { keepFirst = keep; }
    bool isToBeKept() const { return keepFirst; }

    // Writes the values as the file; false when they could not be (see above).
    bool save (const juce::StringPairArray& values);

    // Removes what saves killed before they ended left beside the file
    // (FileReplacement::removeLeftovers: only what no save under way in any
    // instance holds locked; the framework's unlocked temporaries once last written
    // leftoverAgeSeconds ago), and logs each. The owners call it at their start and
    // at a save that writes nothing as well, so that no temporary as large as the
    // file waits for a save that changes something.
    void removeLeftovers();

    // Where files not read whole are kept beside the file: number 0 is
    // "<name>.corrupt", then "<name>.corrupt.1", "<name>.corrupt.2" and on.
    static juce::File keptCopyName (const juce::File& file, int number);
    static constexpr int maxKeptCopies = 10000;

    // Where a file was kept: keptAs is juce::File() when it was not, and problem says why.
    struct Kept
    {
        juce::File keptAs;
        juce::String problem;

        bool wasKept() const { return keptAs != juce::File(); }
    };

    // Renames whatever stands at the file's place (a file, a link, a FIFO, a folder)
    // to the first kept name that nothing holds, so it is kept byte for byte. An
    // earlier copy of any kind is never replaced, and two processes never take the
    // same name.
    static Kept moveAside (const juce::File& file);

    // moveAside() for a file that was not read, but an empty regular file, which
    // holds nothing to keep, and nothing at all (removed since it was read): these
    // are left to be written over (keptAs and problem empty).
    static Kept keepUnread (const juce::File& file);
    static bool mayWriteOver (const Kept& kept) { return kept.wasKept() || kept.problem.isEmpty(); }

private:
    bool keepWhatStandsThere (juce::String& problem);

    const juce::File file;
    const SettingsFileLimits limits;
    std::atomic<bool> keepFirst { false };
    juce::String lastProblem;             // why the last save failed, as logged
    juce::StringArray leftoverProblems;   // as logged

    JUCE_DECLARE_NON_COPYABLE (SettingsFileKeeper)
};
