/*
 * Turns mouse movement into a limited (x, y) value and tells listeners about each axis that
 * changed. A move inside arms the surface, a press records the start values, drags compute from
 * them, and the release disarms it, so another move is needed before the next drag.
 */
#include "ui/widgets/graphs/ControlPointComponent.h"

#include <utility>

void ControlPointComponent::setX (float value)
{
    x = limit (value, xMinimum, xMaximum);
    repaint();
}

void ControlPointComponent::setY (float value)
{
    y = limit (value, yMinimum, yMaximum);
    repaint();
}

void ControlPointComponent::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (this).position;
    if (p.x >= 0.0f && p.x < static_cast<float> (getWidth()) && p.y >= 0.0f && p.y < static_cast<float> (getHeight()))
    {
        hover = true;
        armed = true;
    }
}

void ControlPointComponent::mouseEnter (const juce::MouseEvent&)
{
    hover = false;
}

void ControlPointComponent::mouseExit (const juce::MouseEvent&)
{
    hover = false;
}

void ControlPointComponent::mouseDown (const juce::MouseEvent&)
{
    startX = x;
    startY = y;
    dragging = true;
}

// Works from the values at the press, so a value set by setX or setY during a drag is replaced by
// the next drag event on an axis the mode allows.
void ControlPointComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! armed)
        return;

    dragging = true;
    const auto dx = static_cast<float> (e.getDistanceFromDragStartX());
    const auto dy = static_cast<float> (e.getDistanceFromDragStartY());

    if (mode == horizontalOnly || mode == bothAxes)
    {
        // With xScale 0.5, dragging 80 pixels right from 100 gives 140, limited to 127.
        if (const auto before = std::exchange (x, limit (startX + dx * xScale, xMinimum, xMaximum)); x != before)
            callListeners (xMovedMessage);
    }
    if (mode == verticalOnly || mode == bothAxes)
    {
        // Subtracted because screen y grows downwards while the value grows upwards.
        if (const auto before = std::exchange (y, limit (startY - dy * yScale, yMinimum, yMaximum)); y != before)
            callListeners (yMovedMessage);
    }
}

void ControlPointComponent::mouseUp (const juce::MouseEvent&)
{
    armed = false;
    if (std::exchange (dragging, false))
        callListeners (letGoMessage);
}
