// The numbers of a parameter's writes: whole numbers that never turn, of which
// the model's word carries 32 bits and an edit gate 29; a part is made whole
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
        { "past 2^28 in a gate", bit (28) + 44, bit (28) + 50, ValueWord::editBits },
        { "across the gate's turn", bit (29) - 2, bit (29) + 2, ValueWord::editBits },
        { "a gate's part far on", bit (50) + bit (29), bit (50) + bit (29) + 1, ValueWord::editBits },
        { "the newest itself", bit (45) + 123, bit (45) + 123, ValueWord::editBits },
    };
    for (const auto& c : cases)
    {
        const auto part = c.number & (bit (c.bits) - 1);
        EXPECT_EQ (ValueWord::widen (part, c.bits, c.newest), c.number) << c.what;
    }
    EXPECT_EQ (ValueWord::widen (0, 32, 0), 0u) << "no edit yet";
    EXPECT_EQ (ValueWord::widen (0, ValueWord::editBits, 17), 0u) << "no edit, numbers taken since";
}

TEST (ValueWordTest, TheWordCarriesItsValueAndTheLowBitsOfItsNumber)
{
    const auto number = bit (33) + 9;
    const auto word = ValueWord::make (-20, number);
    EXPECT_EQ (ValueWord::valueOf (word), -20);
    EXPECT_TRUE (ValueWord::isStoredBy (word, number));
    EXPECT_FALSE (ValueWord::isStoredBy (word, number + 1));
    EXPECT_FALSE (ValueWord::isStoredBy (ValueWord::make (5, 0), 0)) << "no edit stored it";

    ValueWord::Cell cell;
    cell.taken.store (number + 2);   // two writes took their numbers and have not stored yet
    cell.word.store (word);
    EXPECT_EQ (cell.numberOf (cell.word.load()), number);
}
}   // namespace
