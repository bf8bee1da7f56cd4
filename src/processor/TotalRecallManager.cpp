/*
 * Runs the plug-in's half of a recall as a state machine driven by the device. Device reports
 * arrive through the listener methods, and setState() records each state and answers it with a
 * command, an image or a further state. A recall starts with runRecallSession(); the user's choice
 * is then handled by runSyncDirection(), which leaves its result in pendingState for the moment
 * the device accepts. The session id stored in the plug-in state ties these steps together: it
 * goes out with requests, and it decides whether an arriving image may be stored.
 */
#include "processor/TotalRecallManager.h"

#include "foundation/Logger.h"
#include "foundation/NotificationManager.h"
#include "model/TotalRecallStateName.h"
#include "model/VantuInterface.h"
#include "processor/SynthPluginState.h"

using State = TotalRecallSessionState;

TotalRecallManager::TotalRecallManager (SynthPluginState& pluginStateToUse, Vantu::VantuInterface& deviceToUse)
    : pluginState (pluginStateToUse), device (deviceToUse)
{
}

TotalRecallManager::~TotalRecallManager() = default;

void TotalRecallManager::setState (State newState)
{
    FH_LOG (spdlog::level::info, "New state from device: {} -> {}", totalRecallStateName (state.load()),
            totalRecallStateName (newState));
    // Stored before the message and the action, so that listeners and the nested setState() below
    // see the new state.
    state = newState;
    sendChangeMessage ({});

    switch (newState)
    {
        case State::SESSION_ACTIVE:
            if (const int id = deviceSessionId(); id != 0)
                FH_LOG (spdlog::level::debug, "Total recall session is now active! Session ID = {}", id);
            break;
        case State::CREATE_NEW_SESSION_ACCEPTED_WAITING_FOR_SYNC:
            FH_LOG (spdlog::level::debug, "New Total Recall session accepted.");
            // Re-enters this method with the state chosen earlier. If the user picked the plug-in
            // state, this leads straight to the host-is-master case and the image is sent; with
            // the initial NO_SESSION nothing more happens. The pending state must not be this same
            // state, or the call would never end.
            setState (pendingState.load());
            break;
        case State::RECALL_SESSION_ACCEPTED_HOST_IS_MASTER_WAITING_FOR_SYNC:
            FH_LOG (spdlog::level::debug, "Total Recall accepted. Sending project to machine");
            sendImageOrAbort();
            break;
        case State::RECALL_SESSION_ACCEPTED_DEVICE_IS_MASTER_WAITING_FOR_SYNC:
            FH_LOG (spdlog::level::debug, "Total Recall accepted, but machine is master. Getting project from machine");
            // The device is told that the transfer begins before its image is asked for.
            send (State::SYNC_IN_PROGRESS_DEVICE_TO_HOST, deviceSessionId());
            requestDeviceImage();
            break;
        default: break;
    }
}

// Bypasses setState() so that no command goes back to the device.
void TotalRecallManager::resetState()
{
    state = State::UNKNOWN_STATE;
    sendChangeMessage ({});
}

void TotalRecallManager::sendImageOrAbort()
{
    // The image is read before anything is announced: without one the device gets an abort, not
    // the start of a transfer that has no data.
    juce::MemoryBlock image;
    if (! pluginState.getTotalRecallData (image))
    {
        send (State::SESSION_ABORT, 0);
        return;
    }
    FH_LOG (spdlog::level::debug, "Got project data from settings! Size={}", image.getSize());
    send (State::SYNC_IN_PROGRESS_HOST_TO_DEVICE, deviceSessionId());
    // A failed transfer is only logged; the state stays as it is until the device reports another
    // one.
    if (! device.sendProjectImage (image))
        FH_LOG (spdlog::level::err, "Project Data Transfer To Machine Has Failed");
}

std::shared_ptr<Vantu::ImageFetch> TotalRecallManager::requestDeviceImage()
{
    // The image comes back through imageChanged, with the session asked for here.
    return device.updateProjectFromMachine (storedSessionId());
}

void TotalRecallManager::send (State type, int sessionId)
{
    device.sendTotalRecallCommand (TotalRecallCommand { static_cast<std::uint8_t> (type), sessionId });
}

int TotalRecallManager::storedSessionId() const
{
    return pluginState.getIntProperty (PluginStateIds::totalRecallSessionId, 0);
}

int TotalRecallManager::deviceSessionId() const
{
    return device.getTotalRecallState().getSessionId();
}

//==============================================================================
void TotalRecallManager::stateChanged()
{
    setState (static_cast<State> (device.getTotalRecallState().getState()));
}

void TotalRecallManager::sessionIdChanged()
{
    const int id = deviceSessionId();
    // Id 0 means that there is no session, so the state known so far no longer holds. The 0 is
    // stored below as well, which makes storedSessionId() return 0 from then on.
    if (id == 0)
        state = State::UNKNOWN_STATE;
    sendChangeMessage ({});
    FH_LOG (spdlog::level::debug, "Updating total recall session ID in PluginSettings");
    pluginState.setIntProperty (PluginStateIds::totalRecallSessionId, id);
}

bool TotalRecallManager::imageChanged()
{
    const auto& recall = device.getTotalRecallState();
    const auto image = recall.getImage();
    // An empty image is refused here, so it cannot replace the one already stored.
    if (image.getSize() == 0)
        return false;
    // A fetch that was under way when the user ended its session (or started
    // another) must not bring its image, and a time stamp, back after the end.
    const int session = recall.getImageSession();
    // The comparison with the current session and the storing are left to one call, so this method
    // does not act on a session id it read earlier.
    if (! pluginState.setTotalRecallDataIfSession (session, image))
    {
        FH_LOG (spdlog::level::info,
                "Total recall: the device's image fetched in session {} came after its session ended; it is not "
                "stored",
                session);
        return false;
    }
    FH_LOG (spdlog::level::debug, "Updating total recall data in PluginSettings");
    return true;
}

//==============================================================================
bool TotalRecallManager::startRecallSession (JobExecutor& jobs, RecallGate gate)
{
    // Without a stored image there is nothing to recall, so no job is queued and the gate is not
    // asked.
    if (! pluginState.hasTotalRecallData())
        return false;
    return jobs.addJob ("TotalRecallRecallSession",
                        [self = shared_from_this(), gate = std::move (gate)] (juce::ThreadPoolJob* job) {
                            const auto shouldExit = [job] { return job != nullptr && job->shouldExit(); };
                            // A gate that returns false ends the job before any state is claimed
                            // or command sent.
                            if (gate == nullptr || gate (shouldExit))
                                self->runRecallSession();
                        });
}

void TotalRecallManager::runRecallSession()
{
    // The check and the claim are one step: recall jobs that wake together (an open
    // and a state loaded during it) must not both send the request, or the device
    // asks the user twice. The device-side state follows; its listener call then
    // enters the state claimed here.
    auto current = state.load();
    do
    {
        // A failed exchange reloads current, so this test runs again on the value another thread
        // has just put there. If two jobs start together, one claims the request and the other
        // finds RECALL_SESSION_REQUEST here and returns.
        if (current == State::RECALL_SESSION_REQUEST || current == State::RECALL_SESSION_WAITING_USER_INPUT)
        {
            FH_LOG (spdlog::level::info, "Recall session already in progress({})", totalRecallStateName (current));
            return;
        }
    } while (! state.compare_exchange_weak (current, State::RECALL_SESSION_REQUEST));

    const int id = storedSessionId();
    FH_LOG (spdlog::level::debug, "sessionId={}", id);
    device.getTotalRecallState().setState (static_cast<std::uint8_t> (State::RECALL_SESSION_REQUEST));
    send (State::RECALL_SESSION_REQUEST, id);
}

bool TotalRecallManager::requestSyncDirection (NotificationManager& notifications,
                                               const std::shared_ptr<Notification>& question, JobExecutor& jobs)
{
    // A question still on screen already has a job waiting for its answer; a second one would send
    // the request twice.
    if (question == nullptr || question->isActive())
        return false;
    auto answer = notifications.addNotificationWithResponse (question);
    if (answer == nullptr)
        return false;
    return jobs.addJob ("RequestTotalRecallSyncDirection",
                        [self = shared_from_this(), answer] (juce::ThreadPoolJob* job) {
                            self->runSyncDirection (*answer, [job] { return job != nullptr && job->shouldExit(); });
                        });
}

void TotalRecallManager::runSyncDirection (std::future<Notification::Response>& answer,
                                           const std::function<bool()>& shouldExit)
{
    try
    {
        // Waiting in slices of 1000 ms lets a job that is asked to stop leave within about a
        // second, although the user may never answer.
        while (answer.wait_for (std::chrono::milliseconds (kAnswerPollMs)) != std::future_status::ready)
            if (shouldExit())
                return;

        // get() rethrows an exception stored in the future, for example when the promise was
        // dropped without an answer; the handlers below log it, so it does not escape into the job
        // thread.
        const auto response = answer.get();
        if (response == Notification::Cancel)
        {
            send (State::SESSION_ABORT, 0);
            return;
        }
        // Any other response sends nothing and leaves pendingState alone.
        if (response != Notification::PluginState && response != Notification::DeviceState)
            return;

        const int id = storedSessionId();
        FH_LOG (spdlog::level::debug, "sessionId={}", id);
        // Chosen before the request goes out: the device may accept it (state 6) at once.
        pendingState = response == Notification::PluginState
            ? State::RECALL_SESSION_ACCEPTED_HOST_IS_MASTER_WAITING_FOR_SYNC
            : State::RECALL_SESSION_ACCEPTED_DEVICE_IS_MASTER_WAITING_FOR_SYNC;
        send (State::CREATE_NEW_SESSION_REQUEST, id);
    }
    catch (const std::exception& e)
    {
        FH_LOG (spdlog::level::err, "Error: {}", e.what());
    }
    catch (...)
    {
        FH_LOG (spdlog::level::err, "Unexpected exception!");
    }
}

//==============================================================================
bool TotalRecallManager::syncOnSave (int timeoutMs)
{
    // Each condition rules out a pointless wait: auto-sync turned off (it counts as on when the
    // property is missing), no image stored yet, no session on the device, or a session that is
    // not active at the moment.
    if (! pluginState.getBoolProperty (PluginStateIds::totalRecallAutoSyncEnabled, true)
        || ! pluginState.hasTotalRecallData() || deviceSessionId() == 0 || state.load() != State::SESSION_ACTIVE)
        return false;

    send (State::SYNC_IN_PROGRESS_DEVICE_TO_HOST, storedSessionId());
    FH_LOG (spdlog::level::debug, "Re-syncing total recall image due to sync-on-save option.");

    const auto fetch = requestDeviceImage();
    // Blocks the saving thread until the fetch has an outcome or timeoutMs has passed. A request
    // that gave no fetch is handled like a timeout, without waiting.
    switch (fetch != nullptr ? fetch->wait (timeoutMs) : Vantu::ImageFetch::Outcome::waiting)
    {
        case Vantu::ImageFetch::Outcome::stored:
            FH_LOG (spdlog::level::debug,
                    "Total recall auto-sync was successfully performed prior to plugin save state.");
            return true;
        case Vantu::ImageFetch::Outcome::notStored:
            FH_LOG (spdlog::level::err,
                    "Total recall auto-sync failed: the device's image came after its session "
                    "ended and was not stored. Will save without it.");
            return false;
        case Vantu::ImageFetch::Outcome::waiting: break;
    }
    FH_LOG (spdlog::level::err, "Total recall auto-sync timed out! Will save using old project image.");
    // False does not stop the save; it says that the image stored earlier is the one in use.
    return false;
}
