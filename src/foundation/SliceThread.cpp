/*
 * Runs registered clients one at a time on one thread, picking the one whose due time comes first
 * and sleeping when none is due. Each pass takes callbackLock, then listLock to choose a client,
 * and lets go of listLock for the call itself, so a client may add, remove or wake from inside it.
 * Wakes travel through the flag woken, which the next pass turns into due times. Code that needs
 * both locks must take callbackLock first.
 */
#include "foundation/SliceThread.h"

#include "foundation/ThreadStop.h"

#include <algorithm>

namespace
{
constexpr int kStopWarningMs = 5000;
}   // namespace

SliceThread::SliceThread (const juce::String& name) : juce::Thread (name)
{
}

SliceThread::~SliceThread()
{
    // The thread uses this class's members in run(), so it has to end before they are destroyed.
    ThreadStop::stop (*this, kStopWarningMs);
}

void SliceThread::addTimeSliceClient (juce::TimeSliceClient* client)
{
    if (client == nullptr)
        return;
    {
        const juce::ScopedLock sl (listLock);
        // A client already in the list is not added twice, but the wake below still happens.
        if (std::none_of (entries.begin(), entries.end(), [client] (const Entry& e) { return e.client == client; }))
            entries.push_back ({ client, Clock::now(), false });
    }
    wake();
}

void SliceThread::removeTimeSliceClient (juce::TimeSliceClient* client)
{
    const auto erase = [this, client] {
        entries.erase (
            std::remove_if (entries.begin(), entries.end(), [client] (const Entry& e) { return e.client == client; }),
            entries.end());
    };
    const juce::ScopedLock sl (listLock);
    // The thread needs listLock again after the call while it still holds callbackLock, so waiting
    // here with listLock held would deadlock. A client that removes itself passes straight
    // through, since the locks are re-entrant on one thread.
    if (clientBeingCalled == client)
    {
        // The same lock order as the calls: the callback lock first.
        const juce::ScopedUnlock ul (listLock);
        const juce::ScopedLock sl2 (callbackLock);
        const juce::ScopedLock sl3 (listLock);
        erase();
    }
    else
    {
        erase();
    }
}

void SliceThread::wake()
{
    // The flag is set before the signal, so the thread finds it set once it wakes.
    woken.store (true);
    notify();
}

int SliceThread::getNumClients() const
{
    const juce::ScopedLock sl (listLock);
    return static_cast<int> (entries.size());
}

// The pointer is into the vector and holds only until the list changes. On equal due times the
// earlier entry wins.
SliceThread::Entry* SliceThread::soonestLocked()
{
    Entry* soonest = nullptr;
    for (auto& e : entries)
        if (! e.waitsForWake && (soonest == nullptr || e.due < soonest->due))
            soonest = &e;
    return soonest;
}

void SliceThread::run()
{
    // The system refuses a thread name longer than 15 characters (the framework's
    // attempt leaves the thread unnamed): its first 15, for profilers and tests.
    setCurrentThreadName (getThreadName().substring (0, 15));

    while (! threadShouldExit())
    {
        // Stays -1, a wait without time-out, when the list is empty or each client waits for a
        // wake.
        int waitMs = -1;
        {
            const juce::ScopedLock sl (callbackLock);
            juce::TimeSliceClient* client = nullptr;
            auto now = Clock::now();
            {
                const juce::ScopedLock sl2 (listLock);
                if (woken.exchange (false))
                    for (auto& e : entries)
                        if (e.waitsForWake)
                            e = { e.client, now, false };

                if (auto* next = soonestLocked())
                {
                    // Set under listLock together with the choice, so a removal either erases the
                    // entry before it is chosen or sees that the call is under way.
                    if (next->due <= now)
                        client = clientBeingCalled = next->client;
                    else
                        waitMs = std::max (
                            1,
                            static_cast<int> (std::chrono::ceil<std::chrono::milliseconds> (next->due - now).count()));
                }
            }

            if (client != nullptr)
            {
                const int msUntilNextCall = client->useTimeSlice();
                now = Clock::now();
                const juce::ScopedLock sl2 (listLock);
                clientBeingCalled = nullptr;
                // Looked up afresh, because the call may have changed the list or removed this
                // client; its return value is then dropped.
                const auto it = std::find_if (entries.begin(), entries.end(),
                                              [client] (const Entry& e) { return e.client == client; });
                if (it != entries.end())
                {
                    // The next due time counts from the end of the call, so a client that returns
                    // 0 goes behind those already overdue. A wake() during the call is not lost to
                    // untilWoken: the flag is read in the next pass.
                    if (msUntilNextCall < 0)
                        entries.erase (it);
                    else if (msUntilNextCall == untilWoken)
                        it->waitsForWake = true;
                    else
                        it->due = now + std::chrono::milliseconds (msUntilNextCall);
                }
                continue;
            }
        }
        // A wake() or a new client between the look above and this wait has
        // signalled the event already, so the wait returns at once.
        wait (waitMs);
    }
}
