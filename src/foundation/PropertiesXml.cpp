#include "foundation/PropertiesXml.h"

#include "foundation/CharacterReferenceRepair.h"
#include "foundation/PropertiesEntrySplit.h"
#include "foundation/SingleLineXml.h"
#include "foundation/StrictXmlReader.h"
#include "foundation/Utf16Text.h"
#include "foundation/XmlEscaping.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
using Part = PropertiesEntrySplit::Part;
using Kind = PropertiesEntrySplit::Kind;

std::string_view attribute (const char* const* attributes, std::string_view name)
{
    for (auto* a = attributes; a[0] != nullptr; a += 2)
        if (name == a[0])
            return a[1];
    return {};
}

// Line numbers of offsets met in increasing order, counted once over the text.
class LineNumbers
{
public:
    explicit LineNumbers (std::string_view t) : text (t) {}

    std::int64_t of (std::int64_t offset)
    {
        offset = std::clamp<std::int64_t> (offset, counted, (std::int64_t) text.size());
        line += std::count (text.begin() + counted, text.begin() + offset, '\n');
        counted = offset;
        return line;
    }

private:
    std::string_view text;
    std::int64_t counted = 0, line = 1;
};

// One <VALUE> element read on its own: its name and its value (its first child,
// an element as its one-line text or text as the framework writes it, or else its
// val attribute).
class EntryReading : public StrictXmlReader::Events
{
public:
    explicit EntryReading (const SettingsFileLimits& l) : limits (l) {}

    void begin (const SettingsFileLimits::Tally& tally)
    {
        room = tally.room();
        depth = 0;
        tagLength = 0;
        named = hasChild = overLimits = false;
        name.clear();
        value.clear();
        child.reset();
        stopReason.clear();
    }

    bool startElement (std::string_view element, const char* const* attributes) override
    {
        ++depth;
        if (child)
            return child->startElement (element, attributes) || refuse();
        if (depth == 1)
        {
            tagLength = length;
            name = attribute (attributes, "name");
            value = attribute (attributes, "val");
            named = true;
            return true;
        }
        if (depth == 2 && ! std::exchange (hasChild, true))
        {
            // At most four bytes a character.
            child.emplace ((std::size_t) (4 * room));
            return child->startElement (element, attributes) || refuse();
        }
        return true;
    }

    bool endElement (std::string_view element) override
    {
        --depth;
        if (child)
        {
            if (! child->endElement (element))
                return refuse();
            if (depth == 1)
            {
                value = child->take();
                child.reset();
            }
        }
        return true;
    }

    bool text (std::string_view run) override
    {
        if (child)
            return child->text (run) || refuse();
        if (depth == 1 && ! std::exchange (hasChild, true))
        {
            value.clear();
            XmlEscaping::appendAsFrameworkWrites (value, run, false);
            if (SettingsFileLimits::charactersIn (value) > room)
                return refuse();
        }
        return true;
    }

    std::int64_t tagLength = 0;   // of its start tag, once read
    bool named = false;           // its start tag was read
    bool overLimits = false;
    std::string name, value;

private:
    bool refuse()
    {
        stopReason = "its names and values hold more than the " + juce::String (limits.maxContent())
            + " characters a settings file may hold";
        overLimits = true;
        return false;
    }

    const SettingsFileLimits& limits;
    juce::int64 room = 0;
    int depth = 0;
    bool hasChild = false;
    std::optional<SingleLineXml> child;   // the value being read as an element
};

juce::String lines (std::int64_t first, std::int64_t last)
{
    return first == last ? "line " + juce::String (first)
                         : "lines " + juce::String (first) + " to " + juce::String (last);
}

juce::String nameInQuotes (std::string_view name)
{
    return "\"" + SettingsEntries::shown (name) + "\"";
}

// The framework's reader keeps a tab or a line end written as it is inside a quoted
// attribute value, where an XML parser reads a space in its place: such characters go
// to the parser as references, so that the value read is the framework's. Returns the
// bytes to read (the entry itself where it holds none, else `scratch`) and how many
// bytes the references add inside the entry's first tag.
std::string_view rawWhiteSpaceInValuesAsReferences (std::string_view entry, std::string& scratch,
                                                    std::int64_t& addedInFirstTag)
{
    addedInFirstTag = 0;
    scratch.clear();
    std::size_t copied = 0;
    bool changed = false, inTag = false, firstTag = true;
    char quote = 0;
    for (std::size_t i = 0; i < entry.size(); ++i)
    {
        const char c = entry[i];
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
            else if (c == '\t' || c == '\n' || c == '\r')
            {
                const std::string_view reference = c == '\t' ? "&#9;" : c == '\n' ? "&#10;" : "&#13;";
                scratch.append (entry.substr (copied, i - copied));
                scratch.append (reference);
                copied = i + 1;
                changed = true;
                if (firstTag)
                    addedInFirstTag += (std::int64_t) reference.size() - 1;
            }
        }
        else if (inTag)
        {
            if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                inTag = firstTag = false;
        }
        else if (c == '<')
        {
            if (const auto part = CharacterReferenceRepair::unparsedPartAt (entry, i))
                i = part->end - 1;
            else
                inTag = true;
        }
    }
    if (! changed)
        return entry;
    scratch.append (entry.substr (copied));
    return scratch;
}

// Reads the parts of a split document in turn.
class PropertiesReading
{
public:
    PropertiesReading (std::string_view x, const std::vector<std::int64_t>& r, const SettingsFileLimits& l,
                       PropertiesXml::Read& out)
        : xml (x), repairs (r), limits (l), result (out), tally (l), entry (l), lineOf (x)
    {
    }

    // False when the file is over the limits (result.problem says why).
    bool read (const Part& part)
    {
        const auto element = PropertiesEntrySplit::elementName (xml, part);
        switch (part.kind)
        {
            case Kind::element:
                if (element == "VALUE")
                    return readEntry (part);
                return leaveOut (part, named (part, "<" + SettingsEntries::shown (element) + ">"),
                                 "not a <VALUE> element");
            case Kind::neverClosed:
                return leaveOut (part, named (part, "<" + SettingsEntries::shown (element) + ">"),
                                 element == "VALUE" ? "its element is never closed"
                                                    : "not a <VALUE> element, and never closed");
            case Kind::strayEndTag:
                return leaveOut (
                    part, "an end tag " + SettingsEntries::shown (xml.substr (part.start, part.end - part.start)),
                    "it closes no element");
            case Kind::text: return leaveOut (part, "text", "outside every entry");
            case Kind::afterTheEnd: return leaveOut (part, "what follows </PROPERTIES>", "after the file's end");
            case Kind::cutShort: return leaveOut (part, "the end of the file", "it ends before </PROPERTIES>");
        }
        return true;
    }

private:
    // The entry's name where its start tag gives one, else `otherwise`.
    juce::String named (const Part& part, const juce::String& otherwise) const
    {
        bool found = false;
        const auto name = PropertiesEntrySplit::nameAttribute (xml, part, found);
        return found && ! name.empty() ? nameInQuotes (name) : otherwise;
    }

    bool readEntry (const Part& part)
    {
        entry.begin (tally);
        std::int64_t addedInTag = 0;
        const auto bytes = rawWhiteSpaceInValuesAsReferences (xml.substr (part.start, part.end - part.start), scratch,
                                                              addedInTag);
        const auto read = reader.read (bytes.data(), bytes.size(), entry);
        if (entry.overLimits)
            return refuse (entry.stopReason);
        if (! read.ok)
        {
            const auto name = entry.named && ! entry.name.empty() ? nameInQuotes (entry.name)
                                                                  : named (part, "an entry");
            return leaveOut (part, name, read.malformation.isNotEmpty() ? read.malformation : read.problem);
        }
        if (++valueElements > limits.maxEntries() + limits.numOwnKeys())
            return refuse ("it holds more than the " + juce::String (limits.maxEntries())
                           + " entries a settings file may hold");
        if (entry.name.empty())
            return leaveOut (part, "an entry", "it has no name");

        // The references repaired in this entry: in its start tag (its name or val) or after it.
        bool keyChanged = false, valueChanged = false;
        const auto tagEnd = (std::int64_t) part.start + entry.tagLength - addedInTag;
        while (nextRepair < repairs.size() && repairs[nextRepair] < part.start)
            ++nextRepair;
        for (; nextRepair < repairs.size() && repairs[nextRepair] < part.end; ++nextRepair)
        {
            const bool inTag = repairs[nextRepair] < tagEnd;
            keyChanged = keyChanged
                || (inTag && entry.name.find (XmlEscaping::replacementCharacter) != std::string::npos);
            valueChanged = valueChanged || ! inTag
                || entry.value.find (XmlEscaping::replacementCharacter) != std::string::npos;
        }

        if (! tally.add (entry.name, entry.value))
            return refuse (tally.problemOfAFile());
        result.entries.take (std::move (entry.name), std::move (entry.value), keyChanged, valueChanged);
        return true;
    }

    bool leaveOut (const Part& part, const juce::String& what, const juce::String& why)
    {
        if (result.dropped.size() >= limits.maxEntries() + limits.numOwnKeys())
            return refuse ("it holds more than the " + juce::String (limits.maxEntries() + limits.numOwnKeys())
                           + " entries that cannot be read a settings file may hold");
        auto last = std::max<std::int64_t> (part.start, (std::int64_t) part.end - 1);   // the last byte but white space
        while (last > part.start && juce::CharacterFunctions::isWhitespace (xml[(std::size_t) last]))
            --last;
        const auto first = lineOf.of (part.start);
        result.dropped.add (what + " (" + lines (first, lineOf.of (last)) + ": " + why + ")");
        return true;
    }

    bool refuse (const juce::String& why)
    {
        result.problem = why;
        return false;
    }

    const std::string_view xml;
    const std::vector<std::int64_t>& repairs;
    const SettingsFileLimits& limits;
    PropertiesXml::Read& result;
    SettingsFileLimits::Tally tally;
    EntryReading entry;
    StrictXmlReader::Reader reader;
    std::string scratch;   // an entry whose values hold raw tabs or line ends, as handed to the reader
    LineNumbers lineOf;
    std::size_t nextRepair = 0;
    int valueElements = 0;
};

bool isUtf16Or32WithoutMark (std::string_view bytes)
{
    // '<' in UTF-16 or UTF-32 without a byte-order mark.
    return bytes.size() >= 2 && (bytes[0] == 0 || bytes[1] == 0);
}
}   // namespace

PropertiesXml::Read PropertiesXml::read (const char* data, std::size_t size, const SettingsFileLimits& limits)
{
    Read result;
    const auto notRead = [] (Outcome outcome, const juce::String& problem) {
        Read refused;
        refused.outcome = outcome;
        refused.problem = problem;
        return refused;
    };

    if (size > (std::size_t) std::numeric_limits<std::uint32_t>::max())
        return notRead (Outcome::overLimits, "it is too large to be read");
    std::string_view xml (data, size);
    const auto fromUtf16 = Utf16Text::toUtf8 (xml);
    if (fromUtf16)
    {
        xml = *fromUtf16;
        if (xml.size() > (std::size_t) std::numeric_limits<std::uint32_t>::max())
            return notRead (Outcome::overLimits, "it is too large to be read");
    }
    else if (isUtf16Or32WithoutMark (xml))
        return notRead (Outcome::notSettings, "it is not UTF-8 (it is written in UTF-16 or UTF-32)");

    // References to characters XML cannot hold become U+FFFD before any part is read.
    const auto repair = CharacterReferenceRepair::of (xml);
    if (repair.repaired())
        xml = repair.text;

    const auto split = PropertiesEntrySplit::of (xml);
    switch (split.outcome)
    {
        case PropertiesEntrySplit::Outcome::split: break;
        case PropertiesEntrySplit::Outcome::tooDeep:
            return notRead (Outcome::overLimits,
                            "it holds elements nested more than " + juce::String (PropertiesEntrySplit::maxNesting)
                                + " deep");
        case PropertiesEntrySplit::Outcome::otherOuterElement:
            return notRead (Outcome::notSettings,
                            "its outer element is <" + SettingsEntries::shown (split.outerName)
                                + ">, not <PROPERTIES>");
        case PropertiesEntrySplit::Outcome::noOuterElement:
        {
            // Said as the strict reader finds it, where it does.
            struct Nothing : StrictXmlReader::Events
            {
                bool startElement (std::string_view, const char* const*) override { return true; }
                bool endElement (std::string_view) override { return true; }
                bool text (std::string_view) override { return true; }
            } nothing;
            const auto read = StrictXmlReader::read (xml.data(), xml.size(), nothing);
            return notRead (Outcome::notSettings,
                            read.malformation.isNotEmpty() ? read.problem
                                                           : juce::String ("it holds no <PROPERTIES> element to read"));
        }
    }

    PropertiesReading reading (xml, repair.offsets, limits, result);
    for (const auto& part : split.parts)
        if (! reading.read (part))
            return notRead (Outcome::overLimits, result.problem);
    return result;
}
