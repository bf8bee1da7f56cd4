#pragma once

#include "engine/WriteRound.h"

// The round of the data objects built without a sink (they send nothing): one
// for all of them, so that objects walked together by one owner share it.
inline WriteRound& noSinkRound()
{
    static WriteRound rounds;
    return rounds;
}
