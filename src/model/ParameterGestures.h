#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>

// The echo hold of one data object. A value that has just come from the device
// holds its identifier for holdTimeMs: during that time a host-side write of the
// identifier is stored but not sent back to the device. When a hold ends, onHoldEnded
// is told, so that a value stored meanwhile can still go out.
//
// Each identifier has a count of timer ticks; hold() sets it to
// holdTimeMs * rateHz / 1000 and every tick of the 10 Hz timer (message thread)
// takes one off each count above zero. The timer runs only while some identifier
// is held. The counts have their own read-write lock, which is never taken
// together with the data object's mutex.
class ParameterGestures : public juce::Timer
{
public:
    static constexpr int holdTimeMs = 1000;
    static constexpr int rateHz = 10;

    ParameterGestures() = default;
    ~ParameterGestures() override;

    // Any thread: starts (or restarts) the hold of the identifier, and the timer
    // when it is not running.
    void hold (const juce::Identifier& id);

    // Any thread: the identifier's remaining ticks (0 when it was never held).
    int getCount (const juce::Identifier& id) const;
    bool isHeld (const juce::Identifier& id) const { return getCount (id) > 0; }

    // Message thread: one tick of the hold; calls onHoldEnded (message thread) for
    // every identifier whose hold this tick ended, without the lock held. Stops the
    // timer once nothing is held.
    void timerCallback() override;

    // Set before the first hold.
    std::function<void (const juce::Identifier&)> onHoldEnded;

private:
    juce::HashMap<juce::String, int> counts { 101 };
    juce::ReadWriteLock lock;
    bool ticking = false;   // under the lock: the timer was started and not stopped by a tick

    JUCE_DECLARE_NON_COPYABLE (ParameterGestures)
};
