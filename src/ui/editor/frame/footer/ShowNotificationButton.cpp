/*
 * Paints and answers clicks for a severity button that stands for one notification in the footer.
 * The notification's severity picks both the word and the colour, and a missing notification goes
 * through the same switches as severity -1. The toggle state belongs to the button's radio group,
 * while a click hands the notification to the footer's view, which does the showing.
 */
#include "ui/editor/frame/footer/ShowNotificationButton.h"

#include "ui/editor/frame/footer/FooterBar.h"

namespace
{
const juce::Colour errorColour (0xffdf575d);
const juce::Colour white (0xfff0f0f0);
const juce::Colour grey (0xff646464);

// Each of red, green and blue moved 2/7 of the way to 255; alpha kept.
juce::Colour lightened (juce::Colour c)
{
    // Shrinks the distance to 255 to 5/7 of itself and drops the fraction: 100 becomes 255 - 155 *
    // 0.714 = 144.3, so 144.
    const auto lift = [] (juce::uint8 v) {
        return static_cast<juce::uint8> (255.0f - (255.0f - static_cast<float> (v)) * 0.71428573f);
    };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}
}   // namespace

// The colour is worked out from the member, not from n, which has been moved from by then; this
// relies on notification being declared before colour.
ShowNotificationButton::ShowNotificationButton (std::shared_ptr<Notification> n, FooterBar& footerToUse)
    : juce::Button ("Notification"),
      notification (std::move (n)),
      footer (footerToUse),
      colour (severityColour (notification != nullptr ? notification->severity : -1))
{
    setClickingTogglesState (true);
    // The radio group switches off the sibling buttons with the same id when this one goes on, and
    // a second click leaves it on.
    setRadioGroupId (1);
}

juce::String ShowNotificationButton::severityWord (int severity)
{
    switch (severity)
    {
        case Notification::Error: return "Error";
        case Notification::Question: return "Question";
        case Notification::Warning: return "Warning";
        case Notification::Info: return "Info";
        default: return {};
    }
}

juce::Colour ShowNotificationButton::severityColour (int severity)
{
    switch (severity)
    {
        case Notification::Error: return errorColour;
        case Notification::Question: return white;
        // Also taken by -1, the severity used without a notification.
        default: return grey;
    }
}

void ShowNotificationButton::paintButton (juce::Graphics& g, bool isMouseOver, bool)
{
    const bool isError = notification != nullptr && notification->severity == Notification::Error;
    const auto on = getToggleState();
    if (on)
    {
        g.fillAll (isError ? errorColour : white);
    }
    else if (isMouseOver)
    {
        g.fillAll (lightened (colour));
    }
    else
    {
        g.setColour (isError ? errorColour : grey);
        g.drawRect (getLocalBounds(), 1);
    }
    // The selected fill is light or red, so the word turns dark on it.
    g.setColour (on ? juce::Colour (0xff202020) : white);
    g.setFont (8.0f);
    g.drawText (severityWord (notification != nullptr ? notification->severity : -1), getLocalBounds(),
                juce::Justification::centred, false);
}

void ShowNotificationButton::clicked()
{
    footer.getNotificationView().setNotification (notification);
}
