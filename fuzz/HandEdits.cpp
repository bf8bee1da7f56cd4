#include "HandEdits.h"

#include <algorithm>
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
    "<PROPERTIES>",   // opens nothing, even right after an entry left open
    "\n  \t\n",
    "</VALUE>",   // the last: never right after an entry left open, whose end it would be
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
// Elements named VALUE (in any case) without a name, as the framework writes a value
// held as an element of that name: put into an entry held in val, each is its value.
const char* const namelessValues[] = { "<VALUE a=\"1\"/>", "<value/>", "<Value kind=\"grid\"><CELL n=\"3\"/></Value>" };
// An entry's end tag as the framework's reader reads it: the end of the innermost element.
const char* const endTagsReadAsTheyStand[] = { "</ VALUE>", "</VALUE\t>", "</\nVALUE >", "</value>", "</VALEU>" };
// Put in right before an entry: what is never closed, and what is no markup at all.
const struct
{
    const char* text;
    const char* closing;   // nullptr: nothing closes it
} neverClosed[] = {
    { "<!-- never closed", "-->" },
    { "<![CDATA[ never closed", "]]>" },
    { "<?never closed", "?>" },
    { "<!DOCTYPE never [", nullptr },
    { "<!x>", nullptr },
    { "<!- don't ->", nullptr },
};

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
    markupTyped,
    outerEndInside,
    greaterThanTyped,
    outerTagsTogether,
    endTagRunOn,   // of an entry whose value is an element, into the next entry: edits both (see withHandEdits)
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

// The characters of a value as the writer escapes it, each reference one: a value no
// longer than this in its place leaves the file within the limits it was in.
std::size_t charactersOf (std::string_view escaped)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < escaped.size(); ++at)
    {
        characters += ((unsigned char) escaped[at] & 0xc0) == 0x80 ? 0 : 1;
        if (escaped[at] == '&')
            at = std::min (escaped.find (';', at), escaped.size());
    }
    return characters;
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
    return ! element
        && (edit == Edit::forgottenSlash || edit == Edit::spacedSlash || edit == Edit::startTagDeleted
            || edit == Edit::greaterThanTyped);
}

// Whether the edit leaves an element and then an end tag that closes nothing of its
// own entry: right after an entry left open, the element would be that entry's
// value (an entry that comes first ends one left open).
bool leavesAnElementBeforeAStrayEndTag (Edit edit, bool element)
{
    return element && (edit == Edit::startTagDeleted || edit == Edit::markupTyped);
}

// Whether the edit leaves the entry's line without its start tag: after an entry
// holding a stray </PROPERTIES>, only an entry's start tag (past end tags and what
// is read past) shows that the entries go on.
bool leavesNoStartTag (Edit edit, bool element)
{
    return element && edit == Edit::startTagDeleted;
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
        case Edit::markupTyped:
            // "<?" where a later "?>" would make it an instruction holding the entries
            // between becomes "<!" (see withHandEdits).
            line.insert (line.find ("<VALUE") + 1, choose.next (2) == 0 ? "?" : "!");
            break;
        case Edit::outerEndInside:
            // </PROPERTIES> inside an element of the value, before the entry's end tag.
            if (element)
            {
                line.insert (startTagEnd + 1, "<in>");
                replaceLast (line, elementEnd, "</PROPERTIES></VALUE>");
            }
            else
                replaceLast (line, attributeEnd, "\"><in></PROPERTIES></VALUE>");
            break;
        case Edit::greaterThanTyped:
            // Right after the element's name: the tag ends there, its name attribute
            // text after it (an entry held in val is left open).
            line.insert (line.find ("<VALUE") + 6, ">");
            break;
        case Edit::outerTagsTogether:
        {
            // </PROPERTIES> and <PROPERTIES>, in either order, once or twice, in any
            // case: right inside an element value, or in the start tag of an entry held in val.
            const auto letters = choose.next (3);
            const std::string end = letters == 0 ? "</PROPERTIES>"
                : letters == 1                   ? "</properties>"
                                                 : "</Properties>",
                              start = letters == 0 ? "<PROPERTIES>"
                : letters == 1                     ? "<properties>"
                                                   : "<Properties>";
            auto pair = choose.next (2) == 0 ? end + start : start + end;
            if (choose.next (2) == 0)
                pair += pair;
            if (element)
                line.insert (startTagEnd + 1, pair);
            else
                line.insert (valueStart - 5, " " + pair);
            break;
        }
        case Edit::endTagRunOn:   // edited where both entries are known (withHandEdits)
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

    // Edits inside entries first.
    std::vector<bool> leftOpen (keys.size()), elementBeforeStrayEnd (keys.size()), outerEndInside (keys.size()),
        noStartTag (keys.size()), runOn (keys.size()), namelessTag (keys.size());
    for (auto n = choose.next (4); n > 0 && ! keys.isEmpty(); --n)
    {
        const auto index = (std::size_t) choose.next ((std::uint32_t) keys.size());
        auto& line = lines[firstEntry + index];
        constexpr std::string_view start = "  <VALUE name=\"";
        const auto nameEnd = line.find ('"', start.size());
        if (edited.broken.contains (keys[(int) index]) || line.rfind (start, 0) != 0 || nameEnd == std::string::npos
            || nameEnd + 1 >= line.size())
            continue;
        const bool element = line[nameEnd + 1] == '>';
        // A value holding VALUE or PROPERTIES of its own leaves where an entry ends
        // to the reader's judgement.
        const auto value = std::string_view (line).substr (nameEnd, line.size() - nameEnd - (element ? 8 : 0));
        if (holdsCaseless (value, "VALUE") || holdsCaseless (value, "PROPERTIES"))
            continue;
        auto edit = (Edit) choose.next ((std::uint32_t) Edit::count);
        // An entry whose tag a '>' typed right after its element's name ends has no
        // name in its tag: it ends no entry left open before it.
        if ((edit == Edit::greaterThanTyped && index > 0 && leftOpen[index - 1])
            || (leavesTheEntryOpen (edit, element) && index + 1 < (std::size_t) keys.size() && namelessTag[index + 1])
            || (leavesTheEntryOpen (edit, element) && index + 1 < (std::size_t) keys.size()
                && elementBeforeStrayEnd[index + 1])
            || (leavesAnElementBeforeAStrayEndTag (edit, element) && index > 0 && leftOpen[index - 1])
            || (edit == Edit::outerEndInside && index + 1 < (std::size_t) keys.size() && noStartTag[index + 1])
            || (leavesNoStartTag (edit, element) && index > 0 && outerEndInside[index - 1]))
            edit = Edit::mismatchedEnd;
        if (edit == Edit::endTagRunOn)
        {
            // The entry's end tag runs on into the next entry, its '>' and the next
            // entry's '<' deleted ("</VALUE\n  VALUE name="): where the entry's value is
            // an element, and the next entry is one no edit broke (which it then breaks).
            const auto next = index + 1;
            auto* nextLine = next < (std::size_t) keys.size() ? &lines[firstEntry + next] : nullptr;
            if (element && nextLine != nullptr && ! edited.broken.contains (keys[(int) next])
                && nextLine->rfind (start, 0) == 0 && ! holdsCaseless (*nextLine, "PROPERTIES")
                && ! holdsCaseless (nextLine->substr (start.size()), "VALUE"))
            {
                line.erase (line.size() - 1);
                nextLine->erase (2, 1);
                edited.broken.add (keys[(int) index]);
                edited.broken.add (keys[(int) next]);
                runOn[index] = noStartTag[next] = true;
                continue;
            }
            edit = Edit::mismatchedEnd;
        }
        leftOpen[index] = leavesTheEntryOpen (edit, element);
        elementBeforeStrayEnd[index] = leavesAnElementBeforeAStrayEndTag (edit, element);
        outerEndInside[index] = edit == Edit::outerEndInside;
        noStartTag[index] = leavesNoStartTag (edit, element);
        namelessTag[index] = edit == Edit::greaterThanTyped;
        edited.broken.add (keys[(int) index]);
        if (! breakEntry (line, nameEnd, element, edit, choose))
            edited.gone.add (keys[(int) index]);
    }

    // Then edits of entries no edit broke that cost nothing: the space between the
    // name and val deleted, the end tag written otherwise.
    for (auto n = choose.next (3); n > 0 && ! keys.isEmpty(); --n)
    {
        const auto index = (std::size_t) choose.next ((std::uint32_t) keys.size());
        auto& line = lines[firstEntry + index];
        constexpr std::string_view start = "  <VALUE name=\"";
        const auto nameEnd = line.find ('"', start.size());
        if (edited.broken.contains (keys[(int) index]) || line.rfind (start, 0) != 0 || nameEnd == std::string::npos)
            continue;
        if (line.compare (nameEnd, 6, "\" val=") == 0)
            line.erase (nameEnd + 1, 1);
        else
            replaceLast (line, "</VALUE>",
                         endTagsReadAsTheyStand[choose.next ((std::uint32_t) std::size (endTagsReadAsTheyStand))]);
    }

    // Then an element named VALUE without a name put into entries held in val that no
    // edit broke: the entry's value is then that element (beside its val, as the
    // framework reads it), and the entry must be read to it.
    for (auto n = choose.next (3); n > 0 && ! keys.isEmpty(); --n)
    {
        const auto index = (std::size_t) choose.next ((std::uint32_t) keys.size());
        const auto& name = keys[(int) index];
        auto& line = lines[firstEntry + index];
        constexpr std::string_view start = "  <VALUE name=\"", attributeEnd = "\"/>";
        const auto nameEnd = line.find ('"', start.size());
        if (edited.broken.contains (name) || edited.given.containsKey (name) || line.rfind (start, 0) != 0
            || nameEnd == std::string::npos || line.size() < attributeEnd.size()
            || line.compare (line.size() - attributeEnd.size(), attributeEnd.size(), attributeEnd) != 0
            || holdsCaseless (std::string_view (line).substr (nameEnd), "VALUE")
            || holdsCaseless (std::string_view (line).substr (nameEnd), "PROPERTIES"))
            continue;
        const std::string element = namelessValues[choose.next ((std::uint32_t) std::size (namelessValues))];
        constexpr std::string_view val = "val=\"";
        const auto valueStart = line.find (val, nameEnd) + val.size();
        if (valueStart < val.size() || valueStart + attributeEnd.size() > line.size()
            || charactersOf (
                   std::string_view (line).substr (valueStart, line.size() - attributeEnd.size() - valueStart))
                < element.size())
            continue;
        line.replace (line.size() - 2, 2,
                      (choose.next (2) == 0 ? ">" + element : ">\n    " + element + "\n  ") + "</VALUE>");
        edited.given.set (name, element);
    }

    // Between the entries: the end tag that closes nothing only where no entry left
    // open stands right before it, no CDATA section (text) or <PROPERTIES> (a
    // second document) right after an entry holding a stray </PROPERTIES>, and
    // nothing inside an end tag that runs on into the next entry.
    std::vector<std::string> before (lines.size());
    for (auto n = 1 + choose.next (3); n > 0; --n)
    {
        const auto entry = choose.next ((std::uint32_t) keys.size() + 1);
        const auto inserted = choose.next ((std::uint32_t) std::size (betweenEntries));
        const std::string_view text = betweenEntries[inserted];
        if ((inserted + 1 < std::size (betweenEntries) || entry == 0 || ! leftOpen[entry - 1])
            && ((text.rfind ("<![CDATA[", 0) != 0 && text != "<PROPERTIES>") || entry == 0
                || ! outerEndInside[entry - 1])
            && (entry == 0 || ! runOn[entry - 1]))
            before[firstEntry + entry] += text;
    }
    if (choose.next (3) == 0)
        before[0] += beforeTheDocument[choose.next ((std::uint32_t) std::size (beforeTheDocument))];
    if (choose.next (3) == 0)
        before[firstEntry - 1] += beforeTheOuterElement[choose.next ((std::uint32_t) std::size (beforeTheOuterElement))];
    // After the end, a second document only where the outer element's end tag stands
    // right after an entry's end: after a last entry an edit broke, or what is no
    // entry and not read past (text, a stray tag), it is typed into what comes before
    // it (it pairs with a <PROPERTIES> there), and the second document's entries are
    // the file's.
    const auto& beforeTheEnd = before[endLine];
    const bool endAfterAnEntry = (keys.isEmpty() || ! edited.broken.contains (keys[keys.size() - 1]))
        && beforeTheEnd.find ("<![CDATA[") == std::string::npos && beforeTheEnd.find ("</VALUE>") == std::string::npos
        && beforeTheEnd.find ("<PROPERTIES>") == std::string::npos;
    const bool somethingAfterTheEnd = choose.next (3) == 0;
    if (const auto after = afterTheEnd[choose.next ((std::uint32_t) std::size (afterTheEnd))];
        somethingAfterTheEnd && (endAfterAnEntry || std::string_view (after).rfind ("<PROPERTIES>", 0) != 0))
        before[endLine + 1] += after;
    // The outer element's end tag misspelt, where nothing follows it.
    if (! somethingAfterTheEnd && choose.next (4) == 0)
        lines[endLine] = "</PROPGRTIES>";

    const std::string lineEnd = choose.next (4) == 0 ? "" : "\n";
    std::vector<std::size_t> lineStarts;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        edited.text += before[i];
        lineStarts.push_back (edited.text.size());
        edited.text += lines[i];
        if (i + 1 < lines.size())
            edited.text += lineEnd;
    }

    // Right before an entry no edit broke: what is never closed, where nothing after
    // it closes it, or a stray </PROPERTIES> (the entry after it shows it ends nothing).
    if (! keys.isEmpty() && choose.next (2) == 0)
    {
        const auto entry = (std::size_t) choose.next ((std::uint32_t) keys.size());
        const auto at = lineStarts[firstEntry + entry];
        const auto which = choose.next ((std::uint32_t) std::size (neverClosed) + 1);
        if (edited.broken.contains (keys[(int) entry]) || (entry > 0 && outerEndInside[entry - 1]))
            ;
        else if (which == std::size (neverClosed))
            edited.text.insert (at, "</PROPERTIES>");
        else if (const auto& slip = neverClosed[which];
                 slip.closing == nullptr || edited.text.find (slip.closing, at) == std::string::npos)
            edited.text.insert (at, slip.text);
    }

    // "<?" typed before an entry's name, where a later "?>" would close it, is "<!".
    for (auto at = edited.text.find ("<?VALUE"); at != std::string::npos; at = edited.text.find ("<?VALUE", at + 1))
        if (edited.text.find ("?>", at) != std::string::npos)
            edited.text[at + 1] = '!';
    return edited;
}
