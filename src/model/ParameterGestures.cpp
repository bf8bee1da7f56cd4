#include "model/ParameterGestures.h"

ParameterGestures::~ParameterGestures()
{
    stopTimer();
}

void ParameterGestures::hold (const juce::Identifier& id)
{
    const juce::ScopedWriteLock scope (lock);
    counts.set (id.toString(), holdTimeMs * rateHz / 1000);
    // Under the lock, so that a tick that finds nothing held cannot stop the timer
    // after this start.
    if (! ticking)
    {
        ticking = true;
        startTimerHz (rateHz);
    }
}

int ParameterGestures::getCount (const juce::Identifier& id) const
{
    const juce::ScopedReadLock scope (lock);
    return counts[id.toString()];
}

void ParameterGestures::timerCallback()
{
    juce::StringArray ended;
    {
        const juce::ScopedWriteLock scope (lock);
        bool stillHeld = false;
        for (juce::HashMap<juce::String, int>::Iterator it (counts); it.next();)
        {
            const int ticks = it.getValue();
            if (ticks <= 0)
                continue;
            counts.set (it.getKey(), ticks - 1);
            if (ticks == 1)
                ended.add (it.getKey());
            else
                stillHeld = true;
        }
        if (! stillHeld)
        {
            ticking = false;
            stopTimer();
        }
    }
    if (onHoldEnded)
        for (const auto& id : ended)
            onHoldEnded (juce::Identifier (id));
}
