/*
 * Converts UTF-16 bytes to UTF-8 in one pass, taking the byte order from the mark at the front.
 * Surrogate pairs are joined into one code point before encoding. Whatever cannot be joined
 * becomes a byte that UTF-8 does not use, so the damage stays visible to the next reader.
 */
#include "foundation/Utf16Text.h"

#include <cstdint>

namespace
{
void appendUtf8 (std::string& out, std::uint32_t c)
{
    if (c < 0x80)
        out += (char) c;
    else if (c < 0x800)
    {
        out += (char) (0xc0 | (c >> 6));
        out += (char) (0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        out += (char) (0xe0 | (c >> 12));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
    else
    {
        out += (char) (0xf0 | (c >> 18));
        out += (char) (0x80 | ((c >> 12) & 0x3f));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
}
}   // namespace

std::optional<std::string> Utf16Text::toUtf8 (std::string_view bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    const auto* b = reinterpret_cast<const unsigned char*> (bytes.data());
    const bool bigEndian = b[0] == 0xfe && b[1] == 0xff;
    if (! bigEndian && ! (b[0] == 0xff && b[1] == 0xfe))
        return std::nullopt;

    // The division leaves out an odd last byte, which is dealt with after the loop: 7 bytes are
    // the mark, 2 units and 1 byte over.
    const auto units = (bytes.size() - 2) / 2;
    const auto unit = [b, bigEndian] (std::size_t i) -> std::uint32_t {
        const auto* u = b + 2 + 2 * i;
        return bigEndian ? (std::uint32_t) ((u[0] << 8) | u[1]) : (std::uint32_t) ((u[1] << 8) | u[0]);
    };

    std::string text;
    text.reserve (units * 3 / 2 + 1);
    for (std::size_t i = 0; i < units; ++i)
    {
        const auto c = unit (i);
        // A high surrogate needs a low one right after it, and ++i consumes that second unit. For
        // d83d de00: 0x10000 + (0x3d << 10) + 0x200 = 0x1f600, written as f0 9f 98 80.
        if (c < 0xd800 || c > 0xdfff)
            appendUtf8 (text, c);
        else if (c <= 0xdbff && i + 1 < units && unit (i + 1) >= 0xdc00 && unit (i + 1) <= 0xdfff)
            appendUtf8 (text, 0x10000 + ((c - 0xd800) << 10) + (unit (++i) - 0xdc00));
        else
            text += noCharacter;
    }
    if (bytes.size() % 2 != 0)
        text += noCharacter;   // half a code unit at the end
    return text;
}
