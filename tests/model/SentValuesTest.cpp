// What a data object knows of its device's values, without a lock: a value
// given up while the transmit thread hands it on is never counted as sent,
// whichever of the two gets there first, and a device's values are forgotten
// whole when another device's come. A read's answer is placed against the
// writes that reached the device: a value it holds is older than a write that
// may have gone out after its request.
#include "model/SentValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sentvaluestest
{
const juce::Identifier level ("Sent_Level");
const juce::Identifier unregistered ("Sent_Unregistered");

struct Case
{
    std::string what;
    std::vector<std::function<void (SentValues&)>> steps;   // after the device is known to hold 5
    std::optional<int> lastSent;
};

TEST (SentValuesTest, AValueGivenUpOnItsWayOutIsNeverCountedAsSent)
{
    const auto handing = [] (SentValues& s) { s.handingOn (level, 9); };
    const auto sent = [] (SentValues& s) { s.handedOn (level, 9, true); };
    const auto failed = [] (SentValues& s) { s.handedOn (level, 9, false); };
    const auto givenUpNow = [] (SentValues& s) { s.givenUp (level, 9, true); };
    const auto givenUpElsewhere = [] (SentValues& s) { s.givenUp (level, 9, false); };
    const Case cases[] = {
        { "sent", { handing, sent }, 9 },
        { "failed", { handing, failed }, 5 },
        { "given up while handed on", { handing, givenUpNow, sent }, 5 },
        { "given up for another device while handed on", { handing, givenUpElsewhere, sent }, 5 },
        { "given up after it was counted", { handing, sent, givenUpNow }, 5 },
        { "given up for another device after it was counted", { handing, sent, givenUpElsewhere }, 9 },
        { "another value given up", { handing, [] (SentValues& s) { s.givenUp (level, 8, true); }, sent }, 9 },
        // The device changed while it was handed on: it went to the device before.
        { "forgotten while handed on", { handing, [] (SentValues& s) { s.forgetAll(); }, sent }, std::nullopt },
        { "forgotten, then given up, while handed on",
          { handing, [] (SentValues& s) { s.forgetAll(); }, givenUpElsewhere, sent },
          std::nullopt },
        { "forgotten before it was handed on", { [] (SentValues& s) { s.forgetAll(); }, handing, sent }, 9 },
    };
    for (const auto& c : cases)
    {
        SentValues values;
        values.add (level);
        values.receivedFromDevice (level, 5);
        for (const auto& step : c.steps)
            step (values);
        EXPECT_EQ (values.lastSent (level), c.lastSent) << c.what;
        if (c.what.rfind ("forgotten", 0) != 0)
        {
            EXPECT_EQ (values.deviceValue (level), 5) << c.what;
        }
    }
}

TEST (SentValuesTest, KnowsOnlyRegisteredIdentifiersAndForgetsAllAtOnce)
{
    SentValues values;
    values.add (level);
    EXPECT_EQ (values.lastSent (level), std::nullopt) << "nothing sent yet";
    values.receivedFromDevice (unregistered, 3);
    EXPECT_EQ (values.lastSent (unregistered), std::nullopt);

    values.receivedFromDevice (level, -4);
    EXPECT_TRUE (values.isLastSent (level, -4)) << "negative values too";
    EXPECT_TRUE (values.reachedDevice (level, 7, 1)) << "the value known left the device before the write came";
    EXPECT_EQ (values.deviceValue (level), 7);
    EXPECT_EQ (values.lastSent (level), 7);

    values.forgetAll();
    EXPECT_EQ (values.lastSent (level), std::nullopt);
    EXPECT_EQ (values.deviceValue (level), std::nullopt);
    values.handingOn (level, 2);
    values.handedOn (level, 2, true);
    values.givenUp (level, 2, true);
    EXPECT_EQ (values.lastSent (level), std::nullopt) << "given up with no device value known: nothing counted";
}

// Passes of the I/O processor that wrote changes are counted 1, 2, ...; a read's
// request is placed at the count taken before it went out.
TEST (SentValuesTest, AnAnswerIsOlderThanAWriteThatMayHaveReachedTheDeviceAfterItsRequest)
{
    struct Placing
    {
        std::string what;
        std::uint64_t reachedIn;   // the pass that wrote 9
        std::uint64_t asked;       // the request's place
        bool answerIsOlder;
    };
    const Placing cases[] = {
        { "written before the request", 3, 3, false },
        { "written long before", 1, 7, false },
        { "written after the request was placed", 4, 3, true },
    };
    for (const auto& c : cases)
    {
        SentValues values;
        values.add (level);
        values.receivedFromDevice (level, 5);
        EXPECT_TRUE (values.reachedDevice (level, 9, c.reachedIn))
            << c.what << ": the value the device sent of itself is older than the write that came after";
        EXPECT_EQ (values.answerPredatesWrite (level, c.asked), c.answerIsOlder) << c.what;
        EXPECT_EQ (values.deviceValue (level), 9) << c.what;
    }
    SentValues values;
    values.add (level);
    EXPECT_FALSE (values.answerPredatesWrite (level, 0)) << "nothing written yet";
    EXPECT_FALSE (values.answerPredatesWrite (unregistered, 0));
}

TEST (SentValuesTest, AWriteThatReachesTheDeviceAfterAnAnswersRequestCountsOverIt)
{
    struct Placing
    {
        std::string what;
        std::optional<std::uint64_t> asked;   // the stored answer's request place; none: the device's value now
        std::uint64_t reachedIn;
        bool answerWasOlder;
    };
    const Placing cases[] = {
        { "asked before the write's pass", 2, 3, true },
        { "asked after the write's pass", 3, 3, false },
        { "no answer: a value the device sent of itself before the write came", std::nullopt, 3, true },
    };
    for (const auto& c : cases)
    {
        SentValues values;
        values.add (level);
        values.receivedFromDevice (level, 5, c.asked);
        EXPECT_EQ (values.reachedDevice (level, 9, c.reachedIn), c.answerWasOlder) << c.what;
        EXPECT_EQ (values.deviceValue (level), 9) << c.what;
        EXPECT_EQ (values.lastSent (level), c.answerWasOlder ? 9 : 5) << c.what;
    }
}
}   // namespace sentvaluestest

namespace sentvaluestest
{
// A value the device sends of itself may have crossed a write on the wire: the
// first it sends after the write reached it, however late that value comes;
// later ones while the write reached the device after the request of every
// answer received since, or within a second after the write reached it.
TEST (SentValuesTest, AValueTheDeviceSendsMayHaveCrossedAWriteThatReachedItSinceItsLastOne)
{
    struct Crossing
    {
        std::string what;
        std::optional<std::uint64_t> reachedIn;   // the pass that wrote a write of it
        std::optional<std::uint64_t> answered;    // the request place of an answer received after
        bool firstMayHaveCrossed, nextMayHaveCrossed;
    };
    const Crossing cases[] = {
        { "nothing written", std::nullopt, std::nullopt, false, false },
        { "written, nothing read since", 3, std::nullopt, true, true },
        { "written, an answer asked before it", 3, 2, true, true },
        { "written, an answer asked after it", 3, 3, true, false },
        { "written, an answer asked long after", 3, 9, true, false },
    };
    const auto later = SentValues::nowMs() + SentValues::crossingMs;
    for (const auto& c : cases)
    {
        // A second after the write, and again after that: the write's place and
        // the answers received tell.
        SentValues values;
        values.add (level);
        values.receivedFromDevice (level, 5);
        if (c.reachedIn)
            values.reachedDevice (level, 9, *c.reachedIn);
        if (c.answered)
            values.receivedFromDevice (level, 9, *c.answered);
        EXPECT_EQ (values.sentOfItselfMayHaveCrossedAWrite (level, later), c.firstMayHaveCrossed) << c.what;
        EXPECT_EQ (values.sentOfItselfMayHaveCrossedAWrite (level, later), c.nextMayHaveCrossed) << c.what << ", next";

        // Within the second after the write reached the device, any value it sends
        // of itself may have crossed it, the first or a later one.
        SentValues atOnce;
        atOnce.add (level);
        if (c.reachedIn)
            atOnce.reachedDevice (level, 9, *c.reachedIn);
        if (c.answered)
            atOnce.receivedFromDevice (level, 9, *c.answered);
        for (const char* which : { "first", "next" })
            EXPECT_EQ (atOnce.sentOfItselfMayHaveCrossedAWrite (level), c.reachedIn.has_value())
                << c.what << ", at once, " << which;
    }
    EXPECT_FALSE (SentValues().sentOfItselfMayHaveCrossedAWrite (unregistered));
}
}   // namespace sentvaluestest
