// Drawing of the knob family, the fade slider and the linear sliders.

#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/HasHue.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"
#include "ui/widgets/drawing/SliderDrawing.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
// Angles are in radians, clockwise from twelve o'clock, as the path arcs expect. The ring
// therefore runs from -144 to +143 degrees and leaves its gap at the bottom.
constexpr float ringStart = -0.8f * pi;      // -2.5132742
constexpr float ringEnd = 2.4958208f;        // 0.8 pi less one degree
// Added to ringStart, the full sweep lands exactly on ringEnd: -2.5132742 + 5.0090952 = 2.495821.
constexpr float bipolarSweep = 5.0090952f;   // 1.6 pi less one degree
const juce::Colour pressedRing (0xFF666666);
const juce::Colour white (0xFFF0F0F0);

bool enabledWithParent (juce::Component& c)
{
    auto* parent = c.getParentComponent();
    return c.isEnabled() && (parent == nullptr || parent->isEnabled());
}

float highlight (float level)
{
    // The result is used as a blend weight, so levels outside 0 to 1 are pinned to the ends.
    return juce::jlimit (0.0f, 1.0f, level);
}

// The shared geometry of the knob drawing.
struct KnobGeometry
{
    KnobGeometry (juce::Slider& knob, const KnobLook& look)
    {
        const int w = knob.getWidth();
        const int h = knob.getHeight();
        // At most the top 41 pixels hold the knob, whatever the component's height. A height of 50
        // gives s = 40, and a height of 0 gives 0 rather than -1.
        s = juce::jmax (0, juce::jmin (h, 41) - 1);
        const float m = (float) juce::jmin (w, s);
        // For a knob 40 wide and 50 high, the normal look gives r = 13.5, r0 = 11.5 and ringRadius
        // = 18.35; the compact look gives 17, 15 and 19. The centre is (20, 21) in both.
        r = look.compact ? m / 2.0f - 3.0f : m / 2.0f - 6.5f;
        line = look.compact ? 4.0f : 6.85f;
        r0 = r - 2.0f;
        ringRadius = r0 + line;
        centre = { (float) w / 2.0f, (float) s / 2.0f + 1.0f };
        lo = knob.getMinimum();
        hi = knob.getMaximum();
        value = knob.getValue();
    }

    // Maps the range linearly onto -0.8 pi to 0.8 pi, so the middle points straight up: 25 in 0 to
    // 100 gives -0.4 pi, or -72 degrees. An empty range gives ringStart instead of dividing by
    // zero. The value is not clamped here; callers that need that do it themselves.
    float angle (double v) const
    {
        return hi > lo ? (float) ((v - lo) / (hi - lo)) * 1.6f * pi - 0.8f * pi : ringStart;
    }

    int s = 0;
    float r = 0, line = 0, r0 = 0, ringRadius = 0;
    juce::Point<float> centre;
    double lo = 0, hi = 1, value = 0;
};

void strokeArc (juce::Graphics& g, juce::Point<float> c, float radius, float from, float to,
                const juce::PathStrokeType& stroke)
{
    juce::Path arc;
    arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, stroke);
}
}   // namespace

void LookAndFeelCorvanel::drawKnobBody (juce::Graphics& g, juce::Slider& knob, const KnobLook& look, bool,
                                        bool isMouseButtonDown)
{
    const KnobGeometry k (knob, look);
    juce::Colour colour;
    // The disabled colour ignores both hue and highlight. While the button is down the base is
    // already pressedRing, so the highlight blend changes nothing.
    if (! enabledWithParent (knob))
        colour = knob.findColour (CorvanelColourIds::knobDisabledRing);
    else
        colour = (isMouseButtonDown ? pressedRing : getHueColours (look.hue).dark)
                     .interpolatedWith (pressedRing, highlight (look.highlightLevel));

    juce::Graphics::ScopedSaveState state (g);
    g.setColour (colour);
    strokeArc (g, k.centre, k.ringRadius, ringStart, ringEnd,
               juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Draws the inner circle, the pointer and the marker on the outer ring; the two public variants
// differ only in the bipolar flag. It has to run after drawKnobBody, because the marker first
// covers a piece of that ring with the background colour.
static void drawValueArc (juce::Graphics& g, juce::Slider& knob, const KnobLook& look, LookAndFeelCorvanel& laf,
                          bool isMouseButtonDown, bool bipolar)
{
    const KnobGeometry k (knob, look);
    const auto c = (isMouseButtonDown ? white : laf.getHueColours (look.hue).bright)
                       .interpolatedWith (white, highlight (look.highlightLevel));
    g.setColour (c);
    g.drawEllipse (k.centre.x - k.r0, k.centre.y - k.r0, 2.0f * k.r0, 2.0f * k.r0, 2.0f);

    float valueAngle, pointerAngle;
    juce::Point<float> dotCentre = k.centre;
    if (bipolar)
    {
        // The bipolar sweep is one degree shorter, so zero in a range of -50 to 50 comes out half
        // a degree left of the top, at about -0.009.
        valueAngle = k.hi > k.lo ? (float) ((k.value - k.lo) / (k.hi - k.lo)) * bipolarSweep - 0.8f * pi : ringStart;
        // The pointer is held on the side that matches the sign of the value. In -50 to 50, a
        // value of 0.1 gives an angle of about -0.004, which is raised to 0, while the marker
        // below keeps the unclamped angle.
        pointerAngle = k.value <= 0.0 ? juce::jlimit (ringStart, 0.0f, valueAngle)
                                      : juce::jlimit (0.0f, ringEnd, valueAngle);
        // Integer division puts the marker's centre on whole pixels: a width of 41 gives 20,
        // whereas the circle is centred on 20.5.
        dotCentre = { (float) (knob.getWidth() / 2), (float) (k.s / 2 + 1) };
    }
    else
    {
        valueAngle = k.angle (k.value);
        pointerAngle = juce::jmax (valueAngle, ringStart);
    }

    const auto tip = k.centre.getPointOnCircumference (k.r0, pointerAngle);
    g.drawLine ({ k.centre, tip }, 2.0f);

    juce::Graphics::ScopedSaveState state (g);
    // The steps apply in this order: move up from the origin by the ring radius plus one, turn by
    // the value angle, then shift to the knob centre. Shapes drawn around the origin thus land on
    // the ring. The saved state keeps the transform from reaching later drawing.
    g.addTransform (
        juce::AffineTransform::translation (0.0f, -k.ringRadius - 1.0f).rotated (valueAngle).translated (dotCentre));
    g.setColour (knob.findColour (CorvanelColourIds::knobBackground));
    // A 4 pixel stroke on a 4 pixel circle fills a disc 8 across, which cuts the gap in the ring.
    // The second ellipse fills a disc 4 across, and its one pixel offset brings the centre back to
    // exactly ringRadius.
    g.drawEllipse (-2.0f, -2.0f, 4.0f, 4.0f, 4.0f);
    g.setColour (c);
    g.drawEllipse (-1.0f, 0.0f, 2.0f, 2.0f, 2.0f);
}

void LookAndFeelCorvanel::drawUnipolarValueArc (juce::Graphics& g, juce::Slider& knob, const KnobLook& look, bool,
                                                bool isMouseButtonDown)
{
    drawValueArc (g, knob, look, *this, isMouseButtonDown, false);
}

void LookAndFeelCorvanel::drawBipolarValueArc (juce::Graphics& g, juce::Slider& knob, const KnobLook& look, bool,
                                               bool isMouseButtonDown)
{
    drawValueArc (g, knob, look, *this, isMouseButtonDown, true);
}

void LookAndFeelCorvanel::drawModulationAmountArc (juce::Graphics& g, juce::Slider& knob, const KnobLook& look, bool)
{
    const float amount = look.modulationAmount;
    if (amount <= 0.001f)
        return;

    const KnobGeometry k (knob, look);
    // This arc has its own height limit of 44 and its own centre: a 44 by 44 knob in the normal
    // look gives radius 13.5 around (22, 22), while the circle of drawValueArc has radius 11.5
    // around (22, 21).
    const int s2 = juce::jmin (knob.getHeight(), 44);
    const float radius = (float) juce::jmin (s2, knob.getWidth()) / 2.0f - (look.compact ? 3.0f : 6.5f) - 2.0f;
    const juce::Point<float> c ((float) (knob.getWidth() / 2), (float) (s2 / 2));
    const float a = k.angle (k.value);

    juce::Graphics::ScopedSaveState state (g);
    g.setColour (getHueColours (look.hue).bright.withAlpha ((juce::uint8) 0x80));
    // The amount is a fraction of the full 1.6 pi sweep. With the value at three quarters (0.4 pi)
    // and an amount of 0.5, the ends would be 1.2 pi and -0.4 pi, and the first is cut to 0.8 pi.
    strokeArc (g, c, radius, juce::jmin (a + amount * 1.6f * pi, 0.8f * pi),
               juce::jmax (a - amount * 1.6f * pi, ringStart),
               juce::PathStrokeType (4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// Unlike the amount arc, this one takes two signed offsets from the value and lies on the outer
// ring. With the value in the middle, -0.25 and 0.5 give an arc from -72 to +144 degrees. Equal
// offsets draw nothing.
void LookAndFeelCorvanel::drawModulationRangeArc (juce::Graphics& g, juce::Slider& knob, const KnobLook& look, bool)
{
    const float low = look.modulationRangeLow;
    const float high = look.modulationRangeHigh;
    if (low == high)
        return;

    const KnobGeometry k (knob, look);
    const juce::Point<float> c ((float) (knob.getWidth() / 2), (float) (k.s / 2 + 1));
    const float a = k.angle (juce::jlimit (k.lo, k.hi, k.value));
    const float from = juce::jlimit (ringStart, 0.8f * pi, low * 1.6f * pi + a);
    const float to = juce::jlimit (ringStart, 0.8f * pi, high * 1.6f * pi + a);

    juce::Graphics::ScopedSaveState state (g);
    // The cast selects the overload that takes alpha as 0 to 255; 0x80 is about half, so the ring
    // stays visible underneath.
    g.setColour (getHueColours (look.hue).bright.withAlpha ((juce::uint8) 0x80));
    strokeArc (
        g, c, k.ringRadius, from, to,
        juce::PathStrokeType (look.compact ? 3.0f : 4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void LookAndFeelCorvanel::drawFadeSlider (juce::Graphics& g, juce::Slider& slider, int hue, float highlightLevel, bool,
                                          bool isMouseButtonDown)
{
    juce::Graphics::ScopedSaveState state (g);
    const auto& hueColours = getHueColours (hue);
    const float level = highlight (highlightLevel);
    auto b = (isMouseButtonDown ? white : hueColours.bright).interpolatedWith (white, level);
    // Zero saturation gives a grey of the same brightness, so pressing or highlighting drains the
    // hue from the bars.
    const auto grey = hueColours.dark.withSaturation (0.0f);
    auto d = (isMouseButtonDown ? grey : hueColours.dark).interpolatedWith (grey, level);
    // With transparent bars, a disabled slider shows just the background rectangle.
    if (! enabledWithParent (slider))
        b = d = juce::Colours::transparentBlack;

    const int h = slider.getHeight();
    const int m = juce::jmin (h, 35);
    // The block is 67 by 26 and sits in the bottom 35 pixels, centred in that strip less its last
    // 5. A height of 35 gives y0 = 2, and a height of 50 gives 17.
    const int y0 = h - m + (juce::jmax (m - 5, 0) - 26) / 2;
    const int x0 = (slider.getWidth() - 67) / 2;

    g.setColour (getCorvanelColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground));
    g.fillRect (x0 - 2, y0 - 2, 71, 30);

    g.setColour (d);
    // The 32 one-pixel bars stand on every second column from x0 + 2 to x0 + 64, which leaves a
    // margin of two pixels on each side of the 67.
    for (int i = 0; i < 32; ++i)
        g.fillRect (x0 + 2 + 2 * i, y0 + 2, 1, 22);
    g.setColour (b);
}

void LookAndFeelCorvanel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                            juce::Slider& slider)
{
    // A slider without the mix-ins is drawn in neutral grey with no highlight.
    int hue = HasHue::defaultHue;
    float level = 0.0f;
    if (auto* hasHue = dynamic_cast<HasHue*> (&slider))
        hue = hasHue->hue;
    if (auto* extended = dynamic_cast<HasHighlightLevel*> (&slider))
        level = highlight (extended->highlightLevel);

    const auto& hueColours = getHueColours (hue);
    const bool pressed = slider.isMouseButtonDown();
    const bool over = slider.isMouseOverOrDragging();
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    // The bar style has no track or marker: it is filled from the left edge to the slider position
    // and is finished here.
    if (style == juce::Slider::LinearBar)
    {
        const auto bar = juce::Rectangle<float> (fx, fy, sliderPos - fx, fh);
        g.setColour (slider.findColour (juce::Slider::thumbColourId));
        g.fillRect (bar);
        const auto outline = slider.findColour (juce::Slider::backgroundColourId);
        g.setColour (outline.withMultipliedAlpha (0.5f));
        g.drawRect (bar, 1.0f);
        return;
    }

    const bool horizontal = style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
        || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
    if (horizontal)
    {
        g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId));
        // Rounding the middle keeps the 8 pixel track on whole pixels: a height of 25 rounds 12.5
        // up to 13, so the track covers offsets 9 to 17.
        g.fillRect (fx, fy + std::round (fh / 2.0f) - 4.0f, fw, 8.0f);
    }
    else
    {
        g.setColour ((pressed ? pressedRing : hueColours.dark).interpolatedWith (pressedRing, level));
        g.fillRect (fx + std::round (fw / 2.0f) - 4.0f, fy - 1.0f, 8.0f, fh + 3.0f);
    }

    const bool twoOrThree = style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical
        || style == juce::Slider::ThreeValueHorizontal || style == juce::Slider::ThreeValueVertical;
    if (twoOrThree)
    {
        const bool enabled = slider.isEnabled();
        const auto fill = slider.findColour (juce::Slider::thumbColourId)
                              .withMultipliedAlpha (! enabled ? 0.35f : (over ? 1.0f : 0.7f));
        const auto edge
            = slider.findColour (juce::Slider::backgroundColourId).withMultipliedAlpha (! enabled ? 0.35f : 0.7f);
        juce::Path p;
        if (horizontal)
        {
            // The upright edge of each triangle marks the exact position, and the body extends 7
            // pixels left of the minimum or right of the maximum. At a height of 20 the tip is at
            // offset 8 and the base at 18; the factors shrink both on low sliders.
            const float t = juce::jmin (0.3f * fh, 4.0f), y1 = fy + 0.6f * fh, y2 = fy + 0.9f * fh;
            p.addTriangle (minSliderPos, y1 - t, minSliderPos - 7.0f, y2, minSliderPos, y2);
            p.addTriangle (maxSliderPos, y1 - t, maxSliderPos, y2, maxSliderPos + 7.0f, y2);
        }
        else
        {
            const float cx = fx + fw * 0.5f, a = juce::jmin (0.4f * fw, 8.0f), bb = juce::jmin (0.3f * fw, 4.0f);
            p.addTriangle (cx + bb, minSliderPos, cx - a, minSliderPos - 7.0f, cx - a, minSliderPos);
            p.addTriangle (cx + bb, maxSliderPos, cx - a, maxSliderPos, cx - a, maxSliderPos + 7.0f);
        }
        g.setColour (fill);
        g.fillPath (p);
        g.setColour (edge);
        g.strokePath (p, juce::PathStrokeType (1.0f));
    }

    const auto valueColour = (pressed ? white : hueColours.bright).interpolatedWith (white, level);
    // The two-value styles match neither branch and end with their triangles; the three-value
    // styles get the value bar and marker as well.
    if (style == juce::Slider::LinearHorizontal || style == juce::Slider::ThreeValueHorizontal)
    {
        const float cy = fy + std::round (fh / 2.0f);
        g.setColour (valueColour);
        g.fillRect (fx, cy - 4.0f, std::round (sliderPos) - 6.0f, 8.0f);
        g.setColour (white);
        g.fillRect (juce::Rectangle<float> ({ sliderPos - 1.0f, cy - 4.0f }, { sliderPos + 3.0f, cy + 4.0f }));
    }
    else if (style == juce::Slider::LinearVertical || style == juce::Slider::ThreeValueVertical)
    {
        const float cx = fx + std::round (fw / 2.0f);
        g.setColour (valueColour);
        // The rectangle is built from two opposite corners in either order, so the bar runs from
        // the bottom up to the slider position. The light marker comes last to lie on top of it.
        g.fillRect (juce::Rectangle<float> ({ cx - 4.0f, fy + fh + 3.0f }, { cx + 4.0f, sliderPos }));
        g.setColour (white);
        g.fillRect (juce::Rectangle<float> ({ cx - 4.0f, sliderPos - 1.0f }, { cx + 4.0f, sliderPos + 3.0f }));
    }
}
