#include "foundation/SettingsFileContents.h"

#include <juce_data_structures/juce_data_structures.h>

namespace
{
constexpr int binaryMagic = (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P');
constexpr int compressedBinaryMagic = (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P');

// How many entries the file says it holds, counted in one pass without parsing it:
// the count of a binary file's header (inside the compression for a compressed
// one), or the number of value elements of an XML file (counted up to one past the
// limit).
juce::int64 declaredEntries (const juce::File& file)
{
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return 0;
    const int magic = stream.readInt();
    if (magic == binaryMagic)
        return stream.readInt();
    if (magic == compressedBinaryMagic)
    {
        juce::GZIPDecompressorInputStream unzipped (new juce::SubregionStream (&stream, 4, -1, false), true);
        return unzipped.readInt();
    }

    const auto text = file.loadFileAsString().toStdString();
    juce::int64 count = 0;
    for (auto at = text.find ("<VALUE"); at != std::string::npos && count <= SettingsFileContents::maxEntries;
         at = text.find ("<VALUE", at + 6))
        ++count;
    return count;
}

// Why the file is refused before parsing, or an empty text.
juce::String refusalOf (const juce::File& file)
{
    const auto bytes = file.getSize();
    if (bytes > SettingsFileContents::maxFileBytes)
        return "it is " + juce::String (bytes) + " bytes long, more than the "
            + juce::String (SettingsFileContents::maxFileBytes) + " a settings file may be";
    const auto entries = declaredEntries (file);
    if (entries > SettingsFileContents::maxEntries)
        return "it holds more than the " + juce::String (SettingsFileContents::maxEntries)
            + " entries a settings file may hold";
    return {};
}
}   // namespace

SettingsFileContents SettingsFileContents::read (const juce::File& file)
{
    if (file.existsAsFile())
    {
        if (auto refusal = refusalOf (file); refusal.isNotEmpty())
        {
            SettingsFileContents refused;
            refused.readable = false;
            refused.problem = std::move (refusal);
            return refused;
        }
    }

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
