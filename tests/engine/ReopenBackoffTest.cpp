// The waits of a device whose audio stream keeps stopping.
#include "engine/ReopenBackoff.h"

#include <gtest/gtest.h>

namespace reopenbackofftest
{
constexpr std::uint64_t kUid = 0x4b6f6c76;
constexpr std::uint64_t kOtherUid = 0xb0b;

// Opens that end with the stream stopped, one after the other: the wait doubles
// from the first delay up to the longest and stays there; an open whose stream
// had delivered blocks starts afresh. Each wait holds its device for exactly its
// length, and no other device.
TEST (ReopenBackoff, WaitsDoubleUpToTheLongestAndStartAfreshWhenTheStreamCameBack)
{
    struct Stop
    {
        bool streamed;
        int delayMs;
        int inARow;
    };
    const Stop stops[] {
        { false, 1000, 1 },  { false, 2000, 2 },  { false, 4000, 3 },  { false, 8000, 4 }, { false, 16000, 5 },
        { false, 32000, 6 }, { false, 60000, 7 }, { false, 60000, 8 }, { true, 1000, 1 },  { false, 2000, 2 },
    };

    ReopenBackoff backoff;
    double now = 5000.0;
    EXPECT_EQ (backoff.remainingMs (kUid, now), 0.0);
    for (const auto& stop : stops)
    {
        SCOPED_TRACE (stop.inARow);
        const auto wait = backoff.openFailed (kUid, stop.streamed, now);
        EXPECT_EQ (wait.delayMs, stop.delayMs);
        EXPECT_EQ (wait.inARow, stop.inARow);
        EXPECT_EQ (backoff.remainingMs (kUid, now), stop.delayMs);
        EXPECT_EQ (backoff.remainingMs (kUid, now + stop.delayMs - 1.0), 1.0);
        EXPECT_EQ (backoff.remainingMs (kUid, now + stop.delayMs), 0.0);
        EXPECT_EQ (backoff.remainingMs (kOtherUid, now), 0.0);
        now += stop.delayMs + 5000.0;   // the wait, then the next open's stall
    }
}

// What starts the waits afresh: a stop of another device, reset (a new engine),
// and forgetting the waiting device (it was detached); forgetting another one
// changes nothing. Shorter delays are kept as set.
TEST (ReopenBackoff, AnotherDeviceResetAndForgetStartAfresh)
{
    struct Case
    {
        const char* what;
        void (*interrupt) (ReopenBackoff&, double now);
        int nextDelayMs;
        double remainingAfter;   // of the waiting device, right after the interruption
    };
    const Case cases[] {
        { "another device stopped", [] (ReopenBackoff& b, double now) { b.openFailed (kOtherUid, false, now); }, 100,
          0.0 },
        { "reset", [] (ReopenBackoff& b, double) { b.reset(); }, 100, 0.0 },
        { "forgotten", [] (ReopenBackoff& b, double) { b.forget (kUid); }, 100, 0.0 },
        { "another forgotten", [] (ReopenBackoff& b, double) { b.forget (kOtherUid); }, 1000, 400.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ReopenBackoff backoff;
        backoff.setDelays (100, 1000);
        double now = 0.0;
        for (int i = 0; i < 3; ++i)
            now += backoff.openFailed (kUid, false, now).delayMs + 10.0;
        backoff.openFailed (kUid, false, now);   // waits 800 ms
        now += 400.0;
        c.interrupt (backoff, now);
        EXPECT_EQ (backoff.remainingMs (kUid, now), c.remainingAfter);
        EXPECT_EQ (backoff.openFailed (kUid, false, now).delayMs, c.nextDelayMs);
    }
}
}   // namespace reopenbackofftest
