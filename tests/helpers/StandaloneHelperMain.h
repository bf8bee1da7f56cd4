#pragma once

// The entry of a helper that runs the standalone program with a step of its own:
// the program's own start (its options, such as "--port N", and the signal
// dispositions it sets), with App as the application. ownFlags are the helper's
// own options (read by its main), which the program's start does not see.
#include "standalone/ProgramEntry.h"

#include <initializer_list>
#include <string>
#include <vector>

template <typename App>
int runStandaloneHelper (int argc, char** argv, std::initializer_list<const char*> ownFlags = {})
{
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i)
    {
        bool own = false;
        for (const auto* flag : ownFlags)
            own = own || (i > 0 && std::string (argv[i]) == flag);
        if (! own)
            arguments.push_back (argv[i]);
    }
    arguments.push_back (nullptr);
    return corvanel::runProgram (static_cast<int> (arguments.size()) - 1, arguments.data(),
                                 []() -> juce::JUCEApplicationBase* { return new App(); });
}
