#include "foundation/SettingsFileOpening.h"

#include "foundation/Logger.h"

juce::PropertiesFile::Options settingsFileOptions (const juce::String& applicationName, const juce::String& folderName,
                                                   bool readOnly)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = "settings";
    options.folderName = folderName;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = readOnly;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = readOnly;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

std::unique_ptr<juce::PropertiesFile> openSettingsFile (const juce::File& file,
                                                        const juce::PropertiesFile::Options& options,
                                                        juce::int64 maxBytes)
{
    const auto path = file.getFullPathName().toStdString();

    if (const auto contents = SettingsFileContents::read (file, maxBytes); contents.refused)
    {
        // The framework's own load would wait for a FIFO's writer for ever, read a
        // device without end or take minutes over a huge file.
        const auto aside = SettingsFileContents::keptCopyOf (file);
        if (! options.doNotSave && SettingsFileContents::moveAside (file))
        {
            FH_LOG (spdlog::level::warn,
                    "The settings file {} cannot be read ({}); starting from empty settings (it is kept as {}).", path,
                    contents.problem.toStdString(), aside.getFullPathName().toStdString());
            return std::make_unique<juce::PropertiesFile> (file, options);
        }

        FH_LOG (options.doNotSave ? spdlog::level::warn : spdlog::level::err,
                "The settings file {} cannot be read ({}); starting from empty settings{}.", path,
                contents.problem.toStdString(),
                options.doNotSave
                    ? std::string()
                    : ", which are not saved: it cannot be moved to " + aside.getFullPathName().toStdString());
        return std::make_unique<juce::PropertiesFile> (juce::File(), options);
    }

    auto properties = std::make_unique<juce::PropertiesFile> (file, options);

    if (file.exists() && ! properties->isValidFile())
    {
        // Nothing read from it is trusted, and the first save would replace it.
        properties->getAllProperties().clear();

        const auto copy = SettingsFileContents::keptCopyOf (file);
        const bool kept = ! options.doNotSave && file.existsAsFile() && file.getSize() > 0 && file.copyFileTo (copy);

        FH_LOG (spdlog::level::warn, "The settings file {} cannot be read; starting from empty settings{}.", path,
                kept ? " (a copy is kept as " + copy.getFullPathName().toStdString() + ")" : std::string());
    }

    return properties;
}
