#pragma once

#include "engine/AsyncIoRecords.h"

#include <vector>

// Told of queued parameter changes that the I/O processor gave up: their
// connection ended before they went out (none of them goes out on a later
// connection), or their frame could not be sent however often it was tried.
class DroppedChangesListener
{
public:
    enum class Reason
    {
        connectionEnded,
        notSent
    };

    virtual ~DroppedChangesListener() = default;

    // On the "AsyncIoProcessor" thread, at the end of a pass that dropped
    // changes; may lock and log, but should not block for long.
    virtual void queuedChangesDropped (const std::vector<ParameterChangeEntry>& changes, Reason why) = 0;
};
