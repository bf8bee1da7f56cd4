#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

// Programs this process starts for the user (the desktop's opener for a folder or
// a web page). Such a program starts as one started from a shell would: every
// signal at its default disposition and none blocked, whatever this process
// ignores (SIGPIPE, SIGXFSZ: WriteFailureSignals) or its calling thread blocks;
// in a session of its own; with no descriptor of this process's but the standard
// streams; and detached: its parent is a watcher in that session (/bin/sh, which
// waits for it and reports its exit status), so that the program is nobody's child
// here and leaves no zombie behind. Arguments reach it as they are, never through
// a shell's parsing.
namespace DetachedProcess
{
// For a child between fork and exec: every signal back to its default
// disposition and the signal mask emptied. Async-signal-safe (sigaction and
// sigprocmask only).
void resetSignalsInChild() noexcept;

// The end of a started program, as its watcher reports it. Any one thread at a time.
class Ending
{
public:
    Ending() = default;   // nothing to follow: ended, its end unknown
    explicit Ending (int descriptor) noexcept : fd (descriptor) {}
    Ending (Ending&& other) noexcept;
    Ending& operator= (Ending&& other) noexcept;
    ~Ending();

    // Waits up to waitMs (0: only looks) for the program's end. Its exit status as a
    // shell gives it (the exit code, or 128 + the number of the signal that ended
    // it), or -1 when its end cannot be known (its watcher was killed); nothing
    // while the program runs.
    std::optional<int> status (int waitMs = 0);

private:
    int fd = -1;
    std::optional<int> known;

    Ending (const Ending&) = delete;
    Ending& operator= (const Ending&) = delete;
};

struct Started
{
    std::string program;   // arguments[0]
    int error = 0;         // 0 when it started, else the errno of what failed
    Ending ending;         // followed only when it started
};

// Starts arguments[0] (a full path) with the rest as its arguments and this
// process's environment, and follows it. Any thread; waits only until the watcher
// has been executed. error: ENOENT no such program, EACCES not an executable file,
// EINVAL no arguments, else what the fork or the exec gave. A program that passes
// these checks and still cannot be executed ends with status 126 or 127.
Started startFollowed (const std::vector<std::string>& arguments);

// startFollowed, without following the program.
int start (const std::vector<std::string>& arguments);

// The command of the desktop's opener found in `path` (a PATH's folders; the
// system's when null) that opens `target`: the first of xdg-open, "gio open",
// kde-open5, kde-open and exo-open that the folders hold as an executable file
// (relative folders are passed over). Empty when none is there.
std::vector<std::string> desktopOpener (const std::string& target, const char* path);

// Opens a file, a folder or an address with the desktop's opener in this
// process's PATH, passing the target as one argument, and follows it; error
// ENOENT (and program empty) when no opener is installed.
Started openWithDesktop (const juce::String& target);
}   // namespace DetachedProcess
