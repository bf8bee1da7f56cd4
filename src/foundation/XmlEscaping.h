#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The two ways the program writes text into XML (both take well-formed UTF-8).
struct XmlEscaping
{
    // As the framework's XML writer escapes text: letters, digits, the space and
    // .,;:-()_+=?!$#@[]/|*%~{}'\ stand as they are; & " > < as their named
    // references; line ends as they are in text and as a numeric reference in an
    // attribute; every other character (tab, control, non-ASCII) as a numeric
    // reference. A value that is XML is kept in the framework's form, so a value
    // read here is the string the framework's own reader makes of the same bytes.
    static void appendAsFrameworkWrites (std::string& out, std::string_view utf8, bool inAttribute);

    // An attribute value as this program writes it into a settings file: short,
    // with non-ASCII text as it is, and read back as the same string by any XML
    // reader (white space that a reader would fold is written as a reference). A
    // character that XML cannot hold at all (a control character but tab and line
    // ends, U+FFFE, U+FFFF), and each byte that is no UTF-8, is written as U+FFFD;
    // returns how many were.
    static std::size_t appendAttributeValue (std::string& out, std::string_view utf8);

    // The text with U+FFFD in place of each character that XML cannot hold (and of
    // each byte that is no UTF-8), as appendAttributeValue writes it and a reader
    // reads it back, into `out`; returns how many were replaced (0: `out` is left
    // alone, the text is as it is).
    static std::size_t replaceWhatXmlCannotHold (std::string_view utf8, std::string& out);

    // U+FFFD in UTF-8: what the program writes in place of a character that XML cannot hold.
    static constexpr std::string_view replacementCharacter = "\xef\xbf\xbd";

    // Whether XML can hold the character (it may stand in a document, as it is or as a reference).
    static bool canHold (std::uint32_t c);

    // The longest an attribute value written by appendAttributeValue can be, per
    // character of its text and so per byte ("&quot;" for '"').
    static constexpr std::size_t maxGrowth = 6;
};
