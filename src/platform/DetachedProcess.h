#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// Programs this process starts for the user (the desktop's opener for a folder or
// a web page). Such a program starts as one started from a shell would: every
// signal at its default disposition and none blocked, whatever this process
// ignores (SIGPIPE, SIGXFSZ: WriteFailureSignals) or its calling thread blocks;
// in a session of its own; and detached, so that nobody waits for it and it
// leaves no zombie behind. Arguments reach it as they are, never through a
// shell's parsing.
namespace DetachedProcess
{
// For a child between fork and exec: every signal back to its default
// disposition and the signal mask emptied. Async-signal-safe (sigaction and
// sigprocmask only).
void resetSignalsInChild() noexcept;

// Starts arguments[0] (a full path) with the rest as its arguments and this
// process's environment. Any thread; waits only until the program has been
// executed. 0 when it started, else the errno of what failed (ENOENT: no such
// program; EINVAL: no arguments).
int start (const std::vector<std::string>& arguments);

// Opens a file, a folder or an address with the desktop's opener ("xdg-open";
// where that fails, the browsers a system may have instead, looked up in PATH),
// passing the target as one argument. 0 when the opener started, else an errno
// as start.
int openWithDesktop (const juce::String& target);
}   // namespace DetachedProcess
