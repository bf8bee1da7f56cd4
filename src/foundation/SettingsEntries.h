#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <unordered_map>
#include <vector>

// The entries of a settings file as the writer writes them and a reader reads them
// back: each name once (a later value of a name takes the earlier one's place) and
// U+FFFD in place of every character that XML cannot hold (a control character,
// U+FFFE, U+FFFF). A name so changed never takes another entry's place: the entry
// whose name needed no change stays (of two changed ones, the first), and the
// other is left out, named in leftOut().
//
// Any thread; one user at a time.
class SettingsEntries
{
public:
    struct Entry
    {
        std::string key, value;
        bool keyChanged = false, valueChanged = false;
        juce::String givenName;   // a changed name as it was given, for the log
    };

    // The next entry, in the order met. `changed`: its name (or its value) already
    // holds U+FFFD in place of what XML cannot hold. False when it was left out.
    bool take (std::string key, std::string value, bool keyChanged = false, bool valueChanged = false);

    const std::vector<Entry>& entries() const noexcept { return held; }
    // The names, as held, of the entries whose name or value holds U+FFFD in place of what was there.
    juce::StringArray changed() const;
    // The names of the entries left out, as they were given (what XML cannot hold shown as \xNN or \uNNNN).
    const juce::StringArray& leftOut() const noexcept { return outNames; }

    juce::StringPairArray toValues() const;

    // A name as the log shows it: what XML cannot hold written out as \xNN or \uNNNN.
    static juce::String shown (std::string_view utf8);

private:
    std::vector<Entry> held;
    std::unordered_map<std::string, std::size_t> index;
    juce::StringArray outNames;
};
