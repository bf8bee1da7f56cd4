#pragma once

// Values of settings files for tests: written as the framework writes them, and
// every key of "Global.settings" off its default.
#include <juce_core/juce_core.h>

#include <map>

namespace fhtest
{
using SettingsValues = std::map<juce::String, juce::String>;

// Writes the values as the framework's writer does (what another program would
// leave), making the folder; false when that failed.
inline bool writeAsTheFrameworkDoes (const juce::File& file, const SettingsValues& values)
{
    juce::XmlElement doc ("PROPERTIES");
    for (const auto& [name, value] : values)
    {
        auto* entry = doc.createNewChildElement ("VALUE");
        entry->setAttribute ("name", name);
        entry->setAttribute ("val", value);
    }
    return file.getParentDirectory().createDirectory().wasOk() && doc.writeTo (file, {});
}

// Every key with a usable value other than its default, as an administrator's
// machine-wide file may hold them.
inline SettingsValues everyGlobalKeyOffItsDefault()
{
    return {
        { "FernhollowBufferSize", "256" },
        { "FernhollowBufferSafetyMargin", "150" },
        { "UiScaleFactor", "120" },
        { "TooltipsEnabled", "1" },
        { "SliderMouseWheel", "1" },
        { "ShowWelcomeScreen", "0" },
        { "IsShowingWelcomeScreen", "1" },
        { "BufferSizeNotificationDismissed", "1" },
        { "WindowsPowerPlanNotificationDismissed", "1" },
        { "ServerIpAddress", "127.0.0.2" },
        { "AudioCaptureFolder", "/data/captures" },
        { "CheckForUpdates", "0" },
        { "AutoStartEngine", "0" },
        { "LogLevel", "debug" },
        { "LogNumFiles", "4" },
        { "LogFileSize", "65536" },
        { "LogFlushLevel", "info" },
        { "OSUpgradeNeedsConfirm", "0" },
        { "DisableOpenGL", "1" },
    };
}
}   // namespace fhtest
