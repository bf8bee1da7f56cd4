/*
 * Decodes one code point at a time and checks whole texts by stepping from one to the next.
 */
#include "foundation/Utf8Text.h"

// Needs at < text.size(). The length stays 1 on each malformed return, so a caller can step over
// the bad byte and go on.
std::uint32_t Utf8Text::next (std::string_view text, std::size_t at, std::size_t& length)
{
    const auto b0 = (unsigned char) text[at];
    length = 1;
    if (b0 < 0x80)
        return b0;
    // c0 and c1 could begin only overlong forms, and f5 and above only code points past the limit.
    const std::size_t size = b0 >= 0xc2 && b0 < 0xe0 ? 2
        : b0 >= 0xe0 && b0 < 0xf0                    ? 3
        : b0 >= 0xf0 && b0 < 0xf5                    ? 4
                                                     : 0;
    if (size == 0 || at + size > text.size())
        return malformed;
    // The mask keeps the lead byte's payload bits. For e2 82 ac: 2, then 0x82, then 0x20ac.
    std::uint32_t c = b0 & (0x7fu >> size);
    for (std::size_t i = 1; i < size; ++i)
    {
        const auto b = (unsigned char) text[at + i];
        if ((b & 0xc0) != 0x80)
            return malformed;
        c = (c << 6) | (b & 0x3fu);
    }
    constexpr std::uint32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
    // e0 80 bc decodes to 0x3c, below the 0x800 that three bytes must reach, so it is refused.
    if (c < smallest[size] || c > 0x10ffff || (c >= 0xd800 && c < 0xe000))
        return malformed;
    length = size;
    return c;
}

bool Utf8Text::isWellFormed (std::string_view text)
{
    for (std::size_t at = 0, length = 0; at < text.size(); at += length)
    {
        // ASCII in long runs needs no decoding.
        if ((unsigned char) text[at] < 0x80)
        {
            length = 1;
            continue;
        }
        if (next (text, at, length) == malformed)
            return false;
    }
    return true;
}
