#pragma once

// Waits for a data object's transmit thread to have been round its loop after a
// wake: whatever was queued before then has been taken (sent, held or dropped).
#include "model/MachineDataObject.h"
#include "support/TestEnvironment.h"

namespace fhtest
{
inline bool transmitLoopWentRound (MachineDataObject& object)
{
    // A pass that ends after a wake may have begun before it; a pass that begins
    // after one that ended after the wake takes up everything queued before it.
    for (int i = 0; i < 2; ++i)
    {
        const auto passes = object.transmitPasses();
        object.timePassed();
        if (! pumpUntil ([&] { return object.transmitPasses() > passes; }, std::chrono::seconds (10)))
            return false;
    }
    return true;
}
}   // namespace fhtest
