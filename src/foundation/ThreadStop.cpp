/*
 * Waits for threads to end in short steps, looking between steps at the clock and at the quit
 * settings shared under quitMutex. A stop sets the exit flag, wakes the thread and then goes
 * through the common wait. That wait warns once, and during a quit calls the overdue handler once,
 * but returns only when the step reports the end.
 */
#include "foundation/ThreadStop.h"

#include "foundation/Logger.h"

#include <mutex>
#include <optional>

namespace ThreadStop
{
namespace
{
    using Clock = std::chrono::steady_clock;

    // Each wait looks at the quit's limit at least this often.
    constexpr int kStepMs = 100;

    struct Quit
    {
        std::chrono::milliseconds limit;
        std::function<void (const std::string&)> onOverdue;
    };

    std::mutex quitMutex;
    std::optional<Quit> quit;

    // Returns a copy, so the handler later runs without quitMutex held and may itself call
    // beginQuit or endQuit.
    std::optional<Quit> currentQuit()
    {
        const std::lock_guard<std::mutex> lock (quitMutex);
        return quit;
    }
}   // namespace

void waitUntilEnded (const std::string& name, int warnAfterMs, const std::function<bool (int)>& waitStep)
{
    const auto start = Clock::now();
    const auto warnAt = start + std::chrono::milliseconds (std::max (0, warnAfterMs));
    bool warned = false;
    bool overdue = false;
    for (;;)
    {
        // Comes before the time checks, so a thread that ends within the first step logs nothing,
        // even with a warning time of 0.
        if (waitStep (kStepMs))
            break;
        const auto now = Clock::now();
        if (! warned && now >= warnAt)
        {
            warned = true;
            FH_LOG (spdlog::level::warn, "Thread '{}' has not ended {} ms after it was asked to; still waiting for it",
                    name, warnAfterMs);
        }
        // The limit counts from the start of this wait, not from beginQuit: if the wait is 3 s old
        // when a quit with a 2 s limit begins, the handler runs after the current step.
        if (const auto q = currentQuit(); ! overdue && q.has_value() && now - start >= q->limit && q->onOverdue)
        {
            overdue = true;
            FH_LOG (spdlog::level::err,
                    "Thread '{}' has not ended in the time the program allows for quitting; "
                    "the program ends without it",
                    name);
            q->onOverdue (name);
        }
    }
    if (warned)
        FH_LOG (spdlog::level::info, "Thread '{}' ended after {} ms", name,
                std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start).count());
}

void waitForExit (juce::Thread& thread, int warnAfterMs)
{
    // A thread waiting for its own end would wait for ever.
    jassert (juce::Thread::getCurrentThreadId() != thread.getThreadId());
    waitUntilEnded (thread.getThreadName().toStdString(), warnAfterMs,
                    [&thread] (int stepMs) { return thread.waitForThreadToExit (stepMs); });
}

void stop (juce::Thread& thread, int warnAfterMs)
{
    if (! thread.isThreadRunning())
        return;
    // The flag goes first, so that the thread finds it set when the notification wakes it.
    thread.signalThreadShouldExit();
    thread.notify();
    waitForExit (thread, warnAfterMs);
}

void beginQuit (std::chrono::milliseconds limit, std::function<void (const std::string&)> onOverdue)
{
    const std::lock_guard<std::mutex> lock (quitMutex);
    quit = Quit { limit, std::move (onOverdue) };
}

void endQuit()
{
    const std::lock_guard<std::mutex> lock (quitMutex);
    quit.reset();
}
}   // namespace ThreadStop
