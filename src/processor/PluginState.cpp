/*
 * Stores properties in a value tree and tells listeners which key was touched. The typed getters
 * and setters convert to and from juce::var and go through readProperty and storeProperty, which
 * take the lock and work on the settings node. upgradeAndSetDefaults writes the defaults into the
 * tree itself, at construction and after replaceState, so later reads find them there. Root and
 * settings node have the same type name, so the node is always looked up as a child of the root.
 */
#include "processor/PluginState.h"

PluginState::PluginState() : settings (PluginStateIds::root)
{
    // Named with its class because a virtual call from a constructor does not reach a derived
    // override.
    PluginState::upgradeAndSetDefaults();
}

PluginState::~PluginState() = default;

juce::ValueTree PluginState::findSettingsNode() const
{
    return settings.getChildWithName (PluginStateIds::root);
}

juce::ValueTree PluginState::getOrCreateSettingsNode()
{
    auto node = findSettingsNode();
    if (! node.isValid())
    {
        node = juce::ValueTree (PluginStateIds::root);
        // A juce::ValueTree is a reference to shared data, so what a caller sets on the returned
        // node lands in settings.
        settings.appendChild (node, nullptr);
    }
    return node;
}

juce::var PluginState::readProperty (const juce::Identifier& id, const juce::var& defaultValue) const
{
    const juce::ScopedLock sl (lock);
    const auto node = findSettingsNode();
    // An absent key gives a void var: getIntProperty (id, 5) returns 0 when the node lacks the
    // key, and 5 only when there is no node.
    return node.isValid() ? node.getProperty (id) : defaultValue;
}

void PluginState::storeProperty (const juce::Identifier& id, const juce::var& value)
{
    const juce::ScopedLock sl (lock);
    getOrCreateSettingsNode().setProperty (id, value, nullptr);
    // Posted while the lock is held, so the messages follow the order in which the values were
    // stored.
    sendChangeMessage (id.toString());
}

// A value already present wins: a loaded UIScale of 150 stays 150 and is still announced, so
// listeners hear of loaded values as well as of defaults.
void PluginState::setDefault (juce::ValueTree& node, const juce::Identifier& id, const juce::var& value)
{
    if (! node.hasProperty (id))
        node.setProperty (id, value, nullptr);
    sendChangeMessage (id.toString());
}

bool PluginState::getBoolProperty (const juce::Identifier& id, const bool& defaultValue) const
{
    return static_cast<bool> (readProperty (id, defaultValue));
}

void PluginState::setBoolProperty (const juce::Identifier& id, const bool& value)
{
    storeProperty (id, value);
}

int PluginState::getIntProperty (const juce::Identifier& id, const int& defaultValue) const
{
    return static_cast<int> (readProperty (id, defaultValue));
}

void PluginState::setIntProperty (const juce::Identifier& id, const int& value)
{
    storeProperty (id, value);
}

juce::int64 PluginState::getInt64Property (const juce::Identifier& id, const juce::int64& defaultValue) const
{
    return static_cast<juce::int64> (readProperty (id, defaultValue));
}

void PluginState::setInt64Property (const juce::Identifier& id, const juce::int64& value)
{
    storeProperty (id, value);
}

juce::String PluginState::getSelectedDeviceName (const juce::String& defaultValue) const
{
    return readProperty (PluginStateIds::selectedDeviceName, defaultValue).toString();
}

void PluginState::setSelectedDeviceName (const juce::String& name)
{
    storeProperty (PluginStateIds::selectedDeviceName, name);
}

std::int64_t PluginState::getSelectedDeviceUid() const
{
    return getInt64Property (PluginStateIds::selectedDeviceUid, 0);
}

bool PluginState::isAutoSelectDeviceEnabled() const
{
    return getBoolProperty (PluginStateIds::autoSelectDeviceEnabled, true);
}

void PluginState::setSelectedDeviceUid (std::int64_t uid)
{
    setInt64Property (PluginStateIds::selectedDeviceUid, uid);
}

bool PluginState::replaceSelectedDeviceUid (std::int64_t expected, std::int64_t uid)
{
    // Held from the comparison to the store; the getter and setter below take the same lock again,
    // which works because it is re-entrant. With 5 stored and 3 expected, nothing is written and
    // no message is posted.
    const juce::ScopedLock sl (lock);
    if (getSelectedDeviceUid() != expected)
        return false;
    setSelectedDeviceUid (uid);
    return true;
}

bool PluginState::isSelectionChange (const juce::String& changeMessage) const
{
    // The device name is left out: storing it posts a message, but that does not count as a change
    // of selection.
    return changeMessage == PluginStateIds::autoSelectDeviceEnabled.toString()
        || changeMessage == PluginStateIds::selectedDeviceUid.toString();
}

juce::String PluginState::getSelectedDeviceNameOrDefault() const
{
    return getSelectedDeviceName (noDeviceSelected);
}

bool PluginState::replaceState (const juce::ValueTree& newState)
{
    const juce::ScopedLock sl (lock);
    // Tested before settings is touched, so a refused tree leaves the old state whole.
    if (! newState.getChildWithName (PluginStateIds::root).isValid())
        return false;
    // Shares the data of newState instead of copying it, so the defaults added next also appear in
    // the caller's tree.
    settings = newState;
    // A virtual call, so a derived class's override completes the tree before stateLoaded runs.
    upgradeAndSetDefaults();
    stateLoaded();
    return true;
}

void PluginState::upgradeAndSetDefaults()
{
    auto node = getOrCreateSettingsNode();
    // Must be settled before the uid gets its default below, since it depends on whether a uid was
    // there. A tree with SelectedDeviceUID 42 and no auto-select key gets false; an empty node
    // gets true. With the order turned round it would be false for both.
    if (! node.hasProperty (PluginStateIds::autoSelectDeviceEnabled))
        node.setProperty (PluginStateIds::autoSelectDeviceEnabled,
                          ! node.hasProperty (PluginStateIds::selectedDeviceUid), nullptr);
    sendChangeMessage (PluginStateIds::autoSelectDeviceEnabled.toString());

    setDefault (node, PluginStateIds::selectedDeviceUid, 0);
    setDefault (node, PluginStateIds::selectedDeviceName, noDeviceSelected);
    setDefault (node, PluginStateIds::uiScale, 100);
    setDefault (node, PluginStateIds::showKeyboard, false);
}

void PluginState::writeToStream (juce::OutputStream& stream) const
{
    const juce::ScopedLock sl (lock);
    settings.writeToStream (stream);
}
