#pragma once

// How often a thread of this process woke up: its voluntary context switches
// (each one a sleep or a blocking wait that it came back from), read from
// /proc/self/task/<tid>/status. For tests that show a thread sleeps while it has
// nothing to do.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace fhtest
{
// The ids of the threads of this process whose names (the kernel keeps their
// first 15 characters) start with name.
std::vector<int> threadsNamed (const std::string& name);

// The id of the one thread of this process whose name (the kernel keeps its first
// 15 characters) starts with name, waiting up to 10 s for a thread just started to
// name itself; nothing when none or several have it.
std::optional<int> findThreadByName (const std::string& name);

// The thread's voluntary context switches so far (nothing when it has ended).
std::optional<long long> wakeUpsOf (int tid);

// The thread's wake-ups during the given time (nothing when it ended meanwhile).
// A thread that is still on its way to a wait when the count starts adds the
// switch of that first sleep: waitUntilAsleep first.
std::optional<long long> wakeUpsDuring (int tid, std::chrono::milliseconds duration);

// Waits, up to 10 s, until the thread sleeps in a blocking wait: the kernel names
// what it waits in (it is off the processor and off the run queue, so the switch of
// this sleep is counted already) and its switches stand still from one look to
// the next. False when it never sleeps so, or has ended.
bool waitUntilAsleep (int tid);
}   // namespace fhtest
