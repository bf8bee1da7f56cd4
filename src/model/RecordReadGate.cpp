#include "model/RecordReadGate.h"

#include <utility>

namespace Vantu
{
bool RecordReadGate::holdUnlessRead (const juce::Identifier& id, int value)
{
    const std::lock_guard<std::mutex> sl (lock);
    if (state == State::read)
        return false;
    held.values[id] = value;
    return true;
}

bool RecordReadGate::keepUnlessRead (const juce::Identifier& id, int value)
{
    const std::lock_guard<std::mutex> sl (lock);
    if (state == State::read)
        return false;
    held.values.try_emplace (id, value);
    return true;
}

bool RecordReadGate::holdUnlessRead (const juce::Identifier& id, const juce::String& text)
{
    const std::lock_guard<std::mutex> sl (lock);
    if (state == State::read)
        return false;
    held.texts[id] = text;
    return true;
}

void RecordReadGate::awaitOpen()
{
    const std::lock_guard<std::mutex> sl (lock);
    state = State::awaitingOpen;
}

void RecordReadGate::awaitRead()
{
    const std::lock_guard<std::mutex> sl (lock);
    if (state == State::read)
        state = State::awaitingRead;
}

RecordReadGate::HeldEdits RecordReadGate::openRead()
{
    const std::lock_guard<std::mutex> sl (lock);
    state = State::read;
    return std::exchange (held, {});
}

RecordReadGate::HeldEdits RecordReadGate::recordRead()
{
    const std::lock_guard<std::mutex> sl (lock);
    if (state != State::awaitingRead)
        return {};
    state = State::read;
    return std::exchange (held, {});
}

bool RecordReadGate::isRead() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return state == State::read;
}
}   // namespace Vantu
