#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

// Where the settings dialog reads the MIDI inputs and their enablement: the
// framework's MIDI inputs and device manager by default; tests install their own
// list (machines without a MIDI sequencer have no inputs to click). Message thread.
class MidiInputProvider
{
public:
    virtual ~MidiInputProvider() = default;

    virtual juce::Array<juce::MidiDeviceInfo> getAvailableDevices() = 0;
    virtual bool isEnabled (juce::AudioDeviceManager& deviceManager, const juce::String& identifier) = 0;
    virtual void setEnabled (juce::AudioDeviceManager& deviceManager, const juce::String& identifier, bool enabled) = 0;

    // The provider in use: the one installed, else the framework's.
    static MidiInputProvider& current();
    // Installs a provider (not owned; null returns to the framework's).
    static void install (MidiInputProvider* provider);
};
