// Settings files as users edit them by hand and other tools write them, each read
// beside the framework's own load of the same bytes: every value that load reads,
// the program reads equal or names by name among what it left out; no file that
// load reads is refused whole; a file cut short keeps every whole entry before the
// cut; and a broken entry (an element left open, a forgotten '/', a mismatched,
// malformed or stray tag, a quote never closed, an entity) costs that entry alone.
#include "foundation/SettingsEntries.h"
#include "foundation/SettingsFileContents.h"
#include "support/TestEnvironment.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using ReadValues = std::map<std::string, std::string>;

std::string settings (const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n" + entries + "</PROPERTIES>\n";
}

const std::string logLevel = "  <VALUE name=\"LogLevel\" val=\"warn\"/>\n";
const std::string scale = "  <VALUE name=\"UiScaleFactor\" val=\"125\"/>\n";
const ReadValues both { { "LogLevel", "warn" }, { "UiScaleFactor", "125" } };

std::string utf16 (const std::string& utf8, bool bigEndian)
{
    const auto wide = juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
    std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
    for (auto p = wide.toUTF16(); ! p.isEmpty();)
    {
        const auto* start = p.getAddress();
        ++p;
        for (auto* u = start; u != p.getAddress(); ++u)
        {
            const auto high = (char) (*u >> 8), low = (char) (*u & 0xff);
            bytes += bigEndian ? std::string { high, low } : std::string { low, high };
        }
    }
    return bytes;
}

// The settings fuzzer's seed settings_file/stray-outer-end-in-an-element-value.
const std::string brokenByHand = "<PROPERTIES>\n  <VALUE name=\"odd\" val=\"0/>\n  <VALUE name=odd2\"><R/></VALUE>\n"
                                 "  <VALUE name=\"inner\"><R></PROPERTIES></VALUEUE>\n  <VALUE name=\"odd\" val=\"0/>\n"
                                 "  <VALUE name=odd2\"><R/></VALUE>\n  <VALUE name=\"text\">x</PVOPERTIES></VALUE>\n";

struct FileOfAnotherTool
{
    const char* what;
    std::string bytes;
    ReadValues values;                    // everything the program reads
    std::vector<std::string> left = {};   // what it names as left out, in order
};

const FileOfAnotherTool handEdited[] = {
    { "a comment holding --", settings (logLevel + "  <!-- old value -- do not use -->\n" + scale), both },
    { "blank lines and spaces before the declaration", "\n\n   " + settings (logLevel + scale), both },
    { "a comment before the outer element",
      "<?xml version=\"1.0\"?>\n<!-- settings -->\n<PROPERTIES>\n" + logLevel + scale + "</PROPERTIES>\n", both },
    { "a comment holding a tag before the declaration", "<!-- was <PROPERTIES/> -->\n" + settings (logLevel + scale),
      both },
    { "a tab and line ends written as they are inside quoted values",
      settings (logLevel + "  <VALUE name=\"Note\" val=\"one\n\ttwo\r\nthree\"/>\n"
                + "  <VALUE name=\"Window\"><RECT title='a\tb'/></VALUE>\n"),
      { { "LogLevel", "warn" }, { "Note", "one\n\ttwo\r\nthree" }, { "Window", "<RECT title=\"a&#9;b\"/>" } } },
    { "a declaration between the entries", settings (logLevel + "<?xml version=\"1.0\"?>\n" + scale), both },
    { "a document type with a '>' in what it declares",
      "<?xml version=\"1.0\"?>\n<!DOCTYPE PROPERTIES [\n  <!ENTITY arrow \"->\">\n]>\n<PROPERTIES>\n" + logLevel + scale
          + "</PROPERTIES>\n",
      both },
    { "a document type whose entity one entry uses, never expanded",
      "<?xml version=\"1.0\"?>\n<!DOCTYPE PROPERTIES [ <!ENTITY unit \"ms\"> ]>\n<PROPERTIES>\n" + logLevel
          + "  <VALUE name=\"Latency\" val=\"5&unit;\"/>\n" + scale + "</PROPERTIES>\n",
      both,
      { "\"Latency\" (line 5: undefined entity)" } },
    { "a document type between the entries", settings (logLevel + "<!DOCTYPE PROPERTIES>\n" + scale), both },
    { "UTF-16 with its byte-order mark, little-endian",
      utf16 (settings (logLevel + "  <VALUE name=\"Caf\xc3\xa9\" val=\"\xe6\x97\xa5\xe6\x9c\xac\"/>\n"), false),
      { { "LogLevel", "warn" }, { "Caf\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac" } } },
    { "UTF-16 with its byte-order mark, big-endian", utf16 (settings (logLevel + scale), true), both },
    { "a byte-order mark", "\xef\xbb\xbf" + settings (logLevel + scale), both },
    { "text after the end",
      settings (logLevel + scale) + "edited by hand\n",
      both,
      { "what follows </PROPERTIES> (line 6: after the file's end)" } },
    { "a second outer element after the end",
      settings (logLevel) + "<PROPERTIES>\n" + scale + "</PROPERTIES>\n",
      { { "LogLevel", "warn" } },
      { "what follows </PROPERTIES> (lines 5 to 7: after the file's end)" } },
    { "Windows line ends",
      "<?xml version=\"1.0\"?>\r\n<PROPERTIES>\r\n  <VALUE name=\"LogLevel\" val=\"warn\"/>\r\n"
      "  <VALUE name=\"UiScaleFactor\" val=\"125\"/>\r\n</PROPERTIES>\r\n",
      both },
    { "single quotes, spaces around '=', val before name, an attribute more",
      settings ("  <VALUE val='warn' name = 'LogLevel' note=\"by hand\"/>\n" + scale), both },
    { "a value as an element and a value as text",
      settings ("  <VALUE name=\"Window\"><RECT x=\"1\" y=\"2\"/></VALUE>\n  <VALUE name=\"Note\">a &amp; b</VALUE>\n"),
      { { "Window", "<RECT x=\"1\" y=\"2\"/>" }, { "Note", "a &amp; b" } } },
    { "<value> in lower case", settings (logLevel + "  <value name=\"UiScaleFactor\" val=\"125\"/>\n"), both },
    // A value held as an element named VALUE (in any case), as the framework writes
    // one: an element with no name inside an entry is its value.
    { "values held as elements named VALUE",
      settings (logLevel + "  <VALUE name=\"State\">\n    <VALUE a=\"1\"/>\n  </VALUE>\n"
                + "  <value name=\"Layout\"><value kind=\"grid\"><CELL n=\"3\"/></value></value>\n"
                + "  <VALUE name=\"Empty\"><Value/></VALUE>\n"),
      { { "LogLevel", "warn" },
        { "State", "<VALUE a=\"1\"/>" },
        { "Layout", "<value kind=\"grid\"><CELL n=\"3\"/></value>" },
        { "Empty", "<Value/>" } } },
    { "a value held as an element named VALUE beside a val",
      settings (logLevel + "  <VALUE name=\"State\" val=\"old\"><VALUE a=\"1\"/></VALUE>\n" + scale),
      { { "LogLevel", "warn" }, { "State", "<VALUE a=\"1\"/>" }, { "UiScaleFactor", "125" } } },
    { "an element of another name",
      settings (logLevel + "  <COMMENT>set by hand</COMMENT>\n" + scale),
      both,
      { "<COMMENT> (line 4: not a <VALUE> element)" } },
    { "an entry without a name",
      settings (logLevel + "  <VALUE val=\"1\"/>\n" + scale),
      both,
      { "an entry (line 4: it has no name)" } },
    // What the framework's reader reads past inside an entry, and the names it
    // compares without case.
    { "a comment holding -- inside an entry",
      settings (logLevel + "  <VALUE name=\"UiScaleFactor\" val=\"125\"><!-- was -- 100 --></VALUE>\n"), both },
    { "a comment between an entry's text and its end",
      settings (logLevel + "  <VALUE name=\"Note\">a<!-- b -->c</VALUE>\n"),
      { { "LogLevel", "warn" }, { "Note", "ac" } } },
    { "a declaration inside an entry",
      settings (logLevel + "  <VALUE name=\"UiScaleFactor\" val=\"125\"><?xml version=\"1.0\"?></VALUE>\n"), both },
    { "a declaration before an entry's element",
      settings (logLevel + "  <VALUE name=\"Window\"><?xml version=\"1.0\"?><RECT x=\"1\"/></VALUE>\n"),
      { { "LogLevel", "warn" }, { "Window", "<RECT x=\"1\"/>" } } },
    { "a comment inside a start tag",
      settings (logLevel + "  <VALUE <!-- c --> name=\"UiScaleFactor\" <!-- d -->val=\"125\"/>\n"), both },
    { "an instruction inside a start tag",
      settings (logLevel + "  <VALUE name=\"UiScaleFactor\" <?editor x?> val=\"125\"/>\n"), both },
    { "<properties> in lower case", "<?xml version=\"1.0\"?>\n<properties>\n" + logLevel + scale + "</properties>\n",
      both },
    { "<Properties> closed as </PROPERTIES>", "<Properties>\n" + logLevel + scale + "</PROPERTIES>\n", both },
    { "an entry's end tag in another case",
      settings (logLevel + "  <value name=\"Window\"><RECT x=\"1\"/></VALUE>\n"),
      { { "LogLevel", "warn" }, { "Window", "<RECT x=\"1\"/>" } } },
    { "white space after '<'",
      "<\nPROPERTIES>\n  < VALUE name=\"LogLevel\" val=\"warn\"/>\n  <VALUE name=\"Window\">< RECT x=\"1\"/></VALUE>\n"
      "</PROPERTIES>\n",
      { { "LogLevel", "warn" }, { "Window", "<RECT x=\"1\"/>" } } },
    { "attributes without white space between them",
      settings (logLevel + "  <VALUE name=\"UiScaleFactor\"val=\"125\"/>\n"
                + "  <VALUE name='Window'><RECT x=\"1\"y='2'/></VALUE>\n"),
      { { "LogLevel", "warn" }, { "UiScaleFactor", "125" }, { "Window", "<RECT x=\"1\" y=\"2\"/>" } } },
    { "white space in end tags",
      settings (logLevel + "  <VALUE name=\"Window\"><RECT x=\"1\"></ RECT></\n    VALUE >\n"
                + "  <VALUE name=\"Note\">a</VALUE\t>\n"),
      { { "LogLevel", "warn" }, { "Window", "<RECT x=\"1\"/>" }, { "Note", "a" } } },
    { "white space in the outer element's end tag", "<PROPERTIES>\n" + logLevel + scale + "</ PROPERTIES >\n", both },
    { "end tags misspelt or in another case",
      settings (logLevel + "  <VALUE name=\"Window\"><Rect x=\"1\"><S></S/></RECT></VALEU>\n"
                + "  <VALUE name=\"Note\">a</VAL UE>\n  <VALUE name=\"X\"><a/></VALUE/>\n"),
      { { "LogLevel", "warn" }, { "Window", "<Rect x=\"1\"><S/></Rect>" }, { "Note", "a" }, { "X", "<a/>" } } },
    // A '<' typed into a quoted value is text to the framework's reader.
    { "'<' typed into quoted values",
      settings (
          logLevel + "  <VALUE name=\"Note\" val=\"a<b\"/>\n  <VALUE name=\"Device\" val=\"<not set>\"/>\n"
          + "  <VALUE name='Tag' val='<a>'/>\n  <VALUE name=\"Rule\" val=\"1 < 2 &amp;&amp; 3 <= x\"/>\n"
          + "  <VALUE name=\"Alone\" val=\"<\"/>\n  <VALUE name=\"Markup\" val='<!-- a --><?b?><![CDATA[c]]><!d'/>\n"),
      { { "LogLevel", "warn" },
        { "Note", "a<b" },
        { "Device", "<not set>" },
        { "Tag", "<a>" },
        { "Rule", "1 < 2 && 3 <= x" },
        { "Alone", "<" },
        { "Markup", "<!-- a --><?b?><![CDATA[c]]><!d" } } },
    { "'<' in a quoted value, another attribute right after its quote",
      settings (logLevel + "  <VALUE name=\"Note\" val=\"a<b\"x=\"1\"/>\n"),
      { { "LogLevel", "warn" }, { "Note", "a<b" } } },
    { "'<' in a quoted value over lines, and in an attribute of a value held as an element",
      settings (logLevel + "  <VALUE name=\"Note\" val=\"one <\ntwo>\"/>\n"
                + "  <VALUE name=\"Window\"><RECT title=\"a<b\" note='<c>'/></VALUE>\n"),
      { { "LogLevel", "warn" },
        { "Note", "one <\ntwo>" },
        { "Window", "<RECT title=\"a&lt;b\" note=\"&lt;c&gt;\"/>" } } },
    { "a quote in the document type", "<!DOCTYPE PROPERT'ES>\n<PROPERTIES>\n" + logLevel + scale + "</PROPERTIES>\n",
      both },
    { "a quote in the document type, and quoted values after it",
      "<!DOCTYPE PROPERT'ES>\n<PROPERTIES>\n  <VALUE name='LogLevel' val='warn'/>\n" + scale + "</PROPERTIES>\n",
      both },
    // Quotes left open, a stray </PROPERTIES> and a misspelt end tag in an entry whose
    // value is an element, twice the same entries, and the file's end misspelt.
    { "broken by hand in many places, the outer element's end misspelt",
      brokenByHand,
      { { "text", "x" } },
      { "\"odd\" (lines 2 to 3: not well-formed (invalid token))", "\"inner\" (line 4: its element is never closed)",
        "<R> (line 4: not a <VALUE> element)", "\"odd\" (lines 5 to 6: not well-formed (invalid token))",
        "the end tag </VALUE> (line 7: it ends <PROPERTIES> under another name)" } },
};

// A slip of a hand (or another tool) between ordinary entries: the slip itself,
// and what the file ends with. Each costs the entry it stands in alone (or,
// between entries, nothing): every other entry is read, and each item left out is
// named, in order, by its name or, where it has none, by what begins it.
const struct
{
    const char* what;
    std::string slip;
    std::vector<std::string> named;   // how each item left out begins
    std::string end = "</PROPERTIES>";
} slips[] = {
    { "'?' typed after '<'", "<?VALUE name=\"Odd\" val=\"1\"/>", { "\"Odd\"" } },
    { "'!' typed after '<'", "<!VALUE name=\"Odd\" val=\"1\"/>", { "\"Odd\"" } },
    { "'!' typed after '<', and a quote never closed", "<!VALUE name=\"Odd\" val=\"it\"s\"/>", { "\"Odd\"" } },
    { "a comment with one dash and a quote", "<!- don't use ->", { "<!-" } },
    { "a comment never closed", "<!-- old", { "<!--" } },
    { "a CDATA section never closed", "<![CDATA[ old", { "<![CDATA[" } },
    { "an instruction never closed", "<?note old", { "<?note" } },
    { "a document type never closed", "<!DOCTYPE x [", { "<!DOCTYPE" } },
    { "'<!' that begins nothing", "<!x>", { "<!x" } },
    { "a quote never closed", "<VALUE name=\"Odd\" val=\"1/>", { "\"Odd\"" } },
    { "a quote never closed around '<?'", "<VALUE name=\"Odd\" val=\"a<?b/>", { "\"Odd\"", "<?b" } },
    { "a quote never closed around '<!--'", "<VALUE name=\"Odd\" val=\"a<!--b/>", { "\"Odd\"", "<!--" } },
    { "a quote never closed around '<![CDATA['", "<VALUE name=\"Odd\" val=\"a<![CDATA[b/>", { "\"Odd\"", "<![CDATA[" } },
    { "a name in another attribute's value", "<VALUE note=' name=\"Wrong\"' name=\"Odd\" val=\"1/>", { "\"Odd\"" } },
    { "a stray </PROPERTIES>", "</PROPERTIES>", { "an end tag </PROPERTIES>" } },
    { "a stray </PROPERTIES> and </VALUE>",
      "</PROPERTIES></VALUE>",
      { "an end tag </PROPERTIES>", "an end tag </VALUE>" } },
    { "a stray </PROPERTIES> in an entry's element", "<VALUE name=\"Odd\"><R></PROPERTIES></VALUE>", { "\"Odd\"" } },
    { "a stray </PROPERTIES> deep in an entry's element",
      "<VALUE name=\"Odd\"><R><S></PROPERTIES></S></R></VALUE>",
      { "\"Odd\"" } },
    { "a stray </PROPERTIES> in an entry's element, and '!' typed into the next entry",
      "<VALUE name=\"Odd\"><R></PROPERTIES></VALUE><!VALUE name=\"Odd2\" val=\"2\"/>",
      { "\"Odd\"", "\"Odd2\"" } },
    { "a stray </PROPERTIES> in an entry's text", "<VALUE name=\"Odd\">x</PROPERTIES></VALUE>", { "\"Odd\"" } },
    { "a stray </PROPERTIES> in an entry with a val",
      "<VALUE name=\"Odd\" val=\"1\"></ PROPERTIES ></VALUE>",
      { "\"Odd\"" } },
    { "a value holding an entry's tag: its quote left open, closed by the next entry's",
      "<VALUE name=\"Odd\" val=\"1/><VALUE name=Odd2\"><R/></VALUE>",
      { "\"Odd\"" } },
    { "a misspelt end tag of <PROPERTIES>", "", { "the end tag </PROPGRTIES>" }, "</PROPGRTIES>" },
    { "a forgotten '/'", "<VALUE name=\"Odd\" val=\"1\">", { "\"Odd\"" } },
    { "a forgotten '/' and quotes, and a stray </VALUE> after the entries",
      "<VALUE name=Odd>",
      { "\"Odd\"", "an end tag </VALUE>" },
      "</VALUE></PROPERTIES>" },
    { "a forgotten '/', '!' typed into the next entry, and a stray </VALUE>",
      "<VALUE name=\"Odd\" val=\"1\"><!VALUE name=\"Odd2\" val=\"2\"/></VALUE>",
      { "\"Odd\"", "\"Odd2\"", "an end tag </VALUE>" } },
    { "a forgotten '/', and a stray </VALUE> after the entries",
      "<VALUE name=\"Odd\" val=\"1\">",
      { "\"Odd\"", "an end tag </VALUE>" },
      "</VALUE></PROPERTIES>" },
    { "a forgotten '/', and a misspelt end tag of <PROPERTIES>",
      "<VALUE name=\"Odd\" val=\"1\">",
      { "\"Odd\"", "the end tag </PROPGRTIES>" },
      "</PROPGRTIES>" },
    { "an element left open, and a misspelt end tag of <PROPERTIES>",
      "<VALUE name=\"Odd\"><R>",
      { "\"Odd\"", "<R>", "the end tag </PROPGRTIES>" },
      "</PROPGRTIES>" },
    { "a stray </PROPERTIES> in an entry's element, an element after it",
      "<VALUE name=\"Odd\"><R x=\"1\"/></PROPERTIES><S/></VALUE>",
      { "\"Odd\"" } },
    { "a stray </PROPERTIES> in an entry's text, text after it",
      "<VALUE name=\"Odd\">a</PROPERTIES>b</VALUE>",
      { "\"Odd\"" } },
    { "a stray </PROPERTIES> inside a tag",
      "<VALUE n</PROPERTIES>ame=\"Odd\" val=\"2\"/>",
      { "an entry", "an end tag </PROPERTIES>", "text" } },
    { "a stray <PROPERTIES> inside a tag",
      "<VALUE name=\"Odd\" <PROPERTIES> val=\"2\"/>",
      { "\"Odd\"", "the tag <PROPERTIES>", "text" } },
    { "a <PROPERTIES> left open between entries", "<PROPERTIES>", { "the tag <PROPERTIES>" } },
    { "<PROPERTIES> and </PROPERTIES> between entries",
      "<PROPERTIES></PROPERTIES>",
      { "the tag <PROPERTIES>", "an end tag </PROPERTIES>" } },
    { "<PROPERTIES> and </PROPERTIES> twice between entries",
      "<properties></PROPERTIES><PROPERTIES></Properties>",
      { "the tag <properties>", "an end tag </PROPERTIES>", "the tag <PROPERTIES>", "an end tag </Properties>" } },
    // </PROPERTIES> and <PROPERTIES> typed together into an entry, in either order,
    // once or twice: the framework's reader pairs them, and reads on.
    { "</PROPERTIES><PROPERTIES> in an entry's element",
      "<VALUE name=\"Odd\"><R/></PROPERTIES><PROPERTIES></VALUE>",
      { "\"Odd\"" } },
    { "</properties><Properties> in an entry's text",
      "<VALUE name=\"Odd\">a</properties><Properties>b</VALUE>",
      { "\"Odd\"" } },
    { "<PROPERTIES></PROPERTIES> twice in an entry's element",
      "<VALUE name=\"Odd\"><R/><PROPERTIES></PROPERTIES><PROPERTIES></PROPERTIES></VALUE>",
      { "\"Odd\"" } },
    { "</PROPERTIES><PROPERTIES> twice in an entry's element",
      "<VALUE name=\"Odd\"><R/></PROPERTIES><PROPERTIES></PROPERTIES><PROPERTIES></VALUE>",
      { "\"Odd\"" } },
    { "</PROPERTIES><PROPERTIES> in the start tag of an entry's element",
      "<VALUE name=\"Odd\"><R</PROPERTIES><PROPERTIES> x=\"1\"/></VALUE>",
      { "\"Odd\"" } },
    { "</PROPERTIES><PROPERTIES> in an entry's start tag",
      "<VALUE name=\"Odd\" </PROPERTIES><PROPERTIES> val=\"2\"/>",
      { "\"Odd\"", "an end tag </PROPERTIES>", "the tag <PROPERTIES>", "text" } },
    { "<PROPERTIES></PROPERTIES> twice in an entry's start tag",
      "<VALUE name=\"Odd\" <PROPERTIES></PROPERTIES><PROPERTIES></PROPERTIES> val=\"2\"/>",
      { "\"Odd\"", "the tag <PROPERTIES>", "an end tag </PROPERTIES>", "the tag <PROPERTIES>",
        "an end tag </PROPERTIES>", "text" } },
    { "</PROPERTIES><PROPERTIES> in place of the end of an entry's start tag",
      "<VALUE name=\"Odd\" val=\"2\"</PROPERTIES><PROPERTIES>",
      { "\"Odd\"", "an end tag </PROPERTIES>", "the tag <PROPERTIES>" } },
    { "</PROPERTIES><PROPERTIES> after a '/>' typed into an entry's start tag",
      "<VALUE name=\"Odd\" v/>a</PROPERTIES><PROPERTIES>al=\"2\"/>",
      { "\"Odd\"", "text", "an end tag </PROPERTIES>", "the tag <PROPERTIES>", "text" } },
    { "<PROPERTIES> in an entry's element, </PROPERTIES><PROPERTIES> after its end tag",
      "<VALUE name=\"Odd\"><R/><PROPERTIES></VALUE></PROPERTIES><PROPERTIES><VALUE a=\"1\"/></VALUE>",
      { "\"Odd\"", "an end tag </PROPERTIES>", "the tag <PROPERTIES>", "an entry", "an end tag </VALUE>" } },
    { "</PROPERTIES><PROPERTIES> in an entry's value",
      "<VALUE name=\"Odd\" val=\"1</PROPERTIES><PROPERTIES>\"/>",
      { "\"Odd\"" } },
    // An end tag with a '<' before its '>': the framework's reader ends the innermost
    // element at that '>', so the entry after it is none of that element's.
    { "an end tag holding '<' of an element of another name, an entry and a stray </VALUE> after it",
      "<NOTE>set by hand</NOTE note=\"1 < 2\"><VALUE name=\"Odd\"><R></VALUE></VALUE>",
      { "<NOTE>", "<2>", "\"Odd\"", "an end tag </VALUE>" } },
    { "two entries run into one tag",
      "<VALUE name=\"Odd\" val=\"1VALUE name=\"Odd2\" val=\"2\"/>",
      { "\"Odd\"", "\"Odd2\"" } },
    { "two entries run into one tag, the second's name attribute run into its element's name",
      "<VALUE name=\"Odd\" val=\"1\"VALUEname=\"Odd2\" val=\"2\"/>",
      { "\"Odd\"", "\"Odd2\"" } },
    { "a name attribute run into the element's name", "<VALUEname=\"Odd\" val=\"1\"/>", { "\"Odd\"" } },
    { "a name attribute run into what is typed before it", "<VALUE -name=\"Odd\" val=\"1\"/>", { "\"Odd\"" } },
    { "an element's name cut short, its name attribute in the end tag",
      "<VAL>0</UE name=\"Odd\" val=\"1\"/>",
      { "\"Odd\"" } },
    { "an entry holding two elements", "<VALUE name=\"Odd\"><a/><b/></VALUE>", { "\"Odd\"" } },
    { "an entry holding an entry", "<VALUE name=\"Odd\"><VALUE name=\"In\" val=\"1\"/></VALUE>", { "\"Odd\"" } },
    // A stray </PROPERTIES> in the element of an entry written as one whose value is
    // an element: the framework's reader ends that element there, and the entry at
    // the next end tag, so that the entries after it are none of its own, though an
    // end tag of it follows them.
    { "a stray </PROPERTIES> in an entry's element, then that element's end tag",
      "<VALUE name=\"Odd\"><R></PROPERTIES></R>",
      { "\"Odd\"", "<R>", "an end tag </VALUE>" },
      "</VALUE></PROPERTIES>" },
    { "a stray </PROPERTIES> in an entry's element, then an end tag misspelt",
      "<VALUE name=\"Odd\"><R></PROPERTIES></VALUEUE>",
      { "\"Odd\"", "<R>", "an end tag </VALUE>" },
      "</VALUE></PROPERTIES>" },
    { "a stray </PROPERTIES> in an entry's text",
      "<VALUE name=\"Odd\">x</PROPERTIES>",
      { "\"Odd\"", "an end tag </PROPERTIES>", "an end tag </VALUE>" },
      "</VALUE></PROPERTIES>" },
};

// Each between two entries that read.
const struct
{
    const char* what;
    std::string entry;
    std::vector<std::string> left;
} brokenEntries[] = {
    { "an element left open", "  <VALUE name=\"X\"><a></VALUE>\n", { "\"X\" (line 4: mismatched tag)" } },
    { "a forgotten '/'", "  <VALUE name=\"X\" val=\"1\">\n", { "\"X\" (line 4: its element is never closed)" } },
    { "a mismatched end tag",
      "  <VALUE name=\"X\"><3/></value>\n",
      { "\"X\" (line 4: not well-formed (invalid token))" } },
    { "<3>", "  <VALUE name=\"X\"><3></VALUE>\n", { "\"X\" (line 4: not well-formed (invalid token))" } },
    { "<>", "  <VALUE name=\"X\"><></VALUE>\n", { "\"X\" (line 4: not well-formed (invalid token))" } },
    { "< a>, left open", "  <VALUE name=\"X\">< a></VALUE>\n", { "\"X\" (line 4: mismatched tag)" } },
    { "/ >", "  <VALUE name=\"X\" val=\"1\" / >\n", { "\"X\" (line 4: its element is never closed)" } },
    { "a quote never closed", "  <VALUE name=\"X\" val=\"1/>\n", { "\"X\" (line 4: unclosed token)" } },
    { "a quote never closed up to the end", "  <VALUE name=\"X\" val='1/>\n", { "\"X\" (line 4: unclosed token)" } },
    { "an entity", "  <VALUE name=\"X\" val=\"a&nbsp;b\"/>\n", { "\"X\" (line 4: undefined entity)" } },
    { "a value holding an entry's tag",
      "  <VALUE name=\"X\" val=\"<VALUE>\"/>\n",
      { "\"X\" (line 4: not well-formed (invalid token))" } },
    { "a value holding the outer element's end tag",
      "  <VALUE name=\"X\" val=\"a</ properties>\"/>\n",
      { "\"X\" (line 4: not well-formed (invalid token))" } },
    { "an end tag that closes nothing (its start tag's line deleted)",
      "    <RECT x=\"1\"/>\n  </VALUE>\n",
      { "<RECT> (line 4: not a <VALUE> element)", "an end tag </VALUE> (line 5: it closes no element)" } },
};

class SettingsFilesOfOtherTools : public fhtest::AppTest
{
protected:
    juce::File file() const { return tempHome.appDataRoot().getChildFile ("Other.settings"); }

    // What the framework's load of the bytes reads; `read`: whether it reads the file at all.
    juce::StringPairArray frameworkLoad (const std::string& bytes, bool& read) const
    {
        EXPECT_TRUE (file().getParentDirectory().createDirectory().wasOk());
        EXPECT_TRUE (file().replaceWithData (bytes.data(), bytes.size()));
        juce::PropertiesFile::Options options;
        options.ignoreCaseOfKeyNames = false;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.millisecondsBeforeSaving = -1;
        juce::PropertiesFile properties (file(), options);
        read = properties.isValidFile();
        return properties.getAllProperties();
    }

    // The program's read of the bytes, checked against the framework's load of them.
    SettingsFileContents readBesideTheFramework (const std::string& bytes) const
    {
        bool frameworkRead = false;
        const auto framework = frameworkLoad (bytes, frameworkRead);
        auto contents = SettingsFileContents::parse (bytes.data(), bytes.size());
        if (frameworkRead)
        {
            EXPECT_TRUE (contents.readable) << "refused whole: " << contents.problem;
        }
        for (int i = 0; i < framework.size(); ++i)
        {
            const auto& key = framework.getAllKeys()[i];
            if (contents.values.containsKey (key))
                EXPECT_EQ (contents.values[key], framework.getAllValues()[i]) << key;
            else
            {
                bool named = false;
                for (const auto& left : contents.dropped)
                    named = named || left.startsWith ("\"" + key + "\" (");
                EXPECT_TRUE (named) << key << " is neither read nor named: " << contents.dropped.joinIntoString ("; ");
            }
        }
        return contents;
    }

    void expectRead (const FileOfAnotherTool& c) const
    {
        SCOPED_TRACE (c.what);
        const auto contents = readBesideTheFramework (c.bytes);
        ASSERT_TRUE (contents.readable) << contents.problem;
        ReadValues values;
        for (int i = 0; i < contents.values.size(); ++i)
            values[contents.values.getAllKeys()[i].toStdString()] = contents.values.getAllValues()[i].toStdString();
        EXPECT_EQ (values, c.values);
        std::vector<std::string> left;
        for (const auto& item : contents.dropped)
            left.push_back (item.toStdString());
        EXPECT_EQ (left, c.left);
        EXPECT_EQ (contents.keepBeforeSaving(), ! c.left.empty()) << "kept aside before a save drops what is left out";

        // A save of what was read: the framework's load and the program's read give it back.
        const auto saved = SettingsFileContents::layout (contents.values).text;
        bool frameworkRead = false;
        EXPECT_EQ (frameworkLoad (saved, frameworkRead), contents.values) << saved;
        const auto again = SettingsFileContents::parse (saved.data(), saved.size());
        EXPECT_EQ (again.values, contents.values) << saved;
        EXPECT_TRUE (again.dropped.isEmpty()) << saved;
    }
};
}   // namespace

TEST_F (SettingsFilesOfOtherTools, AreReadAtLeastAsFarAsTheFrameworkReadsThem)
{
    for (const auto& c : handEdited)
        expectRead (c);
}

TEST_F (SettingsFilesOfOtherTools, ABrokenEntryCostsItselfAlone)
{
    for (const auto& broken : brokenEntries)
        expectRead ({ broken.what, settings (logLevel + broken.entry + scale), both, broken.left });

    // A quote left open, then values holding '<' whose quotes are closed: what one
    // tag held is never carried to the next.
    expectRead ({ "a quote left open before values holding '<'",
                  settings ("  <VALUE name=\"note\" val=\"a<b\" x='1/>\n" + logLevel
                            + "  <VALUE name=\"expr\" val=\"<c>\"/>\n"),
                  { { "LogLevel", "warn" }, { "expr", "<c>" } },
                  { "\"note\" (line 3: unclosed token)" } });
}

// Each slip between ordinary entries, an entry a line and all on one line.
TEST_F (SettingsFilesOfOtherTools, ASlipCostsOnlyItsOwnEntryAndIsNamed)
{
    const std::vector<std::pair<std::string, std::string>> entries {
        { "a", "1" }, { "b", "2" }, { "c", "3" }, { "d", "4" }
    };
    for (const auto& slip : slips)
        for (const bool oneLine : { false, true })
        {
            SCOPED_TRACE (std::string (slip.what) + (oneLine ? ", on one line" : ", on lines"));
            const std::string lineEnd = oneLine ? "" : "\n";
            std::string bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + lineEnd + "<PROPERTIES>" + lineEnd;
            for (std::size_t i = 0; i < entries.size(); ++i)
            {
                bytes += "<VALUE name=\"" + entries[i].first + "\" val=\"" + entries[i].second + "\"/>" + lineEnd;
                if (i == 0 && ! slip.slip.empty())
                    bytes += slip.slip + lineEnd;
            }
            bytes += slip.end + lineEnd;

            const auto contents = readBesideTheFramework (bytes);
            ASSERT_TRUE (contents.readable) << contents.problem;
            ReadValues values;
            for (int i = 0; i < contents.values.size(); ++i)
                values[contents.values.getAllKeys()[i].toStdString()] = contents.values.getAllValues()[i].toStdString();
            EXPECT_EQ (values, ReadValues (entries.begin(), entries.end()));
            ASSERT_EQ (contents.dropped.size(), (int) slip.named.size()) << contents.dropped.joinIntoString ("; ");
            for (std::size_t i = 0; i < slip.named.size(); ++i)
                EXPECT_TRUE (contents.dropped[(int) i].startsWith (slip.named[i] + " ("))
                    << contents.dropped[(int) i] << " is not named " << slip.named[i];
            EXPECT_TRUE (contents.keepBeforeSaving());
        }
}

// White space as the framework's reader skips it: XML's four and a vertical tab and a
// form feed (its white space in the C locale the program runs in), wherever that
// reader skips white space: before the declaration (first in the file, or after a
// byte-order mark), between it and <PROPERTIES>, around comments, instructions and
// a document type there, inside the outer element's tag, between the entries, after
// the end, in an entry's tag and in an element value's white space. Each file is
// read by both readers to the same entries, nothing left out, and a save of them
// reads back alike.
TEST_F (SettingsFilesOfOtherTools, WhiteSpaceTheFrameworkSkipsIsSkipped)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string entries = logLevel + scale + "</PROPERTIES>\n";
    for (const std::string w : { "\v", "\f", " ", "\t", "\n", "\r" })
    {
        const FileOfAnotherTool cases[] = {
            { "as the first byte", w + declaration + "\n<PROPERTIES>\n" + entries, both },
            { "as the first byte, no declaration", w + "<PROPERTIES>\n" + entries, both },
            { "after a byte-order mark", "\xef\xbb\xbf" + w + declaration + "<PROPERTIES>" + entries, both },
            { "between the declaration and <PROPERTIES>", declaration + w + "<PROPERTIES>" + entries, both },
            { "mixed with ordinary white space and a comment",
              " " + w + "\n" + declaration + "\n" + w + "\t<!-- by hand" + w + " -->" + w + "\r\n" + w
                  + "<PROPERTIES>\n" + entries,
              both },
            { "around an instruction and a document type",
              w + declaration + w + "<?tool x?>" + w + "<!DOCTYPE PROPERTIES>" + w + "<!-- c -->" + w + "<PROPERTIES>"
                  + entries,
              both },
            { "inside the outer element's tag, between the entries and after the end",
              declaration + "<" + w + "PROPERTIES" + w + "version=" + w + "\"1\"" + w + ">" + w + logLevel + w + scale
                  + w + "</PROPERTIES" + w + ">" + w,
              both },
            { "in an entry's tag and in an element value's white space",
              declaration + "<PROPERTIES>\n  <" + w + "VALUE" + w + "name" + w + "=" + w + "\"LogLevel\"" + w
                  + "val=\"warn\"" + w + "/>\n  <VALUE name=\"UiScaleFactor\" val=\"125\">" + w + "<!-- c -->" + w
                  + "</VALUE" + w + ">\n  <VALUE name=\"Window\">" + w + "<RECT" + w + "x=\"1\"" + w + "/>" + w
                  + "</VALUE>\n</PROPERTIES>\n",
              { { "LogLevel", "warn" }, { "UiScaleFactor", "125" }, { "Window", "<RECT x=\"1\"/>" } } },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String::toHexString ((int) (unsigned char) w[0]).toStdString());
            expectRead (c);
        }
    }
}

// What the framework's reader does not skip before the outer element, it refuses,
// and so does the program: every other ASCII byte, and characters some count as
// white space (U+0085, U+00A0, U+2000, U+3000, a byte-order mark twice). The one
// outcome is the framework's, whichever that is; the white space it skips is the
// six bytes above.
TEST_F (SettingsFilesOfOtherTools, WhatTheFrameworkDoesNotSkipBeforeTheOuterElementIsRefused)
{
    std::vector<std::string> leading;
    for (int c = 1; c < 0x80; ++c)
        if (c != '<')
            leading.push_back (std::string (1, (char) c));
    for (const std::string other :
         { "\xc2\x85", "\xc2\xa0", "\xe2\x80\x80", "\xe3\x80\x80", "\xef\xbb\xbf\xef\xbb\xbf" })
        leading.push_back (other);
    std::string skipped;
    for (const auto& lead : leading)
        for (const bool afterTheDeclaration : { false, true })
        {
            const auto bytes = afterTheDeclaration
                ? "<?xml version=\"1.0\"?>" + lead + "<PROPERTIES>" + logLevel + "</PROPERTIES>"
                : lead + "<PROPERTIES>" + logLevel + "</PROPERTIES>";
            SCOPED_TRACE (SettingsEntries::shown (bytes).toStdString());
            bool frameworkRead = false;
            const auto framework = frameworkLoad (bytes, frameworkRead);
            const auto contents = SettingsFileContents::parse (bytes.data(), bytes.size());
            EXPECT_EQ (contents.readable, frameworkRead && framework.size() > 0) << contents.problem;
            if (contents.readable)
            {
                EXPECT_EQ (contents.values, framework);
                EXPECT_TRUE (contents.dropped.isEmpty()) << contents.dropped.joinIntoString ("; ");
                if (! afterTheDeclaration)
                    skipped += lead;
            }
        }
    EXPECT_EQ (skipped, "\t\n\v\f\r ");
}

// A file within the limits, of half as many entries as a file may hold, with more
// parts beside them that are no entries than a file may hold entries: its entries
// are read, and what is no entry never refuses it.
TEST_F (SettingsFilesOfOtherTools, PartsThatAreNoEntriesNeverRefuseAFile)
{
    constexpr int entries = SettingsFileLimits::defaultMaxEntries / 2, partsAfterEach = 3;
    const struct
    {
        const char* what;
        std::string part;   // put in after each entry, partsAfterEach times
        std::string once;   // put in once, after the first entry
    } shapes[] = {
        { "elements of another name", "<a/>", "" },
        { "elements of another name with names", "<NOTE name=\"n\">x</NOTE>", "" },
        { "end tags that close nothing", "</a>", "" },
        { "\"<!\" that begins nothing", "<!x>", "" },
        { "comments never closed", "<!-- x", "" },
        { "instructions never closed", "<?x", "" },
        { "document types never closed", "<!DOCTYPE x [", "" },
        { "the pieces of one tag whose quote is never closed", "",
          "<VALUE name=\"odd\" val=\"" +
              [] {
                  std::string pieces;
                  for (int i = 0; i < entries * partsAfterEach; ++i)
                      pieces += "<a/>x";
                  return pieces;
              }() },
    };
    for (const auto& shape : shapes)
    {
        SCOPED_TRACE (shape.what);
        std::string bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
        for (int i = 0; i < entries; ++i)
        {
            bytes += "  <VALUE name=\"k" + std::to_string (i) + "\" val=\"" + std::to_string (i) + "\"/>\n";
            for (int n = 0; n < partsAfterEach; ++n)
                bytes += shape.part;
            if (i == 0)
                bytes += shape.once + "\n";
        }
        bytes += "</PROPERTIES>\n";

        const auto contents = readBesideTheFramework (bytes);
        ASSERT_TRUE (contents.readable) << contents.problem;
        EXPECT_EQ (contents.values.size(), entries);
        for (int i = 0; i < entries; ++i)
            EXPECT_EQ (contents.values["k" + juce::String (i)], juce::String (i));
        EXPECT_TRUE (contents.keepBeforeSaving());
    }
}

TEST_F (SettingsFilesOfOtherTools, AFileCutShortKeepsEveryWholeEntryBeforeTheCut)
{
    const std::vector<std::pair<std::string, std::string>> entries {
        { "  <VALUE name=\"a\" val=\"1\"/>\n", "1" },
        { "  <VALUE name=\"b\"><R x=\"1\"><S/></R></VALUE>\n", "<R x=\"1\"><S/></R>" },
        { "  <VALUE name='c' val='x &lt; y'/>\n", "x < y" },
        { "  <VALUE name=\"d\">text</VALUE>\n", "text" },
    };
    std::string whole = "<?xml version=\"1.0\"?>\n<PROPERTIES>\n";
    const auto firstEntry = whole.size();
    for (const auto& entry : entries)
        whole += entry.first;

    for (auto cut = firstEntry; cut <= whole.size(); ++cut)
    {
        const auto bytes = whole.substr (0, cut);
        SCOPED_TRACE (bytes);
        const auto contents = readBesideTheFramework (bytes);
        ASSERT_TRUE (contents.readable) << contents.problem;
        auto end = firstEntry;
        int complete = 0;
        for (const auto& [text, value] : entries)
        {
            end += text.size() - 1;   // the entry's last '>'
            if (end > cut)
                break;
            ++complete;
            const auto name = juce::String (text.substr (text.find ("name=") + 6, 1));
            EXPECT_EQ (contents.values[name], juce::String (value)) << name;
            end += 1;
        }
        EXPECT_EQ (contents.values.size(), complete);
        EXPECT_TRUE (contents.keepBeforeSaving()) << "a file cut short is kept aside";
    }
}

// A one-character edit anywhere in an entry (a byte deleted, or one of < > " ' /
// put in) costs at most that entry: every other one reads as it was, and that
// one is read or named.
TEST_F (SettingsFilesOfOtherTools, AOneCharacterEditCostsAtMostItsEntry)
{
    const std::vector<std::string> names { "a", "b", "c", "d", "e" };
    const std::vector<std::string> lines {
        "  <VALUE name=\"a\" val=\"1\"/>\n",          "  <VALUE name=\"b\" val=\"two words\"/>\n",
        "  <VALUE name=\"c\"><R x=\"1\"/></VALUE>\n", "  <VALUE name='d' val='4'/>\n",
        "  <VALUE name=\"e\" val=\"5\"/>\n",
    };
    const ReadValues values { { "a", "1" }, { "b", "two words" }, { "c", "<R x=\"1\"/>" }, { "d", "4" }, { "e", "5" } };

    for (std::size_t edited = 0; edited < lines.size(); ++edited)
        for (std::size_t at = 0; at < lines[edited].size(); ++at)
            for (const auto* edit : { "", "<", ">", "\"", "'", "/" })
            {
                auto line = lines[edited];
                if (*edit == 0)
                    line.erase (at, 1);
                else
                    line.insert (at, edit);
                std::string entries;
                for (std::size_t i = 0; i < lines.size(); ++i)
                    entries += i == edited ? line : lines[i];
                SCOPED_TRACE (line);
                const auto contents = readBesideTheFramework (settings (entries));
                ASSERT_TRUE (contents.readable) << contents.problem;
                for (std::size_t i = 0; i < names.size(); ++i)
                {
                    if (i == edited)
                        continue;
                    EXPECT_EQ (contents.values[names[i]].toStdString(), values.at (names[i])) << names[i];
                }
                // The edited entry is read, under its name or the one the edit gave it, or named.
                if (! contents.values.containsKey (juce::String (names[edited]))
                    && contents.values.size() < (int) names.size())
                {
                    EXPECT_FALSE (contents.dropped.isEmpty()) << "the edited entry is named";
                }
            }
}
