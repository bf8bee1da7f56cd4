#pragma once

#include "standalone/components/DeviceSetupLimits.h"
#include "standalone/components/SimpleDeviceManagerInputLevelMeter.h"
#include "standalone/components/TickedListBox.h"
#include "ui/widgets/ActionButton.h"
#include "ui/widgets/Labels.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The setup of one audio driver type in the settings dialog: output device (and
// input device where the processor takes inputs), active channels in pairs,
// sample rate, buffer size (up to the limits' cap), the driver's control panel
// and a reset. Every change goes to the device manager; its answer shows in red
// at the bottom and every applied setup is logged. Laid out only inside a
// CorvanelAudioDeviceSelectorComponent. Message thread.
class AudioDeviceSettingsPanel final : public juce::Component, private juce::ChangeListener
{
public:
    class ChannelSelectorListBox;

    AudioDeviceSettingsPanel (juce::AudioIODeviceType& driverType, const DeviceSetupLimits& limits,
                              juce::AudioDeviceManager* deviceManager);
    ~AudioDeviceSettingsPanel() override;

    // Rebuilds the controls from the device manager's current setup.
    void refreshControls();
    // Applies the boxes' choice (the one whose flag is set) to the device manager.
    void applyDeviceChoice (bool outputChanged, bool inputChanged, bool sampleRateChanged, bool bufferSizeChanged);

    void resized() override;

    // The controls (null while absent), for the dialog's tests.
    juce::ComboBox* getOutputDeviceBox() const noexcept { return outputDeviceBox.get(); }
    juce::ComboBox* getInputDeviceBox() const noexcept { return inputDeviceBox.get(); }
    juce::ComboBox* getSampleRateBox() const noexcept { return sampleRateBox.get(); }
    juce::ComboBox* getBufferSizeBox() const noexcept { return bufferSizeBox.get(); }
    ChannelSelectorListBox* getOutputChannelsList() const noexcept { return outputChannelsList.get(); }
    ChannelSelectorListBox* getInputChannelsList() const noexcept { return inputChannelsList.get(); }
    ActionButton* getTestButton() const noexcept { return testButton.get(); }
    ActionButton* getControlPanelButton() const noexcept { return controlPanelButton.get(); }
    ActionButton* getResetDeviceButton() const noexcept { return resetDeviceButton.get(); }
    juce::Label& getErrorLabel() noexcept { return errorLabel; }
    juce::Label* getOutputDeviceLabel() const noexcept { return outputDeviceLabel.get(); }

private:
    // juce::ChangeListener (message thread): the device manager changed.
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void fillDeviceBox (juce::ComboBox& box, bool inputs);
    void selectCurrentDevice (juce::ComboBox* box, bool inputs);
    void rebuildControlPanelButton();
    void updateResetButton();
    void prepareChoiceBox (std::unique_ptr<juce::ComboBox>& box, std::unique_ptr<SmallLabel>& label,
                           const juce::String& labelText);
    void rebuildSampleRateBox (juce::AudioIODevice& device);
    void rebuildBufferSizeBox (juce::AudioIODevice& device);
    void updateChannelList (std::unique_ptr<ChannelSelectorListBox>& list, std::unique_ptr<SmallLabel>& label,
                            bool wanted, int channelKind);
    void removeDeviceControls();
    void showDeviceControlPanel();
    void resetDevice();
    std::unique_ptr<SmallLabel> makeLabel (const juce::String& text);

    juce::AudioIODeviceType& driverType;
    const DeviceSetupLimits limits;
    juce::AudioDeviceManager* deviceManager;

    std::unique_ptr<juce::ComboBox> outputDeviceBox, inputDeviceBox, sampleRateBox, bufferSizeBox;
    std::unique_ptr<SmallLabel> outputDeviceLabel, inputDeviceLabel, sampleRateLabel, bufferSizeLabel,
        inputChannelsLabel, outputChannelsLabel;
    std::unique_ptr<ActionButton> testButton;
    std::unique_ptr<SimpleDeviceManagerInputLevelMeter> inputLevelMeter;
    std::unique_ptr<ActionButton> controlPanelButton, resetDeviceButton;
    SmallLabel errorLabel;
    std::unique_ptr<ChannelSelectorListBox> inputChannelsList, outputChannelsList;

    JUCE_DECLARE_NON_COPYABLE (AudioDeviceSettingsPanel)
};

// A ticked list of a device's input or output channels, listed and switched in
// pairs with the limits' pairs. Its own model. Message thread.
class AudioDeviceSettingsPanel::ChannelSelectorListBox final : public TickedListBox
{
public:
    static constexpr int inputChannels = 0;
    static constexpr int outputChannels = 1;

    ChannelSelectorListBox (const DeviceSetupLimits& limits, juce::AudioDeviceManager* deviceManager, int channelKind,
                            const juce::String& emptyListText);

    void refresh();
    int getPreferredHeight();
    const juce::StringArray& getItems() const noexcept { return items; }
    // Whether row r's channel (or either channel of its pair) is active.
    bool isRowOn (int row) const;
    // Switches row r on or off within the limits, as a click on its tick does.
    void flipRow (int row) override;

private:
    // juce::ListBoxModel (message thread).
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;

    int getTickX() const override { return getRowHeight(); }

    const DeviceSetupLimits limits;
    juce::AudioDeviceManager* deviceManager;
    const int channelKind;
    juce::StringArray items;
};
