#pragma once

#include "model/EditOwnership.h"
#include "model/IdentifierHash.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace Vantu
{
// Whether the single parameter writes of one data object (the rows of the
// device parameter table) may go to the device, and the user's edits of them
// that have not reached it.
//
// An edit belongs to a device as EditOwnership says and reaches that device
// only, once an open of it has read the model: made while no device is open,
// or while the open device's model is not read, it waits. A queued write of a
// parameter with no edit kept (dropped, or on the device already) goes nowhere.
//
// Each parameter has one slot, made at registration, which holds its kept
// edit: an edit is stored there with no lock and no heap call, so a host may
// edit on its audio thread. Thread-safe.
class ParameterEditGate : public EditOwnership
{
public:
    enum class Outcome
    {
        sent,      // written
        failed,    // the write failed; the edit stays kept
        held,      // the model is not read: the edit waits for it
        notOwned   // no edit of the parameter is kept: nothing to send
    };

    // Registration, before any other thread uses the gate: the edits of id are
    // kept here. Registering id again changes nothing.
    void addParameter (const juce::Identifier& id);

    // Any thread, a host's audio thread too (no lock, no heap call): an edit of
    // id was stored. Its value is kept until it has gone out, or until the
    // device is found to have it (reached). An id never registered is ignored.
    void edited (const juce::Identifier& id, int value);

    // The transmit thread: a queued write of value to id. While the model is read
    // and an edit of id is kept, write() sends it and says whether it went out;
    // once the value sent is the edit's own, the edit is no longer kept. The
    // hands change only once a write under way has finished.
    template <typename Write>
    Outcome send (const juce::Identifier& id, int value, Write&& write)
    {
        const auto sending = writeUnderWay();
        if (const auto notNow = refusal (id))
            return *notNow;
        if (! write())
            return Outcome::failed;
        reachedWhileHandsStay (id, value);
        return Outcome::sent;
    }

    // Any thread: the device has value for id (sent, or the last value sent or
    // received): while the model is read, an edit of that value is no longer
    // kept. Before it is read the device's value is not known: the edit waits.
    void reached (const juce::Identifier& id, int value);

    // At a close of the device, before the gate waits for its reopen: each edit
    // kept whose value the device has already (deviceHas (id, value), the last
    // value sent or received) is let go. Kept over the close, such an edit (a
    // host's echo the echo hold kept back) would go out over what the device
    // holds when it comes back.
    template <typename DeviceHas>
    void letGoWhatTheDeviceHas (DeviceHas&& deviceHas)
    {
        for (auto& [id, slot] : slots)
            if (const auto kept = slot.load(); (kept & keptBit) != 0)
                if (const auto value = static_cast<int> (static_cast<std::uint32_t> (kept)); deviceHas (id, value))
                    reached (id, value);
    }

    // The open has read the whole model: the writes go out. The edits kept come
    // back, to go out over the values read; they stay kept until they have.
    Edits openRead();

    bool isRead() const { return read.load(); }

private:
    // A kept edit's value with keptBit set; 0: none kept.
    using Slot = std::atomic<std::uint64_t>;
    static constexpr std::uint64_t keptBit = std::uint64_t { 1 } << 32;
    static std::uint64_t keptValue (int value) { return keptBit | static_cast<std::uint32_t> (value); }

    // The writes wait for an open to read the model.
    void awaitingOpen() override { read.store (false); }
    Edits takeKept() override;

    // reached, with no change of hands possible meanwhile.
    void reachedWhileHandsStay (const juce::Identifier& id, int value);
    // Why a write of id may not go out now; nullopt when it may.
    std::optional<Outcome> refusal (const juce::Identifier& id) const;
    Slot* slotOf (const juce::Identifier& id);
    Edits keptEdits() const;   // under lock

    std::atomic<bool> read { false };
    std::unordered_map<juce::Identifier, Slot, IdentifierHash> slots;   // fixed after registration
};
}   // namespace Vantu
