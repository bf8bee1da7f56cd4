#pragma once

#include <cstdint>
#include <optional>

// The read whose answer the calling thread applies, placed among the parameter
// changes written on the data connection: the count of passes that had written
// changes before its request went out (AsyncIoProcessor::changesWrittenSoFar,
// taken before the request). The device answers a request with what it held
// when the request reached it, so a value of the answer is older than a write
// of that parameter counted later (SentValues::answerPredatesWrite).
//
// Set for the span of one read's job on that job's thread (an update job that
// reads a record and applies its answer, an open's reads among them); a device
// value applied outside such a span (one the device sends of itself) is no
// answer to place, and is taken as the device's value now.
class ReadAnswer
{
public:
    class Applying
    {
    public:
        explicit Applying (std::uint64_t writtenBeforeRequest) : before (placed) { placed = writtenBeforeRequest; }
        ~Applying() { placed = before; }
        Applying (const Applying&) = delete;
        Applying& operator= (const Applying&) = delete;

    private:
        std::optional<std::uint64_t> before;
    };

    // The answer this thread applies now, if it applies one.
    static std::optional<std::uint64_t> writtenBeforeRequest() { return placed; }

private:
    static inline thread_local std::optional<std::uint64_t> placed;
};
