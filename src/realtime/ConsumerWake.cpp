#include "realtime/ConsumerWake.h"

#include <cerrno>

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

void ConsumerWake::waitForPost() noexcept
{
    while (::sem_wait (&semaphore) != 0 && errno == EINTR)
    {
    }
    while (::sem_trywait (&semaphore) == 0)
    {
    }
}
