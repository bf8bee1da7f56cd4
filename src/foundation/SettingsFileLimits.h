#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>
#include <vector>

// What a settings file may hold, applied alike by every reader and by the writer,
// so that whatever is read can be saved and whatever is saved is read again.
//
// Content is counted in characters of the names and values as the writer writes
// them: a character that XML cannot hold is written as U+FFFD, one character for
// one. The program's own settings (a known set of keys, each value up to
// maxOwnValueCharacters) do not count against the limits: a file that holds as
// much as it may of other programs' settings can still take the program's own.
// An own key with a longer value counts as any other entry.
//
// Any thread.
class SettingsFileLimits
{
public:
    static constexpr int defaultMaxEntries = 2000;
    static constexpr juce::int64 defaultMaxContent = 256 * 1024;
    static constexpr juce::int64 maxOwnValueCharacters = 8192;

    // The layout around an entry and around the whole document, as the writer writes it.
    static constexpr juce::int64 entryLayoutBytes = 32;
    static constexpr juce::int64 documentLayoutBytes = 128;

    // Of no settings of the program's own; implicit, so that a content limit alone will do.
    SettingsFileLimits (juce::int64 maxContentCharacters = defaultMaxContent);
    SettingsFileLimits (juce::int64 maxContentCharacters, const juce::StringArray& ownKeys);

    int maxEntries() const noexcept { return defaultMaxEntries; }
    juce::int64 maxContent() const noexcept { return maxContentCharacters; }
    int numOwnKeys() const noexcept { return (int) own.size(); }

    // The largest file the writer writes of settings within the limits: readers
    // read no more than this.
    juce::int64 maxFileBytes() const noexcept;

    bool isOwnKey (std::string_view utf8Key) const;

    static juce::int64 charactersIn (std::string_view utf8) noexcept;

    // Counts entries one by one, as a reader meets them or the writer writes them.
    class Tally
    {
    public:
        explicit Tally (const SettingsFileLimits& limits) : limits (limits) {}

        // False once the entries counted are more than the limits allow.
        bool add (std::string_view utf8Key, std::string_view utf8Value);

        // The most characters the next value may hold and still fit, whoever's it is.
        juce::int64 room() const noexcept;

        // What is over the limits, of a file read ("it holds more than ...") or of
        // settings to be written ("the settings hold more than ...").
        juce::String problemOfAFile() const { return problem ("it holds", "its names and values hold"); }
        juce::String problemOfSettings() const
        {
            return problem ("the settings hold", "the settings' names and values hold");
        }

    private:
        enum class Over
        {
            nothing,
            entries,
            content,
            ownContent,
        };
        juce::String problem (const char* holds, const char* contentHolds) const;

        const SettingsFileLimits& limits;
        Over over = Over::nothing;
        int entries = 0, otherEntries = 0;
        juce::int64 otherContent = 0, ownContent = 0;
    };

private:
    juce::int64 maxContentCharacters;
    std::vector<std::string> own;    // sorted
    juce::int64 maxOwnContent = 0;   // of the own keys' names and values together
};
