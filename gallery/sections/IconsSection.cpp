/*
 * Adds a section on icons, the maker logo and fonts to the gallery. The constant at the end does
 * the work: its initialiser runs during static initialisation and passes a table whose entries
 * pair a title and a height with a lambda that builds a fresh component. Those components draw
 * themselves from shared resources: the icon paths, the named text faces and the glyph catalogue.
 * The lambdas ignore their int argument, so what they build does not depend on the cell.
 */
#include "GallerySection.h"

#include "resources/fonts/FontCorvanelGlyphs.h"
#include "resources/icons/IconPaths.h"
#include "resources/pictures/MakerLogo.h"
#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/lookandfeel/HasHue.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"
#include "ui/widgets/LogoPart.h"

namespace gallery
{
namespace
{
    // Every glyph of the program's icon font with its character and meaning.
    class GlyphCatalogue : public juce::Component
    {
    public:
        // Both heightFor and paint work from these two numbers, so the height reserved for the
        // entry and the rows painted into it stay in step when either is changed.
        static constexpr int columns = 12;
        static constexpr int rowHeight = 56;

        // Adding columns - 1 before the integer division rounds up, so a partly filled last row
        // still counts: 24 glyphs give 35 / 12 = 2 rows or 112 pixels, 25 give 36 / 12 = 3 rows or
        // 168. Zero glyphs give height 0.
        static int heightFor (size_t glyphs) { return static_cast<int> ((glyphs + columns - 1) / columns) * rowHeight; }

        void paint (juce::Graphics& g) override
        {
            const auto& catalogue = FontCorvanelGlyphs::catalogue();
            // Integer division keeps the cells on whole pixels and leaves the remainder blank at
            // the right edge: a width of 1000 gives cells of 83 and 4 unused pixels.
            const auto cellWidth = getWidth() / columns;

            for (size_t i = 0; i < catalogue.size(); ++i)
            {
                // Glyphs run left to right, then down. Index 14 lands in column 2 of row 1, so its
                // y is 56.
                const auto x = static_cast<int> (i % columns) * cellWidth;
                const auto y = static_cast<int> (i / columns) * rowHeight;
                const auto& glyph = catalogue[i];

                g.setColour (juce::Colour (0xFF2B2B2B));
                // The inset of 2 on each side leaves a gap of 4 pixels between neighbouring tiles.
                g.fillRect (x + 2, y + 2, cellWidth - 4, rowHeight - 4);
                g.setColour (juce::Colour (0xFFF0F0F0));
                g.setFont (getFontCorvanel (28.0f));
                g.drawText (juce::String::charToString (glyph.character), x + 4, y + 6, 32, 32,
                            juce::Justification::centred);
                g.setFont (CorvanelFonts::atPoints (CorvanelFonts::text75, 10.0f));
                // Text starts 40 pixels in, clear of the 32 pixel glyph box, and stops 4 before
                // the cell's right edge. It therefore needs cells wider than 44 pixels, that is, a
                // component of at least 540.
                g.drawText ("\"" + juce::String::charToString (glyph.character) + "\"", x + 40, y + 6, cellWidth - 44,
                            14, juce::Justification::centredLeft);
                g.setColour (juce::Colour (0xFFA0A0A0));
                g.setFont (CorvanelFonts::atPoints (CorvanelFonts::text55, 9.0f));
                // Up to three lines are allowed, and the minimum horizontal scale of 1.0 stops
                // JUCE from squeezing the letters to fit. The box ends at y + 50, inside the
                // tile's lower edge at y + 54.
                g.drawFittedText (glyph.meaning, x + 40, y + 20, cellWidth - 44, 30, juce::Justification::topLeft, 3,
                                  1.0f);
            }
        }
    };

    // The random LFO waveform icon fitted to the cell in the hue's bright shade.
    class RandomWaveformIcon : public juce::Component, public HasHue
    {
    public:
        void paint (juce::Graphics& g) override
        {
            // The hue palette belongs to this program's own look and feel, so under another one
            // there is no colour to use and the icon stays blank.
            auto* lf = dynamic_cast<LookAndFeelCorvanel*> (&getLookAndFeel());
            if (lf == nullptr)
                return;

            // This is a local copy, so the transform below does not accumulate from one repaint to
            // the next.
            auto path = IconPaths::randomWaveform();
            const auto area = getLocalBounds().toFloat().reduced (6.0f, 4.0f);
            // Passing false gives up the path's proportions, so the wave stretches to fill the
            // whole area. The margins taken off above leave room for the stroke, which reaches 1
            // pixel beyond the path.
            path.applyTransform (path.getTransformToScaleToFit (area, false));
            g.setColour (lf->getHueColours (hue).bright);
            g.strokePath (path, juce::PathStrokeType (2.0f));
        }
    };

    // The glyph entry's height is computed while this object is initialised, so
    // FontCorvanelGlyphs::catalogue() has to work that early.
    const GallerySection::Registrar icons { GallerySection {
        "Icons, logo and fonts",
        40,
        {
            { "Random waveform icon", 30,
              [] (int) { return std::unique_ptr<juce::Component> (std::make_unique<RandomWaveformIcon>()); } },
            { "LogoPart", 38,
              [] (int) {
                  auto logo = std::make_unique<LogoPart>();
                  logo->logo = MakerLogo::createDrawable();
                  logo->deviceName = "Kolvane";
                  return std::unique_ptr<juce::Component> (std::move (logo));
              },
              true },
            { "Text faces", 40,
              [] (int) {
                  struct Faces : juce::Component
                  {
                      void paint (juce::Graphics& g) override
                      {
                          int x = 0;
                          // The samples sit 310 pixels apart and are 300 wide, leaving gaps of 10.
                          // Six of them reach to 5 * 310 + 300 = 1850, so a further face needs a
                          // wider component to be seen.
                          for (auto* name : { CorvanelFonts::text45, CorvanelFonts::text55, CorvanelFonts::text56,
                                              CorvanelFonts::text65, CorvanelFonts::text66, CorvanelFonts::text75 })
                          {
                              g.setColour (juce::Colour (0xFFF0F0F0));
                              g.setFont (CorvanelFonts::atPoints (name, 14.0f));
                              g.drawText (juce::String (name) + " Aa 0123", x, 0, 300, getHeight(),
                                          juce::Justification::centredLeft);
                              x += 310;
                          }
                      }
                  };
                  return std::unique_ptr<juce::Component> (std::make_unique<Faces>());
              },
              true },
            { "FontCorvanel glyphs", GlyphCatalogue::heightFor (FontCorvanelGlyphs::catalogue().size()),
              [] (int) { return std::unique_ptr<juce::Component> (std::make_unique<GlyphCatalogue>()); }, true },
        } } };
}   // namespace
}   // namespace gallery
