/*
 * Shows notifications and hover help in the same strip of space. The manager's change messages
 * either refresh the shown text or rebuild the button list, and a rebuild picks the notification
 * handed to the view. A one-second timer fills the help label when there are no buttons and clears
 * it otherwise.
 */
#include "ui/editor/frame/footer/FooterBar.h"

#include "foundation/ApplicationVersion.h"
#include "foundation/NotificationManager.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/CorvanelFonts.h"

#include <algorithm>

namespace
{
const juce::Colour footerColour (0xff2b2b2b);
const juce::Colour lineColour (0xff646464);
constexpr int tooltipIntervalMs = 1000;
}   // namespace

FooterBar::FooterBar (NotificationManager& managerToUse)
    : logo (std::make_unique<CorvanelImageLogoComponent>()), manager (managerToUse)
{
    addAndMakeVisible (*logo);
    addAndMakeVisible (view);
    manager.addChangeListener (this);

    // This label is added after the view and covers it, so it must let clicks through to the
    // answer buttons beneath.
    helpLabel.setInterceptsMouseClicks (false, false);
    helpLabel.setColour (CorvanelColourIds::smallLabelBackground, footerColour);
    helpLabel.setColour (CorvanelColourIds::smallLabelText, juce::Colour (0xffc8c8c8));
    helpLabel.setFont (CorvanelFonts::atPoints (CorvanelFonts::text55, 10.0f));
    addAndMakeVisible (helpLabel);

    versionLabel.setFont (CorvanelFonts::atPoints (CorvanelFonts::text45, 12.0f));
    versionLabel.setJustificationType (juce::Justification::centred);
    versionLabel.setColour (CorvanelColourIds::smallLabelText, lineColour);
    versionLabel.setText ("Version " + juce::String (kApplicationVersion), juce::dontSendNotification);
    addAndMakeVisible (versionLabel);

    startTimer (tooltipIntervalMs);
    // Notifications that were active before the listener was registered are picked up here.
    rebuildButtons();
}

FooterBar::~FooterBar()
{
    stopTimer();
    manager.removeChangeListener (this);
}

void FooterBar::paint (juce::Graphics& g)
{
    g.fillAll (footerColour);
    g.setColour (lineColour);
    g.fillRect (0, 0, getWidth(), 1);
}

void FooterBar::resized()
{
    const int w = getWidth();
    logo->setBounds (w - 136, 0, 112, 40);
    versionLabel.setBounds (w - 236, 0, 100, 40);
    // Buttons start every 56 units, 52 wide with a gap of 4: x = 12, 68, 124.
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (12 + 56 * static_cast<int> (i), 4, 52, 12);
    // The 436 units left out are the left margin of 12, the 236 from the version label to the
    // right edge, and 188 free between them.
    view.setBounds (12, 0, juce::jmax (0, w - 436), 40);
    helpLabel.setBounds (12, 4, juce::jmax (0, w - 436), 36);
}

void FooterBar::rebuildButtons()
{
    auto active = manager.getActiveNotifications();
    // Lower severity values come first; the stable sort keeps the manager's order among equals.
    std::stable_sort (active.begin(), active.end(),
                      [] (const auto& a, const auto& b) { return a->severity < b->severity; });

    // The selection is remembered as an index, not as a notification, and must be read before the
    // buttons are cleared. With index 2 of three selected and two left, 2 < 2 fails and the first
    // is chosen; index 1 would stay, even if another notification now holds that place.
    int selected = -1;
    for (size_t i = 0; i < buttons.size() && selected < 0; ++i)
        if (buttons[i]->getToggleState())
            selected = static_cast<int> (i);
    buttons.clear();

    for (const auto& notification : active)
    {
        buttons.push_back (std::make_unique<ShowNotificationButton> (notification, *this));
        addAndMakeVisible (*buttons.back());
        resized();
    }

    // The help label lies over the view: with buttons it turns transparent now,
    // not only at the next tick.
    timerCallback();
    if (buttons.empty())
    {
        view.setNotification (nullptr);
        return;
    }
    const auto index = selected >= 0 && selected < static_cast<int> (buttons.size()) ? static_cast<size_t> (selected)
                                                                                     : 0;
    // Toggled silently, since the view is given its notification directly below.
    buttons[index]->setToggleState (true, juce::dontSendNotification);
    view.setNotification (buttons[index]->notification);
}

void FooterBar::changeListenerCallback (SafeChangeBroadcaster* source)
{
    if (source != &manager)
        return;
    // A text update leaves the buttons alone, so the selection survives it.
    if (source->lastMessage == NotificationMessages::update.toString())
        view.refreshText();
    else
        rebuildButtons();
}

void FooterBar::timerCallback()
{
    // Asks just the component directly under the mouse; a parent's tooltip is not looked up. An
    // empty tip falls through to the clearing below.
    if (buttons.empty())
        if (auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse())
            if (auto* client = dynamic_cast<juce::TooltipClient*> (under))
                if (const auto tip = client->getTooltip(); tip.isNotEmpty())
                {
                    helpLabel.setText (tip, juce::dontSendNotification);
                    helpLabel.setColour (CorvanelColourIds::smallLabelBackground, footerColour);
                    return;
                }
    helpLabel.setText ({}, juce::dontSendNotification);
    // A transparent background lets the view underneath show.
    helpLabel.setColour (CorvanelColourIds::smallLabelBackground, juce::Colour (0x00000000));
}
