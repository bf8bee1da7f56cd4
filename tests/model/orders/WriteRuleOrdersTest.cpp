// The write rule run over every order of small sets of events (OrderWorld): after
// each order, once everything has arrived, the device, the model and the control
// hold one value; every write reached its own device, or a newer write of its
// field, or a change of the device that came first took its place, or it was
// named; none reached another device; no echo was sent back; no write went out
// after a change of the device that reached the program before it went out; a
// write costs at most one read. Then each clause of the rule is switched off in
// turn, and some order of the sets goes wrong without it.
#include "OrderWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace orders;
using WriteRule::Origin;

Action write (int field, int value, Origin origin = Origin::host)
{
    return { Act::write, field, value, origin, 0 };
}
Action make (int field, int value, Origin origin = Origin::host)
{
    return { Act::make, field, value, origin, 0 };
}
Action queue()
{
    return { Act::queue };
}
Action deviceChange (int field, int value)
{
    return { Act::deviceChange, field, value };
}
Action deviceReload (int field, int value)
{
    return { Act::deviceReload, field, value };
}
Action just (Act act, int field = level)
{
    return { act, field };
}
Action tick (TimeMs ms)
{
    return { Act::tick, level, 0, Origin::host, ms };
}

std::vector<Set> sets()
{
    // Smallest first: a clause's search stops at the first wrong order.
    return {
        { "a late host echo once the hold ended",
          { { deviceChange (level, 150) }, { just (Act::hostHears), tick (1500), just (Act::hostEcho) } } },
        { "an editor's write equal to the device's value, and its change",
          { { write (level, 100, Origin::gui) }, { deviceChange (level, 120) } } },
        { "a write and the device given up", { { write (level, 200) }, { just (Act::giveUp) } } },
        { "a late host echo",
          { { deviceChange (level, 150), deviceChange (level, 160) },
            { just (Act::hostHears), just (Act::hostEcho) } } },
        { "a write and the end", { { write (level, 200) }, { just (Act::end) } } },
        { "a late host echo of the device's first value while it changes again",
          { { deviceChange (level, 150) },
            { just (Act::hostHears), just (Act::hostEcho) },
            { deviceChange (level, 160) } } },
        { "two writers of a record field",
          { { make (depth, 20, Origin::gui), queue() }, { make (depth, 30, Origin::gui), queue() } } },
        { "a record field and a close and reopen",
          { { write (depth, 20, Origin::gui) }, { just (Act::close), just (Act::reopen) } } },
        { "a record field edited as the device reloads the record",
          { { write (depth, 20, Origin::gui) }, { deviceReload (tags, 5) } } },
        { "a write and the device's own change", { { write (level, 200) }, { deviceChange (level, 150) } } },
        { "a write and a change of device", { { write (level, 200) }, { just (Act::close), just (Act::openOther) } } },
        { "a write, and the device changing it while it is closed and reopened",
          { { write (level, 200) }, { just (Act::close), deviceChange (level, 150), just (Act::reopen) } } },
        { "a write and a close and reopen", { { write (level, 200) }, { just (Act::close), just (Act::reopen) } } },
        { "a writer held over a change of device",
          { { just (Act::stamp), make (level, 200), queue() }, { just (Act::openOther) } } },
        { "a held write and the end", { { deviceChange (level, 150), write (level, 200), just (Act::end) } } },
        { "no room, and a newer write of the same value",
          { { just (Act::noRoom) }, { write (level, 200) }, { write (level, 200) } } },
        { "a read, and a write right after its answer", { { just (Act::read), write (level, 200) } } },
        { "the I/O thread's drop, and a newer write of the same value",
          { { just (Act::ioDrop) }, { write (level, 200) }, { write (level, 200) } } },
        { "a write and a read before, during and after it", { { write (level, 200) }, { just (Act::read) } } },
        { "a device value, a host write after it, the device's later change",
          { { deviceChange (level, 150), tick (100), write (level, 200) }, { deviceChange (level, 170) } } },
        { "a record field and its neighbour edited around a read of their record",
          { { write (depth, 20, Origin::gui) }, { write (tags, 5, Origin::gui) }, { just (Act::read) } } },
        { "a record field edited while the device changes it and its record is read",
          { { write (depth, 20, Origin::gui) }, { deviceChange (depth, 30), just (Act::read) } } },
        { "two writers of one parameter", { { make (level, 200), queue() }, { make (level, 300), queue() } } },
        { "a host write after the hold began, the device's change once the hold ended",
          { { deviceChange (level, 150), tick (100), write (level, 200) },
            { tick (1500), deviceChange (level, 170) } } },
        { "a host's late echo and its write in the hold",
          { { deviceChange (level, 150) },
            { just (Act::hostHears), just (Act::hostEcho) },
            { tick (100), write (level, 200) } } },
        { "a record field edited around a read that fails and one that follows",
          { { write (depth, 20, Origin::gui) }, { just (Act::readFails), just (Act::read), just (Act::read) } } },
        { "a record field edited as the device reloads the record and its read fails",
          { { write (depth, 20, Origin::gui) }, { just (Act::readFails), deviceReload (tags, 5), just (Act::read) } } },
        { "a write over a change of device, and the next device's write",
          { { write (level, 200) }, { just (Act::openOther), write (level, 300) } } },
        { "a write, the device's own change and a read",
          { { write (level, 200) }, { deviceChange (level, 150) }, { just (Act::read) } } },
    };
}

struct Tally
{
    std::size_t orders = 0;
    std::size_t wrong = 0;
    std::string firstWrong;
};

void explore (const World& world, Tally& tally, std::vector<std::string>& path, bool stopAtFirstWrong)
{
    const auto steps = world.enabledSteps();
    if (steps.empty())
    {
        World done = world;
        done.settle();
        ++tally.orders;
        if (const auto why = done.wrong(); ! why.empty())
        {
            if (tally.wrong++ == 0)
            {
                tally.firstWrong = why + " after:";
                for (const auto& s : path)
                    tally.firstWrong += "\n  " + s;
            }
        }
        return;
    }
    for (int step : steps)
    {
        World next = world;
        path.push_back (world.describe (step));
        next.run (step);
        explore (next, tally, path, stopAtFirstWrong);
        path.pop_back();
        if (stopAtFirstWrong && tally.wrong > 0)
            return;
    }
}

Tally run (const Set& set, const WriteRule::Clauses& clauses, bool stopAtFirstWrong)
{
    Tally tally;
    std::vector<std::string> path;
    explore (World (set, clauses), tally, path, stopAtFirstWrong);
    return tally;
}
}   // namespace

TEST (WriteRuleOrders, EveryOrderOfEachSetEndsRight)
{
    std::size_t total = 0;
    for (const auto& set : sets())
    {
        const auto tally = run (set, {}, false);
        std::printf ("orders run: %zu, wrong: %zu (%s)\n", tally.orders, tally.wrong, set.name.c_str());
        total += tally.orders;
        EXPECT_EQ (tally.wrong, 0u) << set.name << ": " << tally.firstWrong;
    }
    std::printf ("orders run: %zu in all\n", total);
    EXPECT_GE (total, 100000u);
}

struct ClauseCase
{
    const char* name;
    bool WriteRule::Clauses::*clause;
};

class WriteRuleClauses : public ::testing::TestWithParam<ClauseCase>
{
};

TEST_P (WriteRuleClauses, WithoutTheClauseSomeOrderGoesWrong)
{
    WriteRule::Clauses clauses;
    clauses.*(GetParam().clause) = false;
    for (const auto& set : sets())
        if (const auto tally = run (set, clauses, true); tally.wrong > 0)
        {
            std::printf ("without %s: %s goes wrong: %s\n", GetParam().name, set.name.c_str(),
                         tally.firstWrong.c_str());
            return;
        }
    ADD_FAILURE() << "no order goes wrong without " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P (EachClause, WriteRuleClauses,
                          ::testing::Values (ClauseCase { "newerWriteWins", &WriteRule::Clauses::newerWriteWins },
                                             ClauseCase { "deviceChangeWins", &WriteRule::Clauses::deviceChangeWins },
                                             ClauseCase { "ownDeviceOnly", &WriteRule::Clauses::ownDeviceOnly },
                                             ClauseCase { "echoHold", &WriteRule::Clauses::echoHold },
                                             ClauseCase { "echoIsNoWrite", &WriteRule::Clauses::echoIsNoWrite },
                                             ClauseCase { "answersInPlace", &WriteRule::Clauses::answersInPlace },
                                             ClauseCase { "readAfterCrossing", &WriteRule::Clauses::readAfterCrossing },
                                             ClauseCase { "nothingTwice", &WriteRule::Clauses::nothingTwice },
                                             ClauseCase { "recordsWhenRead", &WriteRule::Clauses::recordsWhenRead }),
                          [] (const auto& info) { return std::string (info.param.name); });
