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
    static const char* const names[] = { "sent", "noRoom", "failed", "held", "notOwned", "otherDevice", "otherRound" };
    *out << names[static_cast<int> (outcome)];
}
}   // namespace Vantu

namespace
{

// The outcome of a write of the edit numbered `edit` made in `round`, and whether
// the write was tried (the sink answering `answer`).
std::pair<Outcome, bool> write (Vantu::ParameterEditGate& gate, ValueWord::Number edit, WriteStamp round,
                                SinkAnswer answer = SinkAnswer::sent)
{
    bool tried = false;
    const auto outcome = gate.send (level, edit, round, [&] {
        tried = true;
        return answer;
    });
    return { outcome, tried };
}

struct OwnRounds
{
    WriteRound writeRounds;
};

// A gate of the one parameter `level`, following its own rounds, and the model's
// word of it.
struct LevelGate : OwnRounds, Vantu::ParameterEditGate
{
    LevelGate() : Vantu::ParameterEditGate (writeRounds) { addParameter (level, model); }

    // A write of value in `round`: stored in the model, which numbers it, then kept
    // here. Its number.
    ValueWord::Number edit (int value, WriteStamp round) { return keep (value, round, store (value)); }
    ValueWord::Number store (int value)
    {
        const auto number = model.taken.fetch_add (1) + 1;
        model.word.store (ValueWord::make (value, number));
        return number;
    }
    ValueWord::Number keep (int value, WriteStamp round, ValueWord::Number number)
    {
        edited (level, value, number, round);
        return number;
    }

    ValueWord::Cell model;
};

// The one set of edits given up as they were kept (none: an empty set).
Vantu::EditOwnership::Edits givenUpOnly (Vantu::ParameterEditGate& gate)
{
    const auto givenUp = gate.takeGivenUp();
    EXPECT_LE (givenUp.size(), 1u);
    return givenUp.empty() ? Vantu::EditOwnership::Edits {} : givenUp.front();
}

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
    const auto five = gate.edit (5, noDevice);
    EXPECT_EQ (write (gate, five, noDevice), std::make_pair (Outcome::held, false));

    const auto a = gate.writeRounds.opened (0xa);
    const auto dropped = only (gate.enter (a).dropped);
    EXPECT_EQ (dropped.device, 0u);
    EXPECT_EQ (valueIn (dropped), 5);
    EXPECT_TRUE (gate.openRead().kept.empty());
    EXPECT_EQ (write (gate, five, noDevice), std::make_pair (Outcome::otherRound, false)) << "its write, taken late";
    EXPECT_EQ (write (gate, five, a), std::make_pair (Outcome::notOwned, false)) << "no edit of it is kept";
}

TEST (ParameterEditGate, AnEditIsKeptUntilAValueAtLeastAsNewHasGoneOut)
{
    LevelGate gate;
    const auto a = gate.writeRounds.opened (0xa);
    EXPECT_TRUE (gate.enter (a).deviceChanged);
    gate.openRead();

    const auto one = gate.edit (1, a);
    const auto two = gate.edit (2, a);
    EXPECT_EQ (write (gate, one, a), std::make_pair (Outcome::sent, true)) << "a step of the burst";
    EXPECT_EQ (write (gate, two, a, SinkAnswer::noRoom), std::make_pair (Outcome::noRoom, true))
        << "the sink's answer is kept: no room is no failure";
    EXPECT_EQ (write (gate, two, a, SinkAnswer::failed), std::make_pair (Outcome::failed, true));
    EXPECT_EQ (valueIn (only (gate.dropAll())), 2) << "a write that failed or found no room keeps the edit";

    const auto three = gate.edit (3, a);
    gate.reached (level, two, a);   // an older value is the device's
    EXPECT_EQ (write (gate, three, a), std::make_pair (Outcome::sent, true));
    EXPECT_TRUE (gate.dropAll().empty());

    gate.reached (level, gate.edit (6, a), a);   // the device had the value already
    gate.reached (level, gate.edit (7, a), a);   // its queued write found the value sent
    EXPECT_TRUE (gate.dropAll().empty());
}

// Two writers of one parameter: whichever of them keeps its edit last, the newer
// edit (the later store in the model) is the one kept, and once a value at least
// as new has gone out nothing older stays kept.
TEST (ParameterEditGate, AnOlderEditNeverTakesThePlaceOfANewerOne)
{
    LevelGate gate;
    const auto a = gate.writeRounds.opened (0xa);
    gate.enter (a);
    gate.openRead();

    // Stored first, kept after the newer one was kept.
    const auto older = gate.store (1000);
    gate.edit (2000, a);
    gate.keep (1000, a, older);
    EXPECT_EQ (valueIn (only (gate.dropAll())), 2000);

    // Kept after the newer one was kept and went out.
    const auto held = gate.store (1000);
    const auto newer = gate.edit (2000, a);
    EXPECT_EQ (write (gate, newer, a), std::make_pair (Outcome::sent, true));
    gate.keep (1000, a, held);
    EXPECT_TRUE (gate.dropAll().empty()) << "the older edit is not kept";

    // Kept before the newer one was stored: the newer takes its place.
    const auto first = gate.edit (1000, a);
    const auto second = gate.edit (2000, a);
    EXPECT_EQ (write (gate, first, a), std::make_pair (Outcome::sent, true));
    EXPECT_EQ (valueIn (only (gate.dropAll())), 2000) << "the newer edit stays until it has gone out";
    gate.edit (3000, a);
    EXPECT_EQ (write (gate, second, a), std::make_pair (Outcome::sent, true));
    EXPECT_EQ (valueIn (only (gate.dropAll())), 3000);
}

TEST (ParameterEditGate, AnEditWaitsForItsDeviceOverACloseAndIsDroppedForAnother)
{
    LevelGate gate;
    auto& rounds = gate.writeRounds;
    const auto a = rounds.opened (0xa);
    gate.enter (a);
    const auto eight = gate.edit (8, a);
    gate.reached (level, eight, a);   // before the model is read, the device's value is not known
    const auto closed = gate.enter (rounds.closed());
    EXPECT_TRUE (closed.dropped.empty());
    EXPECT_FALSE (closed.deviceChanged);
    EXPECT_TRUE (gate.enter (rounds.opened (0xa)).dropped.empty()) << "the same device keeps it";
    EXPECT_TRUE (gate.enter (rounds.givenUp (0xb)).dropped.empty()) << "another device given up";
    EXPECT_EQ (write (gate, eight, a), std::make_pair (Outcome::otherRound, false)) << "the write of its first round";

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
    gate.edit (9, rounds.current());
    EXPECT_EQ (only (gate.enter (rounds.opened (0xb)).dropped).device, 0u)
        << "made after the give-up, it belonged to no device";
}

// A write made in a round of device A whose edit is stored only after the open
// of B has begun belongs to A: it is given up at once, named with A, and never
// goes out; B's own edit made meanwhile goes out.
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
    const auto eleven = gate.edit (11, closedA);   // its write was made before B's round began
    EXPECT_EQ (write (gate, eleven, closedA), std::make_pair (Outcome::otherRound, false));
    const auto givenUp = givenUpOnly (gate);
    EXPECT_EQ (givenUp.device, 0xau);
    EXPECT_EQ (valueIn (givenUp), 11);
    const auto release = gate.openRead();
    EXPECT_TRUE (release.kept.empty());
    EXPECT_TRUE (release.dropped.empty());

    EXPECT_EQ (write (gate, gate.edit (12, b), b), std::make_pair (Outcome::sent, true));
    EXPECT_TRUE (gate.dropAll().empty());
}
// An edit of the next device, made after its round began and before the gates
// entered it, takes the place of the edit kept for the device before: that edit
// is given up and named, not lost without a word.
TEST (ParameterEditGate, AnEditThatTakesThePlaceOfAnotherDevicesGivesItUp)
{
    LevelGate gate;
    auto& rounds = gate.writeRounds;
    const auto a = rounds.opened (0xa);
    gate.enter (a);
    gate.openRead();
    const auto five = gate.edit (5, a);
    ASSERT_NE (five, 0u);

    const auto b = rounds.opened (0xb);   // the gates' entry is still to come
    gate.edit (6, b);
    const auto givenUp = givenUpOnly (gate);
    EXPECT_EQ (givenUp.device, 0xau);
    EXPECT_EQ (valueIn (givenUp), 5);
    EXPECT_EQ (givenUp.numbers.at (level), five);
    gate.enter (b);
    gate.openRead();
    EXPECT_EQ (valueIn (only (gate.dropAll())), 6) << "the next device's edit stays kept for it";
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
        bool givenUp;   // the edit is given up as it is kept, not kept
    };
    const Case cases[] = {
        { "a close begun", [] (WriteRound& r) { return r.closed(); }, 0, Outcome::held, false },
        { "the end begun", [] (WriteRound& r) { return r.ended(); }, 0, Outcome::held, false },
        { "another open begun", [] (WriteRound& r) { return r.opened (0xb); }, 0, Outcome::held, false },
        { "another device read, the edit kept for the first", [] (WriteRound& r) { return r.opened (0xb); }, 1,
          Outcome::notOwned, true },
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
        const auto five = gate.edit (5, c.keptFor != 0 ? a : next);
        EXPECT_EQ (write (gate, five, next), std::make_pair (c.outcome, false));
        EXPECT_EQ (valueIn (only (gate.dropAll())), c.givenUp ? -1 : 5) << "the edit stays kept";
        EXPECT_EQ (valueIn (givenUpOnly (gate)), c.givenUp ? 5 : -1);
    }
}

// An edit kept after the rounds that followed its write had looked (its thread
// held up on the way) is settled as they would have settled it: another
// device's is given up at once, whether or not its entry has come; the device's
// own, once its reopen has read the model, is to go out in that open.
TEST (ParameterEditGate, AnEditKeptLateIsSettledAsTheRoundsSinceWouldHave)
{
    struct Case
    {
        const char* what;
        std::uint64_t nextDevice;
        bool entered;   // the gate has entered the next round, and read its model
        std::uint64_t givenUpFor;
        bool resent;
    };
    const Case cases[] = {
        { "another device read", 0xb, true, 0xa, false },
        { "the same device read again", 0xa, true, 0, true },
        { "another device opened, its entry to come", 0xb, false, 0xa, false },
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
        gate.edit (21, a);   // its write was made in A's first open

        const auto givenUp = givenUpOnly (gate);
        EXPECT_EQ (givenUp.device, c.givenUpFor);
        EXPECT_EQ (valueIn (givenUp), c.givenUpFor != 0 ? 21 : -1);
        EXPECT_TRUE (gate.takeGivenUp().empty()) << "taken once";
        const auto late = gate.settleLate (level, a);
        EXPECT_TRUE (late.dropped.empty());
        EXPECT_EQ (late.resend.value_or (-1), c.resent ? 21 : -1);
        if (c.resent)
        {
            EXPECT_EQ (late.round, next);
            EXPECT_EQ (write (gate, late.edit, late.round), std::make_pair (Outcome::sent, true));
        }
        if (! c.entered)
        {
            EXPECT_TRUE (gate.enter (next).dropped.empty()) << "nothing left for the entry to drop";
        }
    }
}
}   // namespace
