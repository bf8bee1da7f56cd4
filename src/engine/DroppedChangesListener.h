#pragma once

#include "engine/AsyncIoRecords.h"

#include <cstdint>
#include <vector>

// Told what became of the queued parameter changes: those that went out on the
// data connection, and those that the I/O processor gave up: their round ended
// before they went out (their connection ended, or another round began; none of
// them goes out later), their frame could not be sent however often it was
// tried, or the program ends with them still queued.
class DroppedChangesListener
{
public:
    enum class Reason
    {
        connectionEnded,
        notSent,
        programEnds
    };

    virtual ~DroppedChangesListener() = default;

    // On the "AsyncIoProcessor" thread, at the end of a pass that dropped
    // changes (or once it has stopped, with what was left); may lock and log,
    // but should not block for long.
    virtual void queuedChangesDropped (const std::vector<ParameterChangeEntry>& changes, Reason why) = 0;

    // On the "AsyncIoProcessor" thread, at the end of a pass: these changes were
    // written on the connection of their round, by the `written`th pass that wrote
    // changes (AsyncIoProcessor::changesWrittenSoFar). May lock, should not block for long.
    virtual void queuedChangesSent (const std::vector<ParameterChangeEntry>&, std::uint64_t /*written*/) {}
};
