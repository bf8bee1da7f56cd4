#pragma once

#include <array>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

// A fixed-size lock-free queue (bounded multi-producer multi-consumer ring,
// one sequence number per cell). Pushing and popping never allocate and never
// lock, so the audio thread may push; a push that finds the queue full drops
// its item and returns false. The slots are allocated once, with the queue:
// Capacity of them, or fewer where the queue is made with a smaller capacity.
template <typename T, std::size_t Capacity>
class BoundedQueue
{
    static_assert (Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    // `size`: a power of two from 2 to Capacity.
    explicit BoundedQueue (std::size_t size = Capacity) : mask (size - 1), cells (std::make_unique<Cell[]> (size))
    {
        assert (size >= 2 && size <= Capacity && (size & (size - 1)) == 0);
        for (std::size_t i = 0; i < size; ++i)
            cells[i].sequence.store (i, std::memory_order_relaxed);
    }

    // A copy of a queue that no thread pushes to or pops from meanwhile (a test
    // that explores orders of events from copies of one state).
    BoundedQueue (const BoundedQueue& other) : mask (other.mask), cells (std::make_unique<Cell[]> (other.mask + 1))
    {
        for (std::size_t i = 0; i <= mask; ++i)
        {
            cells[i].sequence.store (other.cells[i].sequence.load (std::memory_order_relaxed),
                                     std::memory_order_relaxed);
            cells[i].data = other.cells[i].data;
        }
        enqueuePos.store (other.enqueuePos.load());
        dequeuePos.store (other.dequeuePos.load());
    }
    BoundedQueue& operator= (const BoundedQueue&) = delete;

    std::size_t capacity() const { return mask + 1; }

    template <typename U>
    bool push (U&& item)
    {
        Cell* cell = nullptr;
        auto pos = enqueuePos.load (std::memory_order_relaxed);

        for (;;)
        {
            cell = &cells[pos & mask];
            const auto seq = cell->sequence.load (std::memory_order_acquire);
            const auto diff = static_cast<std::ptrdiff_t> (seq) - static_cast<std::ptrdiff_t> (pos);

            if (diff == 0)
            {
                if (enqueuePos.compare_exchange_weak (pos, pos + 1, std::memory_order_relaxed))
                    break;
            }
            else if (diff < 0)
            {
                return false;   // full
            }
            else
            {
                pos = enqueuePos.load (std::memory_order_relaxed);
            }
        }

        cell->data = std::forward<U> (item);
        cell->sequence.store (pos + 1, std::memory_order_release);
        return true;
    }

    bool pop (T& out)
    {
        Cell* cell = nullptr;
        auto pos = dequeuePos.load (std::memory_order_relaxed);

        for (;;)
        {
            cell = &cells[pos & mask];
            const auto seq = cell->sequence.load (std::memory_order_acquire);
            const auto diff = static_cast<std::ptrdiff_t> (seq) - static_cast<std::ptrdiff_t> (pos + 1);

            if (diff == 0)
            {
                if (dequeuePos.compare_exchange_weak (pos, pos + 1, std::memory_order_relaxed))
                    break;
            }
            else if (diff < 0)
            {
                return false;   // empty
            }
            else
            {
                pos = dequeuePos.load (std::memory_order_relaxed);
            }
        }

        out = std::move (cell->data);
        cell->sequence.store (pos + mask + 1, std::memory_order_release);
        return true;
    }

    // Drops every queued item (a consumer-side operation).
    void clear()
    {
        T item;
        while (pop (item))
        {
        }
    }

    // Items queued at the moment of the call (exact only while nobody pushes or pops).
    std::size_t size() const
    {
        const auto in = enqueuePos.load (std::memory_order_acquire);
        const auto out = dequeuePos.load (std::memory_order_acquire);
        return in >= out ? in - out : 0;
    }

private:
    const std::size_t mask;

    struct Cell
    {
        std::atomic<std::size_t> sequence { 0 };
        T data {};
    };

    std::unique_ptr<Cell[]> cells;
    alignas (64) std::atomic<std::size_t> enqueuePos { 0 };
    alignas (64) std::atomic<std::size_t> dequeuePos { 0 };
};
