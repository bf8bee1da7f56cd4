#include "model/ParameterEditGate.h"

#include <map>

namespace Vantu
{
ParameterEditGate::ParameterEditGate (const WriteRound& roundsToFollow) : rounds (roundsToFollow)
{
}

void ParameterEditGate::addParameter (const juce::Identifier& id, const ValueWord::Cell& model)
{
    slots.try_emplace (id).first->second.model = &model;
    givenUp.try_emplace (id).first->second.model = &model;
}

void ParameterEditGate::edited (const juce::Identifier& id, int value, ValueWord::Number edit, WriteStamp round)
{
    const auto it = slots.find (id);
    if (it == slots.end())
        return;
    auto& slot = it->second;
    const auto device = round.deviceIndex();
    const auto mine = keptWord (value, device, edit);
    const auto isNewest = [&] { return ValueWord::isStoredBy (slot.model->word.load(), edit); };
    if (edit == 0)
    {
        // Nothing stored: its round's device had gone as it wrote.
        giveUpLate (id, mine);
        return;
    }
    // The round is read after the slot: an edit kept for a round that began
    // before this edit's round ended is seen as such, and then this CAS fails on
    // any edit kept since the slot was read.
    for (auto kept = slot.word.load();;)
    {
        const auto now = rounds.current();
        if (now != round && now.deviceIndex() != device)
        {
            // Its device's place is another's: the rounds since have dropped its edits.
            giveUpLate (id, mine);
            return;
        }
        // A newer edit is in the model: it is kept, or has gone out. (The model's
        // number only grows, so this covers a newer edit kept here too.)
        if (! isNewest())
            return;
        if (slot.word.compare_exchange_weak (kept, mine))
        {
            if (isKept (kept) && deviceIndexOf (kept) != device)
                giveUpLate (id, kept);   // another device's edit, kept late: not this device's to send
            break;
        }
    }
    // A newer edit stored before this one was kept may have been kept and let go
    // already: this one is not to stand in its place.
    if (! isNewest())
    {
        auto expected = mine;
        slot.word.compare_exchange_strong (expected, 0);
    }
}

void ParameterEditGate::giveUpLate (const juce::Identifier& id, std::uint64_t word)
{
    givenUp.find (id)->second.word.store (word);
    anyGivenUp.store (true);
}

void ParameterEditGate::addTo (Edits& into, const juce::Identifier& id, const Slot& slot, std::uint64_t word)
{
    into.values.emplace (id, valueOf (word));
    into.numbers.emplace (id, numberOf (slot, word));
}

std::vector<ParameterEditGate::GivenUp> ParameterEditGate::takeGivenUp()
{
    std::map<std::uint16_t, Edits> byDevice;
    if (anyGivenUp.exchange (false))
        for (auto& [id, slot] : givenUp)
            if (const auto word = slot.word.exchange (0); isKept (word))
                addTo (byDevice[deviceIndexOf (word)], id, slot, word);
    return perDevice (std::move (byDevice));
}

std::vector<ParameterEditGate::Edits> ParameterEditGate::perDevice (std::map<std::uint16_t, Edits> byDevice) const
{
    std::vector<Edits> out;
    for (auto& [index, edits] : byDevice)
    {
        edits.device = rounds.deviceOfIndex (index);
        out.push_back (std::move (edits));
    }
    return out;
}

std::optional<ParameterEditGate::Outcome> ParameterEditGate::refusal (const juce::Identifier& id,
                                                                      WriteStamp round) const
{
    if (! rounds.isCurrent (round))
        return Outcome::otherRound;
    // A write of a round the gate has not entered yet (an open, a close, a
    // give-up or the end has begun, and the gates' entry is still to come) waits
    // as that entry would have it wait; so does one of a round that is no open
    // one, or whose open has not read the model.
    if (round != entered || ! round.isOpen() || ! read.load())
        return Outcome::held;
    const auto it = slots.find (id);
    if (it == slots.end())
        return Outcome::notOwned;
    const auto kept = it->second.word.load();
    if (! isKept (kept))
        return Outcome::notOwned;
    if (deviceIndexOf (kept) != round.deviceIndex())
        return Outcome::otherDevice;
    return std::nullopt;
}

ParameterEditGate::Late ParameterEditGate::settleLate (const juce::Identifier& id, WriteStamp made)
{
    const std::shared_lock<std::shared_mutex> sending (sendLock);
    Late out;
    const auto it = slots.find (id);
    if (it == slots.end())
        return out;
    // The device of the last round the gate entered, and of the one current now
    // (begun, and about to be entered): an edit of either is no other device's.
    const auto now = rounds.current();
    const auto othersOnly = [&] (std::uint64_t word) {
        return isKept (word) && deviceIndexOf (word) != owner && deviceIndexOf (word) != now.deviceIndex();
    };
    auto kept = it->second.word.load();
    while (othersOnly (kept))
        if (it->second.word.compare_exchange_weak (kept, 0))
        {
            addTo (out.dropped, id, it->second, kept);
            out.dropped.device = rounds.deviceOfIndex (deviceIndexOf (kept));
            out.edit = numberOf (it->second, kept);
            return out;
        }
    if (isKept (kept) && deviceIndexOf (kept) == made.deviceIndex() && deviceIndexOf (kept) == owner && read.load()
        && now.isOpen() && now.deviceIndex() == owner)
    {
        out.resend = valueOf (kept);
        out.round = now;
        out.edit = numberOf (it->second, kept);
    }
    return out;
}

void ParameterEditGate::reached (const juce::Identifier& id, ValueWord::Number edit, WriteStamp round)
{
    const std::shared_lock<std::shared_mutex> sending (sendLock);
    if (read.load())
        letGo (id, edit, round.deviceIndex());
}

void ParameterEditGate::letGo (const juce::Identifier& id, ValueWord::Number edit, std::uint16_t device)
{
    // A newer edit stays kept until it is sent in turn.
    if (const auto it = slots.find (id); it != slots.end())
        for (auto kept = it->second.word.load();
             isKept (kept) && deviceIndexOf (kept) == device && numberOf (it->second, kept) <= edit;)
            if (it->second.word.compare_exchange_weak (kept, 0))
                return;
}

template <typename Drop>
std::vector<ParameterEditGate::Edits> ParameterEditGate::take (Drop&& drop)
{
    std::map<std::uint16_t, Edits> byDevice;
    for (auto& [id, slot] : slots)
    {
        auto kept = slot.word.load();
        // A host may store a newer edit meanwhile: only the edit seen is taken.
        while (isKept (kept) && drop (deviceIndexOf (kept)))
            if (slot.word.compare_exchange_weak (kept, 0))
            {
                addTo (byDevice[deviceIndexOf (kept)], id, slot, kept);
                break;
            }
    }
    return perDevice (std::move (byDevice));
}

ParameterEditGate::Entered ParameterEditGate::enter (WriteStamp round)
{
    const std::unique_lock<std::shared_mutex> noWrite (sendLock);
    read.store (false);
    const auto device = round.deviceIndex();
    Entered out;
    out.dropped = take ([device] (std::uint16_t madeFor) { return madeFor != device; });
    out.deviceChanged = device != owner;
    owner = device;
    entered = round;
    return out;
}

ParameterEditGate::Release ParameterEditGate::openRead()
{
    const std::unique_lock<std::shared_mutex> noWrite (sendLock);
    if (read.load())
        return {};
    read.store (true);
    Release out;
    // An edit whose write was made just before the round began, stored after the
    // round's edits were taken, belongs to the device of that earlier round.
    out.dropped = take ([this] (std::uint16_t madeFor) { return madeFor != owner; });
    out.kept.device = rounds.deviceOfIndex (owner);
    for (const auto& [id, slot] : slots)
        if (const auto kept = slot.word.load(); isKept (kept) && deviceIndexOf (kept) == owner)
            addTo (out.kept, id, slot, kept);
    return out;
}

std::vector<ParameterEditGate::Edits> ParameterEditGate::dropAll()
{
    const std::unique_lock<std::shared_mutex> noWrite (sendLock);
    return take ([] (std::uint16_t) { return true; });
}
}   // namespace Vantu
