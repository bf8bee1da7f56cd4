// Drawing and measuring of the program's own tab bar (MyTabbedButtonBar).
#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"

namespace
{
constexpr int frontOutlineId = 0x1005814;
constexpr int tabOutlineId = 0x1005812;
constexpr int frontTextId = 0x1005815;
constexpr int tabTextId = 0x1005813;
// The overlap of neighbouring tabs, also the indent of a tab's shape.
constexpr int tabOverlap = -4;

// The tab's text colour: a colour set for the front or other tabs on the bar
// or in the look and feel, else the contrast of the tab colour, in the alpha
// of the tab's state.
juce::Colour tabTextColour (const juce::Button& button, const TabButtonLook& look, juce::LookAndFeel& lf,
                            bool isMouseOver, bool isMouseDown)
{
    const int id = look.front ? frontTextId : tabTextId;
    // Only the contrast fallback at the end uses this alpha; a colour found on the bar or in the
    // look and feel is returned as it is, even for a disabled tab.
    const auto alpha = button.isEnabled() ? ((isMouseOver || isMouseDown) ? 1.0f : 0.8f) : 0.3f;
    // The bar may be null, and a colour set on it wins over one set in the look and feel.
    if (look.bar != nullptr && look.bar->isColourSpecified (id))
        return look.bar->findColour (id);
    if (lf.isColourSpecified (id))
        return lf.findColour (id);
    return look.tabColour.contrasting (1.0f).withMultipliedAlpha (alpha);
}

bool isVertical (juce::TabbedButtonBar::Orientation orientation)
{
    return orientation == juce::TabbedButtonBar::TabsAtLeft || orientation == juce::TabbedButtonBar::TabsAtRight;
}

// The transform that puts text laid out along the tab into the text area.
juce::AffineTransform textTransform (const TabButtonLook& look, juce::Rectangle<float> area, float& length,
                                     float& depth)
{
    // Length runs along the text and depth across it. A vertical tab swaps them: an area 30 wide
    // and 100 high gives length 100 and depth 30.
    length = area.getWidth();
    depth = area.getHeight();
    if (isVertical (look.orientation))
        std::swap (length, depth);
    switch (look.orientation)
    {
        // Text reads upwards. With a 30 by 100 area at the origin, the text's start (0, 0) lands
        // at (0, 100) and its far end (100, 0) at (0, 0).
        case juce::TabbedButtonBar::TabsAtLeft:
            return juce::AffineTransform::rotation (juce::MathConstants<float>::pi * -0.5f)
                .translated (area.getX(), area.getBottom());
        // Text reads downwards from the top right corner: in the same area, (0, 0) lands at (30,
        // 0) and (100, 0) at (30, 100).
        case juce::TabbedButtonBar::TabsAtRight:
            return juce::AffineTransform::rotation (juce::MathConstants<float>::pi * 0.5f)
                .translated (area.getRight(), area.getY());
        default: return juce::AffineTransform::translation (area.getX(), area.getY());
    }
}
}   // namespace

int LookAndFeelCorvanel::getTabButtonSpaceAroundImage (juce::Component&)
{
    return 0;
}

int LookAndFeelCorvanel::getTabButtonOverlap (juce::Component&, int)
{
    return tabOverlap;
}

// Estimates the width from the character count instead of measuring the font, then keeps it
// between two and eight times the depth. At depth 25, ten characters give 94, one character gives
// 22 and is raised to 50, and thirty give 254 and are cut to 200.
int LookAndFeelCorvanel::getTabButtonBestWidth (juce::Button& button, int depth)
{
    return juce::jlimit (2 * depth, 8 * depth, 8 * button.getButtonText().length() + 14);
}

// Paints in layers: a solid fill for the front tab only, then the outline, then the text on top.
// The outline is four separate one-pixel strips, so that one side can be left out.
void LookAndFeelCorvanel::drawTabButton (juce::Button& button, const TabButtonLook& look, juce::Graphics& g,
                                         bool isMouseOver, bool isMouseDown)
{
    const auto area = look.activeArea;
    const bool front = look.front;
    if (front)
    {
        g.setColour (juce::Colour (0xff1e1e1e));
        g.fillRect (area);
    }

    const auto orientation = look.orientation;
    g.setColour (button.findColour (front ? frontOutlineId : tabOutlineId));
    // Each of the four tests drops the edge opposite the tab's own side, the one facing the
    // content. Tabs at the top lose their bottom edge, for example, while
    // drawTabAreaBehindFrontButton draws a line along that side of the bar.
    if (orientation != juce::TabbedButtonBar::TabsAtBottom)
        g.fillRect (area.getX(), area.getY(), area.getWidth(), 1);
    if (orientation != juce::TabbedButtonBar::TabsAtTop)
        g.fillRect (area.getX(), area.getBottom() - 1, area.getWidth(), 1);
    if (orientation != juce::TabbedButtonBar::TabsAtRight)
        g.fillRect (area.getX(), area.getY(), 1, area.getHeight());
    if (orientation != juce::TabbedButtonBar::TabsAtLeft)
        g.fillRect (area.getRight() - 1, area.getY(), 1, area.getHeight());

    // Both are filled in by textTransform and give the size of the text box before rotation.
    float length = 0.0f, depth = 0.0f;
    const auto t = textTransform (look, area.toFloat(), length, depth);
    auto font = CorvanelFonts::atHeight (CorvanelFonts::text55, 11.0f);
    // The underline is the only mark of keyboard focus drawn here; false means that focus on a
    // child component counts too.
    font.setUnderline (button.hasKeyboardFocus (false));
    g.setColour (tabTextColour (button, look, *this, isMouseOver, isMouseDown));
    g.setFont (font);
    // Must come before addTransform, so that the rotation is undone when the method returns.
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (t);
    // The box starts at (0, 0) because the transform already carries the tab's position. Text that
    // is too long gets no ellipsis.
    g.drawText (button.getButtonText().trim(), juce::Rectangle<float> (0.0f, 0.0f, length, depth),
                juce::Justification::centred, false);
}

// Paints nothing, so whatever is already behind the bar stays visible around the tabs.
void LookAndFeelCorvanel::drawTabbedButtonBarBackground (juce::Component&, juce::Graphics&)
{
}

// Draws a one-pixel line along the bar's content side, in the same colour id as the front tab's
// outline.
void LookAndFeelCorvanel::drawTabAreaBehindFrontButton (juce::Component& bar,
                                                        juce::TabbedButtonBar::Orientation orientation,
                                                        juce::Graphics& g, int w, int h)
{
    g.setColour (bar.findColour (frontOutlineId));
    switch (orientation)
    {
        case juce::TabbedButtonBar::TabsAtTop: g.fillRect (0, h - 1, w, 1); break;
        case juce::TabbedButtonBar::TabsAtBottom: g.fillRect (0, 0, w, 1); break;
        case juce::TabbedButtonBar::TabsAtLeft: g.fillRect (w - 1, 0, 1, h); break;
        case juce::TabbedButtonBar::TabsAtRight: g.fillRect (0, 0, 1, h); break;
    }
}

void LookAndFeelCorvanel::createTabButtonShape (juce::Button&, const TabButtonLook& look, juce::Path& p, bool, bool)
{
    // Only the size is used, so the shape is relative to the active area's corner, not to its
    // position.
    const auto area = look.activeArea;
    const auto w = static_cast<float> (area.getWidth());
    const auto h = static_cast<float> (area.getHeight());
    // Being negative, the indent widens the outer edge instead of narrowing it. A 100 by 30 tab at
    // the top runs from (0, 30) to (-4, 0), (104, 0) and (100, 30).
    const auto indent = static_cast<float> (tabOverlap);
    // Pushes the last two corners past the content side, so they are rounded outside the tab's
    // area; in that example they are (104, 34) and (-4, 34).
    const float overhang = 4.0f;

    switch (look.orientation)
    {
        case juce::TabbedButtonBar::TabsAtLeft:
            p.startNewSubPath (w, 0.0f);
            p.lineTo (0.0f, indent);
            p.lineTo (0.0f, h - indent);
            p.lineTo (w, h);
            p.lineTo (w + overhang, h + overhang);
            p.lineTo (w + overhang, -overhang);
            break;
        case juce::TabbedButtonBar::TabsAtRight:
            p.startNewSubPath (0.0f, 0.0f);
            p.lineTo (w, indent);
            p.lineTo (w, h - indent);
            p.lineTo (0.0f, h);
            p.lineTo (-overhang, h + overhang);
            p.lineTo (-overhang, -overhang);
            break;
        case juce::TabbedButtonBar::TabsAtBottom:
            p.startNewSubPath (0.0f, 0.0f);
            p.lineTo (indent, h);
            p.lineTo (w - indent, h);
            p.lineTo (w, 0.0f);
            p.lineTo (w + overhang, -overhang);
            p.lineTo (-overhang, -overhang);
            break;
        case juce::TabbedButtonBar::TabsAtTop:
            p.startNewSubPath (0.0f, h);
            p.lineTo (indent, 0.0f);
            p.lineTo (w - indent, 0.0f);
            p.lineTo (w, h);
            p.lineTo (w + overhang, h + overhang);
            p.lineTo (-overhang, h + overhang);
            break;
    }
    // Closing comes before rounding, so the corner where the path starts is treated like the
    // others.
    p.closeSubPath();
    p = p.createPathWithRoundedCorners (8.0f);
}

// Builds a plus sign cut out of a dark disc over a larger pale one, in a normal and a darker
// mouse-over version. The button is returned as a raw pointer that the caller must own.
juce::Button* LookAndFeelCorvanel::createTabBarExtrasButton (juce::Component&)
{
    const float thickness = 7.0f, indent = 22.0f;
    juce::Path p;
    p.addEllipse (-10.0f, -10.0f, 120.0f, 120.0f);
    juce::DrawablePath ellipse;
    ellipse.setPath (p);
    ellipse.setFill (juce::Colour (0x99ffffff));

    p.clear();
    p.addEllipse (0.0f, 0.0f, 100.0f, 100.0f);
    p.addRectangle (indent, 50.0f - thickness, 100.0f - indent * 2.0f, thickness * 2.0f);
    // The upright is split in two around the crossbar: it covers 22 to 43 and 57 to 78, the bar 43
    // to 57. With even-odd filling, an overlap at the centre would be painted again instead of cut
    // out.
    p.addRectangle (50.0f - thickness, indent, thickness * 2.0f, 50.0f - indent - thickness);
    p.addRectangle (50.0f - thickness, 50.0f + thickness, thickness * 2.0f, 50.0f - indent - thickness);
    p.setUsingNonZeroWinding (false);
    juce::DrawablePath plus;
    plus.setPath (p);
    plus.setFill (juce::Colour (0x59000000));

    juce::DrawableComposite normalImage;
    // The composite deletes its children, so it is given heap copies and never the local
    // drawables.
    normalImage.addAndMakeVisible (ellipse.createCopy().release());
    normalImage.addAndMakeVisible (plus.createCopy().release());
    // The normal image already holds its own copy, so this darker fill reaches only the mouse-over
    // image.
    plus.setFill (juce::Colour (0xcc000000));
    juce::DrawableComposite overImage;
    overImage.addAndMakeVisible (ellipse.createCopy().release());
    overImage.addAndMakeVisible (plus.createCopy().release());

    auto* button = new juce::DrawableButton ("tabs", juce::DrawableButton::ImageFitted);
    // The button makes its own copies of the images, so the local composites may go out of scope.
    button->setImages (&normalImage, &overImage, nullptr);
    return button;
}
