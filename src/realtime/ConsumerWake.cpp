/*
 * Blocks the consumer on a semaphore and, for a stop, posts it unconditionally; a wait that got
 * its post drains the rest.
 */
#include "realtime/ConsumerWake.h"

#include <cerrno>
#include <ctime>

ConsumerWake::ConsumerWake()
{
    ::sem_init (&semaphore, 0, 0);
}

ConsumerWake::~ConsumerWake()
{
    ::sem_destroy (&semaphore);
}

void ConsumerWake::wakeAlways() noexcept
{
    sleeping.store (false, std::memory_order_relaxed);
    ::sem_post (&semaphore);
}

void ConsumerWake::waitForPost (int timeoutMs) noexcept
{
    if (timeoutMs < 0)
    {
        while (::sem_wait (&semaphore) != 0 && errno == EINTR)
        {
        }
    }
    else
    {
        timespec deadline {};
        ::clock_gettime (CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += timeoutMs / 1000;
        deadline.tv_nsec += static_cast<long> (timeoutMs % 1000) * 1000000L;
        // With 900000000 ns on the clock, 1200 ms gives 1100000000 ns, carried as one more second
        // and 100000000 ns, since tv_nsec must stay below a second.
        if (deadline.tv_nsec >= 1000000000L)
        {
            ++deadline.tv_sec;
            deadline.tv_nsec -= 1000000000L;
        }
        // The deadline is absolute, so retrying after a signal does not prolong the wait.
        while (::sem_clockwait (&semaphore, CLOCK_MONOTONIC, &deadline) != 0)
            if (errno != EINTR)
                return;   // timed out: no post to drop
    }
    while (::sem_trywait (&semaphore) == 0)
    {
    }
}
