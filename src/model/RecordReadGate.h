#pragma once

#include "engine/ParameterSink.h"
#include "model/EditOwnership.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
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
// An edit belongs to a device as EditOwnership says, and is kept until a
// record that carries it has gone out: held while the record is not read. An
// open or a close makes the record await the open, as does a give-up; the
// end ends the round. Thread-safe.
class RecordReadGate : public EditOwnership
{
public:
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
    // device has it, and it is queued for nothing), made for `device` (the device
    // of the round it was made in). Held while the record is not read; while it
    // is, it is the device's until sendUnlessUnread takes it. False, and nothing
    // kept, when the gate is another device's by now: the editing thread was held
    // up while its device closed and another was opened (or its device given up),
    // and the edit is to be given up as that open would have dropped it.
    bool edited (const juce::Identifier& id, int value, bool sentAlready, std::uint64_t device);

    // An edit of id is to be sent, the current value (or text) given: while the
    // record is read, the ticket of a record of the current values to build now
    // (the edit is kept until that record is sent). While it is not, nothing:
    // the edit waits. A value already held for id stays (the edit's own, rather
    // than what a read has put in the model since); a text is held; a value is
    // held when id was edited on this device while the record was read, and
    // not otherwise (an edit dropped, or made on another device).
    std::optional<Ticket> sendUnlessUnread (const juce::Identifier& id, int value);
    std::optional<Ticket> sendUnlessUnread (const juce::Identifier& id, const juce::String& text);
    // A text edit made for `device` (the device of the round it was made in): as
    // above, unless the gate is another device's by now (its editing thread was
    // held up while its device closed and another opened): then nothing is held
    // and the edit is refused, to be given up.
    struct TextAnswer
    {
        bool refused = false;
        std::optional<Ticket> ticket;
    };
    TextAnswer sendUnlessUnread (const juce::Identifier& id, const juce::String& text, std::uint64_t device);
    // The same for a record sent for no edit of its own.
    std::optional<Ticket> ticketIfRead() const;

    // Sends the ticket's record when its round has not ended (roundEnded: its
    // edits stay kept): send() writes it and says whether it went out; the edits
    // it carries are then sent. A round ends only once a send under way has
    // finished, so no record of an ended round follows its end.
    template <typename Send>
    SinkAnswer sendInRound (const Ticket& ticket, Send&& send)
    {
        const auto sending = writeUnderWay();
        if (! isCurrent (ticket))
            return SinkAnswer::roundEnded;
        if (! send())
            return SinkAnswer::failed;
        sent (ticket);
        return SinkAnswer::sent;
    }

    // A read of the record after the open failed for good: the next read of it
    // counts (a record still awaiting its open stays so).
    void awaitRead();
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

    // A new round begins, awaiting the open.
    void awaitingOpen() override;
    // A new round begins: no record of the last one goes out.
    Edits takeKept() override;

    bool isCurrent (const Ticket& ticket) const;
    // The edits the ticket's record carries are sent (when its round goes on).
    void sent (const Ticket& ticket);
    // Under lock.
    Ticket ticketLocked() const { return { round, lastEdit }; }
    Release releaseLocked();
    Edits unsentEdits() const;

    State state = State::awaitingOpen;
    std::uint64_t round = 0;
    std::uint64_t lastEdit = 0;
    std::unordered_map<juce::Identifier, Kept<int>, IdentifierHash> values;
    std::unordered_map<juce::Identifier, Kept<juce::String>, IdentifierHash> texts;
    // Values edited on this device while the record was read, not taken to be sent yet.
    std::unordered_map<juce::Identifier, int, IdentifierHash> editedWhileRead;
};
}   // namespace Vantu
