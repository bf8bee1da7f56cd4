#pragma once

#include "engine/ParameterSink.h"
#include "engine/WriteRound.h"
#include "model/EditOwnership.h"
#include "model/IdentifierHash.h"
#include "model/ValueWord.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace Vantu
{
// Whether the single parameter writes of one data object (the rows of the
// device parameter table) may go to the device, and the user's edits of them
// that have not reached it.
//
// An edit belongs to the device of the round it was made in (WriteRound) and
// reaches that device only, once an open of it has read the model: made while no
// device is open, or while the open device's model is not read, it waits. Each
// round that begins (an open, a close, a give-up) stops the writes until an open
// has read the model and drops the edits kept for another device than its own;
// none of that happens while a write is under way, and a write goes out only in
// the round it was made in: no write follows the end of its round, and a round
// sends only the edits kept for its own device. A queued write of a parameter
// with no edit kept (dropped, or on the device already) goes nowhere.
//
// A write whose thread was held up between taking its round and keeping its
// edit can keep it after the rounds that followed have looked: made for a device
// whose place another has taken, it is given up at once (takeGivenUp names it);
// made for the same device, settleLate settles it as the rounds since would
// have (sent when that device's open has read the model).
//
// Each parameter has one slot, made at registration, which holds its kept edit,
// that edit's device and its number (ValueWord): an edit is stored there with no
// lock and no heap call, so a host may edit on its audio thread. Of two edits of
// one device the newer is kept, whichever keeps last, and an edit is let go once
// a value at least as new has gone out. Thread-safe.
class ParameterEditGate
{
public:
    using Edits = EditOwnership::Edits;

    enum class Outcome
    {
        sent,          // written
        noRoom,        // the sink's queue was full; the edit stays kept, and the write may be tried again
        failed,        // the write failed; the edit stays kept
        held,          // the gate has not entered the round yet, the round is no open one (a close, a
                       // give-up, the end) or its model is not read: the edit waits for an open of its
                       // device that has read the model, or is dropped with the rest
        notOwned,      // no edit of the parameter is kept: nothing to send
        otherDevice,   // the edit kept is another device's, kept after its round ended (settleLate)
        otherRound     // the write's round has ended: it goes nowhere (its edit waits, or was dropped)
    };

    // A round began: the edits dropped (one set per device they were made on), and
    // whether the round's device is another than the last round's.
    struct Entered
    {
        std::vector<Edits> dropped;
        bool deviceChanged = false;
    };

    // The open has read the model: the edits kept for its device, to go out over
    // the values read (they stay kept until they have), with their numbers, and
    // the edits of another device that came in while the round began, dropped.
    struct Release
    {
        Edits kept;   // with their numbers
        std::vector<Edits> dropped;
    };

    // Edits given up as they were kept (takeGivenUp), one set per device, with
    // their numbers: the model shows one only while it holds that edit.
    using GivenUp = Edits;

    // The rounds of the object's writes; they outlive the gate.
    explicit ParameterEditGate (const WriteRound& rounds);

    // Registration, before any other thread uses the gate: the edits of id are
    // kept here, numbered as `model` (the model's cell of id) numbers them.
    // Registering id again changes nothing.
    void addParameter (const juce::Identifier& id, const ValueWord::Cell& model);

    // Any thread, a host's audio thread too (no lock, no heap call): an edit of id
    // was stored in `round` as the model's edit number `edit`. Its value is kept for the round's device until a value
    // at least as new has gone out, or the device is found to have it (reached).
    // An edit older than one kept, or than the model's, is not kept: the newer
    // goes out in its place. An id never registered is ignored.
    //
    // An edit whose round has ended, and whose device another round's has
    // replaced, by the time it is kept (its thread was held up) is given up, for
    // the transmit thread to name (takeGivenUp); so is another device's edit
    // that this one takes the place of.
    void edited (const juce::Identifier& id, int value, ValueWord::Number edit, WriteStamp round);

    // The transmit thread: the edits given up as they were kept, one set per device
    // they were made for; empty when there are none.
    std::vector<GivenUp> takeGivenUp();

    // The transmit thread: a queued write of id, the value of edit number `edit`,
    // made in `round`. While that round is current, the model is read and an edit
    // of id is kept, write() sends it and gives the sink's answer; once it went
    // out, an edit kept that is not newer than `edit` is no longer kept. A round
    // begins only once a write under way has finished.
    template <typename Write>
    Outcome send (const juce::Identifier& id, ValueWord::Number edit, WriteStamp round, Write&& write)
    {
        const std::shared_lock<std::shared_mutex> sending (sendLock);
        if (const auto notNow = refusal (id, round))
            return *notNow;
        switch (write())
        {
            case SinkAnswer::sent: break;
            case SinkAnswer::roundEnded: return Outcome::otherRound;
            case SinkAnswer::noRoom: return Outcome::noRoom;
            case SinkAnswer::failed: return Outcome::failed;
        }
        letGo (id, edit, round.deviceIndex());
        return Outcome::sent;
    }

    // Any thread: the device has the value of edit number `edit` of id (sent, or
    // the last value sent or received), found by a write made in `round`: while
    // the model is read, an edit kept for the round's device that is not newer is
    // no longer kept. Before it is read the device's value is not known: the edit
    // waits.
    void reached (const juce::Identifier& id, ValueWord::Number edit, WriteStamp round);

    // At a close of the device, before the next round begins: each edit kept for
    // it whose value the device has already (deviceHas (id, value), the last value
    // sent or received) is let go, and `settled` told of it (id, its number). Kept
    // over the close, such an edit (a host's echo the echo hold kept back) would go
    // out over what the device holds when it comes back.
    template <typename DeviceHas, typename Settled>
    void letGoWhatTheDeviceHas (DeviceHas&& deviceHas, Settled&& settled)
    {
        const std::unique_lock<std::shared_mutex> noWrite (sendLock);
        if (! read.load())
            return;   // the device's values were not read: the edits wait
        for (auto& [id, slot] : slots)
            if (const auto kept = slot.word.load(); isKept (kept) && deviceIndexOf (kept) == owner)
                if (deviceHas (id, valueOf (kept)))
                {
                    const auto edit = numberOf (slot, kept);
                    letGo (id, edit, owner);
                    settled (id, edit);
                }
    }

    // The round the data objects' writes have entered (an open of a device, its
    // close, a give-up): the writes wait for an open to read the model, and the
    // edits kept for another device than the round's are dropped.
    Entered enter (WriteStamp round);

    // The open has read the whole model: the writes go out.
    Release openRead();

    // The end: every edit kept is dropped.
    std::vector<Edits> dropAll();

    // What settleLate does with an edit kept late.
    struct Late
    {
        Edits dropped;               // another device's edit, taken out (empty: none)
        std::optional<int> resend;   // the edit of the read open's device, to go out in `round`
        WriteStamp round;
        ValueWord::Number edit = 0;   // the number of the edit dropped or to go out
    };

    // The transmit thread: a write of id made in `made` that is not to go out in
    // that round (it has ended, or the edit kept is another device's) may have
    // kept its edit after the last round began or after its open read the model:
    // its thread was held up on the way. An edit of id kept for another device
    // than the last round's is taken out, to be given up as an entry or a read
    // would have dropped it; one kept for the write's device, when that is the
    // device of the current open and its model is read, is to go out in that
    // open, as a read sends the edits it finds.
    Late settleLate (const juce::Identifier& id, WriteStamp made);

    bool isRead() const { return read.load(); }

private:
    // A kept edit: the low bits of its number (ValueWord::editBits) in the low
    // bits, its value (18 bits, signed) above, the device index of its round above
    // that, and keptBit; 0: none kept. With the model's cell of its parameter,
    // which makes its number whole.
    struct Slot
    {
        std::atomic<std::uint64_t> word { 0 };
        const ValueWord::Cell* model = nullptr;
    };
    // The whole number of the edit of `word`, read from the slot before this call.
    static ValueWord::Number numberOf (const Slot& slot, std::uint64_t word)
    {
        return ValueWord::widen (editOf (word), ValueWord::editBits, slot.model->taken.load());
    }
    static constexpr int valueShift = ValueWord::editBits, deviceShift = valueShift + 18;
    static constexpr std::uint64_t keptBit = std::uint64_t { 1 } << 63;
    static std::uint64_t keptWord (int value, std::uint16_t device, ValueWord::Number edit)
    {
        return keptBit | static_cast<std::uint64_t> (device) << deviceShift
            | (static_cast<std::uint64_t> (static_cast<std::uint32_t> (value)) & 0x3FFFF) << valueShift
            | (static_cast<std::uint32_t> (edit) & ValueWord::editMask);
    }
    static bool isKept (std::uint64_t word) { return (word & keptBit) != 0; }
    static int valueOf (std::uint64_t word)
    {
        const auto bits = static_cast<int> ((word >> valueShift) & 0x3FFFF);
        return bits >= (1 << 17) ? bits - (1 << 18) : bits;
    }
    static std::uint16_t deviceIndexOf (std::uint64_t word) { return static_cast<std::uint16_t> (word >> deviceShift); }
    static std::uint32_t editOf (std::uint64_t word) { return static_cast<std::uint32_t> (word) & ValueWord::editMask; }

    // Why a write of id in `round` may not go out now; nullopt when it may.
    std::optional<Outcome> refusal (const juce::Identifier& id, WriteStamp round) const;
    // The device's edit kept for id is no longer kept unless it is newer than `edit`.
    void letGo (const juce::Identifier& id, ValueWord::Number edit, std::uint16_t device);
    // An edit (a slot's word) is given up, for the transmit thread to name.
    void giveUpLate (const juce::Identifier& id, std::uint64_t word);
    // The edit of a slot's word, put among the edits of `into` with its number.
    static void addTo (Edits& into, const juce::Identifier& id, const Slot& slot, std::uint64_t word);
    // Takes the kept edits whose device `drop` chooses, one set per device. No write under way.
    template <typename Drop>
    std::vector<Edits> take (Drop&& drop);
    // Edits by device index, as sets with their devices.
    std::vector<Edits> perDevice (std::map<std::uint16_t, Edits> byDevice) const;

    const WriteRound& rounds;
    std::shared_mutex sendLock;   // shared while a write goes out; a round begins with it alone
    std::atomic<bool> read { false };
    std::uint16_t owner = 0;   // the device of the last round entered (with sendLock alone)
    WriteStamp entered;        // the last round entered (with sendLock alone)
    std::unordered_map<juce::Identifier, Slot, IdentifierHash> slots;   // fixed after registration
    // The last edit of each parameter given up as it was kept, as a slot holds one.
    std::unordered_map<juce::Identifier, Slot, IdentifierHash> givenUp;   // fixed after registration
    std::atomic<bool> anyGivenUp { false };
};
}   // namespace Vantu
