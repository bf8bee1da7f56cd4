/*
 * Builds toggle buttons that each stand for one bit of an integer setting. The vectors buttons and
 * bits run in parallel, so one index finds a button and its bit. A click changes maskCopy and
 * writes it; a polled value replaces maskCopy and sets the buttons without notification, so that
 * it is not written back.
 */
#include "ui/editor/kiteditor/GlobalModeSwitches.h"

#include "model/tables/ParameterIds.h"
#include "ui/lookandfeel/ColourIds.h"

namespace
{
constexpr int switchHue = 16;
}   // namespace

GlobalModeSwitches::GlobalModeSwitches (juce::Component& tab, PanelContextIfc& context,
                                        const std::vector<Switch>& switches)
    : maskId (Settings_GlobalModeMask),
      settingsWatch (context, &context.getSettings(),
                     [this] (const juce::Identifier& id, int v) { maskChanged (id, v); })
{
    for (const auto& s : switches)
    {
        auto button = std::make_unique<LabeledOnOffButton>();
        button->setButtonText (s.text);
        tab.addAndMakeVisible (*button);
        button->setHue (switchHue);
        button->vertical = false;
        button->addListener (this);
        // The background is fully transparent, so the button must not claim to be opaque: JUCE
        // then paints the heading beneath it.
        button->setOpaque (false);
        button->setColour (CorvanelColourIds::onOffBackground, juce::Colour (0x00000000));
        button->setTooltip (juce::translate (s.tooltip));
        buttons.push_back (std::move (button));
        bits.push_back (1 << s.bit);
    }
    settingsWatch.addIdentifiers ({ maskId });
}

GlobalModeSwitches::~GlobalModeSwitches()
{
    for (auto& button : buttons)
        button->removeListener (this);
}

void GlobalModeSwitches::buttonClicked (juce::Button* button)
{
    for (std::size_t s = 0; s < buttons.size(); ++s)
    {
        if (button != buttons[s].get())
            continue;
        // With maskCopy at 20 (bits 2 and 4), switching bit 4 off writes 20 & ~16 = 4.
        maskCopy = button->getToggleState() ? (maskCopy | bits[s]) : (maskCopy & ~bits[s]);
        settingsWatch.write (maskId, maskCopy);
    }
}

void GlobalModeSwitches::maskChanged (const juce::Identifier& id, int value)
{
    if (id != maskId)
        return;
    maskCopy = value;
    for (std::size_t s = 0; s < buttons.size(); ++s)
        buttons[s]->setToggleState ((value & bits[s]) != 0, juce::dontSendNotification);
}
