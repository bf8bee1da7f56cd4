#pragma once

#include "engine/AbstractOutputStream.h"
#include "engine/WriteRound.h"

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
    class AsyncInterface
    {
    public:
        virtual ~AsyncInterface() = default;
        virtual bool sendAsyncData (const std::uint8_t* data, unsigned length) = 0;

        // Sends the frame only on the connection of `generation`: false, with
        // nothing sent, once that connection has gone (even when another one
        // stands by now). A target that can change connections while a frame is
        // on its way makes the test and the send one step.
        virtual bool sendAsyncDataOn (std::uint32_t generation, const std::uint8_t* data, unsigned length)
        {
            return connectionGeneration() == generation && sendAsyncData (data, length);
        }

        // The same, only while `round` is the current round of `rounds` too: a
        // target that can make the three tests and the send one step does.
        virtual bool sendAsyncDataInRound (std::uint32_t generation, const WriteRound& rounds, WriteStamp round,
                                           const std::uint8_t* data, unsigned length)
        {
            return rounds.isCurrent (round) && sendAsyncDataOn (generation, data, length);
        }

        // Changes whenever the connection behind this interface is opened or
        // closed. A target that cannot tell returns a constant.
        virtual std::uint32_t connectionGeneration() const { return 0; }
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
};
