// The device client's retry timer: requests from job threads and the timer's own
// ticks on the message thread, in every order that matters, never leave a closed
// device without retries or a timer running that nobody asked for.
#include "engine/RetrySchedule.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Stands in for the timer: counts starts and stops and knows whether it runs.
struct FakeTimer
{
    void start()
    {
        ++starts;
        running = true;
    }
    void stop()
    {
        ++stops;
        running = false;
    }
    int starts = 0;
    int stops = 0;
    bool running = false;
};

// One step of a sequence: a request ('r'), a tick's begin ('b') or a tick whose
// checks found nothing to retry ending it ('f').
void play (RetrySchedule& schedule, FakeTimer& timer, const std::string& steps)
{
    for (const char step : steps)
    {
        if (step == 'r')
            schedule.request ([&] { timer.start(); });
        else if (step == 'b')
            schedule.beginTick();
        else if (step == 'f')
            schedule.finishIfIdle ([&] { timer.stop(); });
    }
}
}   // namespace

TEST (RetrySchedule, ARequestDuringATicksChecksKeepsTheTimerRunning)
{
    struct Case
    {
        const char* steps;
        bool runningAfter;
        int starts;
        const char* why;
    };
    const Case cases[] {
        { "r", true, 1, "a request starts the timer" },
        { "rr", true, 1, "a second request while it runs starts nothing more" },
        { "rbf", false, 1, "a tick that finds nothing to retry stops it" },
        { "rbrf", true, 1, "a device closed during the tick's checks: it runs on" },
        { "rbrfbf", false, 1, "and the next tick, finding the device open again, stops it" },
        { "rbfr", true, 2, "a request after the stop starts it again" },
        { "rbfbf", false, 1, "a tick already on its way after the stop changes nothing" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.steps) + ": " + c.why);
        RetrySchedule schedule;
        FakeTimer timer;
        play (schedule, timer, c.steps);
        EXPECT_EQ (timer.running, c.runningAfter);
        EXPECT_EQ (timer.starts, c.starts);
    }
}

TEST (RetrySchedule, CancelStopsTheTimerAndALaterRequestStartsItAgain)
{
    RetrySchedule schedule;
    FakeTimer timer;
    play (schedule, timer, "rbr");
    schedule.cancel ([&] { timer.stop(); });
    EXPECT_FALSE (timer.running);
    play (schedule, timer, "r");
    EXPECT_TRUE (timer.running);
    EXPECT_EQ (timer.starts, 2);
}
