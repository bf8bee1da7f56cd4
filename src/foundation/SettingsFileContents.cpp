#include "foundation/SettingsFileContents.h"

#include <juce_data_structures/juce_data_structures.h>

SettingsFileContents SettingsFileContents::read (const juce::File& file)
{
    juce::PropertiesFile::Options options;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = true;
    options.storageFormat = juce::PropertiesFile::storeAsXML;

    juce::PropertiesFile properties (file, options);

    SettingsFileContents contents;
    contents.readable = ! file.exists() || properties.isValidFile();
    if (contents.readable)   // whatever was read before a failure is not trusted
        contents.values = properties.getAllProperties();
    return contents;
}

bool SettingsFileContents::write (const juce::File& file, const juce::StringPairArray& values)
{
    // The layout the framework's property file writes and reads back.
    juce::XmlElement doc ("PROPERTIES");
    for (int i = 0; i < values.size(); ++i)
    {
        auto* e = doc.createNewChildElement ("VALUE");
        e->setAttribute ("name", values.getAllKeys()[i]);

        if (auto child = juce::parseXML (values.getAllValues()[i]))
            e->addChildElement (child.release());
        else
            e->setAttribute ("val", values.getAllValues()[i]);
    }

    return file != juce::File() && ! file.isDirectory() && file.getParentDirectory().createDirectory().wasOk()
        && doc.writeTo (file, {});
}
