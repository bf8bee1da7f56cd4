#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// A lock shared by the processes of one user, held on a lock file of theirs
// (an advisory flock). Each object opens the file for itself, so two objects
// exclude each other within one process too, and a child process never
// inherits a held lock. The file and its folder are created with the user's
// rights (the file with mode 0600) and the file is never deleted.
//
// A lock file that is not a regular file of this user (a folder, another
// user's file, one that cannot be opened) is not used: whoever owns it could
// hold it for ever. take() then gives unusable and problem() says why.
//
// Any thread; one object is used by one thread at a time.
class FileLock
{
public:
    enum class Outcome
    {
        taken,
        busy,       // another holder kept it for the whole wait
        unusable,   // see problem()
    };

    explicit FileLock (juce::File lockFile);
    ~FileLock();   // releases a held lock

    // Tries for up to waitMs milliseconds (0: once); already held gives taken.
    // stopWaiting, when given, is asked between tries: true ends the wait (busy).
    Outcome take (int waitMs, const std::function<bool()>& stopWaiting = {});
    void release();
    bool isHeld() const { return descriptor >= 0; }

    const juce::File& getFile() const { return file; }
    // Why the last take gave unusable, for the log.
    const juce::String& problem() const { return lastProblem; }

private:
    int open();   // the descriptor, or -1 with lastProblem set

    const juce::File file;
    int descriptor = -1;
    juce::String lastProblem;

    JUCE_DECLARE_NON_COPYABLE (FileLock)
};
