// Where the device's open stands across opens whose reads fail: the model stays
// missing from the first failed read until an open has read it, and each failure
// says whether the model had been read since the last one.
#include "processor/DeviceOpenState.h"

#include <gtest/gtest.h>

namespace
{
using Failure = DeviceOpenState::Failure;
using Phase = DeviceOpenState::Phase;

struct Open
{
    const char* what;
    bool fails;          // a read fails for good while the open reads
    Failure failure;     // what the failure did
    bool missingAfter;   // the model missing once the open has ended its reads
};

TEST (DeviceOpenState, TheModelStaysMissingFromAFailedReadUntilAnOpenReadsIt)
{
    const Open opens[] {
        { "first open fails", true, Failure::first, true },
        { "the reopen fails too", true, Failure::again, true },
        { "the next reads the model", false, Failure::none, false },
        { "a later failure starts afresh", true, Failure::first, true },
    };

    DeviceOpenState state;
    bool outstanding = true;
    const auto workOutstanding = [&] { return outstanding; };
    for (const auto& open : opens)
    {
        SCOPED_TRACE (open.what);
        state.beginOpen();
        state.readsPosted();
        EXPECT_FALSE (state.settle (workOutstanding)) << "reads outstanding";
        EXPECT_EQ (state.phase(), Phase::opening);
        if (open.fails)
        {
            EXPECT_EQ (state.readFailed (13, 0), open.failure);
            EXPECT_EQ (state.readFailed (4, 2), Failure::none) << "a second failure of the same open";
            EXPECT_EQ (state.failedRead().dataType, 13);
        }
        outstanding = false;
        EXPECT_EQ (state.phase(), open.fails ? Phase::readFailed : Phase::opening) << "asking changes nothing";
        EXPECT_EQ (state.settle (workOutstanding), ! open.fails);
        EXPECT_FALSE (state.settle (workOutstanding)) << "settled once";
        EXPECT_EQ (state.phase(), open.fails ? Phase::readFailed : Phase::modelRead);
        EXPECT_EQ (state.isModelMissing(), open.missingAfter);
        EXPECT_EQ (state.readFailed (13, 0), Failure::none) << "after the open ended its reads";
        state.closed();
        EXPECT_EQ (state.isModelMissing(), open.missingAfter) << "closing changes nothing";
        outstanding = true;
    }
}
}   // namespace
