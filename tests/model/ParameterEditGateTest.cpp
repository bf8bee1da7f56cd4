// Which device a parameter edit belongs to, when its writes may go out, and
// when it comes back: to go out over the values read, or to be dropped.
#include "model/ParameterEditGate.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Outcome = Vantu::ParameterEditGate::Outcome;

const juce::Identifier level ("Level");
}   // namespace

namespace Vantu
{
void PrintTo (ParameterEditGate::Outcome outcome, std::ostream* out)
{
    static const char* const names[] = { "sent", "failed", "held", "notOwned", "otherDevice", "otherRound" };
    *out << names[static_cast<int> (outcome)];
}
}   // namespace Vantu

namespace
{

// The outcome of a write of value made in `round`, and whether the write was tried.
std::pair<Outcome, bool> write (Vantu::ParameterEditGate& gate, int value, WriteStamp round, bool succeeds = true)
{
    bool tried = false;
    const auto outcome = gate.send (level, value, round, [&] {
        tried = true;
        return succeeds;
    });
    return { outcome, tried };
}

struct OwnRounds
{
    WriteRound writeRounds;
};

// A gate of the one parameter `level`, following its own rounds.
struct LevelGate : OwnRounds, Vantu::ParameterEditGate
{
    LevelGate() : Vantu::ParameterEditGate (writeRounds) { addParameter (level); }
};

int valueIn (const Vantu::EditOwnership::Edits& edits)
{
    const auto it = edits.values.find (level);
    return it != edits.values.end() ? it->second : -1;
}

// The one set of edits dropped (none: an empty set).
Vantu::EditOwnership::Edits only (const std::vector<Vantu::EditOwnership::Edits>& dropped)
{
    EXPECT_LE (dropped.size(), 1u);
    return dropped.empty() ? Vantu::EditOwnership::Edits {} : dropped.front();
}

TEST (ParameterEditGate, AQueuedWriteOfAnEditDroppedGoesNowhereOnceTheNextDeviceIsRead)
{
    LevelGate gate;
    const auto noDevice = gate.writeRounds.current();
    gate.edited (level, 5, noDevice);
    EXPECT_EQ (write (gate, 5, noDevice), std::make_pair (Outcome::held, false));

    const auto a = gate.writeRounds.opened (0xa);
    const auto dropped = only (gate.enter (a).dropped);
    EXPECT_EQ (dropped.device, 0u);
    EXPECT_EQ (valueIn (dropped), 5);
    EXPECT_TRUE (gate.openRead().kept.empty());
    EXPECT_EQ (write (gate, 5, noDevice), std::make_pair (Outcome::otherRound, false)) << "its write, taken late";
    EXPECT_EQ (write (gate, 5, a), std::make_pair (Outcome::notOwned, false)) << "no edit of it is kept";
}

TEST (ParameterEditGate, AnEditIsKeptUntilItsOwnValueHasGoneOut)
{
    LevelGate gate;
    const auto a = gate.writeRounds.opened (0xa);
    EXPECT_TRUE (gate.enter (a).deviceChanged);
    gate.openRead();

    gate.edited (level, 1, a);
    gate.edited (level, 2, a);
    EXPECT_EQ (write (gate, 1, a), std::make_pair (Outcome::sent, true)) << "a step of the burst";
    EXPECT_EQ (write (gate, 2, a, false), std::make_pair (Outcome::failed, true));
    EXPECT_EQ (valueIn (only (gate.dropAll())), 2) << "a failed write keeps the edit";

    gate.edited (level, 3, a);
    gate.reached (level, 4, a);
    EXPECT_EQ (write (gate, 3, a), std::make_pair (Outcome::sent, true));
    EXPECT_TRUE (gate.dropAll().empty());

    gate.edited (level, 6, a);
    gate.reached (level, 6, a);   // the device had the value already
    gate.edited (level, 7, a);
    gate.reached (level, 7, a);   // its queued write found the value sent
    EXPECT_TRUE (gate.dropAll().empty());
}

TEST (ParameterEditGate, AnEditWaitsForItsDeviceOverACloseAndIsDroppedForAnother)
{
    LevelGate gate;
    auto& rounds = gate.writeRounds;
    const auto a = rounds.opened (0xa);
    gate.enter (a);
    gate.edited (level, 8, a);
    gate.reached (level, 8, a);   // before the model is read, the device's value is not known
    const auto closed = gate.enter (rounds.closed());
    EXPECT_TRUE (closed.dropped.empty());
    EXPECT_FALSE (closed.deviceChanged);
    EXPECT_TRUE (gate.enter (rounds.opened (0xa)).dropped.empty()) << "the same device keeps it";
    EXPECT_TRUE (gate.enter (rounds.givenUp (0xb)).dropped.empty()) << "another device given up";
    EXPECT_EQ (write (gate, 8, a), std::make_pair (Outcome::otherRound, false)) << "the write of its first round";

    const auto release = gate.openRead();
    EXPECT_EQ (release.kept.device, 0xau);
    EXPECT_EQ (valueIn (release.kept), 8);
    EXPECT_TRUE (gate.openRead().kept.empty()) << "read already";

    // Released, it stays kept until it has gone out: given up, it comes back.
    const auto givenUp = gate.enter (rounds.givenUp (0xa));
    EXPECT_TRUE (givenUp.deviceChanged);
    EXPECT_EQ (only (givenUp.dropped).device, 0xau);
    EXPECT_EQ (valueIn (only (givenUp.dropped)), 8);
    EXPECT_FALSE (gate.isRead());
    gate.edited (level, 9, rounds.current());
    EXPECT_EQ (only (gate.enter (rounds.opened (0xb)).dropped).device, 0u)
        << "made after the give-up, it belonged to no device";
}

// A write made in a round of device A whose edit is stored only after the open
// of B has begun belongs to A: it is dropped, named with A, when B's model is
// read, and never goes out; B's own edit made meanwhile goes out.
TEST (ParameterEditGate, AnEditMadeAsTheNextRoundBeganKeepsItsDevice)
{
    LevelGate gate;
    auto& rounds = gate.writeRounds;
    const auto a = rounds.opened (0xa);
    gate.enter (a);
    gate.openRead();
    const auto closedA = rounds.closed();
    gate.enter (closedA);

    const auto b = rounds.opened (0xb);
    gate.enter (b);
    gate.edited (level, 11, closedA);   // its write was made before B's round began
    EXPECT_EQ (write (gate, 11, closedA), std::make_pair (Outcome::otherRound, false));
    const auto release = gate.openRead();
    EXPECT_TRUE (release.kept.empty());
    EXPECT_EQ (only (release.dropped).device, 0xau);
    EXPECT_EQ (valueIn (only (release.dropped)), 11);

    gate.edited (level, 12, b);
    EXPECT_EQ (write (gate, 12, b), std::make_pair (Outcome::sent, true));
    EXPECT_TRUE (gate.dropAll().empty());
}
// A round sends only what the gate keeps for it: nothing of a round the gate
// has not entered (a close, the end or an open begun, the gates' entry still to
// come) or whose device's model is not read, and nothing of an edit kept for
// another device. Such a write is no failure: its edit stays kept for its device.
TEST (ParameterEditGate, ARoundSendsOnlyTheEditsKeptForItsOwnDevice)
{
    struct Case
    {
        const char* what;
        std::function<WriteStamp (WriteRound&)> next;   // a round begins; its writes are tried
        int keptFor;   // 0: the write's own round, else the first open's (its edit kept late)
        Outcome outcome;
    };
    const Case cases[] = {
        { "a close begun", [] (WriteRound& r) { return r.closed(); }, 0, Outcome::held },
        { "the end begun", [] (WriteRound& r) { return r.ended(); }, 0, Outcome::held },
        { "another open begun", [] (WriteRound& r) { return r.opened (0xb); }, 0, Outcome::held },
        { "another device read, the edit kept for the first", [] (WriteRound& r) { return r.opened (0xb); }, 1,
          Outcome::otherDevice },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LevelGate gate;
        const auto a = gate.writeRounds.opened (0xa);
        gate.enter (a);
        gate.openRead();
        const auto next = c.next (gate.writeRounds);
        if (c.keptFor != 0)
        {
            gate.enter (next);
            gate.openRead();
        }
        gate.edited (level, 5, c.keptFor != 0 ? a : next);
        EXPECT_EQ (write (gate, 5, next), std::make_pair (c.outcome, false));
        EXPECT_EQ (valueIn (only (gate.dropAll())), 5) << "the edit stays kept";
    }
}

// An edit kept after the rounds that followed its write had looked (its thread
// held up on the way) is settled as they would have settled it: another
// device's is taken out to be given up, once; the device's own, once its reopen
// has read the model, is to go out in that open; one of the device about to be
// entered is left to that entry.
TEST (ParameterEditGate, AnEditKeptLateIsSettledAsTheRoundsSinceWouldHave)
{
    struct Case
    {
        const char* what;
        std::uint64_t nextDevice;
        bool entered;   // the gate has entered the next round, and read its model
        std::uint64_t droppedFor;
        bool resent;
    };
    const Case cases[] = {
        { "another device read", 0xb, true, 0xa, false },
        { "the same device read again", 0xa, true, 0, true },
        { "another device opened, its entry to come", 0xb, false, 0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LevelGate gate;
        auto& rounds = gate.writeRounds;
        const auto a = rounds.opened (0xa);
        gate.enter (a);
        gate.openRead();
        gate.enter (rounds.closed());
        const auto next = rounds.opened (c.nextDevice);
        if (c.entered)
        {
            gate.enter (next);
            gate.openRead();
        }
        gate.edited (level, 21, a);   // its write was made in A's first open

        const auto late = gate.settleLate (level, a);
        EXPECT_EQ (late.dropped.device, c.droppedFor);
        EXPECT_EQ (valueIn (late.dropped), c.droppedFor != 0 ? 21 : -1);
        EXPECT_EQ (late.resend.value_or (-1), c.resent ? 21 : -1);
        if (c.resent)
        {
            EXPECT_EQ (late.round, next);
            EXPECT_EQ (write (gate, 21, late.round), std::make_pair (Outcome::sent, true));
        }
        EXPECT_TRUE (gate.settleLate (level, a).dropped.empty()) << "taken once";
        if (! c.entered)
        {
            EXPECT_EQ (valueIn (only (gate.enter (next).dropped)), 21) << "the entry drops it";
        }
    }
}
}   // namespace
