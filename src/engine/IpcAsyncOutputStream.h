#pragma once

#include "engine/AbstractOutputStream.h"
#include "engine/WriteRound.h"

#include <atomic>
#include <cstdint>
#include <vector>

// Collects transactions into frames of at most 1023 bytes: every flush sends
// what is buffered as one frame through the target.
//
// Bytes buffered for one connection never reach another: the target reports a
// connection generation that changes whenever the connection is opened or
// closed; a transaction that begins, and a flush, under a new generation first
// throws away whatever was buffered under the old one, and a frame is handed
// to the target for the generation it was buffered for, which sends it only
// while that connection stands.
class IpcAsyncOutputStream : public Corvanel::AbstractOutputStream
{
public:
    static constexpr std::size_t capacity = 1023;

    // Where the frames go (the remote device client writes one frame on the
    // asynchronous-data socket per call). Called on the thread that flushes.
    //
    // Each frame sent takes a place: its number among the frames the target has
    // sent (counted from 1 as it begins to go out, never reset, not by a new
    // connection either). A target that sends from several threads counts under
    // the lock that orders its frames (IpcSocket does), so that the places are
    // the frames' order on the wire; whoever has seen a frame's bytes arrive finds
    // framesSent() at least its place.
    class AsyncInterface
    {
    public:
        virtual ~AsyncInterface() = default;
        virtual bool sendAsyncData (const std::uint8_t* data, unsigned length) = 0;

        // Sends the frame only on the connection of `generation`: false, with
        // nothing sent, once that connection has gone (even when another one
        // stands by now). A target that can change connections while a frame is
        // on its way makes the test and the send one step. `place`: the frame's
        // place, once it was sent.
        virtual bool sendAsyncDataOn (std::uint32_t generation, const std::uint8_t* data, unsigned length,
                                      std::uint64_t& place)
        {
            if (connectionGeneration() != generation)
                return false;
            const auto taken = countFrame();
            if (! sendAsyncData (data, length))
                return false;
            place = taken;
            return true;
        }

        // The same, only while `round` is the current round of `rounds` too: a
        // target that can make the three tests and the send one step does.
        virtual bool sendAsyncDataInRound (std::uint32_t generation, const WriteRound& rounds, WriteStamp round,
                                           const std::uint8_t* data, unsigned length, std::uint64_t& place)
        {
            return rounds.isCurrent (round) && sendAsyncDataOn (generation, data, length, place);
        }

        // Changes whenever the connection behind this interface is opened or
        // closed. A target that cannot tell returns a constant.
        virtual std::uint32_t connectionGeneration() const { return 0; }

        // How many frames have begun to go out through this target so far. Any thread.
        std::uint64_t framesSent() const { return frames.load(); }

    protected:
        // Counts a frame that begins to go out: its place.
        std::uint64_t countFrame() { return frames.fetch_add (1) + 1; }

    private:
        std::atomic<std::uint64_t> frames { 0 };
    };

    explicit IpcAsyncOutputStream (AsyncInterface* target);
    ~IpcAsyncOutputStream() override;

    IpcAsyncOutputStream (const IpcAsyncOutputStream&) = delete;
    IpcAsyncOutputStream& operator= (const IpcAsyncOutputStream&) = delete;

    bool writeByte (std::uint8_t byte) override;
    bool write (const std::uint8_t* data, std::size_t length) override;
    bool flush() override;
    // A flush of writes of one round: the frame goes out only while that round is
    // the current one of `rounds` (else it is thrown away, and false).
    bool flushInRound (const WriteRound& rounds, WriteStamp round);

    // The place of the last frame this stream sent (AsyncInterface), 0 before the
    // first: read by the thread that flushed it, before anyone else flushes.
    std::uint64_t lastFramePlace() const { return lastFrame; }

    // Call before writing a transaction: drops bytes left from an earlier connection.
    void beginTransaction();

    // The connection generation the buffered bytes are for: the target's
    // generation at the last beginTransaction or flush.
    std::uint32_t getGeneration() const { return generation; }

    std::size_t getNumBuffered() const { return buffer.size(); }
    std::size_t getFreeSpace() const { return capacity - buffer.size(); }

    // Throws away what was buffered after the first `mark` bytes (a transaction
    // whose writing failed), so that a retry neither duplicates nor garbles it.
    void discardFrom (std::size_t mark);
    void clear() { buffer.clear(); }

private:
    bool dropIfStale();
    bool flushFor (const WriteRound* rounds, WriteStamp round);

    AsyncInterface* target;
    std::vector<std::uint8_t> buffer;
    std::uint32_t generation = 0;
    std::uint64_t lastFrame = 0;
};
