/*
 * Helpers for graph tests: one part builds mouse events that can be handed straight to a
 * component's handlers, the other turns a juce::Path into a list that can be compared. A test
 * writes its expected outline with the one-letter builders, and pathIs flattens the real path with
 * elements and reports the first difference.
 */
#pragma once

#include "UiTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace graphtest
{
// A mouse event on the component at position, with the button having gone
// down at downPosition (so drag distances are position - downPosition).
inline juce::MouseEvent at (juce::Component& component, juce::Point<float> position, juce::Point<float> downPosition,
                            juce::ModifierKeys mods = {})
{
    // One time serves for both the event and the press, so no time passes during a drag. The last
    // argument marks the event as dragged only when it has left the press position.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition, now, 1,
                             position != downPosition);
}

inline juce::MouseEvent at (juce::Component& component, juce::Point<float> position)
{
    // Position and press coincide, so the drag distance is 0 and the event does not count as
    // dragged.
    return at (component, position, position);
}

// One element of a path: its kind and end point.
struct Element
{
    enum Kind
    {
        start,
        line,
        quadratic,
        cubic,
        close
    } kind;
    // For a curve this is the end point alone, and for close it is (0, 0).
    juce::Point<float> point;
};

inline std::vector<Element> elements (const juce::Path& path)
{
    std::vector<Element> result;
    juce::Path::Iterator it (path);
    while (it.next())
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath: result.push_back ({ Element::start, { it.x1, it.y1 } }); break;
            case juce::Path::Iterator::lineTo: result.push_back ({ Element::line, { it.x1, it.y1 } }); break;
            // The iterator puts control points first, so the end point is x2, y2 here and x3, y3
            // for a cubic.
            case juce::Path::Iterator::quadraticTo: result.push_back ({ Element::quadratic, { it.x2, it.y2 } }); break;
            case juce::Path::Iterator::cubicTo: result.push_back ({ Element::cubic, { it.x3, it.y3 } }); break;
            case juce::Path::Iterator::closePath: result.push_back ({ Element::close, {} }); break;
        }
    }
    return result;
}

// Compares a path against the expected elements within a tolerance.
inline ::testing::AssertionResult pathIs (const juce::Path& path, const std::vector<Element>& expected,
                                          float tolerance = 1e-4f)
{
    const auto actual = elements (path);
    // The sizes have to match before the loop, which indexes both lists with the same i.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
            << "path has " << actual.size() << " elements, expected " << expected.size();
    for (size_t i = 0; i < actual.size(); ++i)
    {
        // Kinds print as their enum numbers: 0 start, 1 line, 2 quadratic, 3 cubic, 4 close.
        if (actual[i].kind != expected[i].kind)
            return ::testing::AssertionFailure()
                << "element " << i << " is of kind " << actual[i].kind << ", expected " << expected[i].kind;
        if (actual[i].point.getDistanceFrom (expected[i].point) > tolerance)
            return ::testing::AssertionFailure()
                << "element " << i << " ends at (" << actual[i].point.x << ", " << actual[i].point.y << "), expected ("
                << expected[i].point.x << ", " << expected[i].point.y << ")";
    }
    return ::testing::AssertionSuccess();
}

inline Element S (float x, float y)
{
    return { Element::start, { x, y } };
}
inline Element L (float x, float y)
{
    return { Element::line, { x, y } };
}
inline Element Q (float x, float y)
{
    return { Element::quadratic, { x, y } };
}
// C is a cubic curve, not a closing element, which has no builder.
inline Element C (float x, float y)
{
    return { Element::cubic, { x, y } };
}
}   // namespace graphtest
