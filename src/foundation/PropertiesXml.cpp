#include "foundation/PropertiesXml.h"

#include "foundation/CharacterReferenceRepair.h"
#include "foundation/SingleLineXml.h"
#include "foundation/StrictXmlReader.h"
#include "foundation/XmlEscaping.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
// The reader, and the split into entries, hold an entry per open element: a file of
// open tags up to its size limit would take gigabytes. Nothing the program writes
// nests more than a few levels.
constexpr int maxNesting = 100000;

juce::String nestedTooDeep()
{
    return "it holds elements nested more than " + juce::String (maxNesting) + " deep";
}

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
            return refuse (nestedTooDeep());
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

    // Where the element of <PROPERTIES> that the read is in when it fails begins
    // (-1: it is in none, or only in its start tag), and where the last one read
    // whole ends: the one it failed in begins there or later.
    std::int64_t openElementStart() const { return depth >= 2 ? openStart : -1; }
    std::int64_t endOfLastElementRead() const { return lastClosedEnd; }

    // The name of the entry the read failed in, as the log shows it; empty when not known.
    juce::String failedEntryName (std::string_view xml, std::int64_t start, std::int64_t failedAt) const
    {
        if (depth >= 2 && inEntry)
            return entryName.empty() ? juce::String() : SettingsEntries::shown (entryName);
        // Its start tag was not read: the name as it stands in the tag, if it does.
        const auto tag = xml.substr ((std::size_t) start, (std::size_t) (failedAt - start));
        const auto at = tag.find (" name=");
        if (at == std::string_view::npos || at + 6 >= tag.size() || (tag[at + 6] != '"' && tag[at + 6] != '\''))
            return {};
        const auto name = tag.substr (at + 7);
        return SettingsEntries::shown (name.substr (0, name.find (tag[at + 6])));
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

// The elements directly inside the outer element, one after another, as one
// lexical pass finds them without reading them. It knows comments, CDATA sections
// and processing instructions (as the reference repair skips them), quoted
// attribute values and nesting, and takes a tag as loosely as the framework's
// reader took one, so that an element the strict reader refuses still has an end:
// a name is any run up to white space, '/', '>' or '<'; an end tag closes the
// nearest open element of its name (and every one inside it), or is no more than
// a stray text when none is open; a '<' where a tag cannot hold one breaks the
// tag there, and its element ends before that '<'. Elements are found in order, as
// they are asked for; no recursion, and each byte is looked at a bounded number
// of times whatever the text holds.
class PropertiesEntrySplit
{
public:
    struct Span
    {
        std::int64_t start = 0, end = 0;   // from the element's '<' to past its end
    };

    enum class Found
    {
        span,
        none,       // no more: the outer element has ended
        notSplit,   // the outer structure cannot be split (an unclosed comment, no end, ...)
        tooDeep,    // elements nested more than maxNesting deep
    };

    explicit PropertiesEntrySplit (std::string_view text) : xml (text) {}

    // The first element inside the outer one that begins at or after `from`
    // (asked for in increasing order of `from`).
    Found firstFrom (std::int64_t from, Span& span)
    {
        while (! haveCurrent || current.start < from)
        {
            if (const auto found = next (current); found != Found::span)
                return found;
            haveCurrent = true;
        }
        span = current;
        return Found::span;
    }

private:
    static constexpr auto npos = std::string_view::npos;
    static constexpr std::string_view whiteSpace = " \t\r\n";

    enum class Step
    {
        skipped,   // a comment, a stray end tag or other text
        opened,    // a start tag
        empty,     // an empty element, or one whose tag is broken
        closed,    // an end tag, which closed one or more elements
        notSplit,
        tooDeep,
    };

    Found next (Span& span)
    {
        if (state == State::prolog)
            enterOuterElement();
        if (state != State::content)
            return state == State::ended ? Found::none : failure;

        for (std::size_t start = 0;;)
        {
            switch (step (start))
            {
                case Step::skipped: continue;
                case Step::empty: span = { (std::int64_t) start, (std::int64_t) pos }; return Found::span;
                case Step::closed: state = State::ended; return Found::none;   // the outer element's end
                case Step::notSplit: return fail (Found::notSplit);
                case Step::tooDeep: return fail (Found::tooDeep);
                case Step::opened: break;
            }
            for (std::size_t at = 0; open.size() > 1;)
            {
                switch (step (at))
                {
                    case Step::notSplit: return fail (Found::notSplit);
                    case Step::tooDeep: return fail (Found::tooDeep);
                    case Step::closed:
                        if (open.empty())
                        {
                            // The outer element's end tag closes this one too: it ends before that tag.
                            state = State::ended;
                            span = { (std::int64_t) start, (std::int64_t) at };
                            return Found::span;
                        }
                        break;
                    default: break;
                }
            }
            span = { (std::int64_t) start, (std::int64_t) pos };
            return Found::span;
        }
    }

    // Past the prolog and the outer element's start tag.
    void enterOuterElement()
    {
        for (;;)
        {
            const auto at = xml.find ('<', pos);
            if (at == npos)
                break;
            if (const auto part = CharacterReferenceRepair::unparsedPartAt (xml, at))
            {
                if (! part->closed)
                    break;
                pos = part->end;
                continue;
            }
            if (at + 1 < xml.size() && (xml[at + 1] == '!' || xml[at + 1] == '/'))
                break;   // a document type, or an end tag before any start
            const auto tag = startTag (at);
            if (tag == Step::opened)
                state = State::content;
            else if (tag == Step::empty && ! broken)
                state = State::ended;
            else
                break;
            return;
        }
        fail (Found::notSplit);
    }

    // What begins at the next '<' from pos; pos is then past it. `at`: where it begins.
    Step step (std::size_t& at)
    {
        at = xml.find ('<', pos);
        if (at == npos)
            return Step::notSplit;
        if (const auto part = CharacterReferenceRepair::unparsedPartAt (xml, at))
        {
            pos = part->end;
            return part->closed ? Step::skipped : Step::notSplit;
        }
        if (at + 1 < xml.size() && xml[at + 1] == '!')
        {
            pos = at + 2;   // no markup the reader takes: text to it, which it refuses
            return Step::skipped;
        }
        if (at + 1 < xml.size() && xml[at + 1] == '/')
            return endTag (at);
        return startTag (at);
    }

    Step endTag (std::size_t at)
    {
        const auto nameStart = at + 2;
        const auto nameEnd = std::min (xml.find_first_of (" \t\r\n<>", nameStart), xml.size());
        const auto close = xml.find_first_of ("<>", nameEnd);
        if (close == npos)
            return Step::notSplit;
        if (xml[close] == '<')
        {
            pos = close;   // broken: a stray text
            return Step::skipped;
        }
        pos = close + 1;
        const auto name = xml.substr (nameStart, nameEnd - nameStart);
        if (openCount.find (name) == openCount.end())
            return Step::skipped;
        for (;;)
        {
            const auto last = open.back();
            open.pop_back();
            if (const auto counted = openCount.find (last); --counted->second == 0)
                openCount.erase (counted);
            if (last == name)
                return Step::closed;
        }
    }

    // A start tag; `broken` says whether it ended at a '<' that it cannot hold.
    Step startTag (std::size_t at)
    {
        broken = false;
        const auto nameStart = at + 1;
        const auto nameEnd = xml.find_first_of (" \t\r\n/<>", nameStart);
        if (nameEnd == npos)
            return Step::notSplit;
        const auto name = xml.substr (nameStart, nameEnd - nameStart);
        for (auto i = nameEnd;;)
        {
            i = xml.find_first_not_of (whiteSpace, i);
            if (i == npos)
                return Step::notSplit;
            const char c = xml[i];
            if (c == '>')
            {
                pos = i + 1;
                return push (name);
            }
            if (c == '/' && xml.substr (i + 1, 1) == ">")
            {
                pos = i + 2;
                return full() ? Step::tooDeep : Step::empty;
            }
            if (c == '<')
                return breakAt (i);
            if (c != '"' && c != '\'')
            {
                i = std::max (i + 1, std::min (xml.find_first_of (" \t\r\n/<>\"'", i), xml.size()));
                continue;
            }

            // A quoted value: one holding a '<' (which the reader refuses) ends at its
            // quote when the rest of the tag is well-formed; else the quote is taken as
            // never closed and the tag breaks at that '<'.
            const auto close = closingQuote (c, i + 1);
            const auto value = xml.substr (i + 1, close == npos ? npos : close - (i + 1));
            const auto lessThan = value.find ('<');
            if (lessThan == npos)
            {
                if (close == npos)
                    return Step::notSplit;
                i = close + 1;
                continue;
            }
            if (close != npos)
                if (const auto rest = restOfTag (close + 1))
                {
                    pos = rest->end;
                    return rest->empty ? Step::empty : push (name);
                }
            return breakAt (i + 1 + lessThan);
        }
    }

    Step breakAt (std::size_t lessThan)
    {
        pos = lessThan;
        broken = true;
        return full() ? Step::tooDeep : Step::empty;
    }

    // Whether one more element would nest too deep.
    bool full() const { return open.size() >= (std::size_t) maxNesting; }

    Step push (std::string_view name)
    {
        if (full())
            return Step::tooDeep;
        open.push_back (name);
        ++openCount[name];
        return Step::opened;
    }

    struct RestOfTag
    {
        std::size_t end;
        bool empty;
    };

    // The attributes after a quoted value up to the tag's '>' or "/>", when they are
    // well-formed (their values may hold '<'). Checks never look at a byte twice: one
    // that begins where an earlier one failed fails at once.
    std::optional<RestOfTag> restOfTag (std::size_t from)
    {
        if (from < noRestBefore)
            return std::nullopt;
        auto reached = from;
        for (auto i = from;;)
        {
            const auto j = xml.find_first_not_of (whiteSpace, i);
            if (j != npos && xml[j] == '>')
                return RestOfTag { j + 1, false };
            if (j != npos && xml.substr (j, 2) == "/>")
                return RestOfTag { j + 2, true };
            if (j == npos || j == i)
                break;   // no white space before a name
            reached = j;
            const auto nameEnd = xml.find_first_of (" \t\r\n=\"'<>/", j);
            if (nameEnd == npos || nameEnd == j)
                break;
            auto k = xml.find_first_not_of (whiteSpace, nameEnd);
            reached = std::min (k, xml.size());
            if (k == npos || xml[k] != '=')
                break;
            k = xml.find_first_not_of (whiteSpace, k + 1);
            reached = std::min (k, xml.size());
            if (k == npos || (xml[k] != '"' && xml[k] != '\''))
                break;
            const auto close = closingQuote (xml[k], k + 1);
            if (close == npos)
            {
                reached = xml.size();
                break;
            }
            i = reached = close + 1;
        }
        noRestBefore = std::max (noRestBefore, reached + 1);
        return std::nullopt;
    }

    // The next `quote` from `from`. A look from within the stretch that the last look
    // for that quote went over has its answer at once: a quote left open never sends
    // each later one to the same far quote (or to the end) again.
    std::size_t closingQuote (char quote, std::size_t from)
    {
        auto& last = quote == '"' ? lastDoubleQuote : lastSingleQuote;
        if (last.from != npos && from >= last.from && from <= last.found)
            return last.found;
        last = { from, xml.find (quote, from) };
        return last.found;
    }

    Found fail (Found why)
    {
        state = State::failed;
        failure = why;
        return why;
    }

    enum class State
    {
        prolog,
        content,
        ended,
        failed,
    };

    const std::string_view xml;
    State state = State::prolog;
    Found failure = Found::notSplit;
    std::size_t pos = 0;
    bool broken = false;
    std::vector<std::string_view> open;                    // the open elements' names, the outer one first
    std::unordered_map<std::string_view, int> openCount;   // of each name open, how many
    std::size_t noRestBefore = 0;
    struct QuoteLook
    {
        std::size_t from = npos, found = npos;
    };
    QuoteLook lastDoubleQuote, lastSingleQuote;
    Span current;
    bool haveCurrent = false;
};

juce::String lines (std::int64_t first, std::int64_t last)
{
    return first == last ? "line " + juce::String (first)
                         : "lines " + juce::String (first) + " to " + juce::String (last);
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

    // The whole document as it is, as nearly every file reads.
    const std::vector<std::int64_t> noRepairs;
    std::optional<PropertiesDocument> document;
    document.emplace (limits, noRepairs, result.entries);
    auto read = StrictXmlReader::read (data, size, *document);
    if (read.ok)
        return result;
    if (document->overLimits)
        return notRead (Outcome::overLimits, read.problem);
    if (read.malformedAt < 0 || read.cutShort)
        return notRead (Outcome::notSettings, read.problem);

    // Read on entry by entry: an entry the reader refuses is left out whole, its
    // end found by the split, and the read goes on after it. With references
    // repaired, the repaired text is read again from its start.
    const auto repair = CharacterReferenceRepair::of ({ data, size });
    const std::string_view xml = repair.repaired() ? std::string_view (repair.text) : std::string_view (data, size);
    if (repair.repaired())
    {
        result.entries = {};
        document.emplace (limits, repair.offsets, result.entries);
        read = StrictXmlReader::read (xml.data(), xml.size(), *document);
        if (read.ok)
            return result;
    }
    PropertiesEntrySplit split (xml);
    LineNumbers lineOf (xml);

    for (std::int64_t origin = 0;;)
    {
        const auto failedAt = read.malformedAt < 0 ? -1 : origin + read.malformedAt;
        PropertiesEntrySplit::Span span;
        auto found = PropertiesEntrySplit::Found::notSplit;
        if (! document->overLimits && failedAt >= 0 && ! read.cutShort)
        {
            // The element it failed in: the one open, or else the one whose start tag it failed in.
            const auto open = document->openElementStart();
            found = split.firstFrom (open >= 0 ? open : document->endOfLastElementRead(), span);
            if (found == PropertiesEntrySplit::Found::span
                && ((open >= 0 && span.start != open) || failedAt < span.start || failedAt > span.end))
                found = PropertiesEntrySplit::Found::notSplit;
        }
        if (found != PropertiesEntrySplit::Found::span
            || result.dropped.size() >= limits.maxEntries() + limits.numOwnKeys())
        {
            if (found == PropertiesEntrySplit::Found::tooDeep)
                return notRead (Outcome::overLimits, nestedTooDeep());
            return notRead (document->overLimits ? Outcome::overLimits : Outcome::notSettings,
                            origin == 0 || failedAt < 0 ? read.problem
                                                        : "it is not well-formed XML (" + read.malformation
                                    + " at line " + juce::String (lineOf.of (failedAt)) + ")");
        }

        const auto name = document->failedEntryName (xml, span.start, failedAt);
        auto last = span.end - 1;   // the last byte left out but white space
        while (last > span.start && juce::CharacterFunctions::isWhitespace (xml[(std::size_t) last]))
            --last;
        const auto firstLine = lineOf.of (span.start);
        result.dropped.add ((name.isNotEmpty() ? "\"" + name + "\"" : juce::String ("an entry")) + " ("
                            + lines (firstLine, lineOf.of (last)) + ": " + read.malformation + ")");

        origin = span.end;
        document->beginPart (origin);
        const auto part = xml.substr ((std::size_t) origin);
        read = StrictXmlReader::read (restOfTheDocument, part.data(), part.size(), *document);
        if (read.ok)
            return result;
    }
}
