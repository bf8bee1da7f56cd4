/*
 * Draws an envelope and lets the user drag its handles; data holds the device values and the
 * drawing is derived from it. A setter or a drag writes data, updatePath rebuilds the path and
 * turns the handles into pixels, and paint shows the result. Mouse movement highlights the nearest
 * handle, a press remembers it with its value, and a drag computes the new value from that start.
 * While a handle is held its own setter is ignored, so values from outside cannot pull it away
 * from the mouse.
 */
#include "ui/widgets/graphs/EnvelopePanelGraph.h"

#include "ui/widgets/graphs/EnvelopeGraphTransform.h"
#include "ui/widgets/graphs/GraphColours.h"

#include <utility>

// data is declared before shape in the class, so its defaults are in place when the shape is built
// from it. The handles stay in unit coordinates and displayPath stays empty until the first
// updatePath.
template <typename EnvData>
EnvelopePanelGraph<EnvData>::EnvelopePanelGraph()
    : shape (buildEnvelopePath (data, data.isReleaseInfinite(), data.isDecayInfinite()))
{
    setOpaque (true);
}

namespace
{
constexpr int delayHandle = EnvelopePath::delayHandle;
constexpr int attackHandle = EnvelopePath::attackHandle;
constexpr int decayHandle = EnvelopePath::decayHandle;
constexpr int sustainHandle = EnvelopePath::sustainHandle;
constexpr int releaseHandle = EnvelopePath::releaseHandle;
}   // namespace

template <typename EnvData>
void EnvelopePanelGraph<EnvData>::setAttack (int value)
{
    if (isHandleDragged (attackHandle))
        return;
    data.attack = value;
    updatePath();
    repaint();
}

template <typename EnvData>
void EnvelopePanelGraph<EnvData>::setDelay (int value)
{
    if (isHandleDragged (delayHandle))
        return;
    data.delay = value;
    updatePath();
    repaint();
}

template <typename EnvData>
void EnvelopePanelGraph<EnvData>::setDecay (int value)
{
    if (isHandleDragged (decayHandle))
        return;
    data.decay = value;
    updatePath();
    repaint();
}

template <typename EnvData>
void EnvelopePanelGraph<EnvData>::setSustain (int value)
{
    if (isHandleDragged (sustainHandle))
        return;
    data.sustain = value;
    updatePath();
    repaint();
}

template <typename EnvData>
void EnvelopePanelGraph<EnvData>::setRelease (int value)
{
    if (isHandleDragged (releaseHandle))
        return;
    data.release = value;
    updatePath();
    repaint();
}

template <typename EnvData>
void EnvelopePanelGraph<EnvData>::setReset (bool on)
{
    reset = on;
    repaint();
}

template <typename EnvData>
juce::AffineTransform EnvelopePanelGraph<EnvData>::getGraphTransform() const
{
    return envelopeGraphTransform (getWidth(), getHeight(), margin, flipped);
}

// Pixel positions are worked out for the size, margin and flipped of this moment, so a change to
// one of them needs another call.
template <typename EnvData>
void EnvelopePanelGraph<EnvData>::updatePath()
{
    const auto infiniteDecay = data.isDecayInfinite();
    const auto infiniteRelease = data.isReleaseInfinite();
    const auto built = buildEnvelopePath (data, infiniteRelease, infiniteDecay);
    shape.path = built.path;

    // The handle objects are updated in place, because a drag calls this on each move and finds
    // its handle again by the highlighted flag.
    auto& handles = shape.handles;
    handles.resize (EnvelopePath::numHandles);
    handles[delayHandle].visible = showDelayPoint;
    handles[decayHandle].visible = ! infiniteDecay;
    handles[sustainHandle].visible = ! infiniteDecay;
    handles[releaseHandle].visible = ! infiniteDecay && ! infiniteRelease;

    const auto transform = getGraphTransform();
    for (size_t i = 0; i < built.handles.size() && i < handles.size(); ++i)
    {
        const auto p = juce::Point<float> (built.handles[i].x, built.handles[i].y).transformedBy (transform);
        handles[i].x = p.x;
        handles[i].y = p.y;
        handles[i].isLevelPoint = built.handles[i].isLevelPoint;
    }
    displayPath = shape.path;
    displayPath.applyTransform (transform);
}

template <typename EnvData>
void EnvelopePanelGraph<EnvData>::paint (juce::Graphics& g)
{
    if (findLookAndFeelCorvanel (*this) == nullptr)
        return;
    const auto colours = graphHueColours (*this, hue);
    g.fillAll (colours.darkest);
    g.setColour (colours.dark);
    g.strokePath (displayPath,
                  juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    for (const auto& handle : shape.handles)
        if (handle.visible)
            drawControlPoint (handle, g, colours.bright, isMouseButtonDown());

    if (reset)
    {
        const auto m = static_cast<float> (margin);
        g.setColour (colours.bright);
        g.drawEllipse (m - 1.5f, static_cast<float> (getHeight()) - m - 1.5f, 3.0f, 3.0f, 3.0f);
    }
}

template <typename EnvData>
void EnvelopePanelGraph<EnvData>::clearHighlights()
{
    for (auto& handle : shape.handles)
        handle.highlighted = false;
}

template <typename EnvData>
bool EnvelopePanelGraph<EnvData>::contains (juce::Point<float> p) const
{
    return p.x >= 0.0f && p.x < static_cast<float> (getWidth()) && p.y >= 0.0f
        && p.y < static_cast<float> (getHeight());
}

template <typename EnvData>
int EnvelopePanelGraph<EnvData>::activeHandle() const
{
    // When the highlighted handle is hidden this ends in -1, so a press or drag there changes no
    // value, even with a visible handle close by.
    for (size_t i = 0; i < shape.handles.size(); ++i)
        if (shape.handles[i].highlighted && shape.handles[i].visible)
            return static_cast<int> (i);
    return -1;
}

template <typename EnvData>
void EnvelopePanelGraph<EnvData>::mouseEnter (const juce::MouseEvent&)
{
    clearHighlights();
    repaint();
}

template <typename EnvData>
void EnvelopePanelGraph<EnvData>::mouseExit (const juce::MouseEvent&)
{
    clearHighlights();
    repaint();
}

template <typename EnvData>
void EnvelopePanelGraph<EnvData>::mouseMove (const juce::MouseEvent& e)
{
    // JUCE sends mouseDrag instead of mouseMove while a button is down, so the highlight chosen
    // here stays put for the whole drag.
    clearHighlights();
    const auto p = e.getEventRelativeTo (this).position;
    if (contains (p) && ! shape.handles.empty())
    {
        // Hidden handles count too: the nearest one may be one that cannot be dragged.
        float best = 4000.0f;
        size_t nearest = 0;
        for (size_t i = 0; i < shape.handles.size(); ++i)
        {
            const auto distance = p.getDistanceFrom ({ shape.handles[i].x, shape.handles[i].y });
            if (distance < best)
            {
                best = distance;
                nearest = i;
            }
        }
        shape.handles[nearest].highlighted = true;
    }
    repaint();
}

template <typename EnvData>
void EnvelopePanelGraph<EnvData>::mouseDown (const juce::MouseEvent& e)
{
    if (! contains (e.getEventRelativeTo (this).position))
        return;
    const int values[] = { data.delay, data.attack, data.decay, data.sustain, data.release };
    heldHandle = activeHandle();
    if (heldHandle >= 0)
        dragStart = values[heldHandle];
    armed = true;
    dragging = true;
}

template <typename EnvData>
void EnvelopePanelGraph<EnvData>::mouseDrag (const juce::MouseEvent& e)
{
    if (! armed)
        return;
    dragging = true;

    const auto index = activeHandle();
    const auto innerWidth = static_cast<float> (std::max (0, getWidth() - 2 * margin));
    const auto innerHeight = static_cast<float> (std::max (0, getHeight() - 2 * margin));
    const auto dx = static_cast<float> (e.getDistanceFromDragStartX());
    const auto limit = [] (int v, const EnvelopeLimits& limits) {
        return juce::jlimit (limits.minimum, limits.maximum, v);
    };
    // One fifth of the drawing width is 127 steps.
    const auto sideways = [&] (float stepsPerFifth) {
        // Counted from the value at the press, not from the last step, so truncation does not add
        // up. With an inner width of 500 a fifth is 100 pixels, and 10 pixels at 127 steps give
        // 12.7, cut to 12.
        return dragStart + static_cast<int> (dx * stepsPerFifth / (0.2f * innerWidth));
    };

    switch (index)
    {
        case delayHandle:
            // Full delay is drawn half as wide as full attack (0.125 against 0.25), so twice the
            // steps per pixel make both handles follow the mouse alike.
            if (innerWidth > 0.0f)
                data.delay = limit (sideways (254.0f), data.delayLimits);
            // The callback can read the new value from data, and it runs before updatePath, so
            // whatever it writes to data is drawn too.
            if (delayCallback)
                delayCallback();
            break;
        case attackHandle:
            if (innerWidth > 0.0f)
                data.attack = limit (sideways (127.0f), data.attackLimits);
            if (attackCallback)
                attackCallback();
            break;
        case decayHandle:
            // The default maximum of 126 keeps a drag from reaching 127, the infinite decay, which
            // hides this handle.
            if (innerWidth > 0.0f)
                data.decay = limit (sideways (127.0f), data.decayLimits);
            if (decayCallback)
                decayCallback();
            break;
        case sustainHandle:
            if (innerHeight > 0.0f)
            {
                auto dy = static_cast<float> (e.getDistanceFromDragStartY());
                if (flipped)
                    dy = -dy;
                // Moving down lowers the level: over an inner height of 100, 10 pixels give 1270 /
                // 100 = 12.7, cut to 12, so 64 becomes 52.
                data.sustain = juce::jlimit (0, 127,
                                             dragStart - static_cast<int> (std::trunc (dy * 127.0f) / innerHeight));
            }
            if (sustainCallback)
                sustainCallback();
            break;
        case releaseHandle:
            if (innerWidth > 0.0f)
                data.release = limit (sideways (127.0f), data.releaseLimits);
            if (releaseCallback)
                releaseCallback();
            break;
        default: break;
    }
    updatePath();
    repaint();
}

template <typename EnvData>
void EnvelopePanelGraph<EnvData>::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    // Let go, the setters apply again before the owner is told.
    if (const auto handle = std::exchange (heldHandle, -1); handle >= 0 && letGoCallback)
        letGoCallback (handle);
}

// The method bodies are in this source file, so a graph for another data type needs its own
// instantiation here and a buildEnvelopePath that accepts it.
template class EnvelopePanelGraph<EnvDataInfDecayInfRelease>;
