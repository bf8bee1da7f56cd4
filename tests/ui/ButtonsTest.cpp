/*
 * Checks the program's buttons from the outside: simulated clicks are judged by the toggle state
 * and a count of onClick calls, and rendered pictures are read at chosen pixels for fills, frames
 * and switch halves. Checks that run over several cases take them from tables of structs through
 * parameterised fixtures, whose names come from the name field or from caseName. The fixtures
 * build on LookAndFeelTest, since the buttons get their colours from the program's look and feel;
 * two tests swap in a plain juce::LookAndFeel_V4 to see what is left without it.
 */
#include "UiTestSupport.h"

#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/widgets/ActionButton.h"
#include "ui/widgets/CustomTabButtons.h"
#include "ui/widgets/FontButton.h"
#include "ui/widgets/LabeledOnOffButton.h"
#include "ui/widgets/selectors/SubOscillatorSelector.h"

#include <functional>
#include <memory>

namespace
{
using uitest::LookAndFeelTest;
using uitest::nearColour;
using uitest::pixel;
using uitest::render;
using namespace CorvanelColourIds;

const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

// Gives the colour expected where a translucent colour lies over an opaque one. Blending
// 0x57DF575E over 0xFF1E1E1E moves red from 30 towards 223 by 87/255, to about 96. Results are
// compared with nearColour, as the renderer may round a channel differently.
juce::uint32 blend (juce::uint32 under, juce::Colour over)
{
    return juce::Colour (under).overlaidWith (over).getARGB();
}

//==============================================================================
struct TextButtonKind
{
    const char* name;
    // A maker instead of a button: googletest creates the parameter values before any fixture
    // exists, and components cannot be copied. The test calls it once the fixture is set up.
    std::function<std::unique_ptr<juce::Button>()> make;
};

// Found by googletest through argument-dependent lookup; without it a failure would print the
// struct as raw bytes.
void PrintTo (const TextButtonKind& kind, std::ostream* os)
{
    *os << kind.name;
}

class TextButtonClickTest : public LookAndFeelTest, public ::testing::WithParamInterface<TextButtonKind>
{
};

TEST_P (TextButtonClickTest, RightClickNeitherTogglesNorClicks)
{
    auto button = GetParam().make();
    button->setBounds (0, 0, 40, 20);
    // Components start invisible, and a juce::Button takes no pressed state while invisible, so
    // without this line even the left click would do nothing.
    button->setVisible (true);
    button->setClickingTogglesState (true);
    int clicks = 0;
    button->onClick = [&clicks] { ++clicks; };

    // The right click comes first, while the state is still off and the count 0. The left click
    // after it proves that the set-up can toggle and click at all, so the unchanged values above
    // are no accident.
    uitest::click (*button, rightButton);
    EXPECT_FALSE (button->getToggleState());
    EXPECT_EQ (clicks, 0);

    uitest::click (*button, uitest::leftButton);
    EXPECT_TRUE (button->getToggleState());
    EXPECT_EQ (clicks, 1);
}

// The kind's name becomes part of the test name, so it must be unique in this list and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P (
    Kinds, TextButtonClickTest,
    ::testing::Values (
        TextButtonKind { "Action", [] { return std::make_unique<ActionButton> ("Go", "tip"); } },
        TextButtonKind { "Colorful", [] { return std::make_unique<ColorfulActionButton> ("Go", "tip"); } },
        TextButtonKind { "FontAction", [] { return std::make_unique<FontActionButton> ("4"); } },
        TextButtonKind { "Font", [] { return std::make_unique<FontButton> ("X", getFontCorvanel); } },
        TextButtonKind { "ColourfulFont", [] { return std::make_unique<ColourfulFontButton> ("X", getFontCorvanel); } },
        TextButtonKind { "SubOscillator", [] { return std::make_unique<SubOscillatorButton> (-1); } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (LookAndFeelTest, ActionButtonSetUp)
{
    ActionButton button ("Name", "Tip");
    EXPECT_EQ (button.getComponentID(), "Button");
    EXPECT_EQ (button.getTooltip(), "Tip");
    // All four JUCE edge flags together: left 1 + right 2 + top 4 + bottom 8 = 15.
    EXPECT_EQ (button.getConnectedEdgeFlags(), 15);
    EXPECT_TRUE (button.isOpaque());
    EXPECT_EQ (button.hue, 9);

    button.setHue (3);
    EXPECT_EQ (button.findColour (actionButtonTextOn).getARGB(), 0xFFFFFF6Au);
}

TEST_F (LookAndFeelTest, ActionButtonLitInAGreyHueKeepsItsLabelReadable)
{
    // The greys' bright shade is the lit fill itself: a lit label in it would vanish.
    ActionButton button ("A", "");
    // Starts from a coloured hue, because 9 is already the hue of a new button: the step to 9 is
    // then a real change that must replace the label colour set for hue 6.
    button.setHue (6);
    for (const int grey : { 9, 16 })
    {
        button.setHue (grey);
        EXPECT_EQ (button.findColour (actionButtonTextOn).getARGB(), 0xFF1E1E1Eu) << "hue " << grey;
    }
    // Still in hue 16 from the last round of the loop: whatever the exact shades are, the lit
    // label must differ from the lit fill.
    EXPECT_NE (button.findColour (actionButtonTextOn), button.findColour (actionButtonFillOn));
}

TEST_F (LookAndFeelTest, ActionButtonDrawing)
{
    ActionButton button ("", "");
    button.setSize (40, 20);

    // Toggled on: light fill, grey frame.
    button.setToggleState (true, juce::dontSendNotification);
    auto image = render (button);
    // Two pixels in from the corner is already fill, while the corners (0, 0) and (39, 19) are
    // frame, so the frame reaches the outermost pixels of the 40 x 20 button.
    EXPECT_EQ (pixel (image, 2, 2), 0xFFF0F0F0u);
    EXPECT_EQ (pixel (image, 0, 0), 0xFF646464u);
    EXPECT_EQ (pixel (image, 39, 19), 0xFF646464u);

    // Off: dark fill, frame in the hue's bright shade at alpha 0x57 over the ground.
    button.setToggleState (false, juce::dontSendNotification);
    button.setHue (0);
    image = render (button);
    EXPECT_EQ (pixel (image, 2, 2), 0xFF1E1E1Eu);
    // Sampled halfway down the left edge, where the frame is translucent and the dark fill shows
    // through it.
    EXPECT_TRUE (nearColour (pixel (image, 0, 10), blend (0xFF1E1E1E, juce::Colour (0x57DF575E))));

    // Pressed and highlighted: the pressed fill 10 % darker.
    juce::Image pressed (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (pressed);
        // Called directly, with highlighted and down both true, so that no mouse is needed. The
        // button is toggled off here, so the light fill comes from the press alone: 240 x 0.9
        // gives about 216 per channel.
        button.paintButton (g, true, true);
    }
    EXPECT_EQ (pixel (pressed, 2, 2), juce::Colour (0xFFF0F0F0).withMultipliedBrightness (0.9f).getARGB());
}

TEST_F (LookAndFeelTest, ButtonsUnderAnotherLookAndFeel)
{
    // Declared before the buttons and so destroyed after them: a component does not own its look
    // and feel, which must outlive its use.
    juce::LookAndFeel_V4 other;

    ActionButton action ("A", "");
    ColorfulActionButton colourful ("B", "");
    FontButton glyph ("X", getFontCorvanel);
    for (juce::Button* button : std::initializer_list<juce::Button*> { &action, &colourful, &glyph })
    {
        button->setLookAndFeel (&other);
        button->setSize (30, 20);
    }

    // The action button keeps only its dark fill; the others draw nothing.
    auto image = render (action);
    EXPECT_EQ (pixel (image, 15, 10), 0xFF1E1E1Eu);
    EXPECT_EQ (pixel (image, 0, 0), 0xFF1E1E1Eu);
    // Zero is a fully transparent pixel, which means that nothing was painted there.
    EXPECT_EQ (pixel (render (colourful), 15, 10), 0u);
    EXPECT_EQ (pixel (render (glyph), 15, 10), 0u);

    // Colour set-up needs the program's look and feel.
    colourful.setHue (3);
    // The hue number is stored even though no colours can be copied for it, so the field alone
    // does not show that the colours are set.
    EXPECT_EQ (colourful.hue, 3);
    EXPECT_FALSE (colourful.isColourSpecified (actionButtonTextOff));

    // Lets go of the foreign look and feel before it is destroyed; JUCE asserts when one dies
    // while components still refer to it.
    for (juce::Button* button : std::initializer_list<juce::Button*> { &action, &colourful, &glyph })
        button->setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, ColourfulButtonsCopyTheirHueShades)
{
    ColorfulActionButton text ("FREE", "");
    text.setHue (3);
    for (auto id : { actionButtonFillOff, actionButtonFillOn, actionButtonFillThird, actionButtonOutlineOff,
                     actionButtonOutlineOn })
        EXPECT_EQ (text.findColour (id).getARGB(), 0u) << std::hex << id;
    // The same bright shade that a lit ActionButton label has in hue 3, 0xFFFF6A, but at alpha
    // 0x57, so the text is dimmed while the button is off.
    EXPECT_EQ (text.findColour (actionButtonTextOff).getARGB(), 0x57FFFF6Au);
    EXPECT_EQ (text.findColour (actionButtonTextOn).getARGB(), 0xFFF0F0F0u);

    ColourfulFontButton glyph ("X", getFontCorvanel);
    glyph.setHue (3);
    EXPECT_EQ (glyph.findColour (colourfulFontButtonBackgroundOff).getARGB(), 0u);
    EXPECT_EQ (glyph.findColour (colourfulFontButtonBackgroundOn).getARGB(), 0u);
    EXPECT_EQ (glyph.findColour (colourfulFontButtonGlyphOff).getARGB(), 0x57FFFF6Au);
    EXPECT_EQ (glyph.findColour (colourfulFontButtonGlyphOn).getARGB(), 0xFFF0F0F0u);   // table value, untouched

    // Both draw on the hue's darkest shade.
    text.setSize (40, 20);
    glyph.setSize (20, 20);
    // The fills checked above are transparent, so this opaque shade has to come from the button's
    // own background drawing.
    EXPECT_EQ (pixel (render (text), 1, 1), 0xFF3D3D2Eu);
    EXPECT_EQ (pixel (render (glyph), 1, 1), 0xFF3D3D2Eu);
}

TEST_F (LookAndFeelTest, FontActionButtonTextIsFourteenPoints)
{
    FontActionButton button ("4");
    // A deliberately wrong size: it shows that painting sets the size and that a size given
    // beforehand does not last.
    button.font = getFontCorvanel (20.0f);
    button.setSize (30, 30);
    render (button);
    // Measured in points, which differ from JUCE's plain font height; the typeface must survive
    // the change of size.
    EXPECT_NEAR (button.font.getHeightInPoints(), 14.0f, 0.01f);
    EXPECT_EQ (button.font.getTypefaceName(), "FontCorvanel");
}

TEST_F (LookAndFeelTest, TabButtonDrawing)
{
    CustomTabButton tab ("LFO 1");
    tab.setSize (50, 20);
    EXPECT_EQ (pixel (render (tab), 1, 1), 0xFF2B2B2Bu);
    tab.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (pixel (render (tab), 1, 1), 0xFF1E1E1Eu);

    // The section tab leaves its top four pixel rows unpainted in every state.
    CustomSectionTabButton section ("TRACK");
    section.setSize (60, 30);
    for (bool on : { false, true })
    {
        section.setToggleState (on, juce::dontSendNotification);
        const auto image = render (section);
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ (pixel (image, 1, y), 0u) << y;
        // Row 4 is the first painted one. It carries the same two fills as the plain tab, so the
        // gap above it is the only difference tested here.
        EXPECT_EQ (pixel (image, 1, 4), on ? 0xFF1E1E1Eu : 0xFF2B2B2Bu);
    }

    // Nothing at all under another look and feel.
    juce::LookAndFeel_V4 other;
    tab.setLookAndFeel (&other);
    EXPECT_EQ (pixel (render (tab), 1, 1), 0u);
    // Needed here: other is declared after tab and is destroyed first, which would leave the tab
    // referring to a dead look and feel.
    tab.setLookAndFeel (nullptr);
}

//==============================================================================
struct FontSizeCase
{
    // A fixedSize above 0 is used as it is, even when larger than the button. Otherwise the size
    // is the smaller of width - 2 x margin and height - 2 x margin - bottomInset, and never below
    // 0. For 30 x 40 with margin 2 and inset 3 that is min (26, 33) = 26; for 4 x 4 with margin 3
    // it is -2, raised to 0.
    int width, height, margin, bottomInset, fixedSize;
    int expectedSize;
};

std::string caseName (const FontSizeCase& c)
{
    using uitest::testNamePart;
    // Each number goes through testNamePart because a fixed size of -1 holds a minus sign, which
    // googletest does not allow in a test name.
    return testNamePart (c.width) + "x" + testNamePart (c.height) + "_Margin" + testNamePart (c.margin) + "_Inset"
        + testNamePart (c.bottomInset) + "_Fixed" + testNamePart (c.fixedSize);
}
void PrintTo (const FontSizeCase& c, std::ostream* os)
{
    *os << caseName (c);
}

class FontButtonSizeTest : public LookAndFeelTest, public ::testing::WithParamInterface<FontSizeCase>
{
};

TEST_P (FontButtonSizeTest, AsksItsFontMakerForTheRightSize)
{
    const auto c = GetParam();
    std::vector<int> asked;
    // The maker records each size it is asked for and still returns a real font, so that painting
    // can go on.
    FontButton button ("X", [&asked] (int size) {
        asked.push_back (size);
        return getFontCorvanel (static_cast<float> (size));
    });
    button.setSize (c.width, c.height);
    // Set after the size and without a repaint call, so these fields have to be read when the
    // button is painted.
    button.margin = c.margin;
    button.bottomInset = c.bottomInset;
    button.fixedFontSize = c.fixedSize;

    render (button);
    // Exactly one request in all: neither the constructor nor setSize asks for a font, and one
    // paint asks once.
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked.front(), c.expectedSize);
}

// The cases with fixed sizes -1 and 0 both derive the size from the bounds: 40 x 30 with margin 2
// and inset 3 gives min (36, 23) = 23.
INSTANTIATE_TEST_SUITE_P (Sizes, FontButtonSizeTest,
                          ::testing::Values (FontSizeCase { 24, 24, 0, 0, -1, 24 },
                                             FontSizeCase { 50, 30, 0, 0, 20, 20 },
                                             FontSizeCase { 10, 10, 0, 0, 20, 20 },
                                             FontSizeCase { 30, 40, 2, 3, -1, 26 },
                                             FontSizeCase { 40, 30, 2, 3, 0, 23 }, FontSizeCase { 4, 4, 3, 0, -1, 0 }),
                          [] (const auto& info) { return caseName (info.param); });

TEST_F (LookAndFeelTest, FontButtonSetUpAndColours)
{
    FontButton button ("s", getFontCorvanel);
    EXPECT_EQ (button.getName(), "FontAwesome");
    EXPECT_EQ (button.getButtonText(), "s");
    // No tooltip was given, so the glyph's text serves as one.
    EXPECT_EQ (button.getTooltip(), "s");
    EXPECT_TRUE (button.isOpaque());

    button.setSize (20, 20);
    // Both colours are opaque, as they must be for a button that reports itself opaque and so has
    // nothing painted behind it.
    button.setColour (fontButtonBackgroundOff, juce::Colour (0xFF102030));
    button.setColour (fontButtonBackgroundOn, juce::Colour (0xFF405060));
    EXPECT_EQ (pixel (render (button), 0, 0), 0xFF102030u);
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (pixel (render (button), 0, 0), 0xFF405060u);
}

//==============================================================================
struct SwitchCase
{
    int width, height;
    bool vertical, on;
    // The track is the whole switch and lit is the half that shows the state: right or top when
    // on, left or bottom when off.
    juce::Rectangle<int> track, lit;
};

std::string caseName (const SwitchCase& c)
{
    // Built from size, direction and state only, so two cases that differ just in their expected
    // rectangles would clash.
    return uitest::testNamePart (c.width) + "x" + uitest::testNamePart (c.height)
        + (c.vertical ? "_Vertical" : "_Horizontal") + (c.on ? "_On" : "_Off");
}
void PrintTo (const SwitchCase& c, std::ostream* os)
{
    *os << caseName (c);
}

class OnOffGeometryTest : public LookAndFeelTest, public ::testing::WithParamInterface<SwitchCase>
{
};

TEST_P (OnOffGeometryTest, TrackAndLitHalf)
{
    const auto c = GetParam();
    LabeledOnOffButton button ("Sync");
    button.vertical = c.vertical;
    button.setSize (c.width, c.height);
    button.setToggleState (c.on, juce::dontSendNotification);

    EXPECT_EQ (button.getTrackBounds(), c.track);
    EXPECT_EQ (button.getLitBounds(), c.lit);
}

// The track is 24 x 9, or 9 x 24 when vertical, and sits at the right or bottom end: 100 - 24 =
// 76, and (20 - 9) / 2 = 5 centres it across. A button shorter than the track centres it and lets
// it stick out at both ends: (20 - 24) / 2 = -2.
INSTANTIATE_TEST_SUITE_P (Geometry, OnOffGeometryTest,
                          ::testing::Values (SwitchCase { 100, 20, false, true, { 76, 5, 24, 9 }, { 88, 5, 12, 9 } },
                                             SwitchCase { 100, 20, false, false, { 76, 5, 24, 9 }, { 76, 5, 12, 9 } },
                                             SwitchCase { 20, 20, false, false, { -2, 5, 24, 9 }, { -2, 5, 12, 9 } },
                                             SwitchCase { 30, 60, true, true, { 10, 36, 9, 24 }, { 10, 36, 9, 12 } },
                                             SwitchCase { 30, 60, true, false, { 10, 36, 9, 24 }, { 10, 48, 9, 12 } },
                                             SwitchCase { 30, 20, true, false, { 10, -2, 9, 24 }, { 10, 10, 9, 12 } }),
                          [] (const auto& info) { return caseName (info.param); });

TEST_F (LookAndFeelTest, OnOffSwitchColours)
{
    LabeledOnOffButton button ("Sync");
    button.setSize (100, 20);
    // Toggling is on from the start, unlike the text buttons above, where the test has to ask for
    // it.
    EXPECT_TRUE (button.getClickingTogglesState());
    EXPECT_EQ (button.findColour (onOffBackground).getARGB(), 0xFF1E1E1Eu);

    // Off: lit half at the left in the darkened light grey, over the grey track.
    auto image = render (button);
    // In a 100 x 20 button the track covers x = 76 to 99 and the halves meet at 88, so 82 samples
    // the left half, 94 the right half and 70 the ground beside the track.
    EXPECT_EQ (pixel (image, 82, 9), 0xFFABABABu);
    EXPECT_EQ (pixel (image, 94, 9), 0xFF434343u);
    EXPECT_EQ (pixel (image, 70, 1), 0xFF1E1E1Eu);

    // On: lit half at the right in the hue's bright shade, the track in its dark shade.
    button.setHue (6);
    button.setToggleState (true, juce::dontSendNotification);
    image = render (button);
    EXPECT_EQ (pixel (image, 94, 9), 0xFF4DBDE8u);
    EXPECT_EQ (pixel (image, 82, 9), 0xFF375868u);

    // Disabled: track and lit half at half alpha (the lit half lies over the track).
    button.setEnabled (false);
    image = render (button);
    // Red as an example: the ground's 30 goes halfway to the track's 55, about 43, and under the
    // lit half halfway on to 77, about 60.
    const auto halfTrack = blend (0xFF1E1E1E, juce::Colour (0xFF375868).withAlpha ((juce::uint8) 128));
    EXPECT_TRUE (nearColour (pixel (image, 82, 9), halfTrack));
    EXPECT_TRUE (
        nearColour (pixel (image, 94, 9), blend (halfTrack, juce::Colour (0xFF4DBDE8).withAlpha ((juce::uint8) 128))));
}

TEST_F (LookAndFeelTest, OnOffSwitchCaptionStaysFullyOpaqueWhenDisabled)
{
    LabeledOnOffButton button ("MMMMMMMM");
    button.setSize (140, 24);

    auto brightestCaptionPixel = [&button] {
        const auto image = render (button);
        int best = 0;
        // Stops at x = 100 because the track begins at 140 - 24 = 116; its lit half dims when
        // disabled and must not be measured.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < 100; ++x)
                best = juce::jmax (best, static_cast<int> (image.getPixelAt (x, y).getRed()));
        return best;
    };

    const auto enabled = brightestCaptionPixel();
    button.setEnabled (false);
    // Shows that a bright caption was found at all; with none, both measurements would see the
    // same dark ground and the comparison below would pass for nothing.
    EXPECT_GT (enabled, 0xC0);
    EXPECT_EQ (brightestCaptionPixel(), enabled);
}

TEST_F (LookAndFeelTest, OnOffSwitchIgnoresRightButton)
{
    LabeledOnOffButton button ("Sync");
    button.setBounds (0, 0, 100, 20);
    button.setVisible (true);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };

    // Press and release are sent separately so that the state in between can be checked: the right
    // button must not even show the switch as pressed.
    button.mouseDown (uitest::mouseEvent (button, rightButton));
    EXPECT_FALSE (button.isDown());
    button.mouseUp (uitest::mouseEvent (button, rightButton));
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (clicks, 0);

    uitest::click (button, uitest::leftButton);
    EXPECT_TRUE (button.getToggleState());
    uitest::click (button, uitest::leftButton);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (clicks, 2);
}
}   // namespace
