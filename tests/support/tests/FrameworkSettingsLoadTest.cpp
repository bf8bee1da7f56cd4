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
}   // namespace frameworksettingsloadtest
