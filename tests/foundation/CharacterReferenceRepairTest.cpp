// Where a comment, CDATA section or instruction ends, as every reader of settings
// files finds it: past the first whole closing text after its opening, however the
// closing's bytes stand around it, or at the text's end when none follows.
#include "foundation/CharacterReferenceRepair.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct EndCase
{
    const char* text;   // the part opens at 0
    std::size_t end;    // npos: no part opens there
    bool closed;
};

constexpr auto none = std::string_view::npos;

const EndCase endCases[] = {
    { "<!---->", 7, true },
    { "<!-- a -->b", 10, true },
    { "<!-- a --->", 11, true },            // the closing's first byte twice before it
    { "<!-- a - -> -- > -->", 20, true },   // its bytes apart first
    { "<!-->-->", 8, true },                // "-->" only from after the opening
    { "<!-- a >>> -->", 14, true },
    { "<!-- a --", 9, false },
    { "<!-- a ->", 9, false },
    { "<!--", 4, false },
    { "<![CDATA[x]]]>", 14, true },
    { "<![CDATA[]]>", 12, true },
    { "<![CDATA[x]>]]", 14, false },
    { "<?x ? > ?>", 10, true },
    { "<?\?>", 4, true },   // "<?" then "?>"
    { "<?>", 3, false },    // its own '?' opens it, it does not close it
    { "<?", 2, false },
    { "<!-x -->", none, false },
    { "<![CDAT x]]>", none, false },
    { "<a>", none, false },
    { "<", none, false },
};

std::string describe (const EndCase& c)
{
    return std::string ("\"") + c.text + "\"";
}
}   // namespace

TEST (CharacterReferenceRepairTest, AnUnparsedPartEndsPastItsFirstWholeClosingOrAtTheTextsEnd)
{
    for (const auto& c : endCases)
    {
        const std::string_view text (c.text);
        for (const bool withLooks : { false, true })
        {
            CharacterReferenceRepair::Looks looks;
            const auto part = CharacterReferenceRepair::unparsedPartAt (text, 0, withLooks ? &looks : nullptr);
            if (c.end == none)
            {
                EXPECT_FALSE (part.has_value()) << describe (c);
                continue;
            }
            ASSERT_TRUE (part.has_value()) << describe (c);
            EXPECT_EQ (part->end, c.end) << describe (c);
            EXPECT_EQ (part->closed, c.closed) << describe (c);
        }
    }
}

// The looks kept for one text answer a later part as a new search would: parts
// left open one after the other, and closed parts whose closings lie apart.
TEST (CharacterReferenceRepairTest, KeptLooksAnswerAsANewSearchWould)
{
    for (const std::string_view text :
         { std::string_view ("<!--<!--<!-- x --> <!-- y --> <!--"), std::string_view ("<?a<?b ?><?c<?d"),
           std::string_view ("<![CDATA[<![CDATA[ ]]> <![CDATA[") })
    {
        CharacterReferenceRepair::Looks looks;
        for (std::size_t at = 0; at < text.size(); ++at)
        {
            const auto kept = CharacterReferenceRepair::unparsedPartAt (text, at, &looks);
            const auto fresh = CharacterReferenceRepair::unparsedPartAt (text, at);
            ASSERT_EQ (kept.has_value(), fresh.has_value()) << text << " at " << at;
            if (fresh)
            {
                EXPECT_EQ (kept->end, fresh->end) << text << " at " << at;
                EXPECT_EQ (kept->closed, fresh->closed) << text << " at " << at;
            }
        }
    }
}
