#include "support/FrameworkSettingsLoad.h"

#include "foundation/SettingsEntries.h"
#include "foundation/Utf8Text.h"
#include "foundation/XmlEscaping.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
// The bytes as the reader's file stream gives them, with nothing from outside.
class BytesSource : public juce::InputSource
{
public:
    BytesSource (const std::uint8_t* d, std::size_t n) : data (d), size (n) {}

    juce::InputStream* createInputStream() override { return new juce::MemoryInputStream (data, size, false); }
    juce::InputStream* createInputStreamFor (const juce::String&) override { return nullptr; }
    juce::int64 hashCode() const override { return (juce::int64) size; }

private:
    const std::uint8_t* data;
    std::size_t size;
};

bool isUtf16ByteOrderMark (const std::uint8_t* data, std::size_t size)
{
    return size >= 2 && ((data[0] == 0xfe && data[1] == 0xff) || (data[0] == 0xff && data[1] == 0xfe));
}

// The text after a byte-order mark of UTF-16 as UTF-8; false where it holds a
// surrogate (the reader takes each half of a pair as a character of its own) or
// an odd byte.
bool utf16AsUtf8 (const std::uint8_t* data, std::size_t size, std::string& text)
{
    if (size % 2 != 0)
        return false;
    const bool bigEndian = data[0] == 0xfe;
    for (std::size_t at = 2; at < size; at += 2)
    {
        const unsigned unit = bigEndian ? (data[at] << 8) | data[at + 1] : data[at] | (data[at + 1] << 8);
        if (unit >= 0xd800 && unit < 0xe000)
            return false;
        juce::juce_wchar c = (juce::juce_wchar) unit;
        char bytes[4];
        const auto n = juce::CharPointer_UTF8 (bytes).getBytesRequiredFor (c);
        juce::CharPointer_UTF8 (bytes).write (c);
        text.append (bytes, n);
    }
    return true;
}

// Where the reader looks for a document type: past white space (taken here as
// anything but '<'), comments and processing instructions.
std::size_t whereADocumentTypeIsLookedFor (std::string_view text)
{
    for (std::size_t at = 0;;)
    {
        at = text.find ('<', at);
        if (at == std::string_view::npos)
            return at;
        const auto rest = text.substr (at);
        const bool comment = rest.starts_with ("<!--");
        const std::string_view close = comment ? "-->" : rest.starts_with ("<?") ? "?>" : "";
        const auto end = close.empty() ? std::string_view::npos : text.find (close, at + (comment ? 4 : 2));
        if (end == std::string_view::npos)
            return at;
        at = end + close.size();
    }
}

// Whether text comes after a processing instruction (past white space, comments and
// more instructions). Inside an element the reader reads past the instruction, finds
// text, goes back to read the text from the instruction's '<', stops at that '<' and
// reads past the instruction again, without end.
bool textAfterAnInstruction (std::string_view text)
{
    std::size_t lookedTo = 0;
    for (auto end = text.find ("?>"); end != std::string_view::npos; end = text.find ("?>", end + 2))
    {
        if (end < lookedTo)
            continue;   // an instruction of a run already looked past
        auto at = end + 2;
        for (;;)
        {
            at = text.find_first_not_of (" \t\n\v\f\r", at);
            if (at == std::string_view::npos)
                return false;
            const auto rest = text.substr (at);
            const bool comment = rest.starts_with ("<!--");
            if (! comment && ! rest.starts_with ("<?"))
                break;
            // One never closed here may be none the reader reads (it stands in a
            // quoted value): a later instruction is looked at all the same.
            const auto close = text.find (comment ? "-->" : "?>", at + (comment ? 4 : 2));
            if (close == std::string_view::npos)
                break;
            at = close + (comment ? 3 : 2);
        }
        if (text[at] != '<')
            return true;
        lookedTo = at;
    }
    return false;
}

// Whether the framework's one-line writing of the element, at this indentation (-1:
// none), writes its line end, which one-line writing has none of (a null pointer,
// a crash): an element written after a text is indented, and so is all it holds;
// an indented one writes a line end before a child element that follows no text,
// after its last child unless that is text, and before an attribute past the line
// wrap (taken here as before any second attribute).
bool writesALineEnd (const juce::XmlElement& element, int indentation)
{
    if (element.isTextElement())
        return false;
    if (indentation >= 0 && element.getNumAttributes() > 1)
        return true;
    bool afterText = false;
    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (child->isTextElement())
        {
            afterText = true;
            continue;
        }
        if (indentation >= 0 && ! afterText)
            return true;
        if (writesALineEnd (*child, afterText ? 0 : indentation >= 0 ? indentation + 2 : -1))
            return true;
        afterText = false;
    }
    return indentation >= 0 && element.getFirstChildElement() != nullptr && ! afterText;
}

// Whether a name attribute's value holds a reference in decimal with a byte other
// than a digit before its ';': the reader makes some character of it without a word,
// and reads the name so, where the program names that entry by the name as it stands.
bool nameWithAReferenceOfOtherBytes (std::string_view text)
{
    constexpr auto none = std::string_view::npos;
    constexpr std::size_t mostDigits = 12;   // the reader's: more is a problem it reports
    for (auto at = text.find ("name"); at != none; at = text.find ("name", at + 4))
    {
        auto i = text.find_first_not_of (" \t\n\v\f\r", at + 4);
        if (i == none || text[i] != '=')
            continue;
        i = text.find_first_not_of (" \t\n\v\f\r", i + 1);
        if (i == none || (text[i] != '"' && text[i] != '\''))
            continue;
        const auto close = std::min (text.find (text[i], i + 1), text.size());
        for (auto reference = text.find ("&#", i + 1); reference < close; reference = text.find ("&#", reference + 2))
        {
            const auto digits = text.substr (reference + 2, mostDigits + 1);
            const auto end = digits.find (';');
            if (! digits.empty() && digits[0] >= '0' && digits[0] <= '9' && end != none
                && digits.substr (0, end).find_first_not_of ("0123456789") != none)
                return true;
        }
    }
    return false;
}

// The document type as the reader takes it: to the '>' that balances its '<'s.
std::string_view documentTypeAt (std::string_view text, std::size_t at)
{
    constexpr std::string_view start = "<!DOCTYPE";
    if (at == std::string_view::npos || text.substr (at, start.size()) != start)
        return {};
    int open = 1;
    auto end = at + start.size();
    for (; end < text.size() && open > 0; ++end)
        open += text[end] == '<' ? 1 : text[end] == '>' ? -1 : 0;
    return text.substr (at, end - at);
}

// The characters of a name as the program shows one it names as it stands in the file
// (its tag refused, and the name holding a character the reader refuses): its
// references to characters, "&amp;", "&lt;", "&gt;", "&quot;" and "&apos;" (in any
// case) read as the load reads them (one to NUL gives nothing).
std::vector<juce::juce_wchar> referencesRead (const juce::String& shown)
{
    static constexpr std::pair<const char*, juce::juce_wchar> named[] = {
        { "amp;", '&' }, { "lt;", '<' }, { "gt;", '>' }, { "quot;", '"' }, { "apos;", '\'' },
    };
    std::vector<juce::juce_wchar> characters;
    for (auto p = shown.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c != '&')
        {
            characters.push_back (c);
            continue;
        }
        const auto rest = juce::String (p);
        const auto end = rest.indexOfChar (';');
        bool read = false;
        if (rest.startsWithChar ('#') && end > 1)
        {
            const bool hex = rest[1] == 'x' || rest[1] == 'X';
            const auto digits = rest.substring (hex ? 2 : 1, end);
            if (digits.isNotEmpty() && digits.containsOnly (hex ? "0123456789abcdefABCDEF" : "0123456789"))
            {
                // NUL the load drops.
                if (const auto c = (juce::juce_wchar) (hex ? digits.getHexValue64() : digits.getLargeIntValue());
                    c != 0)
                    characters.push_back (c);
                read = true;
            }
        }
        for (const auto& [reference, character] : named)
            if (! read && rest.startsWithIgnoreCase (reference))
            {
                characters.push_back (character);
                read = true;
            }
        if (! read)
        {
            characters.push_back ('&');
            continue;
        }
        p += end + 1;
    }
    return characters;
}

// Whether a name as the program reads it (`read`: U+FFFD in place of each character a
// settings file cannot hold) is the load's name so replaced (`name`) but for more
// U+FFFD: those in place of a reference to NUL, which the load drops.
bool alikeButForNul (const juce::String& read, const juce::String& name)
{
    auto n = name.getCharPointer();
    for (auto r = read.getCharPointer(); ! r.isEmpty();)
    {
        const auto c = r.getAndAdvance();
        if (! n.isEmpty() && *n == c)
            ++n;
        else if (c != (juce::juce_wchar) 0xfffd)
            return false;
    }
    return n.isEmpty();
}

// Whether a name shown as it stands (its references read) is the load's name: each
// character of it that a settings file cannot hold (or a control character) stands
// as itself, as the program shows it ("\x01") or, where a reference named it, as
// U+FFFD; and a U+FFFD may stand for a reference to NUL, which the load drops.
// beginningOnly: the shown name is the beginning of one too long to show whole (cut
// where a character begins, perhaps inside a reference, which is left out here).
bool shownAsItStands (juce::String shown, const juce::String& name, bool beginningOnly = false)
{
    if (const auto reference = shown.lastIndexOfChar ('&');
        beginningOnly && reference >= 0 && shown.indexOfChar (reference, ';') < 0)
        shown = shown.substring (0, reference);
    const auto characters = referencesRead (shown);
    std::vector<juce::juce_wchar> wanted;
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
        wanted.push_back (p.getAndAdvance());

    // Each way of reading a U+FFFD is tried: each state (characters read, characters
    // of the name matched) once.
    std::set<std::pair<std::size_t, std::size_t>> seen;
    std::vector<std::pair<std::size_t, std::size_t>> ahead { { 0, 0 } };
    while (! ahead.empty())
    {
        const auto [at, matched] = ahead.back();
        ahead.pop_back();
        if (! seen.insert ({ at, matched }).second)
            continue;
        if (at == characters.size() && (matched == wanted.size() || beginningOnly))
            return true;
        if (at < characters.size() && characters[at] == 0xfffd)
            ahead.push_back ({ at + 1, matched });   // a reference to NUL
        if (matched == wanted.size())
            continue;
        const auto c = wanted[matched];
        const bool plain = XmlEscaping::canHold ((std::uint32_t) c) && c >= 0x20;
        if (at < characters.size() && (characters[at] == c || (! plain && characters[at] == 0xfffd)))
            ahead.push_back ({ at + 1, matched + 1 });
        if (plain)
            continue;
        const auto asShown = SettingsEntries::shown (juce::String::charToString (c).toStdString());
        auto end = at;
        for (auto q = asShown.getCharPointer(); ! q.isEmpty() && end < characters.size(); ++end)
            if (characters[end] != q.getAndAdvance())
                break;
        if (end - at == (std::size_t) asShown.length())
            ahead.push_back ({ end, matched + 1 });
    }
    return false;
}
}   // namespace

namespace FrameworkSettingsLoad
{
juce::String whyNotGiven (const std::uint8_t* data, std::size_t size)
{
    if (size > maxBytes)
        return "over " + juce::String (maxBytes) + " bytes";

    std::string utf16;
    std::string_view text (reinterpret_cast<const char*> (data), size);
    if (isUtf16ByteOrderMark (data, size))
    {
        if (! utf16AsUtf8 (data, size, utf16))
            return "UTF-16 with a surrogate or an odd byte";
        text = utf16;
    }
    else if (! Utf8Text::isWellFormed (text))
        return "no well-formed UTF-8";

    const auto lessThans = (std::size_t) std::count (text.begin(), text.end(), '<');
    if (lessThans > maxLessThans)
        return "more than " + juce::String (maxLessThans) + " '<'";
    const auto references = (std::uint64_t) std::count (text.begin(), text.end(), '&');
    if (references * text.size() > maxReferenceCopies)
        return "too many references for its size";
    if (textAfterAnInstruction (text))
        return "text after a processing instruction";
    const auto documentType = documentTypeAt (text, whereADocumentTypeIsLookedFor (text));
    if (documentType.find_first_of ("&%") != std::string_view::npos)
        return "a document type with '&' or '%'";
    return {};
}

juce::String whyNotGivenWritten (const std::string& text)
{
    std::uint64_t copies = 0;
    for (std::size_t at = 0; at < text.size();)
    {
        const auto end = std::min (text.find ('\n', at), text.size());
        copies += (std::uint64_t) std::count (text.begin() + (std::ptrdiff_t) at, text.begin() + (std::ptrdiff_t) end,
                                              '&')
            * (end - at);
        at = end + 1;
    }
    return copies > maxReferenceCopies ? "too many references for the length of their lines" : juce::String();
}

Loaded load (const std::uint8_t* data, std::size_t size)
{
    juce::XmlDocument document { juce::String() };
    document.setInputSource (new BytesSource (data, size));
    const auto root = document.getDocumentElementIfTagMatches ("PROPERTIES");
    Loaded loaded;
    if (root == nullptr)
        return loaded;
    loaded.read = true;
    if (document.getLastParseError().isNotEmpty())
        loaded.noJudge = "it reported a problem: " + document.getLastParseError();
    std::string utf16;
    const auto text = isUtf16ByteOrderMark (data, size) && utf16AsUtf8 (data, size, utf16)
        ? std::string_view (utf16)
        : std::string_view (reinterpret_cast<const char*> (data), size);
    if (nameWithAReferenceOfOtherBytes (text))
        loaded.noJudge = "a name holds a reference in decimal with other bytes than digits";
    for (auto* e : root->getChildWithTagNameIterator ("VALUE"))
        if (const auto* child = e->getFirstChildElement(); child != nullptr && writesALineEnd (*child, -1))
        {
            loaded.noJudge = "writing a value on one line would crash";
            return loaded;
        }
    for (auto* e : root->getChildWithTagNameIterator ("VALUE"))
        if (const auto name = e->getStringAttribute ("name"); name.isNotEmpty())
            loaded.values.set (name,
                               e->getFirstChildElement() != nullptr ? e->getFirstChildElement()->toString (
                                   juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                                                    : e->getStringAttribute ("val"));
    return loaded;
}

bool namedByTheRead (const SettingsFileContents& read, const juce::String& name)
{
    // The name as the program reads it: each character the load took from a reference
    // that a settings file cannot hold as U+FFFD.
    std::string replaced;
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (! XmlEscaping::canHold ((std::uint32_t) c))
            replaced += XmlEscaping::replacementCharacter;
        else
            replaced += juce::String::charToString (c).toStdString();
    }
    // Left out, by its name as the load gives it or as the program reads it, either as
    // it stands escaped in the file or not.
    for (const auto& utf8 : { name.toStdString(), replaced })
    {
        std::string escaped;
        XmlEscaping::appendAttributeValue (escaped, utf8);
        for (const auto& shown : { SettingsEntries::shown (utf8), SettingsEntries::shown (escaped) })
            for (const auto& entry : read.dropped)
                if (entry.startsWith ("\"" + shown + "\" "))
                    return true;
    }
    // Too long to be shown whole: named by its beginning, followed by "...", in any
    // of those forms.
    for (const auto& entry : read.dropped)
    {
        const auto end = entry.indexOf (1, "...\" (line");
        if (! entry.startsWithChar ('"') || end <= 0)
            continue;
        const auto beginning = entry.substring (1, end);
        for (const auto& utf8 : { name.toStdString(), replaced })
        {
            std::string escaped;
            XmlEscaping::appendAttributeValue (escaped, utf8);
            for (const auto& shown : { SettingsEntries::shown (utf8), SettingsEntries::shown (escaped) })
                if (shown.startsWith (beginning))
                    return true;
        }
        if (shownAsItStands (beginning, name, true))
            return true;
    }
    // Named as it stands in the file, where the name holds a character the reader refuses.
    for (const auto& entry : read.dropped)
        if (const auto end = entry.indexOf (1, "\" (line");
            entry.startsWithChar ('"') && end > 0 && shownAsItStands (entry.substring (1, end), name))
            return true;
    // Read, or left out and named, with U+FFFD in place of what a settings file cannot
    // hold: one more for each reference to NUL, which the load drops.
    const auto replacedName = juce::String::fromUTF8 (replaced.data(), (int) replaced.size());
    for (const auto& changed : read.changed)
        if (alikeButForNul (changed, replacedName))
            return true;
    for (const auto& entry : read.dropped)
        if (const auto end = entry.indexOf (1, "\" (line");
            entry.startsWithChar ('"') && end > 0 && alikeButForNul (entry.substring (1, end), replacedName))
            return true;
    return false;
}
}   // namespace FrameworkSettingsLoad
