#pragma once

#include <chrono>

// A wait that other threads can set an alarm for without waking the waiter: one
// thread sleeps in wait() until the alarm set last comes, or until stop(); with
// no alarm set it sleeps until one is set and comes. Setting, moving or clearing
// the alarm costs the waiter nothing (a kernel timer, not a condition to check).
class AlarmWait
{
public:
    using Clock = std::chrono::steady_clock;

    AlarmWait();
    ~AlarmWait();

    // False when the system gave no timer: wait() then returns false at once.
    bool isUsable() const { return timer >= 0 && stopper >= 0; }

    // Any thread: the alarm rings at `at` (at once when it has passed), replacing
    // any alarm set before.
    void setAlarm (Clock::time_point at);

    // Any thread: ends wait() now and every later one.
    void stop();

    // The waiting thread: true when the alarm rang (it is then cleared), false once stopped.
    bool wait();

private:
    int timer = -1;     // timerfd on the steady clock
    int stopper = -1;   // eventfd

    AlarmWait (const AlarmWait&) = delete;
    AlarmWait& operator= (const AlarmWait&) = delete;
};
