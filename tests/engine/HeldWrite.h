#pragma once

// Holds a write of one identifier at one step of its way through a data object
// (HostWriteSteps), on the writing thread, until the test lets it go: so that a
// test can change the device while the write waits there.
#include "model/HostWriteSteps.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace enginetest
{
// The step's name, as the tests' case names have it.
inline const char* stepName (HostWriteSteps::Step step)
{
    static const char* const names[] = { "Stamped", "Stored", "Queued", "Numbered" };
    return names[static_cast<int> (step)];
}

// Holds the first write of one identifier at one step until released.
class HeldWrite : public HostWriteSteps
{
public:
    HeldWrite (HostWriteSteps::Step s, juce::Identifier i) : step (s), id (std::move (i)) {}

    // The writing thread.
    void reached (HostWriteSteps::Step reachedStep, const juce::Identifier& writtenId) override
    {
        if (reachedStep != step || writtenId != id)
            return;
        std::unique_lock<std::mutex> sl (lock);
        if (held)
            return;
        held = true;
        changed.notify_all();
        changed.wait (sl, [this] { return released; });
    }

    bool waitUntilHeld()
    {
        std::unique_lock<std::mutex> sl (lock);
        return changed.wait_for (sl, std::chrono::seconds (10), [this] { return held; });
    }

    void release()
    {
        const std::lock_guard<std::mutex> sl (lock);
        released = true;
        changed.notify_all();
    }

private:
    const HostWriteSteps::Step step;
    const juce::Identifier id;
    std::mutex lock;
    std::condition_variable changed;
    bool held = false, released = false;
};

// Tells each writing thread's own steps (the thread sets them, before it writes)
// of the steps of its writes: so that two writers of one identifier are each held
// at a step of their own.
class StepsOfEachThread : public HostWriteSteps
{
public:
    // The calling thread's writes are told to `steps` (null: to none).
    static void mine (HostWriteSteps* steps) { own() = steps; }

    void reached (HostWriteSteps::Step step, const juce::Identifier& id) override
    {
        if (auto* steps = own())
            steps->reached (step, id);
    }

private:
    static HostWriteSteps*& own()
    {
        thread_local HostWriteSteps* steps = nullptr;
        return steps;
    }
};

// The writing thread, let go and joined however the test leaves.
struct Writer
{
    ~Writer()
    {
        held.release();
        if (thread.joinable())
            thread.join();
    }

    HeldWrite& held;
    std::thread thread;
};

}   // namespace enginetest
