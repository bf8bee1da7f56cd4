#include "foundation/PropertiesXml.h"

#include "foundation/CharacterReferenceRepair.h"
#include "foundation/PropertiesEntrySplit.h"
#include "foundation/SingleLineXml.h"
#include "foundation/StrictXmlReader.h"
#include "foundation/Utf16Text.h"
#include "foundation/XmlEscaping.h"

#include <algorithm>
#include <cstring>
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

// The value of an attribute; one with no data where the tag has none.
std::string_view attribute (const char* const* attributes, std::string_view name)
{
    for (auto* a = attributes; a[0] != nullptr; a += 2)
        if (name == a[0])
            return a[1];
    return {};
}

// Line numbers of offsets met mostly in increasing order, counted once over the text
// but for the way back to an offset before the last.
struct LineNumbers
{
    std::int64_t of (std::int64_t offset)
    {
        offset = std::clamp<std::int64_t> (offset, 0, (std::int64_t) text.size());
        if (offset < counted)
            line -= std::count (text.begin() + offset, text.begin() + counted, '\n');
        else
            line += std::count (text.begin() + counted, text.begin() + offset, '\n');
        counted = offset;
        return line;
    }

    // "line 4", or "lines 4 to 6": of the bytes from `first` to `last`.
    juce::String shown (std::int64_t first, std::int64_t last)
    {
        const auto from = of (first), to = of (last);
        return from == to ? "line " + juce::String (from) : "lines " + juce::String (from) + " to " + juce::String (to);
    }

    std::string_view text;
    std::int64_t counted = 0, line = 1;
};

// One <VALUE> element read on its own: its name and its value (its first child,
// an element as its one-line text or text as the framework writes it, or else its
// val attribute), and whether it holds more than the one value the framework reads
// of it or a <VALUE> with a name of its own (the next save would lose what it holds).
class EntryReading : public StrictXmlReader::Events
{
public:
    explicit EntryReading (const SettingsFileLimits& l) : limits (l) {}

    void begin (const SettingsFileLimits::Tally& tally)
    {
        room = tally.room();
        depth = 0;
        children = 0;
        named = holdsAnEntry = overLimits = false;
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
            name = attribute (attributes, "name");
            value = attribute (attributes, "val");
            named = true;
            return true;
        }
        if (depth == 2)
        {
            // Only one with a name: an unnamed one is a value the framework writes.
            holdsAnEntry = holdsAnEntry
                || (PropertiesEntrySplit::namesAlike (element, "VALUE")
                    && attribute (attributes, "name").data() != nullptr);
            if (++children == 1)
            {
                // At most four bytes a character.
                child.emplace ((std::size_t) (4 * room));
                return child->startElement (element, attributes) || refuse();
            }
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
        if (depth == 1 && ++children == 1)
        {
            value.clear();
            XmlEscaping::appendAsFrameworkWrites (value, run, false);
            if (SettingsFileLimits::charactersIn (value) > room)
                return refuse();
        }
        return true;
    }

    // Why the framework's reading of it would lose what it holds (empty: it would not).
    juce::String notAsItIs() const
    {
        if (holdsAnEntry)
            return "it holds a <VALUE> element with a name";
        if (children > 1)
            return "it holds more than one element or text, of which only the first would be kept";
        return {};
    }

    bool named = false;   // its start tag was read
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
    int depth = 0, children = 0;
    bool holdsAnEntry = false;
    std::optional<SingleLineXml> child;   // the value being read as an element
};

// The most bytes of an entry's name a line that names it shows: a name that a
// broken quote ran on through the rest of a file is shown by its beginning.
constexpr std::size_t maxShownNameBytes = 1024;

// The name's beginning, cut where a character begins, when it is longer.
std::string_view nameShown (std::string_view name)
{
    if (name.size() <= maxShownNameBytes)
        return name;
    auto end = maxShownNameBytes;
    while (end > 0 && (static_cast<unsigned char> (name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr (0, end);
}

// cutShort: the name stands for a longer one (nameShown).
juce::String nameInQuotes (std::string_view name, bool cutShort = false)
{
    const auto shown = nameShown (name);
    return "\"" + SettingsEntries::shown (shown) + (cutShort || shown.size() < name.size() ? "...\"" : "\"");
}

// What the rewriting of one entry after another keeps, so that a read allocates
// for it once.
struct Rewriting
{
    std::string scratch;                         // an entry as handed to the reader, where it differs from the file
    std::size_t startTagEnd = 0;                 // in what is handed to the reader: past its own start tag
    std::vector<std::string_view> open;          // the names of the elements open in it, its own first
    PropertiesEntrySplit::OpenNames openNames;   // the same, counted
    std::vector<PropertiesEntrySplit::TagScanner::Mark> marks;   // of the start tag being rewritten
};

// The bytes of one entry as the strict reader is to read them, so that it reads
// what the framework's reader reads of them:
//  - in a quoted value, a tab or a line end becomes a reference (an XML parser reads
//    a space), and a '<' "&lt;", unless a tag of the file's own begins there (<VALUE>,
//    <PROPERTIES> or the end of either): its quote was left open and closes in
//    another entry, and it is refused as it stands;
//  - an attribute right after the quote of the one before it gets a space before it,
//    and a comment or an instruction inside a tag becomes spaces;
//  - between the elements, a comment is left out (it may hold "--"), an instruction
//    becomes one the parser takes (its name may be "xml"), a declaration is left out;
//  - white space between a '<' and the name after it is left out;
//  - a vertical tab or a form feed, white space to the framework's reader but no
//    character XML holds, becomes a space in a tag (outside its quoted values) and in
//    a run of text that is white space alone (which that reader drops: a run goes on
//    over comments); in other text it stays, and the strict reader refuses it;
//  - an end tag ends the innermost element open, as the split reads it, unless it
//    names another one open (or the outer element): written otherwise ("</ value>",
//    "</VALEU>"), it is written as that element's end tag.
// Returns the entry itself where nothing changes, else `rewriting.scratch`.
std::string_view asTheFrameworkReadsIt (std::string_view entry, Rewriting& rewriting)
{
    constexpr auto none = std::string_view::npos;
    using TagKind = PropertiesEntrySplit::TagScanner::Kind;
    auto& scratch = rewriting.scratch;
    auto& open = rewriting.open;
    auto& openNames = rewriting.openNames;
    scratch.clear();
    rewriting.startTagEnd = none;
    for (const auto name : open)
        openNames.close (name);   // what the last entry left open
    open.clear();
    std::size_t copied = 0;
    bool changed = false;
    const auto replace = [&] (std::size_t from, std::size_t to, std::string_view with) {
        scratch.append (entry.substr (copied, from - copied));
        scratch.append (with);
        copied = to;
        changed = true;
    };
    // A start tag, its quoted values and what stands for white space in it as the
    // split reads them: past its end, or npos where the strict reader is to refuse
    // it as it stands.
    PropertiesEntrySplit::TagScanner tags (entry);
    auto& marks = rewriting.marks;
    // Each vertical tab and form feed from `from` to `to` becomes a space.
    const auto spacesIn = [&] (std::size_t from, std::size_t to) {
        for (auto i = from; i < to; ++i)
            if (entry[i] == '\v' || entry[i] == '\f')
                replace (i, i + 1, " ");
    };
    const auto startTag = [&] (std::size_t at) {
        const auto tag = tags.startTag (at, &marks);
        const auto nameStart = (std::size_t) (tag.name.data() - entry.data());
        if (nameStart != at + 1 && nameStart < entry.size()
            && std::string_view ("/!?<>").find (entry[nameStart]) == none)
            replace (at + 1, nameStart, {});
        auto between = std::min (nameStart + tag.name.size(), entry.size());   // past the name or the last mark
        for (const auto& mark : marks)
        {
            spacesIn (between, mark.start);
            between = mark.end;
            if (! mark.quoted)
            {
                replace (mark.start, mark.end, std::string (mark.end - mark.start, ' '));
                continue;
            }
            for (auto i = mark.start + 1; i + 1 < mark.end; ++i)
            {
                const char c = entry[i];
                if (c != '<' && c != '\t' && c != '\n' && c != '\r')
                    continue;
                // A tag of the file's own, a start or an end tag, in any case.
                const auto name = c == '<' ? PropertiesEntrySplit::tagNameAt (entry, i) : std::string_view();
                if (PropertiesEntrySplit::namesAlike (name, "VALUE")
                    || PropertiesEntrySplit::namesAlike (name, "PROPERTIES"))
                    return none;
                replace (i, i + 1, c == '<' ? "&lt;" : c == '\t' ? "&#9;" : c == '\n' ? "&#10;" : "&#13;");
            }
            if (mark.end < entry.size() && std::string_view (" \t\n\v\f\r/>").find (entry[mark.end]) == none)
                replace (mark.end, mark.end, " ");
        }
        spacesIn (between, std::min (tag.end, entry.size()));
        // A broken one is refused with its values as the reader reads them.
        if (tag.kind == TagKind::broken || tag.kind == TagKind::cut)
            return none;
        if (rewriting.startTagEnd == none)
            rewriting.startTagEnd = scratch.size() + (tag.end - copied);
        if (tag.kind == TagKind::opened)
        {
            open.push_back (tag.name);
            openNames.open (tag.name);
        }
        return tag.end;
    };

    // Whether the run of text from `from` is white space alone, up to an element's tag,
    // an instruction, a CDATA section or a declaration, or the end: each run is looked at once.
    CharacterReferenceRepair::Looks runLooks;
    std::pair<std::size_t, bool> runLooked { none, false };
    const auto whiteRun = [&] (std::size_t from) {
        if (runLooked.first == from)
            return runLooked.second;
        bool white = true;
        for (auto j = from; j < entry.size(); ++j)
        {
            if (PropertiesEntrySplit::isWhiteSpace (entry[j]))
                continue;
            if (entry[j] != '<')
                white = false;
            else if (const auto part = CharacterReferenceRepair::unparsedPartAt (entry, j, &runLooks);
                     part && part->closed && part->kind == CharacterReferenceRepair::UnparsedKind::comment)
            {
                j = part->end - 1;
                continue;
            }
            break;
        }
        runLooked = { from, white };
        return white;
    };
    const bool mendWhiteText = entry.find_first_of ("\v\f") != none;
    bool runGoesOn = false;    // over the comment just passed
    std::size_t runFrom = 0;   // where the run of text before the next markup begins
    for (std::size_t i = 0, textFrom = 0; (i = entry.find ('<', i)) != none; textFrom = i)
    {
        if (! runGoesOn)
            runFrom = textFrom;
        if (mendWhiteText && entry.substr (textFrom, i - textFrom).find_first_of ("\v\f") != none && whiteRun (runFrom))
            spacesIn (textFrom, i);
        auto markup = tags.markupAt (i);
        runGoesOn = markup.kind == TagKind::comment;
        if (markup.kind == TagKind::startTag)
        {
            if ((i = startTag (i)) == none)
                break;
            continue;
        }
        if (markup.kind == TagKind::endTag)
        {
            markup = tags.endTag (i);
            if (markup.kind != TagKind::endTag || open.empty()
                || (! PropertiesEntrySplit::namesAlike (markup.name, open.back())
                    && (openNames.has (markup.name) || PropertiesEntrySplit::namesAlike (markup.name, "PROPERTIES"))))
                break;   // the strict reader refuses it, as it stands
            if (entry.substr (i + 2, markup.end - 1 - (i + 2)) != open.back())
                replace (i + 2, markup.end - 1, open.back());
            openNames.close (open.back());
            open.pop_back();
        }
        else if (markup.kind == TagKind::leftOpen)
            break;   // the strict reader refuses it, as it stands
        else if (markup.kind == TagKind::comment || markup.kind == TagKind::declaration)
            replace (i, markup.end, {});
        else if (markup.kind == TagKind::instruction)
            replace (i, markup.end, "<?_?>");
        i = markup.end;
    }
    const auto size = scratch.size() + (entry.size() - copied);
    rewriting.startTagEnd = std::min (rewriting.startTagEnd, size);
    if (! changed)
        return entry;
    scratch.append (entry.substr (copied));
    return scratch;
}

// Reads the parts of a split document in turn.
class PropertiesReading
{
public:
    PropertiesReading (std::string_view x, const SettingsFileLimits& l, PropertiesXml::Read& out)
        : xml (x), limits (l), result (out), tally (l), entry (l), lineOf { x }
    {
    }

    // False when the file is over the limits (result.problem says why).
    bool read (const Part& part)
    {
        if (part.kind == Kind::element && part.entry)
            return readEntry (part);
        const auto [what, why] = described (part);
        return leaveOut (part,
                         part.pieces > 1
                             ? what + " and " + juce::String (part.pieces - 1) + " more parts that are no entries"
                             : what,
                         why);
    }

private:
    // The entry's name where its tag (or the text, read as one) gives one, as an
    // entry's name is read, else `otherwise`.
    juce::String named (const Part& part, const juce::String& otherwise)
    {
        bool found = false;
        const auto name = PropertiesEntrySplit::nameAttribute (marks, xml, part, found);
        if (! found || name.empty())
            return otherwise;
        const auto shown = nameShown (name);
        return nameInQuotes (nameAsRead (shown), shown.size() < name.size());
    }

    // The value of a name attribute, as it stands in a tag the strict reader did not
    // read, as that reader reads it: its references resolved, one to a character XML
    // cannot hold as U+FFFD; as it stands where it holds one the reader refuses.
    std::string nameAsRead (std::string_view name)
    {
        const auto repair = CharacterReferenceRepair::of (name);
        const auto text = repair.repaired() ? std::string_view (repair.text) : name;
        if (text.find ('&') == std::string_view::npos)
            return std::string (text);
        // As the value of an attribute, quoted and rewritten as an entry's is.
        std::string tag = "<n v=\"";
        for (const char c : text)
            tag += c == '"' ? std::string_view ("&quot;") : std::string_view (&c, 1);
        tag += "\"/>";
        struct Value : StrictXmlReader::Events
        {
            bool startElement (std::string_view, const char* const* attributes) override
            {
                value = attributes[1];
                return true;
            }
            bool endElement (std::string_view) override { return true; }
            bool text (std::string_view) override { return true; }
            std::string value;
        } read;
        const auto bytes = asTheFrameworkReadsIt (tag, rewriting);
        return StrictXmlReader::read (bytes.data(), bytes.size(), read).ok ? read.value : std::string (text);
    }

    // What a part that is left out is, and why, as its first piece.
    std::pair<juce::String, juce::String> described (const Part& part)
    {
        const auto element = PropertiesEntrySplit::elementName (xml, part);
        const auto tag = xml.substr (part.start, part.tagEnd - part.start);
        const auto isValue = PropertiesEntrySplit::namesAlike (element, "VALUE");
        const auto shownTag = "<" + SettingsEntries::shown (element) + ">";
        switch (part.kind)
        {
            case Kind::element: return { named (part, shownTag), "not a <VALUE> element" };
            case Kind::neverClosed:
                return { named (part, shownTag),
                         isValue ? "its element is never closed" : "not a <VALUE> element, and never closed" };
            case Kind::oddMarkup: return oddMarkup (part, element);
            case Kind::strayEndTag:
            {
                const bool endTag = tag.substr (0, 2) == "</";
                const auto outer = PropertiesEntrySplit::namesAlike (PropertiesEntrySplit::tagNameAt (tag, 0),
                                                                     "PROPERTIES");
                return { named (part, (endTag ? "an end tag " : "the tag ") + SettingsEntries::shown (tag)),
                         ! outer                              ? "it closes no element"
                             : endTag || tag.ends_with ("/>") ? "entries follow it"
                                                              : "<PROPERTIES> is open already" };
            }
            case Kind::misspeltEnd:
                return { "the end tag " + SettingsEntries::shown (tag), "it ends <PROPERTIES> under another name" };
            case Kind::text:
                return { tag.substr (0, 3) == "<![" ? juce::String ("text") : named (part, "text"),
                         "outside every entry" };
            case Kind::afterTheEnd: return { "what follows </PROPERTIES>", "after the file's end" };
            case Kind::cutShort: return { "the end of the file", "it ends before </PROPERTIES>" };
        }
        return {};
    }

    std::pair<juce::String, juce::String> oddMarkup (const Part& part, std::string_view element)
    {
        const auto at = [this, &part] (std::string_view opening) {
            return xml.substr (part.start, opening.size()) == opening;
        };
        if (at ("<!--"))
            return { named (part, "<!--"), "a comment that is never closed" };
        if (at ("<![CDATA["))
            return { named (part, "<![CDATA["), "a CDATA section that is never closed" };
        const auto opening = "<" + SettingsEntries::shown (element);
        if (at ("<?"))
            return { named (part, opening), "a processing instruction that is never closed" };
        for (const std::string_view keyword : { "<!DOCTYPE", "<!ENTITY", "<!ELEMENT", "<!ATTLIST", "<!NOTATION" })
            if (at (keyword))
                return { named (part, opening), "a declaration that is never closed" };
        return { named (part, opening), "no element, comment or declaration begins with \"<!\"" };
    }

    bool readEntry (const Part& part)
    {
        entry.begin (tally);
        auto bytes = asTheFrameworkReadsIt (xml.substr (part.start, part.end - part.start), rewriting);

        // References to characters XML cannot hold become U+FFFD, in the entry as the
        // reader is to read it, its own start tag (its name or val) apart from what
        // follows it: only a CDATA section of the entry hides a reference from the
        // repair, never a '<' of a quoted value ("&lt;" by now) nor another part.
        const auto tag = CharacterReferenceRepair::of (bytes.substr (0, rewriting.startTagEnd));
        const auto rest = CharacterReferenceRepair::of (bytes.substr (rewriting.startTagEnd));
        if (tag.repaired() || rest.repaired())
        {
            repaired.assign (tag.repaired() ? std::string_view (tag.text) : bytes.substr (0, rewriting.startTagEnd));
            repaired.append (rest.repaired() ? std::string_view (rest.text) : bytes.substr (rewriting.startTagEnd));
            bytes = repaired;
        }
        const auto read = reader.read (bytes.data(), bytes.size(), entry);
        if (entry.overLimits)
            return refuse (entry.stopReason);
        const auto name = entry.named && ! entry.name.empty() ? nameInQuotes (entry.name) : named (part, "an entry");
        if (! read.ok)
            return leaveOut (part, name, read.malformation.isNotEmpty() ? read.malformation : read.problem);
        if (entry.name.empty())
            return leaveOut (part, named (part, "an entry"), "it has no name");
        if (const auto why = entry.notAsItIs(); why.isNotEmpty())
            return leaveOut (part, name, why);
        if (++entriesRead > limits.maxEntries() + limits.numOwnKeys())
            return refuse ("it holds more than the " + juce::String (limits.maxEntries())
                           + " entries a settings file may hold");

        // The references repaired in this entry: in its start tag (its name or val) or after it.
        const bool keyChanged = tag.repaired()
            && entry.name.find (XmlEscaping::replacementCharacter) != std::string::npos;
        const bool valueChanged = rest.repaired()
            || (tag.repaired() && entry.value.find (XmlEscaping::replacementCharacter) != std::string::npos);

        if (! tally.add (entry.name, entry.value))
            return refuse (tally.problemOfAFile());
        if (part.end > part.tagEnd)
            nameTheEntryRunIntoItsEnd (part, name);
        result.entries.take (std::move (entry.name), std::move (entry.value), keyChanged, valueChanged);
        return true;
    }

    // Names what is left out; an entry counts against the entries a file may hold that cannot be read.
    bool leaveOut (const Part& part, const juce::String& what, const juce::String& why)
    {
        if (part.entry && ++entriesLeftOut > limits.maxEntries() + limits.numOwnKeys())
            return refuse ("it holds more than the " + juce::String (limits.maxEntries() + limits.numOwnKeys())
                           + " entries that cannot be read a settings file may hold");
        auto last = std::max<std::int64_t> (part.start, (std::int64_t) part.end - 1);   // the last byte but white space
        while (last > part.start && juce::CharacterFunctions::isWhitespace (xml[(std::size_t) last]))
            --last;
        const auto shownLines = lineOf.shown (part.start, last);
        result.dropped.add (what + " (" + shownLines + ": " + why + ")");
        if (part.kind != Kind::afterTheEnd && part.kind != Kind::cutShort)
        {
            nameTheOthersIn (part, what, shownLines);
            nameTheEntryRunIntoItsEnd (part, what);
        }
        return true;
    }

    // An entry run into the end tag that closes the part (that tag's '>' and the
    // entry's '<' lost: "</VALUE\n  VALUE name="), named by its name.
    void nameTheEntryRunIntoItsEnd (const Part& part, const juce::String& what)
    {
        constexpr std::string_view asWritten = "</VALUE>";
        if (part.kind != Kind::element || part.end <= part.tagEnd
            || (part.end - part.tagEnd >= asWritten.size()
                && std::memcmp (xml.data() + part.end - asWritten.size(), asWritten.data(), asWritten.size()) == 0))
            return;   // no end tag of its own, or one as the writers write it
        const auto at = xml.rfind ('<', part.end - 1);
        if (at < part.tagEnd || std::memchr (xml.data() + at, '=', part.end - at) == nullptr)
            return;   // no end tag of its own, or one that holds no attribute
        bool endTag = false;
        const auto name = PropertiesEntrySplit::tagNameAt (xml, at, &endTag);
        if (! endTag)
            return;
        auto from = (std::size_t) (name.data() - xml.data()) + name.size();
        const auto runInto = PropertiesEntrySplit::nextNameWritten (xml.substr (0, part.end), from);
        if (from == std::string_view::npos || runInto.empty())
            return;
        bool found = false;   // and not the part's own name, written in its end tag ("<VAL>0</UE name=")
        if (const auto own = PropertiesEntrySplit::nameAttribute (marks, xml, part, found);
            found && own.data() == runInto.data())
            return;
        const auto shown = nameShown (runInto);
        result.dropped.add (nameInQuotes (nameAsRead (shown), shown.size() < runInto.size()) + " ("
                            + lineOf.shown ((std::int64_t) at, (std::int64_t) part.end - 1)
                            + ": it stands in the end tag of " + what + ")");
    }

    // Each name attribute in the tag of a part left out past the one that names it:
    // the tag of another entry that an edit ran into it (its end and the next one's
    // '<' lost) is named by its name too. As many at most as a file may hold entries.
    void nameTheOthersIn (const Part& part, const juce::String& what, const juce::String& shownLines)
    {
        bool found = false;
        const auto own = PropertiesEntrySplit::nameAttribute (marks, xml, part, found);
        const auto tag = xml.substr (0, part.tagEnd);
        for (std::size_t from = part.start;;)
        {
            const auto name = PropertiesEntrySplit::nextNameWritten (tag, from);
            if (from == std::string_view::npos)
                return;
            // One written inside another attribute's value, in the other quotes, is text.
            const auto at = (std::size_t) (name.data() - xml.data());
            const auto inAValue = std::any_of (marks.begin(), marks.end(), [&] (const auto& mark) {
                return mark.quoted && mark.start < at - 1 && mark.end > at + name.size() + 1
                    && xml[mark.start] != xml[at - 1];
            });
            if (name.empty() || inAValue || (found && name.data() == own.data()))
                continue;
            if (++othersNamed > limits.maxEntries() + limits.numOwnKeys())
                return;
            const auto shown = nameShown (name);
            result.dropped.add (nameInQuotes (nameAsRead (shown), shown.size() < name.size()) + " (" + shownLines
                                + ": it stands in the tag of " + what + ")");
        }
    }

    bool refuse (const juce::String& why)
    {
        result.problem = why;
        return false;
    }

    const std::string_view xml;
    const SettingsFileLimits& limits;
    PropertiesXml::Read& result;
    SettingsFileLimits::Tally tally;
    EntryReading entry;
    StrictXmlReader::Reader reader;
    Rewriting rewriting;
    std::string repaired;   // an entry with its references repaired, where it has any
    LineNumbers lineOf;
    std::vector<PropertiesEntrySplit::TagScanner::Mark> marks;   // of the tag of a part left out
    int entriesRead = 0, entriesLeftOut = 0, othersNamed = 0;
};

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
    else if (xml.size() >= 2 && (xml[0] == 0 || xml[1] == 0))   // '<' in UTF-16 or UTF-32 without a byte-order mark
        return notRead (Outcome::notSettings, "it is not UTF-8 (it is written in UTF-16 or UTF-32)");

    const auto split = PropertiesEntrySplit::of (xml, limits.maxEntries() + limits.numOwnKeys());
    switch (split.outcome)
    {
        case PropertiesEntrySplit::Outcome::split: break;
        case PropertiesEntrySplit::Outcome::tooManyEntries:
            return notRead (Outcome::overLimits,
                            "it holds more than the " + juce::String (limits.maxEntries())
                                + " entries a settings file may hold");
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
            // Said as the strict reader finds it, where it does: with a vertical tab or a
            // form feed read as the white space the split read it as, so that it names
            // what stands in the way, not them.
            struct Nothing : StrictXmlReader::Events
            {
                bool startElement (std::string_view, const char* const*) override { return true; }
                bool endElement (std::string_view) override { return true; }
                bool text (std::string_view) override { return true; }
            } nothing;
            auto repair = CharacterReferenceRepair::of (xml);
            if (xml.find_first_of ("\v\f") != std::string_view::npos)
            {
                if (! repair.repaired())
                    repair.text.assign (xml);
                std::replace_if (
                    repair.text.begin(), repair.text.end(), [] (char c) { return c == '\v' || c == '\f'; }, ' ');
            }
            const auto text = repair.text.empty() ? xml : std::string_view (repair.text);
            const auto read = StrictXmlReader::read (text.data(), text.size(), nothing);
            return notRead (Outcome::notSettings,
                            read.malformation.isNotEmpty() ? read.problem
                                                           : juce::String ("it holds no <PROPERTIES> element to read"));
        }
    }

    PropertiesReading reading (xml, limits, result);
    for (const auto& part : split.parts)
        if (! reading.read (part))
            return notRead (Outcome::overLimits, result.problem);
    return result;
}
