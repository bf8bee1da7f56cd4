#include "foundation/PropertiesXml.h"

#include "foundation/CharacterReferenceRepair.h"
#include "foundation/SingleLineXml.h"
#include "foundation/StrictXmlReader.h"
#include "foundation/XmlEscaping.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
// The reader holds an entry per open element: a file of open tags up to its size
// limit would take gigabytes. Nothing the program writes nests more than a few levels.
constexpr int maxNesting = 100000;

// What a part read on after one left out begins with, in place of what came before.
constexpr std::string_view restOfTheDocument = "<PROPERTIES>";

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

class PropertiesDocument : public StrictXmlReader::Events
{
public:
    PropertiesDocument (const SettingsFileLimits& l, const std::vector<std::int64_t>& r, SettingsEntries& e)
        : limits (l), repairs (r), entries (e), tally (l)
    {
    }

    // Reads on from `origin` of the whole text, after a part left out.
    void beginPart (std::int64_t origin)
    {
        base = origin;
        lastClosedEnd = origin;
        depth = 0;
        openStart = -1;
        inEntry = false;
        child.reset();
    }

    bool startElement (std::string_view name, const char* const* attributes) override
    {
        if (++depth > maxNesting)
            return refuse ("it holds elements nested more than " + juce::String (maxNesting) + " deep");
        if (child)
            return child->startElement (name, attributes) || refuse (tooMuch());
        if (depth == 1)
        {
            if (name != "PROPERTIES")
            {
                stopReason = "its outer element is <" + StrictXmlReader::toString (name) + ">, not <PROPERTIES>";
                return false;
            }
            lastClosedEnd = base + offset + length;
            return true;
        }
        if (depth == 2)
        {
            openStart = base + offset;
            openTagEnd = openStart + length;
            if (name == "VALUE")
            {
                if (++valueElements > limits.maxEntries() + limits.numOwnKeys())
                    return refuse ("it holds more than the " + juce::String (limits.maxEntries())
                                   + " entries a settings file may hold");
                entryName = attribute (attributes, "name");
                entryValue = attribute (attributes, "val");
                inEntry = true;
                entryHasChild = false;
            }
            return true;
        }
        if (depth == 3 && inEntry && ! std::exchange (entryHasChild, true))
        {
            // At most four bytes a character.
            child.emplace ((std::size_t) (4 * tally.room()));
            return child->startElement (name, attributes) || refuse (tooMuch());
        }
        return true;
    }

    bool endElement (std::string_view name) override
    {
        --depth;
        if (child)
        {
            if (! child->endElement (name))
                return refuse (tooMuch());
            if (depth == 2)
            {
                entryValue = child->take();
                child.reset();
            }
            return true;
        }
        if (depth != 1)
            return true;
        lastClosedEnd = base + offset + length;
        const bool taken = ! std::exchange (inEntry, false) || takeEntry();
        openStart = -1;
        return taken;
    }

    bool text (std::string_view run) override
    {
        if (child)
            return child->text (run) || refuse (tooMuch());
        if (depth == 2 && inEntry && ! std::exchange (entryHasChild, true))
        {
            entryValue.clear();
            XmlEscaping::appendAsFrameworkWrites (entryValue, run, false);
            if (SettingsFileLimits::charactersIn (entryValue) > tally.room())
                return refuse (tooMuch());
        }
        return true;
    }

    // Where the element that the read failed in begins: the entry (or other
    // element) of <PROPERTIES> whose content or start tag it is. -1 when the read
    // failed outside every such element: in the outer structure.
    std::int64_t elementAround (std::string_view xml, std::int64_t failedAt) const
    {
        if (depth >= 2 && openStart >= 0)
            return openStart;
        if (depth != 1 || failedAt < lastClosedEnd)
            return -1;
        const auto tag = xml.substr (0, (std::size_t) failedAt + 1).rfind ('<');
        if (tag == std::string_view::npos || (std::int64_t) tag < lastClosedEnd)
            return -1;
        const auto opening = xml.substr (tag, 2);
        return opening == "</" || opening == "<!" || opening == "<?" ? -1 : (std::int64_t) tag;
    }

    // The name of the entry the read failed in, as the log shows it; empty when not known.
    juce::String failedEntryName (std::string_view xml, std::int64_t start, std::int64_t failedAt) const
    {
        if (depth >= 2 && inEntry)
            return entryName.empty() ? juce::String() : SettingsEntries::shown (entryName);
        // Its start tag was not read: the name as it stands in the tag, if it does.
        const auto tag = xml.substr ((std::size_t) start, (std::size_t) (failedAt - start));
        const auto at = tag.find (" name=\"");
        if (at == std::string_view::npos)
            return {};
        const auto name = tag.substr (at + 7);
        return SettingsEntries::shown (name.substr (0, name.find ('"')));
    }

    bool overLimits = false;

private:
    juce::String tooMuch() const
    {
        return "its names and values hold more than the " + juce::String (limits.maxContent())
            + " characters a settings file may hold";
    }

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

        // The references repaired in this entry: in its start tag (its name or val) or after it.
        bool keyChanged = false, valueChanged = false;
        while (nextRepair < repairs.size() && repairs[nextRepair] < openStart)
            ++nextRepair;
        for (; nextRepair < repairs.size() && repairs[nextRepair] < lastClosedEnd; ++nextRepair)
        {
            const bool inTag = repairs[nextRepair] < openTagEnd;
            keyChanged = keyChanged
                || (inTag && entryName.find (XmlEscaping::replacementCharacter) != std::string::npos);
            valueChanged = valueChanged || ! inTag
                || entryValue.find (XmlEscaping::replacementCharacter) != std::string::npos;
        }

        if (! tally.add (entryName, entryValue))
            return refuse (tally.problemOfAFile());
        entries.take (std::move (entryName), std::move (entryValue), keyChanged, valueChanged);
        return true;
    }

    const SettingsFileLimits& limits;
    const std::vector<std::int64_t>& repairs;
    SettingsEntries& entries;
    SettingsFileLimits::Tally tally;
    std::size_t nextRepair = 0;
    int valueElements = 0;

    std::int64_t base = 0;            // where the part being read begins in the whole text
    std::int64_t lastClosedEnd = 0;   // past the last element of <PROPERTIES> read whole (or its start tag)
    std::int64_t openStart = -1, openTagEnd = -1;   // the element of <PROPERTIES> being read
    int depth = 0;
    bool inEntry = false, entryHasChild = false;
    std::string entryName, entryValue;
    std::optional<SingleLineXml> child;   // the entry's value being read as an element
};

bool beginsElement (std::string_view xml, std::size_t at)
{
    return at + 1 < xml.size() && xml[at] == '<' && xml[at + 1] != '/' && xml[at + 1] != '!' && xml[at + 1] != '?';
}

bool beginsEndOfDocument (std::string_view xml, std::size_t at)
{
    return xml.substr (at, 12) == "</PROPERTIES";
}

// Where the read goes on after the element that starts at `start` failed at
// `failedAt`: the next line that begins as that element's line does (with an
// element at the same indentation, or with the end of <PROPERTIES>), or, when the
// element does not begin its line, the next <VALUE or </PROPERTIES. -1 for none.
std::int64_t nextElement (std::string_view xml, std::int64_t start, std::int64_t failedAt)
{
    const auto newline = xml.substr (0, (std::size_t) start).rfind ('\n');
    const auto lineStart = newline == std::string_view::npos ? 0 : newline + 1;
    const auto indent = xml.substr (lineStart, (std::size_t) start - lineStart);

    if (indent.find_first_not_of (" \t") == std::string_view::npos)
    {
        for (auto at = xml.find ('\n', (std::size_t) failedAt); at != std::string_view::npos;
             at = xml.find ('\n', at + 1))
        {
            const auto line = at + 1;
            if (xml.substr (line, indent.size()) == indent && beginsElement (xml, line + indent.size()))
                return (std::int64_t) (line + indent.size());
            const auto first = xml.find_first_not_of (" \t\r", line);
            if (first != std::string_view::npos && beginsEndOfDocument (xml, first))
                return (std::int64_t) first;
        }
        return -1;
    }

    for (auto at = xml.find ('<', (std::size_t) failedAt + 1); at != std::string_view::npos;
         at = xml.find ('<', at + 1))
    {
        const auto next = xml.substr (at, 7);
        if (beginsEndOfDocument (xml, at)
            || (next.size() == 7 && next.substr (0, 6) == "<VALUE"
                && (next[6] == ' ' || next[6] == '\t' || next[6] == '\n' || next[6] == '/' || next[6] == '>')))
            return (std::int64_t) at;
    }
    return -1;
}

juce::String lines (std::int64_t first, std::int64_t last)
{
    return first == last ? "line " + juce::String (first)
                         : "lines " + juce::String (first) + " to " + juce::String (last);
}
}   // namespace

PropertiesXml::Read PropertiesXml::read (const char* data, std::size_t size, const SettingsFileLimits& limits)
{
    Read result;
    {
        // The whole document as it is, as nearly every file reads.
        const std::vector<std::int64_t> noRepairs;
        PropertiesDocument document (limits, noRepairs, result.entries);
        const auto read = StrictXmlReader::read (data, size, document);
        if (read.ok)
            return result;
        if (document.overLimits)
        {
            Read over;
            over.outcome = Outcome::overLimits;
            over.problem = read.problem;
            return over;
        }
        result.entries = {};
    }

    // Read again, entry by entry.
    const auto repair = CharacterReferenceRepair::of ({ data, size });
    const std::string_view xml = repair.repaired() ? std::string_view (repair.text) : std::string_view (data, size);
    PropertiesDocument document (limits, repair.offsets, result.entries);
    LineNumbers lineOf (xml);

    for (std::int64_t origin = 0;;)
    {
        document.beginPart (origin);
        const auto part = xml.substr ((std::size_t) origin);
        const auto read = origin == 0 ? StrictXmlReader::read (part.data(), part.size(), document)
                                      : StrictXmlReader::read (restOfTheDocument, part.data(), part.size(), document);
        if (read.ok)
            return result;

        const auto failedAt = read.malformedAt < 0 ? -1 : origin + read.malformedAt;
        const auto start = failedAt < 0 || read.cutShort ? -1 : document.elementAround (xml, failedAt);
        const auto next = start < 0 ? -1 : nextElement (xml, start, failedAt);
        if (document.overLimits || next < 0 || result.dropped.size() >= limits.maxEntries() + limits.numOwnKeys())
        {
            Read notRead;
            notRead.outcome = document.overLimits ? Outcome::overLimits : Outcome::notSettings;
            notRead.problem = origin == 0 || failedAt < 0 ? read.problem
                                                          : "it is not well-formed XML (" + read.malformation
                    + " at line " + juce::String (lineOf.of (failedAt)) + ")";
            return notRead;
        }

        const auto name = document.failedEntryName (xml, start, failedAt);
        auto last = next - 1;   // the last byte left out but the white space before the next element
        while (last > start && juce::CharacterFunctions::isWhitespace (xml[(std::size_t) last]))
            --last;
        const auto firstLine = lineOf.of (start);
        result.dropped.add ((name.isNotEmpty() ? "\"" + name + "\"" : juce::String ("an entry")) + " ("
                            + lines (firstLine, lineOf.of (last)) + ": " + read.malformation + ")");
        origin = next;
    }
}
