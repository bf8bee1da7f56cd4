#pragma once

#include "model/IdentifierHash.h"
#include "model/ValueWord.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>

// What a data object knows of its device's values, one identifier at a time: the
// value last sent (or received, which the device holds as if sent), the value
// the device was last known to hold, and the write the transmit thread is
// handing on. One lock-free word each, made at registration: the transmit
// thread, the device's job thread and a host's thread never wait on one another
// here, so an open's reads never wait for a transmit thread that the system
// keeps from running.
//
// Registration first (add), before any other thread uses it; an identifier never
// registered has no values, and what is stored for it is ignored.
class SentValues
{
public:
    void add (const juce::Identifier& id) { entries.try_emplace (id); }

    // Any thread.
    std::optional<int> lastSent (const juce::Identifier& id) const { return read (id, &Entry::sent); }
    bool isLastSent (const juce::Identifier& id, int value) const { return lastSent (id) == value; }
    std::optional<int> deviceValue (const juce::Identifier& id) const { return read (id, &Entry::device); }

    // The device holds value (received from it): sent, and known. `answered`: the
    // place of the read's request it answered (ReadAnswer), or none when it is the
    // device's value now.
    void receivedFromDevice (const juce::Identifier& id, int value, std::optional<std::uint64_t> answered = {})
    {
        if (auto* e = find (id))
        {
            e->sent.store (value);
            e->device.store (value);
            e->answered.store (answered.value_or (notAnAnswer));
            if (answered.has_value())
                for (auto was = e->confirmed.load();
                     was < *answered && ! e->confirmed.compare_exchange_weak (was, *answered);)
                {
                }
        }
    }

    // Whether the value last received was one the device sent of itself (no
    // read's answer).
    bool lastReceivedWasSentOfItself (const juce::Identifier& id) const
    {
        const auto it = entries.find (id);
        return it != entries.end() && it->second.device.load() != none && it->second.answered.load() == notAnAnswer;
    }

    // A value the device sent of itself, received at `now` (nowMs()): whether it
    // may have crossed a write on the wire. It may when a write reached the device
    // since the last value the device sent of itself, or after the request of
    // every answer received since, or less than crossingMs before. The device's
    // own values come apart from its answers, so an answer received first does
    // not make a value sent before it newer than the write; nothing but a read
    // asked for now tells which of the two the device took last. Counts this
    // value as the last the device sent of itself.
    static constexpr std::int64_t crossingMs = 1000;
    static std::int64_t nowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds> (
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    bool sentOfItselfMayHaveCrossedAWrite (const juce::Identifier& id, std::int64_t now = nowMs())
    {
        auto* e = find (id);
        if (e == nullptr)
            return false;
        const auto reached = e->reached.load();
        auto seenBefore = e->reachedAtOwnValue.load();
        while (seenBefore < reached && ! e->reachedAtOwnValue.compare_exchange_weak (seenBefore, reached))
        {
        }
        return reached != 0
            && (reached > seenBefore || reached > e->confirmed.load() || now - e->reachedAtMs.load() < crossingMs);
    }

    // Whether a value of the answer to a request placed at `written` (ReadAnswer)
    // is older than a write of the identifier that may have gone out after that
    // request: the device holds the write's value, or will.
    bool answerPredatesWrite (const juce::Identifier& id, std::uint64_t written) const
    {
        const auto it = entries.find (id);
        return it != entries.end() && it->second.reached.load() > written;
    }

    // A write of value reached the device, written by the `written`th pass that
    // wrote changes: the device holds it. True when the value last received is
    // older than this write, which then counts as sent: an answer whose request
    // may have gone out before it, or a value the device sent of itself (it left
    // the device before this write came to it). False when an answer whose
    // request followed this write was received since: that answer stands.
    bool reachedDevice (const juce::Identifier& id, int value, std::uint64_t written)
    {
        auto* e = find (id);
        if (e == nullptr)
            return false;
        e->device.store (value);
        if (e->reached.load() < written)
            e->reached.store (written);
        e->reachedAtMs.store (nowMs());
        if (const auto answered = e->answered.load(); answered != notAnAnswer && answered >= written)
            return false;
        e->sent.store (value);
        return true;
    }

    // Whether a write numbered `edit` (ValueWord) is older than one settled: a
    // later step of that write (its record) sends nothing, so no older value
    // follows a newer one.
    bool isOlderThanSent (const juce::Identifier& id, ValueWord::Number edit) const
    {
        const auto it = entries.find (id);
        return it != entries.end() && edit != 0 && edit < it->second.settled.load();
    }

    // The write numbered `edit` is settled: it went out, the device was found to
    // hold its value, it failed and was named, or it was given up. Numbers only
    // grow: an older one settles nothing newer.
    void settle (const juce::Identifier& id, ValueWord::Number edit)
    {
        auto* e = find (id);
        if (e == nullptr || edit == 0)
            return;
        for (auto was = e->settled.load(); was < edit && ! e->settled.compare_exchange_weak (was, edit);)
        {
        }
    }
    void editWentOut (const juce::Identifier& id, ValueWord::Number edit) { settle (id, edit); }

    // Whether the device is owed the write numbered `edit`, the model's newest:
    // it has not been settled yet, and a value from the device that did not see it
    // is not to be stored over it.
    bool owes (const juce::Identifier& id, ValueWord::Number edit) const
    {
        const auto it = entries.find (id);
        return it != entries.end() && edit != 0 && edit > it->second.settled.load();
    }

    // Another device's values are to come: nothing is known of them. A value
    // handed on before this is not counted as sent, whenever its hand-over ends.
    void forgetAll()
    {
        forgets.fetch_add (1);
        for (auto& [id, e] : entries)
        {
            e.sent.store (none);
            e.device.store (none);
        }
    }

    // The transmit thread hands value on, and then says whether it was sent. A
    // value given up meanwhile (givenUp) is not counted as sent.
    void handingOn (const juce::Identifier& id, int value)
    {
        if (auto* e = find (id))
            e->handing.store (handingWord (value));
    }

    void handedOn (const juce::Identifier& id, int value, bool sent)
    {
        auto* e = find (id);
        if (e == nullptr)
            return;
        // Counted first, and taken back if it was given up before the hand-over
        // ended (givenUp either marks the hand-over or finds the value counted),
        // or if the values were forgotten since it began: it went to the device
        // whose values they were, not to the one that comes now.
        const bool counted = sent && forgetsOf (e->handing.load()) == forgetsNow();
        if (counted)
            e->sent.store (value);
        const auto was = e->handing.exchange (0);
        if (! counted)
            return;
        if ((was & givenUpBit) != 0)
            forgetSent (*e, value);
        else if (forgetsOf (was) != forgetsNow())
        {
            std::int64_t expected = value;
            e->sent.compare_exchange_strong (expected, none);
        }
    }

    // value, written for the device (forTheDeviceNow: the device of the current
    // round) was given up: it is never counted as sent; counted already, the
    // device has what it was last known to hold.
    void givenUp (const juce::Identifier& id, int value, bool forTheDeviceNow)
    {
        auto* e = find (id);
        if (e == nullptr)
            return;
        for (auto handing = e->handing.load();
             (handing & (handingBit | givenUpBit | valueMask)) == (handingBit | static_cast<std::uint32_t> (value))
             && ! e->handing.compare_exchange_weak (handing, handing | givenUpBit);)
        {
        }
        if (forTheDeviceNow)
            forgetSent (*e, value);
    }

private:
    static constexpr std::int64_t none = std::numeric_limits<std::int64_t>::min();
    static constexpr std::uint64_t notAnAnswer = std::numeric_limits<std::uint64_t>::max();
    static constexpr std::int64_t handingBit = std::int64_t { 1 } << 40;
    static constexpr std::int64_t givenUpBit = std::int64_t { 1 } << 41;
    static constexpr std::int64_t valueMask = 0xFFFFFFFF;
    static constexpr int forgetsShift = 42;
    // How often forgetAll began, as a hand-over carries it (20 bits).
    std::int64_t forgetsNow() const { return forgets.load() & 0xFFFFF; }
    static std::int64_t forgetsOf (std::int64_t handing) { return handing >> forgetsShift & 0xFFFFF; }
    // A hand-over of value begun now.
    std::int64_t handingWord (int value) const
    {
        return handingBit | forgetsNow() << forgetsShift | static_cast<std::uint32_t> (value);
    }

    struct Entry
    {
        std::atomic<std::int64_t> sent { none };
        std::atomic<std::int64_t> device { none };
        std::atomic<std::int64_t> handing { 0 };        // handingWord, givenUpBit; 0: none
        std::atomic<ValueWord::Number> settled { 0 };   // the newest write settled (settle); 0: none
        // The place of the newest write that reached the device, and of the request
        // the value last received answered (ReadAnswer; notAnAnswer: none).
        std::atomic<std::uint64_t> reached { 0 };
        std::atomic<std::uint64_t> answered { notAnAnswer };
        std::atomic<std::uint64_t> confirmed { 0 };    // the newest place of an answer received
        std::atomic<std::int64_t> reachedAtMs { 0 };   // when the newest write reached the device (nowMs)
        // The place of the newest write that had reached the device when the device
        // last sent a value of itself (sentOfItselfMayHaveCrossedAWrite).
        std::atomic<std::uint64_t> reachedAtOwnValue { 0 };
    };

    Entry* find (const juce::Identifier& id)
    {
        const auto it = entries.find (id);
        return it != entries.end() ? &it->second : nullptr;
    }

    std::optional<int> read (const juce::Identifier& id, std::atomic<std::int64_t> Entry::*field) const
    {
        const auto it = entries.find (id);
        if (it == entries.end())
            return std::nullopt;
        const auto v = (it->second.*field).load();
        return v == none ? std::nullopt : std::optional<int> (static_cast<int> (v));
    }

    // value is no longer counted as sent, if it still is: the device's known value is.
    static void forgetSent (Entry& e, int value)
    {
        std::int64_t expected = value;
        e.sent.compare_exchange_strong (expected, e.device.load());
    }

    std::unordered_map<juce::Identifier, Entry, IdentifierHash> entries;   // fixed after registration
    std::atomic<std::uint32_t> forgets { 0 };                              // how often forgetAll began
};
