/*
 * Keeps user edits in maps until a record carrying them has gone out, and hands out tickets that
 * tie a record to a round and an edit number. While the state is read, sendUnlessUnread answers
 * with a ticket; otherwise the edit waits and comes back in the Release of openRead or recordRead.
 * A send checks its ticket's round first and then, through sent, drops the edits it covered. Each
 * stored edit takes a higher number from lastEdit, which tells edits a record carries from later
 * ones.
 */
#include "model/RecordReadGate.h"

namespace Vantu
{
bool RecordReadGate::edited (const juce::Identifier& id, int value, bool sentAlready, std::uint64_t device)
{
    const std::lock_guard<std::mutex> sl (lock);
    if (device != owner())
        return false;
    // Held edits go straight into values; one made while the record is read only marks
    // editedWhileRead, where sentAlready removes the mark so that a later sendUnlessUnread cannot
    // hold it again.
    if (state != State::read)
        values[id] = { value, ++lastEdit };
    else if (sentAlready)
        editedWhileRead.erase (id);
    else
        editedWhileRead[id] = value;
    return true;
}

std::optional<RecordReadGate::Ticket> RecordReadGate::sendUnlessUnread (const juce::Identifier& id, int value)
{
    const std::lock_guard<std::mutex> sl (lock);
    if (state == State::read)
    {
        editedWhileRead.erase (id);
        values[id] = { value, ++lastEdit };
        // Taken after the edit got its number, so the ticket covers it: with lastEdit at 4, the
        // edit and the ticket both get 5.
        return ticketLocked();
    }
    // A value edited on another device, or sent already, is not held again.
    if (editedWhileRead.erase (id) > 0)
        values.try_emplace (id, Kept<int> { value, ++lastEdit });
    return std::nullopt;
}

std::optional<RecordReadGate::Ticket> RecordReadGate::sendUnlessUnread (const juce::Identifier& id,
                                                                        const juce::String& text)
{
    const std::lock_guard<std::mutex> sl (lock);
    texts[id] = { text, ++lastEdit };
    if (state == State::read)
        return ticketLocked();
    return std::nullopt;
}

RecordReadGate::TextAnswer RecordReadGate::sendUnlessUnread (const juce::Identifier& id, const juce::String& text,
                                                             std::uint64_t device)
{
    const std::lock_guard<std::mutex> sl (lock);
    if (device != owner())
        return { true, std::nullopt };
    texts[id] = { text, ++lastEdit };
    if (state == State::read)
        return { false, ticketLocked() };
    return {};
}

std::optional<RecordReadGate::Ticket> RecordReadGate::ticketIfRead() const
{
    const std::lock_guard<std::mutex> sl (lock);
    if (state == State::read)
        return ticketLocked();
    return std::nullopt;
}

bool RecordReadGate::isCurrent (const Ticket& ticket) const
{
    const std::lock_guard<std::mutex> sl (lock);
    return state == State::read && ticket.round == round;
}

void RecordReadGate::sent (const Ticket& ticket)
{
    const std::lock_guard<std::mutex> sl (lock);
    if (ticket.round != round)
        return;
    auto eraseCarried = [&ticket] (auto& map) {
        // With a ticket at edit 5, an entry numbered 5 goes, while one edited again meanwhile, now
        // 6, stays for its own record.
        for (auto it = map.begin(); it != map.end();)
            it = it->second.edit <= ticket.edit ? map.erase (it) : std::next (it);
    };
    eraseCarried (values);
    eraseCarried (texts);
}

void RecordReadGate::awaitingOpen()
{
    ++round;
    state = State::awaitingOpen;
}

void RecordReadGate::awaitRead()
{
    // Taken before lock, the order sendInRound uses: waiting for a send while holding lock would
    // block that send in sent().
    const auto sending = noWriteUnderWay();
    const std::lock_guard<std::mutex> sl (lock);
    if (state != State::read)
        return;
    ++round;
    state = State::awaitingRead;
}

RecordReadGate::Release RecordReadGate::openRead()
{
    const std::lock_guard<std::mutex> sl (lock);
    if (state == State::read)
        return {};
    state = State::read;
    return releaseLocked();
}

RecordReadGate::Release RecordReadGate::recordRead()
{
    const std::lock_guard<std::mutex> sl (lock);
    // Reads that arrive during an open release nothing here; openRead does that at its end.
    if (state != State::awaitingRead)
        return {};
    state = State::read;
    return releaseLocked();
}

bool RecordReadGate::isRead() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return state == State::read;
}

RecordReadGate::Release RecordReadGate::releaseLocked()
{
    // A value edited while the record was last read goes out in this record; it
    // is kept as a held edit is, until the record has gone out. Its queued send
    // may then find the value already sent and never take it.
    for (const auto& [id, value] : editedWhileRead)
        values.try_emplace (id, Kept<int> { value, ++lastEdit });   // a value held stays
    editedWhileRead.clear();
    // The ticket is made after the loop has raised lastEdit, so it covers the edits merged there
    // too.
    return { unsentEdits(), ticketLocked() };
}

RecordReadGate::Edits RecordReadGate::unsentEdits() const
{
    Edits out;
    out.device = owner();
    for (const auto& [id, kept] : values)
        out.values.emplace (id, kept.value);
    for (const auto& [id, kept] : texts)
        out.texts.emplace (id, kept.value);
    // Empty when releaseLocked calls, but takeKept can still find marks here.
    for (const auto& [id, value] : editedWhileRead)
        out.values.emplace (id, value);   // a value held stays
    return out;
}

RecordReadGate::Edits RecordReadGate::takeKept()
{
    ++round;
    auto out = unsentEdits();
    values.clear();
    texts.clear();
    editedWhileRead.clear();
    return out;
}
}   // namespace Vantu
