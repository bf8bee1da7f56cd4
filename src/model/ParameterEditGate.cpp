#include "model/ParameterEditGate.h"

namespace Vantu
{
void ParameterEditGate::edited (const juce::Identifier& id, int value, bool sentAlready)
{
    const std::lock_guard<std::mutex> sl (lock);
    // While the model is not read the device's value is not known: every edit waits.
    if (read && sentAlready)
        kept.erase (id);
    else
        kept[id] = value;
}

std::optional<ParameterEditGate::Outcome> ParameterEditGate::refusal (const juce::Identifier& id) const
{
    const std::lock_guard<std::mutex> sl (lock);
    if (! read)
        return Outcome::held;
    if (kept.find (id) == kept.end())
        return Outcome::notOwned;
    return std::nullopt;
}

void ParameterEditGate::reached (const juce::Identifier& id, int value)
{
    const std::lock_guard<std::mutex> sl (lock);
    // A later edit of another value stays kept until it is sent in turn.
    if (auto it = kept.find (id); read && it != kept.end() && it->second == value)
        kept.erase (it);
}

std::optional<RecordReadGate::Edits> ParameterEditGate::awaitOpen (std::uint64_t openedDevice)
{
    const std::unique_lock<std::shared_mutex> sending (sendLock);
    const std::lock_guard<std::mutex> sl (lock);
    read = false;
    if (openedDevice == device)
        return std::nullopt;
    auto dropped = takeEdits();
    device = openedDevice;
    return dropped;
}

void ParameterEditGate::awaitReopen()
{
    const std::unique_lock<std::shared_mutex> sending (sendLock);
    const std::lock_guard<std::mutex> sl (lock);
    read = false;
}

std::optional<RecordReadGate::Edits> ParameterEditGate::giveUp (std::uint64_t givenUp)
{
    const std::unique_lock<std::shared_mutex> sending (sendLock);
    const std::lock_guard<std::mutex> sl (lock);
    if (givenUp != device)
        return std::nullopt;
    read = false;
    auto dropped = takeEdits();
    device = 0;
    return dropped;
}

RecordReadGate::Edits ParameterEditGate::dropAll()
{
    const std::unique_lock<std::shared_mutex> sending (sendLock);
    const std::lock_guard<std::mutex> sl (lock);
    return takeEdits();
}

RecordReadGate::Edits ParameterEditGate::openRead()
{
    const std::lock_guard<std::mutex> sl (lock);
    if (read)
        return {};
    read = true;
    return keptEdits();
}

bool ParameterEditGate::isRead() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return read;
}

RecordReadGate::Edits ParameterEditGate::keptEdits() const
{
    RecordReadGate::Edits out;
    out.device = device;
    out.values.insert (kept.begin(), kept.end());
    return out;
}

RecordReadGate::Edits ParameterEditGate::takeEdits()
{
    auto out = keptEdits();
    kept.clear();
    return out;
}
}   // namespace Vantu
