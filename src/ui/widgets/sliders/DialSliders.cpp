/*
 * Draws rotary sliders as pictures: rings, a box that fills, a ring that roughens and a growing
 * cube. Values set by the program go through setKnobValue, which lights highlightLevel on a
 * change; repeated fadeHighlight calls bring it down again and repaint. Each paint works out its
 * geometry afresh from the current value and size, and blends the highlight into its line colour.
 * DialSlider holds the shared value, text and colour handling for three of the dials, while
 * ReverbDecayKnob has its own and shares only the helper functions.
 */
#include "ui/widgets/sliders/DialSliders.h"

#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/lookandfeel/HuePalette.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"
#include "ui/widgets/FormatHighResValue256.h"
#include "ui/widgets/sliders/ImprovedNoise.h"

namespace
{
const juce::Colour white (0xFFF0F0F0);
// In radians. The sweep is twice the start angle, so the pointer runs from 144 degrees left of the
// top to 144 degrees right of it.
constexpr float pointerSweep = 5.0265484f;
constexpr float pointerStart = 2.5132742f;

// The component serves only to find the look and feel; without one the result is a transparent
// colour. A shade other than 0, 1 or 2 gives the darkest.
juce::Colour hueShade (juce::Component& c, int hue, int shade)
{
    auto* laf = findLookAndFeelCorvanel (c);
    if (laf == nullptr)
        return {};
    const auto& h = HuePalette::shades (hue);
    switch (shade)
    {
        case 0: return h.bright;
        case 1: return h.mid;
        case 2: return h.dark;
        default: return h.darkest;
    }
}

// The limit matters because fade can leave the level below zero: 0.05 lowered by 0.1 ends at
// -0.05, which counts here as no highlight.
juce::Colour lifted (juce::Colour c, juce::Colour towards, float level)
{
    return c.interpolatedWith (towards, juce::jlimit (0.0f, 1.0f, level));
}

// Repaints until the level has gone below zero, then does nothing, so an idle dial costs no
// drawing. With a step of 0.25, a lit dial passes 0.75, 0.5, 0.25, 0 and -0.25, and later calls
// leave it alone.
void fade (juce::Component& c, float& level, float step)
{
    if (step < 0.0f)
    {
        level = 1.0f;
        c.repaint();
    }
    else if (level >= 0.0f)
    {
        level -= step;
        c.repaint();
    }
}
}   // namespace

DialSlider::DialSlider (bool highResolutionText)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow), highResolution (highResolutionText)
{
    juce::Slider::setScrollWheelEnabled (false);
    setRange (0.0, 127.0, 1.0);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    // An opaque component must cover its whole area, since JUCE does not draw what lies behind it.
    // The paint methods of the derived dials begin with fillAll for that reason.
    setOpaque (true);
}

void DialSlider::setKnobValue (double value)
{
    // Has to be compared before setValue, after which the old value is gone. Setting the same
    // value again leaves a running fade undisturbed.
    if (value != getValue())
        highlightLevel = 1.0f;
    setValue (value, juce::dontSendNotification);
}

void DialSlider::fadeHighlight (float step)
{
    fade (*this, highlightLevel, step);
}

juce::String DialSlider::getTextFromValue (double value)
{
    if (highResolution)
        return formatHighResValue256 (static_cast<int> (value));
    // Drops the fraction: 64.75 is shown as 64.
    return juce::String (static_cast<int> (value));
}

double DialSlider::getValueFromText (const juce::String& text)
{
    const double number = text.trim().getDoubleValue();
    // The range decides here, not highResolution. With a maximum above 127 a typed 64.5 becomes
    // 16512, and 1.01 becomes 258.56, rounded up to 259. Text that does not start with a number
    // counts as 0.
    return getMaximum() > 127.0 ? std::ceil (number * 256.0) : number;
}

juce::Colour DialSlider::pointerColour()
{
    if (findLookAndFeelCorvanel (*this) == nullptr)
        return {};
    return lifted (isMouseButtonDown() ? white : hueShade (*this, hue, 0), white, highlightLevel);
}

//==============================================================================
CircleSlider::CircleSlider (bool highResolutionText) : DialSlider (highResolutionText)
{
}

int CircleSlider::innerRingCount() const
{
    // The added 25 gives low values a head start. On a range of 0 to 127, value 0 gives 0.98 and
    // so no inner ring, value 64 gives 3.5 and so 3, and from 102 upwards the limit holds the
    // count at 5.
    const double p = juce::jlimit (0.0, 1.0, (getValue() + 25.0 - getMinimum()) / getMaximum());
    return static_cast<int> (5.0 * p);
}

void CircleSlider::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF1E1E1E));
    // Leaves a margin of 2 pixels on each side and keeps the picture above the text box.
    const float dW = (float) juce::jmax (0, getWidth() - 4);
    const float dH = (float) juce::jmax (0, getHeight() - getTextBoxHeight() - 4);
    const float d = juce::jmin (dW, dH);
    const double p = juce::jlimit (0.0, 1.0, (getValue() + 25.0 - getMinimum()) / getMaximum());
    const double n = 5.0 * p;
    const float step = n > 0.0 ? (float) ((d / 2.0f) / n) : 0.0f;

    if (findLookAndFeelCorvanel (*this) != nullptr)
        g.setColour (pointerColour());

    const float cx = dW / 2.0f + 2.0f, cy = dH / 2.0f + 2.0f;
    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::translation (cx, cy));
        // Counts down from the fractional n, so the rings move outwards smoothly as the value
        // grows. With n at 3.5 and d at 70, step is 10 and the radii are 35, 25, 15 and 5; the
        // first coincides with the outer ring drawn after the loop.
        for (double k = n; k >= 0.0; k -= 1.0)
        {
            const float half = (float) k * step;
            g.drawEllipse (-half, -half, 2.0f * half, 2.0f * half, 2.0f);
        }
    }
    g.drawEllipse (cx - d / 2.0f, cy - d / 2.0f, d, d, 2.0f);
}

//==============================================================================
CubeSlider::CubeSlider (bool highResolutionText) : DialSlider (highResolutionText)
{
}

float CubeSlider::fillLevel() const
{
    const float v = 0.707f * (float) juce::jmin (getWidth(), juce::jmax (0, getHeight() - getTextBoxHeight()));
    // Dividing by the maximum gives NaN when the range is 0 to 0, which the next check turns into
    // an empty box.
    double proportion = (getValue() - getMinimum()) / getMaximum();
    if (std::isnan (proportion))
        proportion = 0.0;
    // Rounding up makes the smallest step above the minimum visible. In a picture area 100 pixels
    // square v is 70.7, so 64 of 127 gives 35.6 and thus 36 pixels.
    return (float) std::ceil (proportion * v);
}

void CubeSlider::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF1E1E1E));
    if (findLookAndFeelCorvanel (*this) == nullptr)
        return;
    const auto colour = pointerColour();

    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::translation (0.15f * (float) getWidth() + 2.0f, 0.0f));
    // Must match the v in fillLevel, or the filling would not fit the box. The drawing reaches
    // down to 1.4 v, which is 0.99 of the shorter side.
    const float v = 0.707f * (float) juce::jmin (getWidth(), juce::jmax (0, getHeight() - getTextBoxHeight()));

    g.setColour (colour);
    juce::Path squares;
    // The back square comes first, then the front one, shifted left and down. The four edges below
    // join their matching corners.
    squares.addRectangle (0.42f * v, 0.08f * v, v, v);
    squares.addRectangle (0.02f * v, 0.4f * v, v, v);
    g.strokePath (squares, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));

    juce::Path edges;
    auto edge = [&edges] (float x1, float y1, float x2, float y2) {
        edges.startNewSubPath (x1, y1);
        edges.lineTo (x2, y2);
    };
    edge (0.42f * v, 1.08f * v, 0.02f * v, 1.4f * v);
    edge (0.42f * v - 0.25f, 0.08f * v, 0.02f * v - 0.25f, 0.4f * v);
    edge (1.42f * v, 0.08f * v, 1.02f * v, 0.4f * v);
    edge (1.42f * v + 0.127191f, 1.08f * v, 1.02f * v + 0.577541f, 1.4f * v);
    g.strokePath (edges, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const float l = fillLevel();
    auto quad = [] (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, juce::Point<float> d) {
        juce::Path p;
        p.startNewSubPath (a);
        p.lineTo (b);
        p.lineTo (c);
        p.lineTo (d);
        p.closeSubPath();
        return p;
    };
    // The surface of the filling: the floor of the box, at 1.08 v behind and 1.4 v in front,
    // raised by l. The side and front faces reach from that surface down to the floor.
    const auto top = quad ({ 1.42f * v, 1.08f * v - l }, { 0.42f * v, 1.08f * v - l }, { 0.02f * v, 1.4f * v - l },
                           { 1.02f * v, 1.4f * v - l });
    const auto side = quad ({ 1.42f * v, 1.08f * v }, { 1.42f * v, 1.08f * v - l }, { 1.02f * v, 1.4f * v - l },
                            { 1.02f * v, 1.4f * v });
    const auto front = quad ({ 0.02f * v, 1.4f * v - l }, { 1.02f * v, 1.4f * v - l }, { 1.02f * v, 1.4f * v },
                             { 0.02f * v, 1.4f * v });

    const auto grey = colour.withSaturation (0.0f);
    const std::array<const juce::Path*, 3> faces { &top, &side, &front };
    const std::array<juce::uint8, 3> greyAlpha { 26, 51, 102 };
    const std::array<juce::uint8, 3> colourAlpha { 89, 128, 166 };
    // Grey goes under the colour on all three faces. Alpha rises from top to side to front in both
    // passes, which makes the front look the most solid.
    for (size_t i = 0; i < faces.size(); ++i)
    {
        g.setColour (grey.withAlpha (greyAlpha[i]));
        g.fillPath (*faces[i]);
    }
    for (size_t i = 0; i < faces.size(); ++i)
    {
        g.setColour (colour.withAlpha (colourAlpha[i]));
        g.fillPath (*faces[i]);
    }
}

//==============================================================================
juce::Point<float> OverdriveSlider::shapePoint (int i)
{
    const double a = (double) i / 256.0 * juce::MathConstants<double>::twoPi;
    // Maps noise from -1 .. 1 to 0 .. 1. The radius then runs from 1.1 down to 0.4, so the outline
    // stays clear of the centre.
    const double n = (ImprovedNoise::noise ((double) i / 256.0 * 78.0, 0.6, 1.0) + 1.0) / 2.0;
    const double radius = 1.1 - 0.7 * n;
    return { (float) (radius * std::cos (a)), (float) (radius * std::sin (a)) };
}

OverdriveSlider::OverdriveSlider() : DialSlider (false)
{
    // Both outlines are computed once, so that paint only has to blend them.
    for (int i = 0; i < pointCount; ++i)
    {
        const double a = (double) i / 256.0 * juce::MathConstants<double>::twoPi;
        circlePoints[(size_t) i] = { (float) std::cos (a), (float) std::sin (a) };
        shapePoints[(size_t) i] = shapePoint (i);
    }
    setName ("Overdrive");
    // Replaces the whole-number steps set by DialSlider. The maximum stays at 127, so typed
    // numbers are still taken unscaled.
    setRange (0.0, 127.0, 0.01);
    setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 20);
}

juce::Path OverdriveSlider::makeRing (float p) const
{
    juce::Path path;
    for (size_t i = 0; i < (size_t) pointCount; ++i)
    {
        // Blending by index works because both arrays use the same angle for the same i. Halfway,
        // a shape point at radius 0.4 lies at 0.7.
        const auto point = shapePoints[i] * p + circlePoints[i] * (1.0f - p);
        if (i == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }
    path.closeSubPath();
    return path;
}

void OverdriveSlider::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF1E1E1E));
    if (findLookAndFeelCorvanel (*this) == nullptr)
        return;

    const auto a = pointerColour();
    const auto dark = hueShade (*this, hue, 2);
    const auto grey = dark.withSaturation (0.0f);
    const auto b = lifted (isMouseButtonDown() ? grey : dark, grey, highlightLevel);

    const double span = getMaximum() - getMinimum();
    const double raw = span > 0.0 ? (getValue() - getMinimum()) / span : 0.0;
    const float p = (float) juce::jlimit (0.0, 1.0, raw);
    // The 20 pixels are the height of the text box set in the constructor.
    const int s = juce::jmin (juce::jmax (0, getHeight() - 20), juce::jmax (0, getWidth()));
    const int x0 = (getWidth() - s) / 2;
    const int y0 = (juce::jmin (getHeight(), s) - s) / 2 + 1;

    const auto ring = makeRing (p);
    const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::curved);
    if (s > 0)
    {
        g.setColour (b);
        g.strokePath (ring, stroke,
                      ring.getTransformToScaleToFit (
                          juce::Rectangle<float> ((float) x0, (float) y0, (float) s, (float) s), true));
        // The same ring again, 4 pixels further in on each side; at 8 pixels or less there is no
        // room for it.
        const float inner = (float) juce::jmax (0, s - 8);
        if (inner > 0.0f)
        {
            g.setColour (a);
            g.strokePath (ring, stroke,
                          ring.getTransformToScaleToFit (
                              juce::Rectangle<float> ((float) x0 + 4.0f, (float) y0 + 4.0f, inner, inner), true));
        }
    }

    // Angles count clockwise from the top: the minimum gives -2.51, the middle 0, straight up, and
    // the maximum 2.51.
    const float t = juce::jmax ((float) raw * pointerSweep - pointerStart, -pointerStart);
    const juce::Point<float> centre ((float) x0 + (float) s / 2.0f, (float) y0 + (float) s / 2.0f);
    g.setColour (a);
    g.drawLine ({ centre, centre.getPointOnCircumference ((float) s / 2.0f - 5.0f, t) }, 2.0f);
}

//==============================================================================
ReverbDecayKnob::ReverbDecayKnob()
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow)
{
    juce::Slider::setScrollWheelEnabled (false);
    setOpaque (true);
    setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 20);
    setRange (1.0, 127.0, 1.0);
}

void ReverbDecayKnob::setKnobValue (double value)
{
    if (value != getValue())
        highlightLevel = 1.0f;
    setValue (value, juce::dontSendNotification);
}

void ReverbDecayKnob::fadeHighlight (float step)
{
    fade (*this, highlightLevel, step);
}

void ReverbDecayKnob::updateTextBox()
{
    // "Inf" replaces the text box at the top of the range.
    if (showsInfinity())
        setTextBoxStyle (juce::Slider::TextBoxBelow, false, 0, 0);
    else
        setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 20);
}

void ReverbDecayKnob::valueChanged()
{
    updateTextBox();
}

void ReverbDecayKnob::paint (juce::Graphics& g)
{
    auto* laf = findLookAndFeelCorvanel (*this);
    if (laf == nullptr)
        return;
    // setKnobValue changes the value without notification, so valueChanged does not run for it;
    // the text box is brought up to date here instead.
    updateTextBox();
    g.fillAll (HuePalette::shades (hue).darkest);

    const auto pointer = lifted (isMouseButtonDown() ? white : HuePalette::shades (hue).bright, white, highlightLevel);
    const int a = juce::jmax (0, getHeight() - 20);
    const int d = juce::jmin (a, getWidth());
    const juce::Rectangle<float> q ((float) ((getWidth() - d) / 2), (float) ((a - d) / 2 + 1), (float) d, (float) d);

    g.setColour (pointer.withAlpha ((juce::uint8) 0x57));
    g.drawRect (q, 2.0f);
    g.drawLine (q.getX(), q.getCentreY(), q.getRight(), q.getCentreY(), 0.5f);
    g.drawLine (q.getCentreX(), q.getY(), q.getCentreX(), q.getBottom(), 0.5f);
    const auto inset = q.reduced (1.0f);
    // The inset circle has no area once the square is 2 pixels wide or less.
    if (! inset.isEmpty())
        g.drawEllipse (inset, 2.0f);

    double proportion = (getValue() - getMinimum()) / getMaximum();
    if (std::isnan (proportion))
        proportion = 0.0;
    // At the minimum s is 0 and the cube shrinks to almost a point. With d at 100, value 127 on a
    // range of 1 to 127 gives 63.5. The figure is 1.48 s wide, so it stays within the square.
    const float s = (float) proportion * 0.64f * (float) d;
    const juce::Point<float> o (q.getX() + ((float) d - s) / 2.0f, q.getY() + ((float) d - s) / 2.0f);

    g.setColour (pointer);
    // Both faces list their corners in the same order, clockwise from the top left. The loop
    // relies on this to join f[i] to bk[i], and its modulo closes each face.
    const juce::Point<float> f[4] { o + juce::Point<float> (-0.24f * s, 0.16f * s - 0.656237f),
                                    o + juce::Point<float> (0.76f * s, 0.16f * s),
                                    o + juce::Point<float> (0.76f * s, 1.16f * s),
                                    o + juce::Point<float> (-0.24f * s, 1.16f * s) };
    const juce::Point<float> bk[4] { o + juce::Point<float> (0.24f * s, -0.12f * s),
                                     o + juce::Point<float> (1.24f * s, -0.12f * s),
                                     o + juce::Point<float> (1.24f * s, 0.88f * s),
                                     o + juce::Point<float> (0.24f * s, 0.88f * s) };
    for (int i = 0; i < 4; ++i)
    {
        g.drawLine ({ f[i], f[(i + 1) % 4] }, 1.0f);
        g.drawLine ({ bk[i], bk[(i + 1) % 4] }, 1.0f);
        g.drawLine ({ f[i], bk[i] }, 1.0f);
    }

    if (showsInfinity())
    {
        const int m = juce::jmin (a, 20);
        g.setColour (white);
        g.setFont (CorvanelFonts::atHeight ("Grotesk Text 55", 13.0f));
        g.drawText ("Inf", 0, a - m + 1, getWidth(), m, juce::Justification::centred, true);
    }
}
