/*
 * Keeps the device plug-in's settings in the state tree and converts older trees. The total-recall
 * image is stored as base64 text next to its session id and time stamp, and is decoded only after
 * the text's byte count has been checked against its letters. Methods that touch the tree directly
 * do so under the state's lock, which is re-entrant, so a method holding it can call another that
 * takes it again.
 */
#include "processor/SynthPluginState.h"

#include "foundation/Logger.h"

namespace
{
// The characters the framework's base64 decoder takes as letters ('+' to 'z');
// everything else between them is skipped.
bool isBase64Letter (juce::juce_wchar c)
{
    return c >= '+' && c <= 'z';
}

// Letters the framework writes for a block of byteCount bytes.
juce::int64 lettersForBytes (juce::int64 byteCount)
{
    // Rounds up to whole letters of 6 bits: 3 bytes need 4 letters, 4 bytes need 6. There is no
    // padding.
    return (byteCount * 8 + 5) / 6;
}
}   // namespace

bool decodeBase64Block (const juce::String& text, juce::MemoryBlock& block)
{
    const int dot = text.indexOfChar ('.');
    // Turns down a text without a dot or without a count. At most 15 digits keep the count, and
    // the count times 8, within 64 bits.
    if (dot <= 0 || dot > 15)
        return false;

    const auto count = text.substring (0, dot);
    if (! count.containsOnly ("0123456789"))
        return false;

    juce::int64 letters = 0;
    // The first dot is the separator; a later one counts as a letter, since the framework's
    // alphabet contains the dot.
    for (auto p = text.getCharPointer() + dot + 1; ! p.isEmpty(); ++p)
        if (isBase64Letter (*p))
            ++letters;

    // The decoder sizes the block from the count, so a huge count in front of a few letters has to
    // be refused before it gets there.
    if (letters != lettersForBytes (count.getLargeIntValue()))
        return false;
    return block.fromBase64Encoding (text);
}

void SynthPluginState::stateLoaded()
{
    // Reaches the processor's change listener, which starts a recall session for the loaded state.
    sendChangeMessage (PluginStateIds::root.toString());
}

void SynthPluginState::upgradeAndSetDefaults()
{
    PluginState::upgradeAndSetDefaults();

    auto node = getOrCreateSettingsNode();
    // Both migrations run ahead of the defaults, so a value from an older tree is already under
    // its new key when that key's default is considered.
    migrateSyncMode (node);
    migrateAutoSyncFlag (node);

    setDefault (node, PluginStateIds::syncMode, clockAndTransport);
    setDefault (node, PluginStateIds::totalRecallAutoSyncEnabled, false);
    setDefault (node, PluginStateIds::totalRecallTimestamp, static_cast<juce::int64> (0));
    setDefault (node, PluginStateIds::totalRecallDataCompressed, juce::String());
    setDefault (node, PluginStateIds::totalRecallSessionId, 0);
    for (const auto& key : PluginStateIds::audioInputRouting)
        setDefault (node, key, notRouted);
    setDefault (node, PluginStateIds::openedKeyboard, false);
}

void SynthPluginState::migrateSyncMode (juce::ValueTree& node)
{
    using namespace PluginStateIds;
    // Needs both old flags; a tree with just one of them is left as it is.
    if (! node.hasProperty (seqSyncEnabled) || ! node.hasProperty (seqSyncSppEnabled))
        return;

    const bool sync = node.getProperty (seqSyncEnabled);
    const bool songPosition = node.getProperty (seqSyncSppEnabled);
    // Sync off gives clockOnly whatever the other flag says; sync on gives
    // clockTransportAndSongPosition with song position and clockAndTransport without it.
    const int mode = ! sync ? clockOnly : (songPosition ? clockTransportAndSongPosition : clockAndTransport);
    node.setProperty (syncMode, mode, nullptr);
    // With the old flags gone, the next upgrade cannot overwrite a mode chosen since.
    node.removeProperty (seqSyncEnabled, nullptr);
    node.removeProperty (seqSyncSppEnabled, nullptr);
}

void SynthPluginState::migrateAutoSyncFlag (juce::ValueTree& node)
{
    // Older versions stored the auto-sync flag under the tree's own type name.
    if (! node.hasProperty (PluginStateIds::root))
        return;

    FH_LOG (spdlog::level::debug, "Correcting property ID for TotalRecallAutoSyncEnabled");
    node.setProperty (PluginStateIds::totalRecallAutoSyncEnabled, node.getProperty (PluginStateIds::root), nullptr);
    node.removeProperty (PluginStateIds::root, nullptr);
}

bool SynthPluginState::hasTotalRecallData() const
{
    if (getIntProperty (PluginStateIds::totalRecallSessionId, 0) == 0)
        return false;

    const juce::ScopedLock sl (lock);
    const auto node = findSettingsNode();
    return node.hasProperty (PluginStateIds::totalRecallDataCompressed)
        && node.getProperty (PluginStateIds::totalRecallDataCompressed).toString().isNotEmpty();
}

bool SynthPluginState::getTotalRecallData (juce::MemoryBlock& image) const
{
    juce::String text;
    {
        // Only the text is copied under the lock; decoding a large image does not hold up other
        // users of the state.
        const juce::ScopedLock sl (lock);
        text = findSettingsNode().getProperty (PluginStateIds::totalRecallDataCompressed).toString();
    }
    if (text.isEmpty())
        return false;

    if (! decodeBase64Block (text, image))
        FH_LOG (spdlog::level::err, "Error decoding base64 total recall data");
    // The size decides, not the decoder's answer: an empty image is stored as "0.", which decodes
    // without error to no bytes. A failed decode leaves the block untouched, which is why the
    // caller has to pass an empty one.
    return image.getSize() > 0;
}

void SynthPluginState::setTotalRecallData (const juce::MemoryBlock& image)
{
    const auto text = image.toBase64Encoding();

    const juce::ScopedLock sl (lock);
    // Writing to the node directly posts no message of the state's own, hence the explicit one
    // below, sent once text and time stamp are both in place.
    getOrCreateSettingsNode().setProperty (PluginStateIds::totalRecallDataCompressed, text, nullptr);
    setInt64Property (PluginStateIds::totalRecallTimestamp, image.getSize() > 0 ? juce::Time::currentTimeMillis() : 0);
    sendChangeMessage (PluginStateIds::totalRecallDataCompressed.toString());
}

bool SynthPluginState::setTotalRecallDataIfSession (int session, const juce::MemoryBlock& image)
{
    const juce::ScopedLock sl (lock);
    if (session == 0 || getIntProperty (PluginStateIds::totalRecallSessionId, 0) != session)
        return false;
    setTotalRecallData (image);
    return true;
}

int SynthPluginState::getAudioInputRouting (int input) const
{
    if (input < 0 || input >= numRoutedInputs)
        return notRouted;
    return getIntProperty (PluginStateIds::audioInputRouting[static_cast<std::size_t> (input)], notRouted);
}

void SynthPluginState::setAudioInputRouting (int input, int target)
{
    if (input < 0 || input >= numRoutedInputs)
        return;

    // Held for the whole change, so no other writer sees a device input held twice.
    const juce::ScopedLock sl (lock);
    // If input 2 holds device input 3 and input 0 asks for it, input 2 goes to -1 first. The
    // nested call passes a negative target, skips this loop and so recurses no further.
    if (target >= 0)
        for (int other = 0; other < numRoutedInputs; ++other)
            if (other != input && getAudioInputRouting (other) == target)
                setAudioInputRouting (other, notRouted);

    setIntProperty (PluginStateIds::audioInputRouting[static_cast<std::size_t> (input)], target);
}
