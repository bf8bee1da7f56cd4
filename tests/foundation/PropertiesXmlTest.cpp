// The XML layout of a settings file, read entry by entry: what one entry holds
// that the strict reader cannot take costs that entry alone, wherever it stands
// and however many there are, and a reference to a character XML cannot hold
// costs nothing but that character. An odd entry ends where the document's
// structure ends it, whatever lines it takes: what a comment, a CDATA section or
// the odd entry itself holds is never read as an entry, and a save of what was
// read reads back equal. What stands beside the entries, after the outer element
// or where a file cut short ends is named; a file is refused whole only when it
// holds no <PROPERTIES> to read.
#include "foundation/PropertiesXml.h"
#include "foundation/SettingsFileContents.h"
#include "support/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
std::string document (const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n" + entries + "</PROPERTIES>\n";
}

// Builds inputs that pass a limit by sheer number, such as 4100 one-line entries against a limit
// of 2000. A count of zero or less gives an empty string.
std::string repeated (const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// UTF-16, little-endian with its byte-order mark, of ASCII and of code units given as "\uXXXX".
std::string utf16 (const std::string& text)
{
    // The mark comes first and tells the reader which byte of a unit is the low one. The same
    // encoding without it is among the files refused whole.
    std::string bytes = "\xff\xfe";
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // Goes through unsigned char because a plain char may be negative, which would fill the
        // unit's high byte with ones.
        auto unit = (unsigned) (unsigned char) text[i];
        // Compares at most what is left of the text, so a lone backslash at the very end is no
        // match and is written as itself.
        if (text.compare (i, 2, "\\u") == 0)
        {
            // Expects four hexadecimal digits; stoul throws if none follow. The unit is not
            // checked for a partner, which lets a case write D800 alone, half of a surrogate pair.
            unit = (unsigned) std::stoul (text.substr (i + 2, 4), nullptr, 16);
            // Skips five of the escape's six characters; the loop's own step skips the sixth.
            i += 5;
        }
        // Low byte first: the unit D834 becomes 34 D8, and the letter V, 56 in hexadecimal,
        // becomes 56 00. The pair D834 DD1E encodes U+1D11E, which a case expects back as the
        // UTF-8 bytes F0 9D 84 9E.
        bytes += (char) (unit & 0xff);
        bytes += (char) (unit >> 8);
    }
    return bytes;
}

// This entry and the two after it take one line each, so putting one in front moves the expected
// line numbers of what follows by one. They have to stay above xmlCases, which is built from them:
// objects like these are initialized in the order they are defined in the source file.
const std::string a = "  <VALUE name=\"a\" val=\"1\"/>\n";
const std::string b = "  <VALUE name=\"b\" val=\"2\"/>\n";
// The functions and loops below that call their case c hide this string, so it can be used in the
// table but not inside them.
const std::string c = "  <VALUE name=\"c\" val=\"3\"/>\n";
const std::string lessThanThree = "  <VALUE name=\"odd\">\n    <3/>\n  </VALUE>\n";
// The UTF-8 form of U+FFFD, the character put in place of one XML cannot hold. It is joined with +
// rather than written into a longer literal, because a hexadecimal escape runs on for as long as
// hexadecimal digits follow and would swallow a letter such as b.
const std::string fffd = "\xef\xbf\xbd";

// One file's bytes with the outcome expected from them. The table fills these fields by position,
// so their order must stay, and a case that expects a changed name but nothing dropped has to
// write empty braces for dropped.
struct XmlCase
{
    // Shown with a failure to tell which case it was.
    const char* what;
    // A string with its own length, since the UTF-16 case holds zero bytes that would end a C
    // string early.
    std::string bytes;
    // A value that is an element is expected as its markup, without the line breaks and
    // indentation between its tags: a PROPERTIES element spread over three lines comes back as one
    // run of text.
    std::map<std::string, std::string> values;   // everything read
    // Order counts. Problems with the markup come first, with line numbers and the name in quotes;
    // a name left out because another entry has it follows bare. In the case of k with a reference
    // to character 65535, the replaced name equals that of the genuine entry, which keeps its
    // value.
    std::vector<std::string> dropped = {};       // as named; then the names left out as another entry's
    // Names of entries that were read, but with a character replaced by U+FFFD. An entry that is
    // dropped is not listed here as well: "odd" with a reference to character 3 in its name and an
    // attribute given twice appears under dropped alone, its name already repaired.
    std::vector<std::string> changed = {};
};

const XmlCase xmlCases[] = {
    { "an odd entry first",
      document (lessThanThree + a + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"odd\" (lines 4 to 6: not well-formed (invalid token))" } },
    { "an odd entry between others",
      document (a + lessThanThree + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"odd\" (lines 5 to 7: not well-formed (invalid token))" } },
    { "an odd entry last",
      document (a + b + lessThanThree),
      { { "a", "1" }, { "b", "2" } },
      { "\"odd\" (lines 6 to 8: not well-formed (invalid token))" } },
    { "two odd entries",
      document (lessThanThree + a + "  <VALUE name=\"dup\">\n    <A b=\"1\" b=\"2\"/>\n  </VALUE>\n"),
      { { "a", "1" } },
      { "\"odd\" (lines 4 to 6: not well-formed (invalid token))", "\"dup\" (lines 8 to 10: duplicate attribute)" } },
    { "an entry whose own tag repeats an attribute",
      document (a + "  <VALUE name=\"x\" val=\"1\" val=\"2\"/>\n" + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"x\" (line 5: duplicate attribute)" } },
    { "an odd value holding entries of its own, deeper",
      document (a + "  <VALUE name=\"odd\">\n    <3>\n      <VALUE name=\"inner\" val=\"no\"/>\n    </3>\n  </VALUE>\n"
                + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"odd\" (lines 5 to 9: not well-formed (invalid token))" } },
    { "entries all on one line",
      "<PROPERTIES><VALUE name=\"a\" val=\"1\"/><VALUE name=\"odd\"><3/></VALUE><VALUE name=\"b\" "
      "val=\"2\"/></PROPERTIES>",
      { { "a", "1" }, { "b", "2" } },
      { "\"odd\" (line 1: not well-formed (invalid token))" } },
    { "every entry odd",
      document (lessThanThree + lessThanThree),
      {},
      { "\"odd\" (lines 4 to 6: not well-formed (invalid token))",
        "\"odd\" (lines 7 to 9: not well-formed (invalid token))" } },
    { "an odd element that is no entry",
      document (a + "  <3/>\n" + b),
      { { "a", "1" }, { "b", "2" } },
      { "<3> (line 5: not a <VALUE> element)" } },
    { "a stray byte in a value",
      document (a + "  <VALUE name=\"x\" val=\"\xbc\"/>\n" + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"x\" (line 5: not well-formed (invalid token))" } },
    { "references to characters XML cannot hold",
      document ("  <VALUE name=\"c\" val=\"&#7;&#x1F;&#0;&#65534;&#xFFFF;&#55296;&#1114112;\"/>\n" + a),
      { { "a", "1" }, { "c", fffd + fffd + fffd + fffd + fffd + fffd + fffd } },
      {},
      { "c" } },
    { "references to characters XML can hold stay",
      document ("  <VALUE name=\"c\" val=\"&#9;&#65533;&#x10FFFF;&#233;\"/>\n"),
      { { "c",
          "\t" + fffd
              + "\xf4\x8f\xbf\xbf"
                "\xc3\xa9" } } },
    { "a reference in a value's text",
      document ("  <VALUE name=\"c\">beep&#7;</VALUE>\n"),
      { { "c", "beep&#65533;" } },
      {},
      { "c" } },
    { "a reference in a CDATA section or a comment is no reference",
      document ("  <VALUE name=\"c\"><x><![CDATA[&#7;]]><!-- &#7; --></x></VALUE>\n"),
      { { "c", "<x>&amp;#7;</x>" } } },
    // Hand-edited files: what follows or stands inside an odd entry is read by the
    // document's structure, never by its lines.
    { "a commented-out entry after an odd entry, the live value before it",
      document ("  <VALUE name=\"LogLevel\" val=\"warn\"/>\n" + lessThanThree
                + "  <!--\n  <VALUE name=\"LogLevel\" val=\"debug\"/>\n  -->\n" + b),
      { { "LogLevel", "warn" }, { "b", "2" } },
      { "\"odd\" (lines 5 to 7: not well-formed (invalid token))" } },
    { "a CDATA section in an odd entry holding an entry",
      document (a + "  <VALUE name=\"odd\"><3/><![CDATA[\n  <VALUE name=\"LogLevel\" val=\"debug\"/>\n  ]]></VALUE>\n"
                + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"odd\" (lines 5 to 7: not well-formed (invalid token))" } },
    { "entries nested in an odd entry, at its own indentation",
      document (a + "  <VALUE name=\"odd\" x=\"1\" x=\"2\">\n  <VALUE name=\"LogLevel\" val=\"trace\"/>\n  </VALUE>\n"
                + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"odd\" (lines 5 to 7: duplicate attribute)" } },
    { "<PROPERTIES> nested in an odd entry",
      document (a + "  <VALUE name=\"odd\">\n    <3/>\n  <PROPERTIES>\n  <VALUE name=\"UiScaleFactor\" val=\"300\"/>\n"
                + "  </PROPERTIES>\n  </VALUE>\n" + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"odd\" (lines 5 to 10: not well-formed (invalid token))" } },
    { "an element left open in an odd entry",
      document (a + "  <VALUE name=\"odd\"><x>\n  </VALUE>\n" + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"odd\" (lines 5 to 6: mismatched tag)" } },
    { "an end tag of the entry in a comment of an odd entry",
      document (a + "  <VALUE name=\"odd\"><3/><!-- </VALUE> <VALUE name=\"c\" val=\"3\"/> --></VALUE>\n" + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"odd\" (line 5: not well-formed (invalid token))" } },
    { "other indentations after an odd entry",
      document (
          lessThanThree
          + "    <VALUE name=\"b\" val=\"2\"/>\n\t<VALUE name=\"a\" val=\"1\"/>\n<VALUE name=\"c\" val=\"3\"/>\n"),
      { { "a", "1" }, { "b", "2" }, { "c", "3" } },
      { "\"odd\" (lines 4 to 6: not well-formed (invalid token))" } },
    { "a quote left open",
      document (a + "  <VALUE name=\"odd\" val=\"abc/>\n" + b + "  <VALUE name=\"c\" val=\"3\"/>\n"),
      { { "a", "1" }, { "b", "2" }, { "c", "3" } },
      { "\"odd\" (line 5: unclosed token)" } },
    { "a quote left open in the last entry",
      document (a + "  <VALUE name=\"odd\" val=\"abc/>\n"),
      { { "a", "1" } },
      { "\"odd\" (line 5: unclosed token)" } },
    { "a quote left open after a closed one holding '<', before values holding '<'",
      document ("  <VALUE name=\"note\" val=\"a<b\" x='1/>\n  <VALUE name=\"LogLevel\" val=\"warn\"/>\n"
                "  <VALUE name=\"expr\" val=\"<c>\"/>\n"),
      { { "LogLevel", "warn" }, { "expr", "<c>" } },
      { "\"note\" (line 4: unclosed token)" } },
    { "a quote left open in the name",
      document (a + "  <VALUE name=\"odd val=\"1\"/>\n" + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"odd val=\" (line 5: not well-formed (invalid token))" } },
    { "'<' in values whose quotes are closed",
      document (a + "  <VALUE name=\"odd\" val=\"<a>\" b=\"<c>\"/>\n" + b
                + "  <VALUE name='odd2' val='<a>' b=\"'<c>\" c='\"<d>'>\n  </VALUE>\n"),
      { { "a", "1" }, { "b", "2" }, { "odd", "<a>" }, { "odd2", "<a>" } } },
    { "'<!' in a value",
      document (a + "  <VALUE name=\"odd\" val=\"a<!b\"/>\n" + b + "  <VALUE name=\"odd2\"><!x></VALUE>\n"),
      { { "a", "1" }, { "b", "2" }, { "odd", "a<!b" } },
      { "\"odd2\" (line 7: not well-formed (invalid token))" } },
    { "</PROPERTIES> on the odd entry's line",
      "<PROPERTIES>\n" + a + "  <VALUE name=\"odd\"><3/></VALUE></PROPERTIES>\n",
      { { "a", "1" } },
      { "\"odd\" (line 3: not well-formed (invalid token))" } },
    { "an odd entry left open up to </PROPERTIES>: what it would hold is read",
      "<PROPERTIES>\n" + a + "  <VALUE name=\"odd\"><3>\n" + b + "</PROPERTIES>\n",
      { { "a", "1" }, { "b", "2" } },
      { "\"odd\" (line 3: its element is never closed)", "<3> (line 3: not a <VALUE> element, and never closed)" } },
    { "a one-line file of odd entries, comments and CDATA",
      "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"odd\" a=\"1\" a=\"2\"/><!-- <VALUE name=\"x\" val=\"y\"/> -->"
      "<VALUE name=\"a\" val=\"1\"/><VALUE name=\"odd2\"><3/><![CDATA[<VALUE name=\"z\" val=\"1\"/>]]></VALUE>"
      "<VALUE name=\"odd3\" val=\"a<b\"/><VALUE name=\"b\" val=\"2\"/><3/></PROPERTIES>",
      { { "a", "1" }, { "b", "2" }, { "odd3", "a<b" } },
      { "\"odd\" (line 1: duplicate attribute)", "\"odd2\" (line 1: not well-formed (invalid token))",
        "<3> (line 1: not a <VALUE> element)" } },
    { "references to repair around an odd entry",
      document ("  <VALUE name=\"c\" val=\"x&#7;\"/>\n" + lessThanThree + "  <VALUE name=\"d\" val=\"&#1;y\"/>\n" + a),
      { { "a", "1" }, { "c", "x" + fffd }, { "d", fffd + "y" } },
      { "\"odd\" (lines 5 to 7: not well-formed (invalid token))" },
      { "c", "d" } },
    { "references to repair after '<?' in a value, a comment never closed, and a quote never closed around '<!--'",
      document ("  <VALUE name=\"q\" val=\"<?\"/>\n  <VALUE name=\"c\" val=\"x&#7;\"/>\n  <!-- old\n"
                "  <VALUE name=\"d\" val=\"&#1;y\"/>\n  <VALUE name=\"odd\" val=\"a<!--b/>\n"
                "  <VALUE name=\"e\" val=\"&#2;\"/>\n  <VALUE name=\"odd&#3;\" a=\"1\" a=\"2\"/>\n"),
      { { "q", "<?" }, { "c", "x" + fffd }, { "d", fffd + "y" }, { "e", fffd } },
      { "<!-- (line 6: a comment that is never closed)", "\"odd\" (line 8: unclosed token)",
        "<!-- (line 8: a comment that is never closed)", "\"odd" + fffd + "\" (line 10: duplicate attribute)" },
      { "c", "d", "e" } },
    { "the names of entries left out, their references read as a name's are",
      document ("  <VALUE name=\"caf&#233; &amp; &#x41;&lt;\" a=\"1\" a=\"2\"/>\n  <VALUE name='&#55295;' val=0/>\n"
                "  <VALUE name=\"b&#5x;\" a=\"1\" a=\"2\"/>\n"
                + a),
      { { "a", "1" } },
      { "\"caf\xc3\xa9 & A<\" (line 4: duplicate attribute)",
        "\"\xed\x9f\xbf\" (line 5: not well-formed (invalid token))",
        "\"b&#5x;\" (line 6: not well-formed (invalid token))" } },
    // What stands beside the entries, or where the file ends: the entries read as they are.
    { "cut short after an odd entry",
      document (a + lessThanThree + b).substr (0, 120),
      { { "a", "1" } },
      { "\"odd\" (lines 5 to 7: not well-formed (invalid token))",
        "the end of the file (line 7: it ends before </PROPERTIES>)" } },
    { "cut short inside an entry's tag",
      document (a + lessThanThree).substr (0, 90),
      { { "a", "1" } },
      { "an entry (line 5: unclosed token)", "the end of the file (line 5: it ends before </PROPERTIES>)" } },
    { "a stray byte between the entries",
      document (a + "\xbc\n" + b),
      { { "a", "1" }, { "b", "2" } },
      { "text (line 5: outside every entry)" } },
    { "an outer tag that repeats an attribute",
      "<PROPERTIES a=\"1\" a=\"2\">\n" + a + "</PROPERTIES>\n",
      { { "a", "1" } } },
    { "an end tag that closes nothing",
      document (a + "  </VALUE>\n" + b),
      { { "a", "1" }, { "b", "2" } },
      { "an end tag </VALUE> (line 5: it closes no element)" } },
    { "a document type before the declaration", "<!DOCTYPE PROPERTIES>\n" + document (a), { { "a", "1" } } },
    // White space to the framework's reader, which XML holds nowhere: read as white
    // space in tags and in text of white space alone, refused in other text.
    { "a vertical tab and a form feed in text beside other characters and in a quoted value",
      document (a + "  <VALUE name=\"t\">x\v<!-- c -->\fy</VALUE>\n  <VALUE name=\"v\" val=\"1\v2\"/>\n"
                + "  <VALUE\fname=\"w\">\v<!-- c -->\f<x\vy=\"\f\"/>\v</VALUE\f>\n" + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"t\" (line 5: not well-formed (invalid token))", "\"v\" (line 6: not well-formed (invalid token))",
        "\"w\" (line 7: not well-formed (invalid token))" } },
    { "markup read past in an entry's value: a comment holding \"--\", an instruction named xml, a declaration, "
      "an end tag with white space",
      document (a + "  <VALUE name=\"m\"><x y=\"1\"><!-- a -- b --><?xml z?><!ENTITY e \"v\"></ x ></VALUE>\n" + b),
      { { "a", "1" }, { "m", "<x y=\"1\"/>" }, { "b", "2" } } },
    { "the same markup between the entries; an entry in a declaration's quotes is named",
      document (a + "  <!-- a -- b --><?xml z?><!ENTITY e \"<VALUE name='q' val='3'/>\"></ x >\n" + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"q\" (line 5: a declaration that is never closed)", "an end tag </ x > (line 5: it closes no element)" } },
    { "an end tag in a CDATA section of a value",
      document (a + "  <VALUE name=\"m\"><x><![CDATA[</x>]]></x></VALUE>\n" + b),
      { { "a", "1" }, { "m", "<x>&lt;/x&gt;</x>" }, { "b", "2" } } },
    { "a declaration that never ends in an entry's value costs that entry",
      document (a + "  <VALUE name=\"m\"><x><!ENTITY e \"v\" <y/></x></VALUE>\n" + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"m\" (line 5: not well-formed (invalid token))" } },
    { "a stray byte between the entries after an odd one",
      document (lessThanThree + a + "\xbc\n" + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"odd\" (lines 4 to 6: not well-formed (invalid token))", "text (line 8: outside every entry)" } },
    { "a declaration between the entries after an odd one",
      document (lessThanThree + a + "  <!ENTITY x \"y\">\n" + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"odd\" (lines 4 to 6: not well-formed (invalid token))" } },
    { "a comment left open after an odd entry",
      document (lessThanThree + a + "  <!-- " + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"odd\" (lines 4 to 6: not well-formed (invalid token))", "<!-- (line 8: a comment that is never closed)" } },
    { "a comment left open in an odd entry",
      document (a + "  <VALUE name=\"odd\"><3/><!-- </VALUE>\n" + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"odd\" (line 5: not well-formed (invalid token))" } },
    { "no end of <PROPERTIES> after an odd entry",
      "<PROPERTIES>\n" + a + lessThanThree + b,
      { { "a", "1" }, { "b", "2" } },
      { "\"odd\" (lines 3 to 5: not well-formed (invalid token))",
        "the end of the file (line 6: it ends before </PROPERTIES>)" } },
    { "an end tag after the outer one, after an odd entry",
      document (lessThanThree + a) + "</VALUE>\n",
      { { "a", "1" } },
      { "\"odd\" (lines 4 to 6: not well-formed (invalid token))",
        "what follows </PROPERTIES> (line 9: after the file's end)" } },
    { "an entry after the outer one, after an odd entry: the end tag stood between entries",
      document (lessThanThree + a) + b,
      { { "a", "1" }, { "b", "2" } },
      { "\"odd\" (lines 4 to 6: not well-formed (invalid token))",
        "an end tag </PROPERTIES> (line 8: entries follow it)",
        "the end of the file (line 9: it ends before </PROPERTIES>)" } },
    { "UTF-16 with a character past U+FFFF, and a surrogate without its pair",
      utf16 ("<PROPERTIES>\n  <VALUE name=\"a\" val=\"\\uD834\\uDD1E\"/>\n  <VALUE name=\"odd\" val=\"\\uD800\"/>\n"
             "</PROPERTIES>\n"),
      { { "a", "\xf0\x9d\x84\x9e" } },
      { "\"odd\" (line 3: not well-formed (invalid token))" } },
    { "an element of another name holding more entries than a file may hold",
      document ("  <r>\n" + repeated ("    <VALUE name=\"v\" val=\"1\"/>\n", 4100) + "  </r>\n" + a + b),
      { { "a", "1" }, { "b", "2" } },
      { "<r> (lines 4 to 4105: not a <VALUE> element)" } },
    { "a name with a reference that becomes another entry's",
      document ("  <VALUE name=\"k" + fffd + "\" val=\"genuine\"/>\n  <VALUE name=\"k&#65535;\" val=\"changed\"/>\n"),
      { { "k" + fffd, "genuine" } },
      { "k" + fffd } },
    // <PROPERTIES> typed into an entry, wherever: it opens nothing, and costs that entry alone.
    { "<PROPERTIES> typed into an element value's end tag",
      document ("  <VALUE name=\"layout\">\n    <value kind=\"grid\"><CELL n=\"3\"/></value<PROPERTIES>>\n  </VALUE>\n"
                + a + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"layout\" (line 4: its element is never closed)",
        "an entry (lines 5 to 6: not well-formed (invalid token))" } },
    { "<PROPERTIES> typed into the end tag of an entry whose value is an element",
      document ("  <VALUE name=\"state\">\n    <VALUE a=\"1\"/>\n  </VALUE<PROPERTIES>>\n" + a + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"state\" (line 4: its element is never closed)", "an entry (line 5: it has no name)",
        "the tag <PROPERTIES> (line 6: <PROPERTIES> is open already)" } },
    { "<properties> typed into the name of an element value's end tag",
      document ("  <VALUE name=\"layout\">\n    <value kind=\"grid\"><CELL n=\"3\"/></V<properties>ALUE>\n  </VALUE>\n"
                + a + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"layout\" (line 4: its element is never closed)",
        "an entry (lines 5 to 6: not well-formed (invalid token))" } },
    { "<PROPERTIES> typed into an element value's start tag",
      document ("  <VALUE name=\"layout\">\n    <value<PROPERTIES> kind=\"grid\"><CELL n=\"3\"/></value>\n  </VALUE>\n"
                + a + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"layout\" (lines 4 to 5: not well-formed (invalid token))",
        "an end tag </VALUE> (line 6: it closes no element)" } },
    { "<PROPERTIES> typed into an entry's start tag, and after a '>' typed into it",
      document ("  <VALUE name=\"x\" <PROPERTIES>val=\"1\"/>\n  <VA><PROPERTIES>LUE name=\"y\" val=\"1\"/>\n" + a + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"x\" (line 4: unclosed token)", "the tag <PROPERTIES> (line 4: <PROPERTIES> is open already)",
        "text (line 4: outside every entry)", "\"y\" (line 5: not a <VALUE> element, and never closed)",
        "\"y\" (line 5: <PROPERTIES> is open already)" } },
    { "<PROPERTIES> typed into an entry's value",
      document ("  <VALUE name=\"x\" val=\"1<PROPERTIES>\"/>\n  <VALUE name=\"y\">1<properties></VALUE>\n" + a + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"x\" (line 4: not well-formed (invalid token))", "\"y\" (line 5: mismatched tag)" } },
    // </PROPERTIES> typed together with <PROPERTIES> into an entry, in either order,
    // once or twice: the two pair, as they do for the framework's reader, and cost
    // that entry alone; every entry after it is read.
    { "</PROPERTIES><PROPERTIES> typed into an entry's element value",
      document (a + "  <VALUE name=\"x\">\n    <RECT/></PROPERTIES><PROPERTIES>\n  </VALUE>\n" + b + c),
      { { "a", "1" }, { "b", "2" }, { "c", "3" } },
      { "\"x\" (lines 5 to 7: mismatched tag)" } },
    { "<properties></Properties> twice typed into an entry's text",
      document (a + "  <VALUE name=\"x\">t<properties></Properties><PROPERTIES></PROPERTIES></VALUE>\n" + b + c),
      { { "a", "1" }, { "b", "2" }, { "c", "3" } },
      { "\"x\" (line 5: it holds more than one element or text, of which only the first would be kept)" } },
    { "</PROPERTIES><PROPERTIES> typed into an entry's start tag, and into the end of another's",
      document (a + "  <VALUE name=\"x\" </PROPERTIES><PROPERTIES> val=\"1\"/>\n"
                + "  <VALUE name=\"y\" val=\"1\"</properties><properties>\n" + b + c),
      { { "a", "1" }, { "b", "2" }, { "c", "3" } },
      { "\"x\" (line 5: unclosed token)", "an end tag </PROPERTIES> (line 5: entries follow it)",
        "the tag <PROPERTIES> (line 5: <PROPERTIES> is open already)", "text (line 5: outside every entry)",
        "\"y\" (line 6: unclosed token)", "an end tag </properties> (line 6: entries follow it)",
        "the tag <properties> (line 6: <PROPERTIES> is open already)" } },
    { "</PROPERTIES><PROPERTIES> between entries: the second document's entries are after the end",
      document (a + "  </PROPERTIES>\n<PROPERTIES>\n" + b + c),
      { { "a", "1" } },
      { "what follows </PROPERTIES> (lines 6 to 9: after the file's end)" } },
    { "an end tag run on into the next entry, its '<' gone",
      document ("  <VALUE name=\"x\"><RECT/></VALUE\n  VALUE name=\"y\" val=\"1\"/>\n" + a + b),
      { { "a", "1" }, { "b", "2" }, { "x", "<RECT/>" } },
      { "\"y\" (lines 4 to 5: it stands in the end tag of \"x\")" } },
    { "a value held as a <PROPERTIES> element of entries, as the framework writes one, first and last",
      document ("  <VALUE name=\"x\">\n    <PROPERTIES>\n      <VALUE name=\"in\" val=\"1\"/>\n    </PROPERTIES>\n"
                "  </VALUE>\n"
                + a
                + "  <VALUE name=\"y\">\n    <PROPERTIES>\n      <VALUE name=\"in\" val=\"2\"/>\n    </PROPERTIES>\n"
                  "  </VALUE>\n"),
      { { "a", "1" },
        { "x", "<PROPERTIES><VALUE name=\"in\" val=\"1\"/></PROPERTIES>" },
        { "y", "<PROPERTIES><VALUE name=\"in\" val=\"2\"/></PROPERTIES>" } } },
    { "an end tag that closes nothing run on into the next entry, its '<' gone",
      document (a + "  </VALUE\n  VALUE name=\"y\" val=\"1\"/>\n" + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"y\" (lines 5 to 6: it closes no element)" } },
    { "a <VALUE typed after a '>' typed into an entry's tag",
      document ("  <VALUE >x<VALUEx name=\"y\">\n    <RECT/>\n  </VALUE>\n" + a + b),
      { { "a", "1" }, { "b", "2" } },
      { "\"y\" (lines 4 to 6: mismatched tag)" } },
};

// Each case on its own: a failed assertion ends that case alone.
void expectReadAsGiven (const XmlCase& c)
{
    // Pointer and size are passed rather than a C string because of the zero bytes in UTF-16. The
    // empty braces stand for default limits, which the case of 4100 entries inside a closed
    // element has to pass.
    const auto read = PropertiesXml::read (c.bytes.data(), c.bytes.size(), {});
    // A refused file has nothing worth comparing, so the case stops here. The ASSERT macros return
    // without a value, which is why this function has to return void.
    ASSERT_EQ (read.outcome, PropertiesXml::Outcome::read) << read.problem;
    // Sorted by name, so a case lists its values without regard to their order in the file; one
    // has its entries as b, a, c.
    std::map<std::string, std::string> values;
    for (const auto& entry : read.entries.entries())
        values[entry.key] = entry.value;
    EXPECT_EQ (values, c.values);
    std::vector<std::string> dropped;
    // The reader keeps two lists, one for markup it could not take and one for names that were
    // taken already. They are joined in this order because vectors compare element by element.
    for (const auto& name : read.dropped)
        dropped.push_back (name.toStdString());
    for (const auto& name : read.entries.leftOut())
        dropped.push_back (name.toStdString());
    EXPECT_EQ (dropped, c.dropped);
    // Kept apart from dropped: these entries are present in values, with something in them
    // replaced.
    std::vector<std::string> changed;
    for (const auto& name : read.entries.changed())
        changed.push_back (name.toStdString());
    EXPECT_EQ (changed, c.changed);

    // What was read is saved and read back equal.
    const auto contents = SettingsFileContents::parse (c.bytes.data(), c.bytes.size());
    // From here the same bytes go through SettingsFileContents, so the case also checks that this
    // way in accepts the files PropertiesXml::read accepts.
    ASSERT_TRUE (contents.readable) << contents.problem;
    // Catches an entry lost or gained between the two ways of reading; the names and values were
    // compared above.
    EXPECT_EQ (contents.values.size(), (int) c.values.size());
    const auto saved = SettingsFileContents::layout (contents.values);
    // layout reports a failure through a text, so an empty one is needed before saved.text can be
    // parsed.
    ASSERT_TRUE (saved.problem.isEmpty()) << saved.problem;
    const auto again = SettingsFileContents::parse (saved.text.data(), saved.text.size());
    ASSERT_TRUE (again.readable) << again.problem;
    // Nothing may be dropped the second time, even in a case that dropped entries the first time,
    // because only the values went into the save. A U+FFFD put in for character 7 is one XML can
    // hold, so it needs no further repair.
    EXPECT_TRUE (again.dropped.isEmpty()) << again.dropped.joinIntoString ("; ");
    // Compares with what was saved rather than with the case's own list, so the check covers
    // exactly the trip through layout and parse.
    EXPECT_EQ (again.values, contents.values);
}
}   // namespace

// Runs the whole table. A new odd file needs just a new case there: expectReadAsGiven checks
// reading, naming and saving alike.
TEST (PropertiesXml, AnEntryThatCannotBeReadCostsItselfAlone)
{
    for (const auto& c : xmlCases)
    {
        // The cases share the assertions of one helper, so a failure there would not tell the file
        // without this trace. It ends with the loop body and does not leak into the next case.
        SCOPED_TRACE (c.what);
        expectReadAsGiven (c);
    }
}

// The counterpart of the table above: here the trouble comes before the PROPERTIES start tag is
// complete, the bytes cannot be decoded, or a limit is passed. A comment left open shows the
// difference. In front of the outer element it costs the file, while between entries it is merely
// named and the entries after it are read.
TEST (PropertiesXml, AFileWithoutPropertiesToReadIsRefusedWhole)
{
    // Cases that stop after the problem get notSettings from the default below. The two that pass
    // a limit state overLimits themselves.
    const struct
    {
        const char* what;
        // The UTF-16 case hands over its length of 8, because a string made from the bare literal
        // would end at the first zero byte and hold one character.
        std::string bytes;
        // Just the start of the expected message. Where it stops at an open bracket, the detail
        // that follows is left free, so a different wording there does not fail the test.
        const char* problem;
        // Tells a file that is not a settings file from one too large to accept. The 4100 entries
        // stand in an element that is not closed, so they count against the 2000 allowed; inside a
        // closed element the same number costs that element alone. The 100000 nested elements
        // stand within PROPERTIES and an entry, so the deepest is 100002 levels down, just past
        // the limit of 100000.
        PropertiesXml::Outcome outcome = PropertiesXml::Outcome::notSettings;
    } cases[] = {
        { "another outer element", "<SETTINGS>\n" + a + "</SETTINGS>\n", "its outer element is <SETTINGS>" },
        { "no outer element", a, "its outer element is <VALUE>" },
        { "text before the outer element", "settings\n" + document (a), "it is not well-formed XML (" },
        { "a comment left open before the outer element", "<!-- " + document (a), "it is not well-formed XML (" },
        { "a declaration alone", "<?xml version=\"1.0\"?>\n", "it is not well-formed XML (no element found" },
        { "cut short in the outer element's tag", document (a).substr (0, 46), "it is not well-formed XML (" },
        { "UTF-16 without a byte-order mark", std::string ("<\0P\0/\0>\0", 8), "it is not UTF-8" },
        { "an element never closed holding more entries than a file may hold",
          document (a + "  <r>\n" + repeated ("    <VALUE name=\"v\" val=\"1\"/>\n", 4100)),
          "it holds more than the 2000 entries a settings file may hold", PropertiesXml::Outcome::overLimits },
        { "an odd entry nesting past the limit",
          document (a + "  <VALUE name=\"odd\"><3/>" + repeated ("<a>", 100000) + repeated ("</a>", 100000)
                    + "</VALUE>\n"),
          "it holds elements nested more than 100000 deep", PropertiesXml::Outcome::overLimits },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto read = PropertiesXml::read (c.bytes.data(), c.bytes.size(), {});
        EXPECT_EQ (read.outcome, c.outcome);
        // The full message is printed on failure, since the check itself covers only its
        // beginning.
        EXPECT_TRUE (read.problem.startsWith (c.problem)) << read.problem;
        // Refusing leaves no partial result: in both limit cases the entry a stands intact before
        // the trouble and still must not be returned.
        EXPECT_TRUE (read.entries.entries().empty());
    }
}

// A vertical tab or a form feed before the outer element is white space, as the
// framework's reader reads it: a file refused for what follows it is refused as it is
// with spaces in their place, for the same reason, never for them.
TEST (PropertiesXml, ARefusalNamesWhatFollowsAVerticalTabOrAFormFeed)
{
    // Four kinds of refusal: text, an open comment, a file that ends six bytes into the PROPERTIES
    // start tag, and an end tag with nothing open. The plain literals are wrapped in std::string
    // because the elements of such a list must share one type.
    for (const auto& rest : { std::string ("settings\n") + document (a), std::string ("<!-- ") + document (a),
                              document (a).substr (0, 46), std::string ("</PROPERTIES>") })
    {
        // Has the same shape as the prefix below: two characters, a line break, two characters.
        // What follows thus stands at the same line, column and offset in both inputs, and a
        // message that names a position can be compared word for word.
        const auto spaces = "  \n  " + rest;
        const auto withOthers = "\v\f\n\f\v" + rest;
        // The version with spaces is the one shown on failure, as the other would put control
        // characters into the output.
        SCOPED_TRACE (spaces);
        // The expected message is produced by a second read rather than written down, so the test
        // holds when the wording changes, as long as both inputs get the same one.
        const auto expected = PropertiesXml::read (spaces.data(), spaces.size(), {});
        const auto read = PropertiesXml::read (withOthers.data(), withOthers.size(), {});
        // Makes sure the comparison is between two refusals; two files accepted alike would
        // otherwise pass as well.
        EXPECT_EQ (expected.outcome, PropertiesXml::Outcome::notSettings);
        EXPECT_EQ (read.outcome, expected.outcome);
        // Compares the whole message, not its beginning, so a mention of the vertical tab or form
        // feed would show.
        EXPECT_EQ (read.problem, expected.problem);
    }
}

// White space after an entry, as much as a file may hold, then tags that the look
// for a second document after </PROPERTIES> asks about (stray end tags, comments)
// up to the size limit: the white space is gone over once, not once per tag.
TEST (PropertiesXml, WhiteSpaceBeforeManyTagsIsGoneOverOnce)
{
    // Far more than the read takes: a guard against a hang, not a measure of speed.
    constexpr auto hangLimit = fhtest::stretchedForSanitizer (std::chrono::seconds (20));
    // Gives the size to fill and is also handed to read, so the input grows or shrinks with the
    // limit it has to stay under.
    const SettingsFileLimits limits;
    // An end tag that closes nothing, an empty comment, and an end tag followed by a start tag.
    // The last reopens PROPERTIES at once, so the end tag added at the very end still has
    // something to close. Each is turned into a std::string because its length is needed below.
    for (const std::string tag : { "</a>", "<!---->", "</PROPERTIES><PROPERTIES>" })
    {
        SCOPED_TRACE (tag);
        // Sets 100 bytes aside for the closing lines. The loop below stays under room and the
        // ending adds 15 bytes, so the file ends at least 85 bytes below the limit and is not
        // refused for its size. The limit must be larger than 100, as this subtraction is
        // unsigned.
        const auto room = (std::size_t) limits.maxFileBytes() - 100;
        // Half of room is white space directly after the one entry, and the tags get nearly the
        // other half, so both factors of a repeated walk are as large as the limit allows.
        auto bytes = "<PROPERTIES>\n" + a + std::string (room / 2, ' ');
        // Adds whole tags only. The four-byte tag fits about room / 8 times; going over room / 2
        // spaces again for each would take about room * room / 16 steps, where a single pass takes
        // room / 2.
        while (bytes.size() + tag.size() < room)
            bytes += tag;
        bytes += "\n</PROPERTIES>\n";
        // Taken after the input is built, so the time covers the read alone. A steady clock is not
        // moved by changes to the system time.
        const auto start = std::chrono::steady_clock::now();
        const auto read = PropertiesXml::read (bytes.data(), bytes.size(), limits);
        EXPECT_LT (std::chrono::steady_clock::now() - start, hangLimit);
        // The stray tags may be named as dropped, but they must not turn the file into a refused
        // one.
        ASSERT_EQ (read.outcome, PropertiesXml::Outcome::read) << read.problem;
        // Has to be an ASSERT, since the next line indexes the first entry.
        ASSERT_EQ (read.entries.entries().size(), 1u);
        // The value is that of a, which shows that the entry before the white space came through
        // unharmed.
        EXPECT_EQ (read.entries.entries()[0].value, "1");
    }
}
