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
    // changes, once for each reason; may lock and log, but should not block for
    // long. Changes of one round and parameter are merged as the queue merges
    // them: one change, with the newest write's value and tag, stands for them.
    // connectionEnded (programEnds once the program's end has begun): the pass
    // that finds changes of a round that has ended (or ends while it writes)
    // takes every queued change of an ended round with them (up to a queue's
    // worth, AsyncIoProcessor::maxEndedPerPass), together with those of the
    // frame the end threw away. Such a change queued after that pass comes in a
    // call of its own: one handed on while its round was still current though
    // its connection had ended (until the device's close begins the next
    // round), or by a writer that found its round current just before it ended.
    // What the thread's stop cuts off or leaves queued is not handed up here
    // (AsyncIoProcessor::takeUnsentChanges).
    // notSent: the changes the pass could not write or send however often it
    // tried.
    virtual void queuedChangesDropped (const std::vector<ParameterChangeEntry>& changes, Reason why) = 0;

    // On the "AsyncIoProcessor" thread, at the end of a pass, once for each frame
    // the pass sent, in their order: these changes were written on the connection
    // of their round in the frame whose place (IpcAsyncOutputStream::AsyncInterface,
    // the count of frames sent on the data connection, it included) is `written`.
    // May lock, should not block for long.
    virtual void queuedChangesSent (const std::vector<ParameterChangeEntry>&, std::uint64_t /*written*/) {}
};
