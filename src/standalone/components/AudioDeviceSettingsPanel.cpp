/*
 * Lets the user choose an audio driver's devices, sample rate, buffer size and active channels,
 * with the device manager holding the actual state. A choice goes through applyDeviceChoice() or
 * the channel list's flipRow(), which copy the manager's current setup, change part of it and hand
 * it back. The manager's change message then leads to refreshControls(), which brings the controls
 * in line with the device now open. Construction only scans the driver and registers as listener,
 * so the device controls first appear when refreshControls() runs. Refreshing fills and selects
 * the combo boxes without notifications, because a notification would apply a setup again.
 */
#include "standalone/components/AudioDeviceSettingsPanel.h"

#include "foundation/Logger.h"
#include "standalone/components/ChannelPairRules.h"
#include "standalone/components/CorvanelAudioDeviceSelectorComponent.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/CorvanelFonts.h"

#include <cstdint>

namespace
{
constexpr int labelRowHeight = 24;
constexpr int errorRowHeight = 32;
// Device items use their list index plus one as ID, and ComboBox reserves 0 for "nothing
// selected", so a negative ID cannot clash with either.
constexpr int noDeviceId = -1;
// Used only to turn buffer sizes into milliseconds while the device reports no rate; it is never
// sent to the device.
constexpr double fallbackSampleRate = 48000.0;

// A channel set as the log shows it: its lowest 64 bits as a signed integer.
std::int64_t lowest64Bits (const juce::BigInteger& bits)
{
    // The cast through a 32-bit unsigned value stops sign extension: with channel 31 on, a
    // negative int widened directly would set all the upper bits as well. Channels 0 and 1 give 3;
    // channel 63 makes the logged number negative.
    const auto low = static_cast<std::uint64_t> (static_cast<std::uint32_t> (bits.getBitRangeAsInt (0, 32)));
    const auto high = static_cast<std::uint64_t> (static_cast<std::uint32_t> (bits.getBitRangeAsInt (32, 32)));
    return static_cast<std::int64_t> ((high << 32) | low);
}

void logSetup (const juce::AudioDeviceManager::AudioDeviceSetup& config)
{
    FH_LOG (spdlog::level::info,
            "outputDeviceName: {}, inputDeviceName: {}, sampleRate: {}, bufferSize: {}, inputChannels: {}, "
            "useDefaultInputChannels: {}, outputChannels: {}, useDefaultOutputChannels: {},",
            config.outputDeviceName.toStdString(), config.inputDeviceName.toStdString(), config.sampleRate,
            config.bufferSize, lowest64Bits (config.inputChannels), config.useDefaultInputChannels,
            lowest64Bits (config.outputChannels), config.useDefaultOutputChannels);
}

// Takes a row of `height` off the top of the column, cut to what is left of it.
juce::Rectangle<int> takeRow (juce::Rectangle<int>& column, int height)
{
    // Both rectangles change hands here: the returned row is cut from the caller's column, whose
    // top moves down by the same amount. Successive calls therefore stack rows, and column.getY()
    // is the height used so far. A negative height counts as 0, so the column cannot grow upwards.
    return column.removeFromTop (juce::jmax (0, height));
}
}   // namespace

// The manager is used without a null check here and in the destructor, so it must be non-null and
// outlive the panel.
AudioDeviceSettingsPanel::AudioDeviceSettingsPanel (juce::AudioIODeviceType& type, const DeviceSetupLimits& setupLimits,
                                                    juce::AudioDeviceManager* manager)
    : driverType (type), limits (setupLimits), deviceManager (manager)
{
    errorLabel.setColour (CorvanelColourIds::smallLabelText, juce::Colour (0xffff0000));
    errorLabel.setFont (CorvanelFonts::atHeight (CorvanelFonts::text75, 16.0f));
    errorLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (errorLabel);

    // A JUCE device type must be scanned before its device names are asked for, and
    // fillDeviceBox() and selectCurrentDevice() both ask for them.
    driverType.scanForDevices();
    deviceManager->addChangeListener (this);
}

AudioDeviceSettingsPanel::~AudioDeviceSettingsPanel()
{
    deviceManager->removeChangeListener (this);
}

// JUCE delivers change messages asynchronously on the message thread, so a refresh does not run
// inside the setAudioDeviceSetup() call that caused it, and several changes may arrive as one
// refresh.
void AudioDeviceSettingsPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refreshControls();
}

std::unique_ptr<SmallLabel> AudioDeviceSettingsPanel::makeLabel (const juce::String& text)
{
    auto label = std::make_unique<SmallLabel> (text);
    label->setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (*label);
    return label;
}

void AudioDeviceSettingsPanel::refreshControls()
{
    // The output box, its label and the test button are made once and then kept; later refreshes
    // only refill the box. For a driver without separate inputs and outputs this one box stands
    // for both directions, hence the label "Device".
    if (outputDeviceBox == nullptr)
    {
        outputDeviceBox = std::make_unique<juce::ComboBox>();
        outputDeviceBox->onChange = [this] { applyDeviceChoice (true, false, false, false); };
        addAndMakeVisible (*outputDeviceBox);
        outputDeviceLabel = makeLabel (driverType.hasSeparateInputsAndOutputs() ? TRANS ("Output") : TRANS ("Device"));
        testButton = std::make_unique<ActionButton> (TRANS ("Test"), TRANS ("Plays a test tone"));
        testButton->onClick = [this] { deviceManager->playTestSound(); };
        addAndMakeVisible (*testButton);
    }
    // Filling leaves "none" selected, so the current device has to be selected afterwards.
    fillDeviceBox (*outputDeviceBox, false);
    selectCurrentDevice (outputDeviceBox.get(), false);

    // An input box exists only when inputs are wanted and the driver names them separately.
    // Otherwise inputDeviceBox stays null, which selectCurrentDevice() accepts.
    if (limits.numInputChannels > 0 && driverType.hasSeparateInputsAndOutputs())
    {
        if (inputDeviceBox == nullptr)
        {
            inputDeviceBox = std::make_unique<juce::ComboBox>();
            inputDeviceBox->onChange = [this] { applyDeviceChoice (false, true, false, false); };
            addAndMakeVisible (*inputDeviceBox);
            inputDeviceLabel = makeLabel (TRANS ("Input"));
            inputLevelMeter = std::make_unique<SimpleDeviceManagerInputLevelMeter> (*deviceManager);
            addAndMakeVisible (*inputLevelMeter);
        }
        fillDeviceBox (*inputDeviceBox, true);
    }
    selectCurrentDevice (inputDeviceBox.get(), true);

    rebuildControlPanelButton();
    updateResetButton();

    if (auto* device = deviceManager->getCurrentAudioDevice())
    {
        updateChannelList (outputChannelsList, outputChannelsLabel,
                           limits.numOutputChannels > 0 && device->getOutputChannelNames().size() > 0,
                           ChannelSelectorListBox::outputChannels);
        updateChannelList (inputChannelsList, inputChannelsLabel,
                           limits.numInputChannels > 0 && device->getInputChannelNames().size() > 0,
                           ChannelSelectorListBox::inputChannels);
        rebuildSampleRateBox (*device);
        rebuildBufferSizeBox (*device);
    }
    else
    {
        // The setup can still name a device that is not open, so this runs after the selections
        // above and puts the device boxes back to "none".
        removeDeviceControls();
    }

    sendLookAndFeelChange();
    resized();
    int bottom = 0;
    for (auto* child : getChildren())
        bottom = juce::jmax (bottom, child->getBottom());
    setSize (getWidth(), bottom + 4);
}

// Makes, refreshes or destroys a list together with its label, so the two exist or are absent as a
// pair. An existing list is reused when the device changes, since refresh() reads the channel
// names from the manager's current device.
void AudioDeviceSettingsPanel::updateChannelList (std::unique_ptr<ChannelSelectorListBox>& list,
                                                  std::unique_ptr<SmallLabel>& label, bool wanted, int channelKind)
{
    if (! wanted)
    {
        list.reset();
        label.reset();
        return;
    }
    if (list == nullptr)
    {
        const bool outputs = channelKind == ChannelSelectorListBox::outputChannels;
        list = std::make_unique<ChannelSelectorListBox> (limits, deviceManager, channelKind,
                                                         outputs ? TRANS ("(no audio output channels found)")
                                                                 : TRANS ("(no audio input channels found)"));
        addAndMakeVisible (*list);
        label = makeLabel (outputs ? TRANS ("Active output channels:") : TRANS ("Active input channels:"));
    }
    list->refresh();
}

void AudioDeviceSettingsPanel::removeDeviceControls()
{
    // Everything that describes an open device goes; the device boxes stay, so that the user can
    // still pick another one.
    outputChannelsList.reset();
    outputChannelsLabel.reset();
    inputChannelsList.reset();
    inputChannelsLabel.reset();
    sampleRateBox.reset();
    sampleRateLabel.reset();
    bufferSizeBox.reset();
    bufferSizeLabel.reset();
    if (outputDeviceBox != nullptr)
        outputDeviceBox->setSelectedId (noDeviceId, juce::dontSendNotification);
    if (inputDeviceBox != nullptr)
        inputDeviceBox->setSelectedId (noDeviceId, juce::dontSendNotification);
}

void AudioDeviceSettingsPanel::fillDeviceBox (juce::ComboBox& box, bool inputs)
{
    const auto names = driverType.getDeviceNames (inputs);
    box.clear (juce::dontSendNotification);
    for (int i = 0; i < names.size(); ++i)
        box.addItem (names[i], i + 1);
    box.addItem ("<< " + TRANS ("none") + " >>", noDeviceId);
    box.setSelectedId (noDeviceId, juce::dontSendNotification);
}

void AudioDeviceSettingsPanel::selectCurrentDevice (juce::ComboBox* box, bool inputs)
{
    if (box == nullptr)
        return;
    const auto setup = deviceManager->getAudioDeviceSetup();
    // indexOf() gives -1 for a name the driver does not list, which selects "none"; the device at
    // index 2 has ID 3. The test button follows the output side only, because the test tone needs
    // an output.
    const auto index = driverType.getDeviceNames (inputs).indexOf (inputs ? setup.inputDeviceName
                                                                          : setup.outputDeviceName);
    box->setSelectedId (index >= 0 ? index + 1 : noDeviceId, juce::dontSendNotification);
    if (! inputs && testButton != nullptr)
        testButton->setEnabled (index >= 0);
}

void AudioDeviceSettingsPanel::rebuildControlPanelButton()
{
    // Dropped first, so that a device without a control panel leaves no button behind. The early
    // return skips the layout, but both callers, refreshControls() and applyDeviceChoice(), call
    // resized() afterwards.
    controlPanelButton.reset();
    auto* device = deviceManager->getCurrentAudioDevice();
    if (device == nullptr || ! device->hasControlPanel())
        return;
    controlPanelButton = std::make_unique<ActionButton> (TRANS ("Control Panel"),
                                                         TRANS ("Opens the device's own control panel"));
    controlPanelButton->onClick = [this] { showDeviceControlPanel(); };
    addAndMakeVisible (*controlPanelButton);
    resized();
}

void AudioDeviceSettingsPanel::updateResetButton()
{
    auto* device = deviceManager->getCurrentAudioDevice();
    if (device == nullptr || ! device->hasControlPanel())
    {
        resetDeviceButton.reset();
        return;
    }
    // Kept across refreshes, as its action looks up the manager's current device only when
    // clicked; a new layout is needed only when the button first appears.
    if (resetDeviceButton == nullptr)
    {
        resetDeviceButton = std::make_unique<ActionButton> (
            TRANS ("Reset Device"),
            TRANS ("Resets the audio interface - sometimes needed after changing a device's properties in its custom "
                   "control panel"));
        resetDeviceButton->onClick = [this] { resetDevice(); };
        addAndMakeVisible (*resetDeviceButton);
        resized();
    }
}

void AudioDeviceSettingsPanel::showDeviceControlPanel()
{
    auto* device = deviceManager->getCurrentAudioDevice();
    if (device == nullptr)
        return;

    // The driver's panel may run a loop of its own: the program takes no input meanwhile.
    juce::Component modalPlaceholder;
    // The placeholder is given no size, so it blocks input to the other components without
    // covering anything. It is a local object: leaving this function by any path destroys it and
    // ends the modal state.
    modalPlaceholder.setOpaque (true);
    modalPlaceholder.addToDesktop (0);
    modalPlaceholder.enterModalState (false);

    if (device->showControlPanel())
    {
        // Reopening makes the manager read the device afresh after its settings changed. Closing
        // destroys the device object, so `device` must not be used after this call.
        resetDevice();
        if (auto* top = getTopLevelComponent())
            top->toFront (true);
    }
}

void AudioDeviceSettingsPanel::resetDevice()
{
    // The order matters: restartLastAudioDevice() reopens the last setup only when no device is
    // open, so without the close it would do nothing.
    deviceManager->closeAudioDevice();
    deviceManager->restartLastAudioDevice();
}

// Leaves the box empty and without an onChange handler, whether it is new or reused. The callers
// add the items, select the current value and only then set the handler, so filling the box cannot
// reconfigure the device.
void AudioDeviceSettingsPanel::prepareChoiceBox (std::unique_ptr<juce::ComboBox>& box,
                                                 std::unique_ptr<SmallLabel>& label, const juce::String& labelText)
{
    if (box != nullptr)
    {
        // Emptied quietly: a notification would re-apply the current choice once the box is filled again.
        box->clear (juce::dontSendNotification);
        box->onChange = nullptr;
        return;
    }
    box = std::make_unique<juce::ComboBox>();
    addAndMakeVisible (*box);
    label = makeLabel (labelText);
}

void AudioDeviceSettingsPanel::rebuildSampleRateBox (juce::AudioIODevice& device)
{
    prepareChoiceBox (sampleRateBox, sampleRateLabel, TRANS ("Sample rate"));
    for (const auto rate : device.getAvailableSampleRates())
    {
        // The rounded rate is both the item's ID and the value applyDeviceChoice() reads back, so
        // 44100.0 becomes ID 44100. A rate that rounds to 0 is left out because ComboBox does not
        // allow that ID for an item.
        const auto id = juce::roundToInt (rate);
        if (id != 0)
            sampleRateBox->addItem (juce::String (id) + " Hz", id);
    }
    sampleRateBox->setSelectedId (juce::roundToInt (device.getCurrentSampleRate()), juce::dontSendNotification);
    sampleRateBox->onChange = [this] { applyDeviceChoice (false, false, true, false); };
}

void AudioDeviceSettingsPanel::rebuildBufferSizeBox (juce::AudioIODevice& device)
{
    prepareChoiceBox (bufferSizeBox, bufferSizeLabel, TRANS ("Audio buffer size"));
    // A rate of 0 would make the division below meaningless. At 48000 Hz, 512 samples read "512
    // samples (10.7 ms)".
    auto rate = device.getCurrentSampleRate();
    if (rate <= 0.0)
        rate = fallbackSampleRate;
    for (const auto size : device.getAvailableBufferSizes())
    {
        // Sizes above the limit are not offered; the ID of each remaining item is the size itself,
        // which applyDeviceChoice() reads back.
        if (size > limits.maxBufferSize)
            continue;
        bufferSizeBox->addItem (juce::String (size) + " samples (" + juce::String (size * 1000.0 / rate, 1) + " ms)",
                                size);
    }
    bufferSizeBox->setSelectedId (device.getCurrentBufferSizeSamples(), juce::dontSendNotification);
    bufferSizeBox->onChange = [this] { applyDeviceChoice (false, false, false, true); };
}

void AudioDeviceSettingsPanel::applyDeviceChoice (bool outputChanged, bool inputChanged, bool sampleRateChanged,
                                                  bool bufferSizeChanged)
{
    // Starting from the manager's current setup keeps whatever this choice does not touch. Each
    // caller sets exactly one of the four flags.
    auto config = deviceManager->getAudioDeviceSetup();
    juce::String error;

    if (outputChanged || inputChanged)
    {
        // The "none" item has a negative ID and must become an empty name, or its visible text
        // would be taken for a device name.
        if (outputDeviceBox != nullptr)
            config.outputDeviceName = outputDeviceBox->getSelectedId() < 0 ? juce::String()
                                                                           : outputDeviceBox->getText();
        if (inputDeviceBox != nullptr)
            config.inputDeviceName = inputDeviceBox->getSelectedId() < 0 ? juce::String() : inputDeviceBox->getText();
        // One device serves both directions here, so the input name has to follow the output name.
        if (! driverType.hasSeparateInputsAndOutputs())
            config.inputDeviceName = config.outputDeviceName;

        // The channel bits belong to the previous device and may not fit the new one, so the
        // manager is told to choose defaults for the side that changed.
        if (inputChanged)
            config.useDefaultInputChannels = true;
        else
            config.useDefaultOutputChannels = true;

        // The second argument marks this as the user's own choice, which the manager remembers as
        // the preferred setup. The boxes are then selected from the manager's setup, so they show
        // what it holds even if it refused the request.
        error = deviceManager->setAudioDeviceSetup (config, true);
        selectCurrentDevice (outputDeviceBox.get(), false);
        selectCurrentDevice (inputDeviceBox.get(), true);
        rebuildControlPanelButton();
        resized();
    }
    else if (sampleRateChanged && sampleRateBox != nullptr && sampleRateBox->getSelectedId() > 0)
    {
        config.sampleRate = sampleRateBox->getSelectedId();
        error = deviceManager->setAudioDeviceSetup (config, true);
    }
    else if (bufferSizeChanged && bufferSizeBox != nullptr && bufferSizeBox->getSelectedId() > 0)
    {
        config.bufferSize = bufferSizeBox->getSelectedId();
        error = deviceManager->setAudioDeviceSetup (config, true);
    }

    // This logs the setup that was asked for, which may differ from what the manager holds after
    // an error. A success returns an empty string, which clears any earlier message.
    logSetup (config);
    errorLabel.setText (error, juce::dontSendNotification);
}

void AudioDeviceSettingsPanel::resized()
{
    // The row height comes from the enclosing selector, so nothing can be laid out until the panel
    // has been placed inside one.
    auto* selector = findParentComponentOfClass<CorvanelAudioDeviceSelectorComponent>();
    if (selector == nullptr)
        return;

    const int h = selector->getControlRowHeight();
    const int space = h / 4;
    const auto width = static_cast<double> (getWidth());
    // The margins are 5 percent on each side: a panel 400 wide gets a column at x 20 that is 360
    // wide. The height of 3000 is just room to cut rows from, and the real height is worked out at
    // the end.
    juce::Rectangle<int> column (juce::roundToInt (width * 0.05), 0, juce::roundToInt (width * 0.9), 3000);

    if (outputDeviceLabel != nullptr)
        outputDeviceLabel->setBounds (takeRow (column, labelRowHeight));
    if (outputDeviceBox != nullptr)
    {
        auto row = takeRow (column, h);
        if (testButton != nullptr)
        {
            testButton->changeWidthToFitText (h);
            testButton->setBounds (row.removeFromRight (testButton->getWidth()));
            row.removeFromRight (space);
        }
        outputDeviceBox->setBounds (row);
        takeRow (column, space);
    }

    if (inputDeviceBox != nullptr)
    {
        if (inputDeviceLabel != nullptr)
            inputDeviceLabel->setBounds (takeRow (column, labelRowHeight));
        auto row = takeRow (column, h);
        if (inputLevelMeter != nullptr)
        {
            // Taking the test button's width, already fitted to its text above, lines up the right
            // edges of the output and input boxes.
            const int meterWidth = testButton != nullptr ? testButton->getWidth() : row.getWidth() / 6;
            inputLevelMeter->setBounds (row.removeFromRight (meterWidth));
            row.removeFromRight (space);
        }
        inputDeviceBox->setBounds (row);
        takeRow (column, space);
    }

    // A missing list takes neither a row nor a gap, so the controls below move up.
    const auto placeList = [&] (SmallLabel* label, ChannelSelectorListBox* list) {
        if (list == nullptr)
            return;
        if (label != nullptr)
            label->setBounds (takeRow (column, labelRowHeight));
        list->setBounds (takeRow (column, list->getPreferredHeight()));
        takeRow (column, space);
    };
    placeList (outputChannelsLabel.get(), outputChannelsList.get());
    placeList (inputChannelsLabel.get(), inputChannelsList.get());

    takeRow (column, 2 * space);

    const auto placeBox = [&] (SmallLabel* label, juce::ComboBox* box) {
        if (box == nullptr)
            return;
        if (label != nullptr)
            label->setBounds (takeRow (column, labelRowHeight));
        box->setBounds (takeRow (column, h));
        takeRow (column, space);
    };
    placeBox (sampleRateLabel.get(), sampleRateBox.get());
    placeBox (bufferSizeLabel.get(), bufferSizeBox.get());

    takeRow (column, space);

    if (controlPanelButton != nullptr || resetDeviceButton != nullptr)
    {
        auto row = takeRow (column, h);
        if (controlPanelButton != nullptr)
        {
            controlPanelButton->changeWidthToFitText (h);
            controlPanelButton->setBounds (row.removeFromLeft (controlPanelButton->getWidth()));
            row.removeFromLeft (space);
        }
        if (resetDeviceButton != nullptr)
        {
            resetDeviceButton->changeWidthToFitText (h);
            resetDeviceButton->setBounds (row.removeFromLeft (resetDeviceButton->getWidth()));
        }
        takeRow (column, space);
    }

    errorLabel.setBounds (takeRow (column, errorRowHeight));
    // Changing the height calls resized() again from within. That ends after one more pass,
    // because the layout depends on the width and not on the height, so the second pass arrives at
    // the same size.
    setSize (getWidth(), column.getY());
}

//==============================================================================
AudioDeviceSettingsPanel::ChannelSelectorListBox::ChannelSelectorListBox (const DeviceSetupLimits& setupLimits,
                                                                          juce::AudioDeviceManager* manager, int kind,
                                                                          const juce::String& emptyText)
    : TickedListBox (emptyText), limits (setupLimits), deviceManager (manager), channelKind (kind)
{
    // The list box is its own model, so the rows are read into `items` before JUCE is pointed at
    // it.
    refresh();
    setModel (this);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::refresh()
{
    items.clear();
    if (auto* device = deviceManager->getCurrentAudioDevice())
    {
        const auto names = channelKind == inputChannels ? device->getInputChannelNames()
                                                        : device->getOutputChannelNames();
        items = ChannelPairRules::rowTexts (names, limits.useStereoPairs);
    }
    updateContent();
    repaint();
}

int AudioDeviceSettingsPanel::ChannelSelectorListBox::getPreferredHeight()
{
    const int rowHeight = getRowHeight();
    // Shows at least two rows and at most as many as fit in 100 pixels, but never fewer than two.
    // With rows 22 high the limit is 4, so one item gets 2 rows and ten items get 4, with the rest
    // reached by scrolling.
    const int rows = juce::jlimit (2, juce::jmax (2, 100 / rowHeight), items.size());
    return rowHeight * rows + getOutlineThickness() * 2;
}

int AudioDeviceSettingsPanel::ChannelSelectorListBox::getNumRows()
{
    return items.size();
}

bool AudioDeviceSettingsPanel::ChannelSelectorListBox::isRowOn (int row) const
{
    // Read from the manager at each call and not cached, so the ticks show the setup the manager
    // holds, not merely what was clicked.
    const auto setup = deviceManager->getAudioDeviceSetup();
    const auto& channels = channelKind == inputChannels ? setup.inputChannels : setup.outputChannels;
    // Row 1 stands for channels 2 and 3, and one active channel is enough to tick the pair.
    // BigInteger reads bits beyond its highest as off, so an odd last channel needs no special
    // case.
    if (limits.useStereoPairs)
        return channels[2 * row] || channels[2 * row + 1];
    return channels[row];
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::paintListBoxItem (int row, juce::Graphics& g, int width,
                                                                         int height, bool)
{
    if (row < 0 || row >= items.size())
        return;

    g.fillAll (findColour (juce::ListBox::backgroundColourId, true));

    drawTickedRow (g, width, height, isRowOn (row), items[row], 5, 5);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::flipRow (int row)
{
    if (row < 0 || row >= items.size())
        return;

    auto config = deviceManager->getAudioDeviceSetup();
    const bool inputs = channelKind == inputChannels;
    // A reference into `config`, so flipping the bits below changes the setup that is handed to
    // the manager.
    auto& channels = inputs ? config.inputChannels : config.outputChannels;
    const int minimum = inputs ? limits.numInputChannels : limits.numOutputChannels;
    // With the default flag left on, the manager would choose the channels itself and ignore the
    // bits set here.
    if (inputs)
        config.useDefaultInputChannels = false;
    else
        config.useDefaultOutputChannels = false;

    if (limits.useStereoPairs)
    {
        // Rows count pairs while the setup stores single channels, so the bits are converted to
        // pairs for the flip and back again afterwards; the minimum is halved for the same reason.
        auto pairs = ChannelPairRules::pairsOfChannels (channels);
        ChannelPairRules::flipWithLimits (pairs, row, minimum / 2, items.size() / 2);
        channels = ChannelPairRules::channelsOfPairs (pairs);
    }
    else
    {
        ChannelPairRules::flipWithLimits (channels, row, minimum, items.size());
    }

    const auto error = deviceManager->setAudioDeviceSetup (config, true);
    if (error.isNotEmpty())
        FH_LOG (spdlog::level::err, "Error: {}", error.toStdString());
}
