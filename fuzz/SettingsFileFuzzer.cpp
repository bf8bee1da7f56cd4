// Feeds arbitrary bytes to the settings-file reader as the bytes of a file.
// Besides "no crash, no hang":
//  - the first read of the input is judged by the framework's own load of the same
//    bytes (FrameworkSettingsLoad, given only what it reads quickly): every value it
//    reads, the reader reads equal or names as left out (by its name), and a file
//    of which it reads values is never refused whole;
//  - whatever is read, with every setting of the program's own added (at the
//    longest value it counts as its own where the file is near the limits), a save
//    writes a file within the size limit that is read again to the same values,
//    every entry of them, with nothing left out or changed; the framework's own
//    load of the save (what another program sharing the file reads) gives the very
//    same values;
//  - the save with entries the strict reader refuses put between its own (of the
//    kinds a hand edit leaves, with comments holding entries beside them, some of it
//    on one line) reads to the very same values with each odd entry left out and
//    named;
//  - the save with hand edits put in at places the input chooses (HandEdits) reads
//    every entry no edit broke to its very value (one held in val into which an
//    element named VALUE without a name was put, to that element), each one an edit
//    broke to its value or names it, and nothing else; and the framework's load of
//    it judges that read as it does the input's;
//  - the same text read from UTF-16 (with its byte-order mark, either order) and
//    from UTF-8 reads alike: a UTF-8 input is read again as UTF-16 (characters past
//    U+FFFF as surrogate pairs), and a UTF-16 input as UTF-8 decoded by the
//    framework, so that a fault in either decoding shows;
//  - every value that is read as XML (as the stored audio set-up is) is read
//    without a crash.
// The seeds hold files at the limits, a value held as text that is an element in a
// form other than the framework's own, a long value in a small file, a name with a
// reference to half a surrogate pair, UTF-16 with pairs, so that a save past them shows, hand-edited
// files with entries the strict reader refuses (commented out, nested, on one
// line, a quote left open, a stray </PROPERTIES> inside one, also inside the element
// of one whose value is an element), '<' typed into quoted
// values, and files in shapes the framework's reader takes
// (comments holding "--", declarations and document types, UTF-16, text after
// the end), with characters above U+FFFF in element values and element names
// whose letter from outside ASCII is not the first.

#include "support/FrameworkSettingsLoad.h"
#include "HandEdits.h"
#include "InputChoices.h"
#include "foundation/BoundedXmlElement.h"
#include "foundation/GlobalPreferenceKeys.h"
#include "foundation/SettingsEntries.h"
#include "foundation/SettingsFileContents.h"
#include "foundation/Utf8Text.h"
#include "foundation/XmlEscaping.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Entries that the strict reader refuses, each to be left out whole with all it
// holds, as a hand edit leaves them; and a comment holding an entry, which is none.
const char* const oddEntries[] = {
    "<VALUE name=\"odd\" a=\"1\" a=\"2\"/>",
    "<VALUE name=\"odd\"><3/><!-- </VALUE> <VALUE name=\"c\" val=\"1\"/> --></VALUE>",
    "<VALUE name=\"odd\"><3/><![CDATA[</VALUE><VALUE name=\"c\" val=\"1\"/>]]></VALUE>",
    "<VALUE name=\"odd\" val=\"a<VALUE b\" b=\"<c>\" c='<d>'/>",
    "<VALUE name=\"odd\" val=\"left open/>",
    "<VALUE name=\"odd\"><3><VALUE name=\"c\" val=\"1\"/><PROPERTIES><VALUE name=\"d\"/></PROPERTIES></3></VALUE>",
    "<VALUE name=\"odd\"><x></VALUE>",
    "<VALUE name='odd' a='>\"/' a='2'/>",
    "<VALUE name=\"odd\" val='<a href=\"x\">'><y z='</VALUE>'/></VALUE>",
    "<3/>",
};
constexpr const char* commentHoldingAnEntry = "<!-- <VALUE name=\"c\" val=\"1\"/> -->";

// The save, one entry a line, with odd entries put in after some of its lines (chosen
// by the input's bytes), a comment after some of them, and its lines perhaps joined.
std::string withOddEntries (const std::string& saved, const std::uint8_t* data, std::size_t size, int& inserted)
{
    InputChoices choose (data, size);
    const auto next = [&choose] (std::uint32_t range) { return choose.next (range); };

    std::string text;
    inserted = 0;
    const std::string newLine = next (3) == 0 ? "" : "\n";
    int line = 0;
    for (std::size_t at = 0; at < saved.size(); ++line)
    {
        const auto end = std::min (saved.find ('\n', at), saved.size());
        const auto lineText = saved.substr (at, end - at);
        at = end + 1;
        text += lineText + newLine;
        // After <PROPERTIES> (line 2) and after entries, not after </PROPERTIES>.
        if (line < 2 || lineText.rfind ("</PROPERTIES>", 0) == 0 || next (4) != 0)
            continue;
        for (auto n = 1 + next (2); n > 0; --n, ++inserted)
            text += "  " + std::string (oddEntries[next ((std::uint32_t) std::size (oddEntries))]) + newLine;
        if (next (2) == 0)
            text += "  " + std::string (commentHoldingAnEntry) + newLine;
    }
    return text;
}

[[noreturn]] void fail (const juce::String& what)
{
    std::fprintf (stderr, "%s\n", what.toRawUTF8());
    std::abort();
}

// The same, with the file judged (its start, where it is long) and what the read named.
[[noreturn]] void fail (const juce::String& what, std::string_view file, const SettingsFileContents& read)
{
    constexpr std::size_t shownBytes = 4096;
    std::fprintf (stderr, "the file:\n%.*s\nnamed as left out: %s\nnamed as changed: %s\n",
                  (int) std::min (file.size(), shownBytes), file.data(),
                  read.dropped.joinIntoString (" | ").toRawUTF8(), read.changed.joinIntoString (" | ").toRawUTF8());
    fail (what);
}

juce::String quoted (const juce::String& text)
{
    return "\"" + SettingsEntries::shown (text.toStdString()) + "\"";
}

bool named (const SettingsFileContents& contents, const juce::String& name)
{
    return FrameworkSettingsLoad::namedByTheRead (contents, name);
}

bool readEqual (const SettingsFileContents& contents, const juce::String& name, const juce::String& value)
{
    return contents.values.getAllKeys().contains (name) && contents.values[name] == value;
}

// Whether the file gives the name (as the writer escapes it) in quotes more than once.
bool givenMoreThanOnce (std::string_view file, const juce::String& name)
{
    std::string escaped;
    XmlEscaping::appendAttributeValue (escaped, name.toStdString());
    int found = 0;
    for (const auto quote : { '"', '\'' })
    {
        const auto quoted = quote + escaped + quote;
        for (auto at = file.find (quoted); at != std::string_view::npos && found < 2; at = file.find (quoted, at + 1))
            ++found;
    }
    return found >= 2;
}

// The framework's load of the same bytes, where it is given them: every value it
// reads, the read gives equal or names; a file of which it reads values is read. A name the
// file gives more than once may be read from a later entry that the framework's
// reader never reached: it ends the document at an end tag that closes nothing
// (and any of its elements at a mismatched one), where the program reads on.
void judgeByTheFramework (const void* bytes, std::size_t size, const SettingsFileContents& contents, const char* what)
{
    const auto* data = static_cast<const std::uint8_t*> (bytes);
    const std::string_view file (static_cast<const char*> (bytes), size);
    if (FrameworkSettingsLoad::whyNotGiven (data, size).isNotEmpty())
        return;
    const auto loaded = FrameworkSettingsLoad::load (data, size);
    if (! loaded.read || loaded.noJudge.isNotEmpty())
        return;
    if (! contents.readable && loaded.values.size() > 0)
        fail (juce::String (what)
                  + ": the framework's reader reads values of it, the program refuses it whole: " + contents.problem,
              file, contents);
    for (int i = 0; i < loaded.values.size(); ++i)
    {
        const auto& name = loaded.values.getAllKeys()[i];
        const auto& value = loaded.values.getAllValues()[i];
        if (! readEqual (contents, name, value) && ! named (contents, name) && ! givenMoreThanOnce (file, name))
            fail (juce::String (what) + ": the framework's reader reads " + quoted (name) + " as " + quoted (value)
                      + ", the program reads " + quoted (contents.values[name]) + " and names it nowhere",
                  file, contents);
    }
}

// Well-formed UTF-8 as UTF-16 with its byte-order mark; false where it is none.
bool asUtf16 (std::string_view utf8, bool bigEndian, std::string& bytes)
{
    if (! Utf8Text::isWellFormed (utf8))
        return false;
    bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
    const auto put = [&bytes, bigEndian] (std::uint32_t unit) {
        const auto high = (char) (unit >> 8), low = (char) (unit & 0xff);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    };
    for (std::size_t at = 0, length = 0; at < utf8.size(); at += length)
    {
        const auto c = Utf8Text::next (utf8, at, length);
        if (c < 0x10000)
            put (c);
        else
        {
            put (0xd800 + ((c - 0x10000) >> 10));
            put (0xdc00 + ((c - 0x10000) & 0x3ff));
        }
    }
    return true;
}

// UTF-16 after its byte-order mark as UTF-8, decoded by the framework; false where
// there is none, or it holds half a surrogate pair or an odd byte.
bool fromUtf16 (std::string_view bytes, std::string& utf8)
{
    const auto* b = reinterpret_cast<const std::uint8_t*> (bytes.data());
    if (bytes.size() < 2 || bytes.size() % 2 != 0
        || ! ((b[0] == 0xff && b[1] == 0xfe) || (b[0] == 0xfe && b[1] == 0xff)))
        return false;
    std::vector<std::uint16_t> units;
    for (std::size_t at = 2; at < bytes.size(); at += 2)
        units.push_back ((std::uint16_t) (b[0] == 0xfe ? (b[at] << 8) | b[at + 1] : b[at] | (b[at + 1] << 8)));
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        const bool high = units[i] >= 0xd800 && units[i] < 0xdc00, low = units[i] >= 0xdc00 && units[i] < 0xe000;
        if (low || (high && (i + 1 == units.size() || units[i + 1] < 0xdc00 || units[i + 1] >= 0xe000)))
            return false;
        i += high ? 1 : 0;
    }
    std::vector<juce::CharPointer_UTF16::CharType> text (units.begin(), units.end());
    text.push_back (0);
    utf8.clear();
    for (juce::CharPointer_UTF16 p (text.data()); p.getAddress() < text.data() + units.size();)
    {
        char encoded[4];
        juce::CharPointer_UTF8 out (encoded);
        out.write (p.getAndAdvance());
        utf8.append (encoded, (std::size_t) (out.getAddress() - encoded));
    }
    return true;
}

// Whether the bytes go to the XML reader as text (no binary layout, no bytes that
// read as UTF-16 or UTF-32 without a byte-order mark, not empty).
bool readAsXmlText (std::string_view bytes)
{
    return bytes.size() >= 2 && bytes[0] != 0 && bytes[1] != 0 && bytes.substr (0, 4) != "PROP"
        && bytes.substr (0, 4) != "CPRP";
}

// The same text read from UTF-16 and from UTF-8 reads alike.
void judgeTheOtherEncoding (std::string_view input, const SettingsFileContents& contents,
                            const SettingsFileLimits& limits)
{
    std::string other;
    const bool fromUtf8 = readAsXmlText (input) && asUtf16 (input, input.size() % 2 != 0, other);
    if (! fromUtf8 && ! (fromUtf16 (input, other) && readAsXmlText (other)))
        return;
    if ((juce::int64) std::max (input.size(), other.size()) > limits.maxFileBytes())
        return;
    const auto again = SettingsFileContents::parse (other.data(), other.size(), limits);
    if (again.readable != contents.readable || again.problem != contents.problem || again.values != contents.values
        || again.dropped != contents.dropped || again.changed != contents.changed)
        fail (juce::String (fromUtf8 ? "read again as UTF-16" : "read again as UTF-8")
                  + ", the same text reads otherwise: " + (again.readable ? "" : again.problem) + " values "
                  + again.values.getDescription() + " left out " + again.dropped.joinIntoString (" | ") + " changed "
                  + again.changed.joinIntoString (" | "),
              input, contents);
}

// The save with hand edits: every entry no edit broke is read to its very value (or
// the element an edit gave it), each one an edit broke to its value or named (unless
// its name went), nothing else.
void judgeHandEdits (const HandEdited& edited, const juce::StringPairArray& saved, const SettingsFileContents& read)
{
    if (! read.readable)
        fail ("a hand-edited save is refused whole: " + read.problem, edited.text, read);
    for (int i = 0; i < saved.size(); ++i)
    {
        const auto& name = saved.getAllKeys()[i];
        const bool given = edited.given.containsKey (name);
        if (readEqual (read, name, given ? edited.given[name] : saved.getAllValues()[i]))
            continue;
        if (! edited.broken.contains (name))
            fail ("a hand-edited save: " + quoted (name) + ", which no edit broke, is read as "
                      + quoted (read.values[name]) + (given ? ", not as the element put into it" : ""),
                  edited.text, read);
        if (! named (read, name) && ! edited.gone.contains (name))
            fail ("a hand-edited save: " + quoted (name) + ", broken by an edit, is neither read nor named",
                  edited.text, read);
    }
    for (const auto& name : read.values.getAllKeys())
        if (! saved.getAllKeys().contains (name))
            fail ("a hand-edited save: " + quoted (name) + " is read, but no entry of the save has that name",
                  edited.text, read);
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto& limits = GlobalPreferenceKeys::fileLimits();
    const auto contents = SettingsFileContents::parse (data, size, limits);

    for (const auto& value : contents.values.getAllValues())
    {
        juce::String problem;
        BoundedXmlElement::parse (value, problem);
    }
    judgeByTheFramework (data, size, contents, "the input");
    judgeTheOtherEncoding ({ reinterpret_cast<const char*> (data), size }, contents, limits);

    if (! contents.readable)
        return 0;

    // The program's own settings at their longest where the file is near the limits
    // (where they could tip it over), short elsewhere so that small inputs run fast.
    auto saved = contents.values;
    juce::int64 content = 0;
    for (int i = 0; i < saved.size(); ++i)
        content += saved.getAllKeys()[i].length() + saved.getAllValues()[i].length();
    const bool nearTheLimits = content > limits.maxContent() / 2 || saved.size() > limits.maxEntries() / 2;
    const auto ownValue = juce::String::repeatedString (
        "x", nearTheLimits ? (int) SettingsFileLimits::maxOwnValueCharacters : 8);
    for (const auto* key : GlobalPreferenceKeys::all)
        saved.set (key->name, ownValue);

    const auto written = SettingsFileContents::layout (saved, limits);
    if (written.problem.isNotEmpty() || (juce::int64) written.text.size() > limits.maxFileBytes()
        || ! written.leftOut.isEmpty() || ! written.alteredKeys.isEmpty())
        std::abort();
    const auto again = SettingsFileContents::parse (written.text.data(), written.text.size(), limits);
    if (! again.readable || ! again.dropped.isEmpty() || ! again.changed.isEmpty() || again.values != saved)
        std::abort();
    if (FrameworkSettingsLoad::whyNotGivenWritten (written.text).isEmpty())
        if (const auto loaded = FrameworkSettingsLoad::load (
                reinterpret_cast<const std::uint8_t*> (written.text.data()), written.text.size());
            ! loaded.read || loaded.values != saved)
            fail ("the framework's reader reads the save otherwise");

    int inserted = 0;
    const auto odd = withOddEntries (written.text, data, size, inserted);
    if ((juce::int64) odd.size() <= limits.maxFileBytes()
        && saved.size() + inserted <= limits.maxEntries() + limits.numOwnKeys())
    {
        const auto withOdd = SettingsFileContents::parse (odd.data(), odd.size(), limits);
        if (! withOdd.readable || withOdd.dropped.size() != inserted || ! withOdd.changed.isEmpty()
            || withOdd.values != saved)
            std::abort();
    }

    // The edits put in at most a few elements of <PROPERTIES> besides the entries.
    InputChoices choose (data, size, 1);
    const auto edited = withHandEdits (written.text, saved.getAllKeys(), choose);
    if ((juce::int64) edited.text.size() > limits.maxFileBytes()
        || saved.size() + 16 > limits.maxEntries() + limits.numOwnKeys())
        return 0;
    const auto read = SettingsFileContents::parse (edited.text.data(), edited.text.size(), limits);
    judgeHandEdits (edited, saved, read);
    judgeByTheFramework (edited.text.data(), edited.text.size(), read, "a hand-edited save");
    return 0;
}
