/*
 * Installs and takes down the crash dump writer together with a terminate handler that runs ahead
 * of the one found in place. The earlier handler is kept in a file-level pointer, through which
 * ours passes control on once the log has had its turn. A debugger found attached at the start
 * leaves the process without either.
 */
#include "foundation/CrashHandlers.h"

#include "foundation/Logger.h"
#include "platform/AppDataPaths.h"
#include "platform/CrashDumpWriter.h"
#include "platform/DebuggerProbe.h"

#include <cstdlib>
#include <exception>

namespace
{
// The terminate handler that was there before ours: the crash dump's.
std::terminate_handler crashHandlersDumpTerminate = nullptr;

// Runs on the thread that called std::terminate, in ordinary context (not a
// signal handler): the summaries the log still holds back go out when nobody
// is writing the log, then the dump is written and the process ends.
[[noreturn]] void crashHandlersTerminate()
{
    // A log that fails must not cost the dump, and no exception may leave a terminate handler, so
    // whatever is thrown is swallowed.
    try
    {
        CorvanelLogger::tryWritePendingSummaries();
    }
    catch (...)
    {
    }
    if (crashHandlersDumpTerminate != nullptr)
        crashHandlersDumpTerminate();
    // Reached when no earlier handler was kept or when it returned, since a terminate handler must
    // not return.
    std::abort();
}
}   // namespace

// An empty check is replaced by the platform's probe, so it can be called later without a test.
CrashHandlers::CrashHandlers (DebuggerCheck isDebuggerAttached)
    : debuggerAttached (isDebuggerAttached ? std::move (isDebuggerAttached)
                                           : DebuggerCheck (&DebuggerProbe::isDebuggerAttached))
{
}

juce::File CrashHandlers::dumpFile()
{
    return CrashDumpWriter::dumpFileFor (AppDataPaths::appDataRoot(),
                                         juce::File::getSpecialLocation (juce::File::currentExecutableFile));
}

void CrashHandlers::install()
{
    if (installed)
        return;

    // Comes before the debugger check, so leftovers are cleared even in a run that installs
    // nothing.
    removeDumpLeftovers();

    if (debuggerAttached())
    {
        FH_LOG (spdlog::level::info, "Debugger attached: crash handlers not installed");
        return;
    }

    const auto file = dumpFile();
    installed = CrashDumpWriter::install (file);
    // Has to follow the writer's install: the handler returned here is the one standing at that
    // moment, and ours calls it last.
    if (installed)
        crashHandlersDumpTerminate = std::set_terminate (&crashHandlersTerminate);

    if (installed)
        FH_LOG (spdlog::level::info, "Crash handlers installed, dump file {}", file.getFullPathName().toStdString());
    else
        FH_LOG (spdlog::level::warn, "Crash handlers not installed (already installed, or dump path too long: {})",
                file.getFullPathName().toStdString());
}

void CrashHandlers::removeDumpLeftovers()
{
    const auto file = dumpFile();
    const auto leftovers = CrashDumpWriter::removeLeftovers (file);
    for (const auto& removed : leftovers.removed)
        FH_LOG (spdlog::level::info, "Removed {}, which a crash dump that was never finished left behind.",
                removed.getFullPathName().toStdString());
    for (const auto& problem : leftovers.problems)
        FH_LOG (spdlog::level::warn, "What an unfinished crash dump {} left is not removed: {}.",
                file.getFullPathName().toStdString(), problem.toStdString());
}

void CrashHandlers::restore()
{
    if (! installed || debuggerAttached())
        return;

    // The kept handler is put back before the pointer is cleared, so a terminate between the two
    // steps goes straight to it.
    std::set_terminate (crashHandlersDumpTerminate);
    crashHandlersDumpTerminate = nullptr;
    CrashDumpWriter::restore();
    installed = false;
}
