// What the framework's settings reader is given by the judges of settings files: a
// text it would loop on for ever is never handed to it.
#include "support/FrameworkSettingsLoad.h"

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
}   // namespace frameworksettingsloadtest
