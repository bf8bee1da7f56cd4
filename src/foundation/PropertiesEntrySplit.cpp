#include "foundation/PropertiesEntrySplit.h"

#include "foundation/CharacterReferenceRepair.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace
{
constexpr auto npos = std::string_view::npos;
// White space as the framework's reader skips it, before the outer element, between
// elements and inside a tag: XML's four and a vertical tab and a form feed (its
// CharacterFunctions::isWhitespace, in the C locale the program runs in).
constexpr std::string_view whiteSpace = " \t\n\v\f\r";

using Part = PropertiesEntrySplit::Part;
using Kind = PropertiesEntrySplit::Kind;

// A set of bytes, looked up in one step.
struct ByteSet
{
    bool holds[256] = {};

    constexpr explicit ByteSet (std::string_view bytes)
    {
        for (const char c : bytes)
            holds[(unsigned char) c] = true;
    }
};

constexpr ByteSet spaces (whiteSpace), nameEnds (" \t\n\v\f\r/<>=\"'"), runEnds (" \t\n\v\f\r/<>\"'"),
    attributeNameEnds (" \t\n\v\f\r=\"'<>/");

// The first byte from `from` in `set` (npos: none).
std::size_t firstOf (std::string_view text, std::size_t from, const ByteSet& set) noexcept
{
    for (; from < text.size(); ++from)
        if (set.holds[(unsigned char) text[from]])
            return from;
    return npos;
}

// The first byte from `from` that is no white space (npos: none).
std::size_t pastWhiteSpace (std::string_view text, std::size_t from) noexcept
{
    for (; from < text.size(); ++from)
        if (! spaces.holds[(unsigned char) text[from]])
            return from;
    return npos;
}

// The byte at `at`, or 0 past the text's end.
char byteAt (std::string_view text, std::size_t at) noexcept
{
    return at < text.size() ? text[at] : '\0';
}

char upperAscii (char c) noexcept
{
    return c >= 'a' && c <= 'z' ? (char) (c - 'a' + 'A') : c;
}

bool isValueName (std::string_view name) noexcept
{
    return PropertiesEntrySplit::namesAlike (name, "VALUE");
}

// Whether a tag of this name begins an entry: VALUE, even with '!' or '?' typed before it.
bool namesAnEntry (std::string_view tagName) noexcept
{
    if (! tagName.empty() && (tagName[0] == '!' || tagName[0] == '?'))
        tagName.remove_prefix (1);
    return isValueName (tagName);
}

// A declaration a document type holds, read past wherever it stands.
bool isDeclarationAt (std::string_view xml, std::size_t at)
{
    if (const char c = byteAt (xml, at + 2); c != 'D' && c != 'E' && c != 'A' && c != 'N')
        return false;
    for (const std::string_view keyword : { "DOCTYPE", "ENTITY", "ELEMENT", "ATTLIST", "NOTATION" })
        if (xml.substr (at + 2, keyword.size()) == keyword)
        {
            const auto after = at + 2 + keyword.size();
            return after >= xml.size() || spaces.holds[(unsigned char) xml[after]] || xml[after] == '>'
                || xml[after] == '[';
        }
    return false;
}

// The element name of the start tag at `at` (its '<'), past white space, even where a '/' follows its '<'.
[[gnu::always_inline]] inline std::string_view startTagNameAt (std::string_view xml, std::size_t at)
{
    const auto nameStart = std::min (pastWhiteSpace (xml, at + 1), xml.size());
    return xml.substr (nameStart, std::min (firstOf (xml, nameStart, nameEnds), xml.size()) - nameStart);
}

// Where the name of a part whose own tag gives none may be written after that tag (a
// '>' typed into it): up to the next tag, past at most two tags of the outer element
// typed in there (they open nothing), and with the tag of an element whose name a
// "<VALUE" typed in there begins, inside the part ("<VALUE >x<VALUEx name=").
std::size_t whereANameAfterItsTagMayEnd (std::string_view xml, const Part& part)
{
    auto at = xml.find ('<', part.tagEnd);
    for (int outerTags = 0; at != npos && outerTags < 2; ++outerTags)
    {
        // Neither of those where its name begins with another letter.
        const char first = byteAt (xml, at + (byteAt (xml, at + 1) == '/' ? 2 : 1));
        if (! spaces.holds[(unsigned char) first] && upperAscii (first) != 'P' && upperAscii (first) != 'V')
            break;
        bool endTag = false;
        const auto name = PropertiesEntrySplit::tagNameAt (xml, at, &endTag);
        if (PropertiesEntrySplit::namesAlike (name, "PROPERTIES"))
        {
            at = xml.find ('<', at + 1);
            continue;
        }
        if (! endTag && at < part.end && name.size() > 5 && isValueName (name.substr (0, 5)))
            return std::min (xml.find ('>', at), (std::size_t) part.end);
        break;
    }
    return std::min (at, xml.size());
}

class Splitter
{
public:
    Splitter (std::string_view text, int entries)
        : xml (text),
          maxEntryParts (2 * (std::size_t) std::max (entries, 0)),
          maxPieceParts ((std::size_t) std::max (entries, 0))
    {
    }

    PropertiesEntrySplit::Result run()
    {
        if (! enterOuterElement())
            return std::move (result);
        if (! open.empty() && ! readContent())
            return std::move (result);
        if (open.empty())
            readAfterTheEnd();
        return std::move (result);
    }

private:
    using TagKind = PropertiesEntrySplit::TagScanner::Kind;

    static constexpr std::size_t notKept = npos - 1;

    struct Frame
    {
        std::string_view name;
        std::size_t part;   // its place in the parts (the outer element: npos; notKept: none)
    };

    // Past the prolog and the outer element's start tag; false when there is none to read.
    bool enterOuterElement()
    {
        if (xml.substr (0, 3) == "\xef\xbb\xbf")
            pos = 3;
        bool documentTypeLookedFor = false;
        for (;;)
        {
            const auto at = pastWhiteSpace (xml, pos);
            if (at == npos || xml[at] != '<')
                return refuse (PropertiesEntrySplit::Outcome::noOuterElement);
            if (const auto part = tags.unparsedPartAt (at))
            {
                if (! part->readAsSpace())   // left open, or CDATA before any element
                    return refuse (PropertiesEntrySplit::Outcome::noOuterElement);
                pos = part->end;
                continue;
            }
            if (byteAt (xml, at + 1) == '!')
            {
                pos = std::exchange (documentTypeLookedFor, true) ? tags.declarationEnd (at) : documentTypeEnd (at);
                if (pos == npos)
                    return refuse (PropertiesEntrySplit::Outcome::noOuterElement);
                continue;
            }
            if (byteAt (xml, at + 1) == '/')
                return refuse (PropertiesEntrySplit::Outcome::noOuterElement);

            const auto tag = tags.startTag (at);
            if (tag.kind == TagKind::broken || tag.kind == TagKind::cut)
                return refuse (PropertiesEntrySplit::Outcome::noOuterElement);
            if (! PropertiesEntrySplit::namesAlike (tag.name, "PROPERTIES"))
            {
                result.outerName = tag.name;
                return refuse (PropertiesEntrySplit::Outcome::otherOuterElement);
            }
            pos = lastElementEnd = tag.end;
            if (tag.kind == TagKind::opened)
                push (tag.name, npos);
            else if (whatFollows (pos).first == Follows::entry)
            {
                // "<PROPERTIES/>" with entries after it: it ends nothing.
                push (tag.name, npos);
                return add (part (at, pos, Kind::strayEndTag));
            }
            return true;
        }
    }

    // Up to the outer element's end, or the text's; false when the file cannot be read.
    // Comments, CDATA sections, instructions and declarations are read past; one never
    // closed, and a "<!" that begins none, is a part of its own as far as it reads as a
    // tag. A start tag opens an element, but the outer one's among its entries.
    bool readContent()
    {
        while (! open.empty())
        {
            const auto at = xml.find ('<', pos);
            if (open.size() == 1 && ! addText (pos, at == npos ? xml.size() : at))
                return false;
            if (at == npos)
                return endsWithTheText();
            switch (const auto markup = tags.markupAt (at); markup.kind)
            {
                case TagKind::startTag: break;
                case TagKind::endTag:
                case TagKind::leftOpen:
                    if (! (markup.kind == TagKind::endTag ? endTag (at) : oddMarkup (at)))
                        return false;
                    continue;
                case TagKind::cdata:   // text beside the elements
                    if (open.size() == 1 && ! addText (at, markup.end))
                        return false;
                    pos = markup.end;
                    continue;
                default:
                    if (open.size() == 1 && rightAfterAnElement (at))
                        lastElementEnd = markup.end;
                    pos = markup.end;
                    continue;
            }

            const auto tag = tags.startTag (at, mayEndAnEntry() ? &marks : nullptr);
            if (! endEntryLeftOpenBefore (tag.name))
                return false;
            pos = tag.end;
            if (tag.kind == TagKind::empty && open.size() == 1)
                lastElementEnd = pos;
            if (open.size() == 1 && isValueName (tag.name))
                outerStartsInTheEntry = 0;
            if (tag.kind == TagKind::opened && tag.name.size() == 10
                && PropertiesEntrySplit::namesAlike (tag.name, "PROPERTIES"))
            {
                // The outer element's start tag again, among its entries or typed into one: it opens nothing.
                outerStartsInTheEntry += open.size() > 1 ? 1 : 0;
                if (! add (part (at, tag.end, Kind::strayEndTag)))
                    return false;
                continue;
            }
            switch (tag.kind)
            {
                case TagKind::opened:
                    if (open.size() > (std::size_t) PropertiesEntrySplit::maxNesting)
                        return refuse (PropertiesEntrySplit::Outcome::tooDeep);
                    if (! add (part (at, tag.end, Kind::neverClosed), true))
                        return false;
                    push (tag.name, kept ? result.parts.size() - 1 : notKept);
                    break;
                default:   // empty, or broken or cut short
                    if (! add (part (at, tag.end, Kind::element)))
                        return false;
                    break;
            }
        }
        return true;
    }

    void readAfterTheEnd()
    {
        if (const auto at = pastWhatIsReadPast (pos); at != npos)
        {
            const auto last = xml.find_last_not_of (whiteSpace);
            result.parts.push_back (part (at, last + 1, Kind::afterTheEnd));
        }
    }

    // Where the first thing but white space, closed comments and instructions and
    // declarations stands from `from` (npos: nothing does).
    std::size_t pastWhatIsReadPast (std::size_t from)
    {
        for (;;)
        {
            const auto at = pastWhiteSpace (xml, from);
            if (at == npos || xml[at] != '<')
                return at;
            const auto markup = tags.markupAt (at);
            if (! markup.readAsSpace() && markup.kind != TagKind::declaration)
                return at;
            from = markup.end;
        }
    }

    // What follows `from` first, past closed comments and whatever else: an entry's
    // start tag (even with '!' or '?' typed before its name) or another end tag of the
    // outer element (then the outer element's tag at hand is a slip, not its end), a
    // start tag of it (`at`: where), or neither. A look from within the stretch the
    // last one went over has its answer at once: the text is gone over once.
    enum class Follows : std::uint8_t
    {
        nothing,
        entry,
        outerStart,
    };
    std::pair<Follows, std::size_t> whatFollows (std::size_t from)
    {
        if (from >= followsLook.from && from <= followsLook.to)
            return { followsLook.follows, followsLook.to };
        auto at = from;
        auto follows = Follows::nothing;
        for (; (at = xml.find ('<', at)) != npos; ++at)
        {
            if (const auto part = ahead.unparsedPartAt (at); part && part->kind != TagKind::leftOpen)
            {
                at = part->end - 1;
                continue;
            }
            bool end = false;
            const auto name = PropertiesEntrySplit::tagNameAt (xml, at, &end);
            if (PropertiesEntrySplit::namesAlike (name, "PROPERTIES"))
            {
                follows = end ? Follows::entry : Follows::outerStart;
                break;
            }
            if (! end && namesAnEntry (name))
            {
                follows = Follows::entry;
                break;
            }
        }
        followsLook = { from, std::min (at, xml.size()), follows };
        return { follows, std::min (at, xml.size()) };
    }

    // Whether the outer element's end tag just read (`pos` past it; `afterAnEntry`:
    // right after the end of an element right inside the outer one, or of the outer
    // one's start tag) ends it where a start tag of it follows at `next`: a second
    // document appended. Only where the two stand alone between entries: the end tag
    // right after an entry's end (not after a start tag of the outer element that
    // opened nothing, which it pairs with, as the framework's reader pairs them), the
    // start tag, read whole, right after it and before an entry's start tag (past white
    // space, comments, instructions and declarations), no element open inside the
    // outer one, and no start tag of it typed into that entry's elements left for it to
    // pair with. Anywhere else they are typed into an entry (its tag, its value), and
    // cost that entry alone.
    bool aSecondDocumentFollows (bool afterAnEntry, std::size_t next)
    {
        if (! afterAnEntry || open.size() != 1 || outerStartsInTheEntry > 0 || pastWhatIsReadPast (pos) != next)
            return false;
        const auto tag = ahead.startTag (next);
        if (tag.kind != TagKind::opened && tag.kind != TagKind::empty)
            return false;
        bool endTag = false;
        const auto after = pastWhatIsReadPast (tag.end);
        return after != npos && xml[after] == '<'
            && namesAnEntry (PropertiesEntrySplit::tagNameAt (xml, after, &endTag)) && ! endTag;
    }

    // Whether `at` is the first byte but white space after lastElementEnd: looked for
    // once from each place it takes, so that the white space is gone over once.
    bool rightAfterAnElement (std::size_t at)
    {
        if (lastElementEndLooked.first != lastElementEnd)
            lastElementEndLooked = { lastElementEnd, pastWhiteSpace (xml, lastElementEnd) };
        return lastElementEndLooked.second == at;
    }

    // The outer element ends with the text: an element of it still open (a file cut
    // short in it) ends there too, with what it holds.
    bool endsWithTheText()
    {
        if (open.size() > 1)
        {
            const auto index = open[1].part;
            drop (index + 1);
            result.parts[index].end = (std::uint32_t) xml.size();
            result.parts[index].kind = Kind::element;
        }
        open.clear();
        openNames.clear();
        const auto last = xml.find_last_not_of (whiteSpace);
        const auto at = std::max<std::size_t> (last == npos ? 0 : last,
                                               result.parts.empty() ? 0 : result.parts.back().start);
        result.parts.push_back (part (at, xml.size(), Kind::cutShort));
        return true;
    }

    // An end tag closes the nearest open element of its name, and every one inside it
    // (never closed); one of no open name the innermost, or, the last thing in the
    // text, the outer one (misspelt). The outer element's own closes nothing where an
    // entry or another end tag of it follows, nor where a start tag of it follows but
    // for a second document (aSecondDocumentFollows()). False when the file cannot be read.
    bool endTag (std::size_t at)
    {
        const auto [kind, end, name] = tags.endTag (at);
        pos = end;
        if (kind != TagKind::endTag)
        {
            // No end tag the reader takes: text, in the element it stands in; but one
            // that breaks at a '<' ends the innermost element where that is neither an
            // entry nor the outer one, as the framework's reader ends the innermost
            // element at the first '>' after a "</" (so entries after it are no longer
            // held by an element that is no entry).
            if (kind == TagKind::broken && open.size() > 1 && ! isValueName (open.back().name))
            {
                closeInnermost();
                return true;
            }
            return open.size() != 1 || addText (at, end);
        }
        const bool afterAnEntry = rightAfterAnElement (at);
        if (openNames.has (name))
        {
            auto nearest = open.size() - 1;
            while (! PropertiesEntrySplit::namesAlike (open[nearest].name, name))
                --nearest;
            if (const auto [follows, next] = nearest == 0 ? whatFollows (pos) : std::pair { Follows::nothing, npos };
                follows == Follows::entry
                || (follows == Follows::outerStart && ! aSecondDocumentFollows (afterAnEntry, next)))
            {
                // A slip: it ends nothing, and pairs with a <PROPERTIES> typed into the entry.
                outerStartsInTheEntry -= open.size() > 1 || outerStartsInTheEntry > 0 ? 1 : 0;
                return add (part (at, pos, Kind::strayEndTag));
            }
            while (open.size() > nearest + 1)
                if (! popNeverClosed())
                    return false;
            closeInnermost();
            return true;
        }
        if (pastWhatIsReadPast (pos) == npos)
        {
            // The last thing in the text: the outer element's end, its name misspelt.
            while (open.size() > 1)
                if (! popNeverClosed())
                    return false;
            if (! add (part (at, pos, Kind::misspeltEnd)))
                return false;
            closeInnermost();
            return true;
        }
        if (open.size() > 1)
        {
            closeInnermost();
            return true;
        }
        return add (part (at, pos, Kind::strayEndTag));
    }

    // The innermost open element ends with the end tag just read: what it holds is its own.
    void closeInnermost()
    {
        const auto index = open.back().part;
        pop();
        if (open.size() == 1)
            lastElementEnd = pos;
        if (index == npos || index == notKept)
            return;   // the outer element, or one inside what is no longer kept
        drop (index + 1);
        auto& closed = result.parts[index];
        closed.end = (std::uint32_t) pos;
        closed.kind = Kind::element;
        if (! closed.entry && piecesKept > maxPieceParts && index > 0 && canTakeMore (index - 1))
        {
            auto& before = result.parts[index - 1];
            before.end = closed.end;
            before.pieces += closed.pieces;
            result.parts.pop_back();
            --piecesKept;
        }
    }

    // The innermost open element is never closed: its start tag stays a part of its
    // own, and what it holds is read as if it were not there. False: too many entries.
    bool popNeverClosed()
    {
        pop();
        if (overflowDepth != 0 && open.size() < overflowDepth)
        {
            overflowDepth = open.size();
            if (overflowDepth == 1)
                return refuse (PropertiesEntrySplit::Outcome::tooManyEntries);
        }
        return true;
    }

    void push (std::string_view name, std::size_t index)
    {
        open.push_back ({ name, index });
        openNames.open (name);
    }

    void pop()
    {
        openNames.close (open.back().name);
        open.pop_back();
    }

    // Keeps a part, or counts it into the one before; false when the text holds more
    // entries than a file may. `opening`: the start tag of an element that stays open.
    bool add (Part p, bool opening = false)
    {
        kept = false;
        if (overflowDepth != 0)
            return true;   // inside an element that holds more entries than a file may: not kept
        p.entry = givesAnEntry (p);
        if (p.entry)
        {
            if (entriesKept == maxEntryParts)
            {
                if (open.size() == 1)
                    return refuse (PropertiesEntrySplit::Outcome::tooManyEntries);
                overflowDepth = open.size();   // kept only if the element around it is never closed
                return true;
            }
            ++entriesKept;
        }
        else if (! opening && piecesKept >= maxPieceParts && ! result.parts.empty()
                 && canTakeMore (result.parts.size() - 1))
        {
            auto& before = result.parts.back();
            before.end = p.end;
            ++before.pieces;
            return true;
        }
        else
            ++piecesKept;
        result.parts.push_back (p);
        kept = true;
        return true;
    }

    // Whether the part at `index` may take the parts that follow it into its count.
    bool canTakeMore (std::size_t index) const
    {
        const auto& p = result.parts[index];
        return ! p.entry && p.kind != Kind::neverClosed;
    }

    // Drops the parts from `index` on (what an element just closed held).
    void drop (std::size_t index)
    {
        for (auto i = index; i < result.parts.size(); ++i)
            --(result.parts[i].entry ? entriesKept : piecesKept);
        result.parts.resize (std::min (index, result.parts.size()));
        if (overflowDepth != 0 && open.size() < overflowDepth)
            overflowDepth = 0;   // what was not kept was the closed element's own
    }

    // Whether a part about to be kept is an entry's.
    bool givesAnEntry (const Part& p) const
    {
        if (p.kind != Kind::element && p.kind != Kind::neverClosed && p.kind != Kind::oddMarkup)
            return false;
        const auto name = startTagNameAt (xml, p.start);   // as elementName() gives it
        return p.kind == Kind::oddMarkup ? namesAnEntry (name) : isValueName (name);
    }

    // Whether the innermost element is an entry, right inside the outer one: a start tag may end it.
    bool mayEndAnEntry() const { return open.size() == 2 && isValueName (open.back().name); }
    // Whether an entry's start tag is as a writer writes one whose value is an element:
    // with a name in quotes and without val.
    bool holdsItsValueAsAnElement (const Part& p)
    {
        bool named = false, hasVal = false;
        tags.startTag (p.start, &marks);
        PropertiesEntrySplit::attributeOf (xml, marks, "name", named);
        PropertiesEntrySplit::attributeOf (xml, marks, "val", hasVal);
        return named && ! hasVal;
    }

    // False when the text holds more entries than a file may.
    bool addText (std::size_t from, std::size_t to)
    {
        const auto first = pastWhiteSpace (xml, from);
        if (first == npos || first >= to)
            return true;
        auto last = to;
        while (last > first && whiteSpace.find (xml[last - 1]) != npos)
            --last;
        return add (part (first, last, Kind::text));
    }

    // A "<!" or "<?" that begins no closed comment, CDATA section, instruction or
    // declaration: a part of its own, as far as it reads as a tag.
    bool oddMarkup (std::size_t at)
    {
        const auto tag = tags.startTag (at, mayEndAnEntry() ? &marks : nullptr);
        if (! tag.name.empty() && (tag.name[0] == '!' || tag.name[0] == '?')
            && ! endEntryLeftOpenBefore (tag.name.substr (1)))
            return false;
        pos = tag.end;
        return add (part (at, tag.end, Kind::oddMarkup));
    }

    // An entry's start tag with a name (`name` VALUE, just read: `marks`) right inside an entry
    // ends it, its '/' forgotten; a <VALUE> without a name is its value, as the
    // framework writes one. So does one right inside an entry written as one whose value
    // is an element, where an end tag of the outer element typed into it closed more than
    // the <PROPERTIES> typed there opened: the framework's reader ended the entry at an
    // end tag before, as it ends the innermost element at any, and reads this one as
    // an entry of its own. False when the file cannot be read.
    [[gnu::always_inline]] bool endEntryLeftOpenBefore (std::string_view name)
    {
        bool named = false;
        if (isValueName (name) && mayEndAnEntry()
            && (PropertiesEntrySplit::attributeOf (xml, marks, "name", named), named)
            && (outerStartsInTheEntry < 0 || ! holdsItsValueAsAnElement (result.parts[open.back().part])))
            return popNeverClosed();
        return true;
    }

    // The prolog's first document type: past the '>' that balances its '<'s, as the
    // framework's reader reads it, where <PROPERTIES> follows; else as any declaration.
    std::size_t documentTypeEnd (std::size_t at)
    {
        if (const auto end = tags.documentTypeEnd (at); end != npos)
            if (const auto next = pastWhatIsReadPast (end); next != npos && xml[next] == '<'
                && PropertiesEntrySplit::namesAlike (startTagNameAt (xml, next), "PROPERTIES"))
                return end;
        return tags.declarationEnd (at);
    }

    // A part that is all tag, or all text.
    static Part part (std::size_t start, std::size_t end, Kind kind)
    {
        return { (std::uint32_t) start, (std::uint32_t) end, (std::uint32_t) end, 1, kind };
    }

    bool refuse (PropertiesEntrySplit::Outcome why)
    {
        result.outcome = why;
        result.parts.clear();
        return false;
    }

    const std::string_view xml;
    const std::size_t maxEntryParts, maxPieceParts;
    std::size_t pos = 0;
    PropertiesEntrySplit::Result result;
    std::vector<Frame> open;   // the outer element first
    PropertiesEntrySplit::OpenNames openNames;
    PropertiesEntrySplit::TagScanner tags { xml };
    std::vector<PropertiesEntrySplit::TagScanner::Mark> marks;   // of the tag just read
    struct
    {
        std::size_t from = npos, to = 0;
        Follows follows = Follows::nothing;
    } followsLook;   // the last look at what follows: from where, up to where, what it found
    PropertiesEntrySplit::TagScanner ahead { xml };   // of whatFollows(), its looks kept apart from those of `tags`
    // Start tags of the outer element typed into the elements of the last entry begun,
    // less the end tags of it typed there: more than none, the framework's reader closes
    // that entry at the next end tag after its own.
    int outerStartsInTheEntry = 0;
    std::size_t lastElementEnd = 0;   // past the end of the last element right inside the outer one (or its start
                                      // tag), and the comments, instructions and declarations right after it
    std::pair<std::size_t, std::size_t> lastElementEndLooked { npos, npos };   // from where, what was found
    std::size_t entriesKept = 0, piecesKept = 0;
    std::size_t overflowDepth = 0;   // not 0: what the element open at that depth holds is no longer kept
    bool kept = false;               // whether the last part added was kept as a part of its own
};
}   // namespace

PropertiesEntrySplit::Result PropertiesEntrySplit::of (std::string_view xml, int maxEntries)
{
    return Splitter (xml, maxEntries).run();
}

std::string_view PropertiesEntrySplit::elementName (std::string_view xml, const Part& part)
{
    const auto tag = xml.substr (part.start, part.tagEnd - part.start);
    if (tag.size() < 2 || tag[0] != '<')
        return {};
    return startTagNameAt (tag, 0);
}

std::string_view PropertiesEntrySplit::nameAttribute (std::vector<TagScanner::Mark>& marks, std::string_view xml,
                                                      const Part& part, bool& found)
{
    found = false;
    marks.clear();
    if (part.kind == Kind::afterTheEnd || part.kind == Kind::cutShort)
        return {};
    // Its tag read again on its own, with a quote it breaks in as far as a '>' or the
    // line's end after it, a short way at most.
    constexpr std::size_t maxLookPastATag = 256;
    const auto near = xml.substr (0, std::min<std::size_t> (part.tagEnd + maxLookPastATag, xml.size()));
    const auto end = std::min (near.find_first_of (">\n", part.tagEnd), near.size());
    if (part.kind != Kind::text)
        TagScanner (xml.substr (part.start, end - part.start)).startTag (0, &marks);
    for (auto& mark : marks)
        mark = { mark.start + part.start, mark.end + part.start, mark.quoted };
    if (const auto name = attributeOf (xml, marks, "name", found); found)
        return name;
    // Not one of its attributes: written after a '>' typed into its tag, run into what
    // stands before it, or cut off from its tag, up to the next tag (see
    // whereANameAfterItsTagMayEnd); or, of an element, in its end tag ("<VAL>0</UE name=").
    auto from = (std::size_t) part.start;
    const auto next = part.kind == Kind::text ? part.end : whereANameAfterItsTagMayEnd (xml, part);
    auto name = nextNameWritten (xml.substr (0, next), from, true);
    if (from == npos && part.kind == Kind::element && part.end > next)
        name = nextNameWritten (xml.substr (0, part.end), from = xml.rfind ('<', part.end - 1), true);
    found = from != npos;
    return name;
}

std::string_view PropertiesEntrySplit::attributeOf (std::string_view xml, const std::vector<TagScanner::Mark>& marks,
                                                    std::string_view wanted, bool& found)
{
    found = false;
    for (const auto& mark : marks)
    {
        if (! mark.quoted)
            continue;
        // Back from its quote over '=' to the attribute's name.
        auto i = mark.start;
        while (i > 0 && spaces.holds[(unsigned char) xml[i - 1]])
            --i;
        if (i == 0 || xml[i - 1] != '=')
            continue;
        for (--i; i > 0 && spaces.holds[(unsigned char) xml[i - 1]];)
            --i;
        auto nameStart = i;
        while (nameStart > 0 && ! attributeNameEnds.holds[(unsigned char) xml[nameStart - 1]])
            --nameStart;
        if (xml.substr (nameStart, i - nameStart) == wanted)
        {
            found = true;
            return xml.substr (mark.start + 1, mark.end - mark.start - 2);
        }
    }
    return {};
}

std::string_view PropertiesEntrySplit::nextNameWritten (std::string_view text, std::size_t& from, bool unquoted)
{
    constexpr std::string_view attribute = "name";
    for (auto at = text.find (attribute, from); at != npos; at = text.find (attribute, at + 1))
    {
        auto i = pastWhiteSpace (text, at + attribute.size());
        if (i == npos || text[i] != '=')
            continue;
        i = pastWhiteSpace (text, i + 1);
        if (i == npos)
            break;
        if (text[i] != '"' && text[i] != '\'')
        {
            if (const auto end = std::min (firstOf (text, i, runEnds), text.size()); unquoted && end > i)
            {
                from = end;
                return text.substr (i, end - i);
            }
            continue;
        }
        const auto close = text.find (text[i], i + 1);
        if (close == npos)
            break;
        from = close + 1;
        return text.substr (i + 1, close - (i + 1));
    }
    from = npos;
    return {};
}

std::size_t PropertiesEntrySplit::OpenNames::Hash::operator() (std::string_view name) const noexcept
{
    std::size_t hash = 14695981039346656037u;
    for (const char c : name)
        hash = (hash ^ (unsigned char) upperAscii (c)) * 1099511628211u;
    return hash;
}

void PropertiesEntrySplit::OpenNames::close (std::string_view name)
{
    if (const auto counted = counts.find (name); counted != counts.end() && --counted->second == 0)
        counts.erase (counted);
}

bool PropertiesEntrySplit::namesAlike (std::string_view a, std::string_view b) noexcept
{
    return a.size() == b.size()
        && std::equal (a.begin(), a.end(), b.begin(), [] (char x, char y) { return upperAscii (x) == upperAscii (y); });
}

bool PropertiesEntrySplit::isWhiteSpace (char c) noexcept
{
    return spaces.holds[(unsigned char) c];
}

std::string_view PropertiesEntrySplit::tagNameAt (std::string_view text, std::size_t at, bool* endTag)
{
    const auto slash = std::min (pastWhiteSpace (text, at + 1), text.size());
    if (endTag != nullptr)
        *endTag = byteAt (text, slash) == '/';
    if (byteAt (text, slash) == '/')
    {
        // An end tag's name runs on over '/', '=' and quotes.
        const auto nameStart = std::min (pastWhiteSpace (text, slash + 1), text.size());
        return text.substr (nameStart,
                            std::min (text.find_first_of (" \t\n\v\f\r<>", nameStart), text.size()) - nameStart);
    }
    return startTagNameAt (text, at);
}

// What begins at `at`: a comment, CDATA section or instruction, read to its end; a
// declaration, read to its end where it is one of those a document type holds; else
// a tag, by its '/', left to startTag() and endTag().
PropertiesEntrySplit::TagScanner::Tag PropertiesEntrySplit::TagScanner::markupAt (std::size_t at)
{
    const char c = byteAt (xml, at + 1);
    if (c != '!' && c != '?')
        return { c == '/' ? Kind::endTag : Kind::startTag, at, {} };
    if (const auto part = unparsedPartAt (at))
        return *part;
    const auto end = isDeclarationAt (xml, at) ? declarationEnd (at) : npos;
    return { end == npos ? Kind::leftOpen : Kind::declaration, end, {} };
}

// An end tag at `at`: past its '>', where one follows its name before any '<'.
PropertiesEntrySplit::TagScanner::Tag PropertiesEntrySplit::TagScanner::endTag (std::size_t at)
{
    const auto name = tagNameAt (xml, at);
    const auto close = xml.find_first_of ("<>", (std::size_t) (name.data() - xml.data()) + name.size());
    if (close == npos)
        return { Kind::cut, xml.size(), name };
    return { xml[close] == '<' ? Kind::broken : Kind::endTag, xml[close] == '<' ? close : close + 1, name };
}

// Past the '>' that ends the declaration at `at`, with the quoted values, comments
// and instructions its brackets hold; npos when it never ends or an element's tag
// comes first. One that begins inside one that never ended ends nowhere either:
// each byte is looked at once.
std::size_t PropertiesEntrySplit::TagScanner::declarationEnd (std::size_t at)
{
    if (at > failedDeclaration.first && at < failedDeclaration.second)
        return npos;
    int brackets = 0;
    for (auto i = at + 2; i < xml.size();)
    {
        const auto c = xml[i];
        if ((c == '"' || c == '\'') && brackets > 0)
        {
            if (const auto close = closingQuote (declarationQuotes, c, i + 1); close != npos)
            {
                i = close + 1;
                continue;
            }
        }
        else if (c == '<')
        {
            if (const auto part = unparsedPartAt (i); part && part->kind != Kind::leftOpen)
            {
                i = part->end;
                continue;
            }
            if (byteAt (xml, i + 1) != '!' && byteAt (xml, i + 1) != '?')
            {
                failedDeclaration = { at, i };
                return npos;
            }
        }
        else if (c == '[')
            ++brackets;
        else if (c == ']')
            brackets = std::max (0, brackets - 1);
        else if (c == '>' && brackets == 0)
            return i + 1;
        ++i;
    }
    failedDeclaration = { at, xml.size() };
    return npos;
}

std::size_t PropertiesEntrySplit::TagScanner::documentTypeEnd (std::size_t at) const
{
    constexpr std::string_view documentType = "<!DOCTYPE";
    if (xml.substr (at, documentType.size()) != documentType)
        return npos;
    int open = 1;
    auto end = at + documentType.size();
    for (; end < xml.size() && open > 0; ++end)
        open += xml[end] == '<' ? 1 : xml[end] == '>' ? -1 : 0;
    return open == 0 ? end : npos;
}

// Past white space, and the comments and instructions that the framework's
// reader reads as white space inside a tag.
[[gnu::always_inline]] inline std::size_t PropertiesEntrySplit::TagScanner::pastSpaceInATag (std::size_t i)
{
    for (;;)
    {
        i = pastWhiteSpace (xml, i);
        if (i == npos || xml[i] != '<')
            return i;
        const auto part = unparsedPartAt (i);
        if (! part || ! part->readAsSpace())
            return i;
        mark (i, part->end, false);
        i = part->end;
    }
}

std::optional<PropertiesEntrySplit::TagScanner::Tag> PropertiesEntrySplit::TagScanner::unparsedPartAt (std::size_t at)
{
    if (at != lastUnparsed.first)   // else looked at already: a tag that breaks there, then what follows it
    {
        using Unparsed = CharacterReferenceRepair::UnparsedKind;
        const auto part = CharacterReferenceRepair::unparsedPartAt (xml, at, &unparsedLooks);
        if (! part)
            return std::nullopt;
        const auto kind = part->kind == Unparsed::comment ? Kind::comment
            : part->kind == Unparsed::cdata               ? Kind::cdata
                                                          : Kind::instruction;
        lastUnparsed = { at, Tag { part->closed ? kind : Kind::leftOpen, part->end, {} } };
    }
    return lastUnparsed.second;
}

inline void PropertiesEntrySplit::TagScanner::mark (std::size_t start, std::size_t end, bool quoted)
{
    if (marks != nullptr)
        marks->push_back ({ start, end, quoted });
}

// A start tag at `at`: its name, then runs, quoted values and what stands for white
// space up to its end. A quoted value that holds a '<' ends at its quote where the
// rest of the tag is well-formed; else the tag breaks at the first '<' of that value,
// or the first after a quote of the rest that is never closed.
PropertiesEntrySplit::TagScanner::Tag PropertiesEntrySplit::TagScanner::startTag (std::size_t at,
                                                                                  std::vector<Mark>* marked)
{
    marks = marked;
    if (marks != nullptr)
        marks->clear();
    const auto name = startTagNameAt (xml, at);
    const auto nameEnd = (std::size_t) (name.data() - xml.data()) + name.size();
    if (nameEnd == xml.size())
        return { Kind::cut, xml.size(), name };
    for (auto i = nameEnd;;)
    {
        i = pastSpaceInATag (i);
        if (i == npos)
            return { Kind::cut, xml.size(), name };
        const char c = xml[i];
        if (c == '>')
            return { Kind::opened, i + 1, name };
        if (c == '/' && byteAt (xml, i + 1) == '>')
            return { Kind::empty, i + 2, name };
        if (c == '<')
            return { Kind::broken, i, name };
        if (c != '"' && c != '\'')
        {
            i = std::max (i + 1, std::min (firstOf (xml, i, runEnds), xml.size()));
            continue;
        }

        const auto close = closingQuote (tagQuotes, c, i + 1);
        if (close == npos)
            return breakAtFirstLessThan (i + 1, name);
        mark (i, close + 1, true);
        const auto* lessThan = static_cast<const char*> (std::memchr (xml.data() + i + 1, '<', close - (i + 1)));
        if (lessThan == nullptr)
        {
            i = close + 1;
            continue;
        }
        const auto rest = restOfTag (close + 1);
        if (rest.end != npos)
            return { rest.empty ? Kind::empty : Kind::opened, rest.end, name };
        if (rest.quoteLeftOpen != npos)
            return breakAtFirstLessThan (rest.quoteLeftOpen + 1, name);
        return { Kind::broken, (std::size_t) (lessThan - xml.data()), name };
    }
}

PropertiesEntrySplit::TagScanner::Tag PropertiesEntrySplit::TagScanner::breakAtFirstLessThan (std::size_t from,
                                                                                              std::string_view name)
{
    const auto lessThan = xml.find ('<', from);
    return lessThan == npos ? Tag { Kind::cut, xml.size(), name } : Tag { Kind::broken, lessThan, name };
}

PropertiesEntrySplit::TagScanner::Failed PropertiesEntrySplit::TagScanner::failedFrom (std::size_t at) const
{
    return failedRests.empty() ? Failed::unknown : (Failed) ((failedRests[at / 4] >> (2 * (at % 4))) & 3);
}

void PropertiesEntrySplit::TagScanner::keepFailed (std::size_t at, Failed failed)
{
    if (failedRests.empty())
        failedRests.assign (xml.size() / 4 + 1, 0);
    failedRests[at / 4] = (std::uint8_t) (failedRests[at / 4] | ((int) failed << (2 * (at % 4))));
}

PropertiesEntrySplit::TagScanner::Rest PropertiesEntrySplit::TagScanner::restOf (Failed failed)
{
    Rest rest;
    if (failed == Failed::doubleQuoteLeftOpen || failed == Failed::singleQuoteLeftOpen)
    {
        auto& last = failed == Failed::doubleQuoteLeftOpen ? lastDoubleQuote : lastSingleQuote;
        if (last == notKept)
            last = xml.find_last_of (failed == Failed::doubleQuoteLeftOpen ? '"' : '\'');
        rest.quoteLeftOpen = last;
    }
    return rest;
}

// One attribute of the rest of a tag from `i`: past its value, or npos where the
// rest ends (`rest` says how, `failed` how a quote was left open).
std::size_t PropertiesEntrySplit::TagScanner::nextAttribute (std::size_t i, Rest& rest, Failed& failed)
{
    const auto j = pastSpaceInATag (i);
    if (j == npos)
        return npos;
    if (xml[j] == '>')
    {
        rest.end = j + 1;
        return npos;
    }
    if (xml[j] == '/' && byteAt (xml, j + 1) == '>')
    {
        rest.end = j + 2;
        rest.empty = true;
        return npos;
    }
    const auto nameEnd = firstOf (xml, j, attributeNameEnds);
    if (nameEnd == npos || nameEnd == j)
        return npos;
    auto k = pastWhiteSpace (xml, nameEnd);
    if (k == npos || xml[k] != '=')
        return npos;
    k = pastWhiteSpace (xml, k + 1);
    if (k == npos || (xml[k] != '"' && xml[k] != '\''))
        return npos;
    const auto close = closingQuote (restQuotes, xml[k], k + 1);
    if (close == npos)
    {
        rest.quoteLeftOpen = k;
        failed = xml[k] == '"' ? Failed::doubleQuoteLeftOpen : Failed::singleQuoteLeftOpen;
        return npos;
    }
    mark (k, close + 1, true);
    return close + 1;
}

// The attributes after a quoted value up to the tag's '>' or "/>", when they are
// well-formed (their values may hold '<').
PropertiesEntrySplit::TagScanner::Rest PropertiesEntrySplit::TagScanner::restOfTag (std::size_t from)
{
    Rest rest;
    auto failed = Failed::notWellFormed;
    auto i = from;
    for (;;)
    {
        if (const auto known = failedFrom (i); known != Failed::unknown)
        {
            failed = known;
            rest = restOf (known);
            break;
        }
        const auto next = nextAttribute (i, rest, failed);
        if (next == npos)
            break;
        i = next;
    }
    if (rest.end != npos)
        return rest;

    // Every place the look passed keeps what it found: a second walk over the
    // same attributes, to where the first stopped. The tag is broken: no marks.
    marks = nullptr;
    for (auto at = from; failedFrom (at) == Failed::unknown;)
    {
        keepFailed (at, failed);
        if (at == i)
            break;
        Rest passed;
        auto passedFailed = failed;
        at = nextAttribute (at, passed, passedFailed);
    }
    return rest;
}

// The next `quote` from `from`; a look from within the stretch the last one for that
// quote went over has its answer at once.
std::size_t PropertiesEntrySplit::TagScanner::closingQuote (QuoteLooks& looks, char quote, std::size_t from)
{
    const auto kind = quote == '"' ? 0 : 1;
    if (looks.from[kind] != npos && from >= looks.from[kind] && from <= looks.found[kind])
        return looks.found[kind];
    looks.from[kind] = from;
    return looks.found[kind] = xml.find (quote, from);
}
