#pragma once

#include <juce_events/juce_events.h>

namespace corvanel
{
// The program's start, from main's arguments to its end: the signals of a failed
// write ignored (WriteFailureSignals), then "--engine-session" runs the console
// client of the engine session; otherwise the options are read and the
// application that createApplication makes runs (it reads no command line
// itself). "--screenshot DIR" makes the program save pictures of its window and
// settings dialog into DIR and quit; "--port N" points it at an engine on another
// port than the engine's own. Gives the exit status.
int runProgram (int argc, char** argv, juce::JUCEApplicationBase* (*createApplication)());
}   // namespace corvanel
