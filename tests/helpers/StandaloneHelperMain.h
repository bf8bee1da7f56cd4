#pragma once

// The entry of a helper that runs the standalone program with a step of its own:
// "--port N" names the engine's message port, and the application is App.
#include "platform/WriteFailureSignals.h"
#include "standalone/StandalonePluginHolder.h"

template <typename App>
int runStandaloneHelper (int argc, char** argv)
{
    WriteFailureSignals::ignore();
    for (int i = 1; i + 1 < argc; ++i)
        if (juce::String (argv[i]) == "--port")
            corvanel::StandalonePluginHolder::engineClientOptions().messagePort
                = juce::String (argv[i + 1]).getIntValue();
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return new App(); };
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
