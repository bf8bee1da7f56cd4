#pragma once

#include "foundation/SettingsFile.h"

#include <memory>

// The standalone program's settings file, "<name>.settings" in the program's
// "Standalone" folder (AppDataPaths::standaloneSettingsFile). One object holds
// every key of the file, so the window, the plug-in holder and the capture panel
// share it and no save drops another's keys. Changes are saved 3000 ms after the
// last one and when the object is destroyed. A file that cannot be read gives
// empty settings, is logged and kept as "<name>.settings.corrupt" (SettingsFile).
//
// Message thread.
class StandaloneSettingsFile
{
public:
    // The keys of the file.
    struct Keys
    {
        static inline const juce::String filterState { "filterState" };
        static inline const juce::String audioSetup { "audioSetup" };
        static inline const juce::String shouldMuteInput { "shouldMuteInput" };
        static inline const juce::String windowX { "windowX" };
        static inline const juce::String windowY { "windowY" };
        static inline const juce::String monitorBus { "MonitorBus" };   // followed by a bus index
        static inline const juce::String captureBus { "CaptureBus" };   // followed by a bus index
        static inline const juce::String mainBusGain { "MainBusGain" };
    };

    // The buses that have a MonitorBus and a CaptureBus key: the processor's output buses.
    static constexpr int numBuses = 16;

    // The most its names and values may hold: a plug-in state with a total-recall
    // image of 1 MiB is about 1.4 MB as the base64 text of "filterState", the audio
    // setup a few kB.
    static constexpr juce::int64 maxContentCharacters = 4 * 1024 * 1024;

    // What the file may hold: the keys above (every bus's) are the program's own.
    static const SettingsFileLimits& limits();

    explicit StandaloneSettingsFile (const juce::String& applicationName);
    explicit StandaloneSettingsFile (const juce::File& file);
    ~StandaloneSettingsFile();

    SettingsFile& getSettings() noexcept { return *settings; }
    const juce::File& getFile() const noexcept { return settings->getFile(); }

    // Writes the file now when anything changed since the last save; false when that failed.
    bool saveIfNeeded();
    // The program's last save: on failure the log names what is lost (SettingsFile::saveAtTheEnd).
    bool saveAtTheEnd() { return settings->saveAtTheEnd(); }

private:
    std::unique_ptr<SettingsFile> settings;

    JUCE_DECLARE_NON_COPYABLE (StandaloneSettingsFile)
};
