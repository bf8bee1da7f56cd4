#pragma once

#include "engine/FhAsyncDataHeader.h"
#include "engine/WriteRound.h"

#include <cstdint>

// What became of a write handed to the sink: each refusal says why, so that no
// caller reads the round again to guess.
enum class SinkAnswer
{
    sent,         // handed on to go out
    roundEnded,   // its round is no longer the current open one: by design it goes nowhere
    noRoom,       // the queue was full: the write may be tried again in its round
    failed        // it could not be written (no way to the device, the connection refused it)
};

// Where the data objects' writes go: the narrow side of the I/O processor that
// the device model sees, and the round its writes belong to.
class ParameterSink
{
public:
    ParameterSink() = default;
    virtual ~ParameterSink() = default;

    // Queues a parameter write of `round` for channel 0; writes to one parameter
    // that meet in the queue are merged (the latest value goes out). The write goes
    // out while its round is the current one, on the connection its open stood on,
    // or not at all. roundEnded when the round is not current or not an open one,
    // noRoom when the queue is full. `tag` is the writer's number of the write,
    // handed back with the change when it went out or was dropped (0: none). Any
    // thread except the audio thread (the data objects' transmit threads).
    virtual SinkAnswer pushParameterChange (std::uint8_t dataType, int argument, const FhAsyncParamData& data,
                                            WriteStamp round, std::uint64_t tag)
        = 0;

    // What became of a record handed to the sink, and where it was written: the
    // place of the frame that carried its last chunk among the frames sent on the
    // data connection, which a read's request is placed against too (ReadAnswer;
    // 0 where reads are not placed).
    struct RecordWritten
    {
        SinkAnswer answer = SinkAnswer::failed;
        std::uint64_t place = 0;
    };

    // Sends a whole record at once on channel 1 (a write, command 0x10), while
    // `round` is the current open round (roundEnded, with nothing sent, else):
    // the test and the send are one step. Any thread.
    virtual RecordWritten sendRecordWrite (std::uint8_t dataType, int argument, const std::uint8_t* body, int length,
                                           WriteStamp round)
        = 0;

    // The round of every write the data objects make towards this sink.
    WriteRound& writeRound() { return rounds; }
    const WriteRound& writeRound() const { return rounds; }

protected:
    // A sink in another's state, as the round keeper copies (a simulated sink of
    // the checker of orders).
    ParameterSink (const ParameterSink&) = default;
    ParameterSink& operator= (const ParameterSink&) = delete;

private:
    WriteRound rounds;
};
