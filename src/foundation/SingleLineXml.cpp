/*
 * Builds one line of XML text from reader events, appending each to one string as it arrives. A
 * start tag is left without its '>' until the next event shows whether the element is empty. Each
 * event ends with the size check that can stop the read.
 */
#include "foundation/SingleLineXml.h"

#include "foundation/XmlEscaping.h"

#include <algorithm>

namespace
{
bool isNameOfAsciiOnly (std::string_view name)
{
    return std::all_of (name.begin(), name.end(), [] (char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
            || c == '.' || c == ':';
    });
}
}   // namespace

SingleLineXml::SingleLineXml (std::size_t max) : maxBytes (max)
{
}

bool SingleLineXml::fits()
{
    // Checked after the append, so the text may already be past the limit when the read stops;
    // exactly maxBytes still passes.
    if (out.size() <= maxBytes)
        return true;
    stopReason = "it holds an element whose text is longer than " + juce::String ((juce::int64) maxBytes) + " bytes";
    return false;
}

bool SingleLineXml::startElement (std::string_view name, const char* const* attributes)
{
    // Closes the parent's tag when this is its first child; after <a><b/> the flag is false again,
    // so a second child adds no stray '>'.
    if (std::exchange (tagOpen, true))
        out += '>';
    deepestLevel = std::max (deepestLevel, ++level);
    out += '<';
    out += name;
    asciiNames = asciiNames && isNameOfAsciiOnly (name);
    for (auto* a = attributes; a[0] != nullptr; a += 2)
    {
        asciiNames = asciiNames && isNameOfAsciiOnly (a[0]);
        out += ' ';
        out += a[0];
        out += "=\"";
        XmlEscaping::appendAsFrameworkWrites (out, a[1], true);
        out += '"';
    }
    return fits();
}

bool SingleLineXml::endElement (std::string_view name)
{
    --level;
    if (std::exchange (tagOpen, false))
    {
        out += "/>";
        return fits();
    }
    out += "</";
    out += name;
    out += '>';
    return fits();
}

bool SingleLineXml::text (std::string_view run)
{
    if (std::exchange (tagOpen, false))
        out += '>';
    textSeen = true;
    XmlEscaping::appendAsFrameworkWrites (out, run, false);
    return fits();
}
