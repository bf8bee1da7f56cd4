#include "processor/DeviceOpenState.h"

void DeviceOpenState::beginOpen() noexcept
{
    state.store (pack (generationOf (state.load()) + 1, Step::posting));
}

void DeviceOpenState::readsPosted() noexcept
{
    auto value = state.load();
    if (stepOf (value) == Step::posting)
        state.compare_exchange_strong (value, pack (generationOf (value), Step::reading));
}

void DeviceOpenState::closed() noexcept
{
    state.store (pack (generationOf (state.load()), Step::closed));
}

DeviceOpenState::Phase DeviceOpenState::phaseOf (std::uint64_t value) noexcept
{
    switch (stepOf (value))
    {
        case Step::closed: return Phase::closed;
        case Step::modelRead: return Phase::modelRead;
        case Step::posting:
        case Step::reading: break;
    }
    return Phase::opening;
}
