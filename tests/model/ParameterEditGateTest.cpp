// Which device a parameter edit belongs to, when its writes may go out, and
// when it comes back: to go out over the values read, or to be dropped.
#include "model/ParameterEditGate.h"

#include <gtest/gtest.h>

namespace
{
using Outcome = Vantu::ParameterEditGate::Outcome;

const juce::Identifier level ("Level");

// The outcome of a write of value, and whether the write was tried.
std::pair<Outcome, bool> write (Vantu::ParameterEditGate& gate, int value, bool succeeds = true)
{
    bool tried = false;
    const auto outcome = gate.send (level, value, [&] {
        tried = true;
        return succeeds;
    });
    return { outcome, tried };
}

// A gate of the one parameter `level`.
struct LevelGate : Vantu::ParameterEditGate
{
    LevelGate() { addParameter (level); }
};

int valueIn (const Vantu::EditOwnership::Edits& edits)
{
    const auto it = edits.values.find (level);
    return it != edits.values.end() ? it->second : -1;
}

TEST (ParameterEditGate, AQueuedWriteOfAnEditDroppedGoesNowhereOnceTheNextDeviceIsRead)
{
    LevelGate gate;
    gate.edited (level, 5);   // no device open
    EXPECT_EQ (write (gate, 5), std::make_pair (Outcome::held, false));

    const auto dropped = gate.awaitOpen (0xa);
    ASSERT_TRUE (dropped.has_value());
    EXPECT_EQ (dropped->device, 0u);
    EXPECT_EQ (valueIn (*dropped), 5);
    EXPECT_TRUE (gate.openRead().empty());
    EXPECT_EQ (write (gate, 5), std::make_pair (Outcome::notOwned, false)) << "its write, taken late";
}

TEST (ParameterEditGate, AnEditIsKeptUntilItsOwnValueHasGoneOut)
{
    LevelGate gate;
    EXPECT_TRUE (gate.awaitOpen (0xa).has_value());
    gate.openRead();

    gate.edited (level, 1);
    gate.edited (level, 2);
    EXPECT_EQ (write (gate, 1), std::make_pair (Outcome::sent, true)) << "a step of the burst";
    EXPECT_EQ (write (gate, 2, false), std::make_pair (Outcome::failed, true));
    EXPECT_EQ (valueIn (gate.dropAll()), 2) << "a failed write keeps the edit";

    gate.edited (level, 3);
    gate.reached (level, 4);
    EXPECT_EQ (write (gate, 3), std::make_pair (Outcome::sent, true));
    EXPECT_TRUE (gate.dropAll().empty());

    gate.edited (level, 6);
    gate.reached (level, 6);   // the device had the value already
    gate.edited (level, 7);
    gate.reached (level, 7);   // its queued write found the value sent
    EXPECT_TRUE (gate.dropAll().empty());
}

TEST (ParameterEditGate, AnEditWaitsForItsDeviceOverACloseAndIsDroppedForAnother)
{
    LevelGate gate;
    gate.awaitOpen (0xa);
    gate.edited (level, 8);
    gate.reached (level, 8);   // before the model is read, the device's value is not known
    gate.awaitReopen();
    EXPECT_FALSE (gate.awaitOpen (0xa).has_value()) << "the same device keeps it";
    EXPECT_FALSE (gate.giveUp (0xb).has_value());

    const auto release = gate.openRead();
    EXPECT_EQ (release.device, 0xau);
    EXPECT_EQ (valueIn (release), 8);
    EXPECT_TRUE (gate.openRead().empty()) << "read already";

    // Released, it stays kept until it has gone out: given up, it comes back.
    const auto dropped = gate.giveUp (0xa);
    ASSERT_TRUE (dropped.has_value());
    EXPECT_EQ (dropped->device, 0xau);
    EXPECT_EQ (valueIn (*dropped), 8);
    EXPECT_FALSE (gate.isRead());
    gate.edited (level, 9);
    EXPECT_EQ (gate.awaitOpen (0xb)->device, 0u) << "made after the give-up, it belonged to no device";
}
}   // namespace
