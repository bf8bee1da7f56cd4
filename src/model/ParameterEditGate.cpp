#include "model/ParameterEditGate.h"

namespace Vantu
{
void ParameterEditGate::addParameter (const juce::Identifier& id)
{
    slots.try_emplace (id, 0);
}

ParameterEditGate::Slot* ParameterEditGate::slotOf (const juce::Identifier& id)
{
    const auto it = slots.find (id);
    return it != slots.end() ? &it->second : nullptr;
}

void ParameterEditGate::edited (const juce::Identifier& id, int value)
{
    if (auto* slot = slotOf (id))
        slot->store (keptValue (value));
}

std::optional<ParameterEditGate::Outcome> ParameterEditGate::refusal (const juce::Identifier& id) const
{
    if (! read.load())
        return Outcome::held;
    const auto it = slots.find (id);
    if (it == slots.end() || (it->second.load() & keptBit) == 0)
        return Outcome::notOwned;
    return std::nullopt;
}

void ParameterEditGate::reached (const juce::Identifier& id, int value)
{
    const auto sending = writeUnderWay();
    reachedWhileHandsStay (id, value);
}

void ParameterEditGate::reachedWhileHandsStay (const juce::Identifier& id, int value)
{
    // A later edit of another value stays kept until it is sent in turn.
    auto* slot = slotOf (id);
    if (slot == nullptr || ! read.load())
        return;
    auto expected = keptValue (value);
    slot->compare_exchange_strong (expected, 0);
}

EditOwnership::Edits ParameterEditGate::openRead()
{
    const std::lock_guard<std::mutex> sl (lock);
    if (read.load())
        return {};
    read.store (true);
    return keptEdits();
}

EditOwnership::Edits ParameterEditGate::keptEdits() const
{
    Edits out;
    out.device = owner();
    for (const auto& [id, slot] : slots)
        if (const auto kept = slot.load(); (kept & keptBit) != 0)
            out.values.emplace (id, static_cast<int> (static_cast<std::uint32_t> (kept)));
    return out;
}

EditOwnership::Edits ParameterEditGate::takeKept()
{
    Edits out;
    for (auto& [id, slot] : slots)
        if (const auto kept = slot.exchange (0); (kept & keptBit) != 0)
            out.values.emplace (id, static_cast<int> (static_cast<std::uint32_t> (kept)));
    return out;
}
}   // namespace Vantu
