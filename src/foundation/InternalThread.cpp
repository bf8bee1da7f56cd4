#include "foundation/InternalThread.h"

#include "foundation/Logger.h"
#include "foundation/ThreadStop.h"

namespace
{
// How long a thread its owner forgot to stop may take before a warning names it.
constexpr int kUnstoppedWarningMs = 5000;
}   // namespace

InternalThread::InternalThread (const std::string& threadName, std::function<void()> bodyToRun)
    : juce::Thread (juce::String (threadName)), body (std::move (bodyToRun))
{
}

InternalThread::~InternalThread()
{
    // Owners stop the thread first; should one forget, the body must not be
    // released under a running thread, so stop it here before letting go of it.
    ThreadStop::stop (*this, kUnstoppedWarningMs);

    body = nullptr;
}

void InternalThread::run()
{
    // The system refuses a thread name longer than 15 characters (the framework's
    // attempt leaves the thread unnamed): its first 15, for profilers and tests.
    setCurrentThreadName (getThreadName().substring (0, 15));

    // An exception leaving a thread's entry ends the process; an empty body is
    // an owner's mistake that is logged instead.
    if (! body)
    {
        FH_LOG (spdlog::level::err, "Thread '{}' was started without work.", getThreadName().toStdString());
        return;
    }

    body();
}
