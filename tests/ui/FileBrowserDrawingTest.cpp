/*
 * Checks how the look and feel draws a file browser. One test builds a real browser and reads
 * colours and bounds back from its child components. The other calls the row painter directly on a
 * blank image and judges the result by its pixels, so it needs no files on disk. Expected text
 * colours come from the look and feel's own scheme, not from literals.
 */
#include "UiTestSupport.h"

namespace
{
using uitest::LookAndFeelTest;
using uitest::nearColour;
using uitest::pixel;
using UI = juce::LookAndFeel_V4::ColourScheme::UIColour;

TEST_F (LookAndFeelTest, FileBrowserGoUpArrowIsGreyAndThePathBoxTakesTheMenuColours)
{
    std::unique_ptr<juce::Button> up (lookAndFeel.createFileBrowserGoUpButton());
    auto* drawableButton = dynamic_cast<juce::DrawableButton*> (up.get());
    ASSERT_NE (drawableButton, nullptr);
    auto* arrow = dynamic_cast<juce::DrawablePath*> (drawableButton->getNormalImage());
    ASSERT_NE (arrow, nullptr);
    EXPECT_EQ (arrow->getFill().colour.getARGB(), 0xff555555u);

    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("browse");
    ASSERT_TRUE (folder.createDirectory());
    juce::FileBrowserComponent browser (
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, folder, nullptr, nullptr);
    // Sizing runs the layout checked below: 400 less 20 on each side and 50 for the button leaves
    // a 310-pixel path box.
    browser.setSize (400, 300);

    juce::ComboBox* pathBox = nullptr;
    for (auto* child : browser.getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            pathBox = box;
    ASSERT_NE (pathBox, nullptr);

    const auto& scheme = lookAndFeel.getCorvanelColourScheme();
    EXPECT_EQ (pathBox->findColour (juce::ComboBox::backgroundColourId), scheme.getUIColour (UI::menuBackground));
    EXPECT_EQ (pathBox->findColour (juce::ComboBox::textColourId), scheme.getUIColour (UI::menuText));
    EXPECT_EQ (pathBox->findColour (juce::ComboBox::arrowColourId), scheme.getUIColour (UI::menuText));

    // The framework's layout: a 22-pixel path box along the top, 20 pixels in,
    // leaving 50 pixels on its right for the go-up button.
    EXPECT_EQ (pathBox->getBounds(), juce::Rectangle<int> (20, 5, 310, 22));
}

TEST_F (LookAndFeelTest, FileBrowserRowsUseTheSchemeTextColoursWithoutRecolouringTheList)
{
    juce::TimeSliceThread thread ("file list");
    // The list refers to the contents and the contents to the thread, so this order of declaration
    // destroys them safely in reverse.
    juce::DirectoryContentsList contents (nullptr, thread);
    juce::FileListComponent list (contents);
    // Only the highlight is set on the list; the text colour ids stay unspecified, which the last
    // checks rely on.
    list.setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, juce::Colour (0xff405060));
    const auto& scheme = lookAndFeel.getCorvanelColourScheme();

    struct RowCase
    {
        const char* name;
        bool selected;
        juce::Colour text;
    };
    // All rows share one list, so the third case would show a colour left behind by the unselected
    // row.
    const RowCase cases[] = {
        { "selected", true, scheme.getUIColour (UI::highlightedText) },
        { "not selected", false, scheme.getUIColour (UI::menuText) },
        { "selected again", true, scheme.getUIColour (UI::highlightedText) },
    };

    constexpr int w = 300, h = 20;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Image image (juce::Image::ARGB, w, h, true);
        {
            // The inner scope ends the graphics context before any pixel is read.
            juce::Graphics g (image);
            lookAndFeel.drawFileBrowserRow (g, w, h, juce::File(), "MMMMMMMM.wav", nullptr, "1 KB", "today", false,
                                            c.selected, 0, list);
        }

        if (c.selected)
            EXPECT_EQ (pixel (image, w - 2, 1), 0xff405060u);
        else
            EXPECT_EQ (pixel (image, w - 2, 1) >> 24, 0u);

        // The file name starts after the 32-pixel icon column; its most
        // covered pixel shows the text colour.
        juce::Colour strongest;
        // Alpha decides and brightness, at most 1, only breaks ties: alpha 201 scores at least
        // 51456, alpha 200 at most 51201.
        const auto score = [] (juce::Colour p) { return p.getAlpha() * 256.0f + p.getBrightness(); };
        // Starting at the full width makes the limit of 36 fail when no bright pixel is found.
        int firstTextX = w;
        // The brightness test also keeps the highlight out: 0xff405060 has brightness 96 / 255,
        // about 0.38, below 0.5.
        for (int y = 0; y < h; ++y)
            for (int x = 32; x < w; ++x)
                if (const auto p = image.getPixelAt (x, y); p.getBrightness() > 0.5f)
                {
                    firstTextX = juce::jmin (firstTextX, x);
                    if (score (p) > score (strongest))
                        strongest = p;
                }
        EXPECT_LE (firstTextX, 36);
        EXPECT_TRUE (nearColour (strongest.getARGB(), c.text.getARGB(), 3));
    }

    // Painting the rows changes no colour of the list (that would make the
    // list repaint itself over and over).
    EXPECT_FALSE (list.isColourSpecified (juce::DirectoryContentsDisplayComponent::textColourId));
    EXPECT_FALSE (list.isColourSpecified (juce::DirectoryContentsDisplayComponent::highlightedTextColourId));
}
}   // namespace
