// Installs the crash handlers and then dies the way its argument says:
//   segv | abort | fpe | overflow | terminate | thread-segv | restored-segv | logged-terminate
//   | fifo-segv | none
// logged-terminate opens the program logger (crash_helper_1.log), logs a burst of
// one repeated warning, waits until the log's worker has written a later line and
// then ends through std::terminate.
// fifo-segv makes a FIFO at the name the dump is first written to, then segfaults.
// Exit code 3: the handlers were not installed (a debugger is attached); 2: unknown
// mode; 4: the FIFO could not be made.
#include "foundation/CrashHandlers.h"
#include "foundation/Logger.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <chrono>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
[[gnu::noinline]] void writeThroughNull()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 42;
}

volatile bool keepRecursing = true;

[[gnu::noinline]] int recurseForever (int depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char> (depth);
    return (keepRecursing ? recurseForever (depth + 1) : 0) + frame[0];
}

// Logs the burst and returns once the worker has written the line after it.
void logBurstAndWait()
{
    LoggerSettings settings;
    settings.level = spdlog::level::info;
    CorvanelLogger::initialise (settings, "crash_helper.log");
    for (int i = 0; i < 7; ++i)
        FH_LOG (spdlog::level::warn, "Burst before the failure");
    FH_LOG (spdlog::level::warn, "The helper fails now");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    while (! CorvanelLogger::currentLogFile().loadFileAsString().contains ("The helper fails now")
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
}

[[gnu::noinline]] int divideByZero()
{
    volatile int numerator = 7, zero = 0;
    return numerator / zero;
}
}   // namespace

int main (int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "none";

    CrashHandlers handlers;
    handlers.install();
    if (! handlers.isInstalled())
        return 3;

    auto is = [mode] (const char* name) { return std::strcmp (mode, name) == 0; };

    if (is ("segv"))
        writeThroughNull();
    else if (is ("abort"))
        std::abort();
    else if (is ("fpe"))
        return divideByZero();
    else if (is ("overflow"))
        return recurseForever (0);
    else if (is ("terminate"))
        throw std::runtime_error ("helper gave up");
    else if (is ("logged-terminate"))
    {
        logBurstAndWait();
        throw std::runtime_error ("helper gave up after its burst");
    }
    else if (is ("thread-segv"))
        std::thread (writeThroughNull).join();
    else if (is ("fifo-segv"))
    {
        // A FIFO where the dump is written first: opened for writing, it would wait for a reader.
        const auto writing = CrashHandlers::dumpFile().getFullPathName() + ".writing-" + juce::String (::getpid());
        if (::mkfifo (writing.toRawUTF8(), 0600) != 0)
            return 4;
        writeThroughNull();
    }
    else if (is ("restored-segv"))
    {
        handlers.restore();
        writeThroughNull();
    }
    else if (! is ("none"))
        return 2;

    handlers.restore();
    return 0;
}
