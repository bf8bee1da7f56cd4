// The standalone program as a user runs it, with one step more: once its window
// shows, it logs a burst of one warning repeated seven times at one instant and
// prints "burst", so that tests can end it right after a burst.
// Options: --port N (the engine's message port).
#include "foundation/Logger.h"
#include "StandaloneHelperMain.h"
#include "standalone/StandaloneFilterApp.h"

#include <cstdio>

namespace
{
class BurstApp final : public corvanel::StandaloneFilterApp
{
public:
    // Message thread.
    void initialise (const juce::String& commandLine) override
    {
        StandaloneFilterApp::initialise (commandLine);
        for (int i = 0; i < 7; ++i)
            FH_LOG (spdlog::level::warn, "Burst of one warning before the end");
        std::printf ("burst\n");
        std::fflush (stdout);
    }
};
}   // namespace

int main (int argc, char** argv)
{
    return runStandaloneHelper<BurstApp> (argc, argv);
}
