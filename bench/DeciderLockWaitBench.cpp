// How long the threads that bring a data object's decider its events wait for
// the decider's lock, with the real model: the device interface with its fifteen
// data objects and their transmit threads, the data worker with its I/O processor
// on the program's data connection, opened on a virtual device of the engine
// emulator, as the engine tests wire it. While a host writes (one thread, as an
// audio thread: two parameters of every object once a millisecond), each kind of
// thread that takes a decider's lock is timed at the public call that takes it:
//   news:   the I/O processor's thread, the news that the changes of a frame
//           reached the device, as it hands them to the program's listener
//           (queuedChangesSent, one frame a call: changeReachedDevice of each);
//   rename: the message thread renames the kit or a sound (setValueFromGui2);
//   answer: a read's answer on a job thread of the processor's pool, one value of
//           an object a call (setValueFromMachine inside a ReadAnswer::Applying);
//   open, close: the device client's thread, every object's open and close
//           (awaitModelRead, awaitReopen).
// Each iteration is one open of the device: its model read, `seconds` of writes,
// renames and answers, and its close. starved:1 starves the transmit threads
// (fhtest::ThreadStarver) once the open has read the model, until the close has
// begun; transmit_nice sets the transmit threads' nice value after they start
// (0: as the program starts them; a negative one only where the right to raise a
// priority is given, else they stay at 0). The counters give, per kind, the
// longest wait and the 99th percentile in microseconds, how many calls were
// timed and how many took longer than 5 ms.
// Run it with every core busy (DEVELOPING.md, Benchmarks).
//
// A call still running after 1 ms is looked at from another thread, as a debugger
// would: whether its thread sleeps on a mutex (/proc/<tid>/syscall: a futex wait)
// and, if so, the mutex's owner (the thread id glibc keeps beside the futex word),
// the owner's name and scheduler state (R: runnable, on a processor or waiting for
// one) and where it stopped when it is in a system call; then, while the call
// runs, how much processor time its thread and the owner get (/proc/<tid>/schedstat):
// an owner that is runnable and gets none holds the lock while it waits for a
// processor. Each call that took longer than 5 ms is printed on the standard error
// when the run ends, with the mutex its thread slept on named where it lies in a
// data object (its decider's lock or its object mutex, the two mutexes of a data
// object's own bytes); <kind>_over5ms_lock counts those whose thread slept on a
// mutex, <kind>_over5ms_decider those that slept on a decider's lock.
#include "engine/AsyncIoRecords.h"
#include "engine/DeviceLink.h"
#include "engine/DroppedChangesListener.h"
#include "foundation/ThreadStop.h"
#include "model/Kit.h"
#include "model/MachineDataObject.h"
#include "model/ReadAnswer.h"
#include "model/VantuInterface.h"
#include "model/tables/ParameterTable.h"
#include "processor/DeviceOpenSequence.h"
#include "processor/ProcessorJobPool.h"
#include "support/ThreadStarver.h"
#include "support/ThreadWakeUps.h"

#include "AsyncDataServer.h"
#include "VirtualDevice.h"
#include "VirtualProject.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <juce_events/juce_events.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using Steady = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double longWaitUs = 5000.0;
// A call is looked at once it has run this long: soon enough to catch one that
// ends a little after 5 ms, on a busy machine too.
constexpr double lookAfterUs = 1000.0;

std::string firstLine (const std::string& path)
{
    std::ifstream in (path);
    std::string line;
    std::getline (in, line);
    return line;
}

std::string taskFile (int tid, const char* file)
{
    return "/proc/self/task/" + std::to_string (tid) + "/" + file;
}

// An address as the object it lies in and the offset there (`addr2line -f -i -C -e
// OBJECT OFFSET` names a function); a bare address outside every object (the heap).
std::string locate (std::uintptr_t address)
{
    std::ostringstream out;
    Dl_info info {};
    if (dladdr (reinterpret_cast<void*> (address), &info) == 0 || info.dli_fname == nullptr)
    {
        out << "0x" << std::hex << address;
        return out.str();
    }
    std::string object = info.dli_fname;
    object = object.substr (object.find_last_of ('/') + 1);
    out << object << "+0x" << std::hex << (address - reinterpret_cast<std::uintptr_t> (info.dli_fbase));
    if (info.dli_sname != nullptr)
        out << " (" << info.dli_sname << ")";
    return out.str();
}

// What a thread of this process is doing, seen from outside: running on a
// processor, or stopped at a program counter (in a system call, or not).
struct Seen
{
    long call = -1;   // the system call it is in; -1 none
    std::vector<std::uintptr_t> arguments;
    std::string where;
};

Seen look (int tid)
{
    Seen seen;
    const auto line = firstLine (taskFile (tid, "syscall"));
    if (line.rfind ("running", 0) == 0 || line.empty())
    {
        seen.where = line.empty() ? "gone" : "running";
        return seen;
    }
    std::istringstream in (line);
    in >> seen.call;
    std::vector<std::uintptr_t> fields;
    for (std::string field; in >> field;)
        fields.push_back (static_cast<std::uintptr_t> (std::stoull (field, nullptr, 16)));
    if (fields.empty())
        return seen;
    seen.where = locate (fields.back());
    if (seen.call >= 0)
    {
        seen.arguments.assign (fields.begin(), fields.end() - std::min<std::size_t> (fields.size(), 2));
        seen.where = "syscall " + std::to_string (seen.call) + " at " + seen.where;
    }
    return seen;
}

// The scheduler's state letter of a thread (R runnable, S sleeping, ...) and its name.
std::string stateOf (int tid)
{
    const auto stat = firstLine (taskFile (tid, "stat"));
    const auto close = stat.rfind (')');
    const auto state = close == std::string::npos || close + 2 >= stat.size() ? std::string ("?")
                                                                              : stat.substr (close + 2, 1);
    return state + " " + firstLine (taskFile (tid, "comm"));
}

// A call that took longer than 5 ms, and what it was seen doing.
struct LongCall
{
    std::string kind;
    double us = 0;
    bool looked = false;
    bool onMutex = false;           // its thread slept on a mutex
    std::uintptr_t futexWord = 0;   // the mutex (futex word) its thread slept on
    std::string lock;               // that mutex, named where it lies
    bool onDecider = false;         // it is a decider's lock
    std::string waiter;             // where its thread was
    std::string owner;              // the mutex's owner: thread id, state, name and where it was
    int waiterTid = 0, ownerTid = 0;
    // The processor time of the call's thread and of the owner, first and last
    // looked at while the call ran, and the span between the looks.
    std::uint64_t waiterRanFirst = 0, waiterRanLast = 0, ownerRanFirst = 0, ownerRanLast = 0;
    Steady::rep watchedFrom = 0, watchedTo = 0;

    // A thread that ended meanwhile reads as having run nothing.
    static double ranMs (std::uint64_t first, std::uint64_t last)
    {
        return last > first ? double (last - first) / 1.0e6 : 0.0;
    }
    double waiterRanMs() const { return ranMs (waiterRanFirst, waiterRanLast); }
    double ownerRanMs() const { return ranMs (ownerRanFirst, ownerRanLast); }
    double watchedMs() const
    {
        return std::chrono::duration<double, std::milli> (Steady::duration (watchedTo - watchedFrom)).count();
    }
};

// A thread's processor time so far in nanoseconds (/proc/<tid>/schedstat).
std::uint64_t ranNs (int tid)
{
    std::istringstream in (firstLine (taskFile (tid, "schedstat")));
    std::uint64_t ns = 0;
    in >> ns;
    return ns;
}

// The timed calls of every thread, and a thread that looks at those still
// running after 1 ms.
class Watch
{
public:
    Watch() : generation (++generations)
    {
        looker = std::thread ([this] {
            // Where allowed, the looker runs as soon as it wakes, busy machine or not.
            const sched_param first { 1 };
            pthread_setschedparam (pthread_self(), SCHED_FIFO, &first);
            while (! stopping.load())
            {
                lookAtLongCalls();
                std::this_thread::sleep_for (1ms);
            }
        });
    }

    ~Watch()
    {
        stopping = true;
        looker.join();
    }

    Watch (const Watch&) = delete;
    Watch& operator= (const Watch&) = delete;

    // Times the call into `times`, looked at when it runs longer than 5 ms.
    template <typename Call>
    void time (std::vector<double>& times, std::mutex& timesLock, const char* kind, Call&& call)
    {
        auto& slot = mine();
        const auto start = Steady::now();
        const auto startTicks = start.time_since_epoch().count();
        slot.since.store (startTicks);
        call();
        slot.since.store (0);
        const auto us = std::chrono::duration<double, std::micro> (Steady::now() - start).count();
        {
            const std::lock_guard<std::mutex> sl (timesLock);
            times.push_back (us);
        }
        if (us <= longWaitUs)
            return;
        LongCall found;
        {
            const std::lock_guard<std::mutex> sl (slot.lock);
            if (slot.lookedAt == startTicks)
                found = slot.seen;
        }
        found.kind = kind;
        found.us = us;
        const std::lock_guard<std::mutex> sl (longLock);
        longCalls.push_back (std::move (found));
    }

    std::vector<LongCall> takeLongCalls()
    {
        const std::lock_guard<std::mutex> sl (longLock);
        return std::move (longCalls);
    }

private:
    struct Slot
    {
        std::atomic<int> tid { 0 };
        std::atomic<Steady::rep> since { 0 };   // the running call's start; 0: none
        std::mutex lock;
        Steady::rep lookedAt = 0;   // the start of the call last looked at
        LongCall seen;
    };

    Slot& mine()
    {
        thread_local int index = -1;
        thread_local int ofGeneration = 0;
        if (ofGeneration != generation)
        {
            index = used.fetch_add (1);
            ofGeneration = generation;
            if (index >= static_cast<int> (slots.size()))
            {
                std::fprintf (stderr, "more timing threads than slots\n");
                std::abort();
            }
            slots[static_cast<std::size_t> (index)].tid = static_cast<int> (::syscall (SYS_gettid));
        }
        return slots[static_cast<std::size_t> (index)];
    }

    void lookAtLongCalls()
    {
        const auto now = Steady::now().time_since_epoch().count();
        const auto longTicks = std::chrono::duration_cast<Steady::duration> (
                                   std::chrono::duration<double, std::micro> (lookAfterUs))
                                   .count();
        for (int i = 0; i < std::min<int> (used.load(), static_cast<int> (slots.size())); ++i)
        {
            auto& slot = slots[static_cast<std::size_t> (i)];
            const auto since = slot.since.load();
            if (since == 0 || now - since < longTicks)
                continue;
            {
                // Looked at already: how long its mutex's owner has run since.
                const std::lock_guard<std::mutex> sl (slot.lock);
                if (slot.lookedAt == since)
                {
                    slot.seen.waiterRanLast = ranNs (slot.seen.waiterTid);
                    if (slot.seen.ownerTid > 0)
                        slot.seen.ownerRanLast = ranNs (slot.seen.ownerTid);
                    slot.seen.watchedTo = now;
                    continue;
                }
            }
            auto seen = lookAt (slot.tid.load());
            seen.watchedFrom = seen.watchedTo = now;
            const std::lock_guard<std::mutex> sl (slot.lock);
            slot.lookedAt = since;
            slot.seen = seen;
        }
    }

    // A futex wait of a pthread mutex (FUTEX_WAIT, private or not): the mutex's
    // owner is the int two words after the futex word.
    static LongCall lookAt (int tid)
    {
        LongCall call;
        call.looked = true;
        call.waiterTid = tid;
        call.waiterRanFirst = call.waiterRanLast = ranNs (tid);
        const auto seen = look (tid);
        call.waiter = stateOf (tid) + " at " + seen.where;
        constexpr long futexCall = SYS_futex;
        if (seen.call != futexCall || seen.arguments.size() < 3 || (seen.arguments[1] & 0x7f) != 0)
            return call;
        call.futexWord = seen.arguments[0];
        const auto owner = __atomic_load_n (reinterpret_cast<const int*> (seen.arguments[0] + 8), __ATOMIC_RELAXED);
        if (owner <= 0 || firstLine (taskFile (owner, "comm")).empty())
        {
            // No thread of this process is named there: a lock of the C library's
            // own (the heap's), or a mutex whose owner has cleared its id and not yet
            // let the futex word go (a thread parked inside its unlock holds it still).
            call.waiter += ", futex " + locate (seen.arguments[0]);
            return call;
        }
        call.onMutex = true;
        call.ownerTid = owner;
        call.ownerRanFirst = call.ownerRanLast = ranNs (owner);
        call.owner = std::to_string (owner) + " " + stateOf (owner) + " at " + look (owner).where;
        return call;
    }

    static inline std::atomic<int> generations { 0 };
    const int generation;
    std::array<Slot, 64> slots;
    std::atomic<int> used { 0 };
    std::mutex longLock;
    std::vector<LongCall> longCalls;
    std::atomic<bool> stopping { false };
    std::thread looker;
};

// The times of one kind of call, from any thread.
class Waits
{
public:
    Waits (Watch& w, const char* k) : watch (w), kind (k) {}

    template <typename Call>
    void time (Call&& call)
    {
        watch.time (samples, lock, kind, std::forward<Call> (call));
    }

    void report (benchmark::State& state, const std::vector<LongCall>& longCalls)
    {
        const std::lock_guard<std::mutex> sl (lock);
        std::sort (samples.begin(), samples.end());
        const auto n = samples.size();
        const std::string name = kind;
        state.counters[name + "_max_us"] = n == 0 ? 0.0 : samples.back();
        state.counters[name + "_p99_us"] = n == 0
            ? 0.0
            : samples[static_cast<std::size_t> (std::ceil (0.99 * double (n))) - 1];
        state.counters[name + "_n"] = static_cast<double> (n);
        state.counters[name + "_over5ms"] = static_cast<double> (
            samples.end() - std::upper_bound (samples.begin(), samples.end(), longWaitUs));
        state.counters[name + "_over5ms_lock"] = static_cast<double> (std::count_if (
            longCalls.begin(), longCalls.end(), [&] (const LongCall& c) { return c.kind == name && c.onMutex; }));
        state.counters[name + "_over5ms_decider"] = static_cast<double> (std::count_if (
            longCalls.begin(), longCalls.end(), [&] (const LongCall& c) { return c.kind == name && c.onDecider; }));
    }

private:
    Watch& watch;
    const char* const kind;
    std::mutex lock;
    std::vector<double> samples;
};

// The program's listener of what became of the I/O processor's changes; the
// news of each frame written is timed as it is handed on, while `measuring`.
class TimedNews : public DroppedChangesListener
{
public:
    TimedNews (DroppedChangesListener& l, const std::atomic<bool>& m, Waits& n) : program (l), measuring (m), news (n)
    {
    }

    void queuedChangesDropped (const std::vector<ParameterChangeEntry>& changes, Reason why) override
    {
        program.queuedChangesDropped (changes, why);
    }

    void queuedChangesSent (const std::vector<ParameterChangeEntry>& changes, std::uint64_t written) override
    {
        if (measuring.load())
            news.time ([&] { program.queuedChangesSent (changes, written); });
        else
            program.queuedChangesSent (changes, written);
    }

private:
    DroppedChangesListener& program;
    const std::atomic<bool>& measuring;
    Waits& news;
};

// One open of the virtual device: its data port, served from the device's project.
struct Opening
{
    explicit Opening (std::shared_ptr<fhemu::VirtualProject> project) : device (server, std::move (project)) {}

    fhemu::AsyncDataServer server { 0 };
    fhemu::VirtualDevice device;
};

bool waitFor (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = Steady::now() + timeout;
    while (! condition())
    {
        if (Steady::now() > deadline)
            return false;
        std::this_thread::sleep_for (1ms);
    }
    return true;
}

// An object's parameters of a kind: ranged rows of the device parameter table, as
// a host automates them.
std::vector<juce::Identifier> rowsOf (const MachineDataObject& object)
{
    std::vector<juce::Identifier> out;
    for (const auto& id : object.getRegistrationOrder())
    {
        const auto* info = object.getParameterInfos().find (id);
        int min = 0, max = 0;
        if (info != nullptr && info->tableIndex > 0 && info->objectId > 0 && info->isHostParameter
            && object.getRange (id, min, max) && max > min)
            out.push_back (id);
    }
    return out;
}

// The model wired as the processor wires it, on virtual devices of the emulator
// opened one after the other, with every event of the decider's kinds timed.
class Rig
{
public:
    Rig()
    {
        if (! parameterMapsBuilt())
            buildParameterMaps();
        link.worker.getIoProcessor().setDroppedChangesListener (&timedNews);

        auto& kit = device.getKit();
        objects = { &kit, &kit.getFx(), &device.getSettings() };
        named = { &kit };
        for (int t = 0; t < Vantu::Kit::numTracks; ++t)
        {
            objects.push_back (kit.getSound (t));
            named.push_back (kit.getSound (t));
        }
        // Two rows of each object the host writes, four others a read's answer brings.
        for (auto* object : objects)
        {
            const auto rows = rowsOf (*object);
            for (std::size_t i = 0; i < rows.size() && i < 6; ++i)
                (i < 2 ? automated : answered).push_back ({ object, rows[i] });
        }
    }

    ~Rig()
    {
        stopHost();
        pool.shutdown (5000);
        link.connection.stop();
        ThreadStop::stop (link.worker, 5000);
        ThreadStop::stop (link.worker.getIoProcessor(), 5000);
        device.stopDataObjectThreads();
        link.worker.getIoProcessor().setDroppedChangesListener (nullptr);
    }

    // A host's audio thread: every automated parameter once a millisecond, each a
    // step further along its range.
    void startHost()
    {
        host = std::thread ([this] {
            int step = 0;
            for (auto next = Steady::now(); ! hostStopping.load(); next += 1ms)
            {
                ++step;
                for (const auto& [object, id] : automated)
                    object->setValueFromHost (id, static_cast<float> (step % 100) / 99.0f);
                std::this_thread::sleep_until (next);
            }
        });
    }

    void stopHost()
    {
        hostStopping = true;
        if (host.joinable())
            host.join();
    }

    // The device client opened the device: the open reads the whole model. False
    // when it could not be opened or read.
    bool open (int transmitNice)
    {
        openings.push_back (std::make_unique<Opening> (project));
        auto& opening = *openings.back();
        if (! link.connect (opening.server.port()) || ! opening.server.waitForConnection (5000ms)
            || ! waitFor ([&] { return link.worker.isEngineReady(); }, 10s))
            return false;
        opens.time ([&] { device.awaitModelRead (uid); });
        Vantu::runDeviceOpenedSequence (device, link.worker);
        if (transmitNice != 0)
            for (const int tid : fhtest::threadsNamed ("MachineDataObject"))
                setpriority (PRIO_PROCESS, static_cast<id_t> (tid), transmitNice);
        if (! waitFor ([&] { return pool.getNumJobs() == 0 && link.worker.pendingRequestCount() == 0; }, 60s))
            return false;
        device.modelRead();
        return true;
    }

    // The message thread renames an object every 10 ms and a job reads an object
    // every 5 ms, for the given time.
    void measure (std::chrono::milliseconds duration)
    {
        measuring = true;
        const auto end = Steady::now() + duration;
        int tick = 0;
        for (auto next = Steady::now(); next < end; next += 5ms, ++tick)
        {
            postAnswer (tick);
            if (tick % 2 == 0)
            {
                auto* object = named[static_cast<std::size_t> (tick / 2) % named.size()];
                const auto id = object == named.front() ? juce::Identifier ("Kit_Name")
                                                        : juce::Identifier ("Sound_Name");
                const auto text = "BENCH " + juce::String (tick);
                renames.time ([&] { object->setValueFromGui2 (id, text); });
            }
            std::this_thread::sleep_until (next);
        }
        waitFor ([&] { return pool.getNumJobs() == 0; }, 30s);
        measuring = false;
    }

    // The device client saw the device close.
    void closeBegins()
    {
        link.connection.stop();
        closes.time ([&] { device.awaitReopen(); });
    }

    void closeEnds()
    {
        pool.removeWaitingJobs();
        link.worker.discardRequests();
        device.stopDataObjectThreads();
    }

    void report (benchmark::State& state)
    {
        auto longCalls = watch.takeLongCalls();
        for (auto& c : longCalls)
            if (c.futexWord != 0)
                nameLock (c);
        for (auto* waits : { &news, &renames, &answers, &opens, &closes })
            waits->report (state, longCalls);
        for (const auto& c : longCalls)
        {
            std::fprintf (stderr, "long %s %.1f ms: %s", c.kind.c_str(), c.us / 1000.0,
                          c.looked ? c.waiter.c_str() : "not looked at");
            if (c.looked)
                std::fprintf (stderr, ", ran %.2f ms of the %.1f ms watched", c.waiterRanMs(), c.watchedMs());
            if (! c.lock.empty())
                std::fprintf (stderr, "; on %s", c.lock.c_str());
            if (c.onMutex)
                std::fprintf (stderr, "; owner %s, ran %.2f ms of the %.1f ms watched", c.owner.c_str(), c.ownerRanMs(),
                              c.watchedMs());
            std::fprintf (stderr, "\n");
        }
    }

private:
    // The mutex a long call slept on, where it lies: a data object's own bytes
    // hold two, its object mutex and its decider's lock.
    void nameLock (LongCall& call) const
    {
        for (std::size_t i = 0; i < objects.size(); ++i)
        {
            const auto bytes = reinterpret_cast<std::uintptr_t> (objects[i]);
            if (call.futexWord < bytes || call.futexWord >= bytes + sizeof (MachineDataObject))
                continue;
            const auto object = i == 0 ? std::string ("the kit")
                : i == 1               ? std::string ("the fx")
                : i == 2               ? std::string ("the settings")
                                       : "sound " + std::to_string (i - 2);
            call.onDecider = call.futexWord != reinterpret_cast<std::uintptr_t> (&objects[i]->getMutex());
            call.lock = object + (call.onDecider ? "'s decider lock" : "'s object mutex");
            return;
        }
        call.lock = "a mutex of no data object";
    }

    // A read's answer of one object, as an update job applies it: placed after the
    // frames sent so far on the data connection, each value the model holds.
    void postAnswer (int tick)
    {
        auto* object = objects[static_cast<std::size_t> (tick) % objects.size()];
        pool.addJob ("BenchReadAnswer", [this, object] (juce::ThreadPoolJob*) {
            ReadAnswer::Placement placement;
            placement.writtenBefore = link.connection.getSocket().framesSent();
            const ReadAnswer::Applying answer (placement);
            for (const auto& [owner, id] : answered)
            {
                int value = 0;
                if (owner != object || ! owner->getValue (id, value))
                    continue;
                answers.time ([&] { owner->setValueFromMachine (id, value, true); });
            }
        });
    }

    static constexpr std::uint64_t uid = 0xa1;

    std::atomic<bool> measuring { false };
    Watch watch;
    Waits news { watch, "news" }, renames { watch, "rename" }, answers { watch, "answer" }, opens { watch, "open" },
        closes { watch, "close" };
    enginetest::DeviceLink link;
    ProcessorJobPool pool;
    Vantu::VantuInterface device { link.worker, pool };
    TimedNews timedNews { device.getQueuedChangesListener(), measuring, news };
    std::shared_ptr<fhemu::VirtualProject> project = std::make_shared<fhemu::VirtualProject>();
    std::vector<std::unique_ptr<Opening>> openings;

    std::vector<MachineDataObject*> objects;   // all fifteen
    std::vector<MachineDataObject*> named;     // the kit and the sounds
    std::vector<std::pair<MachineDataObject*, juce::Identifier>> automated, answered;
    std::thread host;
    std::atomic<bool> hostStopping { false };
};

// range(0): 1 the transmit threads starved; range(1): their nice value; range(2):
// seconds measured per open.
void BM_DeciderLockWaits (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const bool starved = state.range (0) != 0;
    const auto transmitNice = static_cast<int> (state.range (1));
    const auto measured = std::chrono::milliseconds (state.range (2) * 1000);

    auto rig = std::make_unique<Rig>();
    fhtest::ThreadStarver starver;
    starver.release();   // its spinner rests until a starve
    rig->startHost();
    for (auto _ : state)
    {
        if (! rig->open (transmitNice))
        {
            state.SkipWithError ("the emulator's device could not be opened and read");
            break;
        }
        if (starved && starver.starve ("MachineDataObject", 15) != 15)
        {
            state.SkipWithError ("the transmit threads could not be starved");
            break;
        }
        const auto start = Steady::now();
        rig->measure (measured);
        rig->closeBegins();
        state.SetIterationTime (std::chrono::duration<double> (Steady::now() - start).count());
        // Let go, they see at once that they are to stop.
        starver.release();
        rig->closeEnds();
    }
    rig->stopHost();
    rig->report (state);
}
BENCHMARK (BM_DeciderLockWaits)
    ->ArgNames ({ "starved", "transmit_nice", "seconds" })
    ->Args ({ 1, 0, 3 })
    ->Args ({ 0, 0, 3 })
    ->Args ({ 0, -10, 3 })
    ->Iterations (8)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);
}   // namespace
