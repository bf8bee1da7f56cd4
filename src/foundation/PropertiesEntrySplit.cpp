#include "foundation/PropertiesEntrySplit.h"

#include "foundation/CharacterReferenceRepair.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace
{
constexpr auto npos = std::string_view::npos;
constexpr std::string_view whiteSpace = " \t\r\n";

using Part = PropertiesEntrySplit::Part;
using Kind = PropertiesEntrySplit::Kind;

class Splitter
{
public:
    explicit Splitter (std::string_view text) : xml (text) {}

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
    enum class TagKind
    {
        opened,
        empty,
        broken,   // ends before a '<' it cannot hold
        cut,      // the text ends inside it
    };

    struct Tag
    {
        TagKind kind;
        std::size_t end;
        std::string_view name;
    };

    struct Frame
    {
        std::string_view name;
        std::size_t part;   // its place in the parts (the outer element: none)
    };

    // Past the prolog and the outer element's start tag; false when there is none to read.
    bool enterOuterElement()
    {
        if (xml.substr (0, 3) == "\xef\xbb\xbf")
            pos = 3;
        for (;;)
        {
            const auto at = xml.find_first_not_of (whiteSpace, pos);
            if (at == npos || xml[at] != '<')
                return refuse (PropertiesEntrySplit::Outcome::noOuterElement);
            if (const auto part = CharacterReferenceRepair::unparsedPartAt (xml, at))
            {
                if (! part->closed || xml.substr (at, 3) == "<![")   // left open, or CDATA before any element
                    return refuse (PropertiesEntrySplit::Outcome::noOuterElement);
                pos = part->end;
                continue;
            }
            if (xml.substr (at + 1, 1) == "!")
            {
                pos = declarationEnd (at);
                if (pos == npos)
                    return refuse (PropertiesEntrySplit::Outcome::noOuterElement);
                continue;
            }
            if (xml.substr (at + 1, 1) == "/")
                return refuse (PropertiesEntrySplit::Outcome::noOuterElement);

            const auto tag = startTag (at);
            if (tag.kind == TagKind::broken || tag.kind == TagKind::cut)
                return refuse (PropertiesEntrySplit::Outcome::noOuterElement);
            if (tag.name != "PROPERTIES")
            {
                result.outerName = tag.name;
                return refuse (PropertiesEntrySplit::Outcome::otherOuterElement);
            }
            pos = tag.end;
            if (tag.kind == TagKind::opened)
                push (tag.name, npos);
            return true;
        }
    }

    // Up to the outer element's end, or the text's; false when nested too deep.
    bool readContent()
    {
        while (! open.empty())
        {
            const auto at = xml.find ('<', pos);
            if (open.size() == 1)
                addText (pos, at == npos ? xml.size() : at);
            if (at == npos)
            {
                endsTooSoon();
                return true;
            }
            if (const auto part = CharacterReferenceRepair::unparsedPartAt (xml, at))
            {
                if (open.size() == 1 && xml.substr (at, 3) == "<![")   // CDATA: text beside the elements
                    addText (at, part->end);
                pos = part->end;
                continue;
            }
            if (xml.substr (at + 1, 1) == "!")
            {
                // A declaration beside the elements is read past; inside one, "<!" is
                // no markup the reader takes and stays in that element.
                pos = open.size() == 1 ? declarationEnd (at) : at + 2;
                if (pos == npos)
                    pos = xml.size();
                continue;
            }
            if (xml.substr (at + 1, 1) == "/")
            {
                endTag (at);
                continue;
            }

            const auto tag = startTag (at);
            pos = tag.end;
            switch (tag.kind)
            {
                case TagKind::opened:
                    if (open.size() > (std::size_t) PropertiesEntrySplit::maxNesting)
                        return refuse (PropertiesEntrySplit::Outcome::tooDeep);
                    result.parts.push_back (part (at, tag.end, tag.end, Kind::neverClosed));
                    push (tag.name, result.parts.size() - 1);
                    break;
                case TagKind::empty:
                case TagKind::broken:
                case TagKind::cut: result.parts.push_back (part (at, tag.end, tag.end, Kind::element)); break;
            }
        }
        return true;
    }

    void readAfterTheEnd()
    {
        for (;;)
        {
            const auto at = xml.find_first_not_of (whiteSpace, pos);
            if (at == npos)
                return;
            if (xml[at] == '<')
            {
                if (const auto part = CharacterReferenceRepair::unparsedPartAt (xml, at))
                {
                    if (part->closed && xml.substr (at, 3) != "<![")
                    {
                        pos = part->end;
                        continue;
                    }
                }
                else if (xml.substr (at + 1, 1) == "!")
                    if (const auto end = declarationEnd (at); end != npos)
                    {
                        pos = end;
                        continue;
                    }
            }
            const auto last = xml.find_last_not_of (whiteSpace);
            result.parts.push_back (part (at, last + 1, last + 1, Kind::afterTheEnd));
            return;
        }
    }

    // The outer element ends with the text: an element of it still open (a file cut
    // short in it) ends there too, with what it holds.
    void endsTooSoon()
    {
        if (open.size() > 1)
        {
            const auto index = open[1].part;
            result.parts.resize (index + 1);
            result.parts[index].end = (std::uint32_t) xml.size();
            result.parts[index].kind = Kind::element;
        }
        open.clear();
        openCount.clear();
        const auto last = xml.find_last_not_of (whiteSpace);
        const auto at = std::max<std::size_t> (last == npos ? 0 : last,
                                               result.parts.empty() ? 0 : result.parts.back().start);
        result.parts.push_back (part (at, xml.size(), xml.size(), Kind::cutShort));
    }

    void endTag (std::size_t at)
    {
        const auto nameStart = at + 2;
        const auto nameEnd = std::min (xml.find_first_of (" \t\r\n<>", nameStart), xml.size());
        const auto close = xml.find_first_of ("<>", nameEnd);
        if (close == npos || xml[close] == '<')
        {
            // No end tag the reader takes: text, in the element it stands in.
            const auto end = close == npos ? xml.size() : close;
            if (open.size() == 1)
                addText (at, end);
            pos = end;
            return;
        }
        pos = close + 1;
        const auto name = xml.substr (nameStart, nameEnd - nameStart);
        if (openCount.find (name) != openCount.end())
        {
            while (open.back().name != name)
                pop();   // never closed
            closeInnermost();
            return;
        }
        if (open.size() > 1)
            closeInnermost();
        else
            result.parts.push_back (part (at, pos, pos, Kind::strayEndTag));
    }

    // The innermost open element ends with the end tag just read: what it holds is its own.
    void closeInnermost()
    {
        const auto index = open.back().part;
        pop();
        if (index == npos)
            return;   // the outer element
        result.parts.resize (index + 1);
        result.parts[index].end = (std::uint32_t) pos;
        result.parts[index].kind = Kind::element;
    }

    void push (std::string_view name, std::size_t index)
    {
        open.push_back ({ name, index });
        ++openCount[name];
    }

    void pop()
    {
        if (const auto counted = openCount.find (open.back().name); --counted->second == 0)
            openCount.erase (counted);
        open.pop_back();
    }

    void addText (std::size_t from, std::size_t to)
    {
        const auto first = xml.find_first_not_of (whiteSpace, from);
        if (first == npos || first >= to)
            return;
        auto last = to;
        while (last > first && whiteSpace.find (xml[last - 1]) != npos)
            --last;
        result.parts.push_back (part (first, last, last, Kind::text));
    }

    // A start tag at `at`.
    Tag startTag (std::size_t at)
    {
        const auto nameStart = at + 1;
        const auto nameEnd = xml.find_first_of (" \t\r\n/<>", nameStart);
        if (nameEnd == npos)
            return { TagKind::cut, xml.size(), xml.substr (nameStart) };
        const auto name = xml.substr (nameStart, nameEnd - nameStart);
        for (auto i = nameEnd;;)
        {
            i = xml.find_first_not_of (whiteSpace, i);
            if (i == npos)
                return { TagKind::cut, xml.size(), name };
            const char c = xml[i];
            if (c == '>')
                return { TagKind::opened, i + 1, name };
            if (c == '/' && xml.substr (i + 1, 1) == ">")
                return { TagKind::empty, i + 2, name };
            if (c == '<')
                return { TagKind::broken, i, name };
            if (c != '"' && c != '\'')
            {
                i = std::max (i + 1, std::min (xml.find_first_of (" \t\r\n/<>\"'", i), xml.size()));
                continue;
            }

            const auto close = closingQuote (tagQuotes, c, i + 1);
            if (close == npos)
                return breakAtFirstLessThan (i + 1, name);
            const auto* lessThan = static_cast<const char*> (std::memchr (xml.data() + i + 1, '<', close - (i + 1)));
            if (lessThan == nullptr)
            {
                i = close + 1;
                continue;
            }
            const auto rest = restOfTag (close + 1);
            if (rest.end != npos)
                return { rest.empty ? TagKind::empty : TagKind::opened, rest.end, name };
            if (rest.quoteLeftOpen != npos)
                return breakAtFirstLessThan (rest.quoteLeftOpen + 1, name);
            return { TagKind::broken, (std::size_t) (lessThan - xml.data()), name };
        }
    }

    Tag breakAtFirstLessThan (std::size_t from, std::string_view name)
    {
        const auto lessThan = xml.find ('<', from);
        return lessThan == npos ? Tag { TagKind::cut, xml.size(), name } : Tag { TagKind::broken, lessThan, name };
    }

    struct Rest
    {
        std::size_t end = npos;   // past the tag's '>' or "/>" (npos: not well-formed)
        bool empty = false;
        std::size_t quoteLeftOpen = npos;   // where a quote that is never closed stands
    };

    // The attributes after a quoted value up to the tag's '>' or "/>", when they are
    // well-formed (their values may hold '<'). What the rest of a tag is depends only
    // on where it begins, and each place after a closing quote that a look passes
    // keeps the answer: no stretch is looked over twice for the same question.
    Rest restOfTag (std::size_t from)
    {
        Rest rest;
        passed.clear();
        for (auto i = from;;)
        {
            if (const auto known = restFrom.find (i); known != restFrom.end())
            {
                rest = known->second;
                break;
            }
            passed.push_back (i);
            const auto j = xml.find_first_not_of (whiteSpace, i);
            if (j == npos)
                break;
            if (xml[j] == '>')
            {
                rest.end = j + 1;
                break;
            }
            if (xml.substr (j, 2) == "/>")
            {
                rest.end = j + 2;
                rest.empty = true;
                break;
            }
            if (j == i)
                break;   // no white space before a name
            const auto nameEnd = xml.find_first_of (" \t\r\n=\"'<>/", j);
            if (nameEnd == npos || nameEnd == j)
                break;
            auto k = xml.find_first_not_of (whiteSpace, nameEnd);
            if (k == npos || xml[k] != '=')
                break;
            k = xml.find_first_not_of (whiteSpace, k + 1);
            if (k == npos || (xml[k] != '"' && xml[k] != '\''))
                break;
            const auto close = closingQuote (restQuotes, xml[k], k + 1);
            if (close == npos)
            {
                rest.quoteLeftOpen = k;
                break;
            }
            i = close + 1;
        }
        for (const auto at : passed)
            restFrom.emplace (at, rest);
        return rest;
    }

    struct QuoteLook
    {
        std::size_t from = npos, found = npos;
    };
    struct QuoteLooks
    {
        QuoteLook doubleQuote, singleQuote;
    };

    // The next `quote` from `from`. A look from within the stretch that the last look
    // for that quote went over has its answer at once: a quote left open never sends
    // each later one to the same far quote (or to the end) again.
    std::size_t closingQuote (QuoteLooks& looks, char quote, std::size_t from)
    {
        auto& last = quote == '"' ? looks.doubleQuote : looks.singleQuote;
        if (last.from != npos && from >= last.from && from <= last.found)
            return last.found;
        last = { from, xml.find (quote, from) };
        return last.found;
    }

    // Past the '>' that ends the declaration at `at` ("<!DOCTYPE ... [ ... ]>"), with
    // what its brackets, quotes and comments hold; npos when it never ends.
    std::size_t declarationEnd (std::size_t at) const
    {
        int brackets = 0;
        for (auto i = at + 2; i < xml.size();)
        {
            const auto c = xml[i];
            if (c == '"' || c == '\'')
            {
                const auto close = xml.find (c, i + 1);
                if (close == npos)
                    return npos;
                i = close + 1;
                continue;
            }
            if (c == '<')
                if (const auto part = CharacterReferenceRepair::unparsedPartAt (xml, i))
                {
                    if (! part->closed)
                        return npos;
                    i = part->end;
                    continue;
                }
            if (c == '[')
                ++brackets;
            else if (c == ']')
                brackets = std::max (0, brackets - 1);
            else if (c == '>' && brackets == 0)
                return i + 1;
            ++i;
        }
        return npos;
    }

    static Part part (std::size_t start, std::size_t tagEnd, std::size_t end, Kind kind)
    {
        return { (std::uint32_t) start, (std::uint32_t) tagEnd, (std::uint32_t) end, kind };
    }

    bool refuse (PropertiesEntrySplit::Outcome why)
    {
        result.outcome = why;
        result.parts.clear();
        return false;
    }

    const std::string_view xml;
    std::size_t pos = 0;
    PropertiesEntrySplit::Result result;
    std::vector<Frame> open;                               // the outer element first
    std::unordered_map<std::string_view, int> openCount;   // of each name open, how many
    QuoteLooks tagQuotes, restQuotes;
    std::unordered_map<std::size_t, Rest> restFrom;
    std::vector<std::size_t> passed;
};
}   // namespace

PropertiesEntrySplit::Result PropertiesEntrySplit::of (std::string_view xml)
{
    return Splitter (xml).run();
}

std::string_view PropertiesEntrySplit::elementName (std::string_view xml, const Part& part)
{
    const auto tag = xml.substr (part.start, part.tagEnd - part.start);
    if (tag.size() < 2 || tag[0] != '<')
        return {};
    const auto nameEnd = std::min (tag.find_first_of (" \t\r\n/<>", 1), tag.size());
    return tag.substr (1, nameEnd - 1);
}

std::string_view PropertiesEntrySplit::nameAttribute (std::string_view xml, const Part& part, bool& found)
{
    found = false;
    const auto tag = xml.substr (part.start, part.tagEnd - part.start);
    for (auto at = tag.find ("name"); at != npos; at = tag.find ("name", at + 1))
    {
        if (at == 0 || whiteSpace.find (tag[at - 1]) == npos)
            continue;
        auto i = tag.find_first_not_of (whiteSpace, at + 4);
        if (i == npos || tag[i] != '=')
            continue;
        i = tag.find_first_not_of (whiteSpace, i + 1);
        if (i == npos || (tag[i] != '"' && tag[i] != '\''))
            continue;
        found = true;
        const auto close = tag.find (tag[i], i + 1);
        return tag.substr (i + 1, close == npos ? npos : close - (i + 1));
    }
    return {};
}
