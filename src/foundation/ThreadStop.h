#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>
#include <string>

// Ending the program's threads without ever killing one. A stop asks the thread
// to exit, wakes it and waits until it has ended. When the usual time-out has
// passed, one warning names the thread and the wait goes on: a thread killed in
// the middle of its work leaves locks held and files half written, and the
// framework's forced kill ends the whole process on this platform.
//
// During a quit (after beginQuit) a wait for one thread that outlasts the quit's
// limit logs an error naming the thread and calls the quit's overdue handler, which saves what
// it can and ends the process without the thread.
namespace ThreadStop
{
// Asks the framework thread to exit, wakes it and waits for it. Never call it on
// the thread itself.
void stop (juce::Thread& thread, int warnAfterMs);

// Waits for a thread that has already been asked to exit (for stops that do
// something of their own between the request and the wait).
void waitForExit (juce::Thread& thread, int warnAfterMs);

// The common wait: waitStep (ms) waits up to ms for the end and says whether it came.
void waitUntilEnded (const std::string& name, int warnAfterMs, const std::function<bool (int)>& waitStep);

// From now on a wait for one thread that lasts longer than limit calls onOverdue with the
// thread's name (once, on the waiting thread); onOverdue is expected not to return.
void beginQuit (std::chrono::milliseconds limit, std::function<void (const std::string&)> onOverdue);
// Back to plain waits (for tests).
void endQuit();
}   // namespace ThreadStop
