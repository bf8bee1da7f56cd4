#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The track amp's routing switch, drawn as a signal line that either climbs
// over an "FX" box (on: the track runs through the analog effects block) or
// dips under it (off: past the block). A click does not toggle it by itself;
// the owner's onClick does. Message thread only.
class FxToggleButton : public juce::Button
{
public:
    static constexpr juce::uint32 background = 0xFF1E1E1E;
    static constexpr juce::uint32 red = 0xFFD56F71;
    static constexpr juce::uint32 text = 0xFFF0F0F0;

    FxToggleButton();

    // The two lines for the current size: over the box (on) and under it (off).
    juce::Path upperPath() const;
    juce::Path lowerPath() const;
    // The symbol's top-left corner: the 40 x 30 symbol centred in the button.
    juce::Point<float> origin() const;

    // The shades mixed over the background: dim red, bright red, grey.
    static juce::Colour dimRed();
    static juce::Colour brightRed();
    static juce::Colour grey();

    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;
};
