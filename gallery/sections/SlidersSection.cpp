/*
 * Presents the slider widgets over a sweep of hues, with the value rising as the hue does in most
 * cells. The local spread maps the hue onto a range, and dial applies the value and highlight to
 * the larger dials and returns them as plain components. Callers of dial that need a range set it
 * beforehand. Small text box and vertical sliders are grouped into strips, which take ownership of
 * them. The whole table is registered by a constant during static initialisation.
 */
#include "GallerySection.h"

#include "ui/widgets/formatters/ValueFormatters.h"
#include "ui/widgets/sliders/DialSliders.h"
#include "ui/widgets/sliders/TextBoxSlider.h"
#include "ui/widgets/sliders/VerticalSlider.h"

namespace gallery
{
namespace
{
    double spread (int hue, double lo, double hi)
    {
        // Dividing by 16.0 avoids integer division, which would give 0 for hues below 16. Hue 0
        // yields lo, hue 16 yields hi, and hue 4 in 0 to 127 yields 31.75.
        return lo + (hue / 16.0) * (hi - lo);
    }

    template <typename Dial>
    std::unique_ptr<juce::Component> dial (int hue, std::unique_ptr<Dial> d, double value)
    {
        // The dial arrives by value, so this function owns it until the return hands it on as the
        // base type.
        d->setKnobValue (value);
        // Odd hues are partly lit and even ones dark, the reverse of the even rule used for the
        // vertical sliders below.
        d->highlightLevel = hue % 2 == 0 ? 0.0f : 0.6f;
        return d;
    }

    const GallerySection::Registrar sliders { GallerySection {
        "Sliders",
        51,
        {
            { "CircleSlider", 80,
              [] (int hue) {
                  auto d = std::make_unique<CircleSlider> (true);
                  d->setRange (0, 32512, 1);
                  // The spread is rounded to match the range's step of 1, so hue 8 gives 16256 and
                  // hue 1 gives 2032.
                  return dial (hue, std::move (d), std::round (spread (hue, 0, 32512)));
              } },
            { "CubeSlider", 80,
              [] (int hue) {
                  auto d = std::make_unique<CubeSlider> (true);
                  d->setRange (0, 32512, 1);
                  return dial (hue, std::move (d), std::round (spread (hue, 0, 32512)));
              } },
            { "OverdriveSlider", 90,
              [] (int hue) { return dial (hue, std::make_unique<OverdriveSlider>(), spread (hue, 0, 127)); } },
            { "ReverbDecayKnob (Inf at 128)", 90,
              [] (int hue) {
                  auto d = std::make_unique<ReverbDecayKnob>();
                  d->setRange (1, 128, 1);
                  // The lower end is 1, not 0, so hue 8 gives 64.5, rounded to 65, and hue 16
                  // reaches the 128 named in the title. This knob bypasses dial because it stays
                  // unlit at all hues.
                  d->setKnobValue (std::round (spread (hue, 1, 128)));
                  d->highlightLevel = 0.0f;
                  return std::unique_ptr<juce::Component> (std::move (d));
              } },
            { "TextBoxSlider / bipolar / icon / HighResultion", 22,
              [] (int hue) {
                  auto strip = std::make_unique<Strip>();
                  auto plain = std::make_unique<TextBoxSlider>();
                  plain->setValue (hue * 7, juce::dontSendNotification);
                  auto bipolar = std::make_unique<TextBoxSlider>();
                  bipolar->setRange (-64, 63, 1);
                  // Steps of 8 from the lower end put the centre at hue 8, which gives 0; hue 15
                  // gives 56.
                  bipolar->setValue (hue * 8 - 64, juce::dontSendNotification);
                  if (hue == 16)
                  {
                      // The last hue serves to show the disabled look, with this text set for it.
                      bipolar->setDisabledText ("OFF");
                      bipolar->setEnabled (false);
                  }
                  auto icon = std::make_unique<TextBoxSlider> (multiplierIconFormatter);
                  icon->setRange (0, 23, 1);
                  icon->setValue (hue, juce::dontSendNotification);
                  // Icon and text come from two different formatters: the constructor took the one
                  // for the icon, and this function supplies the text for the same value.
                  icon->textFromValueFunction = [] (double v) { return multiplierFormatter (v); };
                  icon->boxWidthMode = 1;
                  auto fine = std::make_unique<HighResultionTextBoxSlider>();
                  fine->boxWidthMode = 2;
                  // Hue 16 reaches 32000, a much finer scale than in the other three boxes.
                  fine->setValue (hue * 2000, juce::dontSendNotification);
                  strip->add (std::move (plain), 24);
                  strip->add (std::move (bipolar), 24);
                  strip->add (std::move (icon), 32);
                  // The first three boxes get fixed widths adding up to 80; this one is added
                  // without a width, leaving its size to the strip.
                  strip->add (std::move (fine));
                  return std::unique_ptr<juce::Component> (std::move (strip));
              } },
            { "ModulationSlider", 16,
              [] (int hue) {
                  auto m = std::make_unique<ModulationSlider>();
                  m->dotColour = juce::Colour (0xFFF0F0F0);
                  // The value is not rounded here, so hue 1 passes 7.9375.
                  m->setValue (spread (hue, 0, 127));
                  return std::unique_ptr<juce::Component> (std::move (m));
              } },
            { "VerticalSlider", 100,
              [] (int hue) {
                  auto strip = std::make_unique<Strip>();
                  for (int i = 0; i < 2; ++i)
                  {
                      // The raw pointer is kept because the inner slider is still configured after
                      // VerticalSlider has received it.
                      auto* inner = new VerticalSlider::ExtendedSlider();
                      inner->setHue (hue);
                      auto v = std::make_unique<VerticalSlider> (i == 0 ? "Level" : "Tick", 0, inner);
                      if (i == 1)
                          inner->setRange (0, 4, 1);
                      // The second slider's range of 0 to 4 matches hue % 5, which cannot leave
                      // it. Hue 7 gives 56 on the first slider and 2 on the second.
                      v->setValue (i == 0 ? hue * 8 : hue % 5, juce::dontSendNotification);
                      inner->highlightLevel = (i == 1 && hue % 2 == 0) ? 1.0f : 0.0f;
                      strip->add (std::move (v));
                  }
                  return std::unique_ptr<juce::Component> (std::move (strip));
              } },
        },
    } };
}   // namespace
}   // namespace gallery
