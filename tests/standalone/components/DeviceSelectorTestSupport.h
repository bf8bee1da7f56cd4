#pragma once

// The settings dialog's device selector on its own device manager with the
// program's virtual audio device, shown in a window of the test display, and a
// MIDI input list of the test's own.
#include "standalone/VirtualAudioDeviceType.h"
#include "standalone/components/CorvanelAudioDeviceSelectorComponent.h"
#include "standalone/components/MidiInputProvider.h"
#include "support/TestEnvironment.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"

#include <gtest/gtest.h>

#include <set>

namespace selectortest
{
// MIDI inputs that a test lists and whose enablement it reads.
class FakeMidiInputs final : public MidiInputProvider
{
public:
    FakeMidiInputs() { install (this); }
    ~FakeMidiInputs() override { install (nullptr); }

    juce::Array<juce::MidiDeviceInfo> getAvailableDevices() override { return devices; }
    bool isEnabled (juce::AudioDeviceManager&, const juce::String& identifier) override
    {
        return enabled.count (identifier) > 0;
    }
    void setEnabled (juce::AudioDeviceManager&, const juce::String& identifier, bool on) override
    {
        if (on)
            enabled.insert (identifier);
        else
            enabled.erase (identifier);
    }

    juce::Array<juce::MidiDeviceInfo> devices;
    std::set<juce::String> enabled;
};

// Left-button events through the window's peer, as the display would send them:
// `clicks` clicks in quick succession (2: a double click). Separate calls are a
// second apart, so that they never count as one double click.
inline void clickAt (juce::Component& target, juce::Point<int> local, int clicks = 1)
{
    auto* peer = target.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto position = peer->getComponent().getLocalPoint (&target, local).toFloat();
    static juce::int64 lastTime = 0;
    auto time = juce::jmax (juce::Time::currentTimeMillis(), lastTime + 1000);
    lastTime = time + 2 * clicks + 1;
    using Source = juce::MouseInputSource;
    const juce::ModifierKeys none, left (juce::ModifierKeys::leftButtonModifier);
    peer->handleMouseEvent (Source::InputSourceType::mouse, position, none, Source::defaultPressure, 0.0f, time++);
    for (int i = 0; i < clicks; ++i)
    {
        peer->handleMouseEvent (Source::InputSourceType::mouse, position, left, Source::defaultPressure, 0.0f, time++);
        peer->handleMouseEvent (Source::InputSourceType::mouse, position, none, Source::defaultPressure, 0.0f, time++);
    }
}

// Chooses an item of a combo box as the user does from its menu.
inline void choose (juce::ComboBox& box, int itemId)
{
    box.setSelectedId (itemId, juce::sendNotificationSync);
}

class SelectorTest : public fhtest::AppTest
{
protected:
    SelectorTest() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    ~SelectorTest() override
    {
        window.reset();
        selector.reset();
        manager.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    void open (corvanel::VirtualAudioDeviceOptions options, int maxBufferSize = 512)
    {
        manager = std::make_unique<juce::AudioDeviceManager>();
        virtualType = &corvanel::VirtualAudioDeviceType::addTo (*manager, options);
        selector = std::make_unique<CorvanelAudioDeviceSelectorComponent> (*manager, 0, 2, maxBufferSize);
        window = std::make_unique<juce::Component>();
        window->setOpaque (true);
        window->setBounds (40, 40, 450, 700);
        window->addAndMakeVisible (*selector);
        selector->setBounds (0, 0, 450, 450);
        window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window->setVisible (true);
    }

    AudioDeviceSettingsPanel& panel() { return *selector->getSettingsPanel(); }
    AudioDeviceSettingsPanel::ChannelSelectorListBox& outputs() { return *panel().getOutputChannelsList(); }
    juce::Point<int> tickOf (juce::ListBox& list, int row)
    {
        return list.getRowPosition (row, true).getCentre().withX (12);
    }
    // The active output pairs as indices.
    std::vector<int> activePairs()
    {
        const auto channels = manager->getAudioDeviceSetup().outputChannels;
        std::vector<int> pairs;
        for (int k = 0; k < 8; ++k)
            if (channels[2 * k] || channels[2 * k + 1])
                pairs.push_back (k);
        return pairs;
    }

    LookAndFeelCorvanel lookAndFeel;
    FakeMidiInputs midi;
    std::unique_ptr<juce::AudioDeviceManager> manager;
    corvanel::VirtualAudioDeviceType* virtualType = nullptr;
    std::unique_ptr<CorvanelAudioDeviceSelectorComponent> selector;
    std::unique_ptr<juce::Component> window;
};
}   // namespace selectortest
