/*
 * Tracks an open as one atomic word holding generation and step, so a late change meant for an
 * earlier open fails its compare-exchange. Generation 2 in step reading packs to 2 * 8 + 2 = 18.
 */
#include "processor/DeviceOpenState.h"

void DeviceOpenState::beginOpen() noexcept
{
    state.store (pack (generationOf (state.load()) + 1, Step::posting));
}

void DeviceOpenState::readsPosted() noexcept
{
    // A read may already have failed while others were being posted; the step check and the single
    // exchange leave that failure standing.
    auto value = state.load();
    if (stepOf (value) == Step::posting)
        state.compare_exchange_strong (value, pack (generationOf (value), Step::reading));
}

void DeviceOpenState::closed() noexcept
{
    state.store (pack (generationOf (state.load()), Step::closed));
}

DeviceOpenState::Failure DeviceOpenState::readFailed (std::uint8_t dataType, int index) noexcept
{
    auto value = state.load();
    for (;;)
    {
        const auto step = stepOf (value);
        if (step != Step::posting && step != Step::reading)
            return Failure::none;
        failure.store ((static_cast<std::uint32_t> (dataType) << 16) | (static_cast<std::uint32_t> (index) & 0xFFFFu));
        // A failed exchange reloads value, so the loop checks the step again before retrying. The
        // previous modelMissing value tells a first failure from a repeated one.
        if (state.compare_exchange_weak (value, pack (generationOf (value), Step::readFailed)))
            return modelMissing.exchange (true) ? Failure::again : Failure::first;
    }
}

DeviceOpenState::FailedRead DeviceOpenState::failedRead() const noexcept
{
    const auto packed = failure.load();
    return { static_cast<std::uint8_t> (packed >> 16), static_cast<int> (packed & 0xFFFFu) };
}

DeviceOpenState::Phase DeviceOpenState::phaseOf (std::uint64_t value) noexcept
{
    switch (stepOf (value))
    {
        case Step::closed: return Phase::closed;
        case Step::modelRead: return Phase::modelRead;
        case Step::readFailed: return Phase::readFailed;
        case Step::posting:
        case Step::reading: break;
    }
    return Phase::opening;
}
