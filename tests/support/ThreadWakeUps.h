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
std::optional<long long> wakeUpsDuring (int tid, std::chrono::milliseconds duration);
}   // namespace fhtest
