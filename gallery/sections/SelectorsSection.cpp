/*
 * Shows the program's selector rows and its separated tab bar, mostly several copies at a time.
 * Rows too wide for a cell per hue go through inHues, which makes five copies, tints them and
 * lines them up in a strip, ignoring the hue passed to the entry. The two bass drum selectors use
 * that hue instead, to choose what is selected. A local struct pairs the tab bar with its pages.
 * Like the other sections, the table is registered by a constant during static initialisation.
 */
#include "GallerySection.h"

#include "ui/widgets/CustomTabButtons.h"
#include "ui/widgets/SeparatedTabs.h"
#include "ui/widgets/selectors/Selectors.h"
#include "ui/panels/machines/controls/BassDrumWaveformSelectors.h"

namespace gallery
{
namespace
{
    // Five instances side by side in hues 1, 4, 7, 10 and 13, each as wide as
    // given (the per-hue cells are too narrow for these rows).
    template <typename Make>
    std::unique_ptr<juce::Component> inHues (int width, Make make)
    {
        // The callable gets the copy's number from 0 to 4, not a hue, and must return a unique_ptr
        // to a component with setHue. The strip takes ownership in the loop, so the hue is set
        // before the move.
        auto strip = std::make_unique<Strip>();
        for (int i = 0; i < 5; ++i)
        {
            auto selector = make (i);
            // Gives 1, 4, 7, 10 and 13. The title of the first entry lists these numbers and has
            // to change with the formula.
            selector->setHue (1 + 3 * i);
            strip->add (std::move (selector), width);
        }
        return strip;
    }

    const GallerySection::Registrar selectors { GallerySection {
        "Selectors and separated tabs",
        52,
        {
            { "TriggerModeSelector (hues 1, 4, 7, 10, 13)", 24,
              [] (int) {
                  return inHues (190, [] (int i) {
                      auto s = std::make_unique<TriggerModeSelector>();
                      s->setSelectedIndex (i % 5);
                      return s;
                  });
              },
              true },
            { "SelectFilterType (analog track)", 20,
              [] (int) {
                  return inHues (190, [] (int i) {
                      const std::vector<int> ids { 0, 2, 4, 5, 9, 6, 10, 7 };
                      auto s = std::make_unique<corvanel::SelectFilterType> (ids);
                      // The setter takes a type id rather than a position, hence the lookup. Steps
                      // of 3 modulo 8 visit positions 0, 3, 6, 1 and 4, which select the ids 0, 5,
                      // 10, 2 and 9.
                      s->setSelectedType (ids[(size_t) (i * 3) % ids.size()], false);
                      return s;
                  });
              },
              true },
            { "SelectFilterType (effects, digital)", 20,
              [] (int) {
                  return inHues (190, [] (int i) {
                      // Copies 0, 2 and 4 offer the eight types of the first list, copies 1 and 3
                      // the three of the second. Both branches spell out the vector type because a
                      // conditional expression cannot take bare braces.
                      const std::vector<int> ids = i % 2 == 0 ? std::vector<int> { 16, 13, 15, 14, 11, 12, 17, 7 }
                                                              : std::vector<int> { 0, 4, 8 };
                      auto s = std::make_unique<corvanel::SelectFilterType> (ids);
                      // Taking the remainder by the list's own size keeps the index valid for
                      // either length: copy 3 wraps to position 0 of the short list and selects id
                      // 0, while copy 4 selects id 11 from the long one.
                      s->setSelectedType (ids[(size_t) i % ids.size()], false);
                      return s;
                  });
              },
              true },
            { "SelectLFOWaveform", 20,
              [] (int) {
                  return inHues (154, [] (int i) {
                      auto s = std::make_unique<SelectLFOWaveform>();
                      // Selects 0, 2, 4, 6 and 1, so no two copies in the row show the same
                      // waveform.
                      s->setSelectedWaveform ((i * 2) % 7, false);
                      return s;
                  });
              },
              true },
            { "BankButtons", 20,
              [] (int) {
                  return inHues (190, [] (int i) {
                      auto s = std::make_unique<BankButtons>();
                      // Gives the banks 0, 3, 6, 1 and 4, again without a repeat.
                      s->setSelectedBank ((i * 3) % 8);
                      return s;
                  });
              },
              true },
            { "BassDrumSharpWaveformSelector", 44,
              [] (int hue) {
                  auto s = std::make_unique<BassDrumSharpWaveformSelector>();
                  // Neighbouring hues differ and the choice repeats after five: hue 7 selects
                  // index 2. The selector below does the same with a cycle of three, where hue 7
                  // gives 1.
                  s->setSelectedIndex (hue % 5);
                  return std::unique_ptr<juce::Component> (std::move (s));
              } },
            { "BassDrumWaveformSelector", 50,
              [] (int hue) {
                  auto s = std::make_unique<BassDrumWaveformSelector>();
                  s->setSelectedIndex (hue % 3);
                  return std::unique_ptr<juce::Component> (std::move (s));
              } },
            { "SeparatedTabButtonBar + SeparatedTabbedComponent", 90,
              [] (int) {
                  struct Demo : juce::Component
                  {
                      Demo()
                      {
                          for (auto name : { "Kit Editor", "Sound Browser" })
                          {
                              auto* b = new CustomSectionTabButton (name);
                              // With a shared group id and click toggling, JUCE switches off the
                              // sibling when one button goes on, so they behave as a single
                              // choice. The group works among children of the same parent.
                              b->setRadioGroupId (3);
                              b->setClickingTogglesState (true);
                              b->setConnectedEdges (juce::Button::ConnectedOnBottom);
                              b->setComponentID ("SectionBtn");
                              bar.addButton (b);
                          }
                          for (auto text : { "kit editor view", "sound browser view" })
                          {
                              auto* content = new juce::Label ({}, text);
                              tabs.contents.add (content);
                              // Unlike addAndMakeVisible, this leaves the label hidden, so that
                              // both pages do not appear on top of each other.
                              tabs.addChildComponent (content);
                          }
                          // Bar and pages are separate objects that this struct does not connect,
                          // so both get index 1, the sound browser. The calls follow the loops
                          // because index 1 needs two entries to exist.
                          bar.setSelectedIndex (1);
                          tabs.setCurrentTab (1);
                          addAndMakeVisible (bar);
                          addAndMakeVisible (tabs);
                      }
                      void resized() override
                      {
                          bar.setBounds (0, 0, getWidth(), 28);
                          // The pages start 2 pixels below the 28 pixel bar and take the remaining
                          // height, 60 of the entry's 90. Their width is fixed at 400 while the
                          // bar spans the whole component.
                          tabs.setBounds (0, 30, 400, getHeight() - 30);
                      }
                      SeparatedTabButtonBar bar;
                      SeparatedTabbedComponent tabs;
                  };
                  return std::unique_ptr<juce::Component> (std::make_unique<Demo>());
              },
              true },
        },
    } };
}   // namespace
}   // namespace gallery
