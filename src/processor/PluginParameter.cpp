/*
 * Brings parameter values to the host inside change gestures. Both notifying methods pass through
 * runOnMessageThread and end in notifyHost, which opens a gesture if none is open, sends the value
 * and restarts the timer. The timer callback closes the gesture, or the destructor if it comes
 * first; inGesture pairs each begin with one end.
 */
#include "processor/PluginParameter.h"

PluginParameter::PluginParameter (const juce::ParameterID& parameterId, const juce::String& parameterName)
    : juce::AudioProcessorParameterWithID (parameterId, parameterName)
{
}

PluginParameter::~PluginParameter()
{
    stopTimer();
    if (inGesture)
    {
        endChangeGesture();
        inGesture = false;
    }
}

template <typename Step>
void PluginParameter::runOnMessageThread (Step step)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        step();
        return;
    }

    // The posted step holds the token weakly: a strong copy would keep it alive itself and the
    // check would always pass.
    std::weak_ptr<int> token = lifeToken;
    juce::MessageManager::callAsync ([token, step] {
        // Runs on the message thread, where the parameter is destroyed too: a
        // live token means a live parameter for the whole step.
        if (token.lock() != nullptr)
            step();
    });
}

void PluginParameter::setValueNotifyingHostFromAnyThread (float normalised)
{
    runOnMessageThread ([this, normalised] { runMessageThreadStep (normalised); });
}

void PluginParameter::notifyHostOfCurrentValue()
{
    // getValue is called inside the step, so a posted call reports the value at delivery, not at
    // the time of the request.
    runOnMessageThread ([this] { notifyHost (getValue()); });
}

void PluginParameter::runMessageThreadStep (float normalised)
{
    openGesture();   // before the value, as the host expects
    setValue (normalised);
    notifyHost (normalised);
}

void PluginParameter::notifyHost (float normalised)
{
    // Does nothing when runMessageThreadStep has opened the gesture already;
    // notifyHostOfCurrentValue relies on it.
    openGesture();
    sendValueChangedMessageToListeners (normalised);
    // Restarting a running timer begins its interval again: values at 0, 60 and 120 ms end the
    // gesture at about 220 ms.
    startTimer (gestureTimeoutMs);
}

void PluginParameter::openGesture()
{
    if (! inGesture)
    {
        beginChangeGesture();
        inGesture = true;
    }
}

void PluginParameter::timerCallback()
{
    // A juce::Timer repeats until it is stopped.
    stopTimer();
    if (inGesture)
    {
        endChangeGesture();
        inGesture = false;
    }
}

float PluginParameter::getValueForText (const juce::String&) const
{
    return 0.0f;
}
