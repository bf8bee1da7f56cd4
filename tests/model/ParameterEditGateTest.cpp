// Which device a parameter edit belongs to, when its writes may go out, and
// when it comes back: to go out over the values read, or to be dropped.
#include "model/ParameterEditGate.h"

#include <gtest/gtest.h>

namespace
{
using Outcome = Vantu::ParameterEditGate::Outcome;

const juce::Identifier level ("Level");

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
}   // namespace
