// The framework widgets' drawing operations that the look and feel replaces:
// flat fills, square corners, 1-pixel outlines.
#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"
#include "ui/lookandfeel/LookAndFeelCorvanel_DocumentWindowButton.h"

namespace
{
using UI = juce::LookAndFeel_V4::ColourScheme::UIColour;

// Joins the points in the order given and closes the outline back to the first. The order matters:
// swapping two points makes the edges cross.
juce::Path shapeFromPoints (std::initializer_list<juce::Point<float>> points)
{
    juce::Path p;
    bool first = true;
    for (auto pt : points)
    {
        if (first)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
        first = false;
    }
    p.closeSubPath();
    p.setUsingNonZeroWinding (true);
    return p;
}

// Scales the shape, proportions kept, into a box twice as wide as it is high and centres it there.
// The shape is passed by value, so the caller's path is not altered.
juce::Path fittedIntoDoubleWidthBox (juce::Path shape, float height)
{
    shape.applyTransform (shape.getTransformToScaleToFit (0.0f, 0.0f, 2.0f * height, height, true));
    return shape;
}

// Looks through the whole chain of parents, so an editor nested several levels deep in an alert
// window counts as well.
bool isInsideAlertWindow (juce::Component& c)
{
    return c.findParentComponentOfClass<juce::AlertWindow>() != nullptr;
}

// The argument true includes focus held by a child, so a widget whose inner part has the focus
// counts as focused.
bool hasFocusInside (juce::Component& c)
{
    return c.hasKeyboardFocus (true);
}

// The framework tab text, laid out along the tab and rotated for vertical bars.
void drawFrameworkTabText (juce::TabBarButton& button, juce::Graphics& g, juce::Colour colour, const juce::Font& font,
                           bool fitted)
{
    auto area = button.getTextArea().toFloat();
    // Length is measured along the text and depth across it. On a vertical bar the two are
    // swapped: an area 30 wide and 80 high gives a length of 80 and a depth of 30.
    auto length = area.getWidth(), depth = area.getHeight();
    if (button.getTabbedButtonBar().isVertical())
        std::swap (length, depth);

    juce::AffineTransform t;
    switch (button.getTabbedButtonBar().getOrientation())
    {
        case juce::TabbedButtonBar::TabsAtLeft:
            // A quarter turn anticlockwise makes the text run upwards, so its origin moves to the
            // bottom-left corner of the area. On the right side the turn is clockwise, the text
            // runs downwards and the origin is the top-right corner.
            t = t.rotated (juce::MathConstants<float>::pi * -0.5f).translated (area.getX(), area.getBottom());
            break;
        case juce::TabbedButtonBar::TabsAtRight:
            t = t.rotated (juce::MathConstants<float>::pi * 0.5f).translated (area.getRight(), area.getY());
            break;
        default: t = t.translated (area.getX(), area.getY()); break;
    }

    // Restores the transform, font and colour on leaving, so the rotation does not reach what the
    // caller draws next.
    juce::Graphics::ScopedSaveState state (g);
    g.setColour (colour);
    g.setFont (font);
    g.addTransform (t);
    // Fitted text may wrap to one line for each full 12 pixels of depth, and at least one: a depth
    // of 30 allows two lines, a depth of 10 still allows one. The other branch draws a single
    // line, without an ellipsis when it is too long.
    if (fitted)
        g.drawFittedText (button.getButtonText().trim(), 0, 0, static_cast<int> (length), static_cast<int> (depth),
                          juce::Justification::centred, juce::jmax (1, static_cast<int> (depth) / 12));
    else
        g.drawText (button.getButtonText().trim(), juce::Rectangle<float> (length, depth), juce::Justification::centred,
                    false);
}

// Picks the text colour in two steps: a colour set on the bar or in the look and feel wins, and
// otherwise one is made to contrast with the tab's background. alphaAlways decides whether a set
// colour is also faded by state; drawTabButton passes false and drawTabButtonText true.
juce::Colour frameworkTabTextColour (juce::TabBarButton& button, juce::LookAndFeel& lf, bool isMouseOver,
                                     bool isMouseDown, bool alphaAlways)
{
    const int id = button.isFrontTab() ? juce::TabbedButtonBar::frontTextColourId
                                       : juce::TabbedButtonBar::tabTextColourId;
    // Being disabled outranks the mouse state: a disabled tab gets 0.3 even under the pointer. An
    // enabled one gets 1.0 when hovered or pressed and 0.8 otherwise.
    const auto alpha = button.isEnabled() ? ((isMouseOver || isMouseDown) ? 1.0f : 0.8f) : 0.3f;
    auto& bar = button.getTabbedButtonBar();
    // Without this test findColour would return some colour for an id that nobody set, and the
    // contrasting fallback below would not be reached.
    if (bar.isColourSpecified (id) || lf.isColourSpecified (id))
    {
        const auto c = bar.findColour (id);
        return alphaAlways ? c.withMultipliedAlpha (alpha) : c;
    }
    return button.getTabBackgroundColour().contrasting (1.0f).withMultipliedAlpha (alpha);
}

// Used for measuring, so the black has no effect on the result. The font of 10 and the limit of
// 400 must match those in drawTooltip, or the text will not fit the bounds computed from here.
juce::TextLayout tooltipLayout (const juce::String& text)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, juce::Font (10.0f), juce::Colours::black);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    return layout;
}
}   // namespace

//==============================================================================
// Shapes

juce::Path LookAndFeelCorvanel::getTickShape (float height)
{
    // The points span 6.34 to 13.66 across and 0 to 10 down, which is already centred in a box of
    // 20 by 10. A height of 10 therefore leaves them as they are, and other heights scale them
    // evenly.
    return fittedIntoDoubleWidthBox (shapeFromPoints ({ { 6.33815f, 4.6474f },
                                                        { 7.74855f, 3.9422f },
                                                        { 9.71965f, 7.88439f },
                                                        { 8.30925f, 7.88439f },
                                                        { 12.2514f, 0.0f },
                                                        { 13.6618f, 0.705201f },
                                                        { 9.01445f, 10.0f } }),
                                     height);
}

juce::Path LookAndFeelCorvanel::getCrossShape (float height)
{
    // The cross is about 141.8 units square. For a height of 10 it becomes 10 by 10, centred in
    // the 20 by 10 box, so it lies between x = 5 and x = 15.
    return fittedIntoDoubleWidthBox (shapeFromPoints ({ { 127.6f, 0.0f },
                                                        { 141.8f, 14.2f },
                                                        { 85.0f, 70.9f },
                                                        { 141.7f, 127.6f },
                                                        { 127.5f, 141.8f },
                                                        { 70.9f, 85.0f },
                                                        { 14.2f, 141.7f },
                                                        { 0.0f, 127.6f },
                                                        { 56.7f, 70.9f },
                                                        { 0.0f, 14.2f },
                                                        { 14.2f, 0.0f },
                                                        { 70.9f, 56.7f } }),
                                     height);
}

//==============================================================================
// Scroll bars, buttons, tick boxes, text editors

int LookAndFeelCorvanel::getDefaultScrollbarWidth()
{
    return 6;
}

void LookAndFeelCorvanel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                         bool isVertical, int thumbStart, int thumbSize, bool isMouseOver, bool)
{
    // The track is filled first because the thumb is painted over part of it.
    g.setColour (bar.findColour (juce::ScrollBar::backgroundColourId));
    g.fillRect (x, y, width, height);

    auto thumb = bar.findColour (juce::ScrollBar::thumbColourId);
    if (isMouseOver)
    {
        // Moves a channel a fifth of the way to white: 100 becomes 255 - 155 * 0.8 = 131, and 255
        // stays 255. The alpha is passed on unchanged, so a translucent thumb stays translucent
        // when hovered.
        const auto lift = [] (juce::uint8 c) { return static_cast<juce::uint8> (255 - (255 - c) * 0.8f); };
        thumb = juce::Colour (lift (thumb.getRed()), lift (thumb.getGreen()), lift (thumb.getBlue()), thumb.getAlpha());
    }
    g.setColour (thumb);
    if (isVertical)
        g.fillRect (x, thumbStart, width, thumbSize);
    else
        g.fillRect (thumbStart, y, thumbSize, height);
}

void LookAndFeelCorvanel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                                bool isHighlighted, bool isDown)
{
    // Focus shows as a stronger saturation. A pure grey has none to multiply, so on a grey button
    // focus makes no visible difference.
    auto base = background.withMultipliedSaturation (hasFocusInside (button) ? 1.3f : 0.9f);
    const bool parentDisabled = button.getParentComponent() != nullptr && ! button.getParentComponent()->isEnabled();
    if (! button.isEnabled() || parentDisabled)
        base = base.withMultipliedAlpha (0.5f);
    // Pressed is tested first, so a button that is both pressed and highlighted gets the stronger
    // shift alone. contrasting moves towards black or white depending on the colour, which makes
    // the change visible on dark and light buttons alike.
    if (isDown)
        base = base.contrasting (0.2f);
    else if (isHighlighted)
        base = base.contrasting (0.05f);

    // Inset by half a pixel on each side: a button of 100 by 24 is painted as 99 by 23, starting
    // at 0.5.
    const auto area = juce::Rectangle<float> (0.5f, 0.5f, static_cast<float> (button.getWidth()) - 1.0f,
                                              static_cast<float> (button.getHeight()) - 1.0f);
    g.setColour (base);
    g.fillRect (area);
    // Shares the combo box's outline id, so a new value in the colour table changes the frames of
    // these buttons as well.
    g.setColour (button.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (area, 1.0f);
}

void LookAndFeelCorvanel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w,
                                       float h, bool ticked, bool, bool, bool)
{
    const juce::Rectangle<float> box (x, y, w, h);
    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId));
    g.drawRect (box, 1.0f);
    if (ticked)
    {
        const auto tick = getTickShape (1.0f);
        // The tick is stretched to this area without keeping its proportions, so the height of 1
        // passed to getTickShape does not affect the result. A box of 18 by 18 leaves an area of
        // 10 by 8.
        const auto target = box.reduced (4.0f, 5.0f);
        g.setColour (component.findColour (juce::ToggleButton::tickColourId));
        g.fillPath (tick, tick.getTransformToScaleToFit (target, false));
    }
}

void LookAndFeelCorvanel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Alert editors use colours looked up on the editor and get a single line in the bottom row as
    // their frame, since drawTextEditorOutline skips them.
    if (isInsideAlertWindow (editor))
    {
        g.fillAll (editor.findColour (juce::TextEditor::backgroundColourId));
        g.setColour (editor.findColour (juce::TextEditor::outlineColourId));
        g.fillRect (0, height - 1, width, 1);
        return;
    }
    // This findColour is the look and feel's own, not the editor's, so a background set on one
    // editor has an effect inside alert windows only.
    g.fillAll (findColour (juce::TextEditor::backgroundColourId));
}

void LookAndFeelCorvanel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const bool parentDisabled = editor.getParentComponent() != nullptr && ! editor.getParentComponent()->isEnabled();
    // Disabled editors lose their frame altogether, and alert editors already have their bottom
    // line from fillTextEditorBackground.
    if (isInsideAlertWindow (editor) || ! editor.isEnabled() || parentDisabled)
        return;
    // A read-only editor keeps the normal outline even when it has the focus, so the focus colour
    // marks editors that accept typing.
    const bool focused = hasFocusInside (editor) && ! editor.isReadOnly();
    g.setColour (
        editor.findColour (focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
}

int LookAndFeelCorvanel::getAlertWindowButtonHeight()
{
    // drawAlertBox subtracts this from the message area too: an alert 200 high has inner bounds of
    // 198, which leaves 198 - 40 - 20 = 138 for the message.
    return 40;
}

//==============================================================================
// Menus

void LookAndFeelCorvanel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.6f));
    g.drawRect (0, 0, width, height, 1);
}

void LookAndFeelCorvanel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                             bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                             const juce::String& text, const juce::String& shortcutKeyText,
                                             const juce::Drawable*, const juce::Colour*)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // Skips to the middle so that the one-pixel line is centred: a row 11 high skips 5, draws
        // row 5 and leaves 5 below.
        r.removeFromTop (juce::roundToInt (static_cast<float> (r.getHeight()) * 0.5f - 0.5f));
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto r = area.reduced (1);
    // An inactive item gets no highlight bar, even when the pointer is over it.
    if (isHighlighted && isActive)
    {
        g.setColour (juce::Colour (0xff646464));
        g.fillRect (r);
    }
    // The side margin is a twentieth of the row's width, at most 5: a row 60 wide gets 3, one 200
    // wide gets 5.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    // No tick mark is drawn. A ticked item is told apart by its lighter colour and by the other
    // font face.
    const auto colour = isTicked ? juce::Colour (0xfff0f0f0) : juce::Colour (0xffa0a0a0);
    const auto font = CorvanelFonts::atPoints (isTicked ? CorvanelFonts::text75 : CorvanelFonts::text55, 10.0f);

    if (hasSubMenu)
    {
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        // The strip for the arrow is cut off the right end of r before the text is drawn, so text
        // and shortcut are laid out to the left of it. removeFromRight returns the removed strip,
        // whose left edge is where the arrow starts.
        const auto x = static_cast<float> (r.removeFromRight (static_cast<int> (arrowH)).getX());
        const auto halfH = static_cast<float> (r.getCentreY());
        juce::Path path;
        path.startNewSubPath (x, halfH - arrowH * 0.5f);
        path.lineTo (x + arrowH * 0.6f, halfH);
        path.lineTo (x, halfH + arrowH * 0.5f);
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (2.0f));
    }

    r.reduce (3, 0);
    g.setColour (colour);
    g.setFont (font);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);
    if (shortcutKeyText.isNotEmpty())
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
}

void LookAndFeelCorvanel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight,
                                                     int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // Separators take a tenth of the standard height, rounded down, so 22 gives 2. Without a
        // standard height they are 10 high.
        idealHeight = standardHeight > 0 ? standardHeight / 10 : 10;
        return;
    }
    auto font = getPopupMenuFont();
    // Shrinks the local font copy until the row is 1.3 times its height: a standard height of 13
    // allows a font height of 10. Without a standard height the row grows from the font instead.
    if (standardHeight > 0 && font.getHeight() > static_cast<float> (standardHeight) / 1.3f)
        font.setHeight (static_cast<float> (standardHeight) / 1.3f);
    idealHeight = standardHeight > 0 ? standardHeight : juce::roundToInt (font.getHeight() * 1.3f);
    // The text width is rounded up so that its last fraction of a pixel is not lost, and two row
    // heights are added for the margins and the arrow. A text 80.2 wide in a row 20 high asks for
    // 81 + 40 = 121.
    idealWidth = static_cast<int> (std::ceil (font.getStringWidthFloat (text))) + idealHeight * 2;
}

int LookAndFeelCorvanel::getPopupMenuBorderSize()
{
    // Keeps the items clear of the one-pixel frame that drawPopupMenuBackground draws.
    return 1;
}

void LookAndFeelCorvanel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool,
                                                 juce::MenuBarComponent& bar)
{
    const auto c = bar.findColour (juce::TextButton::buttonColourId).withAlpha (0.4f);
    g.setColour (c);
    // Leaves out the first and last rows, which the edge lines fill. The colours are translucent,
    // so overlapping them would make the edges denser.
    g.fillRect (0, 1, width, height - 2);
    g.setColour (c.contrasting (0.15f));
    g.fillRect (0, 0, width, 1);
    g.fillRect (0, height - 1, width, 1);
}

//==============================================================================
// Tooltips

juce::Rectangle<int> LookAndFeelCorvanel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                            juce::Rectangle<int> parentArea)
{
    const auto layout = tooltipLayout (tipText);
    // Adds 14 pixels of width and 6 of height around the text and drops the fraction: a layout of
    // 100.5 by 12 becomes 114 by 18.
    const auto w = static_cast<int> (layout.getWidth() + 14.0f);
    const auto h = static_cast<int> (layout.getHeight() + 6.0f);
    // Starts 24 pixels below the given position and is then moved to lie inside parentArea. With a
    // position of y = 590, a tip 18 high and an area ending at 600, the start at 614 becomes 582.
    return juce::Rectangle<int> (screenPos.x, screenPos.y + 24, w, h).constrainedWithin (parentArea);
}

void LookAndFeelCorvanel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRect (0, 0, width, height);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (
        juce::Rectangle<float> (0.5f, 0.5f, static_cast<float> (width) - 1.0f, static_cast<float> (height) - 1.0f),
        1.0f);

    // Repeats the layout of tooltipLayout, this time with the real text colour. Font,
    // justification and line limit have to stay equal in both places.
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, juce::Font (10.0f), findColour (juce::TooltipWindow::textColourId));
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    // Centred in the full size, so the extra 14 and 6 pixels from getTooltipBounds end up as about
    // 7 at each side and 3 above and below.
    layout.draw (g, juce::Rectangle<float> (static_cast<float> (width), static_cast<float> (height)));
}

//==============================================================================
// Windows

void LookAndFeelCorvanel::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    const auto fw = static_cast<float> (w), fh = static_cast<float> (h);
    const auto thickness = juce::jmin (fw, fh * 0.05f);
    g.setColour (juce::Colour (0xff555555));
    // Draws four parallel diagonals, for i near 0, 0.3, 0.6 and 0.9, from the bottom edge to the
    // right edge. At 20 by 20 the second runs from (6, 21) to (21, 6); ending one pixel outside
    // lets the component's edge cut the lines off flush.
    for (float i = 0.0f; i < 1.0f; i += 0.3f)
        g.drawLine (fw * i, fh + 1.0f, fw + 1.0f, fh * i, thickness);
}

void LookAndFeelCorvanel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                      int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                                      bool drawTitleTextOnLeft)
{
    if (w * h == 0)
        return;

    const bool isActive = window.isActiveWindow();
    g.setColour (window.findColour (juce::DocumentWindow::backgroundColourId));
    g.fillAll();

    juce::Font font (static_cast<float> (h) * 0.65f, juce::Font::plain);
    g.setFont (font);

    int textW = font.getStringWidth (window.getName());
    int iconW = 0, iconH = 0;
    if (icon != nullptr)
    {
        iconH = static_cast<int> (font.getHeight());
        // Scales the width by the same factor as the height and adds a gap of 4: with iconH at 13,
        // an icon of 32 by 16 gives 26 + 4 = 30. The icon's height is a divisor, so an icon that
        // is passed must not be empty.
        iconW = icon->getWidth() * iconH / icon->getHeight() + 4;
    }
    // From here textW covers icon and title together and is capped at the title space; the icon's
    // share is taken off again once it is drawn.
    textW = juce::jmin (titleSpaceW, textW + iconW);
    // Centres in the whole bar, not in the title space, and then corrects. With w = 400, a space
    // of 200 from x = 20 and a textW of 100, the centred start of 150 would end at 250, past 220,
    // so the next step moves it to 120.
    int textX = drawTitleTextOnLeft ? titleSpaceX : juce::jmax (titleSpaceX, (w - textW) / 2);
    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    if (icon != nullptr)
    {
        // An inactive window shows in the faded icon, as the title's colour below is the same in
        // both states. Without an icon the bar looks alike either way.
        g.setOpacity (isActive ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, textX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred, false);
        textX += iconW;
        textW -= iconW;
    }

    g.setColour (juce::Colour (0xff1e1e1e));   // the title is always dark on the bar
    g.drawText (window.getName(), textX, 0, textW, h, juce::Justification::centredLeft, true);
}

juce::Button* LookAndFeelCorvanel::createDocumentWindowButton (int buttonType)
{
    const juce::Colour colour (0xff1e1e1e);
    juce::Path shape;
    // Relative to shapes drawn in a unit square, so lines are 15 percent of the side, whatever
    // size the button has.
    const float thickness = 0.15f;

    if (buttonType == juce::DocumentWindow::closeButton)
    {
        shape.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, thickness);
        shape.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, thickness);
        return new LookAndFeelCorvanel_DocumentWindowButton ("close", colour, shape, shape);
    }
    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, thickness);
        return new LookAndFeelCorvanel_DocumentWindowButton ("minimise", colour, shape, shape);
    }
    if (buttonType == juce::DocumentWindow::maximiseButton)
    {
        shape.addLineSegment ({ 0.5f, 0.0f, 0.5f, 1.0f }, thickness);
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, thickness);

        juce::Path outline;
        outline.startNewSubPath (45.0f, 100.0f);
        outline.lineTo (0.0f, 100.0f);
        outline.lineTo (0.0f, 0.0f);
        outline.lineTo (100.0f, 0.0f);
        outline.lineTo (100.0f, 45.0f);
        outline.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);
        juce::Path toggled;
        // The lines are turned into a filled outline, because the button receives paths to fill
        // and not strokes. These points span 0 to 145, unlike the unit square of the other shape,
        // so the two match only once they are scaled to the button.
        juce::PathStrokeType (30.0f).createStrokedPath (toggled, outline);
        return new LookAndFeelCorvanel_DocumentWindowButton ("maximise", colour, shape, toggled);
    }
    return nullptr;
}

//==============================================================================
// Framework tab bars

int LookAndFeelCorvanel::getTabButtonOverlap (int)
{
    return 1;
}

void LookAndFeelCorvanel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver,
                                         bool isMouseDown)
{
    auto area = button.getActiveArea();
    // Narrows the painted area by 4 on both sides and 3 at the top: 100 by 28 becomes 92 by 25.
    // The fill is for the front tab alone; the others show the bar behind them.
    area.removeFromLeft (4);
    area.removeFromRight (4);
    area.removeFromTop (3);
    if (button.isFrontTab())
    {
        g.setColour (button.getTabBackgroundColour());
        g.fillRect (area);
    }
    auto font = CorvanelFonts::atPoints (CorvanelFonts::text75, 10.0f);
    if (button.isFrontTab())
        font = font.boldened();
    // The argument false counts focus on the tab button itself and not on its children. The
    // underline is the sign of keyboard focus here.
    font.setUnderline (button.hasKeyboardFocus (false));
    drawFrameworkTabText (button, g, frameworkTabTextColour (button, *this, isMouseOver, isMouseDown, false), font,
                          false);
}

void LookAndFeelCorvanel::drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver,
                                             bool isMouseDown)
{
    auto font = CorvanelFonts::atPoints (CorvanelFonts::text55, 10.0f);
    font.setUnderline (button.hasKeyboardFocus (false));
    drawFrameworkTabText (button, g, frameworkTabTextColour (button, *this, isMouseOver, isMouseDown, true), font,
                          true);
}

// Left empty on purpose of the override: it replaces the base class's drawing, so nothing is
// painted between the bar and the front tab.
void LookAndFeelCorvanel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int, int)
{
}

//==============================================================================
// Table headers, call-outs, toolbars, resizer bars

void LookAndFeelCorvanel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    g.setColour (header.findColour (juce::TableHeaderComponent::outlineColourId));
    int x = 0;
    // The argument true restricts count and index to visible columns; both calls must use the same
    // value, or the index would refer to a different column. x adds up to the right edge of the
    // current column.
    for (int i = 0; i < header.getNumColumns (true); ++i)
    {
        const auto w = header.getColumnWidth (header.getColumnIdOfIndex (i, true));
        x += w;
        // Keeps the separator inside its column when that is narrower than 2 pixels. Columns of
        // 100 and 50 get their lines at 98 to 100 and 148 to 150.
        const int lineW = juce::jmin (2, w);
        g.fillRect (x - lineW, 4, lineW, header.getHeight() - 8);
    }
}

void LookAndFeelCorvanel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&,
                                                 const juce::String& columnName, int, int width, int height, bool, bool,
                                                 int columnFlags)
{
    auto area = juce::Rectangle<int> (width, height).reduced (4, 0);

    if ((columnFlags & (juce::TableHeaderComponent::sortedForwards | juce::TableHeaderComponent::sortedBackwards)) != 0)
    {
        juce::Path arrow;
        const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
        // y grows downwards, so the apex at -0.8 makes the arrow point up for a forward sort and
        // +0.8 makes it point down.
        arrow.addTriangle (0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
        g.setColour (juce::Colour (0x99000000));
        // The arrow's strip is cut from area before the name is drawn, which shortens the name
        // instead of letting it run under the arrow. A header 24 high gives a strip of 12, and 8
        // by 20 once reduced.
        g.fillPath (arrow,
                    arrow.getTransformToScaleToFit (area.removeFromRight (height / 2).reduced (2).toFloat(), true));
    }

    g.setColour (juce::Colour (0xff656565));
    g.setFont (CorvanelFonts::atPoints (CorvanelFonts::text75, 10.0f));
    g.drawFittedText (columnName, area, juce::Justification::centredLeft, 1);
}

void LookAndFeelCorvanel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                                    juce::Image& cachedImage)
{
    // The blurred shadow is costly, so it is rendered once and reused while the image is not null.
    // A changed path gets a new shadow only after the image has been reset.
    if (cachedImage.isNull())
    {
        // The size is at least 1 by 1, since an image needs a pixel in each direction. The last
        // argument clears it to transparent, so just the shadow shows when it is drawn.
        cachedImage = juce::Image (juce::Image::ARGB, juce::jmax (1, box.getWidth()), juce::jmax (1, box.getHeight()),
                                   true);
        juce::Graphics shadowGraphics (cachedImage);
        juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 8, { 0, 2 }).drawForPath (shadowGraphics, path);
    }
    // Images are drawn with the opacity of the current colour, so an opaque one is set to keep the
    // shadow at full strength.
    g.setColour (juce::Colours::black);
    g.drawImageAt (cachedImage, 0, 0);
    g.setColour (colourScheme.getUIColour (UI::widgetBackground).withAlpha (0.8f));
    g.fillPath (path);
    g.setColour (colourScheme.getUIColour (UI::outline).withAlpha (0.8f));
    g.strokePath (path, juce::PathStrokeType (2.0f));
}

void LookAndFeelCorvanel::paintToolbarBackground (juce::Graphics& g, int, int, juce::Toolbar& toolbar)
{
    g.setColour (toolbar.findColour (juce::Toolbar::backgroundColourId));
    // Fills the region being repainted, which is why the width and height are not needed.
    g.fillRect (g.getClipBounds());
}

void LookAndFeelCorvanel::drawStretchableLayoutResizerBar (juce::Graphics& g, int w, int h, bool isVerticalBar,
                                                           bool isMouseOver, bool isMouseDragging)
{
    g.setColour (juce::Colour (0xff2b2b2b));
    // A vertical bar gets a 2-pixel line down its middle. A horizontal one is filled as a block, 8
    // pixels in from the ends and 1 from the top and bottom.
    if (isVerticalBar)
        g.fillRect (w / 2 - 1, 0, 2, h);
    else
        g.fillRect (8, 1, w - 16, h - 2);

    // Centres a grip of 6 by 34: in a bar of 10 by 200 it starts at (2, 83). It has the same
    // upright form for both kinds of bar.
    const juce::Rectangle<int> grip ((w - 6) / 2, (h - 34) / 2, 6, 34);
    g.fillRect (grip);
    g.setColour ((isMouseOver || isMouseDragging) ? juce::Colour (0xff646464) : juce::Colour (0xff2b2b2b));
    // Leaves a one-pixel dark rim around the lighter inside while hovered or dragged. At rest both
    // colours are equal and the grip looks solid.
    g.fillRect (grip.reduced (1));
}
