#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Decoding of UTF-8 that takes nothing malformed: a stray continuation byte, an
// overlong form (c0 bc for '<'), a surrogate and a code point past U+10FFFF are
// no characters. Text from outside is checked before any string is made of it
// (the framework decodes malformed bytes without a complaint, and some of its
// copies of such text count its bytes as decoded and write past their end).
//
// Any thread.
struct Utf8Text
{
    static constexpr std::uint32_t malformed = 0xffffffff;

    // The code point at `at` and how many bytes it takes; malformed (one byte) where
    // the bytes there are no well-formed UTF-8.
    static std::uint32_t next (std::string_view text, std::size_t at, std::size_t& length);

    static bool isWellFormed (std::string_view text);
};
