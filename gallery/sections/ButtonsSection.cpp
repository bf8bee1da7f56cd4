/*
 * Builds sample buttons in fixed states and registers them as one gallery section. The
 * namespace-scope Registrar is constructed during static initialisation, so no function here has
 * to be called to register the section. Its entries pair a caption with a lambda that ignores its
 * int argument and returns a newly built component by unique_ptr, which passes ownership to the
 * caller. Two-state widgets go through offAndOn, while glyph rows and radio selectors are put
 * together in their own lambdas. Toggle states are set with dontSendNotification, so preparing a
 * sample triggers no click handlers or listeners.
 */
#include "GallerySection.h"

#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/widgets/ActionButton.h"
#include "ui/widgets/CustomTabButtons.h"
#include "ui/widgets/FontButton.h"
#include "ui/widgets/LabeledOnOffButton.h"
#include "ui/widgets/RadioButtonSelector.h"

namespace gallery
{
namespace
{
    // An off and an on instance side by side.
    template <typename Make>
    std::unique_ptr<juce::Component> offAndOn (Make make)
    {
        auto strip = std::make_unique<Strip>();
        // The factory runs once per state, false first, so the two samples are separate objects
        // and their order matches captions such as "off / on".
        for (bool on : { false, true })
        {
            auto button = make (on);
            // The state has to be set before the move below, which leaves the local pointer null.
            // It also overrides any toggle state the factory may have set.
            button->setToggleState (on, juce::dontSendNotification);
            strip->add (std::move (button));
        }
        return strip;
    }

    const GallerySection::Registrar buttons { GallerySection {
        "Buttons",
        20,
        {
            { "ActionButton off / on", 24,
              [] (int) {
                  return offAndOn ([] (bool on) { return std::make_unique<ActionButton> (on ? "On" : "Off", ""); });
              } },
            { "ColorfulActionButton off / on", 24,
              [] (int) {
                  return offAndOn (
                      [] (bool on) { return std::make_unique<ColorfulActionButton> (on ? "TRIG" : "FREE", ""); });
              } },
            { "FontActionButton \"4\" / \"5\"", 28,
              [] (int) {
                  // offAndOn is a template over the factory, so this lambda can return the
                  // concrete button type and change its fields first.
                  return offAndOn ([] (bool on) {
                      auto button = std::make_unique<FontActionButton> (on ? "5" : "4");
                      button->font = getFontCorvanel (20.0f);
                      return button;
                  });
              } },
            { "CustomTabButton off / on", 20,
              [] (int) {
                  return offAndOn ([] (bool on) { return std::make_unique<CustomTabButton> (on ? "LFO 2" : "LFO 1"); });
              } },
            { "CustomSectionTabButton off / on", 28,
              [] (int) {
                  return offAndOn (
                      [] (bool on) { return std::make_unique<CustomSectionTabButton> (on ? "FX" : "AMP"); });
              } },
            { "FontButton A s r C (r on)", 24,
              [] (int) {
                  auto strip = std::make_unique<Strip>();
                  for (auto glyph : { "A", "s", "r", "C" })
                  {
                      // The function itself is passed, not a finished font, so the button can ask
                      // for a font at a size of its own.
                      auto button = std::make_unique<FontButton> (glyph, getFontCorvanel);
                      button->margin = 2;
                      // The wrap in juce::String makes this compare text. The glyph is a const
                      // char*, and == on two of those would compare addresses.
                      button->setToggleState (juce::String (glyph) == "r", juce::dontSendNotification);
                      strip->add (std::move (button), 24);
                  }
                  return std::unique_ptr<juce::Component> (std::move (strip));
              } },
            { "ColourfulFontButton X y [ ~ (y on)", 24,
              [] (int) {
                  auto strip = std::make_unique<Strip>();
                  for (auto glyph : { "X", "y", "[", "~" })
                  {
                      auto button = std::make_unique<ColourfulFontButton> (glyph, getFontCorvanel);
                      button->fixedFontSize = 20;
                      button->setToggleState (juce::String (glyph) == "y", juce::dontSendNotification);
                      strip->add (std::move (button), 24);
                  }
                  // Naming the base type gives this lambda the same return type as those that
                  // return offAndOn directly.
                  return std::unique_ptr<juce::Component> (std::move (strip));
              } },
            { "FontButton FontAwesome", 24,
              [] (int) {
                  auto strip = std::make_unique<Strip>();
                  // These code points lie in Unicode's private use area, so they need a font that
                  // defines glyphs there. The font callback scales the size it is given by 0.7: a
                  // size of 20 asks for a 14.0f font.
                  for (juce::juce_wchar glyph : { 0xF077, 0xF078, 0xF106, 0xF107, 0xF023 })
                      strip->add (std::make_unique<FontButton> (
                                      juce::String::charToString (glyph),
                                      [] (int size) { return getFontAwesome (static_cast<float> (size) * 0.7f); }),
                                  20);
                  return std::unique_ptr<juce::Component> (std::move (strip));
              } },
            { "LabeledOnOffButton off / on", 24,
              [] (int) {
                  return offAndOn ([] (bool on) { return std::make_unique<LabeledOnOffButton> (on ? "On" : "Off"); });
              } },
            { "LabeledOnOffButton vertical", 44,
              [] (int) {
                  return offAndOn ([] (bool on) {
                      auto button = std::make_unique<LabeledOnOffButton> (on ? "On" : "Off");
                      // Set while the button is still outside the strip, so its first layout there
                      // already sees the vertical form.
                      button->vertical = true;
                      return button;
                  });
              } },
            { "RadioButtonSelector text (TRIG on)", 24,
              [] (int) {
                  auto selector = std::make_unique<RadioButtonSelector> ("");
                  selector->captionPlacement = RadioButtonSelector::captionHidden;
                  selector->buttonArea = { 0, 0, 34, 20 };
                  selector->gap = 0;
                  for (auto text : { "FREE", "TRIG", "HOLD" })
                      selector->addTextButton (text);
                  // The selector's index and the button's own toggle state are set separately, so
                  // both must name the same entry. Index 1 is "TRIG", the second text added.
                  selector->selectedIndex = 1;
                  selector->buttons[1]->setToggleState (true, juce::dontSendNotification);
                  return std::unique_ptr<juce::Component> (std::move (selector));
              } },
            { "RadioButtonSelector glyphs with caption", 24,
              [] (int) {
                  auto selector = std::make_unique<RadioButtonSelector> ("Amp");
                  selector->buttonArea = { 0, 0, 24, 20 };
                  for (auto glyph : { "E", "?", "<" })
                  {
                      selector->addFontButton (glyph, getFontCorvanel);
                      // The button just added is the last in the list, and it is reached through a
                      // base pointer. The cast result is used at once, so this must stay directly
                      // after addFontButton and that call must append a FontButton.
                      dynamic_cast<FontButton*> (selector->buttons.getLast())->fixedFontSize = 17;
                  }
                  // Index 2 is "<", so the loop above must have added all three glyphs first.
                  selector->buttons[2]->setToggleState (true, juce::dontSendNotification);
                  return std::unique_ptr<juce::Component> (std::move (selector));
              } },
        } } };
}   // namespace
}   // namespace gallery
