#pragma once

#include <juce_core/juce_core.h>

// Writes a text crash dump when the process dies of SIGSEGV, SIGBUS, SIGILL,
// SIGFPE or SIGABRT, or ends through std::terminate: signal, code, fault address,
// thread id, the reason of a terminate, a backtrace and a copy of /proc/self/maps.
// Each crash replaces the previous dump once its own is written whole beside it
// ("<dump>.writing-<process id>", made anew: whatever had that name is removed,
// never opened, so a FIFO there cannot block the handler; then a rename); one that
// cannot be written whole (a full disk) is removed and replaces nothing. The
// signal handlers run on an alternate stack (installed for the thread that calls
// install()) and are async-signal-safe: the path is fixed at install, nothing is
// allocated and no lock is taken. After writing they put back the previous
// handler and raise the signal again, so the process ends (or the previous
// handler runs) as it would have without them.
namespace CrashDumpWriter
{
// "<folder>/<executable's file name without its last extension>.dmp"
juce::File dumpFileFor (const juce::File& folder, const juce::File& executable);

// Installs the handlers. False (and nothing changes) when they are already
// installed or the path is too long. The folder must exist when a crash
// happens; it is not created.
bool install (const juce::File& dumpFile);

// Puts back the handlers that install() replaced. Does nothing when not installed.
void restore();

// Removes what dumps that were never finished left beside the dump file: entries
// named "<dump>.writing-<process id>" of processes that no longer run (killed or
// hung while writing their dump), or of this process's id (an earlier process's:
// this one writes no dump while it calls this). An entry of a process that runs,
// a folder, another user's entry or another name stays. The entries removed, and
// why others that qualified could not be. Not for a signal handler.
struct Leftovers
{
    juce::Array<juce::File> removed;
    juce::StringArray problems;
};
Leftovers removeLeftovers (const juce::File& dumpFile);

bool isInstalled();
}   // namespace CrashDumpWriter
