/*
 * Pins down the look and feel's colours: the four shades of each tested hue, the colour scheme,
 * and the table that maps colour ids to values. The scheme is the input from which the table is
 * made, and components without colours of their own then read the table's values through
 * findColour. Expected values are written out as ARGB numbers, except for a few that are worked
 * out with the framework's own colour functions.
 */
#include "UiTestSupport.h"

#include "ui/lookandfeel/ColourTable.h"

#include <climits>
#include <map>
#include <set>

namespace
{
using uitest::LookAndFeelTest;

struct PaletteRow
{
    int hue;
    juce::uint32 bright, mid, dark, darkest;
};

// GoogleTest names must be unique and cannot hold a minus sign, and the hues here go down to
// INT_MIN, so the number passes through testNamePart.
std::string caseName (const PaletteRow& row)
{
    return "Hue" + uitest::testNamePart (row.hue);
}
void PrintTo (const PaletteRow& row, std::ostream* os)
{
    *os << caseName (row);
}

class PaletteTest : public LookAndFeelTest, public ::testing::WithParamInterface<PaletteRow>
{
};

TEST_P (PaletteTest, HueGivesItsFourShades)
{
    const auto row = GetParam();
    // The shades are read through a reference into the look and feel, not a copy; a later test
    // compares the addresses of such entries.
    const auto& shades = lookAndFeel.getHueColours (row.hue);
    EXPECT_EQ (shades.bright.getARGB(), row.bright);
    EXPECT_EQ (shades.mid.getARGB(), row.mid);
    EXPECT_EQ (shades.dark.getARGB(), row.dark);
    EXPECT_EQ (shades.darkest.getARGB(), row.darkest);
}

// Hues 9 and 16 differ only in their dark shade, 2B2B2B against 505050, and hue 14 has the same
// value for bright and mid. Such near repeats are intended values of the table.
INSTANTIATE_TEST_SUITE_P (
    Palette, PaletteTest,
    ::testing::Values (PaletteRow { 0, 0xFFDF575E, 0xFF8C4D5D, 0xFF65282F, 0xFF382729 },
                       PaletteRow { 3, 0xFFFFFF6A, 0xFF979656, 0xFF666538, 0xFF3D3D2E },
                       PaletteRow { 6, 0xFF4DBDE8, 0xFF5C7D87, 0xFF375868, 0xFF273336 },
                       PaletteRow { 9, 0xFFF0F0F0, 0xFF646464, 0xFF2B2B2B, 0xFF1E1E1E },
                       PaletteRow { 14, 0xFF6C869E, 0xFF6C869E, 0xFF3A4952, 0xFF282D30 }, PaletteRow { 15, 0, 0, 0, 0 },
                       PaletteRow { 16, 0xFFF0F0F0, 0xFF646464, 0xFF505050, 0xFF1E1E1E },
                       // Outside 0 .. 16 (negative values compared as unsigned): the transparent entry.
                       PaletteRow { 17, 0, 0, 0, 0 }, PaletteRow { -1, 0, 0, 0, 0 }, PaletteRow { INT_MIN, 0, 0, 0, 0 },
                       PaletteRow { INT_MAX, 0, 0, 0, 0 }),
    [] (const auto& info) { return caseName (info.param); });

TEST_F (LookAndFeelTest, OutOfRangeHueIsTheTransparentEntryItself)
{
    // Compares addresses, not colours: an index out of range must lead to entry 15 itself and not
    // to another transparent entry.
    EXPECT_EQ (&lookAndFeel.getHueColours (17), &lookAndFeel.getHueColours (15));
    EXPECT_EQ (&lookAndFeel.getHueColours (-1), &lookAndFeel.getHueColours (15));
}

TEST_F (LookAndFeelTest, ColourSchemeHasTheProgramsValues)
{
    using UI = juce::LookAndFeel_V4::ColourScheme::UIColour;
    // The nine roles use just four values, and these are the four shades of hue 9: F0F0F0, 646464,
    // 2B2B2B and 1E1E1E.
    const std::map<UI, juce::uint32> expected {
        { UI::windowBackground, 0xFF1E1E1E }, { UI::widgetBackground, 0xFF1E1E1E }, { UI::menuBackground, 0xFF2B2B2B },
        { UI::outline, 0xFF646464 },          { UI::defaultText, 0xFFF0F0F0 },      { UI::defaultFill, 0xFF646464 },
        { UI::highlightedText, 0xFFF0F0F0 },  { UI::highlightedFill, 0xFF646464 },  { UI::menuText, 0xFFF0F0F0 },
    };

    for (const auto& [colour, argb] : expected)
        EXPECT_EQ (lookAndFeel.getCorvanelColourScheme().getUIColour (colour).getARGB(), argb)
            << static_cast<int> (colour);
}

// The table registers some ids twice; the later registration is the one in force.
TEST_F (LookAndFeelTest, RepeatedIdsTakeTheirLaterValue)
{
    // With no colours set and no parent to ask, findColour goes to the look and feel.
    juce::Component component;   // no colours of its own

    const std::map<int, juce::uint32> expected {
        { 0x1005800, 0xFF1E1E1E }, { 0x1005801, 0xFF000000 }, { 0x1005812, 0x57646464 }, { 0x1005813, 0xFF646464 },
        { 0x1005814, 0xFF646464 }, { 0x1005815, 0xFFF0F0F0 }, { 0x2008201, 0xFF1E1E1E }, { 0x2008202, 0xFF1E1E1E },
        { 0x2008203, 0xFFF0F0F0 }, { 0x2401000, 0xFF2B2B2B }, { 0x2401001, 0xFF2B2B2B }, { 0x2401002, 0xFF2B2B2B },
    };

    for (const auto& [id, argb] : expected)
        EXPECT_EQ (component.findColour (id).getARGB(), argb) << std::hex << id;
}

TEST_F (LookAndFeelTest, TableShapeAndDerivedColours)
{
    const auto table = makeCorvanelColourTable (lookAndFeel.getCorvanelColourScheme());
    // Counts entries, not distinct ids, so repeated registrations are included.
    EXPECT_EQ (table.size(), 270u);

    std::map<int, int> registrations;
    for (const auto& entry : table)
        ++registrations[entry.first];

    int repeated = 0;
    int ownIds = 0;
    for (const auto& [id, count] : registrations)
    {
        repeated += count > 1 ? 1 : 0;
        // The framework's ids have 01 as their top byte, so 0x1005800 is not counted, while
        // 0x2000005, 0x23388877 and 0x820C3 are. Looping over the map counts a repeated id once.
        ownIds += (id & 0xFF000000) != 0x01000000 ? 1 : 0;
    }
    // These are as many as the ids listed in the test of repeated ids; a new repeat needs an entry
    // there as well.
    EXPECT_EQ (repeated, 12);
    EXPECT_EQ (ownIds, 145);

    juce::Component component;
    const auto ground = juce::Colour (0xFF1E1E1E);
    // The expected colours are derived from the scheme's background and text values, so they
    // follow the framework's own rounding.
    EXPECT_EQ (component.findColour (0x1003220), ground.contrasting (0.2f));
    EXPECT_EQ (component.findColour (0x1003230), ground.contrasting (0.5f));
    EXPECT_EQ (component.findColour (0x1001F00),
               juce::Colour (0xFFF0F0F0).interpolatedWith (juce::Colours::blue, 0.4f));
}

TEST_F (LookAndFeelTest, WidgetColourOverridesTableForThatWidgetOnly)
{
    juce::Component tinted, plain;
    tinted.setColour (0x2002050, juce::Colour (0xFF123456));

    EXPECT_EQ (tinted.findColour (0x2002050).getARGB(), 0xFF123456u);
    // setColour stores the value in the one component, so the other still gets the table's colour.
    EXPECT_EQ (plain.findColour (0x2002050).getARGB(), 0xFFF0F0F0u);
}

TEST_F (LookAndFeelTest, IdOutsideTheTableGivesFrameworkFallback)
{
    juce::Component component;
    // The framework answers an unknown id with opaque black, not with a transparent colour. The
    // neighbouring 0x2306503 is in the table and gives 434343.
    EXPECT_EQ (component.findColour (0x2306506).getARGB(), 0xFF000000u);
}

TEST_F (LookAndFeelTest, SampleOfOwnAndFrameworkIds)
{
    juce::Component component;
    const std::map<int, juce::uint32> expected {
        { 0x2000005, 0xFF1E1E1E },  { 0x23388877, 0xFF646464 }, { 0x2000101, 0xFF2B2B2B }, { 0x200111F, 0x00000000 },
        { 0x209123D, 0xFFDF585E },  { 0x2002031, 0xFFF0F0F0 },  { 0x200205B, 0xFF1E1E1E }, { 0x2306503, 0xFF434343 },
        { 0x20206207, 0xFF1E1E1E }, { 0x820C3, 0xFFF0F0F0 },    { 0x1000700, 0xFF303030 }, { 0x1003820, 0x3CC8C8C8 },
        { 0x1001B00, 0xFF646464 },  { 0x1001C00, 0xFF1E1E1E },
    };

    for (const auto& [id, argb] : expected)
        EXPECT_EQ (component.findColour (id).getARGB(), argb) << std::hex << id;
}
}   // namespace
