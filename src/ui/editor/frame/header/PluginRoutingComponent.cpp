/*
 * Lets the user pick, for each input of a sidechain pair, the hardware channel it is routed
 * through. The constructor fills the selectors from the processor's channel names, then loads the
 * stored routing into them. From there a user's choice is written to the plug-in state, and state
 * changes are read back into the selector concerned. Selector k stands for routing entry k, and
 * pair p uses selectors 2p and 2p + 1. The processor is held weakly and checked before the routing
 * is read or written.
 */
#include "ui/editor/frame/header/PluginRoutingComponent.h"

#include "processor/CommonAudioProcessor.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/editor/frame/header/HeaderPopup.h"

namespace
{
const juce::Colour bodyColour (0xff303030);
const juce::Colour outlineColour (0xff646464);
const juce::Colour textColour (0xfff0f0f0);
constexpr int hue = 4;
}   // namespace

PluginRoutingComponent::PluginRoutingComponent (juce::WeakReference<CommonAudioProcessor> processorToUse,
                                                std::unique_ptr<FontButton> close)
    : processor (std::move (processorToUse)), heading (TRANS ("Input Routing")), closeButton (std::move (close))
{
    if (auto* p = processor.get())
    {
        state = p->getPluginState();
        // One pair per input bus, up to the number of rows there are.
        pairCount = juce::jmin (p->getBusCount (true), maxPairs);
        if (pairCount > 0)
            addAndMakeVisible (heading);

        for (int pair = 0; pair < pairCount; ++pair)
        {
            auto& caption = captions[static_cast<size_t> (pair)];
            // Channels are counted from 1: pair 0 reads "1/2" and pair 1 reads "3/4".
            const auto text = juce::String (2 * pair + 1) + "/" + juce::String (2 * pair + 2);
            caption.setText (text, juce::dontSendNotification);
            caption.setJustificationType (juce::Justification::centred);
            caption.setTooltip (TRANS ("Sidechain routing for input pair " + text));
            addAndMakeVisible (caption);
            addAndMakeVisible (combos[static_cast<size_t> (2 * pair)]);
            addAndMakeVisible (combos[static_cast<size_t> (2 * pair + 1)]);
        }

        const auto names = p->getMainChannelNames();
        // Selectors of pairs that are not shown are filled too, since the refresh below covers
        // every routing key.
        for (auto& combo : combos)
        {
            combo.addItem (TRANS ("Disabled"), disabledItemId);
            for (int i = 0; i < names.size(); ++i)
                if (names[i].isNotEmpty())
                    combo.addItem (names[i], i + itemIdOffset);
            combo.setTooltip (TRANS ("Select which hardware channel each sidechain input shall be routed through."));
            combo.addListener (this);
        }

        state->addChangeListener (this);
        // Loads the stored values by the same path a later change takes. The notifications this
        // causes arrive asynchronously and find the selection equal to the stored value.
        for (const auto& key : PluginStateIds::audioInputRouting)
            refreshRouting (key);
    }
    // Without a processor too: the window can still be closed.
    if (closeButton != nullptr)
    {
        addAndMakeVisible (*closeButton);
        closeButton->addListener (this);
        closeButton->setColour (CorvanelColourIds::fontButtonBackgroundOff, juce::Colours::transparentBlack);
        closeButton->setOpaque (false);
        closeButton->setTooltip (TRANS ("Click to close sidechain routing window."));
    }
    setHue (hue);
    setSize (250, 636);
}

PluginRoutingComponent::~PluginRoutingComponent()
{
    // Tests the state and not the processor, so the listener is removed even when the processor
    // has gone first.
    if (state != nullptr)
        state->removeChangeListener (this);
    for (auto& combo : combos)
        combo.removeListener (this);
    if (closeButton != nullptr)
        closeButton->removeListener (this);
}

void PluginRoutingComponent::refreshRouting (const juce::Identifier& key)
{
    if (processor.get() == nullptr || state == nullptr)
        return;
    // The key's place in the table is the selector's index; a key that is not in the table changes
    // nothing.
    for (int k = 0; k < numChannels; ++k)
        if (key == PluginStateIds::audioInputRouting[static_cast<size_t> (k)])
        {
            // A value without an item shows no selection (and stays stored).
            const int value = state->getAudioInputRouting (k);
            combos[static_cast<size_t> (k)].setSelectedId (value + itemIdOffset, juce::sendNotificationAsync);
            return;
        }
}

void PluginRoutingComponent::comboBoxChanged (juce::ComboBox* box)
{
    // A negative index means that the shown value has no item, so there is no choice to store.
    if (processor.get() == nullptr || state == nullptr || box->getSelectedItemIndex() < 0)
        return;
    for (int k = 0; k < numChannels; ++k)
        if (box == &combos[static_cast<size_t> (k)])
        {
            // Undoes the offset that was added when the items were made.
            const int target = box->getSelectedId() - itemIdOffset;
            // What the selector shows after a refresh is what is stored: only a user's choice is written.
            if (target != state->getAudioInputRouting (k))
                state->setAudioInputRouting (k, target);
            return;
        }
}

void PluginRoutingComponent::changeListenerCallback (SafeChangeBroadcaster* source)
{
    // The message is the name of the changed property. An Identifier must not be made from an
    // empty string, so a placeholder stands in for one.
    if (state != nullptr && source == state.get())
        refreshRouting (juce::Identifier (source->lastMessage.isEmpty() ? juce::String ("-") : source->lastMessage));
}

void PluginRoutingComponent::buttonClicked (juce::Button* button)
{
    if (button != closeButton.get())
        return;
    HeaderPopup::closeEnclosing (*this, closeResult);
}

void PluginRoutingComponent::resized()
{
    // At the constructor's 250 x 636 the close button lies at x 222, 28 x 28. The many jmax and
    // jmin calls keep sizes from going negative when the component is smaller than its margins.
    const int W = getWidth(), H = getHeight();
    if (closeButton != nullptr)
        closeButton->setBounds (W - juce::jmin (W, 28), 0, juce::jmin (W, 28), juce::jmin (H, 28));

    // At 250 x 636: c is 28, w is 242 - 40 = 202, h is 632 - 28 - 40 = 564, and the heading starts
    // at 48.
    const int c = juce::jmin (juce::jmax (0, H - 4), 28);
    const int w = juce::jmax (0, juce::jmax (0, W - 8) - 40);
    const int h = juce::jmax (0, juce::jmax (0, H - 4) - c - 40);
    const int headingTop = c + 20;
    heading.setBounds (24, headingTop, w, juce::jmin (h, 24));

    // The heading takes up to 24 and the gap below it up to 8, so the rows start at 48 + 24 + 8 =
    // 80 with 564 - 32 = 532 left for them.
    int y = headingTop + juce::jmin (h, 24) + juce::jmax (0, juce::jmin (h - 24, 8));
    int remaining = juce::jmax (0, h - juce::jmin (h, 24) - juce::jmax (0, juce::jmin (h - 24, 8)));
    const int cw = juce::jmin (w, 32);
    // With w at 202 the caption takes 32 and half is 85: the left selector runs from 56 to 139 and
    // the right one from 143 to 220, with 4 between them.
    const int half = (w - cw) / 2;
    for (int pair = 0; pair < maxPairs; ++pair)
    {
        // Rows are 26 apart and their controls 22 high. Once the remaining height is used up the
        // step is 0 and y stays where it is.
        const int rowHeight = juce::jmin (remaining, 26);
        captions[static_cast<size_t> (pair)].setBounds (24, y, cw, 22);
        combos[static_cast<size_t> (2 * pair)].setBounds (24 + cw, y, juce::jmax (0, half - 2), 22);
        combos[static_cast<size_t> (2 * pair + 1)].setBounds (24 + cw + half + 2, y,
                                                              juce::jmax (0, w - cw - half - 2 - 6), 22);
        y += rowHeight;
        remaining -= rowHeight;
    }
}

void PluginRoutingComponent::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const int t = juce::jmin (H, 28), r = juce::jmin (W, 28);
    // Filled first and outlined after, as the outline lies inside the same rectangle.
    const auto panel = [&g] (juce::Rectangle<int> area) {
        g.setColour (bodyColour);
        g.fillRect (area);
        g.setColour (outlineColour);
        g.drawRect (area, 1);
    };
    // The tab behind the close button is one pixel taller than the space above the body, so it
    // overlaps the body's top line.
    panel ({ W - r, 0, r, t + 1 });
    const juce::Rectangle<int> body (0, t, W, H - t);
    panel (body);
    g.setColour (bodyColour);
    // Paints over the line between tab and body so that they look like one shape. At 250 x 636
    // this covers x 223 to 248 and y 1 to 29, leaving the tab's side lines at 222 and 249.
    g.fillRect (W - r + 1, 1, juce::jmax (0, r - 2), t + 1);

    // Without a pair no heading or selector was added, so the message has the body to itself.
    if (pairCount == 0)
    {
        g.setColour (textColour);
        g.drawText (TRANS ("Sidechain not supported in your DAW."), body, juce::Justification::centred, true);
    }
}
