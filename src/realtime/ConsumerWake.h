#pragma once

#include <atomic>
#include <semaphore.h>

// Lets one consumer thread sleep while its lock-free queues are empty and any
// producer wake it, the audio thread included.
//
// The consumer announces its sleep (a flag), then looks at its queues once
// more, and only then waits on a POSIX semaphore. A producer, after its push,
// looks at the flag and posts the semaphore only when it finds the consumer
// asleep or about to sleep. Both sides put a full fence between their store and
// their load, so either the consumer sees the pushed item or the producer sees
// the flag: no wake-up is lost. A producer that races with a consumer which found
// work without sleeping may leave one post behind; the next sleep then returns at
// once and costs one empty pass.
//
// wake() never allocates and never takes a lock: it is an atomic load and, only
// when the consumer sleeps, an exchange and a sem_post (one futex wake).
class ConsumerWake
{
public:
    ConsumerWake();
    ~ConsumerWake();

    ConsumerWake (const ConsumerWake&) = delete;
    ConsumerWake& operator= (const ConsumerWake&) = delete;

    // Any producer thread, after a successful push.
    void wake() noexcept
    {
        std::atomic_thread_fence (std::memory_order_seq_cst);
        if (sleeping.load (std::memory_order_relaxed) && sleeping.exchange (false, std::memory_order_acq_rel))
            ::sem_post (&semaphore);
    }

    // Any thread: ends the consumer's current or next sleep whether or not it
    // announced one (for a stop: set the stop flag first).
    void wakeAlways() noexcept;

    // The consumer: sleeps until a producer wakes it, or for at most timeoutMs
    // when that is not negative, unless hasWork (asked after the sleep was
    // announced) says something is queued already. True when it slept (woken or
    // timed out), false when it found work without sleeping.
    template <typename HasWork>
    bool sleepUnless (HasWork&& hasWork, int timeoutMs = -1)
    {
        sleeping.store (true, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_seq_cst);
        if (hasWork())
        {
            sleeping.store (false, std::memory_order_relaxed);
            return false;
        }
        waitForPost (timeoutMs);
        sleeping.store (false, std::memory_order_relaxed);
        return true;
    }

    // Whether the consumer has announced a sleep (and not been woken since).
    bool isAsleep() const noexcept { return sleeping.load (std::memory_order_relaxed); }

private:
    // Waits for one post (for at most timeoutMs on the monotonic clock when it is
    // not negative), then drops posts left over from races (see above).
    void waitForPost (int timeoutMs) noexcept;

    sem_t semaphore;
    std::atomic<bool> sleeping { false };
};
