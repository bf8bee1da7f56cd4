/*
 * Demonstrates the two container widgets, a framed panel and a tab set, with small sample
 * contents. Each has a wrapper panel that builds the contents in its constructor and sizes the
 * widget in resized. The table handed over by the registrar constant creates a new wrapper per
 * call and ignores the hue argument; the framed panel takes its tint later, through setHue.
 */
#include "GallerySection.h"

#include "ui/widgets/LabeledOnOffButton.h"
#include "ui/widgets/Labels.h"
#include "ui/widgets/StaticPanel.h"
#include "ui/widgets/StaticTabSet.h"

namespace gallery
{
namespace
{
    // A static panel whose content takes the cell's hue.
    class TintedStaticPanel : public corvanel::Panel
    {
    public:
        TintedStaticPanel()
        {
            frame.setHeading ("FILTER");
            auto content = std::make_unique<corvanel::Panel>();
            content->addAndMakeVisible (caption);
            content->addAndMakeVisible (toggle);
            toggle.setToggleState (true, juce::dontSendNotification);
            // The frame receives a raw pointer and content is null from here on, so the children
            // are added first. The caption and toggle stay members of this class, because
            // addAndMakeVisible takes no ownership.
            frame.setContent (content.release());
            addAndMakeVisible (frame);
        }

        void setHue (int newHue) override
        {
            // The base class handles this panel's own hue, then the content is told separately.
            // That relies on the constructor having given the frame its content.
            corvanel::Panel::setHue (newHue);
            frame.getContent()->setHue (newHue);
        }

        void resized() override
        {
            frame.setBounds (getLocalBounds());
            // These positions are relative to the content panel, the parent of both widgets, but
            // the width comes from this outer panel: 100 gives 92.
            caption.setBounds (4, 4, getWidth() - 8, 14);
            toggle.setBounds (4, 20, getWidth() - 8, 20);
        }

    private:
        Corvanel::StaticPanel frame;
        SmallLabel caption { "Content" };
        LabeledOnOffButton toggle { "Sync" };
    };

    // A tab set with three pages, the second one shown.
    class TintedTabSet : public corvanel::Panel
    {
    public:
        TintedTabSet()
        {
            tabs.setHeading ("LFO");
            for (auto name : { "1", "2", "3" })
            {
                auto page = std::make_unique<corvanel::Panel>();
                auto caption = std::make_unique<SmallLabel> (juce::String ("Page ") + name);
                // The pages are plain panels without a layout of their own, so the caption gets
                // fixed bounds here.
                caption->setBounds (4, 4, 90, 14);
                page->addAndMakeVisible (*caption);
                // Moving the unique_ptr leaves the label at its address, so the page's reference
                // to its child stays valid.
                captions.push_back (std::move (caption));
                tabs.addTab (name, page.release());
            }
            tabs.currentIndex = 1;
            // Indices count from zero, so 1 is the page named 2. The index and the button state
            // are set separately and must agree, and the button exists only after the loop has
            // added the tabs.
            tabs.getButtons().buttons[1]->setToggleState (true, juce::dontSendNotification);
            addAndMakeVisible (tabs);
        }

        void resized() override { tabs.setBounds (getLocalBounds()); }

    private:
        std::vector<std::unique_ptr<SmallLabel>> captions;   // outlive the pages
        Corvanel::StaticTabSet tabs;
    };

    const GallerySection::Registrar panels { GallerySection {
        "Panels",
        30,
        {
            { "StaticPanel with a tinted content panel", 70,
              [] (int) { return std::unique_ptr<juce::Component> (std::make_unique<TintedStaticPanel>()); } },
            { "StaticTabSet (page 2 shown)", 50,
              [] (int) { return std::unique_ptr<juce::Component> (std::make_unique<TintedTabSet>()); } },
        } } };
}   // namespace
}   // namespace gallery
