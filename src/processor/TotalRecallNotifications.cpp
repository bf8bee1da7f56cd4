/*
 * Builds the two notifications of a recall: an info box that follows the manager's state and a
 * question with three answers. The info box works by polling: its timer function reads the state
 * and tells the notification to show, update or hide, while its text function turns the same state
 * into a sentence. Both look the manager up anew on each call, so the notification may outlive it.
 */
#include "processor/TotalRecallNotifications.h"

#include "processor/TotalRecallManager.h"

#include <optional>

using State = TotalRecallSessionState;

juce::String totalRecallInfoText (State state)
{
    switch (state)
    {
        case State::UNKNOWN_STATE: return "The Total Recall state is undetermined.";
        case State::NO_SESSION: return "Total Recall is disabled.";
        case State::SESSION_ACTIVE: return "Total Recall is now active and synchronized!";
        case State::SESSION_ABORT: return "Total Recall has been aborted.";
        case State::CREATE_NEW_SESSION_WAITING_USER_INPUT:
            return "Waiting for the device to confirm a new Total Recall session.";
        case State::CREATE_NEW_SESSION_ACCEPTED_WAITING_FOR_SYNC:
            return "Setting up a new Total Recall session. This may take a couple of seconds.";
        case State::RECALL_SESSION_WAITING_USER_INPUT:
            return "Please select which state to use for Total Recall (either on the device or in the plugin).";
        case State::RECALL_SESSION_ACCEPTED_HOST_IS_MASTER_WAITING_FOR_SYNC:
        case State::SYNC_IN_PROGRESS_HOST_TO_DEVICE:
            return "Transferring Total Recall data from the plugin to the device. This may take a couple of seconds.";
        case State::RECALL_SESSION_ACCEPTED_DEVICE_IS_MASTER_WAITING_FOR_SYNC:
        case State::SYNC_IN_PROGRESS_DEVICE_TO_HOST:
            return "Synchronizing Total Recall data from the device to the plugin. This may take a couple of seconds.";
        // The two request states share the fallback text. isBusyState() is false for them, so the
        // info notification's timer hides it in these states.
        case State::CREATE_NEW_SESSION_REQUEST:
        case State::RECALL_SESSION_REQUEST:
        default: return "Confused about the Total Recall state";
    }
}

namespace
{
// Decides when the info notification is visible. A state added here also needs its own sentence in
// totalRecallInfoText(), or the box would show the fallback.
bool isBusyState (State state)
{
    switch (state)
    {
        case State::CREATE_NEW_SESSION_WAITING_USER_INPUT:
        case State::CREATE_NEW_SESSION_ACCEPTED_WAITING_FOR_SYNC:
        case State::RECALL_SESSION_WAITING_USER_INPUT:
        case State::RECALL_SESSION_ACCEPTED_HOST_IS_MASTER_WAITING_FOR_SYNC:
        case State::RECALL_SESSION_ACCEPTED_DEVICE_IS_MASTER_WAITING_FOR_SYNC:
        case State::SYNC_IN_PROGRESS_HOST_TO_DEVICE:
        case State::SYNC_IN_PROGRESS_DEVICE_TO_HOST: return true;
        default: return false;
    }
}
}   // namespace

std::shared_ptr<Notification> makeTotalRecallInfoNotification (std::weak_ptr<TotalRecallManager> manager)
{
    // Captures the weak pointer, since a shared one would keep the manager alive for as long as
    // the notification exists.
    auto text = [manager] {
        const auto m = manager.lock();
        return m != nullptr ? totalRecallInfoText (m->getState()) : juce::String();
    };

    // The state last shown (message thread only).
    auto shown = std::make_shared<std::optional<State>>();
    auto timer = [manager, shown] {
        const auto m = manager.lock();
        if (m == nullptr)
            return Notification::Deactivate;
        const auto current = m->getState();
        if (! isBusyState (current))
        {
            // Forgotten when the session goes idle, so that the next busy state counts as a first
            // showing and not as a change.
            shown->reset();
            return Notification::Deactivate;
        }
        // Update is returned only for a move from one busy state to another. Waiting for the user
        // gives Activate, the accepted state after it gives Update, and the same state on the next
        // call gives Activate again.
        const bool changed = shown->has_value() && **shown != current;
        *shown = current;
        return changed ? Notification::Update : Notification::Activate;
    };

    return std::make_shared<Notification> (text, Notification::Info, std::vector<Notification::Response> {}, true,
                                           timer);
}

// The answers are the ones TotalRecallManager::runSyncDirection() acts on: the plug-in's image
// wins, the device's image wins, or the session is aborted. Each call makes a new object, so a
// caller must keep it and pass the same one again for the manager's check for an active question
// to work.
std::shared_ptr<Notification> makeTotalRecallQuestion()
{
    return std::make_shared<Notification> (
        "Which state would you like to use for total recall?", Notification::Question,
        std::vector<Notification::Response> { Notification::PluginState, Notification::DeviceState,
                                              Notification::Cancel },
        false);
}
