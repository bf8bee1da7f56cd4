#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The input level of a device manager as the look and feel's level meter,
// re-read every 50 ms while the meter shows on screen. Message thread.
class SimpleDeviceManagerInputLevelMeter final : public juce::Component, private juce::Timer
{
public:
    explicit SimpleDeviceManagerInputLevelMeter (juce::AudioDeviceManager& deviceManager);
    ~SimpleDeviceManagerInputLevelMeter() override;

    void paint (juce::Graphics& g) override;
    float getLevel() const noexcept { return level; }

private:
    // juce::Timer (message thread).
    void timerCallback() override;

    juce::AudioDeviceManager& deviceManager;
    juce::AudioDeviceManager::LevelMeter::Ptr inputLevelGetter;
    float level = 0.0f;
};
