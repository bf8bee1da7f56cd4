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
// lock-free atomic load), and each stage that holds writes (a data object's
// update queue and transmit thread, its edit gate, the I/O processor's queue,
// the frame being filled, the socket) refuses one whose round is not current().
//
// The events come one at a time (the device client's job thread, or the end).
//
// The places that decide what becomes of a write, in the order a write meets
// them, and the test that fails without each. The rule they hold is one: the
// device is owed the model's newest write (numbered, ValueWord) until it is
// settled (SentValues::settle); the transmit thread sends what is owed, in its
// round; a value from the device is stored only where nothing is owed.
// - MachineDataObject::storeWrite: a write takes its parameter's next number,
//   then stores in one compare-and-swap of the model's word unless a write with
//   a later number has stored (DataObjectTest.AWriteHeldAfterItTookItsNumber-
//   NeverStoresOverANewerOne); made for a device another round's has replaced,
//   it stores nothing (WriteHeldOverAnOpen, another device); one that loses its
//   exchange to an older write tries again (DataObjectTest.AWriteThatLosesIts-
//   ExchangeToAnOlderOneStoresOnItsRetry).
// - ParameterEditGate::edited: only the model's newest edit is kept
//   (ParameterEditGate.AnOlderEditNeverTakesThePlaceOfANewerOne); a late edit of
//   a replaced device is given up at once and named, and so is another device's
//   edit it takes the place of (ParameterEditGate.AnEditThatTakesThePlaceOf-
//   AnotherDevicesGivesItUp). settleLate's drop stands behind openRead's drop for
//   one race (a keep between edited's look at the round and its exchange) that
//   no test stages without a hook inside the exchange.
// - RecordReadGate::edited and sendUnlessUnread: an edit of a record field is
//   the record's device's, held while the record is not read.
//   RecordReadGate.AnEditMadeForAnotherDeviceThanTheGatesIsNotKept, HeldGuiRecordEdit.
// - UpdateQueue::mark: of the writes that mark one identifier, the newest round
//   stays. UpdateQueueTest.AMarkKeepsTheNewestRoundThatSetIt.
// - The echo hold (ParameterGestures): a host write within a second of a device
//   value is stored and owed, and goes out when the hold ends (or at the end);
//   a host's echo of the device's value is settled at once.
//   DataObjectTest.AHostWriteBetweenTwoReadsOfItsParameterGoesOutAndAnEchoDoesNot,
//   DataObjectTest.TheEndSendsAHostWriteTheEchoHoldKeepsBack, SecondReadOfTheSound.
// - MachineDataObject::drainUpdates: a record older than a write settled
//   already sends nothing (SentValues::isOlderThanSent, on whole numbers):
//   DataObjectTest.ALateRecordOfAnOlderWriteNeverGoesOutAfterANewerOne,
//   DataObjectTest.NoCountOfWritesThatDoNotGoOutKeepsALaterWriteFromTheDevice.
//   One of an ended round is settled by writeOfEndedRound: another device's
//   given up, its own device's sent in that device's read open and shown
//   (WriteHeldOverAnOpen; a record's field: HeldGuiRecordEdit, its device
//   reopening). The final pass sends the model's value where it is not the
//   device's.
// - SentValues::settle, at each place a write's fate is decided (it went out,
//   the device held its value, it failed and was named, it was given up, the
//   echo hold found it the device's, another device came, a setup record that
//   carries it went out): what the device is owed is the model's write numbered
//   after the last one settled.
// - ParameterEditGate::send: only an edit kept for the entered, read, open
//   round's own device goes out; the sink's answer is handed on as it is.
//   ParameterEditGate.ARoundSendsOnlyTheEditsKeptForItsOwnDevice,
//   ParameterEditGate.AnEditIsKeptUntilAValueAtLeastAsNewHasGoneOut.
// - SentValues::handedOn: a value handed on before another device's values came
//   is not counted as that device's. SentValuesTest.AValueGivenUpOnItsWayOutIsNeverCountedAsSent.
// - AsyncIoProcessor::pushParameterChange: its queue takes writes of the current
//   open round only. WriteRoundStages.TheQueueRefusesAChangeOfARoundThatHasEnded.
// - AsyncIoProcessor::writeTransaction: a change whose round has ended is not
//   written into the frame, and is handed up as dropped.
//   WriteRoundStages.AChangeQueuedBeforeItsRoundEndedIsHandedUpAsDroppedAndNeverWritten.
// - IpcSocket::sendAsyncDataInRound: a frame goes out while its round is
//   current, under the socket's send lock.
//   WriteRoundStages.TheSocketRefusesAFrameOfARoundThatHasEnded.
// - MachineDataObject::storeFromDevice: a value from the device (a read's
//   answer or one it sent of itself) is not stored over a write the device is
//   owed while the transmit thread runs to send it, nor over a field of a setup
//   record on its way (Sound::isOnItsWay), nor, for an answer (ReadAnswer), over
//   a write that may have followed its request to the device.
//   DataObjectTest.AHostWriteBetweenTwoReadsOfItsParameterGoesOutAndAnEchoDoesNot,
//   DataObjectWire.ASetupRecordWaitingForItsTurnKeepsItsFieldsOverARead,
//   WritingWithNoPause (WhileTheSoundIsRead).
// - MachineDataObject::changeReachedDevice: a write that reached the device
//   shows itself again over a device value stored while it was on its way.
//   DataObjectTest.ADeviceValueSentWhileAWriteWasOnItsWayGivesWayToTheWriteWhenItArrives.
// - MachineDataObject::setValueSentOfItself: a value the device sent of itself
//   that may have crossed a write on the wire (asked after it is stored) has its
//   record read again: the first it sends after a write reached it, however
//   late, and any within a second after.
//   DataObjectTest.AValueTheDeviceSentOfItselfIsReadBackWhereverAWritesNewsMeetsIt,
//   SentValuesTest.AValueTheDeviceSendsMayHaveCrossedAWriteThatReachedItSinceItsLastOne.
// - Sound::sendWaitingSetupRecord, Kit::sendKit: a record the device takes
//   whole, made on two threads at once, goes out last filled with the values
//   the model ends on (a sound's record at its turn, with the newest ticket);
//   no record stays on its way.
//   DataObjectWire.ARecordMadeOnTwoThreadsAtOnceCarriesTheNameTheModelEndsOn.
// - MachineDataObject::changeGivenUp: a give-up takes back its own write by its
//   number, and a newer write of the same value taken for the device's goes out.
//   DataObjectTest.TheDropOfAnOlderWriteLeavesANewerWriteOfTheSameValue.
class WriteRound
{
public:
    WriteRound() = default;
    WriteRound (const WriteRound&) = delete;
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
