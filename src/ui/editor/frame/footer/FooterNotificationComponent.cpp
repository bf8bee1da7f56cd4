/*
 * Presents one notification as a text with answer buttons to its right. The buttons are made once,
 * one per known response, and stay hidden until a notification lists their response. Setting a
 * notification or refreshing its text lays everything out again, because the button positions
 * depend on the text's width. A click records the response and deactivates the notification.
 */
#include "ui/editor/frame/footer/FooterNotificationComponent.h"

#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/CorvanelFonts.h"

#include <cmath>

namespace
{
// A response absent from this table gets no button: the lookups in setNotification and resized
// skip it.
constexpr Notification::Response allResponses[] = { Notification::Ok,          Notification::Cancel,
                                                    Notification::Yes,         Notification::No,
                                                    Notification::Close,       Notification::Dismiss,
                                                    Notification::PluginState, Notification::DeviceState };
}   // namespace

FooterNotificationComponent::FooterNotificationComponent()
{
    messageLabel.setFont (CorvanelFonts::atPoints (CorvanelFonts::text55, 10.0f));
    addAndMakeVisible (messageLabel);
    for (const auto response : allResponses)
    {
        auto button = std::make_unique<ActionButton> (Notification::responseCaption (response), juce::String());
        button->setColour (CorvanelColourIds::actionButtonFillOff, juce::Colour (0x00000000));
        button->setColour (CorvanelColourIds::actionButtonFillOn, juce::Colour (0x00000000));
        addChildComponent (*button);
        button->addListener (this);
        answerButtons[response] = std::move (button);
    }
}

FooterNotificationComponent::~FooterNotificationComponent()
{
    for (auto& [response, button] : answerButtons)
        button->removeListener (this);
}

juce::String FooterNotificationComponent::textOf (const Notification& notification)
{
    // The text is computed on each call, so refreshText picks up changes in what the function
    // returns.
    return notification.textFunction ? notification.textFunction() : juce::String ("ERROR");
}

void FooterNotificationComponent::setNotification (std::shared_ptr<Notification> notification)
{
    // Setting the same notification again changes nothing; new text for it comes through
    // refreshText. Null always passes on, to clear the view.
    if (notification == shown && notification != nullptr)
        return;

    // Everything from the previous notification is cleared first, so null leaves an empty view and
    // old answers cannot linger beside new ones.
    shown = std::move (notification);
    messageLabel.setText ({}, juce::dontSendNotification);
    for (auto& [response, button] : answerButtons)
        button->setVisible (false);
    if (shown == nullptr)
        return;

    messageLabel.setText (textOf (*shown), juce::dontSendNotification);
    for (const auto response : shown->responses)
        if (auto it = answerButtons.find (response); it != answerButtons.end())
            it->second->setVisible (true);
    messageLabel.setColour (CorvanelColourIds::smallLabelText,
                            juce::Colour (shown->severity == Notification::Error ? 0xffdf575d : 0xfff0f0f0));
    // Must follow the text and visibility changes, as the layout measures both. An explicit call
    // is needed because the component's own size has not changed.
    resized();
    repaint();
}

void FooterNotificationComponent::refreshText()
{
    if (shown == nullptr)
        return;
    messageLabel.setText (textOf (*shown), juce::dontSendNotification);
    resized();
    repaint();
}

void FooterNotificationComponent::resized()
{
    messageLabel.setBounds (getLocalBounds().removeFromBottom (juce::jmin (getHeight(), 24)));
    // Buttons start 10 units after the text: a width of 200.3 rounds up to 201, giving x0 = 211.
    const int x0 = static_cast<int> (std::ceil (messageLabel.getFont().getStringWidthFloat (messageLabel.getText())))
        + 10;
    auto area = juce::Rectangle<int> (x0, 6, juce::jmax (0, getWidth() - x0), getHeight() - 12);
    if (shown == nullptr)
        return;

    // Any button serves to look up the font; the map is never empty, as the constructor fills it.
    const auto buttonFont = getLookAndFeel().getTextButtonFont (*answerButtons.begin()->second, area.getHeight());
    int widest = 0;
    for (auto& [response, button] : answerButtons)
        if (button->isVisible())
            widest = juce::jmax (
                widest, static_cast<int> (std::ceil (buttonFont.getStringWidthFloat (button->getButtonText()))));

    // Buttons follow the order of the notification's responses and share the widest caption's
    // width. With a widest caption of 30, each slot is 50 and each button 42, so from x0 = 211
    // they start at 215 and 265. When space runs out, slots shrink down to zero width.
    for (const auto response : shown->responses)
    {
        auto it = answerButtons.find (response);
        if (it == answerButtons.end())
            continue;
        const auto slot = area.removeFromLeft (juce::jmin (widest + 20, area.getWidth()));
        it->second->setBounds (slot.getX() + 4, 6, juce::jmax (0, slot.getWidth() - 8), area.getHeight());
    }
}

void FooterNotificationComponent::buttonClicked (juce::Button* button)
{
    // A notification that is no longer active takes no further answer.
    if (shown == nullptr || ! shown->isActive())
        return;
    for (auto& [response, answer] : answerButtons)
        if (answer.get() == button)
        {
            auto notification = shown;   // the answer may replace the shown one
            // The response is stored before deactivation, so whatever deactivation triggers can
            // already read it. The local shared pointer keeps the notification alive throughout.
            notification->setResponse (response);
            notification->deactivate();
            return;
        }
}
