#pragma once

#include "engine/AsyncIoRecords.h"
#include "engine/AsyncTransactionChannel.h"
#include "engine/DroppedChangesListener.h"
#include "realtime/BoundedQueue.h"
#include "realtime/ConsumerWake.h"
#include "engine/FhAsyncDataHeader.h"
#include "engine/IpcAsyncOutputStream.h"
#include "engine/ParameterSink.h"
#include "engine/ReceivedTransaction.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

// The hub between the device data model and the asynchronous-data connection.
//
// Its thread ("AsyncIoProcessor") sends, on channel 0, the realtime controller
// records, channel-16 notes and parameter changes that other threads queue,
// merging changes of one parameter so that only the latest value goes out.
// While work flows it passes over its queues every millisecond, so that the
// changes queued during a pass's wait merge; once a pass finds nothing it
// sleeps until a producer queues something, and then passes at once.
// A parameter change belongs to the round of the write it carries (WriteRound,
// kept by this sink): it goes out while that round is current, on the
// connection its open stood on, or not at all, even when it was waiting for a
// retry or lay in a frame not yet sent when the round ended. A controller
// record or a note belongs to the connection the transport carried when it was
// queued (its generation) in the same way. The dropped-changes listener hears
// of every parameter change sent, and of every one dropped, to be named. A pass
// writes at most maxEntriesPerPass changes, but the pass that meets the end of
// a round (its connection ended, or another round began) takes every change of
// an ended round out of the queue, so that the changes an end drops are handed
// up in one call (DroppedChangesListener says what may still come later).
// Channel 1 and the sequence counter are used directly by other senders.
// Received frames are cut into transactions, reassembled and decompressed by
// the channels' receivers and queued for the listener (the data worker).
class AsyncIoProcessor : public juce::Thread, public ParameterSink, private juce::Thread::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // A received transaction was queued (or dropped because the queue was
        // full). Called on the thread that reads the connection
        // ("Async data IPC Client"); should only wake the consumer.
        virtual void asyncDataArrived() = 0;
    };

    static constexpr std::size_t automationQueueSize = 8192;
    static constexpr std::size_t realtimeQueueSize = 8192;
    static constexpr std::size_t noteQueueSize = 1024;
    static constexpr std::size_t receivedQueueSize = 4096;
    // The most parameter changes a pass takes to write; besides them it takes out
    // the changes of rounds that have ended, at most a queue's worth.
    static constexpr int maxEntriesPerPass = 201;
    static constexpr std::size_t maxEndedPerPass = automationQueueSize;
    static constexpr int maxSendAttempts = 500;
    static constexpr std::uint32_t firstSequenceNumber = 100;
    // The wait after a pass that sent something: what is queued meanwhile merges.
    static constexpr int passIntervalMs = 1;

    AsyncIoProcessor (IpcAsyncOutputStream::AsyncInterface* transport, Listener* listener);
    ~AsyncIoProcessor() override;

    // ParameterSink: the data objects' parameter writes (queued for this
    // thread) and record writes (sent at once on channel 1, on the caller's thread).
    SinkAnswer pushParameterChange (std::uint8_t dataType, int argument, const FhAsyncParamData& data, WriteStamp round,
                                    std::uint64_t tag) override;
    // A record written is placed at the frame that carried its last chunk
    // (IpcAsyncOutputStream::AsyncInterface: a count of the frames sent, taken as
    // the frame went out).
    RecordWritten sendRecordWrite (std::uint8_t dataType, int argument, const std::uint8_t* body, int length,
                                   WriteStamp round) override;

    // Any thread: whether parameter changes are still queued, or in the pass under
    // way, while the thread runs.
    bool hasChangesToSend() const;

    // Once the thread has stopped for good: the parameter changes that did not go
    // out, still queued or cut off by the stop, taken out.
    std::vector<ParameterChangeEntry> takeUnsentChanges();

    // Any thread; the listener must stay until it is replaced or the thread has
    // stopped. Null: a dropped change is only counted in a warning line.
    void setDroppedChangesListener (DroppedChangesListener* l) { droppedChangesListener.store (l); }

    // Audio thread (any thread): lock-free, no allocation, no lock (a sleeping
    // I/O thread is woken by a semaphore post). A track outside 0..12, or a full
    // queue, drops the value.
    void pushRealtimeController (int track, std::uint16_t value, bool channelPressure, bool modWheel, bool pitchBend,
                                 bool breath);

    // Audio thread and message thread: lock-free, no allocation, no lock. Numbers
    // of 128 and above are ignored; a full queue drops the note.
    void pushChannel16Note (unsigned int noteNumber);

    // One received frame, on the thread that reads the connection.
    bool handleReceivedData (const void* data, int length);

    // The consumer side of the received-transaction queue (the data worker's thread).
    bool popReceivedTransaction (ReceivedTransaction& out) { return receivedQueue.pop (out); }

    AsyncTransactionChannel& getChannel0() { return channel0; }
    AsyncTransactionChannel& getChannel1() { return channel1; }

    // Every transaction takes its number from here (the value before the increment).
    std::uint32_t takeSequenceNumber() { return sequenceCounter.fetch_add (1); }

    void run() override;

private:
    struct QueuedController
    {
        RealtimeControllerRecord record;
        std::uint32_t generation = 0;
    };
    struct QueuedNote
    {
        std::uint8_t number = 0;
        std::uint32_t generation = 0;
    };
    // A frame of parameter changes that went out: its place on the connection.
    struct SentFrame
    {
        std::size_t changes = 0;   // how many of `sent` it carried, after those of the frames before
        std::uint64_t place = 0;
    };
    enum class Written
    {
        yes,
        failed,   // may be tried again
        stale     // its connection has ended: never to be sent
    };

    // Each is true when it took something from its queue.
    bool sendRealtimeRecord();
    bool sendChannel16Note();
    bool sendParameterChanges();
    bool hasQueuedWork() const;
    // The next change: the one held over from the last pass, else the queue's.
    bool takeChange (ParameterChangeEntry& entry);
    // Whether a change's round is no longer the current one on the connection
    // its open stood on (it never is again).
    bool isOfAnEndedRound (const ParameterChangeEntry& entry) const;
    bool roundStands (WriteStamp round, std::uint32_t generation) const
    {
        return round.isOnConnection (generation) && writeRound().isCurrent (round);
    }
    // Takes the changes of ended rounds at the head of the queue into
    // endedInQueue (counted in `endedTaken`, up to maxEndedPerPass); the first
    // change of a round that stands is held over for the next pass.
    void takeOutChangesOfEndedRounds (std::size_t& endedTaken);
    // Merges the changes of one round and parameter as the queue does.
    void mergeDroppedChanges (std::vector<ParameterChangeEntry>& changes);

    // juce::Thread::Listener, on the thread that asks this one to stop.
    void exitSignalSent() override;

    std::uint32_t currentGeneration() const { return transport != nullptr ? transport->connectionGeneration() : 0; }
    // Sends one single-chunk payload on channel 0 for the connection of
    // `generation`, retrying while it fails and that connection stands.
    Written sendWithRetries (std::uint32_t generation, std::uint8_t command, std::uint8_t subType,
                             const std::uint8_t* payload, int length);
    // Puts one transaction into channel 0's frame for the connection of
    // `generation` (for a parameter change, of its round, while that round is
    // current), flushing the frame first when it has no room.
    Written writeTransaction (std::uint32_t generation, const WriteStamp* round, const std::uint8_t* wire,
                              std::size_t size);
    Written writeParameterEntry (const ParameterChangeEntry& entry, std::uint32_t sequenceNumber);
    // Flushes the frame of parameter changes, only while their round is current;
    // on success they count as sent, placed at that frame.
    bool flushFramedChanges();
    // The changes of the frame are dropped when the stream has thrown the
    // frame away (its connection, or its round, ended).
    void noteLostFrame();
    void handUpChanges();
    void handleReceivedTransaction (std::uint8_t channel, const FhAsyncDataHeader& header, const std::uint8_t* payload,
                                    std::size_t length);
    void resetIntakeIfConnectionChanged();

    IpcAsyncOutputStream::AsyncInterface* transport;
    Listener* listener;

    BoundedQueue<ParameterChangeEntry, automationQueueSize> automationQueue;
    BoundedQueue<QueuedController, realtimeQueueSize> realtimeQueue;
    BoundedQueue<QueuedNote, noteQueueSize> noteQueue;
    BoundedQueue<ReceivedTransaction, receivedQueueSize> receivedQueue;
    ConsumerWake wake;   // the outgoing queues' producers wake the sleeping I/O thread

    IpcAsyncOutputStream stream0;
    IpcAsyncOutputStream stream1;
    AsyncTransactionChannel channel0;
    AsyncTransactionChannel channel1;
    std::atomic<std::uint32_t> sequenceCounter { firstSequenceNumber };
    std::atomic<DroppedChangesListener*> droppedChangesListener { nullptr };
    std::atomic<bool> passWithChanges { false };   // a pass takes parameter changes from the queue

    // Receiving side, used only by the reading thread.
    std::vector<std::uint8_t> intake;
    std::uint32_t intakeGeneration = 0;

    // I/O thread only.
    std::vector<ParameterChangeEntry> collected;
    std::vector<ParameterChangeEntry> framed;            // written into channel 0's frame, not sent yet
    std::vector<ParameterChangeEntry> sent;              // sent in this pass, frame by frame
    std::vector<SentFrame> sentFrames;                   // the frames that carried them, in their order
    std::vector<ParameterChangeEntry> oneFrame;          // handUpChanges' own
    std::vector<ParameterChangeEntry> connectionEnded;   // dropped in this pass: their round ended
    std::vector<ParameterChangeEntry> endedInQueue;      // taken from the queue with their round ended
    std::optional<ParameterChangeEntry> heldOver;        // taken from the queue, the first of the next pass
    std::vector<std::uint32_t> mergeOrder;               // mergeDroppedChanges' own
    std::vector<bool> mergedAway;
    std::vector<ParameterChangeEntry> notSent;         // given up in this pass
    std::vector<ParameterChangeEntry> givenUpAtStop;   // cut off as the thread was asked to stop
};
