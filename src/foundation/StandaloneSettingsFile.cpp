#include "foundation/StandaloneSettingsFile.h"

#include "platform/AppDataPaths.h"

namespace
{
SettingsFile::Options standaloneOptions()
{
    SettingsFile::Options options;
    options.maxContentBytes = StandaloneSettingsFile::maxContentBytes;
    return options;
}
}   // namespace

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
