/*
 * Defines the table of preference keys and the rules that turn a stored text into a value.
 * GlobalPreferences passes what it finds in a file to usable(), which checks it by the key's kind
 * and range; when nothing comes back it tries its next source and in the end defaultText(). The
 * lists at the end of the table serve the file limits and the comparison that notifies listeners.
 */
#include "foundation/GlobalPreferenceKeys.h"

#include "platform/AppDataPaths.h"

namespace GlobalPreferenceKeys
{
// Ranges: the engine's block is at most 512 samples; a margin is a positive
// percentage; the rotating log needs a positive size and a sane file count.
const Key bufferSize { "FernhollowBufferSize", Kind::integer, "128", nullptr, 16, 512 };
const Key bufferSafetyMargin { "FernhollowBufferSafetyMargin", Kind::integer, "100", nullptr, 1, 1000 };
// No range here: getUiScaleFactor() rounds and limits what it reads, so a stored 112 is used as
// 110.
const Key uiScaleFactor { "UiScaleFactor", Kind::integer, "100", nullptr };
const Key tooltipsEnabled { "TooltipsEnabled", Kind::boolean, "0", nullptr };
const Key sliderMouseWheel { "SliderMouseWheel", Kind::boolean, "0", nullptr };
// Reads as 1 when the files lack the key, but as 0 when there is no user file to look in.
const Key showWelcomeScreen { "ShowWelcomeScreen", Kind::boolean, "1", "0" };
// Whether an editor shows the welcome screen: every editor's start sets it.
const Key isShowingWelcomeScreen { .name = "IsShowingWelcomeScreen",
                                   .kind = Kind::boolean,
                                   .defaultText = "0",
                                   .noFileText = nullptr,
                                   .setBy = SetBy::program };
const Key bufferSizeNotificationDismissed { "BufferSizeNotificationDismissed", Kind::boolean, "0", nullptr };
const Key windowsPowerPlanNotificationDismissed { "WindowsPowerPlanNotificationDismissed", Kind::boolean, "0",
                                                  nullptr };
const Key serverIpAddress { "ServerIpAddress", Kind::text, "127.0.0.1", nullptr };
const Key audioCaptureFolder { "AudioCaptureFolder", Kind::folder, nullptr, nullptr };
const Key checkForUpdates { "CheckForUpdates", Kind::boolean, "1", nullptr };
const Key autoStartEngine { "AutoStartEngine", Kind::boolean, "1", nullptr };
const Key logLevel { "LogLevel", Kind::text, "off", nullptr };
const Key logNumFiles { "LogNumFiles", Kind::integer, "10", nullptr, 0, 1000 };
// Without a maximum of its own the int limit holds, so 2147483648 is refused.
const Key logFileSize { "LogFileSize", Kind::integer, "10485760", nullptr, 1 };
const Key logFlushLevel { "LogFlushLevel", Kind::text, "warn", nullptr };
const Key osUpgradeNeedsConfirm { "OSUpgradeNeedsConfirm", Kind::boolean, "1", nullptr };
const Key disableOpenGL { "DisableOpenGL", Kind::boolean, "0", nullptr };

// A new key must be added here too: fileLimits() and GlobalPreferences::isProgramState() know only
// the keys listed.
const Key* const all[19] = {
    &bufferSize,
    &bufferSafetyMargin,
    &uiScaleFactor,
    &tooltipsEnabled,
    &sliderMouseWheel,
    &showWelcomeScreen,
    &isShowingWelcomeScreen,
    &bufferSizeNotificationDismissed,
    &windowsPowerPlanNotificationDismissed,
    &serverIpAddress,
    &audioCaptureFolder,
    &checkForUpdates,
    &autoStartEngine,
    &logLevel,
    &logNumFiles,
    &logFileSize,
    &logFlushLevel,
    &osUpgradeNeedsConfirm,
    &disableOpenGL,
};

// The order matters: updateSnapshot() compares the texts by position, the first time with
// initialSnapshot in GlobalPreferences.cpp, which must list its texts in the same order.
const Key* const watched[12] = {
    &bufferSize,
    &bufferSafetyMargin,
    &uiScaleFactor,
    &tooltipsEnabled,
    &sliderMouseWheel,
    &showWelcomeScreen,
    &isShowingWelcomeScreen,
    &checkForUpdates,
    &bufferSizeNotificationDismissed,
    &windowsPowerPlanNotificationDismissed,
    &audioCaptureFolder,
    &disableOpenGL,
};

const SettingsFileLimits& fileLimits()
{
    // Built once, at the first call, from the names in `all`.
    static const SettingsFileLimits limits (SettingsFileLimits::defaultMaxContent, [] {
        juce::StringArray names;
        for (const auto* key : all)
            names.add (key->name);
        return names;
    }());
    return limits;
}

namespace
{
    std::optional<juce::int64> parseInteger (const juce::String& stored)
    {
        const auto text = stored.trim();
        const bool negative = text.startsWithChar ('-');
        const auto digits = negative || text.startsWithChar ('+') ? text.substring (1) : text;

        // A sign alone leaves no digits and is refused. Twelve digits, leading zeros included, fit
        // easily in 64 bits, so neither the conversion nor the negation can overflow.
        if (digits.isEmpty() || digits.length() > 12 || ! digits.containsOnly ("0123456789"))
            return std::nullopt;

        const auto magnitude = digits.getLargeIntValue();
        return negative ? -magnitude : magnitude;
    }
}   // namespace

std::optional<juce::String> usable (const Key& key, const juce::String& stored)
{
    switch (key.kind)
    {
        case Kind::integer:
        {
            const auto value = parseInteger (stored);
            // Compared in 64 bits, before any narrowing to int: for bufferSize, " +0128 " gives
            // "128" and "513" gives nothing.
            if (! value || *value < key.minimum || *value > key.maximum)
                return std::nullopt;
            return juce::String (*value);
        }

        case Kind::boolean:
        {
            // Numbers only: "-3" becomes "1", while "true" is refused.
            const auto value = parseInteger (stored);
            if (! value)
                return std::nullopt;
            return juce::String (*value != 0 ? "1" : "0");
        }

        case Kind::folder:
            // Only the form of the path is checked; the folder need not exist.
            if (! juce::File::isAbsolutePath (stored))
                return std::nullopt;
            return stored;

        case Kind::text: return stored;
    }

    return std::nullopt;
}

juce::String defaultText (const Key& key)
{
    // Asked for at each call, not kept in the table.
    if (key.defaultText == nullptr)
        return AppDataPaths::musicFolder().getFullPathName();

    return key.defaultText;
}

juce::String noFileText (const Key& key)
{
    return key.noFileText != nullptr ? juce::String (key.noFileText) : defaultText (key);
}
}   // namespace GlobalPreferenceKeys
