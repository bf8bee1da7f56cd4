#include "model/SerialReads.h"

#include <gtest/gtest.h>

using Vantu::SerialReads;

TEST (SerialReads, RequestsDuringAReadAreFoldedIntoOneMoreRead)
{
    SerialReads reads;
    EXPECT_TRUE (reads.begin (3));
    EXPECT_TRUE (reads.begin (4));   // another index is read beside it
    EXPECT_FALSE (reads.begin (3));
    EXPECT_FALSE (reads.begin (3));
    EXPECT_TRUE (reads.finish (3));   // once more, for both requests
    EXPECT_TRUE (reads.isInFlight (3));
    EXPECT_FALSE (reads.finish (3));
    EXPECT_FALSE (reads.isInFlight (3));
    EXPECT_TRUE (reads.begin (3));

    // A read that never ran frees its index, remembered requests and all.
    EXPECT_FALSE (reads.begin (4));
    reads.abandon (4);
    EXPECT_FALSE (reads.isInFlight (4));
    EXPECT_FALSE (reads.finish (4));
    EXPECT_TRUE (reads.begin (4));
}
