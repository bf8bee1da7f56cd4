/*
 * Checks a table that maps 12 host inputs to device inputs, where -1 means unrouted, and that
 * tells for each device input whether some entry points at it. A table starts as the identity. The
 * parameterised test applies a list of changes to a fresh table through set, then compares the
 * whole routing and the whole set of fed flags with the case's lists, so side effects on untouched
 * entries show up too. The last test covers arguments outside the table.
 */
#include "realtime/InputRoutingTable.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

TEST (InputRoutingTable, StartsAsTheIdentityWithEveryInputFed)
{
    InputRoutingTable table;
    for (int i = 0; i < InputRoutingTable::kSize; ++i)
    {
        EXPECT_EQ (table.get (i), i);
        EXPECT_TRUE (table.isFed (i));
    }
}

struct RoutingCase
{
    // Becomes the suffix of the generated test name, so it must be unique in the suite and hold
    // only letters, digits or underscores.
    const char* name;
    std::vector<std::pair<int, int>> sets;   // applied in order
    // The test indexes this without a bounds check up to kSize, so a shorter list would be read
    // past its end.
    std::vector<int> expectedRouting;        // 12 entries
    std::vector<int> expectedFed;            // device inputs fed
};

class InputRoutingTableCases : public ::testing::TestWithParam<RoutingCase>
{
};

TEST_P (InputRoutingTableCases, FedFlagsFollowTheEntries)
{
    const auto& c = GetParam();
    InputRoutingTable table;
    // Order matters: a later pair for the same host input replaces the earlier one.
    for (const auto& [host, device] : c.sets)
        EXPECT_TRUE (table.set (host, device));
    for (int i = 0; i < InputRoutingTable::kSize; ++i)
        EXPECT_EQ (table.get (i), c.expectedRouting[static_cast<std::size_t> (i)]) << "host input " << i;
    for (int d = 0; d < InputRoutingTable::kSize; ++d)
    {
        // The list works as a set, so its order is free; a device input left out must report that
        // it is not fed.
        const bool expected = std::find (c.expectedFed.begin(), c.expectedFed.end(), d) != c.expectedFed.end();
        EXPECT_EQ (table.isFed (d), expected) << "device input " << d;
    }
}

// The third case moves host 3 from device 3 to 7: nothing reads device 3 any more, while 7 is now
// read by hosts 3 and 7. The fourth moves host 3 back, and 7 must stay fed because host 7 still
// points at it, which a flag simply cleared on leaving would get wrong.
INSTANTIATE_TEST_SUITE_P (Cases, InputRoutingTableCases,
                          ::testing::Values (RoutingCase { "AllUnrouted",
                                                           { { 0, -1 },
                                                             { 1, -1 },
                                                             { 2, -1 },
                                                             { 3, -1 },
                                                             { 4, -1 },
                                                             { 5, -1 },
                                                             { 6, -1 },
                                                             { 7, -1 },
                                                             { 8, -1 },
                                                             { 9, -1 },
                                                             { 10, -1 },
                                                             { 11, -1 } },
                                                           std::vector<int> (12, -1),
                                                           {} },
                                             RoutingCase { "TwoHostInputsOnOneDeviceInput",
                                                           { { 0, 5 },
                                                             { 1, 5 },
                                                             { 2, -1 },
                                                             { 3, -1 },
                                                             { 4, -1 },
                                                             { 5, -1 },
                                                             { 6, -1 },
                                                             { 7, -1 },
                                                             { 8, -1 },
                                                             { 9, -1 },
                                                             { 10, -1 },
                                                             { 11, -1 } },
                                                           { 5, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 },
                                                           { 5 } },
                                             RoutingCase { "MovingAnEntryFreesItsOldInput",
                                                           { { 3, 7 } },
                                                           { 0, 1, 2, 7, 4, 5, 6, 7, 8, 9, 10, 11 },
                                                           { 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11 } },
                                             RoutingCase { "RoutingBackRestoresTheFlag",
                                                           { { 3, 7 }, { 3, 3 } },
                                                           { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 },
                                                           { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (InputRoutingTable, RefusesEntriesOutsideTheTable)
{
    InputRoutingTable table;
    // One step outside each bound: a device of -1 is legal as unrouted, so -2 is the first refused
    // value below, and 12 is the first above.
    const std::pair<int, int> refused[] = { { -1, 0 }, { 12, 0 }, { 0, -2 }, { 0, 12 } };
    for (const auto& [host, device] : refused)
        EXPECT_FALSE (table.set (host, device)) << host << " -> " << device;
    // A refused set must change nothing, so the identity is still there.
    for (int i = 0; i < InputRoutingTable::kSize; ++i)
        EXPECT_EQ (table.get (i), i);
    // Queries outside the table have defined answers: unrouted for get, not fed for isFed.
    EXPECT_EQ (table.get (12), -1);
    EXPECT_FALSE (table.isFed (-1));
}
