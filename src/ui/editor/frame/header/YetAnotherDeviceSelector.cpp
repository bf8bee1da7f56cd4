/*
 * Turns the plug-in state and the device list into menu rows, and the user's pick back into a
 * write to the state. Device rows get ids from 1 upwards at each rebuild, and itemUids leads from
 * such an id back to the device uid, so menu and map are cleared and filled together. After a pick
 * the menu is rebuilt, which puts the box back on the chosen device or on a prompt. The two option
 * rows draw themselves.
 */
#include "ui/editor/frame/header/YetAnotherDeviceSelector.h"

#include "foundation/Logger.h"
#include "ui/lookandfeel/CorvanelFonts.h"

#include <algorithm>

namespace
{
constexpr int optionWidth = 120;
constexpr int optionHeight = 18;
constexpr int tickArea = 18;
const juce::Colour highlightFill (0xff646464);
const juce::Colour brightText (0xfff0f0f0);
const juce::Colour dimText (0xffa0a0a0);

bool autoSelectOn (const PluginState& state)
{
    return state.getBoolProperty (PluginStateIds::autoSelectDeviceEnabled, true);
}

// The state stores the uid as a signed number; the cast keeps its bits, so a stored -1 comes back
// as 0xffffffffffffffff. 0 means that no device is chosen.
std::uint64_t selectedUid (const PluginState& state)
{
    return static_cast<std::uint64_t> (state.getInt64Property (PluginStateIds::selectedDeviceUid, 0));
}

// A custom row replaces the look-and-feel's drawing of the item, so it has to paint its own
// highlight.
void fillWhenHighlighted (juce::PopupMenu::CustomComponent& row, juce::Graphics& g)
{
    if (row.isItemHighlighted())
    {
        g.setColour (highlightFill);
        g.fillAll();
    }
}
}   // namespace

// The menu is filled once by hand, since the listeners only report later changes. Both references
// must outlive this component: the destructor still calls them.
YetAnotherDeviceSelector::YetAnotherDeviceSelector (PluginState& state, FernhollowDeviceList& list)
    : pluginState (state), deviceList (list)
{
    addAndMakeVisible (comboBox);
    comboBox.addListener (this);
    rebuildItems();
    pluginState.addChangeListener (this);
    deviceList.addChangeListener (this);
}

YetAnotherDeviceSelector::~YetAnotherDeviceSelector()
{
    pluginState.removeChangeListener (this);
    deviceList.removeChangeListener (this);
}

void YetAnotherDeviceSelector::resized()
{
    comboBox.setBounds (getLocalBounds());
}

void YetAnotherDeviceSelector::changeListenerCallback (SafeChangeBroadcaster*)
{
    rebuildItems();
}

std::uint64_t YetAnotherDeviceSelector::getUidOfItem (int itemId) const
{
    const auto found = itemUids.find (itemId);
    return found != itemUids.end() ? found->second : 0;
}

// Device ids hold only until the next rebuild. With two devices listed and a third, detached one
// chosen, the listed ones get 1 and 2 and the chosen one gets 3. Selections are set without
// notification so that they don't come back as a user's choice.
void YetAnotherDeviceSelector::rebuildItems()
{
    const auto uids = deviceList.getDeviceUids();
    auto& menu = *comboBox.getRootMenu();
    menu.clear();
    itemUids.clear();

    juce::PopupMenu::Item autoSelect ("Auto select");
    autoSelect.itemID = autoSelectItemId;
    // The menu item holds the row by reference count, so nothing here deletes it.
    autoSelect.customComponent = new AutoSelectOption (pluginState);
    menu.addItem (std::move (autoSelect));

    const auto chosen = selectedUid (pluginState);
    if (chosen != 0)
    {
        juce::PopupMenu::Item unpair ("Unpair");
        unpair.itemID = unpairItemId;
        unpair.customComponent = new UnpairOption();
        menu.addItem (std::move (unpair));
    }
    // Either condition means that at least one device row follows, so the separator never ends the
    // menu.
    if (chosen != 0 || ! uids.empty())
        menu.addSeparator();

    int id = 1;
    for (const auto uid : uids)
    {
        itemUids[id] = uid;
        auto name = deviceList.getDeviceName (uid).value_or (juce::String());
        if (name.isEmpty())
            name = "UNKNOWN NAME";
        // While a device is chosen the others wait for "Unpair".
        const bool enabled = deviceList.getNumberOfAudioClients (uid) == 0 && chosen == 0;
        // A device that already has audio clients is listed but can't be picked, even when nothing
        // is chosen.
        menu.addItem (id, name, enabled, uid == chosen);
        if (uid == chosen)
            comboBox.setSelectedId (id, juce::dontSendNotification);
        ++id;
    }

    if (chosen != 0 && std::find (uids.begin(), uids.end(), chosen) == uids.end())
    {
        // The chosen device is detached (or not listed yet): shown with its stored name.
        itemUids[id] = chosen;
        menu.addItem (id, pluginState.getSelectedDeviceNameOrDefault(), false, true);
        comboBox.setSelectedId (id, juce::dontSendNotification);
    }

    // A text that matches no row sets the box's selected id to 0.
    if (chosen == 0)
        comboBox.setText (autoSelectOn (pluginState) ? TRANS ("No device selected!") : TRANS ("Please select device!"));
}

// Handles option rows first, then device ids. Picking "Auto select" with no device chosen and the
// option on stores false, and the rebuild then shows "Please select device!".
void YetAnotherDeviceSelector::comboBoxChanged (juce::ComboBox*)
{
    const int id = comboBox.getSelectedId();
    FH_LOG (spdlog::level::info, "Selected id is {}", id);

    if (id == autoSelectItemId)
    {
        pluginState.setBoolProperty (PluginStateIds::autoSelectDeviceEnabled, ! autoSelectOn (pluginState));
    }
    else if (id == unpairItemId)
    {
        pluginState.setInt64Property (PluginStateIds::selectedDeviceUid, 0);
    }
    else if (id <= 0)
    {
        // The prompt set by a rebuild also notifies, with id 0. Leaving here keeps that from
        // starting another rebuild.
        return;
    }
    else if (const auto found = itemUids.find (id); found == itemUids.end())
    {
        FH_LOG (spdlog::level::err, "Could not find device uid for selected id {}", id);
    }
    else
    {
        FH_LOG (spdlog::level::debug, "Found device uid {:x}", found->second);
        pluginState.setInt64Property (PluginStateIds::selectedDeviceUid, static_cast<juce::int64> (found->second));
    }

    // Needed even if the state reports the change itself: the box must not stay on an option's id,
    // because JUCE ignores a second pick of the id already selected.
    rebuildItems();
    repaint();
}

//==============================================================================
YetAnotherDeviceSelector::AutoSelectOption::AutoSelectOption (PluginState& state)
    : juce::PopupMenu::CustomComponent (true), pluginState (state)
{
}

void YetAnotherDeviceSelector::AutoSelectOption::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = optionWidth;
    idealHeight = optionHeight;
}

// In a row of 120 by 18 the tick box is 14 by 14 at (2, 2), and the text runs from x 22 to 116.
// The lower limits of 0 keep sizes from going negative in a smaller row.
void YetAnotherDeviceSelector::AutoSelectOption::paint (juce::Graphics& g)
{
    fillWhenHighlighted (*this, g);

    const bool on = autoSelectOn (pluginState);
    const int w = getWidth();
    const int h = getHeight();
    const int tickWidth = std::min (w, tickArea);
    g.setColour (on ? brightText : dimText);

    const juce::Rectangle<int> box (2, 2, std::max (0, tickWidth - 4), std::max (0, h - 4));
    g.drawRect (box, 1);
    if (on)
    {
        g.setFont (getFontAwesome (9.0f));
        g.drawText (juce::String::charToString (static_cast<juce::juce_wchar> (0xf00c)), box,
                    juce::Justification::centred, false);
    }

    g.setFont (CorvanelFonts::atPoints (on ? CorvanelFonts::text75 : CorvanelFonts::text55, 10.0f));
    g.drawText ("Auto-Select", tickWidth + 4, 0, std::max (0, w - tickWidth - 8), h, juce::Justification::centredLeft,
                true);
}

// Passing true lets the menu trigger the item on a click, so the row needs no click handling.
YetAnotherDeviceSelector::UnpairOption::UnpairOption() : juce::PopupMenu::CustomComponent (true)
{
}

void YetAnotherDeviceSelector::UnpairOption::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = optionWidth;
    idealHeight = optionHeight;
}

void YetAnotherDeviceSelector::UnpairOption::paint (juce::Graphics& g)
{
    fillWhenHighlighted (*this, g);
    g.setColour (dimText);
    g.setFont (CorvanelFonts::atPoints (CorvanelFonts::text55, 10.0f));
    g.drawText ("Unpair", 4, 0, std::max (0, getWidth() - 8), getHeight(), juce::Justification::centredLeft, true);
}
