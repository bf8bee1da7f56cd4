#pragma once

#include <atomic>
#include <cstdint>

// The model's word of one parameter: its value and the number of the edit that
// stored it, in one lock-free word. Every write from the GUI or a host takes the
// next number of its parameter and stores its value with it in one
// compare-and-swap of this word, unless a write that took a later number has
// stored already: the writes of a parameter are ordered by their numbers alone,
// whatever their threads wait for afterwards, and a later step of an older
// write (keeping its edit, queueing its record) knows it is older and never puts
// its value after a newer one. A value from the device, or a value put back
// after an edit was given up, changes the value and keeps the number: it is no
// edit.
//
// A number is 64 bits and counts every write of the parameter in the session:
// it never turns (at a billion writes a second, in some five hundred years), so
// numbers are compared as plain integers wherever they are kept whole. The
// model's word carries its low 32 bits beside the value, and a change on the
// connection its low 48 bits beside its field (WriteDecider::tagOf); such a part
// is made whole again against the parameter's newest number (widen), which it is
// never anywhere near 2^32 writes behind.
namespace ValueWord
{
using Word = std::uint64_t;
using Number = std::uint64_t;   // 0: no edit

constexpr Word make (int value, Number edit)
{
    return static_cast<Word> (static_cast<std::uint32_t> (edit)) << 32 | static_cast<std::uint32_t> (value);
}
constexpr int valueOf (Word word)
{
    return static_cast<int> (static_cast<std::uint32_t> (word));
}
// The low 32 bits of the number of the edit that stored the word.
constexpr std::uint32_t editOf (Word word)
{
    return static_cast<std::uint32_t> (word >> 32);
}
// The whole number whose low `bits` bits are `part`, of a number taken at or
// before `newest` and fewer than 2^bits numbers before it. 0 stays 0 (no edit).
constexpr Number widen (std::uint64_t part, int bits, Number newest)
{
    const auto mask = (std::uint64_t { 1 } << bits) - 1;
    if ((part & mask) == 0 && newest < (std::uint64_t { 1 } << bits))
        return 0;
    return newest - ((newest - part) & mask);
}

// One parameter of the model: its word, and how many numbers its writes have
// taken (the newest number). A number is taken before its word is stored, so
// the count read after the word is never behind the number the word carries.
struct Cell
{
    std::atomic<Word> word { 0 };
    std::atomic<Number> taken { 0 };

    // The whole number of the edit that stored `w`, a word read from this cell
    // before this call.
    Number numberOf (Word w) const { return widen (editOf (w), 32, taken.load()); }
};
}   // namespace ValueWord
