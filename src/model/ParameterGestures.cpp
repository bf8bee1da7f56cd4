#include "model/ParameterGestures.h"

#include <vector>

ParameterGestures::~ParameterGestures()
{
    stopTimer();
}

void ParameterGestures::addParameter (const juce::Identifier& id)
{
    counts.try_emplace (id, 0);
}

void ParameterGestures::hold (const juce::Identifier& id)
{
    const auto count = counts.find (id);
    if (count == counts.end())
        return;
    count->second.store (holdTimeMs * rateHz / 1000);
    // After the count is set: a tick that finds nothing held stops the timer
    // under the same lock, so this start is never followed by that stop.
    const std::lock_guard<std::mutex> sl (timerLock);
    if (! ticking)
    {
        ticking = true;
        startTimerHz (rateHz);
    }
}

int ParameterGestures::getCount (const juce::Identifier& id) const
{
    const auto count = counts.find (id);
    return count != counts.end() ? count->second.load() : 0;
}

void ParameterGestures::timerCallback()
{
    std::vector<juce::Identifier> ended;
    {
        const std::lock_guard<std::mutex> sl (timerLock);
        bool stillHeld = false;
        for (auto& [id, count] : counts)
        {
            // A hold restarted meanwhile sets the count anew: only the tick that
            // takes the last one ends the hold.
            int ticks = count.load();
            while (ticks > 0 && ! count.compare_exchange_weak (ticks, ticks - 1))
            {
            }
            if (ticks == 1)
                ended.push_back (id);
            else if (ticks > 1)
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
            onHoldEnded (id);
}

void ParameterGestures::endAll()
{
    std::vector<juce::Identifier> ended;
    for (auto& [id, count] : counts)
        if (count.exchange (0) > 0)
            ended.push_back (id);
    if (onHoldEnded)
        for (const auto& id : ended)
            onHoldEnded (id);
}
