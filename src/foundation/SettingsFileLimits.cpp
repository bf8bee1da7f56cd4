#include "foundation/SettingsFileLimits.h"

#include "foundation/XmlEscaping.h"

#include <algorithm>

SettingsFileLimits::SettingsFileLimits (juce::int64 maxContentCharacters_)
    : maxContentCharacters (maxContentCharacters_)
{
}

SettingsFileLimits::SettingsFileLimits (juce::int64 maxContentCharacters_, const juce::StringArray& ownKeys)
    : maxContentCharacters (maxContentCharacters_)
{
    for (const auto& key : ownKeys)
        own.emplace_back (key.toStdString());
    std::sort (own.begin(), own.end());
    own.erase (std::unique (own.begin(), own.end()), own.end());
    for (const auto& key : own)
        maxOwnContent += charactersIn (key) + maxOwnValueCharacters;
}

juce::int64 SettingsFileLimits::maxFileBytes() const noexcept
{
    // The most bytes a character of a name or value takes in the file.
    constexpr auto maxBytesPerCharacter = static_cast<juce::int64> (XmlEscaping::maxGrowth);
    return maxBytesPerCharacter * (maxContentCharacters + maxOwnContent)
        + (maxEntries() + numOwnKeys()) * entryLayoutBytes + documentLayoutBytes;
}

bool SettingsFileLimits::isOwnKey (std::string_view utf8Key) const
{
    return std::binary_search (own.begin(), own.end(), utf8Key,
                               [] (std::string_view a, std::string_view b) { return a < b; });
}

juce::int64 SettingsFileLimits::charactersIn (std::string_view utf8) noexcept
{
    // Every byte but a continuation byte starts a character.
    juce::int64 characters = 0;
    for (const auto byte : utf8)
        characters += ((unsigned char) byte & 0xc0) != 0x80 ? 1 : 0;
    return characters;
}

bool SettingsFileLimits::Tally::add (std::string_view key, std::string_view value)
{
    const auto characters = charactersIn (key) + charactersIn (value);
    ++entries;
    if (limits.isOwnKey (key) && charactersIn (value) <= maxOwnValueCharacters)
        ownContent += characters;
    else
    {
        ++otherEntries;
        otherContent += characters;
    }

    if (otherEntries > limits.maxEntries() || entries > limits.maxEntries() + limits.numOwnKeys())
        over = Over::entries;
    else if (otherContent > limits.maxContent())
        over = Over::content;
    else if (ownContent > limits.maxOwnContent)
        over = Over::ownContent;
    return over == Over::nothing;
}

juce::String SettingsFileLimits::Tally::problem (const char* holds, const char* contentHolds) const
{
    switch (over)
    {
        case Over::nothing: break;
        case Over::entries:
            return juce::String (holds) + " more than the " + juce::String (limits.maxEntries())
                + " entries a settings file may hold";
        case Over::content:
            return juce::String (contentHolds) + " more than the " + juce::String (limits.maxContent())
                + " characters a settings file may hold";
        case Over::ownContent:
            return juce::String (holds) + " the program's own settings at more than the "
                + juce::String (limits.maxOwnContent) + " characters they may take";
    }
    return {};
}

juce::int64 SettingsFileLimits::Tally::room() const noexcept
{
    return std::max (limits.maxContent() - otherContent, maxOwnValueCharacters);
}
