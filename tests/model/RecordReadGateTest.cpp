// Which device an edit of a record written whole belongs to, and when it comes
// back: to go out over the values read, or to be dropped.
#include "model/RecordReadGate.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace recordreadgatetest
{
constexpr std::uint64_t deviceA = 0xa, deviceB = 0xb;
const juce::Identifier level ("Level");

// The gate has the device opened and its model read.
Vantu::RecordReadGate::Release readOn (Vantu::RecordReadGate& gate, std::uint64_t device)
{
    gate.awaitOpen (device);
    return gate.openRead();
}

// The value an edit of id came back with; -1 when it did not.
int valueIn (const Vantu::RecordReadGate::Edits& edits, const char* id)
{
    const auto it = edits.values.find (juce::Identifier (id));
    return it != edits.values.end() ? it->second : -1;
}

TEST (RecordReadGate, AnEditIsKeptForItsDeviceOnlyAndComesBackWhenDropped)
{
    const juce::Identifier name ("Name");
    Vantu::RecordReadGate gate;
    gate.edited (level, 1, false, 0);   // no device opened yet
    auto dropped = gate.awaitOpen (deviceA);
    ASSERT_TRUE (dropped.has_value());
    EXPECT_EQ (dropped->device, 0u);
    EXPECT_EQ (valueIn (*dropped, "Level"), 1) << "an edit made on no device belongs to none";

    gate.edited (level, 2, false, deviceA);
    EXPECT_FALSE (gate.sendUnlessUnread (name, juce::String ("MINE")).has_value());
    gate.awaitReopen();
    EXPECT_FALSE (gate.awaitOpen (deviceA).has_value()) << "the same device keeps them";
    EXPECT_FALSE (gate.giveUp (deviceB).has_value()) << "giving up another device drops nothing";

    auto release = gate.openRead();
    EXPECT_EQ (release.edits.device, deviceA);
    EXPECT_EQ (valueIn (release.edits, "Level"), 2);
    EXPECT_EQ (release.edits.texts[name], "MINE");

    // The record that carries them is of an ended round: nothing goes out, and
    // they are held again; given up, they come back with their device.
    gate.awaitRead();
    bool sent = false;
    EXPECT_EQ (gate.sendInRound (release.ticket, [&] { return sent = true; }), SinkAnswer::roundEnded);
    EXPECT_FALSE (sent);
    dropped = gate.giveUp (deviceA);
    ASSERT_TRUE (dropped.has_value());
    EXPECT_EQ (dropped->device, deviceA);
    EXPECT_EQ (valueIn (*dropped, "Level"), 2);
    EXPECT_EQ (dropped->texts.size(), 1u);
    EXPECT_TRUE (gate.dropAll().empty());
}

TEST (RecordReadGate, AnEditMadeForAnotherDeviceThanTheGatesIsNotKept)
{
    Vantu::RecordReadGate gate;
    readOn (gate, deviceA);
    gate.awaitReopen();
    // Its writer was held up while device a closed and device b opened: whether
    // b's record is read yet or not, the edit made for a is not b's.
    ASSERT_TRUE (gate.awaitOpen (deviceB).has_value());
    EXPECT_FALSE (gate.edited (level, 8, false, deviceA));
    gate.openRead();
    EXPECT_FALSE (gate.edited (level, 9, false, deviceA));
    EXPECT_TRUE (gate.edited (level, 10, false, deviceB));
    // The same for a text, which is held as it is handed on.
    const juce::Identifier name ("Name");
    const auto refused = gate.sendUnlessUnread (name, juce::String ("FOR A"), deviceA);
    EXPECT_TRUE (refused.refused);
    EXPECT_FALSE (refused.ticket.has_value()) << "no record goes out for it";
    const auto taken = gate.sendUnlessUnread (name, juce::String ("FOR B"), deviceB);
    EXPECT_FALSE (taken.refused);
    EXPECT_TRUE (taken.ticket.has_value());
    const auto kept = gate.dropAll();
    EXPECT_EQ (kept.device, deviceB);
    EXPECT_EQ (valueIn (kept, "Level"), 10) << "only b's own edit is kept";
    ASSERT_EQ (kept.texts.count (name), 1u);
    EXPECT_EQ (kept.texts.at (name), "FOR B") << "only b's own text is kept";
}

TEST (RecordReadGate, AnEditSentInARecordOfItsRoundIsNoLongerKept)
{
    Vantu::RecordReadGate gate;
    EXPECT_TRUE (readOn (gate, deviceA).edits.empty());

    gate.edited (level, 3, false, deviceA);   // queued to be sent
    const auto ticket = gate.sendUnlessUnread (level, 3);
    ASSERT_TRUE (ticket.has_value());
    gate.edited (level, 4, false, deviceA);   // after the record was built
    EXPECT_EQ (gate.sendInRound (*ticket, [] { return true; }), SinkAnswer::sent);
    EXPECT_EQ (valueIn (gate.dropAll(), "Level"), 4) << "the later edit is not sent yet";

    // A send that fails keeps the edit.
    const auto failing = gate.sendUnlessUnread (level, 5);
    ASSERT_TRUE (failing.has_value());
    EXPECT_EQ (gate.sendInRound (*failing, [] { return false; }), SinkAnswer::failed);
    EXPECT_EQ (valueIn (gate.dropAll(), "Level"), 5);
}

TEST (RecordReadGate, AGivenUpDevicesRecordGoesNowhereAndEditsMadeThenBelongToNoDevice)
{
    Vantu::RecordReadGate gate;
    readOn (gate, deviceA);

    // Given up with no close before it (its connections had gone): until the
    // next open has read the model, no record of what it holds goes out.
    const auto givenUp = gate.giveUp (deviceA);
    ASSERT_TRUE (givenUp.has_value());
    EXPECT_TRUE (givenUp->empty());
    EXPECT_FALSE (gate.isRead());
    EXPECT_FALSE (gate.ticketIfRead().has_value());
    gate.edited (level, 7, false, 0);
    EXPECT_FALSE (gate.sendUnlessUnread (level, 7).has_value());

    const auto dropped = gate.awaitOpen (deviceB);
    ASSERT_TRUE (dropped.has_value());
    EXPECT_EQ (dropped->device, 0u);
    EXPECT_EQ (valueIn (*dropped, "Level"), 7);
    EXPECT_TRUE (gate.openRead().edits.empty());
}

TEST (RecordReadGate, AnEditPutBackAtARereadIsNoLongerKeptOnceItsRecordWentOut)
{
    // The record becomes read again after a reopen, or after a read that failed.
    const std::vector<std::function<Vantu::RecordReadGate::Release (Vantu::RecordReadGate&)>> rereads {
        [] (Vantu::RecordReadGate& g) {
            g.awaitReopen();
            return readOn (g, deviceA);
        },
        [] (Vantu::RecordReadGate& g) {
            g.awaitRead();
            return g.recordRead();
        },
    };
    for (std::size_t i = 0; i < rereads.size(); ++i)
    {
        SCOPED_TRACE (i);
        Vantu::RecordReadGate gate;
        readOn (gate, deviceA);
        gate.edited (level, 5, false, deviceA);   // queued; the record stops being read before it goes

        const auto release = rereads[i](gate);
        EXPECT_EQ (valueIn (release.edits, "Level"), 5);
        EXPECT_EQ (gate.sendInRound (release.ticket, [] { return true; }), SinkAnswer::sent);

        // Its queued send then finds the value sent already and never reaches the
        // gate: the next read of the same device puts nothing back over the values
        // read, and the end has nothing to name.
        EXPECT_TRUE (rereads[0](gate).edits.empty());
        EXPECT_TRUE (gate.dropAll().empty());
    }
}
}   // namespace recordreadgatetest
