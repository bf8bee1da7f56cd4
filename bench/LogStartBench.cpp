// The log's start in a folder whose 100 numbered names all fail for another reason
// than a lock (each is a folder): every number is tried, then the log goes to the
// standard error. The logging library tries each name five times, 10 ms apart,
// unless the name is refused at its first try.
#include "foundation/Logger.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace
{
void BM_LogStartWithEveryNumberRefused (benchmark::State& state)
{
    const auto home = juce::File::createTempFile ("log-start");
    const auto folder = home.getChildFile ("Corvanel Fernhollow");
    for (int n = 1; n <= 100; ++n)
        folder.getChildFile (CorvanelLogger::makeLogFileName ("bench", n)).createDirectory();
    std::optional<std::string> previousHome;
    if (const auto* xdg = std::getenv ("XDG_CONFIG_HOME"))
        previousHome = xdg;
    ::setenv ("XDG_CONFIG_HOME", home.getFullPathName().toRawUTF8(), 1);
    const auto previousLogger = gLogger;
    gLogger.reset();
    // The line that says why the log goes to the standard error, once per start.
    const int standardError = ::dup (STDERR_FILENO);
    const int nowhere = ::open ("/dev/null", O_WRONLY);
    ::dup2 (nowhere, STDERR_FILENO);

    for (auto _ : state)
    {
        CorvanelLogger::initialise ({}, "bench.log");
        CorvanelLogger::shutdown();
    }

    ::dup2 (standardError, STDERR_FILENO);
    ::close (standardError);
    ::close (nowhere);
    gLogger = previousLogger;
    if (previousHome.has_value())
        ::setenv ("XDG_CONFIG_HOME", previousHome->c_str(), 1);
    else
        ::unsetenv ("XDG_CONFIG_HOME");
    home.deleteRecursively();
}
BENCHMARK (BM_LogStartWithEveryNumberRefused)->Unit (benchmark::kMillisecond)->UseRealTime();
}   // namespace
