#pragma once

#include "engine/FernhollowDeviceList.h"
#include "foundation/SafeChangeBroadcaster.h"
#include "processor/PluginState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <unordered_map>

// The editor header's drop-down that chooses the Kolvane the processor uses: the
// devices the engine lists, "Auto select" and, while one is chosen, "Unpair".
// It only writes the choice into the plug-in state ("SelectedDeviceUID",
// "AutoSelectDeviceEnabled"); the engine client opens and closes devices from
// there. The menu is rebuilt from the state and the list on every change of
// either, and a rebuild never writes the state. Message thread.
class YetAnotherDeviceSelector final : public juce::Component,
                                       private SafeChangeListener,
                                       private juce::ComboBox::Listener
{
public:
    static constexpr int autoSelectItemId = 1001;
    static constexpr int unpairItemId = 1002;

    class AutoSelectOption;
    class UnpairOption;

    YetAnotherDeviceSelector (PluginState& pluginState, FernhollowDeviceList& deviceList);
    ~YetAnotherDeviceSelector() override;

    void resized() override;
    void rebuildItems();

    juce::ComboBox& getComboBox() noexcept { return comboBox; }
    // The device uid of a device row of the current menu (0 when the id names none).
    std::uint64_t getUidOfItem (int itemId) const;

private:
    // SafeChangeListener (message thread): the plug-in state or the device list changed.
    void changeListenerCallback (SafeChangeBroadcaster* source) override;
    // juce::ComboBox::Listener (message thread): the user's choice.
    void comboBoxChanged (juce::ComboBox* box) override;

    PluginState& pluginState;
    FernhollowDeviceList& deviceList;
    juce::ComboBox comboBox;
    std::unordered_map<int, std::uint64_t> itemUids;

    JUCE_DECLARE_NON_COPYABLE (YetAnotherDeviceSelector)
};

// The "Auto select" row: a tick box and "Auto-Select", bright and ticked while
// automatic selection is on. Message thread.
class YetAnotherDeviceSelector::AutoSelectOption final : public juce::PopupMenu::CustomComponent
{
public:
    explicit AutoSelectOption (PluginState& pluginState);

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void mouseMove (const juce::MouseEvent&) override { repaint(); }

private:
    PluginState& pluginState;
};

// The "Unpair" row. Message thread.
class YetAnotherDeviceSelector::UnpairOption final : public juce::PopupMenu::CustomComponent
{
public:
    UnpairOption();

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void mouseMove (const juce::MouseEvent&) override { repaint(); }
};
