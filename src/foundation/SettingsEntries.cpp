/*
 * Gathers key and value texts into a list that holds each key once, after replacing what XML
 * cannot hold. take() appends an entry or settles a clash of names, using index to map a key to
 * its position in held. Nothing is erased from held, so those positions stay valid.
 */
#include "foundation/SettingsEntries.h"

#include "foundation/StrictXmlReader.h"
#include "foundation/Utf8Text.h"
#include "foundation/XmlEscaping.h"

#include <map>

bool SettingsEntries::take (std::string key, std::string value, bool keyChanged, bool valueChanged)
{
    Entry entry;
    std::string replaced;
    if (XmlEscaping::replaceWhatXmlCannotHold (key, replaced) > 0)
    {
        // Taken before the key is overwritten below, while the original characters are still
        // there.
        entry.givenName = shown (key);
        key = std::move (replaced);
        keyChanged = true;
    }
    else if (keyChanged)
        entry.givenName = shown (key);
    if (XmlEscaping::replaceWhatXmlCannotHold (value, replaced) > 0)
    {
        value = std::move (replaced);
        valueChanged = true;
    }
    entry.key = std::move (key);
    entry.value = std::move (value);
    entry.keyChanged = keyChanged;
    entry.valueChanged = valueChanged;

    const auto found = index.find (entry.key);
    if (found == index.end())
    {
        // The size before the append is the new entry's position: 0 for the first.
        index.emplace (entry.key, held.size());
        held.push_back (std::move (entry));
        return true;
    }

    auto& there = held[found->second];
    // A changed name loses to whichever entry already holds it, changed or not.
    if (entry.keyChanged)
    {
        outNames.add (entry.givenName);
        return false;
    }
    // The newcomer's name is exact, so a changed holder is displaced and must be recorded before
    // it is overwritten. An exact holder is a plain duplicate: its value is replaced and nothing
    // is recorded.
    if (there.keyChanged)
        outNames.add (there.givenName);
    there = std::move (entry);
    return true;
}

juce::StringArray SettingsEntries::changed() const
{
    juce::StringArray names;
    for (const auto& entry : held)
        if (entry.keyChanged || entry.valueChanged)
            names.add (StrictXmlReader::toString (entry.key));
    return names;
}

juce::StringPairArray SettingsEntries::toValues() const
{
    // One step: a set per entry would look through every entry before it.
    std::map<juce::String, juce::String> pairs;
    // The map sorts by key, so the order of held is not carried over.
    for (const auto& entry : held)
        pairs.emplace (StrictXmlReader::toString (entry.key), StrictXmlReader::toString (entry.value));
    juce::StringPairArray values (false);   // key names are case-sensitive
    values.addMap (pairs);
    return values;
}

juce::String SettingsEntries::shown (std::string_view utf8)
{
    std::string text;
    for (std::size_t at = 0, length = 0; at < utf8.size(); at += length)
    {
        const auto c = Utf8Text::next (utf8, at, length);
        // Tab and line breaks are legal in XML but are escaped here as well: a tab becomes \x09.
        if (XmlEscaping::canHold (c) && c >= 0x20)
            text.append (utf8.substr (at, length));
        else if (c == Utf8Text::malformed || c < 0x100)
            text += juce::String::formatted ("\\x%02x", c == Utf8Text::malformed ? (unsigned char) utf8[at] : c)
                        .toStdString();
        else
            text += juce::String::formatted ("\\u%04X", c).toStdString();
    }
    return StrictXmlReader::toString (text);
}
