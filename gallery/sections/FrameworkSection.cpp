/*
 * Shows meters, combo boxes, tabs, stock JUCE widgets and pop-ups as still samples and registers
 * them as one gallery section. The row classes fill themselves in their constructors, giving each
 * child a width and often a caption, and the entry lambdas only create them. Widgets that normally
 * depend on time or user action are put into a state by hand: meters get one block of samples at
 * layout, and menus and tooltips are painted straight into a component. The call-out box is a real
 * one, created inside its sample at the first layout. Of the entries, only the combo box uses the
 * hue it is handed.
 */
#include "GallerySection.h"
#include "MenuDrawing.h"

#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"
#include "ui/widgets/combobox/CustomComboBox.h"
#include "ui/widgets/meters/PlainLevelMeter.h"
#include "ui/widgets/modal/CustomCallOutBox.h"
#include "ui/widgets/tabs/MyTabbedComponent.h"

namespace gallery
{
namespace
{
    // Level meters fed once with a fixed peak (the hold line sits at the peak).
    template <typename Meter>
    class FedMeter : public juce::Component
    {
    public:
        // Leaving out the last argument gives a default juce::Colour, which is transparent, and
        // the constructor reads that as "no special colours". The peak is only stored here; the
        // meter receives it in resized().
        FedMeter (float peak, bool db, bool label, juce::Colour top = {})
        {
            meter.dbScale = db;
            meter.showPeakLabel = label;
            meter.topColour = top;
            // The mark gets a visible orange only when a top colour was given, so the plain
            // samples keep a transparent mark.
            meter.markColour = top.isTransparent() ? juce::Colour() : juce::Colour (0xffffa500);
            addAndMakeVisible (meter);
            peakValue = peak;
        }

        // Sets the meter's bounds, then feeds it, so the samples arrive when it already has its
        // size. A further resize feeds the same block again.
        void resized() override
        {
            meter.setBounds (getLocalBounds());
            // The peak appears with both signs, so the block swings evenly around zero. The count
            // passed to newSamples must match the array length.
            float block[4] = { peakValue, -peakValue, 0.0f, 0.0f };
            meter.newSamples (block, 4);
            // Called directly so that the new samples are processed now, without waiting for a
            // timer to fire.
            meter.timerCallback();
        }

    private:
        Meter meter;
        // Linear amplitude, not decibels, even when the meter uses its dB scale.
        float peakValue;
    };

    // The captions give the level as 20 * log10 (peak): 0.25 is about -12 dB, 0.89 about -1 dB and
    // 0.5 about -6 dB. The peak of 1.3 is about +2.3 dB, which tests the range above full scale.
    // Change a peak and its caption together.
    class MetersRow : public Strip
    {
    public:
        MetersRow()
        {
            add (captioned ("vertical 0.5", std::make_unique<FedMeter<PlainVerticalLevelMeter>> (0.5f, false, false)),
                 70);
            add (captioned ("dB -12", std::make_unique<FedMeter<PlainVerticalLevelMeter>> (0.25f, true, true)), 70);
            add (captioned ("dB -1, mark",
                            std::make_unique<FedMeter<PlainVerticalLevelMeter>> (0.89f, true, true,
                                                                                 juce::Colour (0xffff3030))),
                 70);
            add (captioned (
                     "over 0 dB",
                     std::make_unique<FedMeter<PlainVerticalLevelMeter>> (1.3f, true, true, juce::Colour (0xffff3030))),
                 70);
            add (captioned ("horizontal dB -6",
                            std::make_unique<FedMeter<PlainHorizontalLevelMeter>> (0.5f, true, true)),
                 220);
            add (captioned ("horizontal silence",
                            std::make_unique<FedMeter<PlainHorizontalLevelMeter>> (0.0f, false, false)),
                 220);
        }
    };

    // A custom combo box of the cell's hue with a chosen item.
    class ComboCell : public corvanel::Panel
    {
    public:
        explicit ComboCell (int cellHue)
        {
            // The items go into the box's own root menu, and before the selection below, so that
            // id 1 already names an entry.
            auto* menu = box.getRootMenu();
            menu->addItem (1, "Bus 1-2");
            menu->addItem (2, "Bus 3-4");
            // Id 0 means no selection in a JUCE combo box. Hue 4 therefore selects "Bus 1-2",
            // while hue 5 selects nothing and leaves the "Choose" text to show.
            box.setSelectedId (cellHue % 2 == 0 ? 1 : 0, juce::dontSendNotification);
            box.setTextWhenNothingSelected ("Choose");
            addAndMakeVisible (box);
            // Inside this constructor the virtual call reaches ComboCell::setHue, so the panel and
            // the box both get the hue. An override in a class derived from this one would not be
            // reached from here.
            setHue (cellHue);
        }

        // The box keeps a hue of its own, so a change has to be passed on as well as stored in the
        // base panel.
        void setHue (int newHue) override
        {
            corvanel::Panel::setHue (newHue);
            box.setHue (newHue);
        }

        // Takes 2 pixels off the top and the bottom: a cell 26 high gives a box 22 high.
        void resized() override { box.setBounds (getLocalBounds().reduced (0, 2)); }

    private:
        juce::CustomComboBox box { "combo" };
    };

    class TabsRow : public juce::Component
    {
    public:
        TabsRow()
        {
            for (auto name : { "Kick", "Snare", "Hat", "Perc 1" })
            {
                // The juce::String wrap is needed for the +, since two plain C strings cannot be
                // added. The raw pointer goes to the tabs and is not kept here.
                auto* page = new juce::Label ({}, juce::String ("Page ") + name);
                tabs.addTab (name, juce::Colour (0xff2b2b2b), page);
            }
            // Tab indices start at 0, so this brings "Snare" to the front. It has to follow the
            // loop, as the tab must exist first.
            tabs.setCurrentTabIndex (1);
            addAndMakeVisible (tabs);
        }

        void resized() override { tabs.setBounds (getLocalBounds()); }

    private:
        MyTabbedComponent tabs;
    };

    // The framework widgets as the look and feel draws them.
    class FrameworkWidgetsRow : public Strip
    {
    public:
        // Widgets that need setting up are held in a local pointer until they are ready, because
        // moving one into the strip leaves that pointer null.
        FrameworkWidgetsRow()
        {
            auto combo = std::make_unique<juce::ComboBox>();
            combo->addItem ("Framework combo", 1);
            combo->setSelectedId (1, juce::dontSendNotification);
            add (std::move (combo), 150);

            add (std::make_unique<juce::TextButton> ("Text button"), 100);
            auto toggle = std::make_unique<juce::ToggleButton> ("Toggle");
            toggle->setToggleState (true, juce::dontSendNotification);
            add (std::move (toggle), 90);

            auto editor = std::make_unique<juce::TextEditor>();
            editor->setText ("Text editor");
            add (std::move (editor), 120);

            // Passing false makes the scroll bar horizontal.
            auto scroll = std::make_unique<juce::ScrollBar> (false);
            scroll->setRangeLimits (0.0, 100.0);
            // The arguments are a start and a size, so the thumb covers 30 to 55 of the 0 to 100
            // range. The limits are set first because the current range is kept inside them.
            scroll->setCurrentRange (30.0, 25.0);
            add (std::move (scroll), 140);

            auto header = std::make_unique<juce::TableHeaderComponent>();
            header->addColumn ("Name", 1, 90);
            header->addColumn ("Size", 2, 70);
            // Sorts by column id 1, "Name", forwards, so the header shows its sort arrow. The
            // columns take 90 + 70 = 160 of the 170 pixels given below.
            header->setSortColumnId (1, true);
            add (std::move (header), 170);

            auto bar = std::make_unique<juce::TabbedComponent> (juce::TabbedButtonBar::TabsAtTop);
            // The tabs have no content component, so there is nothing for the false flag to
            // delete; the sample is about the tab bar.
            bar->addTab ("One", juce::Colour (0xff2b2b2b), nullptr, false);
            bar->addTab ("Two", juce::Colour (0xff2b2b2b), nullptr, false);
            add (std::move (bar), 140);
        }
    };

    // An open pop-up menu, an open combo box pop-up, a tooltip and a call-out box,
    // drawn in place (the real ones are windows of their own, which a picture of
    // the gallery does not show).
    class MenuPicture : public juce::Component
    {
    public:
        MenuPicture()
        {
            // The two flags are enabled and ticked, so this row shows the tick mark. "Disabled"
            // below passes false for the first flag.
            menu.addItem (1, "Bus 1-2", true, true);
            menu.addItem (2, "Bus 3-4");
            menu.addSeparator();
            menu.addItem (3, "Disabled", false);
            juce::PopupMenu more;
            more.addItem (4, "Bus 5-6");
            // The parent menu keeps its own copy of the submenu, so the local one may go out of
            // scope.
            menu.addSubMenu ("More", more);
        }

        void paint (juce::Graphics& g) override
        {
            drawMenuInPlace (g, getLookAndFeel(), menu, getWidth(), getHeight(), 1);
        }

    private:
        juce::PopupMenu menu;
    };

    // A custom combo box with its pop-up open below it: the menu the box itself
    // builds (the chosen item ticked).
    class ComboPopupPicture : public juce::Component
    {
    public:
        ComboPopupPicture()
        {
            auto* items = box.getRootMenu();
            items->addItem (1, "Main L/R");
            items->addItem (2, "Bus 1-2");
            items->addItem (3, "Bus 3-4");
            items->addItem (4, "Bus 5-6", false);
            // Selecting id 2 is what makes "Bus 1-2" the ticked row in the menu painted below the
            // box.
            box.setSelectedId (2, juce::dontSendNotification);
            box.setHue (3);
            addAndMakeVisible (box);
        }

        void resized() override { box.setBounds (0, 0, getWidth(), 20); }

        // Asks the box for its menu on every paint, so the picture follows the current selection.
        // The box fills the top 20 pixels and the menu starts at 21, leaving a one-pixel gap. The
        // height shrinks by the same 21: a component 200 high leaves 179 for the menu.
        void paint (juce::Graphics& g) override
        {
            const auto menu = box.createMenuToShow();
            g.saveState();
            g.setOrigin (0, 21);
            drawMenuInPlace (g, getLookAndFeel(), menu, getWidth(), getHeight() - 21, 2);
            g.restoreState();
        }

    private:
        juce::CustomComboBox box { "combo" };
    };

    class TooltipPicture : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override
        {
            const juce::String tip ("This label displays the peak signal level attained (in dB).");
            // The very large area keeps screen edges from affecting the result. Only the width and
            // height are used, and the position is dropped.
            const auto bounds = getLookAndFeel().getTooltipBounds (tip, {}, { 0, 0, 10000, 10000 });
            g.setOrigin (0, 4);
            getLookAndFeel().drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight());
        }
    };

    class CallOutPicture : public juce::Component
    {
    public:
        CallOutPicture()
        {
            // The content is sized here because no layout code in this class sets its bounds.
            content.setSize (110, 40);
            content.setText ("Call-out content", juce::dontSendNotification);
            anchor.setButtonText ("Target");
            addAndMakeVisible (anchor);
        }

        // The box needs the anchor's final bounds, so it is created at the first layout rather
        // than in the constructor. Later layouts only move it. The anchor's bounds are relative to
        // this component, which is also passed to the box as its parent.
        void resized() override
        {
            anchor.setBounds (10, 4, 60, 18);
            if (box == nullptr)
                box = std::make_unique<CustomCallOutBox> (content, anchor.getBounds(), this);
            else
                box->updatePosition (anchor.getBounds(), getLocalBounds());
        }

    private:
        juce::TextButton anchor;
        juce::Label content;
        // Declared last so that it is destroyed first: the box is built around a reference to
        // content, which must outlive it.
        std::unique_ptr<CustomCallOutBox> box;
    };

    class PopupsRow : public Strip
    {
    public:
        PopupsRow()
        {
            add (captioned ("open pop-up menu", std::make_unique<MenuPicture>()), 140);
            add (captioned ("open combo box pop-up", std::make_unique<ComboPopupPicture>()), 140);
            add (captioned ("tooltip", std::make_unique<TooltipPicture>()), 260);
            add (captioned ("call-out box", std::make_unique<CallOutPicture>()), 200);
        }
    };

    const GallerySection::Registrar framework { GallerySection {
        "Meters, combo boxes, tabs, pop-ups and framework widgets",
        60,
        {
            { "PlainVerticalLevelMeter / PlainHorizontalLevelMeter", 90,
              [] (int) { return std::unique_ptr<juce::Component> (std::make_unique<MetersRow>()); }, true },
            { "CustomComboBox (even hues: item chosen)", 26,
              [] (int hue) { return std::unique_ptr<juce::Component> (std::make_unique<ComboCell> (hue)); } },
            { "MyTabbedComponent (second tab in front)", 80,
              [] (int) { return std::unique_ptr<juce::Component> (std::make_unique<TabsRow>()); }, true },
            { "Framework widgets", 40,
              [] (int) { return std::unique_ptr<juce::Component> (std::make_unique<FrameworkWidgetsRow>()); }, true },
            { "Pop-ups drawn in place", 200,
              [] (int) { return std::unique_ptr<juce::Component> (std::make_unique<PopupsRow>()); }, true },
        } } };
}   // namespace
}   // namespace gallery
