#pragma once

#include <atomic>
#include <cstdint>

// Where the open of the device stands: closed; opening (the device's connections
// are up and its whole model is being asked for and read); model read (every
// read the open asked for has ended with its record); read failed (a read failed
// for good while the open read the model: the model is not the device's, and
// the open never counts as model read). "No device jobs and no pending reads" alone
// is also true between the connections coming up and the open's reads being
// posted, so whoever shows or uses the device's model waits for modelRead.
// Once an open's read failed, the model stays missing across the opens that
// follow until one of them is model read.
//
// The open's own steps run on the client's job thread; settle runs wherever work
// of the open ends, and phase() may be asked from any thread.
class DeviceOpenState
{
public:
    enum class Phase
    {
        closed,
        opening,
        modelRead,
        readFailed
    };

    // The first read that failed during the open: its data type and index.
    struct FailedRead
    {
        std::uint8_t dataType = 0;
        int index = 0;
    };

    // Client job thread: before the open's reads are asked for.
    void beginOpen() noexcept;
    // Client job thread: once every read of the open has been posted.
    void readsPosted() noexcept;
    // Client job thread, or the thread that stops the client.
    void closed() noexcept;
    // What a read that failed for good did to the open: nothing (an open already
    // model read, no open, or not its first failure); made it the first open that
    // failed since the model was last read (or ever); or made another open fail
    // while the model is still missing after an earlier failure.
    enum class Failure
    {
        none,
        first,
        again
    };

    // The worker's thread: a read failed for good. An open still reading its model
    // becomes read failed and the model missing; an open already model read, or no
    // open, stays as it is.
    Failure readFailed (std::uint8_t dataType, int index) noexcept;

    // Any thread: the latest open's failed read, meaningful while phase() is
    // readFailed or the model is missing.
    FailedRead failedRead() const noexcept;

    // Any thread: a read of an open failed and no open has read the whole model
    // since.
    bool isModelMissing() const noexcept { return modelMissing.load(); }

    // Any thread: where the open stands, as its last step left it. An open stays
    // opening until settle finds nothing of it outstanding.
    Phase phase() const noexcept { return phaseOf (state.load()); }

    // Any thread, whenever work of the open may have ended: an open whose reads
    // were all posted becomes model read (and the model no longer missing) when
    // nothing of it is outstanding any more (`workOutstanding` is asked only
    // then, after the open was seen, so an open that starts meanwhile is never
    // taken for a read one). True when this call made it model read.
    template <typename Outstanding>
    bool settle (Outstanding&& workOutstanding) noexcept
    {
        auto value = state.load();
        if (stepOf (value) != Step::reading || workOutstanding())
            return false;
        if (! state.compare_exchange_strong (value, pack (generationOf (value), Step::modelRead)))
            return false;
        modelMissing.store (false);
        return true;
    }

    // Opens begun so far (any thread).
    std::uint32_t opens() const noexcept { return generationOf (state.load()); }

private:
    enum class Step : std::uint64_t
    {
        closed,
        posting,
        reading,
        modelRead,
        readFailed
    };
    static constexpr int stepBits = 3;

    static constexpr std::uint64_t pack (std::uint32_t generation, Step step) noexcept
    {
        return (static_cast<std::uint64_t> (generation) << stepBits) | static_cast<std::uint64_t> (step);
    }
    static constexpr Step stepOf (std::uint64_t value) noexcept
    {
        return static_cast<Step> (value & ((1u << stepBits) - 1u));
    }
    static constexpr std::uint32_t generationOf (std::uint64_t value) noexcept
    {
        return static_cast<std::uint32_t> (value >> stepBits);
    }
    static Phase phaseOf (std::uint64_t value) noexcept;

    // The open's generation and its step, changed together.
    std::atomic<std::uint64_t> state { 0 };
    // The failed read's data type (high 16 bits) and index (low 16 bits), written
    // before the step that makes it meaningful.
    std::atomic<std::uint32_t> failure { 0 };
    std::atomic<bool> modelMissing { false };
};
