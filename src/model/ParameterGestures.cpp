#include "model/ParameterGestures.h"

ParameterGestures::ParameterGestures()
{
    startTimerHz (rateHz);
}

ParameterGestures::~ParameterGestures()
{
    stopTimer();
}

void ParameterGestures::hold (const juce::Identifier& id)
{
    const juce::ScopedWriteLock scope (lock);
    counts.set (id.toString(), holdTimeMs * rateHz / 1000);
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
        for (juce::HashMap<juce::String, int>::Iterator it (counts); it.next();)
        {
            const int ticks = it.getValue();
            if (ticks <= 0)
                continue;
            counts.set (it.getKey(), ticks - 1);
            if (ticks == 1)
                ended.add (it.getKey());
        }
    }
    if (onHoldEnded)
        for (const auto& id : ended)
            onHoldEnded (juce::Identifier (id));
}
