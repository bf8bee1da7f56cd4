#pragma once

// Waits for a data object's transmit thread to have been round its loop twice:
// whatever was queued before then has been taken (sent, held or dropped).
#include "model/MachineDataObject.h"
#include "support/TestEnvironment.h"

#include <atomic>
#include <memory>

namespace fhtest
{
inline bool transmitLoopWentRound (MachineDataObject& object)
{
    for (int i = 0; i < 2; ++i)
    {
        // The first call of a key runs at once on this thread; a later one on the
        // transmit thread, after the queue's drain of the loop it runs in.
        auto ran = std::make_shared<std::atomic<bool>> (false);
        object.throttledCall (
            "transmit loop probe", [] {}, 0);
        object.throttledCall (
            "transmit loop probe", [ran] { *ran = true; }, 0);
        if (! pumpUntil ([&] { return ran->load(); }, std::chrono::seconds (10)))
            return false;
    }
    return true;
}
}   // namespace fhtest
