/*
 * Keeps the selected device open: it follows the stored selection and the device list, and opens
 * and closes the device's three connections as one unit. Callbacks and timers hand their work to
 * the pool as jobs, and these lead to updateSelectedDevice, which compares the wanted uid with
 * what is open. deviceMutex makes an open or a close one step towards stop(). Two timers bring a
 * failed device back: the retry timer asks for the device list again at a fixed interval, and the
 * reopen timer waits out the delay that reopenBackoff has set.
 */
#include "engine/RemoteDeviceClient.h"

#include "engine/Job.h"
#include "foundation/Logger.h"
#include "platform/Clock.h"
#include "platform/ThreadPriority.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr int kAsyncDataThreadPriority = 7;

int strideForProduct (std::int32_t productId)
{
    return (productId == 4 || productId == 6 || productId == 8) ? 2 : 4;
}
}   // namespace

RemoteDeviceClient::RemoteDeviceClient (std::set<int> productIds, std::shared_ptr<DeviceSelectionSettingsIfc> settings,
                                        std::unique_ptr<IpcAudioConnectionSignalling> signallingConnection,
                                        std::unique_ptr<IpcConnectionAsyncData> asyncDataConnection,
                                        std::unique_ptr<SharedMemoryAudioConnection> audioConnection,
                                        std::shared_ptr<RemoteIpcMessageConnectionIfc> channel, int engineBufferSize)
    : selectionSettings (std::move (settings)),
      signalling (std::move (signallingConnection)),
      asyncData (std::move (asyncDataConnection)),
      audio (std::move (audioConnection)),
      audioPort (std::make_unique<DeviceAudioPort> (*audio, engineBufferSize)),
      deviceList (std::make_shared<FernhollowDeviceList> (std::move (productIds))),
      messageConnection (std::move (channel))
{
    asyncData->setClient (this);
}

RemoteDeviceClient::~RemoteDeviceClient()
{
    // stop() is skipped for a client that was not started, so the steps below cancel the timers,
    // the port and the pool once more for that case.
    if (started.load())
        stop();
    retrySchedule.cancel ([this] { retryTimer.stopTimer(); });
    reopenTimer.stopTimer();
    audioPort->stop();
    // Jobs use the connections and the list, so the pool is stopped before any of them is
    // destroyed.
    pool.stop (kJobWaitMs);
    asyncData->setClient (nullptr);
    // The port was built on a reference to *audio and therefore goes first.
    audioPort.reset();
    audio.reset();
    asyncData.reset();
    signalling.reset();
    messageConnection.reset();
    deviceList.reset();
}

void RemoteDeviceClient::setDeviceListener (DeviceListener* listener)
{
    deviceListener = listener;
    audioPort->setListener (listener);
}

void RemoteDeviceClient::start()
{
    if (started.load())
        return;
    // The listeners are in place before connect(), so that a state change during the connect is
    // not missed.
    deviceList->addChangeListener (this);
    selectionSettings->getSelectionBroadcaster().addChangeListener (this);
    deviceList->setMessageConnection (messageConnection);
    messageConnection->setHost (hostName.toStdString());
    messageConnection->addListener (this);
    messageConnection->connect();
    started = true;
}

void RemoteDeviceClient::stop()
{
    // Set before deviceMutex is taken below: an open that gets the mutex later sees the flag and
    // refuses, and one already running is closed here once it ends. start() does not clear the
    // flag.
    stopRequested = true;
    retrySchedule.cancel ([this] { retryTimer.stopTimer(); });
    reopenTimer.stopTimer();
    audioPort->stop();
    messageConnection->disconnect();
    messageConnection->removeListener (this);
    {
        // A job may be inside an open: wait for it, then close what it opened.
        std::lock_guard lock (deviceMutex);
        // The argument is evaluated before the close, so the listener hears deviceClosed only if
        // the device was open. isDeviceOpen() needs started to be still true, which is one reason
        // why started is cleared last.
        closeDeviceLocked (isDeviceOpen());
    }
    selectionSettings->getSelectionBroadcaster().removeChangeListener (this);
    deviceList->removeChangeListener (this);
    // No new job gets in from here on, so the wait below faces a queue that can only shrink.
    acceptingJobs = false;
    pool.waitForJobs (kJobWaitMs);
    pool.removeWaitingJobs();
    started = false;
}

void RemoteDeviceClient::postJob (const char* name, std::function<void()> work)
{
    if (! acceptingJobs.load())
    {
        FH_LOG (spdlog::level::err, "No more jobs are accepted");
        return;
    }
    pool.addJob (std::make_unique<Job> (name, std::move (work)));
}

//==============================================================================
void RemoteDeviceClient::connectionLost (IpcConnection* connection)
{
    // The close and the reopening run as a job, not on the thread that reports the loss.
    postJob ("DeviceConnectionLost", [this, connection] {
        if (connection == asyncData.get() || connection == signalling.get() || connection == audio.get())
        {
            FH_LOG (spdlog::level::info, "Device disconnected");
            closeDevice (true);
            // The device may still be there (only a connection went): open it again,
            // at the end of its wait when it waits (its stream stopped, or its model
            // was not read).
            noteStreamEnd (connection);
            if (! waitBeforeReopen())
                retryDeviceUpdate();
        }
    });
}

void RemoteDeviceClient::changeListenerCallback (SafeChangeBroadcaster* source)
{
    // A change of the device list is followed in any case, a message from the settings only when
    // it is a selection change.
    bool follow = source == deviceList.get();
    if (source == &selectionSettings->getSelectionBroadcaster())
        follow = selectionSettings->isSelectionChange (source->lastMessage);
    if (follow)
        postJob ("UpdateSelectedDevice", [this] { updateSelectedDevice(); });
}

void RemoteDeviceClient::deviceAttached (std::uint64_t uid)
{
    FH_LOG (spdlog::level::info, "deviceUId {:x} was attached. Wanted device is {:x}", uid, selectedUid.load());
    postJob ("RefreshDeviceList", [this] { refreshDeviceList(); });
}

void RemoteDeviceClient::deviceDetached (std::uint64_t uid)
{
    FH_LOG (spdlog::level::info, "deviceUId {} was detached", uid);
    postJob ("DeviceDetached", [this, uid] {
        // Only the wanted device is closed; the list is refreshed whichever device went.
        if (uid == selectedUid.load())
        {
            FH_LOG (spdlog::level::info, "The device we want was detached ({:x})", selectedUid.load());
            closeDevice (true);
        }
        reopenBackoff.forget (uid);   // plugged in again, it opens at once
        refreshDeviceList();
    });
}

void RemoteDeviceClient::deviceDescriptionUpdated (std::uint64_t uid)
{
    FH_LOG (spdlog::level::info, "Device description updated for {:x}", uid);
    postJob ("RefreshDeviceList", [this] { refreshDeviceList(); });
}

void RemoteDeviceClient::connectionStateChanged (bool protocolOk)
{
    // An engine of another protocol version opens nothing: worth a warning.
    FH_LOG (protocolOk ? spdlog::level::info : spdlog::level::warn, "Connection connected, protocol version is {}",
            protocolOk ? "ok" : "NOT OK!");
    if (protocolOk)
    {
        // A new engine brings new streams: nobody waits for an old one's stop.
        reopenBackoff.reset();
        postJob ("RefreshDeviceList", [this] { refreshDeviceList(); });
    }
}

void RemoteDeviceClient::refreshDeviceList()
{
    // Only a failed request is retried here. When the list broadcasts a change, it comes back
    // through changeListenerCallback and leads to updateSelectedDevice.
    if (! deviceList->refresh())
        retryDeviceUpdate();
}

void RemoteDeviceClient::retryDeviceUpdate()
{
    if (acceptingJobs.load() && ! stopRequested.load()
        && retrySchedule.request ([this] { retryTimer.startTimer (kDeviceRetryIntervalMs); }))
        FH_LOG (spdlog::level::info, "Trying the device again in {} ms", kDeviceRetryIntervalMs);
}

void RemoteDeviceClient::retryTimerCallback()
{
    // Done once a device is open; given up while the engine is gone (its return
    // refreshes the list by itself). A retry asked for during these checks (a device
    // that closed meanwhile) keeps the timer going: the next tick looks again.
    retrySchedule.beginTick();
    const bool engineThere = messageConnection != nullptr
        && messageConnection->getProtocolVersion() == kPluginProtocolVersion;
    if (! acceptingJobs.load() || stopRequested.load() || ! engineThere || isDeviceOpen())
    {
        retrySchedule.finishIfIdle ([this] { retryTimer.stopTimer(); });
        return;
    }

    // One retry at a time: a list request may take its whole time-out.
    if (retryJobQueued.exchange (true))
        return;
    postJob ("RetryDeviceUpdate", [this] {
        // Cleared as the job starts, not as it ends: at most one retry waits in the queue, and a
        // tick during a running refresh may queue the next.
        retryJobQueued = false;
        // Looked at again because the device may have been opened while this job waited.
        if (! isDeviceOpen())
            refreshDeviceList();
    });
}

void RemoteDeviceClient::noteStreamEnd (IpcConnection* lostConnection)
{
    // Read after connectionLost has closed the device and before anything opens it again, so the
    // figure belongs to the stream that just ended.
    const bool streamed = audio->getStreamedMs() >= kStreamCameBackMs;
    // Only an audio connection that ended in a stall counts as a failure and sets a wait. Any
    // other loss clears earlier failures if the stream had run for at least kStreamCameBackMs, and
    // otherwise leaves the count as it is.
    if (lostConnection != audio.get() || ! audio->endedInStall())
    {
        if (streamed)
            reopenBackoff.reset();
        return;
    }

    const auto uid = selectedUid.load();
    const auto wait = reopenBackoff.openFailed (uid, streamed, Clock::system().nowMs());
    FH_LOG (wait.inARow > 1 ? spdlog::level::warn : spdlog::level::info,
            "The audio stream of device {:x} stopped ({} in a row); it is opened again in {} ms", uid, wait.inARow,
            wait.delayMs);
}

void RemoteDeviceClient::modelNotRead (bool afresh)
{
    postJob ("ModelNotRead", [this, afresh] {
        if (! isDeviceOpen())
            return;   // closed meanwhile: its next open reads the model anyway
        // Makes reopenAfterWait close and open the device instead of only reading the records
        // again. It stays set if a record fails as well, so the reopening then covers both.
        reopenToReadModel = true;
        waitAfterFailedRead ("The model", "opened", afresh);
    });
}

void RemoteDeviceClient::recordNotRead (bool afresh)
{
    postJob ("RecordNotRead", [this, afresh] {
        if (! isDeviceOpen())
            return;   // closed meanwhile: its next open reads the model anyway
        // The device stays open: without reopenToReadModel, the end of the wait only asks the
        // listener to read its records again.
        waitAfterFailedRead ("A record", "read", afresh);
    });
}

void RemoteDeviceClient::waitAfterFailedRead (const char* what, const char* after, bool afresh)
{
    const auto uid = selectedUid.load();
    // Failed reads and stalled streams go into the same reopenBackoff under the same uid, so each
    // can lengthen the row of the other.
    const auto wait = reopenBackoff.openFailed (uid, afresh, Clock::system().nowMs());
    FH_LOG (wait.inARow > 1 ? spdlog::level::warn : spdlog::level::info,
            "{} of device {:x} was not read ({} in a row); it is {} again in {} ms", what, uid, wait.inARow, after,
            wait.delayMs);
    if (! stopRequested.load())
        reopenTimer.startTimer (wait.delayMs);
}

bool RemoteDeviceClient::waitBeforeReopen()
{
    // The wait was announced when it was decided: nothing is logged here, however
    // often the device is asked for meanwhile.
    const auto remaining = reopenBackoff.remainingMs (selectedUid.load(), Clock::system().nowMs());
    if (remaining <= 0.0)
        return false;
    // Rounded up, so that the timer does not end before the wait does: 250.3 ms left start it with
    // 251, where a plain cast would give 250.
    if (! stopRequested.load())
        reopenTimer.startTimer (static_cast<int> (std::ceil (remaining)));
    // True also while stopping, when no timer is started: the caller must not open the device in
    // either case.
    return true;
}

void RemoteDeviceClient::reopenAfterWait()
{
    // The framework's timer may end a wait early: the rest is waited out. A client
    // that stops has closed the device itself.
    if (stopRequested.load() || waitBeforeReopen())
        return;
    // The exchange comes first, so the flag is cleared even when the device has closed meanwhile;
    // its next open reads the model anyway.
    if (std::exchange (reopenToReadModel, false) && isDeviceOpen())
    {
        FH_LOG (spdlog::level::info, "Device {:x} is opened again to read its model", selectedUid.load());
        closeDevice (true);
    }
    else if (isDeviceOpen())
    {
        if (auto* listener = deviceListener.load())
            listener->readRecordsAgain();
    }
    // Opens the device if it is closed; for one that is open and still selected, this only stores
    // its name again.
    updateSelectedDevice();
    // With a new wait running, the reopen timer is already set; only without one does the retry
    // timer take over.
    if (! isDeviceOpen() && reopenBackoff.remainingMs (selectedUid.load(), Clock::system().nowMs()) <= 0.0)
        retryDeviceUpdate();
}

void RemoteDeviceClient::ReopenTimer::timerCallback()
{
    // The timer is used for a single shot: each wait starts it again with its own length.
    stopTimer();
    if (! client.stopRequested.load())
        client.postJob ("ReopenAfterWait", [c = &client] { c->reopenAfterWait(); });
}

//==============================================================================
void RemoteDeviceClient::updateSelectedDevice()
{
    const auto stored = static_cast<std::uint64_t> (selectionSettings->getSelectedDeviceUid());
    // selectedUid is what this client works with, stored is what the settings ask for; a
    // difference means the open device is no longer the wanted one.
    if (stored != selectedUid.load())
    {
        if (isDeviceOpen())
            closeDevice (true);
        // The user chose another device, or none.
        if (const auto givenUp = selectedUid.exchange (stored); givenUp != 0)
            if (auto* listener = deviceListener.load())
                listener->deviceGivenUp (givenUp);
    }

    if (! isDeviceOpen() && isAnyConnectionUp())
    {
        // A connection of the open device went and the job that closes it is
        // queued: that close tries the device again. Opening now would meet the
        // rest of the device still connected.
        FH_LOG (spdlog::level::debug, "A device is still closing; its close tries it again");
        return;
    }

    if (! isDeviceOpen() && waitBeforeReopen())
        return;

    if (! isDeviceOpen())
    {
        if (selectionSettings->isAutoSelectDeviceEnabled())
        {
            // The stored device (the user's choice, or the last automatic one) first.
            // The user may choose while this runs (on the message thread): that
            // choice stays, and the job it posted opens it in place of this one's.
            const auto chosen = autoSelectDevice (stored);
            // Example: stored is 5 and device 9 was opened. The settings go from 5 to 9 only if
            // they still hold 5. If the user chose 7 meanwhile, the replacement fails and this job
            // ends; the next one finds 7 against 9, closes 9 and tries 7. If no device opened, 5
            // is replaced by 0.
            selectedUid = chosen.value_or (0);
            // 0 is never written over 0.
            const bool stillStored = (! chosen && stored == 0)
                || selectionSettings->replaceSelectedDeviceUid (static_cast<std::int64_t> (stored),
                                                                static_cast<std::int64_t> (chosen.value_or (0)));
            if (! stillStored)
            {
                FH_LOG (spdlog::level::info,
                        "Device {:x} was chosen during the automatic selection; it takes the automatic choice's place",
                        static_cast<std::uint64_t> (selectionSettings->getSelectedDeviceUid()));
                return;
            }
            if (! chosen)
                return;
        }
        else
        {
            // Without automatic selection a failed open keeps the uid, so a later attempt goes to
            // the same device.
            if (selectedUid.load() == 0)
                return;
            if (! openDevice (selectedUid.load()))
            {
                FH_LOG (spdlog::level::info, "Failed to open device {:x}", selectedUid.load());
                return;
            }
        }
    }

    if (const auto name = deviceList->getDeviceName (selectedUid.load()))
        selectionSettings->setSelectedDeviceName (*name);
}

std::optional<std::uint64_t> RemoteDeviceClient::autoSelectDevice (std::uint64_t stored)
{
    for (const auto& text : deviceList->getDeviceDescriptions())
        FH_LOG (spdlog::level::info, "{}", text);

    auto candidates = deviceList->getDeviceUids();
    // With uids 3, 5, 9 and 9 stored, the order becomes 9, 3, 5. A stored uid that is not listed
    // changes nothing.
    if (const auto it = std::find (candidates.begin(), candidates.end(), stored); it != candidates.end())
        std::rotate (candidates.begin(), it, std::next (it));   // the stored device first, the others in order

    for (const auto uid : candidates)
    {
        if (deviceList->hasDevice (uid) && deviceList->getNumberOfAudioClients (uid) != 0)
            continue;
        // A candidate that fails may have asked for a retry even though a later one opens; the
        // next tick then finds a device open and lets the timer end.
        if (openDevice (uid))
        {
            FH_LOG (spdlog::level::info, "Auto-selected device {:x}", uid);
            return uid;
        }
        FH_LOG (spdlog::level::info, "Failed to open device {:x}", uid);
    }

    FH_LOG (spdlog::level::info, "No device available for auto-selection.");
    return std::nullopt;
}

bool RemoteDeviceClient::openDevice (std::uint64_t uid)
{
    // The mutex is taken for each attempt, so stop() can come in between two candidates; the
    // remaining ones then refuse.
    std::lock_guard lock (deviceMutex);
    return openDeviceLocked (uid);
}

bool RemoteDeviceClient::openDeviceLocked (std::uint64_t uid)
{
    // The refusals from here to the message connection check ask for no retry: they depend on the
    // client's state, the selection or the list, and a change there brings the next attempt.
    if (! started.load() || stopRequested.load())
    {
        FH_LOG (spdlog::level::err, "Device is not initialized.");
        return false;
    }
    if (isDeviceOpen())
    {
        FH_LOG (spdlog::level::err, "Device is already open.");
        return false;
    }
    if (uid == 0)
    {
        FH_LOG (spdlog::level::err, "No selected device uid.");
        return false;
    }
    if (! deviceList->hasDevice (uid))
    {
        FH_LOG (spdlog::level::err, "Device with uid {} is not in our list.", uid);
        return false;
    }
    if (deviceList->getProtocolVersion (uid) != deviceList->getRequiredProtocolVersion())
    {
        FH_LOG (spdlog::level::err, "Device is not running compatible OS Version for this version of Fernhollow.");
        return false;
    }
    if (deviceList->getNumberOfAudioClients (uid) != 0)
    {
        FH_LOG (spdlog::level::err, "Device is already streaming audio to another client!");
        return false;
    }

    // Set before the audio thread starts. Products 4, 6 and 8 get a stride of 2, any other id 4.
    audioPort->setPluginDataStride (strideForProduct (deviceList->getProductId (uid)));

    if (messageConnection == nullptr)
    {
        FH_LOG (spdlog::level::err, "No ipc message connection!");
        return false;
    }

    // From here on a failure is the engine's (no answer, no ports, no shared
    // block): the device is listed and free, so it is tried again.
    DeviceConnectionData connection;
    if (! messageConnection->requestDeviceConnection (uid, connection))
    {
        FH_LOG (spdlog::level::err, "Device connection request failed! DeviceConnectionData: {}",
                describeDeviceConnectionData (connection));
        retryDeviceUpdate();
        return false;
    }
    FH_LOG (spdlog::level::info, "Device connection request successful. DeviceConnectionData: {}",
            describeDeviceConnectionData (connection));

    // A successful request can still bring a negative port, so the answer alone is not enough to
    // go on.
    if (connection.audioPort < 0)
    {
        FH_LOG (spdlog::level::err, "Device is not available");
        retryDeviceUpdate();
        return false;
    }

    // Undoes an open that got only part of the way. The close does not notify, because
    // deviceOpened has not been announced yet. It uses the Locked form since deviceMutex is
    // already held.
    auto failSockets = [this] {
        FH_LOG (spdlog::level::err, "Could not connect to IPC server!");
        closeDeviceLocked (false);
        retryDeviceUpdate();
        return false;
    };

    asyncData->addListener (this);
    if (! asyncData->getSocket().connect (hostName, connection.pluginAsyncPort))
        return failSockets();
    asyncData->notifyConnectionResult (asyncData->getConnectResult());
    asyncData->startThread (threadPriorityFromLevel (kAsyncDataThreadPriority));

    signalling->addListener (this);
    if (! signalling->getSocket().connect (hostName, connection.audioPort))
        return failSockets();
    signalling->notifyConnectionResult (signalling->getConnectResult());

    audio->addListener (this);
    if (! audio->connect (connection.audioStreamId))
    {
        FH_LOG (spdlog::level::err, "Could not connect to shared memory!");
        closeDeviceLocked (false);
        retryDeviceUpdate();
        return false;
    }

    // Started only once all three connections stand, so that no audio runs on a device that is
    // then given up.
    audio->startAudioThread();
    reopenToReadModel = false;   // this open reads the whole model

    // Called with deviceMutex held, as deviceClosed is: the listener must not wait for another
    // thread that opens or closes the device.
    if (auto* listener = deviceListener.load())
        listener->deviceOpened (uid);

    FH_LOG (spdlog::level::info, "Opened device with UID={:x}", uid);
    return true;
}

void RemoteDeviceClient::closeDevice (bool notify)
{
    std::lock_guard lock (deviceMutex);
    closeDeviceLocked (notify);
}

void RemoteDeviceClient::closeDeviceLocked (bool notify)
{
    FH_LOG (spdlog::level::info, "Closing device");

    // This client stops listening first. Otherwise its own close would come back as connectionLost
    // and post a job that closes and reopens the device.
    audio->removeListener (this);
    signalling->removeListener (this);
    asyncData->removeListener (this);

    if (audio->isConnected())
    {
        // The thread ends before the loss is reported; the report no longer reaches this client,
        // only listeners that are still registered.
        audio->stopAudioThread();
        audio->reportConnectionLost();
    }

    signalling->stop();
    asyncData->stop();

    if (notify)
        if (auto* listener = deviceListener.load())
            listener->deviceClosed();
}

bool RemoteDeviceClient::isDeviceOpen() const
{
    if (! started.load())
    {
        FH_LOG (spdlog::level::err, "Device is not initialized.");
        return false;
    }
    // The data connection is required, and one of the other two is enough: with audio lost but
    // signalling up the device still counts as open, with the data connection lost it does not.
    return asyncData->isConnected() && (audio->isConnected() || signalling->isConnected());
}

bool RemoteDeviceClient::isAnyConnectionUp() const
{
    // Also true for the remains of a device that isDeviceOpen() no longer counts as open, which is
    // how updateSelectedDevice knows that a close is still due.
    return asyncData->isConnected() || signalling->isConnected() || audio->isConnected();
}

bool RemoteDeviceClient::isSelectedDeviceListed() const
{
    if (! started.load())
    {
        FH_LOG (spdlog::level::err, "Device is not initialized.");
        return false;
    }
    return deviceList->hasDevice (selectedUid.load());
}

void RemoteDeviceClient::asyncDataReceived (IpcConnectionAsyncData*, const std::vector<std::uint8_t>& payload)
{
    // Passed on directly and not as a job. The pointer leads into the caller's vector, so a
    // listener that needs the bytes later must copy them; without a listener they are dropped.
    if (auto* listener = deviceListener.load())
        listener->asyncDataReceived (payload.data(), static_cast<int> (payload.size()));
}
