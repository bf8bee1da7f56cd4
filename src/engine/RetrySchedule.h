#pragma once

#include <functional>
#include <mutex>

// Whether a retry timer runs, for a timer that is asked for from job threads and
// ended by its own callback on the message thread. The timer's own running flag is
// no use across threads (it is read without the timer's lock), so the flag lives
// here and the timer is started and stopped under this lock. A request that comes
// while a tick checks whether anything is left to retry keeps the timer running:
// a device closed just after those checks is still tried again.
// Thread-safe; the start and stop functions run under the lock and must not call back.
class RetrySchedule
{
public:
    // Any thread: asks for retries. Calls startTimer when the timer was not running;
    // true then (the caller may log that retries begin).
    bool request (const std::function<void()>& startTimer);

    // Message thread, the timer's callback: before it checks whether to go on.
    void beginTick();

    // Message thread, the timer's callback: its checks found nothing to retry. Calls
    // stopTimer and returns true unless a request came since beginTick (the timer
    // then runs on and the next tick checks again).
    bool finishIfIdle (const std::function<void()>& stopTimer);

    // Any thread: the owner stops; stopTimer is called whatever the state.
    void cancel (const std::function<void()>& stopTimer);

private:
    std::mutex lock;
    bool running = false;
    bool requestedDuringTick = false;
};
