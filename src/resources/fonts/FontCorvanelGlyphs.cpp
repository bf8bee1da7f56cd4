/*
 * Draws every icon from a handful of path helpers and hands the results out as a list, as single
 * outlines or as a whole typeface. One table pairs each character with its meaning and a drawing
 * function, and all three public functions read that table, so a new entry there reaches all of
 * them. A drawing usually starts as a centre line made by graph, wave or polyline, is widened by
 * stroked into a fillable outline and, when it has several parts, is merged by combined. Nothing
 * is drawn until an outline or a typeface is asked for.
 */
#include "resources/fonts/FontCorvanelGlyphs.h"

#include <cmath>
#include <functional>
#include <initializer_list>

namespace FontCorvanelGlyphs
{
namespace
{
    using Point = juce::Point<float>;

    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    // In design units. Half of it lies on each side of the centre line, so a line drawn from x 10
    // to 90 covers 6.5 to 93.5 with its round ends; keep centre lines at least 3.5 units inside
    // the square.
    constexpr float lineWidth = 7.0f;
    constexpr float ascent = 0.8f;   // of the font height; the design square spans ascent + descent

    // A glyph is filled, not stroked, so an open centre line has to become a closed outline around
    // itself first. Joints are curved and ends rounded.
    juce::Path stroked (const juce::Path& centreLine, float thickness = lineWidth)
    {
        juce::Path outline;
        juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (outline, centreLine);
        return outline;
    }

    // The path stays open: the last point is not joined to the first. An empty list gives an empty
    // path.
    juce::Path polyline (std::initializer_list<Point> points)
    {
        juce::Path path;
        bool first = true;

        for (auto p : points)
        {
            if (first)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
            first = false;
        }

        return path;
    }

    // The line y = f(x) for x from x0 to x1, sampled finely enough to look smooth.
    juce::Path graph (float x0, float x1, const std::function<float (float)>& f, int steps = 64)
    {
        juce::Path path;
        // The first sample opens the sub-path, so steps segments need steps + 1 samples. With the
        // default 64 steps, a curve 80 units wide gets a point every 1.25 units.
        path.startNewSubPath (x0, f (x0));

        for (int i = 1; i <= steps; ++i)
        {
            // Each x is computed from the index rather than by adding a step, so rounding errors
            // do not build up and the last point lands on x1, where some glyphs go on drawing.
            const auto x = x0 + (x1 - x0) * static_cast<float> (i) / static_cast<float> (steps);
            path.lineTo (x, f (x));
        }

        return path;
    }

    // One cycle over x 10 .. 90: t runs from 0 to 1.
    juce::Path wave (const std::function<float (float)>& f)
    {
        // Maps x 10 to t 0, x 50 to 0.5 and x 90 to 1. Capturing f by reference is fine because
        // graph has finished calling the lambda before this function returns.
        return graph (10.0f, 90.0f, [&f] (float x) { return f ((x - 10.0f) / 80.0f); });
    }

    // Goes from 0 at from to 1 at to, level at both ends, and stays at 0 or 1 outside. The two
    // limits must differ, as their distance is the divisor. For x 68 between 56 and 80, t is 0.5
    // and so is the result.
    float smoothStep (float x, float from, float to)
    {
        const auto t = juce::jlimit (0.0f, 1.0f, (x - from) / (to - from));
        return t * t * (3.0f - 2.0f * t);
    }

    // A bell curve: 1 at the centre, about 0.37 one width away and practically 0 at three widths.
    // The width must not be 0.
    float bump (float x, float centre, float width)
    {
        const auto d = (x - centre) / width;
        return std::exp (-d * d);
    }

    // Filter responses: level 38 is the pass band, 86 the stop band.
    constexpr float pass = 38.0f;
    // The larger number is the lower level, because y grows downwards. Adding to a curve therefore
    // pushes it down (a notch) and subtracting lifts it (a peak).
    constexpr float stop = 86.0f;

    // Runs slightly wider than the waveforms, from 8 to 92. This range is symmetric about 50, so a
    // high pass can be had by giving a low pass 100 - x.
    juce::Path response (const std::function<float (float)>& f)
    {
        return stroked (graph (8.0f, 92.0f, f));
    }

    // The slope would end at x 96, beyond the last drawn point at 92, so the curve is still
    // falling slightly at the edge. Halfway, at x 63, it stands at 38 + 48 * 0.5 = 62.
    float lowPass1 (float x)
    {
        return pass + (stop - pass) * smoothStep (x, 30.0f, 96.0f);
    }
    // Falls over 24 units instead of 66, which makes it look steeper. The bump is the resonance:
    // at x 55 the fall has not begun, so the curve stands at 38 - 16 = 22, above the pass band.
    float lowPass2 (float x)
    {
        return pass + (stop - pass) * smoothStep (x, 56.0f, 80.0f) - 16.0f * bump (x, 55.0f, 6.0f);
    }

    juce::Path circle (float cx, float cy, float r)
    {
        juce::Path path;
        path.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
        return path;
    }

    // The radius is that of the centre line. A ring of radius 38 and thickness 6 reaches from 35
    // to 41.
    juce::Path ring (float cx, float cy, float r, float thickness = lineWidth)
    {
        return stroked (circle (cx, cy, r), thickness);
    }

    juce::Path combined (std::initializer_list<juce::Path> parts)
    {
        juce::Path path;
        for (const auto& part : parts)
            path.addPath (part);
        // Parts may overlap, as the two strokes of a cross do. Under the even-odd rule the overlap
        // would be cut out as a hole.
        path.setUsingNonZeroWinding (true);
        return path;
    }

    juce::Path roundedSquare (float x, float y, float size, float corner)
    {
        juce::Path path;
        path.addRoundedRectangle (x, y, size, size, corner);
        return path;
    }

    // The drawing is kept as a function, so listing the glyphs costs no path building. The meaning
    // must point to text that lives as long as the program, such as a literal, because the
    // catalogue copies only the pointer.
    struct Glyph
    {
        juce::juce_wchar character;
        const char* meaning;
        std::function<juce::Path()> draw;
    };

    // The table is built on the first call and kept until the program ends, so references to it
    // stay valid. Its order is the order of the catalogue.
    const std::vector<Glyph>& glyphs()
    {
        static const std::vector<Glyph> all {
            // Filter responses
            { 'j', "low pass", [] { return response (lowPass1); } },
            { 'k', "2-pole low pass, 12 dB/oct", [] { return response (lowPass2); } },
            { 'h', "1-pole high pass", [] { return response ([] (float x) { return lowPass1 (100.0f - x); }); } },
            { 'i', "2-pole high pass", [] { return response ([] (float x) { return lowPass2 (100.0f - x); }); } },
            { 'f', "band pass",
              [] { return response ([] (float x) { return stop - 56.0f * bump (x, 50.0f, 15.0f); }); } },
            { 'e', "band stop, notch",
              [] { return response ([] (float x) { return pass + 50.0f * bump (x, 50.0f, 8.0f); }); } },
            { 'l', "peak, equaliser",
              [] { return response ([] (float x) { return 60.0f - 38.0f * bump (x, 50.0f, 9.0f); }); } },
            { '@', "low shelf",
              [] { return response ([] (float x) { return 32.0f + 36.0f * smoothStep (x, 34.0f, 66.0f); }); } },
            { '0', "high shelf",
              [] { return response ([] (float x) { return 68.0f - 36.0f * smoothStep (x, 34.0f, 66.0f); }); } },
            { '=', "double notch",
              [] {
                  // The bumps are far enough apart not to disturb each other: at x 33 the second
                  // adds practically nothing and the curve stands at 38 + 48 = 86, the stop level.
                  return response (
                      [] (float x) { return pass + 48.0f * (bump (x, 33.0f, 6.0f) + bump (x, 67.0f, 6.0f)); });
              } },
            { '>', "low pass with notch",
              [] {
                  return response ([] (float x) {
                      // The notch bottoms out at 38 + 44 = 82 at x 36, and the curve is back at
                      // the pass level by x 60, where the final fall begins.
                      return pass + 44.0f * bump (x, 36.0f, 6.0f) + (stop - pass) * smoothStep (x, 60.0f, 90.0f);
                  });
              } },

            // Waveforms
            { 'X', "sine",
              [] { return stroked (wave ([] (float t) { return 50.0f - 30.0f * std::sin (twoPi * t); })); } },
            { 'S', "asymmetric sine",
              [] {
                  return stroked (wave ([] (float t) {
                      // The upper half wave takes 60 % of the cycle and is 34 high, the lower one
                      // 40 % and 18 deep. Both pass through 50 at t 0.6, so the halves join
                      // without a step.
                      return t < 0.6f ? 50.0f - 34.0f * std::sin (juce::MathConstants<float>::pi * t / 0.6f)
                                      : 50.0f + 18.0f * std::sin (juce::MathConstants<float>::pi * (t - 0.6f) / 0.4f);
                  }));
              } },
            { 'y', "triangle",
              [] {
                  return stroked (polyline ({ { 10, 50 }, { 30, 20 }, { 70, 80 }, { 90, 50 } }));
              } },
            { 'Y', "sine-saw",
              [] {
                  // Only the first half of a sine cycle: it peaks at y 20 at x 30 and is back at
                  // 50 at x 50, where the saw part takes over.
                  auto path = graph (10.0f, 50.0f,
                                     [] (float x) { return 50.0f - 30.0f * std::sin (twoPi * (x - 10.0f) / 80.0f); });
                  // Drops straight down at the middle, then ramps up and returns to the centre
                  // level, so the cycle ends at the height where it began.
                  path.lineTo (50.0f, 80.0f);
                  path.lineTo (90.0f, 20.0f);
                  path.lineTo (90.0f, 50.0f);
                  return stroked (path);
              } },
            { '~', "saw",
              [] {
                  return stroked (polyline ({ { 10, 20 }, { 50, 80 }, { 50, 20 }, { 90, 80 } }));
              } },
            { '[', "square",
              [] {
                  return stroked (
                      polyline ({ { 10, 80 }, { 10, 20 }, { 50, 20 }, { 50, 80 }, { 90, 80 }, { 90, 20 } }));
              } },
            { 'a', "ring modulator",
              [] {
                  // The ends of the cross lie about 31 units from the centre, just short of the
                  // ring's centre line at 32, so they merge into the ring without sticking out.
                  return combined ({ ring (50, 50, 32), stroked (polyline ({ { 28, 28 }, { 72, 72 } })),
                                     stroked (polyline ({ { 72, 28 }, { 28, 72 } })) });
              } },
            { 'z', "exponential",
              [] {
                  auto path = graph (10.0f, 90.0f, [] (float x) {
                      const auto t = (x - 10.0f) / 80.0f;
                      // Subtracting 1 and dividing by the full rise scales the curve to run
                      // exactly from y 80 to y 20. At t 0.5 it has covered only about 18 % of the
                      // way and stands near 69.
                      return 80.0f - 60.0f * (std::exp (3.0f * t) - 1.0f) / (std::exp (3.0f) - 1.0f);
                  });
                  // Closes the cycle with a vertical drop to the starting level.
                  path.lineTo (90.0f, 80.0f);
                  return stroked (path);
              } },
            { '{', "ramp",
              [] {
                  return stroked (polyline ({ { 10, 80 }, { 62, 20 }, { 90, 20 } }));
              } },
            { 'B', "random (sample and hold)",
              [] {
                  // Two points share each x where the level changes, which makes the jumps
                  // vertical.
                  return stroked (polyline ({ { 10, 56 },
                                              { 24, 56 },
                                              { 24, 28 },
                                              { 40, 28 },
                                              { 40, 78 },
                                              { 56, 78 },
                                              { 56, 40 },
                                              { 72, 40 },
                                              { 72, 64 },
                                              { 90, 64 } }));
              } },
            { ':', "rectified sine",
              [] {
                  // The curve touches 74 at t 0, 0.5 and 1 and peaks at 24 in between. The 32nd of
                  // the 64 steps falls exactly on t 0.5, so the sharp corner there is not cut off.
                  return stroked (wave ([] (float t) { return 74.0f - 50.0f * std::abs (std::sin (twoPi * t)); }));
              } },
            { ';', "pulse",
              [] {
                  return stroked (polyline ({ { 10, 76 },
                                              { 28, 76 },
                                              { 28, 24 },
                                              { 40, 24 },
                                              { 40, 76 },
                                              { 68, 76 },
                                              { 68, 24 },
                                              { 80, 24 },
                                              { 80, 76 },
                                              { 90, 76 } }));
              } },
            { 'Z', "sine at double rate",
              [] { return stroked (wave ([] (float t) { return 50.0f - 30.0f * std::sin (2.0f * twoPi * t); })); } },
            { 'W', "rounded square",
              [] {
                  return stroked (wave ([] (float t) {
                      // The tanh flattens the tops of the sine. Dividing by tanh (4) brings the
                      // peak back to exactly 1, so the wave still spans y 20 to 80.
                      return 50.0f - 30.0f * std::tanh (4.0f * std::sin (twoPi * t)) / std::tanh (4.0f);
                  }));
              } },
            { 'q', "click",
              [] {
                  return stroked (
                      polyline ({ { 10, 56 }, { 36, 56 }, { 44, 16 }, { 54, 86 }, { 62, 56 }, { 90, 56 } }));
              } },
            { 'n', "noise",
              [] {
                  // Fixed points, so the picture is the same each time. They lie close together,
                  // and the thinner line keeps the gaps between the peaks open.
                  return stroked (polyline ({ { 10, 52 },
                                              { 16, 30 },
                                              { 22, 66 },
                                              { 28, 40 },
                                              { 34, 78 },
                                              { 40, 24 },
                                              { 46, 58 },
                                              { 52, 36 },
                                              { 58, 72 },
                                              { 64, 28 },
                                              { 70, 62 },
                                              { 76, 44 },
                                              { 82, 70 },
                                              { 90, 48 } }),
                                  5.0f);
              } },

            // Envelope modes
            { '?', "attack-hold-decay",
              [] {
                  return stroked (polyline ({ { 10, 82 }, { 26, 20 }, { 50, 20 }, { 90, 82 } }));
              } },
            { 'E', "attack-hold-decay upside down",
              [] {
                  // The upright envelope mirrored: each y becomes 102 - y, so a change to one of
                  // the two glyphs needs the same change in the other.
                  return stroked (polyline ({ { 10, 20 }, { 26, 82 }, { 50, 82 }, { 90, 20 } }));
              } },
            { '<', "attack-decay-sustain-release",
              [] {
                  return stroked (polyline ({ { 10, 82 }, { 24, 20 }, { 40, 48 }, { 70, 48 }, { 90, 82 } }));
              } },

            // Symbols
            { 'A', "audio capture",
              [] {
                  // The inner circle is not stroked, so it fills as a solid disc. Its edge at 18
                  // leaves a gap to the ring's inner edge at 30.5.
                  return combined ({ ring (50, 50, 34), circle (50, 50, 18) });
              } },
            { 's', "trash bin",
              [] {
                  juce::Path body;
                  // Left open at the top, so no line runs across beneath the lid, which is a
                  // stroke of its own.
                  body.startNewSubPath (25, 32);
                  body.lineTo (31, 88);
                  body.lineTo (69, 88);
                  body.lineTo (75, 32);
                  return combined ({ stroked (polyline ({ { 16, 24 }, { 84, 24 } })),
                                     stroked (polyline ({ { 40, 24 }, { 40, 13 }, { 60, 13 }, { 60, 24 } }), 6.0f),
                                     stroked (body), stroked (polyline ({ { 43, 42 }, { 44, 78 } }), 5.0f),
                                     stroked (polyline ({ { 57, 42 }, { 56, 78 } }), 5.0f) });
              } },
            { 'r', "keyboard",
              [] {
                  juce::Path frame;
                  frame.addRectangle (8, 24, 84, 52);
                  auto path = stroked (frame, 6.0f);
                  for (int i = 1; i < 6; ++i)
                  {
                      // Five dividers, 14 units apart from x 22 to 78, make six white keys. They
                      // start at y 52, where the black keys end.
                      const auto x = 8.0f + 84.0f * static_cast<float> (i) / 6.0f;
                      path.addPath (stroked (polyline ({ { x, 52 }, { x, 76 } }), 3.0f));
                  }
                  // Leaves out the middle divider at x 50, which gives two groups of two black
                  // keys.
                  for (int i : { 1, 2, 4, 5 })
                  {
                      const auto x = 8.0f + 84.0f * static_cast<float> (i) / 6.0f;
                      path.addRectangle (x - 5.0f, 24.0f, 10.0f, 28.0f);
                  }
                  // The black keys overlap the frame's line at the top; the even-odd rule would
                  // cut those strips out.
                  path.setUsingNonZeroWinding (true);
                  return path;
              } },
            { 'C', "pads",
              [] {
                  juce::Path path;
                  for (int row = 0; row < 3; ++row)
                      for (int column = 0; column < 3; ++column)
                          path.addPath (roundedSquare (10.0f + 29.0f * static_cast<float> (column),
                                                       10.0f + 29.0f * static_cast<float> (row), 22.0f, 4.0f));
                  return path;
              } },
            { '4', "positive polarity",
              [] {
                  return combined ({ ring (50, 50, 38, 6.0f), stroked (polyline ({ { 30, 50 }, { 70, 50 } }), 9.0f),
                                     stroked (polyline ({ { 50, 30 }, { 50, 70 } }), 9.0f) });
              } },
            { '5', "negative polarity",
              [] {
                  return combined ({ ring (50, 50, 38, 6.0f), stroked (polyline ({ { 30, 50 }, { 70, 50 } }), 9.0f) });
              } },
        };

        return all;
    }
}   // namespace

const std::vector<GlyphInfo>& catalogue()
{
    // Filled once, on the first call, from the drawing table. Only the character and the meaning
    // are taken over, so no glyph is drawn here.
    static const std::vector<GlyphInfo> infos = [] {
        std::vector<GlyphInfo> result;
        for (const auto& glyph : glyphs())
            result.push_back ({ glyph.character, glyph.meaning });
        return result;
    }();

    return infos;
}

juce::Path designOutline (juce::juce_wchar character)
{
    // The first entry with the character wins, so characters in the table must be unique. The path
    // is drawn anew at each call and belongs to the caller.
    for (const auto& glyph : glyphs())
        if (glyph.character == character)
            return glyph.draw();

    return {};
}

juce::Typeface::Ptr createTypeface()
{
    auto typeface = new juce::CustomTypeface();
    // The space is also the typeface's default character. It is not in the table, so it gets its
    // empty glyph separately below.
    typeface->setCharacteristics (familyName, "Regular", ascent, ' ');

    // Design units (0 .. 100, y down) to font units (height 1.0, baseline at 0).
    const auto toFontUnits = juce::AffineTransform::scale (0.01f).translated (0.0f, -ascent);

    typeface->addGlyph (' ', {}, 1.0f);

    for (const auto& glyph : glyphs())
    {
        auto path = glyph.draw();
        // Scaling comes before the shift, as the ascent is already in font units. The design point
        // (50, 80) lands on the baseline at (0.5, 0), the top edge at -0.8 and the bottom edge at
        // 0.2.
        path.applyTransform (toFontUnits);
        // The advance of 1.0 equals the font height, so each icon occupies a full square and keeps
        // the margins of its design.
        typeface->addGlyph (glyph.character, path, 1.0f);
    }

    // The reference-counted pointer takes over the typeface here; until then it is held by a plain
    // pointer.
    return juce::Typeface::Ptr (typeface);
}
}   // namespace FontCorvanelGlyphs
