#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// XML as earlier versions of the program (the framework's writer) wrote it may
// hold references to characters that XML cannot hold: a control character as
// "&#7;", U+FFFE as "&#65534;", a lone surrogate as "&#55296;". A strict reader
// refuses the whole document for one of them. This replaces each such reference
// by U+FFFD, as the program's own writer writes such a character, so that only
// the values that held one change. Comments, CDATA sections and processing
// instructions, where "&#" is no reference, are left as they are.
//
// One pass over the text; any thread.
struct CharacterReferenceRepair
{
    std::string text;           // the repaired text; empty when nothing was replaced
    std::size_t replaced = 0;   // how many references became U+FFFD

    bool repaired() const noexcept { return replaced != 0; }

    static CharacterReferenceRepair of (std::string_view xml);

    // The comment, CDATA section or processing instruction that begins at `at`
    // (none: nullopt), where neither "&#" is a reference nor '<' begins a tag: it
    // ends past its closing text, or, when it has none (`closed` false), at the
    // end of the text. The one scan of these parts that the readers share.
    enum class UnparsedKind : std::uint8_t
    {
        comment,
        cdata,
        instruction,
    };
    struct UnparsedPart
    {
        std::size_t end = 0;
        bool closed = true;
        UnparsedKind kind = UnparsedKind::comment;
    };
    // What earlier looks for each closing text found: a look from within the stretch
    // one went over has its answer at once, so that parts left open never send each
    // later one to the end again. One text per Looks.
    struct Looks
    {
        std::size_t from[3] = { std::string_view::npos, std::string_view::npos, std::string_view::npos };
        std::size_t found[3] = {};
    };
    static std::optional<UnparsedPart> unparsedPartAt (std::string_view xml, std::size_t at, Looks* looks = nullptr);
};
