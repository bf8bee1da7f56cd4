/*
 * Supplies the current MIDI input provider: an installed one if set, otherwise a built-in one that
 * forwards to JUCE.
 */
#include "standalone/components/MidiInputProvider.h"

#include <atomic>

namespace
{
class FrameworkMidiInputs final : public MidiInputProvider
{
public:
    juce::Array<juce::MidiDeviceInfo> getAvailableDevices() override { return juce::MidiInput::getAvailableDevices(); }

    bool isEnabled (juce::AudioDeviceManager& deviceManager, const juce::String& identifier) override
    {
        return deviceManager.isMidiInputDeviceEnabled (identifier);
    }

    void setEnabled (juce::AudioDeviceManager& deviceManager, const juce::String& identifier, bool enabled) override
    {
        deviceManager.setMidiInputDeviceEnabled (identifier, enabled);
    }
};

std::atomic<MidiInputProvider*> installed { nullptr };
}   // namespace

MidiInputProvider& MidiInputProvider::current()
{
    static FrameworkMidiInputs framework;
    // Loaded once, so the pointer tested is the pointer returned even if install() runs in
    // between.
    if (auto* provider = installed.load())
        return *provider;
    return framework;
}

void MidiInputProvider::install (MidiInputProvider* provider)
{
    // Only the pointer is kept; the provider must stay alive until another or null is installed.
    installed.store (provider);
}
