/*
 * Draws an LFO cycle in two layers. The inner graph paints background, guides, curve and start
 * mark, and the selector then paints the playhead dot on top. Both layers use the one stored path,
 * which resizing does not refit, so updatePath has to run after a change of size as well as of
 * shape.
 */
#include "ui/widgets/graphs/LFOSelector.h"

#include "ui/widgets/graphs/EnvelopePath.h"
#include "ui/widgets/graphs/GraphColours.h"

#include <cmath>

namespace
{
constexpr int randomShape = 6;
constexpr int freeRunning = 0;
}   // namespace

LFOSelector::InternalGraph::InternalGraph()
{
    setOpaque (true);
}

void LFOSelector::InternalGraph::setHue (int newHue)
{
    HasHue::setHue (newHue);
    const auto colours = graphHueColours (*this, hue);
    dark = colours.dark;
    darkest = colours.darkest;
}

void LFOSelector::InternalGraph::updatePath()
{
    waveformPath = makeLfoWaveformPath (shape).path;
    const auto bounds = waveformPath.getBounds();
    // Leaves two pixels free on each side for the stroke: a width of 104 gives 100, and the curve
    // runs from 2 to 102. A graph smaller than the margins gets 0, not a negative scale that would
    // mirror the curve.
    const auto w = static_cast<float> (std::max (0, getWidth() - 4));
    const auto h = static_cast<float> (std::max (0, getHeight() - 4));
    // A path without extent keeps scale 1, which avoids a division by zero.
    const auto sx = bounds.getWidth() > 0.0f ? w / bounds.getWidth() : 1.0f;
    const auto sy = bounds.getHeight() > 0.0f ? h / bounds.getHeight() : 1.0f;
    // The path moves to the origin before scaling, since scaling would otherwise shift it too; the
    // margin comes last so that it stays two pixels.
    waveformPath.applyTransform (
        juce::AffineTransform::translation (-bounds.getX(), -bounds.getY()).scaled (sx, sy).translated (2.0f, 2.0f));
    repaint();
}

int LFOSelector::InternalGraph::startPhaseMarkX() const
{
    // The factor is 1/128. At width 131, phase 64 gives 65 and phase 127 gives 128, so the mark's
    // second column at 129 still lies inside.
    return static_cast<int> (
        std::floor (static_cast<float> (startPhase) * 0.0078125f * static_cast<float> (getWidth() - 3)) + 1.0f);
}

void LFOSelector::InternalGraph::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    g.fillAll (darkest);

    const auto guide = juce::Colour::fromHSV (darkest.getHue(), darkest.getSaturation(), 0.9f, 1.0f);
    // The cast selects the 0 .. 255 overload of withAlpha; the float one expects 0 .. 1.
    g.setColour (guide.withAlpha (static_cast<juce::uint8> (0x26)));
    if (guides)
    {
        const auto quarter = 0.25f * static_cast<float> (w);
        g.fillRect (static_cast<int> (quarter), 0, 1, h);
        g.fillRect (static_cast<int> (static_cast<float> (w) - quarter), 0, 1, h);
        g.fillRect (static_cast<int> (0.5f * static_cast<float> (w)), 0, 1, h);
    }

    g.setColour (dark);
    g.strokePath (waveformPath, stroke);

    g.setColour (guide.withAlpha (static_cast<juce::uint8> (0x33)));
    g.fillRect (0, static_cast<int> (0.5f * static_cast<float> (h)), w, 1);

    if (shape != randomShape && triggerMode != freeRunning)
    {
        g.setColour (juce::Colour (0xFFF0F0F0));
        const auto x0 = startPhaseMarkX();
        g.fillRect (x0, 0, 1, h);
        g.fillRect (x0 + 1, 0, 1, h);
    }
}

LFOSelector::LFOSelector()
{
    addAndMakeVisible (internalGraph);
}

void LFOSelector::setHue (int newHue)
{
    HasHue::setHue (newHue);
    internalGraph.setHue (newHue);
    colourChanged();
}

void LFOSelector::colourChanged()
{
    const auto colours = graphHueColours (*this, hue);
    bright = colours.bright;
    darkest = colours.darkest;
}

void LFOSelector::resized()
{
    boundsF = getLocalBounds().toFloat();
    // One pixel larger on each side: a 100 by 40 selector holds a 102 by 42 graph, whose outermost
    // pixels are clipped away.
    internalGraph.setBounds (-1, -1, getWidth() + 2, getHeight() + 2);
}

void LFOSelector::paintOverChildren (juce::Graphics& g)
{
    if (internalGraph.shape == randomShape || ! playhead)
        return;

    // The waveform is in the inner graph's coordinates, one pixel up and left.
    const auto p = phase * 1.55f * static_cast<float> (getWidth());
    juce::PathFlatteningIterator segments (internalGraph.waveformPath,
                                           juce::AffineTransform::translation (-1.0f, -1.0f), 0.36f);
    while (segments.next())
    {
        // The half-open test gives a joint to one segment only and never matches a vertical one,
        // so the division below cannot be by zero. From (10, 20) to (20, 40), p = 15 gives y = 30.
        if (segments.x1 < p && p <= segments.x2)
        {
            const auto y = segments.y1 + (segments.y2 - segments.y1) * (p - segments.x1) / (segments.x2 - segments.x1);
            g.setColour (bright);
            g.fillEllipse (p - 3.5f, y - 3.0f, 5.0f, 5.0f);
            g.setColour (darkest);
            g.drawEllipse (p - 3.5f, y - 3.0f, 5.0f, 5.0f, 1.0f);
            return;
        }
    }
}
