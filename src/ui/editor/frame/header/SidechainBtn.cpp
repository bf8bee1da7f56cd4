/*
 * Opens the sidechain routing window from a header button. Each click builds a new close tab and a
 * new window around it, gives the window to the pop-up, and passes what HeaderPopup::show returns
 * to the popup member.
 */
#include "ui/editor/frame/header/SidechainBtn.h"

#include "processor/CommonAudioProcessor.h"
#include "ui/editor/frame/header/HeaderPopup.h"
#include "ui/editor/frame/header/PluginRoutingComponent.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/CorvanelFonts.h"

namespace
{
const juce::String glyph = juce::String::charToString (static_cast<juce::juce_wchar> (0xF126));

juce::Font glyphFont (int size)
{
    return getFontAwesome (static_cast<float> (size));
}
}   // namespace

SidechainBtn::SidechainBtn (juce::WeakReference<CommonAudioProcessor> processorToUse)
    : FontButton (glyph, glyphFont), processor (std::move (processorToUse))
{
    setColour (CorvanelColourIds::fontButtonBackgroundOff, juce::Colour (0x00000000));
    setTooltip (TRANS ("Show sidechain routing setup"));
}

SidechainBtn::~SidechainBtn()
{
    processor = nullptr;
}

void SidechainBtn::clicked()
{
    // The tab repeats this button's glyph, size and clear background, because it takes the
    // button's place on screen while the window is open.
    auto close = std::make_unique<FontButton> (glyph, glyphFont);
    close->setBounds (0, 0, getWidth(), getHeight());
    close->setColour (CorvanelColourIds::fontButtonBackgroundOff, juce::Colours::transparentBlack);
    close->margin = 4;
    auto window = std::make_unique<PluginRoutingComponent> (processor, std::move (close));
    popup.hold (HeaderPopup::show (*this, std::move (window), { 332, 210 }, 308, 4, 342, 220));
}
