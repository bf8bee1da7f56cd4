/*
 * Checks how a panel hands its hue to the components inside it, and how StaticPanel lays out, owns
 * and frames its content. setHue walks down through nested panels but does not go past a child
 * that has no hue. StaticPanel places its heading above the content and deletes a content when
 * another one, or null, takes its place. The frame is painted by the program's look and feel, so
 * the drawing test also swaps that out.
 */
#include "UiTestSupport.h"

#include "ui/widgets/ActionButton.h"
#include "ui/widgets/Panel.h"
#include "ui/widgets/StaticPanel.h"

namespace
{
using uitest::LookAndFeelTest;
using uitest::pixel;
using uitest::render;

// The smallest component with a hue: it has no behaviour of its own, so a changed value can only
// have come from the panel.
struct TintedControl : juce::Component, HasHue
{
};

TEST_F (LookAndFeelTest, PanelPassesItsHueDownThroughNestedPanels)
{
    corvanel::Panel outer;
    TintedControl knob;
    corvanel::Panel inner;
    TintedControl slider;
    juce::Component plain;
    TintedControl underPlain;   // below a component without a hue: not reached
    ColorfulActionButton choice ("ON", "");

    outer.addAndMakeVisible (knob);
    outer.addAndMakeVisible (inner);
    outer.addAndMakeVisible (plain);
    outer.addAndMakeVisible (choice);
    inner.addAndMakeVisible (slider);
    plain.addAndMakeVisible (underPlain);

    EXPECT_EQ (outer.hue, 9);
    outer.setHue (6);

    EXPECT_EQ (outer.hue, 6);
    EXPECT_EQ (knob.hue, 6);
    EXPECT_EQ (inner.hue, 6);
    EXPECT_EQ (slider.hue, 6);
    EXPECT_EQ (choice.hue, 6);
    // Still the starting value 9, because the component between it and the panel has no hue to
    // pass on.
    EXPECT_EQ (underPlain.hue, 9);
    // This is 4DBDE8, the bright shade of hue 6, with alpha 57.
    EXPECT_EQ (choice.findColour (0x2002050).getARGB(), 0x574DBDE8u);   // the button's own hue rule ran
}

// Counts destructions, which shows from outside when the frame deletes its content.
struct CountedPanel : corvanel::Panel
{
    explicit CountedPanel (int& counter) : destroyed (counter) {}
    ~CountedPanel() override { ++destroyed; }
    int& destroyed;
};

TEST_F (LookAndFeelTest, StaticPanelLayoutAndContent)
{
    Corvanel::StaticPanel frame;
    EXPECT_EQ (frame.getComponentID(), "StaticPanel");
    EXPECT_TRUE (frame.isOpaque());
    EXPECT_EQ (frame.headingHeight, 24);

    int destroyed = 0;
    auto* first = new CountedPanel (destroyed);
    frame.setContent (first);
    EXPECT_EQ (first->getParentComponent(), &frame);
    EXPECT_TRUE (first->isVisible());

    frame.setBounds (0, 0, 200, 100);
    // The heading leaves the top pixel row free, so it is 24 - 1 = 23 high, and the content gets
    // the remaining 100 - 24 = 76.
    EXPECT_EQ (frame.getHeading()->getBounds(), juce::Rectangle<int> (0, 1, 200, 23));
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (0, 24, 200, 76));

    frame.setSize (200, 10);
    // At height 10 the heading is cut to 10 - 1 = 9 and the content keeps its width but has height
    // 0, not a negative one.
    EXPECT_EQ (frame.getHeading()->getBounds(), juce::Rectangle<int> (0, 1, 200, 9));
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (0, 10, 200, 0));

    frame.setHeading ("AMP");
    EXPECT_EQ (frame.getHeading()->getText(), "AMP");
    EXPECT_EQ (frame.getName(), "AMP");

    auto* second = new CountedPanel (destroyed);
    frame.setContent (second);
    EXPECT_EQ (destroyed, 1);
    // Index 1 puts the new content directly after the first child, so replacing a content does not
    // change the order of the children.
    EXPECT_EQ (frame.getIndexOfChildComponent (second), 1);
    frame.setContent (nullptr);
    EXPECT_EQ (destroyed, 2);
    EXPECT_EQ (frame.getContent(), nullptr);
}

TEST_F (LookAndFeelTest, StaticPanelFrameDrawing)
{
    Corvanel::StaticPanel frame;
    frame.setSize (100, 60);

    auto image = render (frame);
    EXPECT_EQ (pixel (image, 50, 12), 0xFF2B2B2Bu);   // heading strip
    EXPECT_EQ (pixel (image, 50, 40), 0xFF1E1E1Eu);   // body
    EXPECT_EQ (pixel (image, 0, 40), 0xFF646464u);    // border
    // Row 12 lies within the heading strip, so the border runs along the strip as well as along
    // the body.
    EXPECT_EQ (pixel (image, 99, 12), 0xFF646464u);
    EXPECT_EQ (pixel (image, 50, 59), 0xFF646464u);

    // Lower than its heading: the strip covers the whole height.
    frame.setSize (100, 10);
    image = render (frame);
    // Row 8 is sampled because row 9 is the last one and belongs to the border.
    EXPECT_EQ (pixel (image, 50, 8), 0xFF2B2B2Bu);

    // Another look and feel draws no frame (the heading label still draws itself).
    juce::LookAndFeel_V4 other;
    frame.setLookAndFeel (&other);
    frame.setSize (100, 60);
    EXPECT_EQ (pixel (render (frame), 50, 40), 0u);
    // The other look and feel is destroyed before the frame, so the frame has to let go of it
    // first.
    frame.setLookAndFeel (nullptr);
}
}   // namespace
