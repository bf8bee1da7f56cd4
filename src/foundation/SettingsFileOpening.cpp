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
        // device without end, take minutes over a huge file or overflow the stack
        // on deeply nested XML.
        if (options.doNotSave)
        {
            FH_LOG (spdlog::level::warn, "The settings file {} cannot be read ({}); starting from empty settings.",
                    path, contents.problem.toStdString());
            return std::make_unique<juce::PropertiesFile> (juce::File(), options);
        }

        const auto kept = SettingsFileContents::moveAside (file);
        if (kept.wasKept())
        {
            FH_LOG (spdlog::level::warn,
                    "The settings file {} cannot be read ({}); starting from empty settings (it is kept as {}).", path,
                    contents.problem.toStdString(), kept.keptAs.getFullPathName().toStdString());
            return std::make_unique<juce::PropertiesFile> (file, options);
        }

        FH_LOG (spdlog::level::err,
                "The settings file {} cannot be read ({}); starting from empty settings, which are not saved: it "
                "cannot be moved aside ({}).",
                path, contents.problem.toStdString(), kept.problem.toStdString());
        return std::make_unique<juce::PropertiesFile> (juce::File(), options);
    }

    auto properties = std::make_unique<juce::PropertiesFile> (file, options);

    if (file.exists() && ! properties->isValidFile())
    {
        // Nothing read from it is trusted, and the first save would replace it.
        properties->getAllProperties().clear();

        std::string copy;
        if (! options.doNotSave && file.existsAsFile() && file.getSize() > 0)
        {
            const auto kept = SettingsFileContents::keepCopy (file, maxBytes);
            copy = kept.wasKept() ? " (a copy is kept as " + kept.keptAs.getFullPathName().toStdString() + ")"
                                  : " (no copy could be kept: " + kept.problem.toStdString() + ")";
        }

        FH_LOG (spdlog::level::warn, "The settings file {} cannot be read; starting from empty settings{}.", path,
                copy);
    }

    return properties;
}
