/*
 * Builds one icon-font button per glyph, so that a button's index is its mode number, and starts
 * with mode 0 lit.
 */
#include "ui/panels/amp/AmpModeButtonGroup.h"

#include "ui/lookandfeel/CorvanelFonts.h"

AmpModeButtonGroup::AmpModeButtonGroup (const juce::StringArray& glyphs) : RadioButtonSelector ({})
{
    for (const auto& glyph : glyphs)
    {
        addFontButton (glyph, [] (int size) { return getFontCorvanel ((float) size); });
        // If the newest button is not a FontButton the cast gives null and the fixed size is
        // skipped.
        if (auto* button = dynamic_cast<FontButton*> (buttons.getLast()))
            button->fixedFontSize = glyphSize;
    }
    captionPlacement = captionBeside;
    buttonArea = { 0, 0, 24, 20 };
    showMode (0);
    repaint();
}

void AmpModeButtonGroup::showMode (int mode)
{
    selectedIndex = mode;
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setToggleState (i == mode, juce::dontSendNotification);
}

TrackAmpModeButtonGroup::TrackAmpModeButtonGroup() : AmpModeButtonGroup ({ "?", "<" })
{
}
