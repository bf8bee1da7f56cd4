/*
 * Draws an attack-hold-decay curve and lets the user drag its handles sideways. Device values
 * enter through the setters and are divided by 127 for buildAmpPath, which returns the curve and,
 * as a side effect, places the handles for paint and mouseMove. The mouse methods build on each
 * other in order: a move highlights the nearest handle, a press remembers that handle and its
 * value, a drag offsets from that value, and the release ends the hold and calls letGoCallback.
 */
#include "ui/widgets/graphs/AmpEnvelopeGraph.h"

#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/widgets/graphs/EnvelopeGraphTransform.h"
#include "ui/widgets/graphs/GraphColours.h"

#include <utility>

AmpEnvelopeGraph::AmpEnvelopeGraph() : handles (3)
{
    setOpaque (true);
}

void AmpEnvelopeGraph::setAttack (float value)
{
    // While the user holds this handle a device value is dropped, not queued; storing it would
    // make the curve jump away from the mouse.
    if (isHandleDragged (attackIndex))
        return;
    attack = value;
    repaint();
}

void AmpEnvelopeGraph::setHold (float value)
{
    if (isHandleDragged (holdIndex))
        return;
    hold = value;
    repaint();
}

void AmpEnvelopeGraph::setDecay (float value)
{
    if (isHandleDragged (decayIndex))
        return;
    decay = value;
    repaint();
}

void AmpEnvelopeGraph::setReset (bool on)
{
    reset = on;
    repaint();
}

void AmpEnvelopeGraph::setAutoLabel (const juce::String& text)
{
    label = text;
}

juce::AffineTransform AmpEnvelopeGraph::getGraphTransform() const
{
    return envelopeGraphTransform (getWidth(), getHeight(), margin, flipped);
}

// The returned path stays in envelope units, while the handles are stored in component pixels, so
// a caller that draws the path must still apply getGraphTransform to it.
juce::Path AmpEnvelopeGraph::buildAmpPath (float a, float h, float d)
{
    const auto w = segmentWidth;
    const auto transform = getGraphTransform();
    const auto place = [&] (int index, float x, float y) {
        auto& handle = handles[static_cast<size_t> (index)];
        const auto p = juce::Point<float> (x, y).transformedBy (transform);
        handle.x = p.x;
        handle.y = p.y;
    };

    juce::Path path;
    path.startNewSubPath (0.0f, 1.0f);
    const auto xa = w * a;
    path.lineTo (xa, 0.0f);
    place (attackIndex, xa, 0.0f);

    // Each stage is at most one segmentWidth wide and starts where the one before ends, so moving
    // the attack shifts hold and decay along with it.
    auto xh = xa + w * h;
    auto xd = xh + w * d;
    auto& holdHandle = handles[static_cast<size_t> (holdIndex)];
    // The exact float comparison works for the end values: 0 / 127 gives exactly 0 and 127 / 127
    // exactly 1.
    if (h != holdAutoValue)
    {
        holdHandle.visible = true;
        place (holdIndex, xh, 0.0f);
    }
    else
    {
        holdHandle.visible = false;
        // An auto value of 0 would give no plateau, so one segment is added: with attack 0.5 and a
        // segment of 0.33, xa is 0.165 and xh becomes 0.495. With an auto value of 1 the plateau
        // is already one segment wide.
        if (h == 0.0f)
        {
            xh += w;
            xd += w;
        }
    }
    path.lineTo (xh, 0.0f);

    auto& decayHandle = handles[static_cast<size_t> (decayIndex)];
    if (d != infiniteDecayValue)
    {
        // The control point lies straight below the end of the hold, which makes the curve fall
        // steeply at first and then flatten out towards xd.
        path.quadraticTo (xh, 1.0f, xd, 1.0f);
        decayHandle.visible = true;
        place (decayIndex, xd, 1.0f);
    }
    else
    {
        // The level is held up to 1.0 and on to 1.5, so that the drop back down lies beyond the
        // right edge of the drawing area.
        path.lineTo (1.0f, 0.0f);
        path.lineTo (1.5f, 0.0f);
        path.lineTo (1.5f, 1.0f);
        decayHandle.visible = false;
    }
    return path;
}

void AmpEnvelopeGraph::paint (juce::Graphics& g)
{
    if (findLookAndFeelCorvanel (*this) == nullptr)
        return;
    const auto colours = graphHueColours (*this, hue);
    g.fillAll (colours.darkest);

    // This call must come before the handle loop below, since it updates the positions and
    // visibility which that loop reads.
    auto path = buildAmpPath (attack / 127.0f, hold / 127.0f, decay / 127.0f);
    path.applyTransform (getGraphTransform());
    g.setColour (colours.dark);
    g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Same test as in buildAmpPath, so the label appears exactly when the hold handle is hidden.
    if (hold / 127.0f == holdAutoValue)
    {
        const auto innerWidth = static_cast<float> (std::max (0, getWidth() - 2 * margin));
        // Middle of the auto plateau in pixels: attack plus half a segment. In a graph 220 wide
        // with margin 10, attack 0 gives 0.165 * 200 + 10 = 43.
        const auto centre = static_cast<int> ((segmentWidth * attack / 127.0f + segmentWidth * 0.5f) * innerWidth
                                              + static_cast<float> (margin));
        const auto font = CorvanelFonts::atPoints (CorvanelFonts::text55, 10.0f);
        g.setFont (font);
        const auto textWidth = font.getStringWidthFloat (label);
        g.drawSingleLineText (label, juce::roundToInt (static_cast<float> (centre) - textWidth / 2.0f), 25);
    }

    for (const auto& handle : handles)
        if (handle.visible)
            drawControlPoint (handle, g, colours.bright, isMouseButtonDown());

    // The reset mark sits at the start of the curve, a bright dot over a larger dark one; its side
    // follows flipped.
    if (reset)
    {
        const auto x = static_cast<float> (margin);
        const auto y = flipped ? static_cast<float> (margin) : static_cast<float> (getHeight() - margin);
        g.setColour (colours.dark);
        g.drawEllipse (x - 2.0f, y - 2.0f, 4.0f, 4.0f, 4.0f);
        g.setColour (colours.bright);
        g.drawEllipse (x - 1.5f, y - 1.5f, 3.0f, 3.0f, 3.0f);
    }
}

void AmpEnvelopeGraph::clearHighlights()
{
    for (auto& handle : handles)
        handle.highlighted = false;
}

bool AmpEnvelopeGraph::contains (juce::Point<float> p) const
{
    return p.x >= 0.0f && p.x < static_cast<float> (getWidth()) && p.y >= 0.0f
        && p.y < static_cast<float> (getHeight());
}

void AmpEnvelopeGraph::mouseEnter (const juce::MouseEvent&)
{
    clearHighlights();
    repaint();
}

void AmpEnvelopeGraph::mouseExit (const juce::MouseEvent&)
{
    clearHighlights();
    repaint();
}

// Highlights the visible handle nearest to the mouse, however far away within 4000 pixels, so a
// press anywhere in the graph grabs a handle. If no handle qualifies, the choice stays at index 0.
void AmpEnvelopeGraph::mouseMove (const juce::MouseEvent& e)
{
    clearHighlights();
    const auto p = e.getEventRelativeTo (this).position;
    if (contains (p))
    {
        buildAmpPath (attack / 127.0f, hold / 127.0f, decay / 127.0f);   // handles where they are drawn
        float best = 4000.0f;
        size_t nearest = 0;
        for (size_t i = 0; i < handles.size(); ++i)
        {
            if (! handles[i].visible)
                continue;
            const auto distance = p.getDistanceFrom ({ handles[i].x, handles[i].y });
            if (distance < best)
            {
                best = distance;
                nearest = i;
            }
        }
        handles[nearest].highlighted = true;
    }
    repaint();
}

// Takes the handle that mouseMove highlighted rather than testing the press position. Without a
// highlight heldHandle stays -1, and the following drag changes no value.
void AmpEnvelopeGraph::mouseDown (const juce::MouseEvent& e)
{
    if (! contains (e.getEventRelativeTo (this).position))
        return;
    const float values[] = { attack, hold, decay };
    const int indices[] = { attackIndex, holdIndex, decayIndex };
    heldHandle = -1;
    for (size_t i = 0; i < handles.size(); ++i)
    {
        if (handles[i].highlighted)
        {
            for (int k = 0; k < 3; ++k)
                if (indices[k] == static_cast<int> (i))
                {
                    // The value at the press is kept because mouseDrag measures its distance from
                    // the press, not from the previous event.
                    dragStart = values[k];
                    heldHandle = indices[k];
                }
            break;
        }
    }
    dragging = true;
}

void AmpEnvelopeGraph::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    // Let go, the setters apply again before the owner is told.
    if (const auto handle = std::exchange (heldHandle, -1); handle >= 0 && letGoCallback)
        letGoCallback (handle);
}

void AmpEnvelopeGraph::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    int dragged = -1;
    for (size_t i = 0; i < handles.size(); ++i)
        if (handles[i].highlighted)
        {
            dragged = static_cast<int> (i);
            break;
        }

    const auto innerWidth = static_cast<float> (std::max (0, getWidth() - 2 * margin));
    // A graph no wider than its margins, or a zero segment width, would make the division below
    // divide by zero.
    if (dragged >= 0 && innerWidth * segmentWidth > 0.0f)
    {
        const auto dx = static_cast<double> (e.getDistanceFromDragStartX());
        // One segment of pixels spans the full 127 units: with an inner width of 200 a segment is
        // 66 pixels, so dragging 33 pixels right from 20 gives 20 + 63.5 = 83.5. The result is not
        // rounded to a whole step.
        auto v = static_cast<float> (juce::jlimit (0.0, 127.0, dragStart + dx * 127.0 / (innerWidth * segmentWidth)));
        if (dragged == attackIndex)
        {
            attack = v;
            // The value is stored before the callback, which can therefore read it. The handle
            // still counts as held here, so a setAttack call from inside the callback is dropped.
            if (attackCallback)
                attackCallback();
        }
        else if (dragged == holdIndex)
        {
            // A drag never reaches the auto value.
            const auto autoSteps = holdAutoValue * 127.0f;
            // An auto value of 0 limits the drag to 1 .. 127, and one of 1 (127 steps) limits it
            // to 0 .. 126.
            const auto lo = autoSteps < 1.0f ? 1.0f : 0.0f;
            const auto hi = autoSteps > 126.0f ? 126.0f : 127.0f;
            hold = juce::jlimit (lo, hi, v);
            if (holdCallback)
                holdCallback();
        }
        else if (dragged == decayIndex)
        {
            decay = juce::jlimit (0.0f, 126.0f, v);   // never the infinite decay
            if (decayCallback)
                decayCallback();
        }
    }
    repaint();
}
