#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// Which open of a device a write belongs to, in one word: the round, the device
// (an index into the round keeper's list of devices; 0: none), whether that
// device was open, and the data connection the open stood on (the low 16 bits of
// its generation). Taken once, when the write is made, and carried by the write
// through every stage that holds it; a stage sends it only while its round is
// the current one.
class WriteStamp
{
public:
    constexpr WriteStamp() = default;
    explicit constexpr WriteStamp (std::uint64_t w) : word (w) {}

    std::uint16_t deviceIndex() const { return static_cast<std::uint16_t> (word & 0xFFFF); }
    bool isOpen() const { return (word >> 16 & 1) != 0; }
    // The round's number: rounds that begin later have greater ones.
    std::uint64_t number() const { return word >> numberShift; }
    static constexpr int numberShift = 33;
    // Whether the round's open stood on the connection of this generation.
    bool isOnConnection (std::uint32_t generation) const
    {
        return static_cast<std::uint16_t> (word >> 17) == static_cast<std::uint16_t> (generation);
    }

    bool operator== (const WriteStamp& other) const { return word == other.word; }
    bool operator!= (const WriteStamp& other) const { return word != other.word; }

    std::uint64_t word = 0;
};

// The one place that says which round a write belongs to. Every open of a device,
// every close and every give-up begins a new round; the device's data connection
// that an open stands on is part of its round. A write is stamped with
// current() when it is made, from any thread (a host's audio thread too: one
// lock-free atomic load).
//
// The events come one at a time (the device client's job thread, or the end).
// A round to begin is taken first (next...) and entered once every data object
// has applied the event (enter): a write made meanwhile belongs to the round before.
//
// What becomes of a write is decided in one place: each data object's decider
// (model/WriteDecider.h), which applies every event that touches a value (a
// write, a device value, the news of a change written or dropped, an open, a
// close, a give-up, the end) one at a time, by one rule (model/WriteRule.h): a
// write goes out once, in an open of its own device that has read the model,
// unless a newer write of its field or a change of the device that came before it
// went out takes its place; a value the device sends of itself holds the host's
// writes for a second; an answer older than what went out since is not stored; a
// value the device sends while a write is on its way has the record read once
// the write went out. Its test runs the rule over every order of small sets of
// events (WriteRuleOrders, the CTest label "orders").
//
// Every other stage decides nothing: it only drops early (a write of a round that
// has ended, or of a device that is gone, goes no further) and tells the decider
// what it dropped, or hands on what the decider is to decide. The early drops,
// and the test that fails without each:
// - MachineDataObject::storeWrite: a write made for a device whose round another
//   device's has taken since stores nothing in the model (the decider names it
//   when it takes it up); one with an older number than the model's stores
//   nothing over it. DataObjectTest.AWriteOfADeviceWhoseOpenAnotherTookStoresNothing,
//   DataObjectTest.AWriteHeldAfterItTookItsNumberNeverStoresOverANewerOne.
// - MachineDataObject::storeDecided: a value the decider stores is not stored over
//   a write numbered after the decision that stored meanwhile (the decider takes
//   that write up in its turn), and nobody is told of it.
//   DataObjectTest.ConcurrentHostWritersLeaveTheModelsValueSentLast.
// - UpdateQueue::push: a write that finds the queue full marks its identifier
//   with the newest write by number and its own round; a write made for a device
//   that is gone marks a word of its own, and never takes the new device's
//   write's place. UpdateQueueTest.AMarkKeepsTheNewestWriteWithItsOwnRound,
//   HeldHostWrite (HeldWhenStampedQueueFullThenAnotherDeviceOpensAndWritesIt,
//   HeldWhenStoredQueueFullThenAnotherDeviceOpensAndWritesIt). Such a mark keeps
//   its write's own number, by which the decider shows the new device's value
//   over what the write stored in the model:
//   WriteStoredAsAnotherDeviceOpens.TheModelEndsOnTheNewDevicesValueAndTheWriteIsNamed.
//   takeMarked drops a mark, unnamed, whose value word holds another write's
//   value or none: a newer write of the same words took the value word meanwhile
//   (its mark comes with the next take, which hands it on whole), or a take
//   handed on a newer write before this mark was set. Either way a newer write of
//   the same words (its own device's, or a gone device's) is handed on, by that
//   take, an earlier one or the next. Of its own device's writes, the newer takes
//   the dropped one's place, as a newer write of a field does; of a gone
//   device's, only the newer is named. It takes a race of writers with the
//   consumer, which only the concurrent writers of
//   UpdateQueueTest.WhatConcurrentWritersWroteLastReachesTheConsumerWhenTheRingOverflows may meet.
// - MachineDataObject::passStep: an order decided in a pass is not handed to the
//   sink once the transmit thread is asked to stop (a sink that blocks does not
//   hold the stop up): the decider hears that its round ended, and the write
//   waits for the thread's next start.
//   ATransmitThreadAskedToStop.HandsOnNoMoreOfItsPassAndTheRestGoesOutAtItsNextStart.
// - MachineDataObject::sendRecord: a record order is not written to the sink when
//   the device named a change of its record, or a read of it failed for good, after
//   the order was decided (WriteDecider::isRecordAsDecided, asked as the transmit
//   thread writes the record): the decider hears that it was not read, and
//   the record's writes wait for its read. A change that reaches the program after
//   that look, while the record is on its way to the connection, is not caught:
//   the record goes out, and what it carries unedited is written over the change.
//   WriteRuleOrders.EveryOrderOfEachSetEndsRight ("a record field edited as the
//   device reloads the record"; WriteRuleFaults (readAtSend) switches it off).
// - AsyncIoProcessor::pushParameterChange and sendRecordWrite: the sink takes a
//   write of the current open round only. WriteRoundStages.TheQueueRefusesAChangeOfARoundThatHasEnded,
//   WriteRoundStages.ARecordOfARoundThatHasEndedIsNeverSent.
// - AsyncIoProcessor::sendParameterChanges: a change of a round that has ended,
//   taken from the queue, is set aside with those its end drops (handed up as
//   dropped) before it takes room among the pass's changes, and the pass that
//   meets an end takes every change of an ended round out of the queue, so that
//   one end is handed up in one call. ABurstMeetsALoss.AChangeOfTheNextRoundTakenWithTheEndedOnesGoesOutInItsPlace,
//   ABurstMeetsALoss.WhatDidNotGoOutIsHandedUpInOneCall (TheConnectionEndedUnderTheThirdFrame).
//   The test of a change as it is taken is writeTransaction's, made earlier:
//   without it writeTransaction drops the same changes in the same pass, with
//   the same news, and no test fails.
// - AsyncIoProcessor::writeTransaction: a change whose round has ended, or whose
//   open stood on a connection that has gone since the pass took it (the round
//   still current: the device client has yet to hear), is not written into the
//   frame of the next connection, and is handed up as dropped.
//   ABurstMeetsALoss.WhatDidNotGoOutIsHandedUpInOneCall (TheConnectionEndedUnderTheThirdFrame),
//   ChangesOfAnEndedConnection (QueuedBeforeTheFailureNextOpenWithin, QueuedAfterTheFailureNextOpenWithin).
//   A change whose round ended while its connection stands is dropped by the
//   test as it is taken, else here: WriteRoundStages.AChangeQueuedBeforeItsRoundEndedIsHandedUpAsDroppedAndNeverWritten
//   fails with both switched off.
// - AsyncIoProcessor::sendParameterChanges, the give-up: a change that could not
//   be sent in maxSendAttempts tries is handed up as dropped (not sent), and the
//   frame it lay in is thrown away, never to go out behind newer changes.
//   ProcessorRetries.ChangesGivenUpAfterFailedFlushesAreHandedUpAndNotSentLater.
// - IpcAsyncOutputStream::flushInRound: a frame the socket refused because its
//   round has ended is thrown away, not sent at the head of the next round's.
//   WriteRoundStages.AFrameFilledInARoundThatHasEndedIsThrownAway,
//   WriteRoundStages.AFrameWhoseRoundEndsOnItsWayToTheSocketIsThrownAway.
// - IpcSocket::sendAsyncDataInRound: a frame goes out while its round is
//   current, under the socket's send lock. WriteRoundStages.TheSocketRefusesAFrameOfARoundThatHasEnded.
// What other stages hand on, and decide nothing of:
// - AsyncIoProcessor::sendParameterChanges merges two changes of one round and
//   parameter: the newer goes out in the older's place carrying both, and only
//   its news comes; the rule settles the older writes with it.
//   ProcessorOverSocket.ASentChangeIsToldWithItsNewestWritesNumberAndTheFrameThatCarriedIt.
// - DroppedQueuedChanges::valueOf: the news of a change that went out or was
//   dropped, and its name in the line of dropped edits, carry the value as the
//   model held it, converted back from the change's word: an LFO's destination
//   from the device's numbering (LfoDestinations.h), and a parameter whose row's
//   range goes below zero from its 16-bit two's complement (no data object
//   writes such a row as a change of its own today).
//   DroppedQueuedChangesTest.ADestinationsChangeIsNamedWithTheValueTheModelHeld,
//   EveryValueRoundTrips.WhatTheEditorWritesTheDeviceHoldsAndANewOpenReads.
// - UpdateJobs (ReadAnswer): a device value applied by a read's job is that read's
//   answer, placed where its request went out; any other is one the device sent
//   of itself. DeviceKnobMeetingHostWrites.AHostWriteRightAfterAReadGoesOutAtOnce,
//   AnswersPlacedAmongWrites.AnAnswerAskedForAfterAWriteWentOutConfirmsItThoughItsNewsCameLater.
class WriteRound
{
public:
    WriteRound() = default;
    // A copy of a round keeper whose events no thread applies meanwhile (the
    // checker of orders explores every order of events from copies of one state).
    WriteRound (const WriteRound& other);
    WriteRound& operator= (const WriteRound&) = delete;

    // Any thread: one lock-free load, no heap call.
    WriteStamp current() const noexcept { return WriteStamp { word.load (std::memory_order_acquire) }; }
    bool isCurrent (WriteStamp stamp) const noexcept { return current() == stamp; }

    // A round that is to begin: its stamp (its device's index taken), made
    // current by enter() once every stage that follows the rounds has heard of it.
    // A write made meanwhile belongs to the round before. One event at a time.
    WriteStamp nextOpened (std::uint64_t device);
    WriteStamp nextClosed();
    WriteStamp nextGivenUp (std::uint64_t device);
    WriteStamp nextEnded();
    void enter (WriteStamp stamp);

    // The same, begun at once.
    // An open of `device` begins: its round stands on the connection the
    // connection source reports now.
    WriteStamp opened (std::uint64_t device);
    // The device closed: the edits made from now on are still its own (they wait
    // for its next open), but nothing goes out until it opens again.
    WriteStamp closed();
    // `device` was given up: when the round was its own, the edits made from now on
    // belong to no device.
    WriteStamp givenUp (std::uint64_t device);
    // The program ends: no later round is an open one, and what is still queued
    // is dropped because the program ends.
    WriteStamp ended();
    bool hasEnded() const { return ending.load(); }

    // The device of a stamp, or of one of the device indices stamps carry (0: none).
    std::uint64_t deviceOf (WriteStamp stamp) const { return deviceOfIndex (stamp.deviceIndex()); }
    std::uint64_t deviceOfIndex (std::uint16_t index) const;
    // The device of the current round.
    std::uint64_t currentDevice() const { return deviceOf (current()); }

    // Set before the first open, by the owner of the connection: its generation now.
    void setConnectionSource (std::function<std::uint32_t()> source);

private:
    WriteStamp next (std::uint16_t deviceIndex, bool open);   // under lock
    std::uint16_t indexOf (std::uint64_t device);             // under lock

    std::atomic<std::uint64_t> word { 0 };
    std::atomic<bool> ending { false };
    mutable std::mutex lock;
    std::vector<std::uint64_t> devices { 0 };   // by index; index 0 is no device
    std::function<std::uint32_t()> connectionSource;
};
