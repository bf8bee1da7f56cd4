#pragma once

#include "standalone/components/AudioDeviceSettingsPanel.h"
#include "standalone/components/DeviceSetupLimits.h"
#include "standalone/components/TickedListBox.h"
#include "ui/widgets/Labels.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The MIDI inputs the framework lists. On the message thread at once; from any
// other thread the message thread is asked and the caller waits in 100 ms
// slices until it answers, the caller's thread is told to exit or the message
// loop stops (both give an empty list).
juce::Array<juce::MidiDeviceInfo> fetchMidiInputDevices();

// The device part of the "Audio/MIDI Settings" dialog, one column: the driver
// type, the settings panel of the current type and the MIDI inputs with a tick
// each. Edits the device manager's setup and follows its changes; re-reads the
// MIDI inputs every second. Message thread.
class CorvanelAudioDeviceSelectorComponent final : public juce::Component,
                                                   private juce::ChangeListener,
                                                   private juce::Timer
{
public:
    class MidiInputSelectorComponentListBox;

    CorvanelAudioDeviceSelectorComponent (juce::AudioDeviceManager& deviceManager, int numInputChannels,
                                          int numOutputChannels, int maxBufferSize);
    ~CorvanelAudioDeviceSelectorComponent() override;

    static constexpr int controlRowHeight = 24;
    int getControlRowHeight() const noexcept { return controlRowHeight; }

    void refreshControls();
    void resized() override;

    juce::ComboBox& getDeviceTypeBox() noexcept { return deviceTypeBox; }
    AudioDeviceSettingsPanel* getSettingsPanel() const noexcept { return settingsPanel.get(); }
    MidiInputSelectorComponentListBox& getMidiInputsList() noexcept { return *midiInputsList; }
    const DeviceSetupLimits& getLimits() const noexcept { return limits; }

private:
    // juce::ChangeListener (message thread): the device manager changed.
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    // juce::Timer (message thread): every second.
    void timerCallback() override;
    void driverTypeChosen();

    juce::AudioDeviceManager& deviceManager;
    juce::ComboBox deviceTypeBox;
    SmallLabel deviceTypeLabel;
    std::unique_ptr<AudioDeviceSettingsPanel> settingsPanel;
    juce::String panelDeviceType;
    DeviceSetupLimits limits;
    std::unique_ptr<MidiInputSelectorComponentListBox> midiInputsList;
    SmallLabel midiInputsLabel;

    JUCE_DECLARE_NON_COPYABLE (CorvanelAudioDeviceSelectorComponent)
};

// The MIDI inputs with a tick each: a click on the tick, a double click or the
// return key switches the input on or off in the device manager (through the
// MIDI input provider). Its own model. Message thread.
class CorvanelAudioDeviceSelectorComponent::MidiInputSelectorComponentListBox final : public TickedListBox
{
public:
    MidiInputSelectorComponentListBox (juce::AudioDeviceManager& deviceManager, const juce::String& emptyListText);

    // Re-reads the inputs and repaints.
    void refresh();
    int getPreferredHeight (int preferredHeight);
    const juce::Array<juce::MidiDeviceInfo>& getItems() const noexcept { return items; }
    void flipRow (int row) override;

private:
    // juce::ListBoxModel (message thread).
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;

    int getTickX() const override { return getRowHeight() + 5; }

    juce::AudioDeviceManager& deviceManager;
    juce::Array<juce::MidiDeviceInfo> items;
};
