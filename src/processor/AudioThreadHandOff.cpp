/*
 * Repeats the owner's callback on its own thread. The interval is waited after each pass, so a
 * slow pass delays the next one.
 */
#include "processor/AudioThreadHandOff.h"

#include "foundation/ThreadStop.h"

AudioThreadHandOff::AudioThreadHandOff (std::function<void()> work)
    : juce::Thread ("AudioHandOff"), pass (std::move (work))
{
}

AudioThreadHandOff::~AudioThreadHandOff()
{
    // The thread must end before pass is destroyed.
    stop();
}

void AudioThreadHandOff::start()
{
    startThread();
}

void AudioThreadHandOff::stop()
{
    ThreadStop::stop (*this, kStopTimeoutMs);
}

void AudioThreadHandOff::run()
{
    while (! threadShouldExit())
    {
        pass();
        wait (kIntervalMs);
    }
}
