/*
 * Turns a source's two reported values into one of three states and draws the button face for that
 * state. It holds no data: the button class template in the header keeps the values, asks stateFor
 * again after each change and passes the result to paintButtonFace. The index decides only which
 * way the face points, towards the bar below or above it.
 */
#include "ui/panels/fxblock/TrackRoutingButton.h"

#include "ui/lookandfeel/CorvanelFonts.h"

#include <algorithm>
#include <cmath>

namespace TrackRouting
{
namespace
{
    constexpr juce::uint32 background = 0xff1e1e1e;
    constexpr juce::uint32 accent = 0xff8c4e4f;
    constexpr juce::uint32 accentPressed = 0xff643738;   // the accent darkened by 0.4
    constexpr juce::uint32 dimAccent = 0xff5b3939;
    constexpr juce::uint32 dimAccentPressed = 0xff412828;
    constexpr juce::uint32 text = 0xfff0f0f0;
    constexpr juce::uint32 dimText = 0xff646464;
    constexpr juce::uint32 socket = 0x55d56f71;
    constexpr float side = 34.0f;

    // The square is filled first because the socket colour is translucent and would otherwise mix
    // with whatever lies beneath.
    void paintSocket (juce::Graphics& g, juce::Rectangle<float> square)
    {
        g.setColour (juce::Colour (background));
        g.fillRect (square);
        g.setColour (juce::Colour (socket));
        g.fillEllipse (square);
        g.setColour (juce::Colour (background));
        g.fillRect (square.getX() + (square.getWidth() - 7.0f) / 2.0f, square.getY() - 4.0f, 7.0f, 8.0f);
        for (int k = -2; k <= 2; ++k)
        {
            // Runs from 108 to 252 degrees in steps of 36, which puts five dots along the lower
            // arc. For k = 0 the dot is at x + 15.5, y + 28, centred in a width of 34.
            const double a = juce::MathConstants<double>::pi * (1.0 + k / 5.0);
            g.fillEllipse (square.getX() + 15.5f + 12.0f * (float) std::sin (a),
                           square.getY() + 16.0f - 12.0f * (float) std::cos (a), 3.0f, 3.0f);
        }
    }
}   // namespace

// The machine type is tested first and outweighs the routing: (256, 35) gives 3, (256, 0) gives 2
// and (0, 0) gives 1.
int stateFor (int routingValue, int secondValue)
{
    if (secondValue == midiMachineType)
        return midiMachine;
    return routingValue != 0 ? pastBlock : throughBlock;
}

void paintButtonFace (juce::Graphics& g, int state, int index, const juce::String& name, int width, bool isDown)
{
    const bool topRow = index < 8;
    const float s = (float) std::min (width, 34);
    // The 17 pixels left free beside the square, below it in the top row and above it in the
    // other, are where the connector goes.
    const juce::Rectangle<float> square (0.0f, topRow ? 0.0f : 17.0f, s, side);
    const auto a = juce::Colour (isDown ? accentPressed : accent);
    const auto d = juce::Colour (isDown ? dimAccentPressed : dimAccent);

    if (state == throughBlock)
    {
        g.setColour (a);
        g.fillRoundedRectangle (square, 2.0f);
        // Square corners towards the block, and the connector that reaches it.
        g.fillRect (0.0f, topRow ? 10.0f : 17.0f, s, 24.0f);
        juce::Path connector;
        if (topRow)
            connector.addTriangle (0.0f, 34.0f, s / 2.0f, 51.0f, s, 34.0f);
        else
            connector.addTriangle (0.0f, 17.0f, s / 2.0f, 0.0f, s, 17.0f);
        g.fillPath (connector);
    }
    else if (state == pastBlock)
    {
        g.setColour (d);
        g.fillRoundedRectangle (square, 2.0f);
    }
    else
    {
        paintSocket (g, square.translated (0.0f, topRow ? 1.0f : 0.0f));
    }

    g.setColour (juce::Colour (state == throughBlock ? text : dimText));
    g.setFont (CorvanelFonts::atPoints (CorvanelFonts::text65, 10.0f));
    g.drawText (name, square, juce::Justification::centred, true);
}
}   // namespace TrackRouting
