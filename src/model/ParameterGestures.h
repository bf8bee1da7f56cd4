#pragma once

#include "model/IdentifierHash.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <unordered_map>

// The echo hold of one data object. A value that has just come from the device
// holds its identifier for holdTimeMs: during that time a host-side write of the
// identifier is stored but not sent back to the device. When a hold ends, onHoldEnded
// is told, so that a value stored meanwhile can still go out.
//
// Each registered identifier has an atomic count of timer ticks, made at
// registration: hold() sets it to holdTimeMs * rateHz / 1000 and every tick of the
// 10 Hz timer (message thread) takes one off each count above zero. Reading a count
// takes no lock and makes no heap call, so a host may ask on its audio thread. The
// timer runs only while some identifier is held.
class ParameterGestures : public juce::Timer
{
public:
    static constexpr int holdTimeMs = 1000;
    static constexpr int rateHz = 10;

    ParameterGestures() = default;
    ~ParameterGestures() override;

    // Registration, before any other thread uses the object: id may be held.
    // Registering it again changes nothing.
    void addParameter (const juce::Identifier& id);

    // Any thread but a host's audio thread (it may start the timer): starts (or
    // restarts) the hold of a registered identifier; others are never held.
    void hold (const juce::Identifier& id);

    // Any thread, a host's audio thread too: the identifier's remaining ticks (0
    // when it was never held or is not registered).
    int getCount (const juce::Identifier& id) const;
    bool isHeld (const juce::Identifier& id) const { return getCount (id) > 0; }

    // Any thread but a host's audio thread, as the program ends: every hold ends
    // now, and onHoldEnded is told of each identifier that was held.
    void endAll();

    // Message thread: one tick of the hold; calls onHoldEnded (message thread) for
    // every identifier whose hold this tick ended. Stops the timer once nothing is
    // held.
    void timerCallback() override;

    // Set before the first hold.
    std::function<void (const juce::Identifier&)> onHoldEnded;

private:
    std::unordered_map<juce::Identifier, std::atomic<int>, IdentifierHash> counts;   // fixed after registration
    std::mutex timerLock;   // between a hold that starts the timer and a tick that stops it
    bool ticking = false;   // under timerLock: the timer was started and not stopped by a tick

    JUCE_DECLARE_NON_COPYABLE (ParameterGestures)
};
