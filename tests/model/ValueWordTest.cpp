// The numbers of a parameter's writes: whole numbers that never turn, of which
// the model's word carries 32 bits and a change on the connection 48; a part is made whole
// against the newest number at every edge where its bits turn.
#include "model/ValueWord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
constexpr ValueWord::Number bit (int n)
{
    return ValueWord::Number { 1 } << n;
}

struct Widening
{
    std::string what;
    ValueWord::Number number;   // the whole number
    ValueWord::Number newest;   // the newest number taken since
    int bits;
};

TEST (ValueWordTest, APartIsMadeWholeAgainstTheNewestNumberAcrossEveryTurnOfItsBits)
{
    const Widening cases[] = {
        { "the first number", 1, 1, 32 },
        { "just before the word's bits turn", bit (32) - 1, bit (32) + 3, 32 },
        { "the first number past the turn", bit (32), bit (32) + 3, 32 },
        { "low bits of zero, far on", 5 * bit (32), 5 * bit (32) + 7, 32 },
        { "almost a whole turn behind", bit (40) + 1, bit (40) + bit (32), 32 },
        { "past 2^32 in a tag", bit (32) + 44, bit (32) + 50, 48 },
        { "across the tag's turn", bit (48) - 2, bit (48) + 2, 48 },
        { "a tag's part far on", bit (60) + bit (48), bit (60) + bit (48) + 1, 48 },
        { "the newest itself", bit (45) + 123, bit (45) + 123, 48 },
    };
    for (const auto& c : cases)
    {
        const auto part = c.number & (bit (c.bits) - 1);
        EXPECT_EQ (ValueWord::widen (part, c.bits, c.newest), c.number) << c.what;
    }
    EXPECT_EQ (ValueWord::widen (0, 32, 0), 0u) << "no edit yet";
    EXPECT_EQ (ValueWord::widen (0, 48, 17), 0u) << "no edit, numbers taken since";
}

TEST (ValueWordTest, TheWordCarriesItsValueAndTheLowBitsOfItsNumber)
{
    const auto number = bit (33) + 9;
    const auto word = ValueWord::make (-20, number);
    EXPECT_EQ (ValueWord::valueOf (word), -20);
    EXPECT_EQ (ValueWord::editOf (word), static_cast<std::uint32_t> (number));

    ValueWord::Cell cell;
    cell.taken.store (number + 2);   // two writes took their numbers and have not stored yet
    cell.word.store (word);
    EXPECT_EQ (cell.numberOf (cell.word.load()), number);
}
}   // namespace
