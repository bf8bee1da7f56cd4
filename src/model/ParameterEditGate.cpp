#include "model/ParameterEditGate.h"

#include <map>

namespace Vantu
{
ParameterEditGate::ParameterEditGate (const WriteRound& roundsToFollow) : rounds (roundsToFollow)
{
}

void ParameterEditGate::addParameter (const juce::Identifier& id)
{
    slots.try_emplace (id, 0);
    givenUp.try_emplace (id, 0);
}

void ParameterEditGate::edited (const juce::Identifier& id, int value, WriteStamp round)
{
    const auto it = slots.find (id);
    if (it == slots.end())
        return;
    const auto mine = keptWord (value, round.deviceIndex());
    // The round is read after the slot: an edit kept for a round that began
    // before this edit's round ended is seen as such, and then this CAS fails on
    // any edit kept since the slot was read.
    for (auto kept = it->second.load();;)
    {
        const auto now = rounds.current();
        if (now != round && isKept (kept) && deviceIndexOf (kept) == now.deviceIndex()
            && deviceIndexOf (kept) != round.deviceIndex())
        {
            givenUp.find (id)->second.store (mine);
            anyGivenUp.store (true);
            return;
        }
        if (it->second.compare_exchange_weak (kept, mine))
            return;
    }
}

std::vector<ParameterEditGate::Edits> ParameterEditGate::takeGivenUp()
{
    std::map<std::uint16_t, Edits> byDevice;
    if (anyGivenUp.exchange (false))
        for (auto& [id, slot] : givenUp)
            if (const auto word = slot.exchange (0); isKept (word))
                byDevice[deviceIndexOf (word)].values.emplace (id, valueOf (word));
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
    const auto kept = it->second.load();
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
    auto kept = it->second.load();
    while (othersOnly (kept))
        if (it->second.compare_exchange_weak (kept, 0))
        {
            out.dropped.values.emplace (id, valueOf (kept));
            out.dropped.device = rounds.deviceOfIndex (deviceIndexOf (kept));
            return out;
        }
    if (isKept (kept) && deviceIndexOf (kept) == made.deviceIndex() && deviceIndexOf (kept) == owner && read.load()
        && now.isOpen() && now.deviceIndex() == owner)
    {
        out.resend = valueOf (kept);
        out.round = now;
    }
    return out;
}

void ParameterEditGate::reached (const juce::Identifier& id, int value, WriteStamp round)
{
    const std::shared_lock<std::shared_mutex> sending (sendLock);
    if (read.load())
        letGo (id, value, round.deviceIndex());
}

void ParameterEditGate::letGo (const juce::Identifier& id, int value, std::uint16_t device)
{
    // A later edit of another value stays kept until it is sent in turn.
    if (const auto it = slots.find (id); it != slots.end())
    {
        auto expected = keptWord (value, device);
        it->second.compare_exchange_strong (expected, 0);
    }
}

template <typename Drop>
std::vector<ParameterEditGate::Edits> ParameterEditGate::take (Drop&& drop)
{
    std::map<std::uint16_t, Edits> byDevice;
    for (auto& [id, slot] : slots)
    {
        auto kept = slot.load();
        // A host may store a newer edit meanwhile: only the edit seen is taken.
        while (isKept (kept) && drop (deviceIndexOf (kept)))
            if (slot.compare_exchange_weak (kept, 0))
            {
                byDevice[deviceIndexOf (kept)].values.emplace (id, valueOf (kept));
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
        if (const auto kept = slot.load(); isKept (kept) && deviceIndexOf (kept) == owner)
            out.kept.values.emplace (id, valueOf (kept));
    return out;
}

std::vector<ParameterEditGate::Edits> ParameterEditGate::dropAll()
{
    const std::unique_lock<std::shared_mutex> noWrite (sendLock);
    return take ([] (std::uint16_t) { return true; });
}
}   // namespace Vantu
