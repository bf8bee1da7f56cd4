#include "foundation/SettingsFileContents.h"

#include "foundation/XmlNestingCheck.h"
#include "platform/ExclusiveEntry.h"
#include "platform/RegularFileRead.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdio>
#include <cstring>
#include <vector>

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

juce::String mixedContent()
{
    return "an element holding elements or attributes after text";
}

juce::String tooManyEntries()
{
    return "it holds more than the " + juce::String (SettingsFileContents::maxEntries)
        + " entries a settings file may hold";
}

bool hasElementChild (const juce::XmlElement& element)
{
    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        if (! child->isTextElement())
            return true;
    return false;
}

// The framework writes an element on one line (as its reader hands a value over,
// its own property file too) through a path that writes an element following text
// inside its parent as if it were laid out on lines of its own, with no line end:
// it crashes where it would end a line there, before a child element or between
// attributes once they pass the line's width. The settings never hold such mixed
// content; a document that does is not read.
bool hasTextBeforeNestedElement (const juce::XmlElement& root)
{
    std::vector<const juce::XmlElement*> pending { &root };
    while (! pending.empty())
    {
        const auto* element = pending.back();
        pending.pop_back();
        bool afterText = false;
        for (auto* child = element->getFirstChildElement(); child != nullptr; child = child->getNextElement())
        {
            if (child->isTextElement())
            {
                afterText = true;
                continue;
            }
            if (afterText && (hasElementChild (*child) || child->getNumAttributes() > 1))
                return true;
            pending.push_back (child);
        }
    }
    return false;
}

// The value's own XML as a save hands it to the framework's reader, when it is XML
// that may be written as such; else nothing (the value is written as text).
std::unique_ptr<juce::XmlElement> valueAsXml (const juce::String& value)
{
    if (XmlNestingCheck::of (value, SettingsFileContents::maxValueDepth) != XmlNestingCheck::Verdict::readable)
        return nullptr;
    auto xml = juce::parseXML (value);
    if (xml != nullptr && hasTextBeforeNestedElement (*xml))
        return nullptr;
    return xml;
}

// Whether the framework's XML reader would go into the value as markup: it
// skips white space and reads on only from a '<'. Text with a visible ASCII
// character before its first '<' (a name, a path, "a <b & c" as a user typed
// it) is never read so; a character that some locale may call white space
// (a control or a non-ASCII one) is not taken for such a character.
bool readAsMarkup (const juce::String& value)
{
    for (auto c = value.getCharPointer(); ! c.isEmpty(); ++c)
    {
        const auto ch = *c;
        if (ch == '<')
            return true;
        if (ch > ' ' && ch < 0x7f)
            return false;
    }
    return false;
}

// A save hands every value to the framework's XML reader (the framework's own
// save too): a file holding a value it must not be given is refused whole.
// Plain text is never read as markup, whatever characters it holds.
SettingsFileContents refuseUnsafeValues (SettingsFileContents contents)
{
    for (int i = 0; i < contents.values.size(); ++i)
    {
        if (! readAsMarkup (contents.values.getAllValues()[i]))
            continue;
        const auto verdict = XmlNestingCheck::of (contents.values.getAllValues()[i],
                                                  SettingsFileContents::maxValueDepth);
        if (verdict != XmlNestingCheck::Verdict::readable)
            return refusal ("the value of \"" + contents.values.getAllKeys()[i] + "\" holds "
                            + XmlNestingCheck::describe (verdict, SettingsFileContents::maxValueDepth));
        if (contents.values.getAllValues()[i].trimStart().startsWithChar ('<'))
            if (const auto xml = juce::parseXML (contents.values.getAllValues()[i]);
                xml != nullptr && hasTextBeforeNestedElement (*xml))
                return refusal ("the value of \"" + contents.values.getAllKeys()[i] + "\" holds " + mixedContent());
    }
    return contents;
}

// A text of the framework's binary layout, up to its zero byte or the end; false,
// and nothing made of it, when its bytes are no well-formed UTF-8.
bool readSettingsBinaryText (juce::MemoryInputStream& in, juce::String& text)
{
    const auto* start = static_cast<const char*> (in.getData()) + in.getPosition();
    const auto length = ::strnlen (start, (std::size_t) in.getNumBytesRemaining());
    in.setPosition (in.getPosition() + (juce::int64) length + 1);
    if (! XmlNestingCheck::isWellFormedUtf8 (start, length))
        return false;
    text = juce::String::fromUTF8 (start, (int) length);
    return true;
}

// The framework's binary layout: an entry count, then key and value texts.
SettingsFileContents parseBinary (const void* data, size_t size)
{
    juce::MemoryInputStream in (data, size, false);
    int count = in.readInt();
    if (count > SettingsFileContents::maxEntries)
        return refusal (tooManyEntries());
    if (count < 0)   // the framework's count down from the lowest would overflow and read on without end
        return refusal ("it gives a negative number of entries");

    SettingsFileContents contents;
    while (--count >= 0 && ! in.isExhausted())
    {
        juce::String key, value;
        if (! readSettingsBinaryText (in, key) || ! readSettingsBinaryText (in, value))
            return refusal ("it holds " + XmlNestingCheck::describe (XmlNestingCheck::Verdict::notUtf8));
        if (key.isNotEmpty())
            contents.values.set (key, value);
    }
    return refuseUnsafeValues (std::move (contents));
}

// The framework's XML layout: <PROPERTIES> with one <VALUE name= val=> per entry, or
// an element inside the VALUE for a value that is XML itself.
SettingsFileContents parseXml (const juce::MemoryBlock& bytes)
{
    const auto text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());

    // The framework's reader takes a call per nested element: a deep file would
    // overflow the stack.
    if (const auto verdict = XmlNestingCheck::of (text); verdict != XmlNestingCheck::Verdict::readable)
        return refusal ("it holds " + XmlNestingCheck::describe (verdict));

    SettingsFileContents contents;
    const auto doc = juce::parseXMLIfTagMatches (text, "PROPERTIES");
    if (doc == nullptr)
    {
        contents.readable = false;
        return contents;
    }
    if (hasTextBeforeNestedElement (*doc))
        return refusal ("it holds " + mixedContent());

    // The entries the framework's load takes, counted as it takes them (the
    // properties' own VALUE elements, not those inside a value's XML): the
    // parse itself takes time in proportion to the bytes.
    int count = 0;
    for (auto* e = doc->getFirstChildElement(); e != nullptr; e = e->getNextElement())
        if (e->hasTagName ("VALUE") && ++count > SettingsFileContents::maxEntries)
            return refusal (tooManyEntries());

    for (auto* e : doc->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = e->getStringAttribute ("name");
        if (name.isNotEmpty())
            contents.values.set (name,
                                 e->getFirstChildElement() != nullptr ? e->getFirstChildElement()->toString (
                                     juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                                                      : e->getStringAttribute ("val"));
    }
    return refuseUnsafeValues (std::move (contents));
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
    return parse (got.bytes.getData(), got.bytes.getSize(), maxBytes);
}

SettingsFileContents SettingsFileContents::parse (const void* data, std::size_t size, juce::int64 maxBytes)
{
    if ((juce::int64) size > maxBytes)
        return refusal ("it is " + juce::String ((juce::int64) size) + " bytes long, more than the "
                        + juce::String (maxBytes) + " a settings file may be");
    if (data == nullptr || size == 0)
        return parseXml ({});

    const auto* bytes = static_cast<const char*> (data);
    juce::MemoryInputStream in (data, size, false);
    const int magic = in.readInt();

    if (magic == binaryMagic)
        return parseBinary (bytes + 4, size - 4);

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
        return parseBinary (out.getData(), out.getDataSize());
    }

    return parseXml (juce::MemoryBlock (data, size));
}

std::unique_ptr<juce::XmlElement> SettingsFileContents::document (const juce::StringPairArray& values)
{
    // The layout the framework's property file writes and reads back.
    auto doc = std::make_unique<juce::XmlElement> ("PROPERTIES");
    for (int i = 0; i < values.size(); ++i)
    {
        auto* e = doc->createNewChildElement ("VALUE");
        e->setAttribute ("name", values.getAllKeys()[i]);

        const auto& value = values.getAllValues()[i];
        if (auto child = valueAsXml (value))
            e->addChildElement (child.release());
        else
            e->setAttribute ("val", value);
    }
    return doc;
}

bool SettingsFileContents::write (const juce::File& file, const juce::StringPairArray& values)
{
    // The framework writes a temporary beside the file and renames it over the file.
    return file != juce::File() && ! file.isDirectory() && file.getParentDirectory().createDirectory().wasOk()
        && document (values)->writeTo (file, {});
}

juce::File SettingsFileContents::keptCopyName (const juce::File& file, int number)
{
    return file.getSiblingFile (file.getFileName() + ".corrupt" + (number > 0 ? "." + juce::String (number) : ""));
}

namespace
{
// Tries the kept names in turn, from the first, until `place` takes one.
template <typename Place>
SettingsFileContents::Kept keepUnderAFreeName (const juce::File& file, Place&& place)
{
    SettingsFileContents::Kept kept;
    if (file == juce::File())
    {
        kept.problem = "no file";
        return kept;
    }
    for (int number = 0; number < SettingsFileContents::maxKeptCopies; ++number)
    {
        const auto name = SettingsFileContents::keptCopyName (file, number);
        const auto result = place (name);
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
    kept.problem = "the names up to "
        + SettingsFileContents::keptCopyName (file, SettingsFileContents::maxKeptCopies - 1).getFileName()
        + " are all taken";
    return kept;
}
}   // namespace

SettingsFileContents::Kept SettingsFileContents::moveAside (const juce::File& file)
{
    return keepUnderAFreeName (file, [&] (const juce::File& name) { return ExclusiveEntry::move (file, name); });
}

SettingsFileContents::Kept SettingsFileContents::keepCopy (const juce::File& file, juce::int64 maxBytes)
{
    const auto got = RegularFileRead::of (file, maxBytes);
    if (got.outcome != RegularFileRead::Outcome::read)
    {
        Kept kept;
        kept.problem = got.outcome == RegularFileRead::Outcome::missing ? juce::String ("it is gone") : got.problem;
        return kept;
    }
    return keepUnderAFreeName (file, [&] (const juce::File& name) {
        return ExclusiveEntry::create (name, got.bytes.getData(), got.bytes.getSize());
    });
}
