/*
 * Lets one thread sleep in poll() on two kernel descriptors, a timer carrying the alarm and an
 * event counter carrying the stop. Other threads act on the sleeper only through these, so no lock
 * is taken. The constructor opens both and the destructor closes them, so no thread may still be
 * using the object by then.
 */
#include "platform/AlarmWait.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

AlarmWait::AlarmWait()
    : timer (::timerfd_create (CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)),
      stopper (::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

AlarmWait::~AlarmWait()
{
    for (const int fd : { timer, stopper })
        if (fd >= 0)
            ::close (fd);
}

void AlarmWait::setAlarm (Clock::time_point at)
{
    if (timer < 0)
        return;
    // The steady clock is the monotonic one; an absolute time of zero would clear the timer.
    const auto ns = std::max<std::int64_t> (
        1, std::chrono::duration_cast<std::chrono::nanoseconds> (at.time_since_epoch()).count());
    itimerspec alarmTime {};
    // The nanosecond field must stay below one second: 2,500,000,000 ns becomes 2 s and
    // 500,000,000 ns.
    alarmTime.it_value.tv_sec = static_cast<time_t> (ns / 1000000000);
    alarmTime.it_value.tv_nsec = static_cast<long> (ns % 1000000000);
    ::timerfd_settime (timer, TFD_TIMER_ABSTIME, &alarmTime, nullptr);
}

void AlarmWait::stop()
{
    if (stopper < 0)
        return;
    // Nothing reads this counter back, so it stays readable and ends later waits too.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write (stopper, &one, sizeof (one));
}

bool AlarmWait::wait()
{
    if (! isUsable())
        return false;
    for (;;)
    {
        pollfd fds[2] = { { stopper, POLLIN, 0 }, { timer, POLLIN, 0 } };
        if (::poll (fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Checked before the timer, so a stop wins over an alarm that rang simultaneously.
        if (fds[0].revents != 0)
            return false;
        std::uint64_t rings = 0;
        // Nothing to read: the alarm was moved after it rang and before this read.
        if (fds[1].revents != 0 && ::read (timer, &rings, sizeof (rings)) == sizeof (rings))
            return true;
    }
}
