/*
 * Draws a filter response as level stretches joined by slopes and lets the user drag it.
 * Breakpoint i holds a level and the x of the slope that leads to the next level, so the last
 * breakpoint's x is not drawn. createResponsePath builds the curve and, as a side effect, moves
 * the handles onto it, which both paint and mouseMove rely on. A drag works from the breakpoints
 * copied at the press, changes them through the level and position setters, and tells the
 * listeners when a handle's value changed. The subclasses at the end fix the breakpoints, and some
 * adapt the setters.
 */
#include "ui/widgets/graphs/FilterGraph.h"

#include "ui/widgets/graphs/GraphColours.h"

#include <cmath>
#include <utility>

namespace
{
GraphPoint newHandle (bool isLevelPoint)
{
    GraphPoint point;
    point.size = 6.0f;
    point.isLevelPoint = isLevelPoint;
    point.visible = true;
    return point;
}
}   // namespace

FilterGraph::FilterGraph (std::vector<FilterBreakpointSpec> spec, float radius) : cornerRadius (radius)
{
    // The order in which handles are added sets their indices: three entries with both kinds of
    // handle give control points 0 to 4 on breakpoints 0, 0, 1, 1, 2. The last entry gets no
    // position handle because no slope follows it.
    for (size_t i = 0; i < spec.size(); ++i)
    {
        const auto& entry = spec[i];
        breakpoints.push_back ({ 0, 0, entry.slopeType, entry.pointPlacement });
        if (entry.noLevelPoint == 0)
        {
            pointMap[static_cast<unsigned> (controlPoints.size())] = static_cast<unsigned> (i);
            controlPoints.push_back (newHandle (true));
        }
        if (entry.noPositionPoint == 0 && i + 1 < spec.size())
        {
            pointMap[static_cast<unsigned> (controlPoints.size())] = static_cast<unsigned> (i);
            controlPoints.push_back (newHandle (false));
        }
    }
    if (! spec.empty())
    {
        leftMargin = spec.front().noLevelPoint == 0 && spec.front().pointPlacement != 2;
        rightMargin = spec.back().noLevelPoint == 0 && spec.back().pointPlacement != 0;
        // No slope starts at the last breakpoint; type 1 gives it a slopeOffset of zero whatever
        // the entry said.
        breakpoints.back().slopeType = 1;
    }
    setOpaque (true);
}

void FilterGraph::setBreakpointLevel (unsigned index, int level)
{
    if (index >= breakpoints.size())
        return;
    breakpoints[index].level = level;
    repaint();
}

void FilterGraph::setBreakpointPosition (unsigned index, double x)
{
    setBreakpointX (index, static_cast<int> (x));
}

void FilterGraph::setBreakpointX (unsigned index, int x)
{
    if (index >= breakpoints.size())
        return;
    breakpoints[index].x = x;
    repaint();
}

float FilterGraph::slopeOffset (size_t i) const
{
    // Type 0 starts the slope at x, type 2 ends it there and the rest centre it: with a slope
    // width of 20 and x 50 it spans 50 to 70, 30 to 50 or 40 to 60.
    const auto h = slopeWidth() / 2.0f;
    switch (breakpoints[i].slopeType)
    {
        case 0: return h;
        case 2: return -h;
        default: return 0.0f;
    }
}

int FilterGraph::minimumSeparation (size_t a, size_t c) const
{
    // The distance at which slope a ends just where slope c begins. For a slope width of 20, a
    // type 0 followed by a type 2 needs 20 + 10 + 10 = 40.
    return static_cast<int> (slopeWidth() + slopeOffset (a) - slopeOffset (c));
}

juce::AffineTransform FilterGraph::getGraphTransform() const
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto span = leftRoom() + xRange + rightRoom();
    // With a height of xRange + 10, sy is 1: level 0 is drawn 5 pixels above the bottom edge and
    // level -10 lands 5 pixels below it, out of sight.
    const auto sy = (height - 10.0f) / xRange;
    return juce::AffineTransform (width / span, 0.0f, width * leftRoom() / span, 0.0f, -sy, height - 5.0f * sy);
}

juce::Path FilterGraph::createResponsePath()
{
    juce::Path path;
    const auto n = breakpoints.size();
    if (n == 0)
        return path;

    const auto h = slopeWidth() / 2.0f;
    const auto L = leftRoom();
    const auto M = rightRoom();
    const auto level = [this] (size_t i) { return static_cast<float> (breakpoints[i].level); };
    const auto xOf = [this] (size_t i) { return static_cast<float> (breakpoints[i].x); };

    // The ends go 1000 units past both sides, so the vertical edges and their rounded corners stay
    // outside the display.
    path.startNewSubPath (-(L + 1000.0f), 0.0f);
    path.lineTo (-(L + 1000.0f), level (0));
    for (size_t i = 0; i + 1 < n; ++i)
    {
        path.lineTo (xOf (i) - h + slopeOffset (i), level (i));
        path.lineTo (xOf (i) + h + slopeOffset (i), level (i + 1));
    }
    path.lineTo (M + xRange + 1000.0f, level (n - 1));
    path.lineTo (M + xRange + 1000.0f, 0.0f);

    if (cornerRadius > 0.0f)
        path = path.createPathWithRoundedCorners (cornerRadius);

    const auto transform = getGraphTransform();
    // This loop needs the path still in graph units, since the aims are in them; the path itself
    // is transformed afterwards.
    for (size_t j = 0; j < controlPoints.size(); ++j)
    {
        auto& point = controlPoints[j];
        const auto b = static_cast<size_t> (pointMap[static_cast<unsigned> (j)]);
        if (b >= n)
            continue;

        juce::Point<float> aim;
        if (point.isLevelPoint)
        {
            const auto left = b == 0 ? -L : xOf (b - 1) + h + slopeOffset (b - 1);
            const auto right = b == n - 1 ? xRange + M : xOf (b) - h + slopeOffset (b);
            const auto placement = breakpoints[b].pointPlacement;
            const auto ax = placement == 0 ? left
                : placement == 1           ? (left + right) / 2.0f
                : placement == 2           ? right
                                           : 0.0f;
            aim = { ax, level (b) };
        }
        else
        {
            const auto next = b + 1 < n ? level (b + 1) : level (b);
            const auto type = breakpoints[b].slopeType;
            // The height at which the slope passes x: type 1 between levels 64 and 20 aims at 42.
            const auto ay = type == 0 ? level (b) : type == 1 ? (level (b) + next) / 2.0f : type == 2 ? next : 0.0f;
            aim = { xOf (b), ay };
        }

        juce::Point<float> onPath;
        // Corner rounding can pull the curve away from the aim, so the handle goes to the nearest
        // point on it.
        path.getNearestPoint (aim, onPath, juce::AffineTransform(), 0.6f);
        const auto mapped = onPath.transformedBy (transform);
        point.x = mapped.x;
        point.y = mapped.y;
    }

    path.applyTransform (transform);
    return path;
}

bool FilterGraph::isControlPointDragged (size_t index) const
{
    return index < controlPoints.size() && controlPoints[index].highlighted && controlPoints[index].visible
        && isMouseDown;
}

void FilterGraph::paint (juce::Graphics& g)
{
    const auto colours = graphHueColours (*this, hue);
    g.fillAll (colours.darkest);

    const auto path = createResponsePath();
    g.setColour (colours.dark);
    g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    for (const auto& point : controlPoints)
        if (point.visible)
            drawControlPoint (point, g, colours.bright, isMouseDown);
}

void FilterGraph::clearHighlights()
{
    for (auto& point : controlPoints)
        point.highlighted = false;
}

void FilterGraph::mouseMove (const juce::MouseEvent& e)
{
    clearHighlights();
    const auto p = e.getEventRelativeTo (this).position;
    if (p.x >= 0.0f && p.x < static_cast<float> (getWidth()) && p.y >= 0.0f && p.y < static_cast<float> (getHeight()))
    {
        createResponsePath();   // the handles where they are drawn now
        auto best = std::numeric_limits<float>::max();
        for (const auto& point : controlPoints)
            best = std::min (best, p.getDistanceFrom ({ point.x, point.y }));
        // Handles at the same distance, within 0.001 pixels, are all highlighted, so one drag can
        // move a level and a position together.
        for (auto& point : controlPoints)
            point.highlighted = p.getDistanceFrom ({ point.x, point.y }) - best <= 0.001f;
    }
    repaint();
}

void FilterGraph::mouseExit (const juce::MouseEvent&)
{
    clearHighlights();
    repaint();
}

void FilterGraph::mouseDown (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;
    isMouseDown = true;
    // mouseDrag adds the whole movement since the press to this copy, so rounding does not build
    // up from event to event.
    breakpointsAtPress = breakpoints;
    levelPressed = false;
    for (const auto& point : controlPoints)
        levelPressed = levelPressed || (point.highlighted && point.isLevelPoint);
}

void FilterGraph::mouseUp (const juce::MouseEvent&)
{
    // The flag is still false if mouseDown ignored the press because the graph was disabled.
    // Clearing it first means isControlPointDragged no longer holds when the listeners are called.
    if (! std::exchange (isMouseDown, false))
        return;
    for (const auto& point : controlPoints)
        if (point.highlighted && point.visible)
        {
            callListeners (letGoMessage);
            return;
        }
}

int FilterGraph::handleValue (size_t index) const
{
    const auto found = pointMap.find (static_cast<unsigned> (index));
    if (index >= controlPoints.size() || found == pointMap.end() || found->second >= breakpoints.size())
        return 0;
    const auto& breakpoint = breakpoints[found->second];
    return controlPoints[index].isLevelPoint ? breakpoint.level : breakpoint.x;
}

void FilterGraph::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    const auto event = e.getEventRelativeTo (this);
    const auto p = event.position;
    const auto moved = p - event.mouseDownPosition;
    const auto width = static_cast<float> (getWidth());
    const auto n = breakpoints.size();
    const auto& atPress = breakpointsAtPress.size() == n ? breakpointsAtPress : breakpoints;
    // The drawing's scale inverted: graph units per pixel (the level's negative: up raises it).
    const auto transform = getGraphTransform();
    const auto xPerPixel = transform.mat00 > 0.0f ? 1.0f / transform.mat00 : 0.0f;
    // mat11 is negative, so moving up, a negative y, raises the level: at two pixels per level, 10
    // pixels up give 5. A height of 10 or less gives 0 here and the level stays as it was.
    const auto levelPerPixel = transform.mat11 < 0.0f ? 1.0f / transform.mat11 : 0.0f;

    for (size_t j = 0; j < controlPoints.size(); ++j)
    {
        if (! controlPoints[j].highlighted)
            continue;
        const auto b = pointMap[static_cast<unsigned> (j)];
        if (b >= n)
            continue;

        const int before = handleValue (j);
        if (controlPoints[j].isLevelPoint)
        {
            const auto level = atPress[b].level + juce::roundToInt (moved.y * levelPerPixel);
            // The drag itself sets the level: subclasses that drop device
            // values during a drag must not drop the drag's own values.
            FilterGraph::setBreakpointLevel (b, juce::jlimit (0, static_cast<int> (xRange), level));
        }
        else
        {
            float g = 0.0f;
            if (levelPressed)
            {
                // Held together with a level handle, the position moves by the distance the mouse
                // has moved; held alone, it goes to the mouse's own x, as below.
                g = juce::jlimit (0.0f, xRange, static_cast<float> (atPress[b].x) + moved.x * xPerPixel);
            }
            else
            {
                const auto l = leftRoom() / xRange;
                const auto m = rightRoom() / xRange;
                const auto s = width / (l + 1.0f + m);
                const auto t = s > 0.0f ? juce::jlimit (0.0f, 1.0f, (p.x - l * s) / s) : 0.0f;
                g = xRange * t;
            }
            // Keeps neighbouring slopes from overlapping. The upper limit comes last and wins if
            // both cannot be met; b + 2 < n leaves out the last breakpoint, whose x carries no
            // slope.
            if (b > 0)
                g = std::max (g, static_cast<float> (breakpoints[b - 1].x + minimumSeparation (b - 1, b)));
            if (b + 2 < n)
                g = std::min (g, static_cast<float> (breakpoints[b + 1].x - minimumSeparation (b, b + 1)));
            setBreakpointPosition (b, static_cast<double> (g));
        }
        if (handleValue (j) != before)
            callListeners (movedMessage (j));
    }
}

HPFilter::HPFilter() : FilterGraph ({ { 1, 1, 2, 0 }, { 1, 1, 1, 1 } }, 15.0f)
{
    // -10 is under the drawn range, so the curve leaves through the bottom edge.
    setBreakpointLevel (0, -10);
    setBreakpointLevel (1, 64);
}

LPFilter::LPFilter() : FilterGraph ({ { 1, 1, 0, 0 }, { 1, 1, 1, 1 } }, 15.0f)
{
    setBreakpointLevel (0, 64);
    setBreakpointLevel (1, -10);
}

ShelvingFilter::ShelvingFilter() : FilterGraph ({ { 0, 1, 2, 0 }, { 0, 0, 1, 1 } }, 15.0f)
{
    // Calls the base version, since the override below writes breakpoint 1 whatever the index.
    FilterGraph::setBreakpointLevel (0, 127);
}

void ShelvingFilter::setBreakpointLevel (unsigned, int level)
{
    // Control point 1 is the shelf level handle.
    if (isControlPointDragged (1) || breakpoints.size() < 2)
        return;
    breakpoints[1].level = level;
    repaint();
}

BPFilter::BPFilter() : FilterGraph ({ { 1, 1, 2, 0 }, { 1, 1, 0, 0 }, { 1, 1, 0, 1 } }, 4.0f)
{
    setBreakpointLevel (0, -10);
    setBreakpointLevel (1, 64);
    setBreakpointLevel (2, -10);
}

void BPFilter::setBreakpointPosition (unsigned index, double x)
{
    if (index >= breakpoints.size())
        return;

    if (index == 0)
    {
        // The bandwidth is kept, so updateUpperEdge carries the upper edge along with the lower
        // one.
        breakpoints[0].x = static_cast<int> (x);
    }
    else if (index == 1)
    {
        const auto v = std::max (0.0, x - breakpoints[0].x - minimumWidth / 2);
        const auto perStep = (xRange - static_cast<float> (minimumWidth)) / xRange;
        // A band end dragged to the right edge would give more than 127.
        bandwidth = juce::jlimit (0, 127, static_cast<int> (v / static_cast<double> (perStep)));
    }
    updateUpperEdge();
}

int BPFilter::handleValue (size_t index) const
{
    // Index 1 reports the bandwidth, so a change is measured on the value the band keeps and not
    // on the edge derived from it.
    return index == 1 ? bandwidth : FilterGraph::handleValue (index);
}

void BPFilter::updateUpperEdge()
{
    // Scaled so that, with the lower edge at 0, a bandwidth of xRange ends at xRange once the
    // minimum width is added.
    const auto perStep = (xRange - static_cast<float> (minimumWidth)) / xRange;
    const auto end = std::min (
        xRange + 1.0f, perStep * static_cast<float> (bandwidth) + static_cast<float> (breakpoints[0].x + minimumWidth));
    breakpoints[1].x = static_cast<int> (end);
    repaint();
}
