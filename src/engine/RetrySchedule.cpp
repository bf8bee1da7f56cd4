/*
 * Decides under one lock whether a timer runs: a request made after beginTick keeps finishIfIdle
 * from stopping it, unless cancel came since.
 */
#include "engine/RetrySchedule.h"

bool RetrySchedule::request (const std::function<void()>& startTimer)
{
    const std::lock_guard<std::mutex> sl (lock);
    requestedDuringTick = true;
    if (running)
        return false;
    running = true;
    // Runs with the lock held, so startTimer must not call back into this object.
    startTimer();
    return true;
}

void RetrySchedule::beginTick()
{
    const std::lock_guard<std::mutex> sl (lock);
    requestedDuringTick = false;
}

bool RetrySchedule::finishIfIdle (const std::function<void()>& stopTimer)
{
    const std::lock_guard<std::mutex> sl (lock);
    if (requestedDuringTick && running)
        return false;
    running = false;
    stopTimer();
    return true;
}

void RetrySchedule::cancel (const std::function<void()>& stopTimer)
{
    const std::lock_guard<std::mutex> sl (lock);
    running = false;
    requestedDuringTick = false;
    stopTimer();
}
