/*
 * Reads what Linux keeps under /proc/self/task to find threads by name, count their voluntary
 * switches and tell whether they are blocked. Nothing is kept between calls: each look opens its
 * file afresh, so a thread that has ended shows up as an empty result. A quiet-thread test finds
 * the id first, then waits for the sleep, then counts over a stretch of time.
 */
#include "support/ThreadWakeUps.h"

#include <dirent.h>

#include <fstream>
#include <thread>

namespace fhtest
{
std::vector<int> threadsNamed (const std::string& name)
{
    // A longer name would never match the kernel's cut one: "MachineTransmitLoop" is looked up as
    // "MachineTransmit".
    const auto wanted = name.substr (0, 15);
    std::vector<int> found;
    DIR* dir = ::opendir ("/proc/self/task");
    if (dir == nullptr)
        return found;
    while (const auto* entry = ::readdir (dir))
    {
        const std::string tid = entry->d_name;
        // Skips "." and "..", on which std::stoi would throw.
        if (tid.empty() || tid[0] == '.')
            continue;
        std::ifstream comm ("/proc/self/task/" + tid + "/comm");
        std::string threadName;
        std::getline (comm, threadName);
        if (threadName.rfind (wanted, 0) == 0)
            found.push_back (std::stoi (tid));
    }
    ::closedir (dir);
    return found;
}

std::optional<int> findThreadByName (const std::string& name)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    for (;;)
    {
        // Several matches keep the wait going just as none does, so an ambiguous name ends in
        // nothing, not in an arbitrary thread.
        if (const auto tids = threadsNamed (name); tids.size() == 1)
            return tids.front();
        if (std::chrono::steady_clock::now() > until)
            return {};
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}

std::optional<long long> wakeUpsOf (int tid)
{
    std::ifstream status ("/proc/self/task/" + std::to_string (tid) + "/status");
    // Matching at position 0 keeps out "nonvoluntary_ctxt_switches:", which contains the same
    // text.
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
            return std::stoll (line.substr (line.find (':') + 1));
    return {};
}

std::optional<long long> wakeUpsDuring (int tid, std::chrono::milliseconds duration)
{
    const auto before = wakeUpsOf (tid);
    std::this_thread::sleep_for (duration);
    const auto after = wakeUpsOf (tid);
    if (! before || ! after)
        return {};
    return *after - *before;
}

namespace
{
    // What the thread sleeps in ("0" while it runs or waits for a processor).
    std::string waitChannelOf (int tid)
    {
        std::ifstream wchan ("/proc/self/task/" + std::to_string (tid) + "/wchan");
        std::string channel;
        std::getline (wchan, channel);
        return channel;
    }

    bool isBlocked (int tid)
    {
        const auto channel = waitChannelOf (tid);
        // An empty channel means the file could not be read, as for a thread that has ended, and
        // does not count as blocked.
        return ! channel.empty() && channel != "0";
    }
}   // namespace

bool waitUntilAsleep (int tid)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    for (;;)
    {
        // Blocked at both looks with the same count between them: no wake-up came
        // meanwhile, and the count read includes the switch into this sleep.
        if (isBlocked (tid))
        {
            const auto first = wakeUpsOf (tid);
            if (first && isBlocked (tid) && wakeUpsOf (tid) == first)
                return true;
        }
        // A thread without a count has ended, so the wait stops at once instead of using up its 10
        // s.
        if (! wakeUpsOf (tid) || std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}
}   // namespace fhtest
