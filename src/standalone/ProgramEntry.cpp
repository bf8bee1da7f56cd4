/*
 * Turns the command line into a way of running and an exit status. The steps depend on their
 * order: write-failure signals, the engine-session branch, the options, the display check, and
 * then the application. What the options say is left in two static objects, the screenshot folder
 * and the engine client options, which the application and the plug-in holder read when they
 * start.
 */
#include "standalone/ProgramEntry.h"

#include "platform/WriteFailureSignals.h"
#include "standalone/EngineSessionMonitor.h"
#include "standalone/StandaloneFilterApp.h"
#include "standalone/StandalonePluginHolder.h"

#include <iostream>

namespace corvanel
{
namespace
{
    // The options of the entry; false, with a message, for anything else.
    bool readOptions (int argc, char** argv)
    {
        for (int i = 1; i < argc; ++i)
        {
            const juce::String option (argv[i]);
            // A flag that comes last has no value and ends in the usage message: with argc 2 and i
            // 1, 1 + 1 < 2 is false.
            const bool hasValue = i + 1 < argc;
            if (option == "--screenshot" && hasValue)
            {
                const juce::String folder (argv[++i]);
                StandaloneFilterApp::screenshotFolder() = juce::File::getCurrentWorkingDirectory().getChildFile (
                    folder);
            }
            else if (option == "--port" && hasValue && juce::String (argv[i + 1]).containsOnly ("0123456789"))
            {
                const int port = juce::String (argv[++i]).getIntValue();
                // Digits alone can still be out of range: "0" and "65536" are refused here, while
                // "-5" already failed the digit test above.
                if (port <= 0 || port > 65535)
                {
                    std::cerr << "fernhollow: --port needs a port number from 1 to 65535\n";
                    return false;
                }
                StandalonePluginHolder::engineClientOptions().messagePort = port;
            }
            else
            {
                std::cerr << "fernhollow: unknown option '" << option << "'\n"
                          << "usage: fernhollow [--port N] [--screenshot DIR]\n"
                          << "       fernhollow --engine-session [--port N]\n";
                return false;
            }
        }
        return true;
    }
}   // namespace

int runProgram (int argc, char** argv, juce::JUCEApplicationBase* (*createApplication)())
{
    // Before any thread starts, so that every thread has them so.
    WriteFailureSignals::ignore();

    // Counts as the first argument only; after "--port 9000" it reaches readOptions and is refused
    // as unknown.
    if (argc > 1 && juce::String (argv[1]) == "--engine-session")
        return runEngineSessionMonitor (argc, argv);

    if (! readOptions (argc, argv))
        return 2;

    // Comes after the engine-session branch, which therefore runs without a display. One of the
    // two variables is enough to go on.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty()
        && juce::SystemStats::getEnvironmentVariable ("WAYLAND_DISPLAY", {}).isEmpty())
    {
        std::cerr << "fernhollow: no display to open the window on (DISPLAY is not set).\n"
                  << "Run it in a desktop session, or under xvfb-run for a virtual display.\n";
        return 1;
    }

    // Must be set before main, which calls it to make the application object.
    juce::JUCEApplicationBase::createInstance = createApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
}   // namespace corvanel
