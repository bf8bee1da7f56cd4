// Which device an edit of a record written whole belongs to, and when it comes
// back: to go out over the values read, or to be dropped.
#include "model/RecordReadGate.h"

#include <gtest/gtest.h>

namespace
{
// The value an edit of id came back with; -1 when it did not.
int valueIn (const Vantu::RecordReadGate::Edits& edits, const char* id)
{
    const auto it = edits.values.find (juce::Identifier (id));
    return it != edits.values.end() ? it->second : -1;
}

TEST (RecordReadGate, AnEditIsKeptForItsDeviceOnlyAndComesBackWhenDropped)
{
    constexpr std::uint64_t deviceA = 0xa, deviceB = 0xb;
    const juce::Identifier level ("Level"), name ("Name");
    Vantu::RecordReadGate gate;
    gate.edited (level, 1, false);   // no device opened yet
    auto dropped = gate.awaitOpen (deviceA);
    EXPECT_EQ (dropped.device, 0u);
    EXPECT_EQ (valueIn (dropped, "Level"), 1) << "an edit made on no device belongs to none";

    gate.edited (level, 2, false);
    EXPECT_FALSE (gate.sendUnlessUnread (name, juce::String ("MINE")).has_value());
    gate.awaitReopen();
    EXPECT_TRUE (gate.awaitOpen (deviceA).empty()) << "the same device keeps them";
    EXPECT_TRUE (gate.giveUp (deviceB).empty()) << "giving up another device drops nothing";

    auto release = gate.openRead();
    EXPECT_EQ (release.edits.device, deviceA);
    EXPECT_EQ (valueIn (release.edits, "Level"), 2);
    EXPECT_EQ (release.edits.texts[name], "MINE");

    // The record that carries them is of an ended round: nothing goes out, and
    // they are held again; given up, they come back with their device.
    gate.awaitRead();
    bool sent = false;
    EXPECT_FALSE (gate.sendInRound (release.ticket, [&] { return sent = true; }));
    EXPECT_FALSE (sent);
    dropped = gate.giveUp (deviceA);
    EXPECT_EQ (dropped.device, deviceA);
    EXPECT_EQ (valueIn (dropped, "Level"), 2);
    EXPECT_EQ (dropped.texts.size(), 1u);
    EXPECT_TRUE (gate.dropAll().empty());
}

TEST (RecordReadGate, AnEditSentInARecordOfItsRoundIsNoLongerKept)
{
    const juce::Identifier level ("Level");
    Vantu::RecordReadGate gate;
    gate.awaitOpen (0xa);
    EXPECT_TRUE (gate.openRead().edits.empty());

    gate.edited (level, 3, false);   // queued to be sent
    const auto ticket = gate.sendUnlessUnread (level, 3);
    ASSERT_TRUE (ticket.has_value());
    gate.edited (level, 4, false);   // after the record was built
    EXPECT_TRUE (gate.sendInRound (*ticket, [] { return true; }));
    EXPECT_EQ (valueIn (gate.dropAll(), "Level"), 4) << "the later edit is not sent yet";

    // A send that fails keeps the edit.
    const auto failing = gate.sendUnlessUnread (level, 5);
    ASSERT_TRUE (failing.has_value());
    EXPECT_FALSE (gate.sendInRound (*failing, [] { return false; }));
    EXPECT_EQ (valueIn (gate.dropAll(), "Level"), 5);
}
}   // namespace
