#pragma once

#include "model/IdentifierHash.h"

#include <juce_core/juce_core.h>

#include <atomic>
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

    // The device holds value (received from it): sent, and known.
    void receivedFromDevice (const juce::Identifier& id, int value)
    {
        if (auto* e = find (id))
        {
            e->sent.store (value);
            e->device.store (value);
        }
    }

    // The device was found to hold value (written on its connection).
    void deviceHolds (const juce::Identifier& id, int value)
    {
        if (auto* e = find (id))
            e->device.store (value);
    }

    // Another device's values are to come: nothing is known of them.
    void forgetAll()
    {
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
        // ended: givenUp either marks the hand-over or finds the value counted.
        if (sent)
            e->sent.store (value);
        const auto was = e->handing.exchange (0);
        if (sent && was == (handingWord (value) | givenUpBit))
            forgetSent (*e, value);
    }

    // value, written for the device (forTheDeviceNow: the device of the current
    // round) was given up: it is never counted as sent; counted already, the
    // device has what it was last known to hold.
    void givenUp (const juce::Identifier& id, int value, bool forTheDeviceNow)
    {
        auto* e = find (id);
        if (e == nullptr)
            return;
        auto handing = handingWord (value);
        e->handing.compare_exchange_strong (handing, handing | givenUpBit);
        if (forTheDeviceNow)
            forgetSent (*e, value);
    }

private:
    static constexpr std::int64_t none = std::numeric_limits<std::int64_t>::min();
    static constexpr std::int64_t handingBit = std::int64_t { 1 } << 40;
    static constexpr std::int64_t givenUpBit = std::int64_t { 1 } << 41;
    static std::int64_t handingWord (int value) { return handingBit | static_cast<std::uint32_t> (value); }

    struct Entry
    {
        std::atomic<std::int64_t> sent { none };
        std::atomic<std::int64_t> device { none };
        std::atomic<std::int64_t> handing { 0 };   // handingWord, givenUpBit; 0: none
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
};
