// The program's own data object (its writers' steps, update queue, decider,
// model and transmit pass) run over every order of small sets of events in a
// simulated world (OrderWorld): after each order every write must have met the
// one outcome the rule promises it, and the device, the model and the host's
// control must hold one value. Then each clause of the rule and each fault of the
// code around it that a test can switch in is switched in, one at a time, and
// the set named for it has orders that go wrong.
#include "OrderWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace orders;

Action write (int field, int value, Origin origin = Origin::host)
{
    return { Act::write, field, value, origin, 0 };
}
Action make (int field, int value, Origin origin = Origin::host)
{
    return { Act::make, field, value, origin, 0 };
}
Action stamp (int field, int value, Origin origin = Origin::host)
{
    return { Act::stamp, field, value, origin, 0 };
}
Action rename (int value)
{
    return { Act::rename, name, value, Origin::gui, 0 };
}
Action deviceChange (int field, int value)
{
    return { Act::deviceChange, field, value };
}
Action just (Act act, int field = level)
{
    return { act, field };
}
Action tick (TimeMs ms)
{
    return { Act::tick, level, 0, Origin::host, ms };
}
constexpr Number weeksOfWrites = (Number { 1 } << 32) - 2;
// More than 2^32 writes of each field: a number's low 32 bits alone are far behind it.
constexpr Number monthsOfWrites = Number { 1 } << 32;

std::vector<Set> sets()
{
    return {
        // Writers of one field.
        { .name = "two writers of one parameter",
          .parties = { { make (level, 200), just (Act::queue) }, { make (level, 300), just (Act::queue) } },
          .clockMoves = 0 },
        { .name = "two writers of a record field",
          .parties = { { make (depth, 20, Origin::gui), just (Act::queue) },
                       { make (depth, 30, Origin::gui), just (Act::queue) } } },
        { .name = "two writes of one writer, merged on the connection",
          .parties = { { write (level, 200), write (level, 300) } },
          .clockMoves = 0 },
        { .name = "a rename and a parameter write", .parties = { { rename (3) }, { write (level, 200) } } },
        { .name = "two renames", .parties = { { rename (3) }, { rename (4) } }, .clockMoves = 0 },
        { .name = "a rename and one back to the device's name, by one writer",
          .parties = { { rename (3), rename (1) } } },
        { .name = "a write and one back to the device's value, by one writer",
          .parties = { { write (level, 200), write (level, 100) } },
          .clockMoves = 0 },
        { .name = "weeks of writes: two writers of one parameter",
          .parties = { { make (level, 200), just (Act::queue) }, { make (level, 300), just (Act::queue) } },
          .clockMoves = 0,
          .numbersTaken = weeksOfWrites },
        // The device's own changes.
        { .name = "a write and the device's own change",
          .parties = { { write (level, 200) }, { deviceChange (level, 150) } } },
        { .name = "a write and the device's own change, news meeting the lock",
          .parties = { { write (level, 200) }, { deviceChange (level, 150) } },
          .newsMeetTheLock = true },
        { .name = "an editor's write equal to the device's value, and its change",
          .parties = { { write (level, 100, Origin::gui) }, { deviceChange (level, 120) } } },
        { .name = "a record field edited as the device reloads the record",
          .parties = { { write (depth, 20, Origin::gui) }, { deviceChange (name, 5) } } },
        { .name = "a rename as the device renames", .parties = { { rename (3) }, { deviceChange (name, 5) } } },
        // The echo hold.
        { .name = "a late host echo",
          .parties = { { deviceChange (level, 150), deviceChange (level, 160) },
                       { just (Act::hostHears), just (Act::hostEcho) } },
          .clockMoves = 0 },
        { .name = "a late host echo once the hold ended",
          .parties = { { deviceChange (level, 150) }, { just (Act::hostHears), tick (1500), just (Act::hostEcho) } },
          .clockMoves = 0 },
        { .name = "a late host echo of the device's first value while it changes again",
          .parties = { { deviceChange (level, 150) },
                       { just (Act::hostHears), just (Act::hostEcho) },
                       { deviceChange (level, 160) } },
          .clockMoves = 0 },
        { .name = "a host echo older than a hold while the hold goes on",
          .parties = { { deviceChange (level, 150), tick (600), deviceChange (level, 160) },
                       { just (Act::hostHears), tick (500), just (Act::hostEcho) } },
          .clockMoves = 0 },
        { .name = "a device value, a host write after it, the device's later change",
          .parties = { { deviceChange (level, 150), tick (100), write (level, 200) }, { deviceChange (level, 170) } },
          .clockMoves = 0 },
        { .name = "a host write in the hold, and time",
          .parties = { { deviceChange (level, 150), write (level, 200) } },
          .clockMoves = 2 },
        // Reads.
        { .name = "a write and a read before, during and after it",
          .parties = { { write (level, 200) }, { just (Act::read) } } },
        { .name = "a read, and a write right after its answer",
          .parties = { { just (Act::read), write (level, 200) } } },
        { .name = "a record field and its neighbour edited around a read of their record",
          .parties = { { write (depth, 20, Origin::gui) }, { rename (5) }, { just (Act::read) } },
          .clockMoves = 0 },
        { .name = "a record field edited while the device changes it and its record is read",
          .parties = { { write (depth, 20, Origin::gui) }, { deviceChange (depth, 30), just (Act::read) } },
          .clockMoves = 0 },
        { .name = "a record field edited around a read that fails and one that follows",
          .parties = { { write (depth, 20, Origin::gui) },
                       { just (Act::readFails), just (Act::read), just (Act::read) } },
          .clockMoves = 0 },
        { .name = "a record field edited as the device reloads the record and its read fails",
          .parties = { { write (depth, 20, Origin::gui) },
                       { just (Act::readFails), deviceChange (name, 5), just (Act::read) } },
          .clockMoves = 0 },
        { .name = "a write crossed by the device's knob, and its read given up",
          .parties = { { write (level, 200) },
                       { deviceChange (level, 150), deviceChange (level, 160) },
                       { just (Act::readFails) } },
          .clockMoves = 0 },
        // The I/O thread, the sink and the connection.
        { .name = "no room, and a newer write of the same value",
          .parties = { { just (Act::noRoom) }, { write (level, 200) }, { write (level, 200) } },
          .clockMoves = 0 },
        { .name = "two writes of one writer, merged on the connection and given up",
          .parties = { { just (Act::ioDrop), write (level, 200), write (level, 300) } },
          .clockMoves = 0 },
        { .name = "the I/O thread's drop, and a newer write of the same value",
          .parties = { { just (Act::ioDrop) }, { write (level, 200) }, { write (level, 200) } },
          .clockMoves = 0 },
        { .name = "a failed send of a parameter", .parties = { { just (Act::sendFails) }, { write (level, 200) } } },
        { .name = "a failed send of a record", .parties = { { just (Act::sendFails) }, { rename (3) } } },
        { .name = "the ring full, and a write that finds it so",
          .parties = { { write (depth, 20, Origin::gui), write (depth, 30, Origin::gui) }, { write (level, 200) } },
          .clockMoves = 0 },
        { .name = "months of writes: the ring full, and a write that finds it so",
          .parties = { { write (depth, 20, Origin::gui), write (depth, 30, Origin::gui) }, { write (level, 200) } },
          .clockMoves = 0,
          .numbersTaken = monthsOfWrites },
        // Closes, opens, other devices, give-ups.
        { .name = "a write and a close and reopen",
          .parties = { { write (level, 200) }, { just (Act::close), just (Act::reopen) } },
          .clockMoves = 0 },
        { .name = "a record field and a close and reopen",
          .parties = { { write (depth, 20, Origin::gui) }, { just (Act::close), just (Act::reopen) } },
          .clockMoves = 0 },
        { .name = "a write, and the device changing it while it is closed and reopened",
          .parties = { { write (level, 200) }, { just (Act::close), deviceChange (level, 150), just (Act::reopen) } },
          .clockMoves = 0 },
        { .name = "a rename before a close, the device renamed while closed, and the reopen",
          .parties = { { rename (3) }, { just (Act::close), deviceChange (name, 5), just (Act::reopen) } },
          .clockMoves = 0 },
        { .name = "a rename held between its steps over a close, the device renamed while closed, and the reopen",
          .parties = { { { Act::stampText, name, 3, Origin::gui, 0 }, just (Act::decideText, name) },
                       { just (Act::close), deviceChange (name, 5), just (Act::reopen) } } },
        { .name = "a write and a change of device",
          .parties = { { write (level, 200) }, { just (Act::openOther) } },
          .clockMoves = 0 },
        { .name = "a write of the old device stored before the new device's round, the ring full",
          .parties = { { write (depth, 20, Origin::gui), write (depth, 30, Origin::gui), stamp (level, 200),
                         just (Act::openBegins), just (Act::number), just (Act::store), just (Act::queue),
                         just (Act::openEnters) } },
          .clockMoves = 0 },
        { .name = "a write of the old device made before the new device's open, queued after it began",
          .parties = { { make (level, 200), just (Act::openBegins), just (Act::queue), just (Act::openEnters) } },
          .clockMoves = 0 },
        { .name = "a write and the device given up",
          .parties = { { write (level, 200) }, { just (Act::giveUp) } },
          .clockMoves = 0 },
        // The end.
        { .name = "a write and the end", .parties = { { write (level, 200) }, { just (Act::end) } } },
        { .name = "a record field and the end",
          .parties = { { write (depth, 20, Origin::gui) }, { just (Act::end) } } },
        { .name = "a write and the end with the connection stalled",
          .parties = { { write (level, 200) }, { just (Act::stall), just (Act::end) } },
          .clockMoves = 0 },
        { .name = "a write and the end with the connection gone",
          .parties = { { write (level, 200) }, { just (Act::close), just (Act::end) } },
          .clockMoves = 0 },
        { .name = "record fields written twice a second and the end",
          .parties = { { write (depth, 20, Origin::gui), tick (400), write (depth, 30, Origin::gui) },
                       { just (Act::end) } },
          .clockMoves = 0 },
    };
}

// Sets too large to run whole: the table of faults finds an order of each that
// goes wrong with its fault, and that order runs right with the rule whole.
std::vector<Set> faultSets()
{
    return {
        { .name = "a held host write, a close and a reopen",
          .parties = { { deviceChange (level, 150), write (level, 200), just (Act::close), just (Act::reopen) } },
          .clockMoves = 0 },
        { .name = "a writer held over a change of device",
          .parties = { { stamp (level, 200), just (Act::number), just (Act::store), just (Act::queue) },
                       { just (Act::openOther) } },
          .clockMoves = 0 },
        { .name = "the I/O thread's drop of a write another of its value waits on, news meeting the lock, and a read",
          .parties = { { just (Act::ioDrop), write (level, 200), write (level, 200) }, { just (Act::read) } },
          .clockMoves = 0,
          .newsMeetTheLock = true },
        { .name = "a write of the old device stored and queued in the new device's round, the ring full",
          .parties = { { stamp (level, 200), just (Act::openBegins), just (Act::number), just (Act::store),
                         just (Act::openEnters), write (depth, 20, Origin::gui), write (depth, 30, Origin::gui),
                         just (Act::queue) } },
          .clockMoves = 0 },
        { .name = "a held write and the end",
          .parties = { { deviceChange (level, 150), write (level, 200), just (Act::end) } },
          .clockMoves = 0 },
        // A read asked before a write goes out, its request sent after it: the
        // answer holds the device's change after both and is newer than the write.
        { .name = "a read asked as a write goes out, and the device's change after both",
          .parties = { { write (level, 200) }, { just (Act::read), deviceChange (level, 150) } },
          .clockMoves = 0 },
        { .name = "weeks of writes: a write and the device's own change",
          .parties = { { write (level, 200) }, { deviceChange (level, 150) } },
          .numbersTaken = weeksOfWrites },
        { .name = "a write, a read, and a write of the value the device first held",
          .parties = { { write (level, 200), write (level, 100) }, { just (Act::read) } },
          .clockMoves = 0 },
        // The I/O thread's news and the threads that hold the decider's lock to read.
        { .name = "the I/O thread's drop of a write another of its value waits on, news meeting a pass's end",
          .parties = { { just (Act::ioDrop), write (level, 200), write (level, 200) } },
          .clockMoves = 0,
          .newsMeetTheLock = true },
        { .name = "a write written, one dropped and one of its value waiting on it, their news meeting a pass's end",
          .parties = { { write (level, 300), just (Act::ioDrop), write (level, 200), write (level, 200) } },
          .clockMoves = 0,
          .newsMeetTheLock = true },
        { .name = "the I/O thread's drop of a write another of its value waits on, news meeting the end's wait",
          .parties = { { just (Act::ioDrop), write (level, 200), write (level, 200) }, { just (Act::end) } },
          .clockMoves = 0,
          .newsMeetTheLock = true },
        // The update queue's ring full.
        { .name = "the ring full, and two writes of a parameter that find it so",
          .parties = { { write (depth, 20, Origin::gui), write (depth, 30, Origin::gui), write (level, 200),
                         write (level, 300) } },
          .clockMoves = 0 },
        // The end's wait reads the queue, the pass's flag, the inbox and the
        // decider one step at a time, between the transmit pass's steps.
        { .name = "a write and the end, the end's wait reading between the pass's steps",
          .parties = { { write (level, 200) }, { just (Act::end) } },
          .clockMoves = 0,
          .newsMeetTheLock = true },
        // ... with the write queued before the wait begins to look.
        { .name = "a write, then the end, the end's wait reading between the pass's steps",
          .parties = { { write (level, 200), just (Act::end) } },
          .clockMoves = 0,
          .newsMeetTheLock = true },
        // Three news meet a reader: the third finds the inbox (two news) full.
        { .name = "two writes written, one dropped and one of its value waiting on it, news filling the inbox",
          .parties = { { write (level, 300), write (level, 400), just (Act::ioDrop), write (level, 200),
                         write (level, 200) } },
          .clockMoves = 0,
          .newsMeetTheLock = true },
    };
}

struct Tally
{
    std::size_t orders = 0;
    std::size_t wrong = 0;
    std::size_t inboxFull = 0;   // orders in which a news found the decider's inbox full
    std::string firstWrong;
    std::vector<int> firstWrongOrder;   // its steps
};

// Every order of the set's steps, but for orders that differ from one run only
// in the order of steps that touch nothing in common (Access): those leave the
// same world, and one of them is run (sleep sets). `reduce` false runs them all.
struct Asleep
{
    int step;
    Access access;
};

struct Search
{
    Tally tally;
    std::vector<std::string> path;
    std::vector<int> order;
    bool stopAtFirstWrong = false;
    bool reduce = true;
    bool systemFirst = false;                    // the system's steps before the parties' (else after)
    std::set<std::string>* outcomes = nullptr;   // each order's outcome, when given
    std::size_t most = 0;                        // the orders run at most (0: every one)
};

// The world is the caller's to spend: the last step taken from it runs on it
// in place, and only the steps before that run on copies.
void explore (World& world, const std::vector<Asleep>& sleep, Search& search)
{
    auto enabled = world.enabledSteps();
    if (search.systemFirst)
        std::reverse (enabled.begin(), enabled.end());
    if (enabled.empty())
    {
        world.settle();
        ++search.tally.orders;
        if (world.newsFoundTheInboxFull())
            ++search.tally.inboxFull;
        if (search.outcomes != nullptr)
            search.outcomes->insert (world.outcome());
        if (const auto why = world.wrong(); ! why.empty())
        {
            if (search.tally.wrong++ == 0)
            {
                search.tally.firstWrongOrder = search.order;
                search.tally.firstWrong = why + " after:";
                for (const auto& s : search.path)
                    search.tally.firstWrong += "\n  " + s;
            }
        }
        return;
    }
    enabled.erase (std::remove_if (enabled.begin(), enabled.end(),
                                   [&] (int step) {
                                       return std::any_of (sleep.begin(), sleep.end(),
                                                           [&] (const Asleep& a) { return a.step == step; });
                                   }),
                   enabled.end());
    std::vector<Asleep> done;
    for (std::size_t i = 0; i < enabled.size(); ++i)
    {
        const int step = enabled[i];
        const auto access = world.access (step);
        std::vector<Asleep> asleep;
        if (search.reduce)
            for (const auto* list : std::array<const std::vector<Asleep>*, 2> { &sleep, &done })
                for (const auto& a : *list)
                    if (! a.access.conflictsWith (access))
                        asleep.push_back (a);
        search.path.push_back (world.describe (step));
        search.order.push_back (step);
        // One call of each, whichever world: under a sanitizer every stack an
        // allocation is made on is kept for good, and two places of the
        // recursive call would make a new stack of each path through the search.
        std::optional<World> copy;
        if (i + 1 < enabled.size())
            copy.emplace (world);
        World& next = copy ? *copy : world;
        next.run (step);
        explore (next, asleep, search);
        search.path.pop_back();
        search.order.pop_back();
        done.push_back ({ step, access });
        if ((search.stopAtFirstWrong && search.tally.wrong > 0)
            || (search.most > 0 && search.tally.orders >= search.most))
            return;
    }
}

Tally run (const Set& set, const WriteRule::Clauses& clauses, const WorldOptions& options, bool stopAtFirstWrong,
           bool reduce = true, std::set<std::string>* outcomes = nullptr, bool systemFirst = false,
           const Code& code = {})
{
    Search search;
    search.systemFirst = systemFirst;
    search.stopAtFirstWrong = stopAtFirstWrong;
    search.reduce = reduce;
    search.outcomes = outcomes;
    World world (set, clauses, options, code);
    explore (world, {}, search);
    return search.tally;
}

const Set& setNamed (const std::string& name)
{
    static const auto all = [] {
        auto list = sets();
        for (auto& s : faultSets())
            list.push_back (std::move (s));
        return list;
    }();
    for (const auto& s : all)
        if (s.name == name)
            return s;
    ADD_FAILURE() << "no set named " << name;
    return all.front();
}

bool runsWhole (const std::string& name)
{
    const auto all = sets();
    return std::any_of (all.begin(), all.end(), [&] (const Set& s) { return s.name == name; });
}

// An order run again step by step with the rule whole, and settled: what went
// wrong then, or none when a step of it cannot run (the fault had changed what could).
std::optional<std::string> runAgain (const Set& set, const std::vector<int>& order)
{
    World world (set, {}, {});
    for (const int step : order)
    {
        const auto enabled = world.enabledSteps();
        if (std::find (enabled.begin(), enabled.end(), step) == enabled.end())
            return std::nullopt;
        world.run (step);
    }
    // Every party has acted; what the system has left to do, it does.
    world.settle();
    return world.wrong();
}
}   // namespace

TEST (WriteRuleOrders, EveryOrderOfEachSetEndsRight)
{
    const auto start = std::chrono::steady_clock::now();
    const char* only = std::getenv ("FH_ORDERS_SET");
    // FH_ORDERS_SET runs the sets whose names hold it, of the fault table's too.
    std::vector<Set> chosen;
    auto all = sets();
    if (only != nullptr)
        for (auto& set : faultSets())
            all.push_back (std::move (set));
    for (auto& set : all)
        if (only == nullptr || set.name.find (only) != std::string::npos)
            chosen.push_back (std::move (set));

    // The sets share nothing: they run side by side, one thread per core, and
    // are reported in their order.
    std::vector<Tally> tallies (chosen.size());
    std::atomic<std::size_t> nextSet { 0 };
    std::vector<std::thread> threads;
    const auto count = std::max (1u, std::min (8u, std::thread::hardware_concurrency()));
    for (unsigned t = 0; t < count; ++t)
        threads.emplace_back ([&] {
            for (auto i = nextSet++; i < chosen.size(); i = nextSet++)
                tallies[i] = run (chosen[i], {}, {}, false);
        });
    for (auto& thread : threads)
        thread.join();

    std::size_t total = 0;
    for (std::size_t i = 0; i < chosen.size(); ++i)
    {
        const auto& tally = tallies[i];
        std::printf ("orders run: %zu, wrong: %zu (%s)\n", tally.orders, tally.wrong, chosen[i].name.c_str());
        total += tally.orders;
        EXPECT_EQ (tally.wrong, 0u) << chosen[i].name << ": " << tally.firstWrong;
    }
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    std::printf ("orders run: %zu in all, in %.1f s on %u threads\n", total, seconds, count);
    if (only == nullptr)
    {
        EXPECT_GE (total, 1000000u);
    }
}

// The search runs one of each group of orders that differ only in the order of
// steps that touch nothing in common. Run whole, small sets end in exactly the
// outcomes the reduced search reaches: the reduction leaves no ending out.
TEST (WriteRuleOrders, TheReducedSearchReachesEveryOutcomeOfTheWholeOne)
{
    for (const auto* name :
         { "two writers of a record field", "a failed send of a parameter", "a record field and a close and reopen",
           "a write and the device given up", "a late host echo of the device's first value while it changes again" })
    {
        std::set<std::string> whole, reduced;
        const auto all = run (setNamed (name), {}, {}, false, false, &whole);
        const auto some = run (setNamed (name), {}, {}, false, true, &reduced);
        EXPECT_EQ (whole, reduced) << name;
        EXPECT_LE (some.orders, all.orders) << name;
        std::printf ("%s: %zu orders whole, %zu reduced, %zu outcomes\n", name, all.orders, some.orders, whole.size());
    }
}

// Each clause of the rule, each fault of the code around it, and each mend of an
// order that once went wrong: switched off or in, some order of the set named for
// it goes wrong. The search stops at the first. The transmit thread, told of each
// news left in the decider's inbox, decides news that nobody else did and looks
// at what they made due: an I/O thread that never tries the lock again, and a
// batch that loses the wake of the news it decided, show only with that defence
// switched off too.
struct FaultCase
{
    const char* name;
    bool WriteRule::Clauses::*clause;   // switched off; none: the code's step below, or the world's option
    const char* set;
    WorldOptions options = {};
    bool systemFirst = false;     // its search lets the system catch up before each act
    bool Code::*also = nullptr;   // switched off too: a second defence that would hide it
    bool Code::*code = nullptr;   // a step of the code around the rule switched off
};

// A step of the code around the rule switched off (Code): the checker runs its faulty variant.
FaultCase ofCode (const char* name, bool Code::*code, const char* set, bool Code::*also = nullptr)
{
    return { name, nullptr, set, {}, false, also, code };
}

class WriteRuleFaults : public ::testing::TestWithParam<FaultCase>
{
};

TEST_P (WriteRuleFaults, TheSetNamedForItHasAnOrderThatGoesWrong)
{
    WriteRule::Clauses clauses;
    if (GetParam().clause != nullptr)
        clauses.*(GetParam().clause) = false;
    Code code;
    if (GetParam().code != nullptr)
        code.*(GetParam().code) = false;
    if (GetParam().also != nullptr)
        code.*(GetParam().also) = false;
    const auto& set = setNamed (GetParam().set);
    const auto tally = run (set, clauses, GetParam().options, true, true, nullptr, GetParam().systemFirst, code);
    ASSERT_GT (tally.wrong, 0u) << "no order of '" << GetParam().set << "' goes wrong with " << GetParam().name;
    std::printf ("%s: '%s' goes wrong after %zu orders: %s\n", GetParam().name, GetParam().set, tally.orders,
                 tally.firstWrong.c_str());
    // The wrong is the fault's: that order runs right with the rule whole, or the
    // set is one the checker runs whole.
    const auto again = runAgain (set, tally.firstWrongOrder);
    if (again)
        EXPECT_EQ (*again, "") << "the order goes wrong with the rule whole too";
    else
        EXPECT_TRUE (runsWhole (set.name)) << "the order cannot run with the rule whole, and the set is not run whole";
}

INSTANTIATE_TEST_SUITE_P (
    EachClauseAndFault, WriteRuleFaults,
    ::testing::Values (
        FaultCase { "newerWriteWins", &WriteRule::Clauses::newerWriteWins, "two writers of one parameter" },
        FaultCase { "deviceChangeWins", &WriteRule::Clauses::deviceChangeWins, "a write and the device's own change" },
        FaultCase { "ownDeviceOnly", &WriteRule::Clauses::ownDeviceOnly, "a writer held over a change of device" },
        FaultCase { "echoHold", &WriteRule::Clauses::echoHold, "a late host echo" },
        FaultCase { "echoIsNoWrite", &WriteRule::Clauses::echoIsNoWrite, "a late host echo" },
        FaultCase { "answersInPlace",
                    &WriteRule::Clauses::answersInPlace,
                    "a write, a read, and a write of the value the device first held",
                    {},
                    true },
        FaultCase { "readAfterCrossing", &WriteRule::Clauses::readAfterCrossing,
                    "a write and the device's own change" },
        FaultCase { "nothingTwice", &WriteRule::Clauses::nothingTwice,
                    "an editor's write equal to the device's value, and its change" },
        FaultCase { "recordsWhenRead", &WriteRule::Clauses::recordsWhenRead,
                    "a record field edited as the device reloads the record" },
        FaultCase { "closeKeepsWrites",
                    &WriteRule::Clauses::closeKeepsWrites,
                    "a held host write, a close and a reopen",
                    {},
                    true },
        FaultCase { "endSendsHeld", &WriteRule::Clauses::endSendsHeld, "a held write and the end", {}, true },
        FaultCase { "recordInterval", &WriteRule::Clauses::recordInterval,
                    "record fields written twice a second and the end" },
        FaultCase { "endSendsRecords", &WriteRule::Clauses::endSendsRecords,
                    "record fields written twice a second and the end" },
        FaultCase { "newsSettlesOlder", &WriteRule::Clauses::newsSettlesOlder,
                    "two writes of one writer, merged on the connection" },
        FaultCase { "failedReadSettles", &WriteRule::Clauses::failedReadSettles,
                    "a write crossed by the device's knob, and its read given up" },
        ofCode ("wholeTags", &Code::wholeTags, "weeks of writes: a write and the device's own change"),
        ofCode ("readAtSend", &Code::readAtSend, "a record field edited as the device reloads the record"),
        FaultCase { "echoForOneHold", &WriteRule::Clauses::echoForOneHold,
                    "a host echo older than a hold while the hold goes on" },
        FaultCase { "handedIsNotHeld", &WriteRule::Clauses::handedIsNotHeld,
                    "a rename and one back to the device's name, by one writer" },
        FaultCase { "dropByNumber", &WriteRule::Clauses::dropByNumber,
                    "two writes of one writer, merged on the connection and given up" },
        FaultCase { "barrierAtNewDevice", &WriteRule::Clauses::barrierAtNewDevice,
                    "a write of the old device made before the new device's open, queued after it began" },
        ofCode ("marksKeepNumbers", &Code::marksKeepNumbers,
                "a write of the old device stored and queued in the new device's round, the ring full"),
        ofCode ("everyEventWakes", &Code::everyEventWakes,
                "the I/O thread's drop of a write another of its value waits on, news meeting the lock, and a read",
                &Code::sleepSeesNews),
        FaultCase { "placeReadsEarly", nullptr, "a read asked as a write goes out, and the device's change after both",
                    WorldOptions { true } },
        FaultCase { "heldOnlyIfSettled", &WriteRule::Clauses::heldOnlyIfSettled,
                    "a write and one back to the device's value, by one writer" },
        ofCode ("leftNewsTriedAgain", &Code::leftNewsTriedAgain,
                "the I/O thread's drop of a write another of its value waits on, news meeting a pass's end",
                &Code::sleepSeesNews),
        ofCode ("wholeInbox", &Code::wholeInbox,
                "a write written, one dropped and one of its value waiting on it, their news meeting a pass's end"),
        ofCode ("sleepSeesNews", &Code::sleepSeesNews,
                "the I/O thread's drop of a write another of its value waits on, news meeting a pass's end"),
        ofCode ("sleepSeesNewsAtTheEnd", &Code::sleepSeesNews,
                "the I/O thread's drop of a write another of its value waits on, news meeting the end's wait"),
        ofCode ("marksWholeNumbers", &Code::marksWholeNumbers,
                "months of writes: the ring full, and a write that finds it so"),
        ofCode ("marksKeepNewest", &Code::marksKeepNewest,
                "the ring full, and two writes of a parameter that find it so"),
        ofCode ("foreignNotStored", &Code::foreignNotStored, "a writer held over a change of device")),
    [] (const auto& info) { return std::string (info.param.name); });

// Sets too large to run whole, each for a step of the code around the rule that
// its orders run through: their first orders (the parties' steps first) run it,
// and end right.
struct FirstOrdersCase
{
    const char* name;
    const char* set;
    std::size_t orders;
    bool inboxFills = false;   // a news finds the decider's inbox full in some of them
};

class WriteRuleFirstOrders : public ::testing::TestWithParam<FirstOrdersCase>
{
};

TEST_P (WriteRuleFirstOrders, EndRight)
{
    Search search;
    search.most = GetParam().orders;
    World world (setNamed (GetParam().set), {}, {});
    explore (world, {}, search);
    std::printf ("%s: %zu orders, %zu with the inbox full\n", GetParam().set, search.tally.orders,
                 search.tally.inboxFull);
    EXPECT_EQ (search.tally.orders, GetParam().orders);
    EXPECT_EQ (search.tally.wrong, 0u) << search.tally.firstWrong;
    if (GetParam().inboxFills)
    {
        EXPECT_GT (search.tally.inboxFull, 0u) << "no news found the decider's inbox full";
    }
}

INSTANTIATE_TEST_SUITE_P (
    StepsOfTheCode, WriteRuleFirstOrders,
    ::testing::Values (
        // The quit's poll reads between the transmit pass's steps: between a write
        // taken from the queue and taken up, say.
        FirstOrdersCase { "thePollReadsBetweenThePassSteps",
                          "a write and the end, the end's wait reading between the pass's steps", 200000 },
        // A news that finds the inbox full waits for the lock, and is decided then.
        FirstOrdersCase { "aNewsFindsTheInboxFull",
                          "two writes written, one dropped and one of its value waiting on it, news filling the inbox",
                          200000, true }),
    [] (const auto& info) { return std::string (info.param.name); });

// One order of a set too large to run whole, each step named by the beginning of
// its description (a step not enabled then is passed over), then settled: it ends right.
struct OneOrderCase
{
    const char* name;
    const char* set;
    std::vector<std::string> steps;
};

class WriteRuleOneOrder : public ::testing::TestWithParam<OneOrderCase>
{
};

TEST_P (WriteRuleOneOrder, EndsRight)
{
    World world (setNamed (GetParam().set), {}, {});
    std::size_t ran = 0;
    for (const auto& wanted : GetParam().steps)
    {
        const auto enabled = world.enabledSteps();
        const auto step = std::find_if (enabled.begin(), enabled.end(),
                                        [&] (int s) { return world.describe (s).rfind (wanted, 0) == 0; });
        if (step == enabled.end())
            continue;
        world.run (*step);
        ++ran;
    }
    EXPECT_GE (ran, 5u) << "the order's first steps did not run";
    world.settle();
    EXPECT_EQ (world.wrong(), "");
}

INSTANTIATE_TEST_SUITE_P (StepsOfTheCode, WriteRuleOneOrder,
                          ::testing::Values (
                              // The write queued, the end's wait begins to look before the pass begins,
                              // and the pass takes the write from the queue before the wait reads on:
                              // the poll reads the queue first, else it reads the pass's flag before the
                              // pass sets it and the queue after the pass emptied it.
                              OneOrderCase { "thePollReadsTheQueueBeforeThePassFlag",
                                             "a write, then the end, the end's wait reading between the pass's steps",
                                             { "party 0: write", "party 0: end", "the end's wait begins",
                                               "the transmit thread begins", "the transmit thread takes a step",
                                               "the end's wait reads on", "the end's wait reads on",
                                               "the end's wait reads on", "the end's wait reads on" } }),
                          [] (const auto& info) { return std::string (info.param.name); });
