#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <vector>

// A thread that gives time slices to its clients, like the framework's
// juce::TimeSliceThread, but one that can sleep without a time-out: a client
// whose useTimeSlice returns untilWoken is called again only after wake() (or
// after a client was added), and while every client waits for that the thread
// sleeps until then. The framework's thread wakes at least twice a second even
// with nothing to do. A negative return removes the client, as there.
class SliceThread : public juce::Thread
{
public:
    static constexpr int untilWoken = std::numeric_limits<int>::max();

    explicit SliceThread (const juce::String& name);
    // The owner stops the thread first (ThreadStop::stop); this only makes sure.
    ~SliceThread() override;

    // Any thread. The new client is called at the next pass, and so is every client
    // that waits to be woken.
    void addTimeSliceClient (juce::TimeSliceClient* client);
    // Any thread; when the client is being called on another thread, waits until the
    // call has returned. A client may remove itself (or others) from its own call.
    void removeTimeSliceClient (juce::TimeSliceClient* client);
    // Any thread but an audio thread (it signals an event under a lock): every client
    // that waits to be woken is called at the next pass.
    void wake();

    int getNumClients() const;

    void run() override;

private:
    using Clock = std::chrono::steady_clock;
    struct Entry
    {
        juce::TimeSliceClient* client;
        Clock::time_point due;
        bool waitsForWake;
    };

    // The entry due first (null when none is due at any time). Under listLock.
    Entry* soonestLocked();

    juce::CriticalSection callbackLock;   // held while a client is called
    juce::CriticalSection listLock;       // the entries and clientBeingCalled
    std::vector<Entry> entries;
    juce::TimeSliceClient* clientBeingCalled = nullptr;
    std::atomic<bool> woken { false };
};
