#include "HandEdits.h"

#include <iterator>
#include <string_view>
#include <vector>

namespace
{
const char* const betweenEntries[] = {
    "<!-- old value -- do not use -->",
    "<!-- <VALUE name=\"in a comment\" val=\"1\"/> -->",
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    "<!DOCTYPE PROPERTIES>",
    "<!DOCTYPE PROPERTIES [<!ENTITY e \"x\"> <!ELEMENT VALUE ANY>]>",
    "<?editor a?b c>d <VALUE name=\"in an instruction\" val=\"1\"/> ?>",
    "<![CDATA[<VALUE name=\"in CDATA\" val=\"1\"/>]]>",
    "\n  \t\n",
    "</VALUE>",   // the last: left out after an entry left open, whose end it
                  // would be
};
const char* const beforeTheDocument[] = {
    "\n\n  ",
    "<!-- -- -->\n",
};
const char* const beforeTheOuterElement[] = {
    "<!DOCTYPE PROPERTIES [<!ENTITY e \"x\">]>",
    "<!-- a comment -- with dashes -->",
    "<?editor a?b>c?>",
};
const char* const afterTheEnd[] = {
    "trailing text",           "<PROPERTIES><VALUE name=\"after the end\" val=\"1\"/></PROPERTIES>",
    "</PROPERTIES>",           "<!-- -- -->",
    "<?xml version=\"1.0\"?>",
};
const char* const refusedTags[] = { "<3>", "<>", "< a>", "<a/ >", "<3/>" };

enum class Edit
{
    forgottenSlash,
    leftOpen,
    mismatchedEnd,
    refusedTag,
    brokenOwnTag,
    spacedSlash,
    quoteNeverClosed,
    quoteHoldingLessThan,
    undefinedEntity,
    lowerCase,
    repeatedAttribute,
    strayByte,
    startTagDeleted,
    count
};

// Whether the text holds the word (upper-case ASCII) in any case.
bool holdsCaseless (std::string_view text, std::string_view word)
{
    std::string upper (text);
    for (auto& c : upper)
        c = (c >= 'a' && c <= 'z') ? (char) (c - 'a' + 'A') : c;
    return upper.find (word) != std::string::npos;
}

void replaceLast (std::string& line, std::string_view what, std::string_view with)
{
    const auto at = line.rfind (what);
    if (at != std::string::npos)
        line.replace (at, what.size(), with);
}

// Whether the edit leaves the entry's own element open, so that the next end
// tag that closes nothing else closes it, with every entry before that tag
// inside it (as any reader of the XML takes them).
bool leavesTheEntryOpen (Edit edit, bool element)
{
    return ! element && (edit == Edit::forgottenSlash || edit == Edit::spacedSlash || edit == Edit::startTagDeleted);
}

// Whether the edit leaves an end tag that closes nothing of its own entry.
bool leavesAStrayEndTag (Edit edit, bool element)
{
    return element
        && (edit == Edit::startTagDeleted || edit == Edit::quoteNeverClosed || edit == Edit::quoteHoldingLessThan);
}

// One entry line, `  <VALUE name="..." val="..."/>` or `  <VALUE
// name="...">element</VALUE>`, edited inside; false where the edit deleted its
// name.
bool breakEntry (std::string& line, std::size_t nameEnd, bool element, Edit edit, InputChoices& choose)
{
    constexpr std::string_view attributeEnd = "\"/>", elementEnd = "</VALUE>";
    const auto startTagEnd = nameEnd + 1;   // the '>' after the name's quote, in an element value
    const auto valueStart = line.find (" val=\"", nameEnd) + 6;
    switch (edit)
    {
        case Edit::forgottenSlash: replaceLast (line, "/>", ">"); break;
        case Edit::leftOpen:
            if (element)
                replaceLast (line, elementEnd, "<open></VALUE>");
            else
                replaceLast (line, attributeEnd, "\"><open></VALUE>");
            break;
        case Edit::mismatchedEnd:
            if (element)
                replaceLast (line, elementEnd, "</value>");
            else
                replaceLast (line, attributeEnd, "\"><3/></value>");
            break;
        case Edit::refusedTag:
        {
            const std::string tag = refusedTags[choose.next ((std::uint32_t) std::size (refusedTags))];
            if (element)
                replaceLast (line, elementEnd, tag + "</VALUE>");
            else
                replaceLast (line, attributeEnd, "\">" + tag + "</VALUE>");
            break;
        }
        case Edit::brokenOwnTag:
            if (element)
                replaceLast (line, elementEnd, "</VALUE/>");
            else
                replaceLast (line, attributeEnd, "\"></VALUE/>");
            break;
        case Edit::spacedSlash: replaceLast (line, "/>", "/ >"); break;
        case Edit::quoteNeverClosed:
            if (element)
                line.insert (nameEnd + 1, " x=\"1");
            else
                replaceLast (line, attributeEnd, "/>");
            break;
        case Edit::quoteHoldingLessThan:
            if (element)
                line.replace (nameEnd, 2, "\" x='<1>");
            else
                replaceLast (line, attributeEnd, "<b\" x='1/>");
            break;
        case Edit::undefinedEntity:
            if (element)
                line.insert (startTagEnd + 1, "&nbsp;");
            else
                line.insert (valueStart, choose.next (2) == 0 ? "&nbsp;" : "&e;");
            break;
        case Edit::lowerCase:
            line.replace (line.find ("<VALUE"), 6, "<value");
            if (element)
                replaceLast (line, elementEnd, "</value>");
            break;
        case Edit::repeatedAttribute:
            if (element)
                line.insert (nameEnd + 1, " x=\"1\" x=\"2\"");
            else
                replaceLast (line, attributeEnd, "\" val=\"2\"/>");
            break;
        case Edit::strayByte:
            if (element)
                line.insert (startTagEnd + 1, "\xff");
            else
                line.insert (valueStart, "\xfe");
            break;
        case Edit::startTagDeleted:
            if (! element)
                return breakEntry (line, nameEnd, element, Edit::forgottenSlash, choose);
            // The value on a line of its own, its end tag on the next, and the start
            // tag's line deleted.
            line = "    " + line.substr (startTagEnd + 1, line.size() - startTagEnd - 1 - elementEnd.size()) + "\n  "
                + std::string (elementEnd);
            return false;
        case Edit::count: break;
    }
    return true;
}
}   // namespace

HandEdited withHandEdits (const std::string& saved, const juce::StringArray& keys, InputChoices& choose)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at <= saved.size();)
    {
        const auto end = std::min (saved.find ('\n', at), saved.size());
        lines.push_back (saved.substr (at, end - at));
        at = end + 1;
    }
    // The declaration, a blank line, <PROPERTIES>, the entries, </PROPERTIES>,
    // and nothing after the last line end.
    constexpr std::size_t firstEntry = 3;
    HandEdited edited;
    if (lines.size() != keys.size() + firstEntry + 2)
    {
        edited.text = saved;
        return edited;
    }
    const auto endLine = firstEntry + (std::size_t) keys.size();

    // Edits inside entries first; an entry left open and a stray end tag never
    // come in the same file: the tag would close the entry, and the entries
    // between would be its value to every reader.
    bool leftOpen = false, strayEndTag = false;
    for (auto n = choose.next (4); n > 0 && ! keys.isEmpty(); --n)
    {
        const auto index = (int) choose.next ((std::uint32_t) keys.size());
        auto& line = lines[firstEntry + (std::size_t) index];
        constexpr std::string_view start = "  <VALUE name=\"";
        const auto nameEnd = line.find ('"', start.size());
        if (edited.broken.contains (keys[index]) || line.rfind (start, 0) != 0 || nameEnd == std::string::npos
            || nameEnd + 1 >= line.size())
            continue;
        const bool element = line[nameEnd + 1] == '>';
        // A value holding VALUE or PROPERTIES of its own leaves where an entry ends
        // to the reader's judgement.
        const auto value = std::string_view (line).substr (nameEnd, line.size() - nameEnd - (element ? 8 : 0));
        if (holdsCaseless (value, "VALUE") || holdsCaseless (value, "PROPERTIES"))
            continue;
        auto edit = (Edit) choose.next ((std::uint32_t) Edit::count);
        if ((leavesTheEntryOpen (edit, element) && strayEndTag) || (leavesAStrayEndTag (edit, element) && leftOpen))
            edit = Edit::mismatchedEnd;
        leftOpen = leftOpen || leavesTheEntryOpen (edit, element);
        strayEndTag = strayEndTag || leavesAStrayEndTag (edit, element);
        edited.broken.add (keys[index]);
        if (! breakEntry (line, nameEnd, element, edit, choose))
            edited.gone.add (keys[index]);
    }

    std::vector<std::string> before (lines.size());
    const auto between = (std::uint32_t) std::size (betweenEntries) - (leftOpen ? 1 : 0);
    for (auto n = 1 + choose.next (3); n > 0; --n)
        before[firstEntry + choose.next ((std::uint32_t) keys.size() + 1)] += betweenEntries[choose.next (between)];
    if (choose.next (3) == 0)
        before[0] += beforeTheDocument[choose.next ((std::uint32_t) std::size (beforeTheDocument))];
    if (choose.next (3) == 0)
        before[firstEntry - 1] += beforeTheOuterElement[choose.next ((std::uint32_t) std::size (beforeTheOuterElement))];
    if (choose.next (3) == 0)
        before[endLine + 1] += afterTheEnd[choose.next ((std::uint32_t) std::size (afterTheEnd))];

    const std::string lineEnd = choose.next (4) == 0 ? "" : "\n";
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        edited.text += before[i];
        edited.text += lines[i];
        if (i + 1 < lines.size())
            edited.text += lineEnd;
    }
    return edited;
}
