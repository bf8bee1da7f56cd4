/*
 * Fills the gallery's knob section with cells that vary by hue. A registrar constant hands over
 * the table during static initialisation, and its lambdas later receive a hue and return a
 * configured knob or a strip of two. Where both knobs of a cell have the same type, pair builds
 * them and applies the lit and disabled states; mixed strips are put together by hand. Values
 * mostly come from spread, which turns the hue and the position in the cell into a point of the
 * given range. They are set without notification where the setter takes that argument.
 */
#include "GallerySection.h"

#include "ui/widgets/formatters/ValueFormatters.h"
#include "ui/widgets/knobs/FadeSlider.h"
#include "ui/widgets/knobs/HighResKnobs.h"
#include "ui/widgets/knobs/ListKnob.h"
#include "ui/widgets/knobs/OscillatorConfigComponent.h"

namespace gallery
{
namespace
{
    // Two instances per cell at values that differ from hue to hue; the second
    // one is lit (highlight 1) on even hues and disabled on hue 16.
    template <typename Make>
    std::unique_ptr<juce::Component> pair (int hue, Make make)
    {
        // The callable is invoked with the hue and the position 0 or 1, and must return a
        // unique_ptr to something with highlightLevel and setEnabled. Its own highlight setting
        // acts as the default, which the loop may then override.
        auto strip = std::make_unique<Strip>();
        for (int i = 0; i < 2; ++i)
        {
            auto knob = make (hue, i);
            if (i == 1 && hue % 2 == 0)
                knob->highlightLevel = 1.0f;
            // Hue 16 is even as well, so its second knob is lit and disabled at once.
            if (i == 1 && hue == 16)
                knob->setEnabled (false);
            // Ownership passes to the strip here and knob is null afterwards, so all changes to it
            // must come before this line.
            strip->add (std::move (knob));
        }
        return strip;
    }

    double spread (int hue, int i, double lo, double hi)
    {
        // The remainder runs from 0 to 16, so t covers 0 to 1 with both ends included. Since 2 and
        // 17 share no factor, hues 0 to 16 give 17 different values for a fixed i. Hue 3 with i =
        // 1 gives 7 / 16 = 0.4375, or 55.5625 in 0 to 127; hue 8 gives the top for i = 0 and wraps
        // to the bottom for i = 1.
        const double t = ((hue * 2 + i) % 17) / 16.0;
        return lo + t * (hi - lo);
    }

    const GallerySection::Registrar knobs { GallerySection {
        "Knobs",
        50,
        {
            { "UnidirectionalKnob (lit on even hues)", 60,
              [] (int hue) {
                  return pair (hue, [] (int h, int i) {
                      auto k = std::make_unique<UnidirectionalKnob> ("Decay");
                      // The spread is fractional, so it is rounded to a whole step: hue 1 with i =
                      // 0 gives 15.875, which becomes 16.
                      k->setKnobValue (std::round (spread (h, i, 0, 127)), juce::dontSendNotification);
                      k->highlightLevel = 0.0f;
                      return k;
                  });
              } },
            { "DuodirectionalKnob", 60,
              [] (int hue) {
                  return pair (hue, [] (int h, int i) {
                      auto k = std::make_unique<DuodirectionalKnob> ("Pan");
                      // This range has no whole number at its middle. Hue 4 with i = 0 gives -0.5,
                      // and std::round goes away from zero, so the knob shows -1.
                      k->setKnobValue (std::round (spread (h, i, -64, 63)), juce::dontSendNotification);
                      k->highlightLevel = 0.0f;
                      return k;
                  });
              } },
            { "BaseKnob label right / centred", 44,
              [] (int hue) {
                  return pair (hue, [] (int h, int i) {
                      auto k = std::make_unique<UnidirectionalKnob> ("Level");
                      k->setLabelPosition (i == 0 ? BaseKnob::labelRight : BaseKnob::labelCentred);
                      k->setKnobValue (std::round (spread (h, i, 0, 127)), juce::dontSendNotification);
                      k->highlightLevel = 0.0f;
                      return k;
                  });
              } },
            { "HighResKnob / UniHighResKnob", 60,
              [] (int hue) {
                  // The two knobs differ in type while pair makes both from one callable with a
                  // single return type, so this cell builds its strip directly.
                  auto strip = std::make_unique<Strip>();
                  auto bi = std::make_unique<HighResKnob> ("Tune");
                  // The positions 0 and 1 passed to spread play the part of i in pair and keep the
                  // two values apart: hue 0 gives 0 here and 2032 for the other knob, hue 8 gives
                  // 32766 and 0.
                  bi->setHighResValue (std::round (spread (hue, 0, 0, 32766)));
                  bi->highlightLevel = 0.0f;
                  auto uni = std::make_unique<UniHighResKnob> ("Time");
                  uni->setHighResValue (std::round (spread (hue, 1, 0, 32512)));
                  // Repeats by hand the rule from pair that the second knob is lit on even hues.
                  uni->highlightLevel = hue % 2 == 0 ? 1.0f : 0.0f;
                  strip->add (std::move (bi));
                  strip->add (std::move (uni));
                  return std::unique_ptr<juce::Component> (std::move (strip));
              } },
            { "ListKnob multiplier / percent", 60,
              [] (int hue) {
                  auto strip = std::make_unique<Strip>();
                  auto mult = std::make_unique<ListKnob> ("Multiplier", 23, multiplierFormatter,
                                                          multiplierIconFormatter);
                  // The offset of 4 makes hues 0 to 16 show the entries 4 to 20.
                  mult->setKnobValue (hue + 4, juce::dontSendNotification);
                  mult->highlightLevel = 0.0f;
                  auto percent = std::make_unique<ListKnob> ("Feedback", 127, percentOf64Formatter, nullptr);
                  percent->setKnobValue (hue * 8, juce::dontSendNotification);
                  percent->highlightLevel = 0.0f;
                  strip->add (std::move (mult));
                  strip->add (std::move (percent));
                  return std::unique_ptr<juce::Component> (std::move (strip));
              } },
            { "ListKnob overdrive / Inf / items", 60,
              [] (int hue) {
                  auto strip = std::make_unique<Strip>();
                  auto drive = std::make_unique<ListKnob> ("Overdrive", 127, overdriveFormatter, nullptr);
                  // Steps of 8 would reach 128 at hue 16, so one is taken off there to end at 127.
                  // Hue 15 still gives 120.
                  drive->setKnobValue (hue * 8 - (hue == 16 ? 1 : 0), juce::dontSendNotification);
                  drive->highlightLevel = 0.0f;
                  auto inf = std::make_unique<ListKnob> ("Osc 1 Decay", 127, infAtMaxFormatter, nullptr);
                  // Hues 15 and 16 both go to 127, the value at which the formatter's special text
                  // is wanted; hue 14 gives 112.
                  inf->setKnobValue (hue >= 15 ? 127 : hue * 8, juce::dontSendNotification);
                  inf->highlightLevel = 0.0f;
                  strip->add (std::move (drive));
                  strip->add (std::move (inf));
                  return std::unique_ptr<juce::Component> (std::move (strip));
              } },
            { "FadeSlider", 60,
              [] (int hue) {
                  auto fade = std::make_unique<FadeSlider> ("Fade");
                  // With i fixed at 0 the values climb from -64 at hue 0 to 63 at hue 8, then
                  // start again at hue 9 with -56.
                  fade->setKnobValue (std::round (spread (hue, 0, -64, 63)), juce::dontSendNotification);
                  fade->highlightLevel = 0.0f;
                  if (hue == 16)
                      fade->setEnabled (false);
                  return std::unique_ptr<juce::Component> (std::move (fade));
              } },
            { "OscillatorConfigComponent", 60,
              [] (int hue) {
                  auto osc = std::make_unique<OscillatorConfigComponent>();
                  osc->setRange (0, 79, 1);
                  // Steps of 5 spread the cells over the range set above: hue 3 gives 15 and hue
                  // 15 gives 75.
                  osc->setKnobValue (hue * 5, juce::dontSendNotification);
                  return std::unique_ptr<juce::Component> (std::move (osc));
              } },
        },
    } };
}   // namespace
}   // namespace gallery
