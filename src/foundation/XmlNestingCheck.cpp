#include "foundation/XmlNestingCheck.h"

#include <cstring>
#include <string_view>

namespace
{
using Verdict = XmlNestingCheck::Verdict;

// Well-formed UTF-8 only (no stray continuation byte, no overlong form, no
// surrogate, nothing past U+10FFFF). The framework's reader decodes any byte
// sequence without a complaint, taking a stray continuation byte or an overlong
// form for the ASCII character its low bits spell (0xbc is read as '<', 0xa6 as
// '&', 0xc0 0xbc as '<' too): the reader would then see markup where this check
// sees none, and a save would write such a byte as the character it decodes to.
// In well-formed text the reader sees the same ASCII characters as this check.
bool xmlNestingIsUtf8 (std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const auto lead = static_cast<unsigned char> (text[i]);
        if (lead < 0x80)
            continue;

        int followers = 0;
        unsigned char low = 0x80, high = 0xbf;   // the range of the byte after the lead
        if (lead >= 0xc2 && lead <= 0xdf)
            followers = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
            followers = 2;
        else if (lead >= 0xf0 && lead <= 0xf4)
            followers = 3;
        else
            return false;

        if (lead == 0xe0)
            low = 0xa0;   // else overlong
        else if (lead == 0xed)
            high = 0x9f;   // else a surrogate
        else if (lead == 0xf0)
            low = 0x90;   // else overlong
        else if (lead == 0xf4)
            high = 0x8f;   // else past U+10FFFF

        for (int n = 0; n < followers; ++n)
        {
            if (++i >= text.size())
                return false;
            const auto next = static_cast<unsigned char> (text[i]);
            if (n == 0 ? (next < low || next > high) : (next & 0xc0) != 0x80)
                return false;
        }
    }
    return true;
}

bool xmlNestingIsSpace (char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// The characters of the reader's tag and attribute names (ASCII only: what
// else it takes depends on the locale).
bool xmlNestingIsNameChar (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
        || c == ':' || c == '.';
}

bool xmlNestingStartsWithIgnoringCase (std::string_view text, std::size_t at, std::string_view word)
{
    if (text.size() - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
    {
        auto c = text[at + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char> (c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// The reader's view, step by step; `at` is where it is.
class XmlNestingScan
{
public:
    XmlNestingScan (std::string_view t, int limit) : text (t), maxDepth (limit) {}

    Verdict run()
    {
        // Before the first element the reader skips white space, comments and
        // processing instructions; anything else there and it reads nothing.
        for (;;)
        {
            at = text.find ('<', at);
            if (at == std::string_view::npos)
                return Verdict::readable;
            const auto skipped = skipCommentOrInstruction();
            if (skipped == Skip::none)
                break;
            if (skipped == Skip::toTheEnd)
                return Verdict::readable;
        }
        if (text.compare (at, 2, "<!") == 0)
            return Verdict::unsupported;   // a document type: its entities could expand into markup

        for (;;)
        {
            // at: the '<' of an element's start tag.
            if (++depth > maxDepth)
                return Verdict::tooDeep;
            if (const auto tag = startTag(); tag != Tag::open)
            {
                if (tag == Tag::selfClosed && --depth == 0)
                    return Verdict::readable;
                if (tag == Tag::bad)
                    return Verdict::unsupported;
                if (tag == Tag::cutShort)
                    return Verdict::readable;   // the reader stops there
            }

            // The element's content up to the next start tag, or to the end of the first element.
            for (;;)
            {
                at = text.find_first_of ("<&", at);
                if (at == std::string_view::npos)
                    return Verdict::readable;
                if (text[at] == '&')
                {
                    if (! reference())
                        return Verdict::unsupported;
                    continue;
                }

                // The reader steps back over a processing instruction inside an
                // element when text follows it, and then over it again, for ever.
                if (text.compare (at, 2, "<?") == 0)
                    return Verdict::unsupported;
                const auto skipped = skipCommentOrInstruction();
                if (skipped == Skip::toTheEnd)
                    return Verdict::readable;
                if (skipped == Skip::skipped)
                    continue;
                if (text.compare (at, 9, "<![CDATA[") == 0)
                {
                    const auto end = text.find ("]]>", at + 9);
                    if (end == std::string_view::npos)
                        return Verdict::readable;
                    at = end + 3;
                    continue;
                }
                if (text.compare (at, 2, "<!") == 0)
                    return Verdict::unsupported;
                if (text.compare (at, 2, "</") == 0)
                {
                    // The reader takes any end tag as the current element's, up to its '>'.
                    const auto end = text.find ('>', at + 2);
                    if (end == std::string_view::npos || --depth == 0)
                        return Verdict::readable;
                    at = end + 1;
                    continue;
                }
                break;   // a child element
            }
        }
    }

private:
    enum class Skip
    {
        none,
        skipped,
        toTheEnd,   // not closed: the reader stops
    };

    enum class Tag
    {
        open,
        selfClosed,
        cutShort,
        bad,
    };

    Skip skipCommentOrInstruction()
    {
        std::string_view closing;
        std::size_t from = 0;
        if (text.compare (at, 4, "<!--") == 0)
        {
            closing = "-->";
            from = at + 4;
        }
        else if (text.compare (at, 2, "<?") == 0)
        {
            closing = "?>";
            from = at + 2;
        }
        else
        {
            return Skip::none;
        }
        const auto end = text.find (closing, from);
        if (end == std::string_view::npos)
            return Skip::toTheEnd;
        at = end + closing.size();
        return Skip::skipped;
    }

    void skipSpace()
    {
        while (at < text.size() && xmlNestingIsSpace (text[at]))
            ++at;
    }

    // A name straight after `at`; false when there is none.
    bool name()
    {
        const auto start = at;
        while (at < text.size() && xmlNestingIsNameChar (text[at]))
            ++at;
        return at > start;
    }

    // The reader's start tag, strictly as the framework writes it: the name, then
    // name="value" or name='value' pairs, then '>' or "/>". Anything else (a
    // comment inside a tag, an unquoted value, a stray character) would make the
    // reader end the element early and read on from where it stopped, which may
    // be inside what this check took for a quoted value.
    Tag startTag()
    {
        ++at;
        if (! name())
            return at >= text.size() ? Tag::cutShort : Tag::bad;
        for (;;)
        {
            skipSpace();
            if (at >= text.size())
                return Tag::cutShort;
            const char c = text[at];
            if (c == '>')
            {
                ++at;
                return Tag::open;
            }
            if (c == '/')
            {
                if (at + 1 >= text.size())
                    return Tag::cutShort;
                if (text[at + 1] != '>')
                    return Tag::bad;
                at += 2;
                return Tag::selfClosed;
            }
            if (! name())
                return Tag::bad;
            skipSpace();
            if (at >= text.size())
                return Tag::cutShort;
            if (text[at] != '=')
                return Tag::bad;
            ++at;
            skipSpace();
            if (at >= text.size())
                return Tag::cutShort;
            if (text[at] != '"' && text[at] != '\'')
                return Tag::bad;
            const char quote = text[at++];
            for (;;)
            {
                at = text.find_first_of (quote == '"' ? std::string_view ("\"&") : std::string_view ("'&"), at);
                if (at == std::string_view::npos)
                    return Tag::cutShort;
                if (text[at] == quote)
                {
                    ++at;
                    break;
                }
                if (! reference())
                    return Tag::bad;
            }
        }
    }

    // A reference at `at` ('&'), stepped over when it is one the reader takes
    // whole: the five named ones (in any case) or a numeric one closed by ';'.
    // The reader takes the text up to the next ';' anywhere as any other name,
    // which could hide markup from this check or show it markup the reader skips.
    bool reference()
    {
        ++at;
        for (const std::string_view named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            if (xmlNestingStartsWithIgnoringCase (text, at, named))
            {
                at += named.size();
                return true;
            }
        }
        if (at >= text.size() || text[at] != '#')
            return false;
        ++at;
        const bool hex = at < text.size() && (text[at] == 'x' || text[at] == 'X');
        if (hex)
            ++at;
        const std::size_t maxDigits = hex ? 8 : 12;
        std::size_t digits = 0;
        while (at < text.size() && digits <= maxDigits
               && ((text[at] >= '0' && text[at] <= '9')
                   || (hex && ((text[at] >= 'a' && text[at] <= 'f') || (text[at] >= 'A' && text[at] <= 'F')))))
        {
            ++at;
            ++digits;
        }
        if (digits == 0 || digits > maxDigits || at >= text.size() || text[at] != ';')
            return false;
        ++at;
        return true;
    }

    const std::string_view text;
    const int maxDepth;
    std::size_t at = 0;
    int depth = 0;
};
}   // namespace

XmlNestingCheck::Verdict XmlNestingCheck::of (const char* utf8, std::size_t numBytes, int maxDepth)
{
    if (utf8 == nullptr)
        return Verdict::readable;

    // The reader stops at a zero byte.
    const std::string_view text (utf8, ::strnlen (utf8, numBytes));
    if (! xmlNestingIsUtf8 (text))
        return Verdict::notUtf8;
    return XmlNestingScan (text, maxDepth).run();
}

bool XmlNestingCheck::isWellFormedUtf8 (const char* bytes, std::size_t numBytes)
{
    return bytes == nullptr || xmlNestingIsUtf8 (std::string_view (bytes, numBytes));
}

XmlNestingCheck::Verdict XmlNestingCheck::of (const juce::String& text, int maxDepth)
{
    // The bytes as they are: the framework counts those of a malformed sequence as
    // the character it decodes them to.
    const auto* bytes = text.toRawUTF8();
    return of (bytes, std::strlen (bytes), maxDepth);
}

juce::String XmlNestingCheck::describe (Verdict verdict, int maxDepth)
{
    switch (verdict)
    {
        case Verdict::readable: return {};
        case Verdict::tooDeep: return "elements nested more than " + juce::String (maxDepth) + " deep";
        case Verdict::unsupported:
            return "XML that settings never hold (a declaration, an unknown reference, an instruction inside an "
                   "element or a malformed tag)";
        case Verdict::notUtf8: return "bytes that are not UTF-8";
    }
    return {};
}
