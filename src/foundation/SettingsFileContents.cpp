#include "foundation/SettingsFileContents.h"

#include "foundation/FirstReport.h"
#include "foundation/Logger.h"
#include "foundation/PropertiesEntrySplit.h"
#include "foundation/PropertiesXml.h"
#include "foundation/SettingsEntries.h"
#include "foundation/SingleLineXml.h"
#include "foundation/StrictXmlReader.h"
#include "foundation/Utf8Text.h"
#include "foundation/XmlEscaping.h"
#include "platform/FileReplacement.h"
#include "platform/RegularFileRead.h"

#include <algorithm>
#include <cstring>

#include <string_view>

namespace
{
constexpr int binaryMagic = (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P');
constexpr int compressedBinaryMagic = (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P');

// A value stored as an element is written as one only this shallow: the
// framework's own load of a file shared with other programs reads it per level.
constexpr int maxElementValueDepth = 32;

SettingsFileContents notRead (const juce::String& problem)
{
    SettingsFileContents contents;
    contents.readable = false;
    contents.problem = problem;
    return contents;
}

juce::String tooLarge (juce::int64 size, juce::int64 maxBytes)
{
    return "it is " + juce::String (size) + " bytes long, more than the " + juce::String (maxBytes)
        + " a settings file may be";
}

// What was read, as the contents of a settings file.
SettingsFileContents contentsOf (const SettingsEntries& entries, juce::StringArray dropped)
{
    SettingsFileContents contents;
    contents.values = entries.toValues();
    contents.dropped = std::move (dropped);
    for (const auto& name : entries.leftOut())
        contents.dropped.add ("\"" + name
                              + "\" (with U+FFFD in place of what a settings file cannot hold, its name is another "
                                "entry's)");
    contents.changed = entries.changed();
    return contents;
}

SettingsFileContents parseXml (const char* data, std::size_t size, const SettingsFileLimits& limits)
{
    const auto read = PropertiesXml::read (data, size, limits);
    if (read.outcome != PropertiesXml::Outcome::read)
        return notRead (read.problem);
    return contentsOf (read.entries, read.dropped);
}

// A text of the framework's binary layout, up to its zero byte or the end; false
// when its bytes are no well-formed UTF-8.
bool readBinaryText (juce::MemoryInputStream& in, std::string_view& text)
{
    const auto* start = static_cast<const char*> (in.getData()) + in.getPosition();
    const auto length = ::strnlen (start, (std::size_t) in.getNumBytesRemaining());
    in.setPosition (in.getPosition() + (juce::int64) length + 1);
    text = { start, length };
    return Utf8Text::isWellFormed (text);
}

// The framework's binary layout: an entry count, then key and value texts. What
// XML cannot hold (it can hold control characters) is read as U+FFFD, as a save
// would write it.
SettingsFileContents parseBinary (const void* data, size_t size, const SettingsFileLimits& limits)
{
    juce::MemoryInputStream in (data, size, false);
    int count = in.readInt();
    if (count > limits.maxEntries() + limits.numOwnKeys())
        return notRead ("it holds more than the " + juce::String (limits.maxEntries())
                        + " entries a settings file may hold");
    if (count < 0)   // the framework's count down from the lowest would overflow and read on without end
        return notRead ("it gives a negative number of entries");

    SettingsEntries entries;
    SettingsFileLimits::Tally tally (limits);
    while (--count >= 0 && ! in.isExhausted())
    {
        std::string_view key, value;
        if (! readBinaryText (in, key) || ! readBinaryText (in, value))
            return notRead ("it holds bytes that are not well-formed UTF-8");
        if (! tally.add (key, value))
            return notRead (tally.problemOfAFile());
        if (! key.empty())
            entries.take (std::string (key), std::string (value));
    }
    return contentsOf (entries, {});
}

// Whether a value is an element in the very form the framework's settings file
// hands over, shallow, free of text and of names with other than ASCII letters,
// digits and _ - . :, so that writing it as an element gives the same string back
// to any reader of the file. The framework's reader (another program's sharing the
// file) takes other letters in a name only as its locale has them, and reads none
// of a file that holds a name it does not take; such a value is written as text.
// So is a <VALUE> element (in any case), which the reader takes for an entry whose
// own end was forgotten.
bool writesAsElement (std::string_view text)
{
    if (text.empty() || text.front() != '<'
        || PropertiesEntrySplit::namesAlike (
            text.substr (1, std::min (text.find_first_of (" \t\r\n/>", 1), text.size()) - 1), "VALUE"))
        return false;
    SingleLineXml again (text.size());
    return StrictXmlReader::read (text.data(), text.size(), again).ok && again.written() == text
        && again.deepest() <= maxElementValueDepth && ! again.holdsText() && again.namesAreAscii();
}
}   // namespace

juce::StringArray SettingsFileContents::notReadAsItIs (const juce::File& file, bool keptAside) const
{
    // Every one is named: a value the log leaves out is a loss nobody is told of.
    const auto list = [] (const juce::StringArray& items, bool quoted) {
        juce::StringArray named;
        for (const auto& item : items)
            named.add (quoted ? "\"" + item + "\"" : item);
        return named.joinIntoString (", ");
    };
    juce::StringArray lines;
    const auto path = file.getFullPathName();
    const juce::String kept = keptAside ? ", and the file is kept aside before it is next written" : "";
    if (! dropped.isEmpty())
        lines.add (
            "The settings file " + path + " holds " + juce::String (dropped.size())
            + (dropped.size() == 1 ? " entry that cannot be read; it is" : " entries that cannot be read; they are")
            + " left out" + kept + ": " + list (dropped, false) + ".");
    if (! changed.isEmpty())
        lines.add ("The settings file " + path
                   + " holds values with characters that a settings file cannot hold; they are read with U+FFFD in "
                     "their place"
                   + kept + ": " + list (changed, true) + ".");
    return lines;
}

SettingsFileContents SettingsFileContents::read (const juce::File& file, const SettingsFileLimits& limits)
{
    const auto maxBytes = limits.maxFileBytes();
    auto got = RegularFileRead::of (file, maxBytes);
    switch (got.outcome)
    {
        case RegularFileRead::Outcome::missing: return {};
        case RegularFileRead::Outcome::notRegular: return notRead (got.problem);
        case RegularFileRead::Outcome::tooLarge: return notRead (tooLarge (got.reportedSize, maxBytes));
        case RegularFileRead::Outcome::failed: return notRead (got.problem);
        case RegularFileRead::Outcome::read: break;
    }
    return parse (got.bytes.getData(), got.bytes.getSize(), limits);
}

SettingsFileContents SettingsFileContents::parse (const void* data, std::size_t size, const SettingsFileLimits& limits)
{
    const auto maxBytes = limits.maxFileBytes();
    if ((juce::int64) size > maxBytes)
        return notRead (tooLarge ((juce::int64) size, maxBytes));
    if (data == nullptr || size == 0)
        return notRead ("it is empty");

    const auto* bytes = static_cast<const char*> (data);
    const int magic = size >= 4 ? (int) juce::ByteOrder::littleEndianInt (bytes) : 0;

    if (magic == binaryMagic)
        return parseBinary (bytes + 4, size - 4, limits);

    if (magic == compressedBinaryMagic)
    {
        // Unpacked no larger than the file may be: a small file can unpack to gigabytes.
        juce::GZIPDecompressorInputStream unzipped (new juce::MemoryInputStream (bytes + 4, size - 4, false), true);
        juce::MemoryBlock plain;
        juce::MemoryOutputStream out (plain, false);
        out.writeFromInputStream (unzipped, maxBytes + 1);
        out.flush();
        if ((juce::int64) out.getDataSize() > maxBytes)
            return notRead ("unpacked it is more than the " + juce::String (maxBytes)
                            + " bytes a settings file may be");
        return parseBinary (out.getData(), out.getDataSize(), limits);
    }

    return parseXml (bytes, size, limits);
}

SettingsFileContents::Layout SettingsFileContents::layout (const juce::StringPairArray& values,
                                                           const SettingsFileLimits& limits)
{
    Layout layout;
    SettingsEntries entries;
    SettingsFileLimits::Tally tally (limits);
    for (int i = 0; i < values.size(); ++i)
    {
        const auto& key = values.getAllKeys()[i];
        const auto& value = values.getAllValues()[i];
        if (key.isNotEmpty())
            entries.take (std::string (key.toRawUTF8(), key.getNumBytesAsUTF8()),
                          { value.toRawUTF8(), value.getNumBytesAsUTF8() });
    }
    layout.leftOut = entries.leftOut();
    for (const auto& entry : entries.entries())
        if (! tally.add (entry.key, entry.value))
        {
            layout.problem = tally.problemOfSettings();
            return layout;
        }
    layout.alteredKeys = entries.changed();

    auto& out = layout.text;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";
    for (const auto& entry : entries.entries())
    {
        out += "  <VALUE name=\"";
        XmlEscaping::appendAttributeValue (out, entry.key);
        if (writesAsElement (entry.value))
        {
            out += "\">";
            out += entry.value;
            out += "</VALUE>\n";
        }
        else
        {
            out += "\" val=\"";
            XmlEscaping::appendAttributeValue (out, entry.value);
            out += "\"/>\n";
        }
    }
    out += "</PROPERTIES>\n";
    jassert ((juce::int64) out.size() <= limits.maxFileBytes());
    return layout;
}

bool SettingsFileContents::write (const juce::File& file, const juce::StringPairArray& values,
                                  const SettingsFileLimits& limits, juce::String* problem,
                                  const Keeping& keepWhatIsThere)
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

    const auto text = layout (values, limits);
    if (text.problem.isNotEmpty())
        return fail (text.problem);
    juce::String why;
    if (! FileReplacement::replace (file, text.text.data(), text.text.size(), why, keepWhatIsThere))
        return fail (why);

    // Once each, when a save has written them so, however many saves do.
    const auto path = file.getFullPathName();
    for (const auto& key : text.alteredKeys)
        if (isFirstReport ("altered " + path + " " + key))
            FH_LOG_LOSS (
                spdlog::level::warn,
                "The value of \"{}\" holds characters that a settings file cannot hold; {} holds U+FFFD in their "
                "place.",
                key.toStdString(), path.toStdString());
    for (const auto& key : text.leftOut)
        if (isFirstReport ("left out " + path + " " + key))
            FH_LOG_LOSS (
                spdlog::level::warn,
                "The setting \"{}\" is not saved in {}: with U+FFFD in place of what a settings file cannot hold, "
                "its name is another entry's.",
                key.toStdString(), path.toStdString());

    return true;
}
