// The XML layout of a settings file, read entry by entry: what one entry holds
// that the strict reader cannot take costs that entry alone, wherever it stands
// and however many there are, and a reference to a character XML cannot hold
// costs nothing but that character. What breaks the file's own structure still
// refuses the file whole.
#include "foundation/PropertiesXml.h"

#include <gtest/gtest.h>

namespace
{
std::string document (const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n" + entries + "</PROPERTIES>\n";
}

const std::string a = "  <VALUE name=\"a\" val=\"1\"/>\n";
const std::string b = "  <VALUE name=\"b\" val=\"2\"/>\n";
const std::string lessThanThree = "  <VALUE name=\"odd\">\n    <3/>\n  </VALUE>\n";
const std::string fffd = "\xef\xbf\xbd";

struct XmlCase
{
    const char* what;
    std::string bytes;
    std::map<std::string, std::string> values;   // everything read
    std::vector<std::string> dropped = {};       // as named; then the names left out as another entry's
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
      { "an entry (line 5: not well-formed (invalid token))" } },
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
    { "a name with a reference that becomes another entry's",
      document ("  <VALUE name=\"k" + fffd + "\" val=\"genuine\"/>\n  <VALUE name=\"k&#65535;\" val=\"changed\"/>\n"),
      { { "k" + fffd, "genuine" } },
      { "k" + fffd } },
};
}   // namespace

TEST (PropertiesXml, AnEntryThatCannotBeReadCostsItselfAlone)
{
    for (const auto& c : xmlCases)
    {
        SCOPED_TRACE (c.what);
        const auto read = PropertiesXml::read (c.bytes.data(), c.bytes.size(), {});
        ASSERT_EQ (read.outcome, PropertiesXml::Outcome::read) << read.problem;
        std::map<std::string, std::string> values;
        for (const auto& entry : read.entries.entries())
            values[entry.key] = entry.value;
        EXPECT_EQ (values, c.values);
        std::vector<std::string> dropped;
        for (const auto& name : read.dropped)
            dropped.push_back (name.toStdString());
        for (const auto& name : read.entries.leftOut())
            dropped.push_back (name.toStdString());
        EXPECT_EQ (dropped, c.dropped);
        std::vector<std::string> changed;
        for (const auto& name : read.entries.changed())
            changed.push_back (name.toStdString());
        EXPECT_EQ (changed, c.changed);
    }
}

TEST (PropertiesXml, WhatBreaksTheFilesOwnStructureRefusesItWhole)
{
    const struct
    {
        const char* what;
        std::string bytes;
        const char* problem;
    } cases[] = {
        { "cut short after an odd entry", document (a + lessThanThree + b).substr (0, 120),
          "it is not well-formed XML (" },
        { "cut short inside an odd entry", document (a + lessThanThree).substr (0, 90), "it is not well-formed XML (" },
        { "a stray byte between the entries", document (a + "\xbc\n" + b), "it is not well-formed XML (" },
        { "an odd outer tag", "<PROPERTIES a=\"1\" a=\"2\">\n" + a + "</PROPERTIES>\n", "it is not well-formed XML (" },
        { "an end tag out of place", document (a + "  </VALUE>\n" + b), "it is not well-formed XML (" },
        { "a document type", "<!DOCTYPE PROPERTIES>\n" + document (a), "it holds a document type declaration" },
        { "another outer element", "<SETTINGS>\n" + a + "</SETTINGS>\n", "its outer element is <SETTINGS>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto read = PropertiesXml::read (c.bytes.data(), c.bytes.size(), {});
        EXPECT_EQ (read.outcome, PropertiesXml::Outcome::notSettings);
        EXPECT_TRUE (read.problem.startsWith (c.problem)) << read.problem;
        EXPECT_TRUE (read.entries.entries().empty());
    }
}
