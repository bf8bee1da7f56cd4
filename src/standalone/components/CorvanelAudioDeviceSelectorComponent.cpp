/*
 * Keeps a column of audio and MIDI device controls in step with a juce::AudioDeviceManager. A
 * change message, the one-second timer and a choice of driver type all lead to refreshControls(),
 * which selects the current type, builds a new settings panel when that type has changed, re-reads
 * the MIDI inputs and lays the column out. The device manager holds the real state: the controls
 * write to it and then read back from it. The MIDI list gets its inputs through
 * fetchMidiInputDevices() and their ticks through the MidiInputProvider.
 */
#include "standalone/components/CorvanelAudioDeviceSelectorComponent.h"

#include "foundation/Logger.h"
#include "standalone/components/MidiInputProvider.h"

#include <chrono>
#include <future>

namespace
{
constexpr int selectorLabelHeight = 24;
constexpr int topOffset = 15;
constexpr int refreshIntervalMs = 1000;
}   // namespace

juce::Array<juce::MidiDeviceInfo> fetchMidiInputDevices()
{
    try
    {
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        if (messageManager == nullptr)
            return {};
        if (messageManager->isThisTheMessageThread())
            return MidiInputProvider::current().getAvailableDevices();

        // Shared with the posted lambda, so that the promise still exists if the caller gives up
        // waiting before the message thread runs it.
        auto promise = std::make_shared<std::promise<juce::Array<juce::MidiDeviceInfo>>>();
        auto future = promise->get_future();
        juce::MessageManager::callAsync (
            [promise] { promise->set_value (MidiInputProvider::current().getAvailableDevices()); });

        // This function holds the promise too, so a message that is never delivered cannot break
        // the future and end the wait. The two checks in the loop are the only other ways out.
        while (future.wait_for (std::chrono::milliseconds (100)) != std::future_status::ready)
        {
            if (auto* thread = juce::Thread::getCurrentThread(); thread != nullptr && thread->threadShouldExit())
                return {};
            if (messageManager->hasStopMessageBeenSent())
                return {};
        }
        return future.get();
    }
    catch (const std::exception& e)
    {
        FH_LOG (spdlog::level::err, "Exception while getting MIDI device list from non-message thread. What: {}",
                e.what());
        return {};
    }
}

//==============================================================================
CorvanelAudioDeviceSelectorComponent::CorvanelAudioDeviceSelectorComponent (juce::AudioDeviceManager& manager,
                                                                            int numInputChannels, int numOutputChannels,
                                                                            int maxBufferSize)
    : deviceManager (manager),
      deviceTypeLabel (TRANS ("Driver type")),
      limits { numInputChannels, numOutputChannels, true, maxBufferSize },
      midiInputsLabel (TRANS ("Active MIDI inputs"))
{
    // The item id is the type's index plus one, because a ComboBox reserves id 0 for no selection.
    // A type without a name is skipped but still uses up its index, so id - 1 finds the right type
    // in driverTypeChosen() and refreshControls().
    const auto& types = deviceManager.getAvailableDeviceTypes();
    for (int i = 0; i < types.size(); ++i)
        if (const auto name = types.getUnchecked (i)->getTypeName(); name.isNotEmpty())
            deviceTypeBox.addItem (name, i + 1);
    addAndMakeVisible (deviceTypeBox);
    deviceTypeBox.onChange = [this] { driverTypeChosen(); };

    deviceTypeLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (deviceTypeLabel);

    // Must exist before refreshControls() runs below, since that call and the resized() it makes
    // use the list without a null check.
    midiInputsList = std::make_unique<MidiInputSelectorComponentListBox> (
        deviceManager, "(" + TRANS ("No MIDI inputs available") + ")");
    addAndMakeVisible (*midiInputsList);
    midiInputsLabel.setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (midiInputsLabel);

    deviceManager.addChangeListener (this);
    refreshControls();
    startTimer (refreshIntervalMs);
}

CorvanelAudioDeviceSelectorComponent::~CorvanelAudioDeviceSelectorComponent()
{
    // The listener has to go before this object does, as the manager is only referenced and can
    // outlive it. The timer is stopped by juce::Timer's own destructor.
    deviceManager.removeChangeListener (this);
}

void CorvanelAudioDeviceSelectorComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refreshControls();
}

void CorvanelAudioDeviceSelectorComponent::timerCallback()
{
    // Polling picks up MIDI inputs that were plugged in or removed without a change message from
    // the device manager.
    refreshControls();
}

void CorvanelAudioDeviceSelectorComponent::driverTypeChosen()
{
    const auto& types = deviceManager.getAvailableDeviceTypes();
    const int index = deviceTypeBox.getSelectedId() - 1;
    if (! juce::isPositiveAndBelow (index, types.size()))
        return;
    deviceManager.setCurrentAudioDeviceType (types.getUnchecked (index)->getTypeName(), true);
    // The manager's change message arrives asynchronously, so this call swaps the panel at once.
    // The later callback finds the type unchanged and keeps the panel.
    refreshControls();
}

void CorvanelAudioDeviceSelectorComponent::refreshControls()
{
    const auto currentType = deviceManager.getCurrentAudioDeviceType();
    // Sent without notification, otherwise the refresh would trigger onChange and set the driver
    // type again. It also selects the matching item, which the getSelectedId() below relies on.
    deviceTypeBox.setText (currentType, juce::dontSendNotification);

    if (currentType != panelDeviceType)
    {
        // Recorded so that the next refreshes, at least one a second, keep the existing panel
        // instead of rebuilding it under the user's hands.
        panelDeviceType = currentType;
        const auto& types = deviceManager.getAvailableDeviceTypes();
        const int index = deviceTypeBox.getSelectedId() - 1;
        if (juce::isPositiveAndBelow (index, types.size()))
        {
            auto panel = std::make_unique<AudioDeviceSettingsPanel> (*types.getUnchecked (index), limits,
                                                                     &deviceManager);
            // The panel can be laid out only inside this component, so it gets its parent before
            // its controls are built. The previous panel is destroyed, and thereby leaves the
            // parent, only at the move below.
            addAndMakeVisible (*panel);
            panel->refreshControls();
            settingsPanel = std::move (panel);
        }
    }

    midiInputsList->refresh();
    resized();
}

void CorvanelAudioDeviceSelectorComponent::resized()
{
    const auto width = static_cast<double> (getWidth());
    const int space = controlRowHeight / 4;
    // The height of 3000 is just room to cut from; the column's top moves down with each piece and
    // ends as the content's height. A width of 600 gives a column 540 wide starting at x 30.
    juce::Rectangle<int> column (juce::roundToInt (width * 0.05), topOffset, juce::roundToInt (width * 0.9), 3000);

    deviceTypeLabel.setBounds (column.removeFromTop (selectorLabelHeight));
    deviceTypeBox.setBounds (column.removeFromTop (controlRowHeight));
    column.removeFromTop (3 * space);

    if (settingsPanel != nullptr)
    {
        // Runs before getHeight() is read, because the panel's own height decides both its bounds
        // and where the MIDI section starts.
        settingsPanel->resized();
        settingsPanel->setBounds (0, column.getY(), getWidth(), settingsPanel->getHeight());
        column.removeFromTop (settingsPanel->getHeight());
        column.removeFromTop (space);
    }

    midiInputsLabel.setBounds (column.removeFromTop (selectorLabelHeight));
    // At most eight rows of 24, so 192, or less when this component's present height leaves less
    // room below the label.
    const int listHeight = midiInputsList->getPreferredHeight (
        juce::jmin (controlRowHeight * 8, getHeight() - column.getY() - space - controlRowHeight));
    midiInputsList->setBounds (column.removeFromTop (listHeight));
    column.removeFromTop (space);
    column.removeFromTop (controlRowHeight);

    // A changed height calls resized() again from in here. That ends because the second pass finds
    // exactly the list height just given as its available room and arrives at the same total.
    setSize (getWidth(), column.getY());
}

//==============================================================================
CorvanelAudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::MidiInputSelectorComponentListBox (
    juce::AudioDeviceManager& manager, const juce::String& emptyText)
    : TickedListBox (emptyText), deviceManager (manager)
{
    // Read before setModel(), which makes the list box ask for the number of rows.
    items = fetchMidiInputDevices();
    setModel (this);
}

void CorvanelAudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::refresh()
{
    items = fetchMidiInputDevices();
    // updateContent() follows a changed row count; the repaint is needed as well, since ticks or
    // names can change while the count stays the same.
    updateContent();
    repaint();
}

int CorvanelAudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::getPreferredHeight (int preferredHeight)
{
    const int outline = getOutlineThickness() * 2;
    // The two-row minimum wins over preferredHeight, even a negative one. With rows of 22 and an
    // outline of 1, ten inputs want 222 and get 192 when that is preferred, while a single input
    // still gets 46.
    return juce::jmax (getRowHeight() * 2 + outline,
                       juce::jmin (getRowHeight() * getNumRows() + outline, preferredHeight));
}

int CorvanelAudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::getNumRows()
{
    return items.size();
}

void CorvanelAudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::paintListBoxItem (int row,
                                                                                                juce::Graphics& g,
                                                                                                int width, int height,
                                                                                                bool rowIsSelected)
{
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    if (rowIsSelected)
    {
        const auto highlight = findColour (juce::TextEditor::highlightColourId);
        g.fillAll (highlight.withMultipliedAlpha (0.3f));
    }

    // The tick is read from the provider at each paint and not stored, so it follows changes made
    // elsewhere.
    const bool enabled = MidiInputProvider::current().isEnabled (deviceManager, items.getReference (row).identifier);
    drawTickedRow (g, width, height, enabled, items.getReference (row).name, 4, 6);
}

void CorvanelAudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::flipRow (int row)
{
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;
    auto& provider = MidiInputProvider::current();
    // A reference into items, so the list must not be re-read before setEnabled() has returned.
    const auto& identifier = items.getReference (row).identifier;
    provider.setEnabled (deviceManager, identifier, ! provider.isEnabled (deviceManager, identifier));
    repaint();
}
