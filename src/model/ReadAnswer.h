#pragma once

#include <cstdint>
#include <limits>
#include <optional>

// The read whose answer the calling thread applies, placed among what else
// reaches the device and comes from it: the count of frames that had gone out on
// the data connection before the frame of its request (the transmission the
// device answered; FhAsyncDataWorker::AnswerPlace, taken under the socket's send
// lock as the frame went out), and how many values the device had sent of itself
// before the answer came on the connection (the worker's count, taken as the
// answer arrived). A write is placed at the frame that carried it, counted the
// same way, so a write placed at most writtenBefore went out before the request,
// and one placed later after it. The device answers a request with what it held
// when the request reached it, so a value of the answer is older than a write of
// that parameter placed after it, and than a value the device sent of itself
// that came after the answer.
//
// Set for the span of one read's job on that job's thread (an update job that
// reads a record and applies its answer, an open's reads among them); a device
// value applied outside such a span (one the device sends of itself) is no
// answer to place, and is taken as the device's value now.
class ReadAnswer
{
public:
    struct Placement
    {
        std::uint64_t writtenBefore = 0;
        // Unknown: no value the device sent of itself is taken to have come after it.
        std::uint64_t ownValuesBefore = std::numeric_limits<std::uint64_t>::max();
    };

    class Applying
    {
    public:
        explicit Applying (Placement placement) : before (placed) { placed = placement; }
        ~Applying() { placed = before; }
        Applying (const Applying&) = delete;
        Applying& operator= (const Applying&) = delete;

    private:
        std::optional<Placement> before;
    };

    // The answer this thread applies now, if it applies one.
    static std::optional<Placement> placement() { return placed; }

private:
    static inline thread_local std::optional<Placement> placed;
};
