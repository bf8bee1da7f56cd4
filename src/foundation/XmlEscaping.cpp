/*
 * Turns text into XML-ready text one code point at a time, taking each code point and its byte
 * length from Utf8Text::next. The two append functions add to what the string already holds, while
 * the replacing one builds its result anew. Apostrophes pass unescaped, so a written attribute
 * value must stand in double quotes.
 */
#include "foundation/XmlEscaping.h"

#include "foundation/Utf8Text.h"

#include <cstdint>

namespace
{
constexpr auto notUtf8 = Utf8Text::malformed;

bool standsAsItIs (std::uint32_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    constexpr std::string_view others = " .,;:-()_+=?!$#@[]/|*%~{}'\\";
    // The range test comes before the cast: U+012E cut to a char would be 0x2E and pass as a full
    // stop.
    return c < 0x80 && others.find ((char) c) != std::string_view::npos;
}

const char* namedReference (std::uint32_t c)
{
    switch (c)
    {
        case '&': return "&amp;";
        case '"': return "&quot;";
        case '>': return "&gt;";
        case '<': return "&lt;";
        default: return nullptr;
    }
}

void appendNumericReference (std::string& out, std::uint32_t c)
{
    out += "&#";
    out += std::to_string (c);
    out += ';';
}

}   // namespace

bool XmlEscaping::canHold (std::uint32_t c)
{
    return c == '\t' || c == '\n' || c == '\r'
        || (c >= 0x20 && c != 0xfffe && c != 0xffff && c != notUtf8 && (c < 0xd800 || c >= 0xe000) && c <= 0x10ffff);
}

// `copied` is the end of the input already dealt with, so unchanged stretches are appended whole.
// For "a", 0x01, "b" the hit at 1 appends "a" and the replacement and sets copied to 2; the tail
// adds "b". `utf8` must not view `out`'s own storage, which the first hit clears.
std::size_t XmlEscaping::replaceWhatXmlCannotHold (std::string_view utf8, std::string& out)
{
    std::size_t replaced = 0, copied = 0;
    for (std::size_t at = 0, length = 0; at < utf8.size(); at += length)
    {
        if ((unsigned char) utf8[at] >= 0x20 && (unsigned char) utf8[at] < 0x80)
        {
            length = 1;   // the common case, without decoding
            continue;
        }
        if (canHold (Utf8Text::next (utf8, at, length)))
            continue;
        if (replaced++ == 0)
        {
            out.clear();
            out.reserve (utf8.size() + 16);
        }
        out.append (utf8.substr (copied, at - copied));
        out.append (XmlEscaping::replacementCharacter);
        copied = at + length;
    }
    if (replaced > 0)
        out.append (utf8.substr (copied));
    return replaced;
}

void XmlEscaping::appendAsFrameworkWrites (std::string& out, std::string_view utf8, bool inAttribute)
{
    for (std::size_t at = 0, length = 0; at < utf8.size(); at += length)
    {
        const auto c = Utf8Text::next (utf8, at, length);
        if (standsAsItIs (c))
            out += (char) c;
        else if (const auto* reference = namedReference (c))
            out += reference;
        else if ((c == '\n' || c == '\r') && ! inAttribute)
            out += (char) c;
        else
            appendNumericReference (out, c);
    }
}

std::size_t XmlEscaping::appendAttributeValue (std::string& out, std::string_view utf8)
{
    std::size_t replaced = 0;
    for (std::size_t at = 0, length = 0; at < utf8.size(); at += length)
    {
        const auto c = Utf8Text::next (utf8, at, length);
        // White space is tested before canHold, which accepts it and would let a tab through raw
        // instead of as "&#9;".
        if (const auto* reference = namedReference (c))
            out += reference;
        else if (c == '\t' || c == '\n' || c == '\r')
            appendNumericReference (out, c);
        else if (! canHold (c))
        {
            out += XmlEscaping::replacementCharacter;
            ++replaced;
        }
        else
            out.append (utf8.substr (at, length));
    }
    return replaced;
}
