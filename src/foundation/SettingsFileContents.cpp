#include "foundation/SettingsFileContents.h"

#include "foundation/Logger.h"
#include "foundation/SingleLineXml.h"
#include "foundation/StrictXmlReader.h"
#include "foundation/Utf8Text.h"
#include "platform/ExclusiveEntry.h"
#include "platform/FileReplacement.h"
#include "platform/RegularFileRead.h"

#include <cstring>
#include <map>

#include <sys/stat.h>
#include <optional>
#include <string_view>

namespace
{
constexpr int binaryMagic = (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P');
constexpr int compressedBinaryMagic = (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P');

// A value stored as an element is written as one only this shallow: the
// framework's own load of a file shared with other programs reads it per level.
constexpr int maxElementValueDepth = 32;

SettingsFileContents refusal (const juce::String& problem)
{
    SettingsFileContents refused;
    refused.readable = false;
    refused.problem = problem;
    return refused;
}

SettingsFileContents unreadable (const juce::String& problem)
{
    SettingsFileContents contents;
    contents.readable = false;
    contents.problem = problem;
    return contents;
}

juce::String tooManyEntries()
{
    return "it holds more than the " + juce::String (SettingsFileContents::maxEntries)
        + " entries a settings file may hold";
}

juce::String tooMuchContent (juce::int64 maxContent)
{
    return "its names and values hold more than the " + juce::String (maxContent) + " bytes a settings file may hold";
}

juce::String tooLarge (juce::int64 size, juce::int64 maxBytes)
{
    return "it is " + juce::String (size) + " bytes long, more than the " + juce::String (maxBytes)
        + " a settings file may be";
}

std::string_view attribute (const char* const* attributes, std::string_view name)
{
    for (auto* a = attributes; a[0] != nullptr; a += 2)
        if (name == a[0])
            return a[1];
    return {};
}

// The framework's XML layout, as its load takes it: the outer element is
// <PROPERTIES>; each of its <VALUE> elements with a name is an entry, whose value is
// its first child (an element as its one-line text, or text as the framework writes
// it) or else its val attribute. Everything else is read past.
class PropertiesDocument : public StrictXmlReader::Events
{
public:
    explicit PropertiesDocument (juce::int64 maxContentBytes) : maxContent (maxContentBytes) {}

    bool startElement (std::string_view name, const char* const* attributes) override
    {
        if (++depth > SettingsFileContents::maxNesting)
            return refuse ("it holds elements nested more than " + juce::String (SettingsFileContents::maxNesting)
                           + " deep");
        if (child)
            return child->startElement (name, attributes) || refuse (tooMuchContent (maxContent));
        if (depth == 1 && name != "PROPERTIES")
        {
            stopReason = "its outer element is <" + StrictXmlReader::toString (name) + ">, not <PROPERTIES>";
            return false;
        }
        if (depth == 2 && name == "VALUE")
        {
            if (++entries > SettingsFileContents::maxEntries)
                return refuse (tooManyEntries());
            entryName = attribute (attributes, "name");
            entryValue = attribute (attributes, "val");
            inEntry = true;
            entryHasChild = false;
        }
        if (depth == 3 && inEntry && ! std::exchange (entryHasChild, true))
        {
            child.emplace (remaining());
            return child->startElement (name, attributes) || refuse (tooMuchContent (maxContent));
        }
        return true;
    }

    bool endElement (std::string_view name) override
    {
        --depth;
        if (child)
        {
            if (! child->endElement (name))
                return refuse (tooMuchContent (maxContent));
            if (depth == 2)
            {
                entryValue = child->take();
                child.reset();
            }
            return true;
        }
        if (depth == 1 && inEntry)
        {
            inEntry = false;
            return takeEntry();
        }
        return true;
    }

    bool text (std::string_view run) override
    {
        if (child)
            return child->text (run) || refuse (tooMuchContent (maxContent));
        if (depth == 2 && inEntry && ! std::exchange (entryHasChild, true))
        {
            entryValue.clear();
            XmlEscaping::appendAsFrameworkWrites (entryValue, run, false);
            if ((juce::int64) entryValue.size() > remaining())
                return refuse (tooMuchContent (maxContent));
        }
        return true;
    }

    std::map<juce::String, juce::String> entriesRead;
    bool overLimits = false;

private:
    juce::int64 remaining() const { return std::max<juce::int64> (0, maxContent - content); }

    bool refuse (const juce::String& why)
    {
        stopReason = why;
        overLimits = true;
        return false;
    }

    bool takeEntry()
    {
        if (entryName.empty())
            return true;
        content += (juce::int64) (entryName.size() + entryValue.size());
        if (content > maxContent)
            return refuse (tooMuchContent (maxContent));
        entriesRead[StrictXmlReader::toString (entryName)] = StrictXmlReader::toString (entryValue);   // the last wins
        return true;
    }

    const juce::int64 maxContent;
    juce::int64 content = 0;
    int depth = 0;
    int entries = 0;
    bool inEntry = false, entryHasChild = false;
    std::string entryName, entryValue;
    std::optional<SingleLineXml> child;   // the entry's value being read as an element
};

SettingsFileContents parseXml (const char* data, std::size_t size, juce::int64 maxContent)
{
    PropertiesDocument document (maxContent);
    const auto result = StrictXmlReader::read (data, size, document);
    if (result.ok)
    {
        // One step: a set per entry would look through every entry before it.
        SettingsFileContents contents;
        contents.values.addMap (document.entriesRead);
        return contents;
    }
    if (document.overLimits)
        return refusal (result.problem);
    return unreadable (result.problem);
}

// A text of the framework's binary layout, up to its zero byte or the end; false,
// and nothing made of it, when its bytes are no well-formed UTF-8.
bool readBinaryText (juce::MemoryInputStream& in, juce::String& text, juce::int64& content)
{
    const auto* start = static_cast<const char*> (in.getData()) + in.getPosition();
    const auto length = ::strnlen (start, (std::size_t) in.getNumBytesRemaining());
    in.setPosition (in.getPosition() + (juce::int64) length + 1);
    if (! Utf8Text::isWellFormed ({ start, length }))
        return false;
    text = juce::String::fromUTF8 (start, (int) length);
    content += (juce::int64) length;
    return true;
}

// The framework's binary layout: an entry count, then key and value texts.
SettingsFileContents parseBinary (const void* data, size_t size, juce::int64 maxContent)
{
    juce::MemoryInputStream in (data, size, false);
    int count = in.readInt();
    if (count > SettingsFileContents::maxEntries)
        return refusal (tooManyEntries());
    if (count < 0)   // the framework's count down from the lowest would overflow and read on without end
        return refusal ("it gives a negative number of entries");

    std::map<juce::String, juce::String> entries;
    juce::int64 content = 0;
    while (--count >= 0 && ! in.isExhausted())
    {
        juce::String key, value;
        if (! readBinaryText (in, key, content) || ! readBinaryText (in, value, content))
            return unreadable ("it holds bytes that are not well-formed UTF-8");
        if (content > maxContent)
            return refusal (tooMuchContent (maxContent));
        if (key.isNotEmpty())
            entries[key] = value;
    }
    SettingsFileContents contents;
    contents.values.addMap (entries);
    return contents;
}

// Whether a value is an element in the very form the framework's settings file
// hands over, and shallow and free of text, so that writing it as an element gives
// the same string back to any reader of the file.
bool writesAsElement (const juce::String& value)
{
    if (! value.startsWithChar ('<'))
        return false;
    const std::string_view text (value.toRawUTF8(), value.getNumBytesAsUTF8());
    SingleLineXml again (text.size());
    return StrictXmlReader::read (text.data(), text.size(), again).ok && again.written() == text
        && again.deepest() <= maxElementValueDepth && ! again.holdsText();
}
}   // namespace

SettingsFileContents SettingsFileContents::read (const juce::File& file, juce::int64 maxContent)
{
    const auto maxBytes = fileBytesFor (maxContent);
    auto got = RegularFileRead::of (file, maxBytes);
    switch (got.outcome)
    {
        case RegularFileRead::Outcome::missing: return {};
        case RegularFileRead::Outcome::notRegular: return refusal (got.problem);
        case RegularFileRead::Outcome::tooLarge: return refusal (tooLarge (got.reportedSize, maxBytes));
        case RegularFileRead::Outcome::failed: return unreadable (got.problem);
        case RegularFileRead::Outcome::read: break;
    }
    return parse (got.bytes.getData(), got.bytes.getSize(), maxContent);
}

SettingsFileContents SettingsFileContents::parse (const void* data, std::size_t size, juce::int64 maxContent)
{
    const auto maxBytes = fileBytesFor (maxContent);
    if ((juce::int64) size > maxBytes)
        return refusal (tooLarge ((juce::int64) size, maxBytes));
    if (data == nullptr || size == 0)
        return unreadable ("it is empty");

    const auto* bytes = static_cast<const char*> (data);
    const int magic = size >= 4 ? (int) juce::ByteOrder::littleEndianInt (bytes) : 0;

    if (magic == binaryMagic)
        return parseBinary (bytes + 4, size - 4, maxContent);

    if (magic == compressedBinaryMagic)
    {
        // Unpacked no larger than the file may be: a small file can unpack to gigabytes.
        juce::GZIPDecompressorInputStream unzipped (new juce::MemoryInputStream (bytes + 4, size - 4, false), true);
        juce::MemoryBlock plain;
        juce::MemoryOutputStream out (plain, false);
        out.writeFromInputStream (unzipped, maxBytes + 1);
        out.flush();
        if ((juce::int64) out.getDataSize() > maxBytes)
            return refusal ("unpacked it is more than the " + juce::String (maxBytes)
                            + " bytes a settings file may be");
        return parseBinary (out.getData(), out.getDataSize(), maxContent);
    }

    return parseXml (bytes, size, maxContent);
}

SettingsFileContents::Layout SettingsFileContents::layout (const juce::StringPairArray& values, juce::int64 maxContent)
{
    Layout layout;
    juce::int64 content = 0;
    int entries = 0;
    for (int i = 0; i < values.size(); ++i)
        if (values.getAllKeys()[i].isNotEmpty())
        {
            ++entries;
            content += (juce::int64) (values.getAllKeys()[i].getNumBytesAsUTF8()
                                      + values.getAllValues()[i].getNumBytesAsUTF8());
        }
    if (entries > maxEntries)
    {
        layout.problem = "the settings hold " + juce::String (entries) + " entries, more than the "
            + juce::String (maxEntries) + " a settings file may hold";
        return layout;
    }
    if (content > maxContent)
    {
        layout.problem = "the settings' names and values hold " + juce::String (content) + " bytes, more than the "
            + juce::String (maxContent) + " a settings file may hold";
        return layout;
    }

    auto& out = layout.text;
    out.reserve ((std::size_t) (content + entries * entryLayoutBytes + documentLayoutBytes));
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";
    for (int i = 0; i < values.size(); ++i)
    {
        const auto& key = values.getAllKeys()[i];
        const auto& value = values.getAllValues()[i];
        if (key.isEmpty())
            continue;
        out += "  <VALUE name=\"";
        auto altered = XmlEscaping::appendAttributeValue (out, key.toRawUTF8());
        if (writesAsElement (value))
        {
            out += "\">";
            out += value.toRawUTF8();
            out += "</VALUE>\n";
        }
        else
        {
            out += "\" val=\"";
            altered += XmlEscaping::appendAttributeValue (out, value.toRawUTF8());
            out += "\"/>\n";
        }
        if (altered > 0)
            layout.alteredKeys.add (key);
    }
    out += "</PROPERTIES>\n";
    jassert ((juce::int64) out.size() <= fileBytesFor (maxContent));
    return layout;
}

bool SettingsFileContents::write (const juce::File& file, const juce::StringPairArray& values, juce::int64 maxContent,
                                  juce::String* problem, const Keeping& keepWhatIsThere)
{
    const auto fail = [problem] (const juce::String& why) {
        if (problem != nullptr)
            *problem = why;
        return false;
    };
    if (file == juce::File())
        return fail ("no file");
    if (const auto made = file.getParentDirectory().createDirectory(); made.failed())
        return fail ("its folder cannot be made (" + made.getErrorMessage() + ")");

    const auto text = layout (values, maxContent);
    if (text.problem.isNotEmpty())
        return fail (text.problem);
    for (const auto& key : text.alteredKeys)
        FH_LOG (
            spdlog::level::warn,
            "The value of \"{}\" holds characters that a settings file cannot hold; {} holds U+FFFD in their place.",
            key.toStdString(), file.getFullPathName().toStdString());

    juce::String why;
    if (! FileReplacement::replace (file, text.text.data(), text.text.size(), why, keepWhatIsThere))
        return fail (why);
    return true;
}

juce::File SettingsFileContents::keptCopyName (const juce::File& file, int number)
{
    return file.getSiblingFile (file.getFileName() + ".corrupt" + (number > 0 ? "." + juce::String (number) : ""));
}

SettingsFileContents::Kept SettingsFileContents::moveAside (const juce::File& file)
{
    Kept kept;
    if (file == juce::File())
    {
        kept.problem = "no file";
        return kept;
    }
    // The kept names in turn, from the first, until one is free.
    for (int number = 0; number < maxKeptCopies; ++number)
    {
        const auto name = keptCopyName (file, number);
        const auto result = ExclusiveEntry::move (file, name);
        if (result.outcome == ExclusiveEntry::Outcome::done)
        {
            kept.keptAs = name;
            return kept;
        }
        if (result.outcome == ExclusiveEntry::Outcome::failed)
        {
            kept.problem = result.problem;
            return kept;
        }
    }
    kept.problem = "the names up to " + keptCopyName (file, maxKeptCopies - 1).getFileName() + " are all taken";
    return kept;
}

SettingsFileContents::Kept SettingsFileContents::keepUnread (const juce::File& file)
{
    struct stat info
    {
    };
    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};   // gone meanwhile: nothing is there to keep
    if (S_ISREG (info.st_mode) && info.st_size == 0)
        return {};
    return moveAside (file);
}
