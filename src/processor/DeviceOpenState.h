#pragma once

#include <atomic>
#include <cstdint>

// Where the open of the device stands: closed; opening (the device's connections
// are up and its whole model is being asked for and read); model read (every
// read the open asked for has ended). "No device jobs and no pending reads" alone
// is also true between the connections coming up and the open's reads being
// posted, so whoever shows or uses the device's model waits for modelRead.
//
// The open's own steps run on the client's job thread; phase() may be asked from
// any thread.
class DeviceOpenState
{
public:
    enum class Phase
    {
        closed,
        opening,
        modelRead
    };

    // Client job thread: before the open's reads are asked for.
    void beginOpen() noexcept;
    // Client job thread: once every read of the open has been posted.
    void readsPosted() noexcept;
    // Client job thread, or the thread that stops the client.
    void closed() noexcept;

    // Any thread. An open whose reads were all posted becomes model read when
    // nothing of it is outstanding any more (`workOutstanding` is asked only then,
    // after the open was seen, so an open that starts meanwhile is never taken
    // for a read one).
    template <typename Outstanding>
    Phase phase (Outstanding&& workOutstanding) const noexcept
    {
        auto value = state.load();
        if (stepOf (value) == Step::reading && ! workOutstanding())
        {
            const auto read = pack (generationOf (value), Step::modelRead);
            if (state.compare_exchange_strong (value, read))
                value = read;
        }
        return phaseOf (value);
    }

    // Opens begun so far (any thread).
    std::uint32_t opens() const noexcept { return generationOf (state.load()); }

private:
    enum class Step : std::uint64_t
    {
        closed,
        posting,
        reading,
        modelRead
    };

    static constexpr std::uint64_t pack (std::uint32_t generation, Step step) noexcept
    {
        return (static_cast<std::uint64_t> (generation) << 2) | static_cast<std::uint64_t> (step);
    }
    static constexpr Step stepOf (std::uint64_t value) noexcept { return static_cast<Step> (value & 3u); }
    static constexpr std::uint32_t generationOf (std::uint64_t value) noexcept
    {
        return static_cast<std::uint32_t> (value >> 2);
    }
    static Phase phaseOf (std::uint64_t value) noexcept;

    // The open's generation and its step, changed together.
    mutable std::atomic<std::uint64_t> state { 0 };
};
