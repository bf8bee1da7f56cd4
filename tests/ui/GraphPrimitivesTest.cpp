/*
 * Tests the parts a graph editor is built from: a control point drawn by itself, a point component
 * dragged with made-up mouse events, envelope and LFO outlines as path elements, and a line grid.
 * The drawing tests render into an image and sample pixels. The path tests compare element lists
 * without drawing, so they use plain TEST rather than the fixture. In these paths y is 0 at the
 * top and 1 at the bottom. Changes a component broadcasts arrive through the message loop, so a
 * test has to pump it before reading what was sent.
 */
#include "GraphTestSupport.h"

#include "ui/widgets/graphs/ControlPointComponent.h"
#include "ui/widgets/graphs/EnvelopePath.h"
#include "ui/widgets/graphs/GraphPoint.h"
#include "ui/widgets/graphs/LineGridComponent.h"

using namespace graphtest;

namespace
{
class GraphPrimitives : public uitest::LookAndFeelTest
{
};

juce::Image drawPoint (const GraphPoint& point, bool mouseDown)
{
    // The image starts fully transparent, so a pixel with alpha 0 is one the drawing left
    // untouched.
    juce::Image image (juce::Image::ARGB, 100, 80, true);
    juce::Graphics g (image);
    drawControlPoint (point, g, juce::Colour (0xFFFF0000), mouseDown);
    return image;
}
}   // namespace

TEST_F (GraphPrimitives, ControlPointDotAndArrowsFollowTheDragAxis)
{
    GraphPoint level { 50.0f, 40.0f, 6.0f, true, true, true };
    const auto image = drawPoint (level, false);
    EXPECT_TRUE (uitest::nearColour (uitest::pixel (image, 50, 40), 0xFFFF0000, 8));   // dot
    // Arcs of radius 7 above and below, none to the sides.
    EXPECT_GT (image.getPixelAt (50, 33).getAlpha(), 0x40);
    EXPECT_GT (image.getPixelAt (50, 47).getAlpha(), 0x40);
    EXPECT_EQ (image.getPixelAt (43, 40).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (57, 40).getAlpha(), 0);

    // A point that is not a level point has its arcs at x 43 and 57 (50 minus and plus 7), and the
    // spot above it has to stay empty.
    auto sideways = level;
    sideways.isLevelPoint = false;
    const auto side = drawPoint (sideways, false);
    EXPECT_GT (side.getPixelAt (43, 40).getAlpha(), 0x40);
    EXPECT_GT (side.getPixelAt (57, 40).getAlpha(), 0x40);
    EXPECT_EQ (side.getPixelAt (50, 33).getAlpha(), 0);

    // While the button is down the highlighted handle turns grey.
    const auto pressed = drawPoint (level, true);
    // Equal channels mean grey. The red passed in has green and blue at 0 and would fail here.
    const auto dot = pressed.getPixelAt (50, 40);
    EXPECT_EQ (dot.getRed(), dot.getGreen());
    EXPECT_EQ (dot.getRed(), dot.getBlue());
    EXPECT_GT (dot.getRed(), 0xF0);

    // Not highlighted: only the dot, in the colour even with the button down.
    level.highlighted = false;
    const auto plain = drawPoint (level, true);
    EXPECT_TRUE (uitest::nearColour (uitest::pixel (plain, 50, 40), 0xFFFF0000, 8));
    EXPECT_EQ (plain.getPixelAt (50, 33).getAlpha(), 0);
}

TEST_F (GraphPrimitives, ControlPointComponentDragsInValueUnits)
{
    juce::Component owner;
    owner.setSize (200, 100);
    ControlPointComponent point;
    // The point covers its owner exactly, so the owner coordinates carried by the events are the
    // point's own as well.
    point.setBounds (owner.getLocalBounds());
    owner.addChildComponent (point);
    point.xScale = 0.5f;
    point.yScale = 1.0f;
    point.setX (10.0f);
    point.setY (30.0f);

    // A press without a move inside first does not arm the point.
    point.mouseDown (at (owner, { 20, 50 }));
    point.mouseDrag (at (owner, { 50, 50 }, { 20, 50 }));
    EXPECT_FLOAT_EQ (point.x, 10.0f);
    point.mouseUp (at (owner, { 50, 50 }));

    point.mouseMove (at (owner, { 20, 50 }));
    EXPECT_TRUE (point.hover && point.armed);
    // The move has armed the point, so this press starts a drag from the values 10 and 30.
    point.mouseDown (at (owner, { 20, 50 }));
    EXPECT_TRUE (point.isDragInProgress());
    point.mouseDrag (at (owner, { 50, 30 }, { 20, 50 }));
    EXPECT_FLOAT_EQ (point.x, 25.0f);   // 30 pixels * 0.5
    EXPECT_FLOAT_EQ (point.y, 50.0f);   // 20 pixels up * 1
    // 300 pixels * 0.5 on top of the 10 held at the press would be 160, so x stops at 127.
    point.mouseDrag (at (owner, { 320, 50 }, { 20, 50 }));
    EXPECT_FLOAT_EQ (point.x, 127.0f);
    // 100 pixels down from the 30 held at the press would be -70, so y stops at 0.
    point.mouseDrag (at (owner, { 20, 150 }, { 20, 50 }));
    EXPECT_FLOAT_EQ (point.y, 0.0f);
    point.mouseUp (at (owner, { 20, 50 }));
    EXPECT_FALSE (point.armed || point.dragging);

    // Device values are limited to the axis.
    point.setX (-5.0f);
    point.setY (500.0f);
    EXPECT_FLOAT_EQ (point.x, 0.0f);
    EXPECT_FLOAT_EQ (point.y, 127.0f);
}

// Each axis a move changed is named in a message of its own (one that the
// move left sends nothing), in mode 2 both, and the button coming up after a
// press sends the let-go message after them.
TEST_F (GraphPrimitives, ControlPointNamesEachAxisAMoveChanged)
{
    juce::Component owner;
    owner.setSize (100, 100);
    ControlPointComponent point;
    point.setBounds (owner.getLocalBounds());

    struct Recorder : SafeChangeListener
    {
        juce::StringArray messages;
        // Reads the message while the callback runs. The expected "x,y" holds only if lastMessage
        // still has the first name when its callback comes.
        void changeListenerCallback (SafeChangeBroadcaster* source) override { messages.add (source->lastMessage); }
    } recorder;
    point.addChangeListener (&recorder);

    const juce::Point<float> press { 10, 60 };   // one value step a pixel, up raising y
    point.mouseMove (at (owner, press));
    point.mouseDown (at (owner, press));
    // The rows run in order under one press, each starting from the values the row before left.
    // The fourth repeats the third's position, so it has to send nothing.
    const struct
    {
        int mode;
        juce::Point<float> to;
        const char* sent;
    } moves[] = {
        { ControlPointComponent::bothAxes, { 20, 60 }, "x" },
        { ControlPointComponent::bothAxes, { 20, 40 }, "y" },
        { ControlPointComponent::bothAxes, { 30, 30 }, "x,y" },
        { ControlPointComponent::bothAxes, { 30, 30 }, "" },
        { ControlPointComponent::horizontalOnly, { 40, 10 }, "x" },
        { ControlPointComponent::verticalOnly, { 50, 0 }, "y" },
    };
    for (const auto& move : moves)
    {
        point.mode = move.mode;
        point.mouseDrag (at (owner, move.to, press));
        // Messages are delivered by the message loop, so it must run before the list is read. The
        // wait is a set time because the empty row gives no message to wait for.
        fhtest::pumpFor (std::chrono::milliseconds (20));
        EXPECT_EQ (recorder.messages.joinIntoString (","), move.sent) << move.to.x << ", " << move.to.y;
        recorder.messages.clear();
    }
    // x comes from the horizontal-only row: 40 - 10 = 30. The 50 of the vertical-only row is
    // ignored.
    EXPECT_FLOAT_EQ (point.x, 30.0f);
    // y is measured from the press: 60 - 0 = 60. Adding just the last step of 10 pixels to the 30
    // held before would give 40.
    EXPECT_FLOAT_EQ (point.y, 60.0f);
    point.mouseUp (at (owner, { 50, 0 }));
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return recorder.messages.size() == 1; }, std::chrono::seconds (10)));
    EXPECT_EQ (recorder.messages.joinIntoString (","), ControlPointComponent::letGoMessage);
    // The recorder is declared after the point and so is destroyed first; it has to be taken off
    // the list before that.
    point.removeChangeListener (&recorder);
}

namespace
{
// noHold defaults to true and comes last, so a caller that wants a hold has to pass the delay too.
EnvDataInfDecayInfRelease envelope (int type, int attack, int decay, int sustain, int release, int delay = 0,
                                    bool noHold = true)
{
    EnvDataInfDecayInfRelease data;
    data.envelopeType = type;
    data.attack = attack;
    data.decay = decay;
    data.sustain = sustain;
    data.release = release;
    data.delay = delay;
    data.noHold = noHold;
    return data;
}

void expectHandle (const GraphPoint& handle, float x, float y, bool visible)
{
    EXPECT_NEAR (handle.x, x, 1e-4f);
    EXPECT_NEAR (handle.y, y, 1e-4f);
    EXPECT_EQ (handle.visible, visible);
}
}   // namespace

TEST (EnvelopePath, TypeOneWithFullSustain)
{
    // With every time at 0, the points before the sustain pile up at x 0, yet each still has its
    // element, so the count stays at seven. The sustain ends at 0.7 and the release drops there.
    const auto shape = buildEnvelopePath (envelope (1, 0, 0, 127, 0), false, false);
    EXPECT_TRUE (pathIs (shape.path, { S (0, 1), L (0, 1), L (0, 0), L (0, 0), C (0, 0), L (0.7f, 0), C (0.7f, 1) }));
    ASSERT_EQ (shape.handles.size(), 5u);
    expectHandle (shape.handles[0], 0, 1, false);
    expectHandle (shape.handles[1], 0, 0, true);
    expectHandle (shape.handles[2], 0, 0, true);
    // The sustain handle sits halfway along its segment: (0 + 0.7) / 2 = 0.35.
    expectHandle (shape.handles[3], 0.35f, 0, true);
    EXPECT_TRUE (shape.handles[3].isLevelPoint);
    EXPECT_FALSE (shape.handles[1].isLevelPoint);
    expectHandle (shape.handles[4], 0.7f, 1, true);

    // Sustain 0: the decay falls to the bottom, the sustain runs along it.
    const auto silent = buildEnvelopePath (envelope (1, 0, 0, 0, 0), false, false);
    EXPECT_TRUE (pathIs (silent.path, { S (0, 1), L (0, 1), L (0, 0), L (0, 0), C (0, 1), L (0.7f, 1), C (0.7f, 1) }));
}

TEST (EnvelopePath, KeyPointsOfEveryFamily)
{
    // delay 127 -> 0.125, attack 127 -> 0.25, decay 127 -> 0.25, sustain 63.5/127, release 127.
    const auto d = envelope (0, 127, 127, 127, 127, 127);
    struct Case
    {
        int type;
        bool noHold;
        // Types 4 and 5 rise vertically where the delay ends, before the level stretch to 0.375.
        // Types 6 and 7 release from 0.625 directly, ending at 0.625 + 0.315 = 0.94, without the
        // stretch to 0.7.
        std::vector<Element> path;
    } cases[] = {
        { 0, true, { S (0, 1), L (0.125f, 1), L (0.375f, 0), L (0.625f, 0), L (0.7f, 0), L (1.015f, 1) } },
        { 0, false, { S (0, 1), L (0.125f, 1), L (0.375f, 0), L (0.75f, 0), L (0.7f, 0), L (0.99f, 1) } },
        { 1, false, { S (0, 1), L (0.125f, 1), L (0.375f, 0), L (0.5f, 0), C (0.75f, 0), L (0.7f, 0), C (0.99f, 1) } },
        { 2, true, { S (0, 1), L (0.125f, 1), C (0.375f, 0), L (0.625f, 0), L (0.7f, 0), L (1.015f, 1) } },
        { 3, true, { S (0, 1), L (0.125f, 1), C (0.375f, 0), C (0.625f, 0), L (0.7f, 0), C (1.015f, 1) } },
        { 4,
          true,
          { S (0, 1), L (0.125f, 1), L (0.125f, 0), L (0.375f, 0), L (0.625f, 0), L (0.7f, 0), L (1.015f, 1) } },
        { 5,
          true,
          { S (0, 1), L (0.125f, 1), L (0.125f, 0), L (0.375f, 0), C (0.625f, 0), L (0.7f, 0), C (1.015f, 1) } },
        { 6, true, { S (0, 1), L (0.125f, 1), L (0.375f, 0), L (0.375f, 0), L (0.625f, 0), L (0.94f, 1) } },
        { 7, true, { S (0, 1), L (0.125f, 1), L (0.375f, 0), L (0.375f, 0), L (0.625f, 0), C (0.94f, 1) } },
    };
    for (const auto& c : cases)
    {
        auto data = d;
        data.envelopeType = c.type;
        data.noHold = c.noHold;
        EXPECT_TRUE (pathIs (buildEnvelopePath (data, false, false).path, c.path))
            << "type " << c.type << " noHold " << c.noHold;
    }

    // Handles of the jump family sit one point later; the hold family hides decay and sustain.
    auto jump = d;
    jump.envelopeType = 4;
    const auto j = buildEnvelopePath (jump, false, false);
    expectHandle (j.handles[1], 0.375f, 0, true);
    expectHandle (j.handles[2], 0.625f, 0, true);
    // Midway along the sustain: (0.625 + 0.7) / 2 = 0.6625.
    expectHandle (j.handles[3], 0.6625f, 0, true);
    expectHandle (j.handles[4], 1.015f, 1, true);

    auto holdShape = d;
    holdShape.envelopeType = 6;
    const auto h = buildEnvelopePath (holdShape, false, false);
    expectHandle (h.handles[1], 0.375f, 0, true);
    expectHandle (h.handles[2], 0.375f, 0, false);
    // A hidden handle still has a position, here midway between 0.375 and 0.625.
    expectHandle (h.handles[3], 0.5f, 0, false);
    expectHandle (h.handles[4], 0.94f, 1, true);
}

TEST (EnvelopePath, InfiniteDecayAndRelease)
{
    const auto data = envelope (1, 0, 127, 64, 127);
    // The second argument makes the release endless and the third the decay; both are bools, so
    // swapping them still compiles. An endless decay runs level to x 2 whatever the sustain (64
    // here), and the points after it collapse onto (2, 0).
    const auto decayForever = buildEnvelopePath (data, false, true);
    EXPECT_TRUE (pathIs (decayForever.path, { S (0, 1), L (0, 1), L (0, 0), L (0, 0), C (2, 0), L (2, 0), C (2, 0) }));

    // An endless release keeps its level up to x 2 and only then drops to the bottom.
    const auto releaseForever = buildEnvelopePath (envelope (1, 0, 0, 127, 127), true, false);
    EXPECT_TRUE (pathIs (releaseForever.path,
                         { S (0, 1), L (0, 1), L (0, 0), L (0, 0), C (0, 0), L (0.7f, 0), C (2, 0), L (2, 1) }));
    EXPECT_FALSE (releaseForever.handles[4].visible);

    // Type 6 stays at the top although its sustain is 0.
    const auto holdForever = buildEnvelopePath (envelope (6, 0, 0, 0, 127), true, false);
    EXPECT_TRUE (pathIs (holdForever.path, { S (0, 1), L (0, 1), L (0, 0), L (0, 0), L (0, 0), L (2, 0), L (2, 1) }));
}

TEST (EnvelopePath, UnknownTypesGiveNothing)
{
    // -1 and 8 are the direct neighbours of the known types 0 to 7.
    for (int type : { -1, 8, 100 })
    {
        const auto shape = buildEnvelopePath (envelope (type, 10, 10, 10, 10), false, false);
        EXPECT_TRUE (shape.path.isEmpty()) << type;
        EXPECT_TRUE (shape.handles.empty()) << type;
    }
}

TEST (LfoWaveformPath, ShapesFitTheirBoxesOneUnitToTheRight)
{
    EXPECT_TRUE (pathIs (makeLfoWaveformPath (0).path,
                         { S (1, 0.5f), L (1.25f, 0), L (1.5f, 0.5f), L (1.75f, 1), L (2, 0.5f) }));
    EXPECT_TRUE (pathIs (
        makeLfoWaveformPath (2).path,
        { S (1, 0.5f), L (1, 0), L (1.5f, 0), L (1.5f, 0.5f), S (1.5f, 0.5f), L (1.5f, 1), L (2, 1), L (2, 0.5f) }));
    EXPECT_TRUE (pathIs (makeLfoWaveformPath (3).path,
                         { S (1, 0.5f), L (1, 0), L (1.5f, 0.5f), S (1.5f, 0.5f), L (2, 1), L (2, 0.5f) }));
    // The step comes down to 0.49, not 0.5; the tolerance of 1e-4 tells the two apart.
    EXPECT_TRUE (pathIs (makeLfoWaveformPath (5).path, { S (1, 0.5f), L (1.5f, 0), L (1.5f, 0.49f), L (2, 0.49f) }));
    // For a curve only the end point is compared, so its control points can change without failing
    // this line.
    EXPECT_TRUE (pathIs (makeLfoWaveformPath (4).path, { S (1, 0.5f), L (1, 0), C (2, 0.5f) }));

    // The sine: a start and 51 lines, the bounds fitted to the unit square.
    const auto sine = makeLfoWaveformPath (1).path;
    const auto sineElements = elements (sine);
    EXPECT_EQ (sineElements.size(), 52u);
    const auto bounds = sine.getBounds();
    EXPECT_NEAR (bounds.getX(), 1.0f, 1e-5f);
    EXPECT_NEAR (bounds.getRight(), 2.0f, 1e-5f);
    EXPECT_NEAR (bounds.getY(), 0.0f, 1e-5f);
    EXPECT_NEAR (bounds.getBottom(), 1.0f, 1e-5f);
    EXPECT_NEAR (sineElements.front().point.y, 0.5f, 0.01f);

    // For shape 6 only the box is checked, so its points are left open.
    const auto random = makeLfoWaveformPath (6).path.getBounds();
    EXPECT_NEAR (random.getX(), 1.0f, 1e-4f);
    EXPECT_NEAR (random.getWidth(), 1.0f, 1e-4f);
    EXPECT_NEAR (random.getHeight(), 1.0f, 1e-4f);

    for (int shape : { -1, 7 })
    {
        EXPECT_TRUE (makeLfoWaveformPath (shape).path.isEmpty());
        EXPECT_TRUE (makeLfoWaveformPath (shape).handles.empty());
    }
}

TEST_F (GraphPrimitives, LineGridDrawsItsDivisions)
{
    corvanel::LineGridComponent grid;
    grid.setSize (100, 60);
    // Both start as true, so the check passes only if the call writes false into them.
    bool clicks = true, childClicks = true;
    grid.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);
    EXPECT_EQ (grid.findColour (corvanel::LineGridComponent::lineColourId).getARGB(), 0x1A1E1E1Eu);

    // Opaque white replaces the faint default, so a fully covered line pixel reads as alpha 0xFF.
    grid.setColour (corvanel::LineGridComponent::lineColourId, juce::Colours::white);
    const auto image = uitest::render (grid);
    EXPECT_EQ (image.getPixelAt (20, 30).getAlpha(), 0xFF);   // the horizontal middle line
    EXPECT_EQ (image.getPixelAt (50, 10).getAlpha(), 0xFF);   // the vertical middle line
    EXPECT_EQ (image.getPixelAt (20, 10).getAlpha(), 0);

    // Two decades share the 100 pixels, so each is 50 wide and the line for 2 falls at 50 *
    // 0.30103 = 15.05. No line lies between the start of the decade and that one, so x 12 stays
    // clear.
    grid.logarithmicSteps = 10;
    const auto decades = uitest::render (grid);
    // log10 (2) of the first decade: x 15.05, half a pixel wide.
    EXPECT_GT (decades.getPixelAt (15, 10).getAlpha(), 0);
    EXPECT_EQ (decades.getPixelAt (12, 10).getAlpha(), 0);
}
