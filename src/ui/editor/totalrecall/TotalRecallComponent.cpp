/*
 * Shows whether the plug-in state holds total-recall data and whether a session is active, and
 * turns clicks into state writes and device commands. The constructor reads everything once; after
 * that, changes in the plug-in state or the manager arrive in changeListenerCallback, which picks
 * the show method to run. buttonClicked does not refresh the texts or the lamp itself, so a new
 * action that alters them has to reach the panel as a change message.
 */
#include "ui/editor/totalrecall/TotalRecallComponent.h"

#include "foundation/Logger.h"
#include "model/TotalRecallCommand.h"
#include "processor/VantuAudioProcessor.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/editor/frame/header/HeaderPopup.h"

namespace
{
const juce::Colour panelColour (0xff303030);
const juce::Colour outlineColour (0xff646464);
constexpr int hue = 4;
// Lamp states select fills in the colour table: 1 is the green ledFill1, 4 the red ledFill4.
constexpr int lampActive = 1;
constexpr int lampInactive = 4;

namespace Command
{
    // First field of a command to the device; the second is the session id, or 0 when aborting.
    constexpr std::uint8_t sessionAbort = 3;
    constexpr std::uint8_t newSession = 4;
    constexpr std::uint8_t syncDeviceToHost = 12;
}   // namespace Command
}   // namespace

// The tab must not be null, since a listener is added to it unchecked. The manager must already be
// owned by a shared_ptr, or shared_from_this() cannot share it.
TotalRecallComponent::TotalRecallComponent (VantuAudioProcessor& processorToUse, std::unique_ptr<ActionButton> tab)
    : processor (&processorToUse),
      state (processorToUse.getPluginState()),
      manager (processorToUse.getTotalRecallManager().shared_from_this()),
      heading (TRANS ("DEVICE STATE TOTAL RECALL")),
      syncButton (TRANS ("ENABLE NOW"),
                  TRANS ("Activate Total Recall synchronization between your Corvanel device and DAW.")),
      disableButton (TRANS ("DISABLE"), TRANS ("Disable Total Recall.")),
      autoSync (TRANS ("Sync automatically on save")),
      reactivateButton (TRANS ("REACTIVATE"),
                        TRANS ("Reactivate Total Recall, the device and plugin will show you options of where to load "
                               "your Total Recall data from.")),
      tabButton (std::move (tab))
{
    autoSync.setButtonText (TRANS ("Sync automatically on save"));
    autoSync.setTooltip (TRANS ("Automatic Sync will synchronize your device with your DAW without you having to "
                                "remember to save the device state manually, just save your project."));
    // Overrides the table's darker button fill so that the buttons blend into the panel.
    for (auto* button : { &syncButton, &disableButton, &reactivateButton })
        button->setColour (CorvanelColourIds::actionButtonFillOff, panelColour);
    autoSync.setColour (CorvanelColourIds::onOffBackground, panelColour);
    lamp.backgroundColour = panelColour;

    for (auto* c :
         std::initializer_list<juce::Component*> { &heading, &description, &syncButton, &disableButton, &autoSync,
                                                   &status, &reactivateButton, &lamp, tabButton.get() })
        addAndMakeVisible (c);
    for (auto* button : std::initializer_list<juce::Button*> { &syncButton, &disableButton, &reactivateButton,
                                                               &autoSync, tabButton.get() })
        button->addListener (this);

    state->addChangeListener (this);
    manager->addChangeListener (this);
    // Listeners hear of later changes only, so the current values are read here.
    showStoredData();
    showAutoSync();
    showSession();
    setHue (hue);
}

TotalRecallComponent::~TotalRecallComponent()
{
    // The state and the manager are shared and can live on after the panel; a listener left
    // registered would dangle.
    state->removeChangeListener (this);
    manager->removeChangeListener (this);
    for (auto* button : std::initializer_list<juce::Button*> { &syncButton, &disableButton, &reactivateButton,
                                                               &autoSync, tabButton.get() })
        button->removeListener (this);
}

std::int32_t TotalRecallComponent::newSessionId (std::int64_t nowMs)
{
    // Unsigned arithmetic, so the product wraps at 64 bits instead of overflowing. Time 0 gives
    // step 11, which shifts to 0 and becomes id 1; time 1 gives 25214903928, which shifts to
    // 384748. Ids can be negative, and two calls within the same millisecond give the same id.
    const auto step = static_cast<std::uint64_t> (nowMs) * 25214903917ull + 11ull;
    const auto id = static_cast<std::int32_t> (static_cast<std::uint32_t> (step >> 16));
    return id != 0 ? id : 1;
}

bool TotalRecallComponent::isSessionActive() const
{
    // A processor that is gone counts as no active session, so showSession() can still run on a
    // late manager change.
    auto* p = processor.get();
    return p != nullptr && p->getDeviceInterface().getTotalRecallState().getSessionId() != 0
        && manager->getState() == TotalRecallSessionState::SESSION_ACTIVE;
}

void TotalRecallComponent::showStoredData()
{
    // This one flag drives the text, the sync button's caption and the visibility of the session
    // controls. The heading, description, sync button and tab stay visible either way, so total
    // recall can still be enabled with nothing stored.
    const bool stored = state->hasTotalRecallData();
    if (stored)
    {
        // Milliseconds since 1970, shown as date and 24-hour time without seconds.
        const auto when = juce::Time (state->getInt64Property (PluginStateIds::totalRecallTimestamp, 0));
        description.setText (TRANS ("Total Recall is enabled. The device state was last synced at ")
                                 + when.toString (true, true, false, true),
                             juce::dontSendNotification);
        syncButton.setButtonText (TRANS ("SYNC NOW"));
    }
    else
    {
        description.setText (
            TRANS ("The device state can optionally be stored and managed by the plugin, for Total Recall."),
            juce::dontSendNotification);
        syncButton.setButtonText (TRANS ("ENABLE NOW"));
    }
    for (auto* c :
         std::initializer_list<juce::Component*> { &disableButton, &autoSync, &status, &lamp, &reactivateButton })
        c->setVisible (stored);
}

// Set without notification: otherwise showing the stored value would count as a click and
// buttonClicked would write it back.
void TotalRecallComponent::showAutoSync()
{
    // A missing key reads as off while the state tree exists.
    autoSync.setToggleState (state->getBoolProperty (PluginStateIds::totalRecallAutoSyncEnabled, true),
                             juce::dontSendNotification);
}

void TotalRecallComponent::showSession()
{
    if (isSessionActive())
    {
        status.setText (TRANS ("Total Recall session is active in the device!"), juce::dontSendNotification);
        reactivateButton.setEnabled (true);
        lamp.state = lampActive;
    }
    else
    {
        status.setText (TRANS ("Total Recall session is not active in the device!"), juce::dontSendNotification);
        reactivateButton.setEnabled (! state->hasTotalRecallData());
        lamp.state = lampInactive;
    }
    lamp.repaint();
}

void TotalRecallComponent::changeListenerCallback (SafeChangeBroadcaster* source)
{
    if (source == manager.get())
    {
        showSession();
        return;
    }
    if (source != state.get())
        return;
    // lastMessage names the key that changed. Other keys are ignored, such as the session id that
    // buttonClicked writes.
    if (source->lastMessage == PluginStateIds::totalRecallDataCompressed.toString())
        showStoredData();
    else if (source->lastMessage == PluginStateIds::totalRecallAutoSyncEnabled.toString())
        showAutoSync();
}

void TotalRecallComponent::buttonClicked (juce::Button* button)
{
    // Handled before the processor check, so the panel can still be closed once the processor is
    // gone.
    if (button == tabButton.get())
    {
        HeaderPopup::closeEnclosing (*this, closeResult);
        return;
    }
    auto* p = processor.get();
    if (p == nullptr)
        return;
    auto& device = p->getDeviceInterface();
    if (button == &syncButton)
    {
        // An active session is kept: the device is asked to sync under its current id and the
        // manager to fetch the image. Without one, the same button offers a new session, whether
        // its caption reads "ENABLE NOW" or "SYNC NOW".
        if (isSessionActive())
        {
            device.sendTotalRecallCommand ({ Command::syncDeviceToHost, device.getTotalRecallState().getSessionId() });
            manager->requestDeviceImage();
            return;
        }
        const auto id = newSessionId (juce::Time::currentTimeMillis());
        FH_LOG (spdlog::level::info, "Total recall: a new session {} is offered to the device.", id);
        // Both before the offer goes out: the data worker may take the device's
        // acceptance (state 6) at once, and moves on to the requested state then.
        manager->setPendingState (TotalRecallSessionState::RECALL_SESSION_ACCEPTED_DEVICE_IS_MASTER_WAITING_FOR_SYNC);
        state->setIntProperty (PluginStateIds::totalRecallSessionId, id);
        device.sendTotalRecallCommand ({ Command::newSession, id });
    }
    else if (button == &disableButton)
    {
        // Id 0 stands for no session, and the empty data drops the stored device state. The
        // auto-sync key is not touched here.
        state->setIntProperty (PluginStateIds::totalRecallSessionId, 0);
        state->setTotalRecallData ({});
        device.sendTotalRecallCommand ({ Command::sessionAbort, 0 });
    }
    else if (button == &autoSync)
    {
        // Stores the switch's own position rather than inverting the key, so the two agree even if
        // they differed before.
        state->setBoolProperty (PluginStateIds::totalRecallAutoSyncEnabled, autoSync.getToggleState());
    }
    else if (button == &reactivateButton)
    {
        p->startTotalRecallRecallSession();
    }
}

void TotalRecallComponent::resized()
{
    // The panel is laid out for its one size, 292 x 266; the tab stays at the top right.
    const int W = getWidth(), H = getHeight();
    // At width 292 the tab sits at x 232, 60 wide; a panel only 40 wide gets a 40-wide tab at x 0,
    // never a negative position.
    if (tabButton != nullptr)
        tabButton->setBounds (W - juce::jmin (W, 60), 0, juce::jmin (W, 60), juce::jmin (H, 16));
    heading.setBounds (24, 36, 244, 24);
    description.setBounds (32, 68, 228, 32);
    syncButton.setBounds (28, 108, 110, 20);
    disableButton.setBounds (150, 108, 110, 20);
    autoSync.setBounds (32, 136, 217, 32);
    lamp.setBounds (28, 172, 14, 32);
    status.setBounds (48, 172, 216, 32);
    reactivateButton.setBounds (28, 212, 110, 20);
}

void TotalRecallComponent::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const auto panel = [&g] (juce::Rectangle<int> area) {
        g.setColour (panelColour);
        g.fillRect (area);
        g.setColour (outlineColour);
        g.drawRect (area, 1);
    };
    panel ({ W - 60, 0, 60, 17 });
    panel ({ 0, 16, W, H - 16 });
    // Joins tab and body into one shape. Both outlines run along row 16, where the two boxes
    // overlap; at width 292 this fill covers x 233 to 290 in rows 1 to 17, wiping that line but
    // leaving the tab's top and side outlines. It has to come after both boxes.
    g.setColour (panelColour);
    g.fillRect (W - 59, 1, 58, 17);
}
