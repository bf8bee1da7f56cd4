#pragma once

#include <cstdint>

// The model's word of one parameter: its value and the number of the edit that
// stored it, in one lock-free word. Every write from the GUI or a host is one
// compare-and-swap of this word that takes the next number, so the writes of a
// parameter are ordered by the word alone, whatever their threads wait for
// afterwards: a later step of an older write (keeping its edit, queueing its
// record) knows it is older and never puts its value after a newer one. A value
// from the device, or a value put back after an edit was given up, changes the
// value and keeps the number: it is no edit.
//
// Numbers have editBits bits (an edit gate keeps one beside its value and
// device in a word of its own) and are compared as serial numbers: a write is
// taken for older only while fewer than 2^(editBits - 1) writes of the same
// parameter followed it.
namespace ValueWord
{
using Word = std::uint64_t;
constexpr int editBits = 29;
constexpr std::uint32_t editMask = (std::uint32_t { 1 } << editBits) - 1;

constexpr Word make (int value, std::uint32_t edit)
{
    return static_cast<Word> (edit) << 32 | static_cast<std::uint32_t> (value);
}
constexpr int valueOf (Word word)
{
    return static_cast<int> (static_cast<std::uint32_t> (word));
}
constexpr std::uint32_t editOf (Word word)
{
    return static_cast<std::uint32_t> (word >> 32);
}

// The number of the edit after `edit`; 0 is never one (no edit yet).
constexpr std::uint32_t nextEdit (std::uint32_t edit)
{
    const auto next = (edit + 1) & editMask;
    return next != 0 ? next : 1;
}

// Whether edit a was made before edit b.
constexpr bool isOlder (std::uint32_t a, std::uint32_t b)
{
    const auto distance = (b - a) & editMask;
    return distance != 0 && distance < (std::uint32_t { 1 } << (editBits - 1));
}
}   // namespace ValueWord
