#pragma once

#include "model/IdentifierHash.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>

namespace Vantu
{
// Whether the values of a record that the device takes whole (a sound's setup,
// the kit's name) are the device's, and the user's edits of it that have not
// reached the device. Such a record carries fields nobody edited; sent while
// they are defaults or values of another time, it would overwrite the
// device's. So an edit is held until the record is read, then put back over
// the values read and sent with them.
//
// The record is awaiting the open (an open reads the whole model: its reads do
// not count one by one, only the open's end does), awaiting a read (a read of
// it after the open failed: the next read of it counts), or read. Each time it
// stops being read a new round begins, and a record built in an earlier round
// never goes out: its edits are held again instead.
//
// An edit belongs to the device the gate is for when it is made (its uid; 0
// for none), and is kept until a record that carries it has gone out: held
// while the record is not read, over a close and a reopen of that device. The
// open of another device, the device given up and the end drop the edits kept,
// and hand them back to be named. Thread-safe.
class RecordReadGate
{
public:
    // Edits that have not reached the device, and the device they were made on.
    struct Edits
    {
        std::unordered_map<juce::Identifier, int, IdentifierHash> values;
        std::unordered_map<juce::Identifier, juce::String, IdentifierHash> texts;
        std::uint64_t device = 0;
        bool empty() const { return values.empty() && texts.empty(); }
    };

    // A record built from the values current when it was handed out: the round
    // whose values it carries, and the last edit it carries.
    struct Ticket
    {
        std::uint64_t round = 0;
        std::uint64_t edit = 0;
    };

    // The record became read: the edits to put back over the values read, and
    // the ticket of the record that carries them.
    struct Release
    {
        Edits edits;
        Ticket ticket;
    };

    // The editing thread: an edit of id was stored (its value; sentAlready: the
    // device has it, and it is queued for nothing). Held while the record is
    // not read; while it is, it is the device's until sendUnlessUnread takes it.
    void edited (const juce::Identifier& id, int value, bool sentAlready);

    // An edit of id is to be sent, the current value (or text) given: while the
    // record is read, the ticket of a record of the current values to build now
    // (the edit is kept until that record is sent). While it is not, nothing:
    // the edit waits. A value already held for id stays (the edit's own, rather
    // than what a read has put in the model since); a text is held; a value is
    // held when id was edited on this device while the record was read, and
    // not otherwise (an edit dropped, or made on another device).
    std::optional<Ticket> sendUnlessUnread (const juce::Identifier& id, int value);
    std::optional<Ticket> sendUnlessUnread (const juce::Identifier& id, const juce::String& text);
    // The same for a record sent for no edit of its own.
    std::optional<Ticket> ticketIfRead() const;

    // Sends the ticket's record when its round has not ended: send() writes it
    // and says whether it went out; the edits it carries are then sent. A round
    // ends only once a send under way has finished, so no record of an ended
    // round follows its end.
    template <typename Send>
    bool sendInRound (const Ticket& ticket, Send&& send)
    {
        const std::shared_lock<std::shared_mutex> sending (sendLock);
        if (! isCurrent (ticket) || ! send())
            return false;
        sent (ticket);
        return true;
    }

    // An open of `device` begins to read the whole model: the record waits for
    // the open to have read it. Edits kept for another device are dropped and
    // come back.
    Edits awaitOpen (std::uint64_t device);
    // The device closed: the record waits for its next open; its edits are kept.
    void awaitReopen();
    // A read of the record after the open failed for good: the next read of it
    // counts (a record still awaiting its open stays so).
    void awaitRead();
    // `device` was given up (the user chose another device, or none): its edits
    // are dropped and come back, and the record waits for an open; an edit made
    // from now on is held for no device, and dropped at the next open. Nothing
    // when the gate is for another device.
    Edits giveUp (std::uint64_t device);
    // Every edit not sent is dropped and comes back; no record of the round goes out.
    Edits dropAll();

    // The open has read the whole model: the record is read. The edits kept come
    // back, to go out over the values read in the record of the ticket.
    Release openRead();
    // A read of the record was applied: the record is read unless it awaits its
    // open. The edits kept come back when this made it read.
    Release recordRead();

    bool isRead() const;

private:
    enum class State
    {
        awaitingOpen,
        awaitingRead,
        read
    };

    template <typename T>
    struct Kept
    {
        T value {};
        std::uint64_t edit = 0;
    };

    bool isCurrent (const Ticket& ticket) const;
    // The edits the ticket's record carries are sent (when its round goes on).
    void sent (const Ticket& ticket);
    // Under lock.
    Ticket ticketLocked() const { return { round, lastEdit }; }
    Release releaseLocked();
    Edits unsentEdits() const;
    Edits takeEdits();

    std::shared_mutex sendLock;   // taken before lock
    mutable std::mutex lock;
    State state = State::awaitingOpen;
    std::uint64_t device = 0;
    std::uint64_t round = 0;
    std::uint64_t lastEdit = 0;
    std::unordered_map<juce::Identifier, Kept<int>, IdentifierHash> values;
    std::unordered_map<juce::Identifier, Kept<juce::String>, IdentifierHash> texts;
    // Values edited on this device while the record was read, not taken to be sent yet.
    std::unordered_map<juce::Identifier, int, IdentifierHash> editedWhileRead;
};
}   // namespace Vantu
