/*
 * A 50 ms timer samples the manager's input level into a member, and paint() draws that member
 * without reading the device.
 */
#include "standalone/components/SimpleDeviceManagerInputLevelMeter.h"

#include <cmath>

SimpleDeviceManagerInputLevelMeter::SimpleDeviceManagerInputLevelMeter (juce::AudioDeviceManager& manager)
    : deviceManager (manager), inputLevelGetter (manager.getInputLevelGetter())
{
    startTimer (50);
}

SimpleDeviceManagerInputLevelMeter::~SimpleDeviceManagerInputLevelMeter()
{
    stopTimer();
    inputLevelGetter = nullptr;
}

void SimpleDeviceManagerInputLevelMeter::timerCallback()
{
    // While hidden the level drops to zero, so the meter does not come back with an old reading.
    if (! isShowing())
    {
        level = 0.0f;
        return;
    }
    const auto newLevel = inputLevelGetter != nullptr ? static_cast<float> (inputLevelGetter->getCurrentLevel()) : 0.0f;
    // Changes up to 0.005 are ignored to save repaints.
    if (std::abs (newLevel - level) > 0.005f)
    {
        level = newLevel;
        repaint();
    }
}

// A level of 0.125 is drawn as 0.5; zero skips the logarithm, which has no finite value there.
void SimpleDeviceManagerInputLevelMeter::paint (juce::Graphics& g)
{
    // The cube root spreads the quiet end of the scale.
    const auto shown = level > 0.0f ? std::exp (std::log (level) / 3.0f) : 0.0f;
    getLookAndFeel().drawLevelMeter (g, getWidth(), getHeight(), shown);
}
