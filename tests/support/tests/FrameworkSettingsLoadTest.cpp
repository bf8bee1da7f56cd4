// What the framework's settings reader is given by the judges of settings files: a
// text it would loop on for ever is never handed to it.
#include "support/FrameworkSettingsLoad.h"

#include "foundation/SettingsFileContents.h"

#include <gtest/gtest.h>

#include <string>

namespace frameworksettingsloadtest
{
struct Given
{
    const char* what;
    std::string text;
    bool given;
};

TEST (FrameworkSettingsLoad, TextAfterAnInstructionIsNeverGivenToTheReader)
{
    const Given cases[] = {
        { "entries only", R"(<PROPERTIES><VALUE name="a" val="1"/></PROPERTIES>)", true },
        { "an instruction before an element", R"(<PROPERTIES><?p?><VALUE name="a" val="1"/></PROPERTIES>)", true },
        { "text after an instruction", R"(<PROPERTIES><VALUE name="b"><?p?>t</VALUE></PROPERTIES>)", false },
        { "text after an instruction past a comment", R"(<PROPERTIES><?p?><!-- c -->t</PROPERTIES>)", false },
        { "a comment never closed after an instruction, nothing after it", "<PROPERTIES><?p?><!-- c", true },
        // The reader's white space holds a vertical tab and a form feed, as XML's does not.
        { "a vertical tab and a form feed after instructions",
          "<?xml version=\"1.0\"?>\v<PROPERTIES><?p?>\f</PROPERTIES>", true },
        // The comment stands in a quoted value, where the reader reads none: the
        // instruction after it is followed by text all the same.
        { "text after an instruction behind a comment never closed in a value",
          R"(<PROPERTIES><VALUE name="a?><!--" val="1"/><VALUE name="b"><?p?>t</VALUE></PROPERTIES>)", false },
    };
    for (const auto& c : cases)
    {
        const auto why = FrameworkSettingsLoad::whyNotGiven (reinterpret_cast<const std::uint8_t*> (c.text.data()),
                                                             c.text.size());
        EXPECT_EQ (why.isEmpty(), c.given) << c.what << ": " << why;
    }
}

// A name too long for a line is named by its beginning and "...": an entry the
// reader refused (an undefined entity in its value) is named as its name stands in
// the file, its references unread, one perhaps cut in two.
TEST (FrameworkSettingsLoad, ANameTooLongToShowWholeIsNamedByItsBeginning)
{
    struct Named
    {
        const char* what;
        std::string repeated;   // as it stands in the file
        juce::String read;      // the same as the framework reads it
    };
    const Named cases[] = {
        { "a reference cut in two", "a &amp; b ", "a & b " },
        { "cut between references", "&amp;&amp;", "&&" },
        { "no reference", "a b c ", "a b c " },
    };
    for (const auto& c : cases)
    {
        std::string name = "pair ";
        juce::String read = "pair ";
        for (int i = 0; i < 300; ++i)
        {
            name += c.repeated;
            read += c.read;
        }
        const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"" + name
            + "\" val=\"&bogus;\"/>\n  <VALUE name=\"scale\" val=\"125\"/>\n</PROPERTIES>\n";
        const auto contents = SettingsFileContents::parse (text.data(), text.size());
        ASSERT_TRUE (contents.readable) << c.what;
        ASSERT_FALSE (contents.values.containsKey (read)) << c.what;
        EXPECT_TRUE (FrameworkSettingsLoad::namedByTheRead (contents, read))
            << c.what << ": " << contents.dropped.joinIntoString ("; ").substring (0, 200);
        EXPECT_FALSE (FrameworkSettingsLoad::namedByTheRead (contents, "pair x")) << c.what;
    }
}

// A name holding a reference to NUL, which the reader drops and the program reads as
// U+FFFD: the entry read with that name, or left out and named by it as the program
// reads it or as it stands, is named.
TEST (FrameworkSettingsLoad, ANameWithAReferenceToNulIsNamedInEveryFormTheProgramNamesItIn)
{
    const struct
    {
        const char* what;
        std::string entry;
    } cases[] = {
        { "read, in decimal", R"(<VALUE name="a&#0;b" val="1"/>)" },
        { "read, in hexadecimal", R"(<VALUE name="a&#x0;b" val="1"/>)" },
        { "read, with leading zeros, and a reference to another character a settings file cannot hold",
          R"(<VALUE name="&#00;a&#1;b&#x00;" val="1"/>)" },
        { "left out", R"(<VALUE name="a&#0;b" val="&bogus;"/>)" },
        { "left out, a control byte in its name",
          "<VALUE name=\"a&#0;\x1b"
          "b\" val=\"1\"/>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto text = "<PROPERTIES>" + c.entry + R"(<VALUE name="scale" val="125"/></PROPERTIES>)";
        const auto* bytes = reinterpret_cast<const std::uint8_t*> (text.data());
        ASSERT_TRUE (FrameworkSettingsLoad::whyNotGiven (bytes, text.size()).isEmpty());
        const auto loaded = FrameworkSettingsLoad::load (bytes, text.size());
        ASSERT_EQ (loaded.values.size(), 2);
        const auto name = loaded.values.getAllKeys()[loaded.values.getAllKeys()[0] == "scale" ? 1 : 0];
        const auto contents = SettingsFileContents::parse (text.data(), text.size());
        ASSERT_TRUE (contents.readable) << contents.problem;
        ASSERT_FALSE (contents.values.containsKey (name));
        EXPECT_TRUE (FrameworkSettingsLoad::namedByTheRead (contents, name))
            << name << " against " << contents.dropped.joinIntoString ("; ") << contents.changed.joinIntoString ("; ");
        EXPECT_FALSE (FrameworkSettingsLoad::namedByTheRead (contents, name + "c"));
    }
}
}   // namespace frameworksettingsloadtest
