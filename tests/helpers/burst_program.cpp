// The standalone program as a user runs it, with one step more: once its window
// shows, it logs a burst of one warning repeated seven times at one instant,
// waits until the log's writer has taken the burst, and prints "burst", so that
// tests can end it right after a burst.
// Options: --port N (the engine's message port); --hold-quit: a quit asked for
// stops after its first steps (a signal's: what the log holds back written, the
// state stored) and prints "quit held", so that only a second signal ends it.
#include "foundation/Logger.h"
#include "StandaloneHelperMain.h"
#include "standalone/StandaloneFilterApp.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
bool holdQuit = false;

// Whether the log file holds the text, waiting up to ten seconds.
bool logFileHolds (const juce::String& text)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (! CorvanelLogger::currentLogFile().loadFileAsString().contains (text))
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return true;
}

class BurstApp final : public corvanel::StandaloneFilterApp
{
public:
    // Message thread.
    void initialise (const juce::String& commandLine) override
    {
        StandaloneFilterApp::initialise (commandLine);
        for (int i = 0; i < 7; ++i)
            FH_LOG (spdlog::level::warn, "Burst of one warning before the end");
        // Written in order and flushed at once (a warning): once this line is in the
        // file, the summary sink holds the burst's repeats.
        FH_LOG (spdlog::level::warn, "The burst is logged");
        if (! logFileHolds ("The burst is logged"))
            std::printf ("the burst never reached the log file\n");
        std::printf ("burst\n");
        std::fflush (stdout);
    }

    // Message thread.
    void systemRequestedQuit() override
    {
        if (! holdQuit)
        {
            StandaloneFilterApp::systemRequestedQuit();
            return;
        }
        std::printf ("quit held\n");
        std::fflush (stdout);
    }
};
}   // namespace

int main (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        holdQuit = holdQuit || juce::String (argv[i]) == "--hold-quit";
    return runStandaloneHelper<BurstApp> (argc, argv, { "--hold-quit" });
}
