// Drawing of the framework's combo box and of the program's own one.
#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"

namespace
{
// Fill, outline and arrow glyph shared by both boxes; the colour ids are the
// framework combo box's, looked up on the box being drawn.
void drawComboFrame (juce::Graphics& g, juce::Component& box, int width, int height, bool isButtonDown, bool popupOpen)
{
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));

    // The outline uses the button colour id, not the outline one, so setting
    // ComboBox::outlineColourId on a box does not affect this frame.
    auto outline = box.findColour (juce::ComboBox::buttonColourId);
    // A pressed box gets an outline one tenth brighter, capped at full brightness: 0.8 becomes
    // 0.88, while 0.95 would give 1.045 and stops at 1.
    if (isButtonDown)
        outline = outline.withBrightness (juce::jmin (1.0f, outline.getBrightness() * 1.1f));
    g.setColour (outline);
    g.drawRect (0, 0, width, height, 1);

    auto arrow = box.findColour (juce::ComboBox::arrowColourId);
    const bool disabled = ! box.isEnabled()
        || (box.getParentComponent() != nullptr && ! box.getParentComponent()->isEnabled());
    if (disabled)
        arrow = arrow.withMultipliedAlpha (0.3f);
    g.setColour (arrow);
    // The two code points below are looked up in this icon font, so it must be set before the text
    // is drawn.
    g.setFont (getFontAwesome (12.0f));
    // The arrow is centred in a column of 26 pixels at the right edge. A box 100 wide has it from
    // 74 to 100; a box narrower than 26 gives it the full width.
    const int arrowWidth = juce::jmin (width, 26);
    g.drawText (juce::String::charToString (static_cast<juce::juce_wchar> (popupOpen ? 0xF106 : 0xF107)),
                width - arrowWidth, 0, arrowWidth, height, juce::Justification::centred, false);
}
}   // namespace

void LookAndFeelCorvanel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                        juce::ComboBox& box)
{
    drawComboFrame (g, box, width, height, isButtonDown, box.isPopupActive());
}

void LookAndFeelCorvanel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
    // The border applies to all four sides: 7 from a height of 18 upwards, 4 up to 17.
    const int border = box.getHeight() > 17 ? 7 : 4;
    label.setBorderSize (juce::BorderSize<int> (border));
    label.setFont (CorvanelFonts::atPoints (CorvanelFonts::text75, 10.0f));
    label.setJustificationType (juce::Justification::centredLeft);
}

void LookAndFeelCorvanel::drawCustomComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int,
                                              int, int, juce::Component& box, bool isPopupOpen)
{
    drawComboFrame (g, box, width, height, isButtonDown, isPopupOpen);
}

juce::Font LookAndFeelCorvanel::getCustomComboBoxFont (juce::Component&)
{
    return CorvanelFonts::atPoints (CorvanelFonts::text55, 10.0f);
}

void LookAndFeelCorvanel::positionCustomComboBoxText (juce::Component& box, juce::Label& label)
{
    // In a box 100 wide the label ends at 78, clear of the arrow glyph centred at 87.
    label.setBounds (0, 0, box.getWidth() - 22, box.getHeight());
    if (box.getHeight() > 17)
        label.setBorderSize (juce::BorderSize<int> (0, 8, 0, 1));
    else
        label.setBorderSize (juce::BorderSize<int> (4));
    // Replaces whatever font the label had, including one taken from getCustomComboBoxFont.
    label.setFont (CorvanelFonts::atPoints (CorvanelFonts::text75, 10.0f));
    label.setJustificationType (juce::Justification::centredLeft);
}
