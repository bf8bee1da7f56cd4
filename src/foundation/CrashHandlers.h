#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The program's crash handlers, held by the application object: install() when
// it is constructed, restore() when it is destroyed. While installed, a crash
// (fatal signal or std::terminate) writes "<executable stem>.dmp" into the
// program's application-data folder, replacing the previous dump, and the
// process then ends as it would have. Nothing is installed while a debugger is
// attached, so that the debugger sees the crash first.
//
// A std::terminate first writes the summaries of repeated log lines still held
// back, when nobody is writing the log at that moment (it never waits). A fatal
// signal does not: the summary would be formatted and written with allocations,
// the time zone's lock and the file's stream lock, any of which the failed thread
// may hold, so the handler could hang instead of ending the process. What a fatal
// signal loses is what the summary timer had not yet written: the last second.
class CrashHandlers
{
public:
    using DebuggerCheck = std::function<bool()>;

    // The probe says whether a debugger is attached (default: the real check).
    explicit CrashHandlers (DebuggerCheck isDebuggerAttached = {});

    // Does nothing when the handlers are installed. Otherwise removes what dumps
    // of processes that have ended left unfinished beside the dump file, then
    // installs the handlers unless a debugger is attached.
    void install();

    // Puts back the handlers that install() replaced, unless a debugger is
    // attached now (then they stay). Does nothing when install() installed nothing.
    void restore();

    bool isInstalled() const noexcept { return installed; }

    // Where a crash of this executable writes its dump.
    static juce::File dumpFile();

private:
    static void removeDumpLeftovers();

    DebuggerCheck debuggerAttached;
    bool installed = false;
};
