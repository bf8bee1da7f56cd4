/*
 * Ties one SettingsFile to its path and to limits that name the program's own keys, and passes
 * saving on to that object.
 */
#include "foundation/StandaloneSettingsFile.h"

#include "platform/AppDataPaths.h"

namespace
{
SettingsFile::Options standaloneOptions()
{
    SettingsFile::Options options;
    options.limits = StandaloneSettingsFile::limits();
    return options;
}
}   // namespace

const SettingsFileLimits& StandaloneSettingsFile::limits()
{
    // Built on the first call and shared by later ones; the language runs this initialisation once
    // even if threads race for it.
    static const SettingsFileLimits fileLimits (maxContentCharacters, [] {
        juce::StringArray names { Keys::filterState, Keys::audioSetup, Keys::shouldMuteInput,
                                  Keys::windowX,     Keys::windowY,    Keys::mainBusGain };
        // Adds MonitorBus0 and CaptureBus0 up to MonitorBus15 and CaptureBus15: 32 names beside
        // the 6 above.
        for (int bus = 0; bus < numBuses; ++bus)
            names.addArray ({ Keys::monitorBus + juce::String (bus), Keys::captureBus + juce::String (bus) });
        return names;
    }());
    return fileLimits;
}

StandaloneSettingsFile::StandaloneSettingsFile (const juce::String& applicationName)
    : StandaloneSettingsFile (AppDataPaths::standaloneSettingsFile (applicationName))
{
}

StandaloneSettingsFile::StandaloneSettingsFile (const juce::File& file)
    : settings (std::make_unique<SettingsFile> (file, standaloneOptions()))
{
}

StandaloneSettingsFile::~StandaloneSettingsFile() = default;

bool StandaloneSettingsFile::saveIfNeeded()
{
    return settings->saveIfNeeded();
}
