#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Text in UTF-16 that begins with its byte-order mark (as some editors save a
// file), as UTF-8. A code unit that stands for no character (a surrogate without
// its pair, a pair cut by the end) becomes a byte that is no UTF-8 at all, so that
// a strict reader refuses what holds it rather than reading another character.
//
// Any thread.
struct Utf16Text
{
    // The text without its byte-order mark, as UTF-8; nullopt when `bytes` does not
    // begin with a UTF-16 byte-order mark.
    static std::optional<std::string> toUtf8 (std::string_view bytes);

    static constexpr char noCharacter = '\xff';
};
