#pragma once

#include "engine/DeviceAudioPort.h"
#include "engine/DeviceSelectionSettingsIfc.h"
#include "engine/FernhollowDeviceList.h"
#include "engine/IpcAsyncOutputStream.h"
#include "engine/IpcAudioConnectionSignalling.h"
#include "engine/IpcConnectionAsyncData.h"
#include "engine/RemoteIpcMessageConnectionIfc.h"
#include "engine/ReopenBackoff.h"
#include "engine/RetrySchedule.h"
#include "engine/SharedMemoryAudioConnection.h"
#include "foundation/SafeChangeBroadcaster.h"
#include "foundation/WorkerPool.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

// The processor's gateway to the engine, as a device session: follows the engine's
// device reports, chooses a device (the stored one, or the first free one), opens
// it (asynchronous data, audio signalling, shared audio), tries it again while the
// engine refuses or loses it, and closes it again. A device whose audio stream
// stopped is opened again after a wait that doubles with each open that ends the
// same way (ReopenBackoff), up to a minute; a stream that comes back, a new engine
// or the device's detach start the waits afresh. A device whose model could not
// be read stays open for such a wait and is then closed and opened again, so that
// its whole model is read anew; one whose record could not be read after the open
// had read the model stays open for such a wait, and then its listener reads the
// record again. Every decision that may block
// runs as a job on the client's own pool of one thread, so decisions never overlap.
//
// The session runs on the job thread, the message thread and the connections'
// reader threads. The audio thread's side is the DeviceAudioPort, which shares no
// lock with the session; the asynchronous data goes out through the data
// connection's socket (getAsyncDataTransport), not through the session.
class RemoteDeviceClient : public IpcConnection::ConnectionListener,
                           public IpcConnectionAsyncData::Client,
                           public SafeChangeListener,
                           public RemoteIpcMessageConnectionIfc::Listener
{
public:
    // Implemented by the processor. Every operation returns promptly and throws
    // nothing. The audio thread's and the characteristics thread's operations are
    // the audio port's (DeviceAudioPort::Listener).
    class DeviceListener : public DeviceAudioPort::Listener
    {
    public:
        // Job thread: the device of this uid opened.
        virtual void deviceOpened (std::uint64_t uid) = 0;
        // Job thread, or the thread that calls stop.
        virtual void deviceClosed() = 0;
        // Job thread: the user chose another device, or none, in place of the
        // device of this uid (open or not); anything kept for it goes. A device
        // unplugged, or closed to be opened again, is not given up.
        virtual void deviceGivenUp (std::uint64_t uid) = 0;
        // "Async data IPC Client" thread.
        virtual void asyncDataReceived (const std::uint8_t* data, int length) = 0;
        // Job thread: the wait after recordNotRead has ended with the device still
        // open: the records whose reads failed are to be read again.
        virtual void readRecordsAgain() = 0;
    };

    static constexpr int kCharacteristicsThreadStopMs = StreamCharacteristicsThread::kStopMs;
    static constexpr int kJobWaitMs = 6000;
    // After a lost data socket, a failed list request or an open the engine
    // refused, the device update runs again this often (the message channel's own
    // retry period) until a device is open or the engine is gone.
    static constexpr int kDeviceRetryIntervalMs = 1000;
    // An open whose engine posted audio blocks for this long had a stream that came
    // back (a stray block or two left from before is not one): its stop waits the
    // first of the reopen delays again.
    static constexpr int kStreamCameBackMs = 1000;

    RemoteDeviceClient (std::set<int> supportedProductIds,
                        std::shared_ptr<DeviceSelectionSettingsIfc> selectionSettings,
                        std::unique_ptr<IpcAudioConnectionSignalling> signalling,
                        std::unique_ptr<IpcConnectionAsyncData> asyncData,
                        std::unique_ptr<SharedMemoryAudioConnection> audio,
                        std::shared_ptr<RemoteIpcMessageConnectionIfc> messageConnection, int engineBufferSize);
    ~RemoteDeviceClient() override;

    // Message thread; each once in the client's life.
    void start();
    void stop();

    // Before start (and cleared after stop); a test may put a listener of its own in
    // the processor's place while the client runs: the call returns once the audio
    // and characteristics threads can no longer be in a call to the listener it
    // replaces. The job thread and the asynchronous-data thread may still be in
    // one, so the listener replaced must live until the client has stopped.
    void setDeviceListener (DeviceListener* listener);
    void setOutputGain (float gain) { audioPort->setOutputGain (gain); }

    std::shared_ptr<FernhollowDeviceList> getDeviceList() const { return deviceList; }
    std::shared_ptr<RemoteIpcMessageConnectionIfc> getMessageConnection() const { return messageConnection; }
    std::uint64_t getSelectedDeviceUid() const { return selectedUid.load(); }
    bool isStarted() const { return started.load(); }
    int getBlockSize() const { return audioPort->getBlockSize(); }
    int getStreamValue2() const { return audioPort->getStreamValue2(); }
    int getPluginDataStride() const { return audioPort->getPluginDataStride(); }

    // Where the I/O processor writes its frames: the asynchronous-data connection's
    // socket, which is connected while a device is open. Lives as long as the client.
    IpcAsyncOutputStream::AsyncInterface& getAsyncDataTransport() { return asyncData->getSocket(); }

    // Job thread (open and close are also held apart by their own lock).
    bool openDevice (std::uint64_t uid);
    void closeDevice (bool notify);

    // Any thread.
    bool isDeviceOpen() const;
    bool isSelectedDeviceListed() const;

    // Any thread: a read of the open device's model failed for good. The device
    // stays open for the reopen back-off's wait (the first delay when afresh: the
    // model had been read since the last such failure), then is closed and opened
    // again. One log line says how long it waits.
    void modelNotRead (bool afresh);

    // Any thread: a read of the open device's record failed for good after its
    // open had read the model. The device stays open for the reopen back-off's
    // wait (the first delay when afresh: every record had been read since the
    // last such failure), then the listener is asked to read the records again
    // (readRecordsAgain); no reopen. One log line says how long it waits.
    void recordNotRead (bool afresh);

    // The waits before a device whose stream stopped or whose model was not read
    // is opened again (before start; tests use shorter ones).
    void setReopenDelays (int firstMs, int longestMs) { reopenBackoff.setDelays (firstMs, longestMs); }

    // Work posted on the client's job thread (tests wait for it to drain).
    int getNumPendingJobs() const { return pool.getNumJobs(); }

private:
    // IpcConnection::ConnectionListener: the job thread (connectionResult) and the
    // connection's reader thread or the closing thread (connectionLost).
    void connectionResult (IpcConnection*, bool) override {}
    void connectionLost (IpcConnection* connection) override;
    // IpcConnectionAsyncData::Client ("Async data IPC Client" thread)
    void asyncDataReceived (IpcConnectionAsyncData*, const std::vector<std::uint8_t>& payload) override;
    // SafeChangeListener (message thread)
    void changeListenerCallback (SafeChangeBroadcaster* source) override;
    // RemoteIpcMessageConnectionIfc::Listener (message channel reader thread)
    void deviceAttached (std::uint64_t uid) override;
    void deviceDetached (std::uint64_t uid) override;
    void deviceDescriptionUpdated (std::uint64_t uid) override;
    void valueMessageReceived (std::uint32_t) override {}
    void connectionStateChanged (bool protocolOk) override;
    void disconnected() override {}

    void postJob (const char* name, std::function<void()> work);
    // Whether any of the device's three connections still stands (any thread).
    bool isAnyConnectionUp() const;
    // Job thread: fetches the device list; a failed fetch starts the retry.
    void refreshDeviceList();
    // Any thread: the device update is tried again every kDeviceRetryIntervalMs.
    void retryDeviceUpdate();
    void retryTimerCallback();   // message thread
    // Job thread: a device closed after one of its connections went; the back-off
    // learns whether its stream had stopped or had delivered blocks.
    void noteStreamEnd (IpcConnection* lostConnection);
    // Job thread: true when the selected device still waits (its stream stopped,
    // or its model was not read); its open is then posted once the wait is over.
    bool waitBeforeReopen();
    // Job thread, at the end of a wait: closes the device whose model was not
    // read when it is still the open that waited, then opens the selected device
    // (tried again every kDeviceRetryIntervalMs until it opens); an open device
    // that waited for a record's read has its listener read the records again.
    void reopenAfterWait();
    // Job thread: the back-off's wait after a failed read of the open device,
    // announced once (`what` was not read).
    void waitAfterFailedRead (const char* what, const char* after, bool afresh);
    // Job thread: follows the stored selection. A device the user chose is opened
    // (with automatic selection on, when it can be: else another is chosen); the
    // device an automatic selection opened is stored only while nothing else was
    // chosen since it began.
    void updateSelectedDevice();
    // Job thread: opens the first free device, trying the stored one first; its uid.
    std::optional<std::uint64_t> autoSelectDevice (std::uint64_t stored);
    // Under deviceMutex.
    bool openDeviceLocked (std::uint64_t uid);
    void closeDeviceLocked (bool notify);

    WorkerPool pool { "Device jobs", 1 };
    std::atomic<bool> acceptingJobs { true };
    std::shared_ptr<DeviceSelectionSettingsIfc> selectionSettings;
    std::unique_ptr<IpcAudioConnectionSignalling> signalling;
    std::unique_ptr<IpcConnectionAsyncData> asyncData;
    std::unique_ptr<SharedMemoryAudioConnection> audio;
    std::unique_ptr<DeviceAudioPort> audioPort;   // released before the audio connection
    std::shared_ptr<FernhollowDeviceList> deviceList;
    std::shared_ptr<RemoteIpcMessageConnectionIfc> messageConnection;
    std::atomic<std::uint64_t> selectedUid { 0 };
    std::atomic<bool> started { false };
    std::atomic<bool> stopRequested { false };
    std::atomic<DeviceListener*> deviceListener { nullptr };
    const juce::String hostName { "127.0.0.1" };

    // Open and close never run at once: stop closes on the message thread while a
    // job may still be opening. The audio and characteristics threads never take it.
    std::mutex deviceMutex;

    struct RetryTimer : public juce::Timer
    {
        explicit RetryTimer (RemoteDeviceClient& c) : client (c) {}
        void timerCallback() override { client.retryTimerCallback(); }
        RemoteDeviceClient& client;
    };
    RetryTimer retryTimer { *this };
    RetrySchedule retrySchedule;   // whether retryTimer runs: asked for by jobs, ended by its callback
    std::atomic<bool> retryJobQueued { false };

    ReopenBackoff reopenBackoff;
    // Job thread only: the open device did not read its model and is closed at the
    // end of its wait; an open made meanwhile reads the model itself.
    bool reopenToReadModel = false;
    // One shot at the end of a device's wait (started from the job thread, whose
    // starts and stops the framework serialises; runs on the message thread).
    struct ReopenTimer : public juce::Timer
    {
        explicit ReopenTimer (RemoteDeviceClient& c) : client (c) {}
        void timerCallback() override;
        RemoteDeviceClient& client;
    };
    ReopenTimer reopenTimer { *this };
};
