/*
 * Draws a delay's echoes as a row of rings along a time axis, with a text readout of the delay
 * time. The setters limit and store the parameters and ask for a repaint; paint then has
 * computeRings derive the echoes afresh from time, feedback, stereo width and ping-pong. Colours
 * take another path: setHue looks them up and stores them for paint.
 */
#include "ui/widgets/graphs/DelayRingGraph.h"

#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/widgets/FormatHighResValue256.h"
#include "ui/widgets/graphs/GraphColours.h"

#include <cmath>
#include <map>

namespace
{
// Note values of delay times in 128th notes.
const std::map<int, juce::String>& noteNames()
{
    static const std::map<int, juce::String> names {
        { 1, "1/128" }, { 2, "1/64" },  { 3, "1/64." }, { 4, "1/32" },  { 6, "1/32." }, { 8, "1/16" },  { 12, "1/16." },
        { 16, "1/8" },  { 24, "1/8." }, { 32, "1/4" },  { 48, "1/4." }, { 64, "1/2" },  { 96, "1/2." }, { 128, "1/1" },
    };
    return names;
}

constexpr int grownRingHue = 13;
}   // namespace

DelayRingGraph::DelayRingGraph()
{
    setOpaque (true);
}

void DelayRingGraph::setTime (double newTime)
{
    // The lower limit of 1 also keeps the step in computeRings above zero, so its loop always
    // reaches the right edge.
    time = juce::jlimit (1.0, 128.0, newTime);
    repaint();
}

void DelayRingGraph::setFeedback (double newFeedback)
{
    feedback = juce::jlimit (0.0, 198.0, newFeedback);
    repaint();
}

void DelayRingGraph::setStereoWidth (double width)
{
    stereoWidth = juce::jlimit (-64.0, 63.0, width);
    repaint();
}

void DelayRingGraph::setPingPong (int on)
{
    pingPong = on != 0;
    repaint();
}

// The base class is called first because the lookups below read hue.
void DelayRingGraph::setHue (int newHue)
{
    HasHue::setHue (newHue);
    ringColour = graphHueColours (*this, hue).bright;
    grownRingColour = graphHueColours (*this, grownRingHue).bright;
    background = graphHueColours (*this, hue).darkest;
}

// One unit of time is one pixel, and x starts at the axis at 10. Ring y is relative to the middle
// line, which paint makes its origin.
std::vector<DelayRingGraph::Ring> DelayRingGraph::computeRings() const
{
    std::vector<Ring> rings;
    const auto step = juce::roundToInt (time);
    // At full width the rings lie 40 % of the height off the middle: height 100 and width 32 give
    // 0.5 * 40 = 20, down towards the R label. Ping-pong flips the side on every echo.
    const auto dy = static_cast<float> (stereoWidth / 64.0 * juce::roundToInt (getHeight() * 0.4));
    float d = 16.0f;
    int x = step + 10;
    float sign = 1.0f;
    for (;;)
    {
        // The ring is added before the tests, so there is always at least one, and the first to
        // exceed 100 is still drawn as the last.
        rings.push_back ({ static_cast<float> (x), pingPong ? dy * sign : dy, d, d > 16.0f });
        if (d > 100.0f)
            break;
        x += step;
        if (x >= getWidth())
            break;
        // Feedback scales each diameter: 50 gives 16, 8, 4 and so on, while 198 gives 16, 31.7,
        // 62.7 and 124.2, then stops. At 100 the size stays 16, and only the right edge ends the
        // loop.
        d = d * static_cast<float> (feedback) / 100.0f;
        if (d <= 0.01f)
            break;
        sign = -sign;
    }
    return rings;
}

// A whole number with a note name shows that name, so 32 reads "Note: 1/4"; 33 has none and reads
// "Time: 33". Fractional times are passed on in 256ths, 32.5 as 8320.
juce::String DelayRingGraph::readoutText (double t)
{
    const auto whole = static_cast<int> (t);
    if (std::abs (t - whole) <= 0.001)
    {
        const auto& names = noteNames();
        if (const auto found = names.find (whole); found != names.end())
            return "Note: " + found->second;
        return "Time: " + juce::String (whole);
    }
    return "Time: " + formatHighResValue256 (static_cast<int> (t * 256.0));
}

void DelayRingGraph::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();
    g.fillAll (background);

    // Axes and beat ticks.
    g.setColour (ringColour.withAlpha (static_cast<juce::uint8> (0x66)));
    g.fillRect (9, 0, 1, height);
    g.fillRect (10, 0, 1, height);
    const auto middle = height / 2;
    g.fillRect (0, middle, width, 1);
    const struct
    {
        int spacing;
        int halfLength;
    } ticks[] = { { 128, 20 }, { 64, 10 }, { 32, 6 } };
    // The spacings are multiples of each other, so ticks overlap; the colour is translucent, which
    // makes shared positions stronger.
    for (const auto& tick : ticks)
        for (int x = 10; x < width && width > 10; x += tick.spacing)
            g.fillRect (x, middle - tick.halfLength, 1, 2 * tick.halfLength);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (0, juce::roundToInt (height * 0.5));
        for (const auto& ring : computeRings())
        {
            g.setColour (ring.grown ? grownRingColour : ringColour);
            g.fillEllipse (ring.x - ring.diameter / 2.0f, ring.y - ring.diameter / 2.0f, ring.diameter, ring.diameter);
        }
    }

    const auto lightenChannel = [] (juce::uint8 c) {
        // Moves a channel towards white, keeping about 43 % of its distance: 0 becomes 144 and 255
        // stays 255.
        return static_cast<juce::uint8> (255.0f - static_cast<float> (255 - c) * 0.43478262f);
    };
    g.setColour (juce::Colour (lightenChannel (ringColour.getRed()), lightenChannel (ringColour.getGreen()),
                               lightenChannel (ringColour.getBlue()), ringColour.getAlpha()));
    g.setFont (CorvanelFonts::atPoints (CorvanelFonts::text55, 10.0f));

    // These limits keep the text areas from going negative or overlapping in a small component: a
    // height of 20 leaves 12 for the top line and 8 for the bottom.
    const auto left = std::min (width, 13);
    const auto topHeight = std::min (height, 12);
    const auto bottomHeight = std::min (height - topHeight, 12);
    g.drawText ("L", left, 0, width - left, topHeight, juce::Justification::centredLeft, true);
    g.drawText ("R", left, height - bottomHeight, width - left, bottomHeight, juce::Justification::centredLeft, true);
    g.drawText (readoutText (time), left, height - bottomHeight, width - left, bottomHeight,
                juce::Justification::centred, true);
}
