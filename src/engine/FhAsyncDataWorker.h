#pragma once

#include "engine/AsyncIoProcessor.h"
#include "engine/AsyncReadTraits.h"
#include "engine/FhAsyncDataHeader.h"
#include "engine/ReceivedTransaction.h"
#include "platform/Clock.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

// Fetches the device's records from the engine by typed reads and dispatches
// everything the engine sends. A read of T needs AsyncReadTraits<T> (see
// engine/AsyncReadTraits.h).
//
// Its thread ("FhAsyncDataWorker") sends each read on channel 1, matches the
// answer by sequence number, turns it into a host-order record and fulfils
// the caller's future. A read without a usable answer (none, a refusal, one of
// the wrong type, one that cannot be decoded or turned into the record) is sent
// again at its deadline, the response time-out after its last transmission:
// four transmissions in all, then it fails (its future reports a broken
// promise). A busy answer asks again after the busy delay. A read is sent only
// while the engine has said it is ready on the connection that stands (its
// ready transaction); one whose frame did not go out is no transmission and is
// sent again as soon as a connection can carry it. While the engine has not said
// so, each response time-out a read waits unsent counts as a transmission
// without answer, and the reads of an open wait for the ready together: one wait
// from the discard that starts the open (or, without one since the engine was
// last ready, from the first read that waits), which fails every read waiting
// unsent, and each read asked for later, once it has lasted as many response
// time-outs as a read has transmissions. An engine that never says it is ready
// fails an open's reads as one that never answers does, and all of them within
// that one wait. Parameter notifications go to the listeners. Deadlines run on
// a monotonic clock.
class FhAsyncDataWorker : public juce::Thread, public AsyncIoProcessor::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // A parameter notification (command 0x30) in host order. Called on the
        // "FhAsyncDataWorker" thread; must not block it for long.
        virtual void asyncNotificationReceived (std::uint8_t dataType, std::uint16_t argument,
                                                std::shared_ptr<FhAsyncParamData> data)
            = 0;
    };

    // The 8-byte argument of a read: two words, sent big-endian, first word first.
    // A constructor rather than member initialisers, so that `read` can default it
    // inside this class.
    struct ReadArgument
    {
        constexpr ReadArgument (std::uint32_t firstWord = 0, std::uint32_t secondWord = 0) noexcept
            : first (firstWord), second (secondWord)
        {
        }

        std::uint32_t first;
        std::uint32_t second;
    };

    // Where a read's answer stands among what else went to the device and came
    // from it; set on the worker thread before the read's future is fulfilled.
    struct AnswerPlace
    {
        // How many frames had gone out on the data connection before the frame
        // of the request the device answered (the read's latest transmission: the
        // transport's count, taken under its send lock as the frame went out).
        std::atomic<std::uint64_t> framesBefore { 0 };
        // How many values the device had sent of itself before the answer came
        // (ownValuesReceived, as it arrived).
        std::atomic<std::uint64_t> ownValuesBefore { std::numeric_limits<std::uint64_t>::max() };
    };

    // One outstanding read.
    class AbstractReadRequest
    {
    public:
        static constexpr std::uint32_t neverSent = 0xFFFFFFFFu;

        AbstractReadRequest (std::uint8_t type, int idx, ReadArgument arg)
            : dataType (type), index (idx), argument (arg)
        {
        }
        virtual ~AbstractReadRequest() = default;
        // The payload of the answer (0x21), on the worker thread. True when it
        // was turned into the result and the future fulfilled.
        virtual bool handleResponse (const std::uint8_t*, int) { return false; }

        const std::uint8_t dataType;
        const int index;
        const ReadArgument argument;
        std::uint32_t sequenceNumber = neverSent;
        std::int64_t deadline = 0;   // monotonic milliseconds; 0: due at once
        // Since when it waits unsent for the engine to say it is ready (taken in, or
        // last counted as a transmission without answer).
        std::int64_t waitingSince = 0;
        // The frames sent before the frame of its latest transmission that went out.
        std::uint64_t framesBefore = 0;
        // Where the answer stands: set before the future is fulfilled. Null: nobody asks.
        std::shared_ptr<AnswerPlace> place;
        int tries = 0;
        int maxTries = 4;
    };

    template <typename T>
    class ReadRequest : public AbstractReadRequest
    {
    public:
        ReadRequest (int idx, ReadArgument arg) : AbstractReadRequest (AsyncReadTraits<T>::dataType, idx, arg) {}

        std::future<AsyncReadResult<T>> getFuture() { return promise.get_future(); }

        bool handleResponse (const std::uint8_t* payload, int length) override
        {
            if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>)
            {
                if (payload == nullptr || length <= 0)
                    return false;
                promise.set_value (std::vector<std::uint8_t> (payload, payload + length));
                return true;
            }
            else
            {
                // The factory pads a short payload with zeros; an empty one carries nothing.
                if (payload == nullptr || length <= 0)
                    return false;
                auto record = AsyncReadTraits<T>::make (payload, static_cast<std::size_t> (juce::jmax (0, length)));
                if (record == nullptr)
                    return false;
                promise.set_value (std::move (record));
                return true;
            }
        }

    private:
        std::promise<AsyncReadResult<T>> promise;
    };

    static constexpr int maxRequestsPerPass = 32;
    static constexpr int defaultMaxTries = 4;

    // Told of a read that failed for good (its transmissions ran out), with the
    // read's data type and index, on the "FhAsyncDataWorker" thread before the
    // read's future reports the broken promise. Must not block.
    using FailedReadHandler = std::function<void (std::uint8_t dataType, int index)>;

    // transport: where the I/O processor writes (the remote device client's
    // connection); may be null in tests that only receive.
    explicit FhAsyncDataWorker (IpcAsyncOutputStream::AsyncInterface* transport);
    ~FhAsyncDataWorker() override;

    // Any thread. Queues a read of T (index: the track for sounds and sound
    // setups, the bank for library listings, else 0) and returns its future.
    // `place`, when given, is told where the answer stands before the future is
    // fulfilled.
    template <typename T>
    std::future<AsyncReadResult<T>> read (ReadArgument argument = {}, int index = 0,
                                          std::shared_ptr<AnswerPlace> place = {})
    {
        auto request = std::make_shared<ReadRequest<T>> (index, argument);
        request->place = std::move (place);
        auto future = request->getFuture();
        enqueue (std::move (request));
        return future;
    }

    // How many parameter notifications (the device's own values) the worker has
    // handed on so far: during a listener's call, that notification's place among
    // them. Any thread.
    std::uint64_t ownValuesReceived() const { return ownValues.load(); }

    // Reads in flight (sent or waiting to be sent), republished after each change.
    int pendingRequestCount() const { return pendingCount.load(); }
    // Whether the engine has said it is ready on the connection that stands now
    // (the transport's generation): once that connection goes, nothing is sent
    // until the engine says so on the next one. Any thread.
    bool isEngineReady() const;

    // Any thread. Drops every read not yet answered, queued or in flight: their
    // futures report a broken promise at once. What the engine said of the
    // connection stands: a ready heard on it before or during the discard still
    // counts. The reads asked for next (an open's) wait for the ready from now.
    void discardRequests();

    // Listener registration; change listeners only while nothing is delivered
    // (before the thread starts or from the listener's own constructor/destructor).
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    // Seconds until an unanswered read is sent again (30), and after a busy answer (1).
    void setResponseTimeout (double seconds) { responseTimeoutMs.store (static_cast<std::int64_t> (seconds * 1000.0)); }
    void setBusyDelay (double seconds) { busyDelayMs.store (static_cast<std::int64_t> (seconds * 1000.0)); }
    double getResponseTimeout() const { return static_cast<double> (responseTimeoutMs.load()) / 1000.0; }
    double getBusyDelay() const { return static_cast<double> (busyDelayMs.load()) / 1000.0; }

    // Set before the thread starts.
    void setFailedReadHandler (FailedReadHandler handler) { failedReadHandler = std::move (handler); }
    // Told on the "FhAsyncDataWorker" thread, at the end of the pass in which the
    // last read in flight ended (answered, failed or discarded). Must not block.
    // Set before the thread starts.
    void setReadsEndedHandler (std::function<void()> handler) { readsEndedHandler = std::move (handler); }

    // The clock of every deadline: the system's monotonic clock unless a test
    // drives one. Set before the thread starts; the clock must outlive the worker.
    void setClock (const Clock& newClock) noexcept { clock.store (&newClock); }

    AsyncIoProcessor& getIoProcessor() { return ioProcessor; }

    // AsyncIoProcessor::Listener: wakes the worker thread.
    void asyncDataArrived() override { notify(); }

    void run() override;

    // One received transaction; worker thread (public for tests that feed it directly).
    void handleTransaction (const ReceivedTransaction& transaction);

    // Milliseconds on the worker's clock.
    std::int64_t nowMs() const noexcept;

private:
    void enqueue (std::shared_ptr<AbstractReadRequest> request);
    void takeNewRequests();
    void sendDueRequests();
    // While the engine has not said it is ready: each read that waited a response
    // time-out unsent counts a transmission without answer (one line says so), and
    // once the wait for the ready has lasted defaultMaxTries response time-outs,
    // every read waiting unsent fails (one line says so).
    void countWaitsForReady();
    // False when its frame did not go out: the request is left as it was, due.
    bool sendRequest (AbstractReadRequest& request);
    std::uint32_t currentConnection() const;
    void handleReadData (const ReceivedTransaction& transaction);
    void handleParameterNotification (const ReceivedTransaction& transaction);
    void completeRequest (std::uint32_t replySequence, bool success, bool busy);
    // Reads whose transmissions ran out, taken out of the in-flight list: the
    // handler hears of each before its future is broken (when they go).
    void reportFailed (const std::vector<std::shared_ptr<AbstractReadRequest>>& failed) const;
    void republishCount();

    AsyncIoProcessor ioProcessor;
    std::atomic<std::int64_t> responseTimeoutMs { 30000 };
    std::atomic<std::int64_t> busyDelayMs { 1000 };

    juce::CriticalSection newRequestLock;
    std::deque<std::shared_ptr<AbstractReadRequest>> newRequests;

    juce::ReadWriteLock inFlightLock;
    std::vector<std::shared_ptr<AbstractReadRequest>> inFlight;   // worker thread only

    std::atomic<int> pendingCount { 0 };
    std::atomic<std::uint64_t> ownValues { 0 };   // ownValuesReceived
    // The transport's generation when the engine last said it was ready; none before.
    static constexpr std::int64_t neverReady = -1;
    std::atomic<std::int64_t> readyConnection { neverReady };
    IpcAsyncOutputStream::AsyncInterface* const transport;
    std::atomic<const Clock*> clock { &Clock::system() };
    FailedReadHandler failedReadHandler;
    std::function<void()> readsEndedHandler;
    // The wait for the engine's ready (under inFlightLock): since when it runs
    // (noReadyWait: none runs) and how many response time-outs it has lasted.
    static constexpr std::int64_t noReadyWait = std::numeric_limits<std::int64_t>::min();
    std::int64_t readyWaitSince = noReadyWait;
    int readyWaitsCounted = 0;
    bool hadPending = false;   // worker thread: reads were in flight at the end of the last pass
    juce::Array<Listener*> listeners;
    std::array<std::uint32_t, 2> lastSequence { 0, 0 };   // worker thread, per connection
    std::uint32_t sequenceGeneration = 0;
};
