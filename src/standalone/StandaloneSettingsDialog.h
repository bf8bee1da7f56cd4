#pragma once

#include "standalone/StandalonePluginHolder.h"
#include "standalone/components/CorvanelAudioDeviceSelectorComponent.h"

namespace corvanel
{
// The content of the "Audio/MIDI Settings" dialog: the program's device
// selector (driver type, device, output pairs, rate, buffer size up to the
// shell's cap, MIDI inputs) on an opaque ground, in a viewport.
// Ctrl+Shift+End saves a picture of it. Message thread.
class StandalonePluginHolder::SettingsComponent final : public juce::Component
{
public:
    SettingsComponent (StandalonePluginHolder& owner, juce::AudioDeviceManager& deviceManager, int numInputChannels,
                       int numOutputChannels, int maxBufferSize);

    // The height of the selector's rows with its top offset: the content's height
    // once the selector has laid itself out.
    int getRecommendedHeight();
    CorvanelAudioDeviceSelectorComponent& getDeviceSelector() noexcept { return deviceSelector; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void childBoundsChanged (juce::Component* child) override;

private:
    StandalonePluginHolder& owner;
    CorvanelAudioDeviceSelectorComponent deviceSelector;

    JUCE_DECLARE_NON_COPYABLE (SettingsComponent)
};

class StandalonePluginHolder::SettingsViewportWrapper final : public juce::Component
{
public:
    SettingsViewportWrapper (StandalonePluginHolder& owner, juce::AudioDeviceManager& deviceManager,
                             int numInputChannels, int numOutputChannels, int maxBufferSize);
    ~SettingsViewportWrapper() override;

    SettingsComponent& getSettingsComponent() noexcept { return *settingsComponent; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    void resized() override;

private:
    juce::Viewport viewport;
    std::unique_ptr<SettingsComponent> settingsComponent;

    JUCE_DECLARE_NON_COPYABLE (SettingsViewportWrapper)
};
}   // namespace corvanel
