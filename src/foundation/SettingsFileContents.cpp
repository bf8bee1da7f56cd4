#include "foundation/SettingsFileContents.h"

#include "platform/RegularFileRead.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdio>

namespace
{
constexpr int binaryMagic = (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P');
constexpr int compressedBinaryMagic = (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P');

SettingsFileContents refusal (const juce::String& problem)
{
    SettingsFileContents refused;
    refused.readable = false;
    refused.refused = true;
    refused.problem = problem;
    return refused;
}

juce::String tooManyEntries()
{
    return "it holds more than the " + juce::String (SettingsFileContents::maxEntries)
        + " entries a settings file may hold";
}

// The framework's binary layout: an entry count, then key and value texts.
SettingsFileContents parseBinary (const void* data, size_t size)
{
    juce::MemoryInputStream in (data, size, false);
    int count = in.readInt();
    if (count > SettingsFileContents::maxEntries)
        return refusal (tooManyEntries());

    SettingsFileContents contents;
    while (--count >= 0 && ! in.isExhausted())
    {
        const auto key = in.readString();
        const auto value = in.readString();
        if (key.isNotEmpty())
            contents.values.set (key, value);
    }
    return contents;
}

// The framework's XML layout: <PROPERTIES> with one <VALUE name= val=> per entry, or
// an element inside the VALUE for a value that is XML itself.
SettingsFileContents parseXml (const juce::MemoryBlock& bytes)
{
    const auto text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());

    int count = 0;
    for (int at = text.indexOf ("<VALUE"); at >= 0 && count <= SettingsFileContents::maxEntries;
         at = text.indexOf (at + 6, "<VALUE"))
        ++count;
    if (count > SettingsFileContents::maxEntries)
        return refusal (tooManyEntries());

    SettingsFileContents contents;
    const auto doc = juce::parseXMLIfTagMatches (text, "PROPERTIES");
    if (doc == nullptr)
    {
        contents.readable = false;
        return contents;
    }

    for (auto* e : doc->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = e->getStringAttribute ("name");
        if (name.isNotEmpty())
            contents.values.set (name,
                                 e->getFirstChildElement() != nullptr ? e->getFirstChildElement()->toString (
                                     juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                                                      : e->getStringAttribute ("val"));
    }
    return contents;
}
}   // namespace

SettingsFileContents SettingsFileContents::read (const juce::File& file, juce::int64 maxBytes)
{
    auto got = RegularFileRead::of (file, maxBytes);
    switch (got.outcome)
    {
        case RegularFileRead::Outcome::missing: return {};
        case RegularFileRead::Outcome::notRegular: return refusal (got.problem);
        case RegularFileRead::Outcome::tooLarge:
            return refusal ("it is " + juce::String (got.reportedSize) + " bytes long, more than the "
                            + juce::String (maxBytes) + " a settings file may be");
        case RegularFileRead::Outcome::failed:
        {
            SettingsFileContents unreadable;
            unreadable.readable = false;
            unreadable.problem = got.problem;
            return unreadable;
        }
        case RegularFileRead::Outcome::read: break;
    }

    const auto& bytes = got.bytes;
    juce::MemoryInputStream in (bytes, false);
    const int magic = in.readInt();

    if (magic == binaryMagic)
        return parseBinary (static_cast<const char*> (bytes.getData()) + 4, bytes.getSize() - 4);

    if (magic == compressedBinaryMagic)
    {
        // Unpacked no larger than the file may be: a small file can unpack to gigabytes.
        juce::GZIPDecompressorInputStream unzipped (
            new juce::MemoryInputStream (static_cast<const char*> (bytes.getData()) + 4, bytes.getSize() - 4, false),
            true);
        juce::MemoryBlock plain;
        juce::MemoryOutputStream out (plain, false);
        out.writeFromInputStream (unzipped, maxBytes + 1);
        out.flush();
        if ((juce::int64) out.getDataSize() > maxBytes)
            return refusal ("unpacked it is more than the " + juce::String (maxBytes)
                            + " bytes a settings file may be");
        return parseBinary (out.getData(), out.getDataSize());
    }

    return parseXml (bytes);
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

    // The framework writes a temporary beside the file and renames it over the file.
    return file != juce::File() && ! file.isDirectory() && file.getParentDirectory().createDirectory().wasOk()
        && doc.writeTo (file, {});
}

juce::File SettingsFileContents::keptCopyOf (const juce::File& file)
{
    return file.getSiblingFile (file.getFileName() + ".corrupt");
}

bool SettingsFileContents::moveAside (const juce::File& file)
{
    // rename() moves a link itself, never what it points to, and a FIFO without opening it.
    return file != juce::File()
        && std::rename (file.getFullPathName().toRawUTF8(), keptCopyOf (file).getFullPathName().toRawUTF8()) == 0;
}
