// The rule's echo hold while the device's knob turns without a pause: a host's
// write of a value the device sent within the last second is an echo and never
// goes out; one of a value it sent longer ago is the host's own, held until a
// second after the device's last value, and goes out then.
#include "model/WriteRule.h"

#include <gtest/gtest.h>

namespace
{
constexpr WriteStamp openRound { std::uint64_t { 1 } << WriteStamp::numberShift | std::uint64_t { 1 } << 16 | 1 };

struct KnobTurning
{
    KnobTurning()
    {
        state.fields.resize (1);
        state.fields[0].initial = state.fields[0].shown = FieldValue::of (0);
        WriteRule::apply (state, WriteRule::RoundBegins { openRound, {} }, now);
        WriteRule::apply (state, WriteRule::ModelRead {}, now);
    }

    // The device's knob sends `count` values, one every 2 ms, from `first` up.
    void turn (int first, int count)
    {
        for (int i = 0; i < count; ++i, now += 2)
            WriteRule::apply (state, WriteRule::SentOfItself { 0, FieldValue::of (first + i), ++sequence, taken }, now);
    }

    // A host's write of `value`, taken up now: whether it is to go out.
    bool hostWriteGoesOut (int value)
    {
        WriteRule::Write write;
        write.value = FieldValue::of (value);
        write.number = ++taken;
        write.round = openRound;
        write.origin = WriteRule::Origin::host;
        WriteRule::apply (state, WriteRule::Wrote { 0, write }, now);
        return state.fields[0].pending.has_value();
    }

    WriteRule::State state;
    WriteRule::TimeMs now = 1000;
    std::uint64_t sequence = 0;
    WriteRule::Number taken = 0;
};
}   // namespace

TEST (WriteRuleEchoHold, OnlyTheDevicesValuesOfTheLastSecondAreEchoesHoweverLongTheKnobTurns)
{
    struct Case
    {
        const char* what;
        int secondsOfTurning;
        int writtenBack;   // the value the host writes: the knob's value of this many ms ago
        bool echo;
    };
    const Case cases[] = {
        { "a value of 10 ms ago", 10, 10, true },
        { "a value of 990 ms ago", 10, 990, true },
        { "a value of 1.01 s ago", 10, 1010, false },
        { "a value of 5 s ago", 10, 5000, false },
        { "a value of 5 s ago, turned a minute", 60, 5000, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KnobTurning knob;
        const int values = c.secondsOfTurning * 500;
        knob.turn (0, values);
        const auto lastAt = knob.now - 2;
        const int writtenBack = values - 1 - c.writtenBack / 2;
        EXPECT_EQ (knob.hostWriteGoesOut (writtenBack), ! c.echo);
        EXPECT_LE (knob.state.fields[0].echoes.size(), 501u) << "a second of the knob's values kept";
        // The host's own goes out a second after the knob's last value.
        EXPECT_TRUE (WriteRule::isHeld (knob.state, 0, knob.now));
        if (! c.echo)
        {
            EXPECT_EQ (WriteRule::nextDue (knob.state, knob.now), std::optional<WriteRule::TimeMs> (lastAt + 1000));
        }
    }
}
