#pragma once

#include <atomic>

// The monotonic clock in milliseconds on which the engine stamps its audio blocks
// and the host callback stamps its own. Reading it never blocks or allocates, so
// audio threads read it. The running program uses the system's clock; tests drive
// one by hand.
class Clock
{
public:
    virtual ~Clock() = default;

    // Any thread: milliseconds since an arbitrary start, never going back.
    virtual double nowMs() const noexcept = 0;

    // The system's monotonic clock (the engine's stamps), shared by everyone.
    static Clock& system() noexcept;

    // How long a thread that waits for a moment untilMs ahead on this clock (and
    // for whatever else may wake it) sleeps before it reads the clock again: a
    // millisecond, as a clock moved by hand wakes nobody when it moves.
    virtual double sleepBeforeReadingAgainMs (double untilMs) const noexcept { return untilMs < 1.0 ? untilMs : 1.0; }
};

// The system's monotonic clock.
class MonotonicClock final : public Clock
{
public:
    double nowMs() const noexcept override;
    // The whole wait: the time passes by itself.
    double sleepBeforeReadingAgainMs (double untilMs) const noexcept override { return untilMs; }
};

// A clock that moves only when told: tests set and advance it from any thread.
class DrivenClock final : public Clock
{
public:
    explicit DrivenClock (double startMs = 1000.0) noexcept : now (startMs) {}

    double nowMs() const noexcept override { return now.load (std::memory_order_acquire); }
    void setMs (double ms) noexcept { now.store (ms, std::memory_order_release); }
    void advanceMs (double ms) noexcept;

private:
    std::atomic<double> now;
};
