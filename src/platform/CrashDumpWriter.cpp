#include "platform/CrashDumpWriter.h"

#include "platform/DescriptorWrite.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace
{
constexpr int crashSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
constexpr int numCrashSignals = static_cast<int> (std::size (crashSignals));
constexpr int maxFrames = 128;
constexpr size_t altStackSize = 128 * 1024;

// Everything the handlers touch is prepared at install time and lives here.
struct State
{
    char dumpPath[PATH_MAX] {};
    char writingPath[PATH_MAX + 32] {};
    char executablePath[PATH_MAX] {};
    struct sigaction previousActions[numCrashSignals]
    {
    };
    std::terminate_handler previousTerminate = nullptr;
    stack_t previousAltStack {};
    bool ownAltStack = false;
    alignas (16) char altStack[altStackSize] {};

    // The reason text of a std::terminate, kept for the abort that follows it.
    char terminateReason[512] {};
    std::atomic<bool> haveTerminateReason { false };

    std::atomic<pid_t> writingThread { 0 };
    std::atomic<bool> installed { false };
};

State& state()
{
    static State s;
    return s;
}

//==============================================================================
// Async-signal-safe output: fixed buffers and write(2) only.
// Writes the value's decimal digits to end on, backwards; returns where they begin.
char* digitsBefore (char* end, unsigned long long value)
{
    do
    {
        *--end = char ('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

class DumpOutput
{
public:
    explicit DumpOutput (int fileDescriptor) : fd (fileDescriptor) {}

    DumpOutput& text (const char* s)
    {
        writeAll (s, std::strlen (s));
        return *this;
    }

    DumpOutput& decimal (long long value)
    {
        char buffer[24];
        char* end = buffer + sizeof (buffer);
        const bool negative = value < 0;
        char* p = digitsBefore (end, negative ? 0ull - (unsigned long long) value : (unsigned long long) value);
        if (negative)
            *--p = '-';
        writeAll (p, (size_t) (end - p));
        return *this;
    }

    DumpOutput& hex (uintptr_t value)
    {
        char buffer[2 + 2 * sizeof (uintptr_t)];
        char* end = buffer + sizeof (buffer);
        char* p = end;
        do
        {
            *--p = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        } while (value != 0);
        *--p = 'x';
        *--p = '0';
        writeAll (p, (size_t) (end - p));
        return *this;
    }

    // After a write that failed nothing more is written: the dump is not whole.
    void writeAll (const char* data, size_t size)
    {
        if (whole && DescriptorWrite::all (fd, data, size) != 0)
            whole = false;
    }

    bool isWhole() const { return whole; }

private:
    int fd;
    bool whole = true;
};

const char* signalName (int signal)
{
    switch (signal)
    {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGILL: return "SIGILL";
        case SIGFPE: return "SIGFPE";
        case SIGABRT: return "SIGABRT";
        case 0: return "none, std::terminate";
        default: return "other";
    }
}

pid_t currentThreadId()
{
    return static_cast<pid_t> (::syscall (SYS_gettid));
}

void copyFile (const char* path, DumpOutput& out)
{
    const int in = ::open (path, O_RDONLY | O_CLOEXEC);
    if (in < 0)
    {
        out.text ("(unreadable)\n");
        return;
    }

    char buffer[4096];
    for (;;)
    {
        const auto got = ::read (in, buffer, sizeof (buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        out.writeAll (buffer, (size_t) got);
    }
    ::close (in);
}

// "<dump path>.writing-<process id>": where a dump is written before it takes the dump's place.
void nameWritingFile (State& s)
{
    char digits[24];
    char* end = digits + sizeof (digits) - 1;
    *end = 0;
    const char* p = digitsBefore (end, (unsigned long long) ::getpid());
    size_t used = 0;
    for (const char* part : { static_cast<const char*> (s.dumpPath), ".writing-", static_cast<const char*> (p) })
        for (const char* c = part; *c != 0 && used + 1 < sizeof (s.writingPath); ++c)
            s.writingPath[used++] = *c;
    s.writingPath[used] = 0;
}

// Makes the dump's temporary as a new regular file and opens it. Whatever already
// has its name (left by an earlier process of the same id, or anything else: a
// FIFO, a link, a device) is removed and made anew, never opened, so that nothing
// found there can block the writing or send it elsewhere. -1 when it cannot be made.
int openWritingFile (const char* path)
{
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open (path, flags, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink (path) == 0)
        fd = ::open (path, flags, 0644);
    if (fd < 0)
        return -1;

    struct stat opened
    {
    };
    if (::fstat (fd, &opened) != 0 || ! S_ISREG (opened.st_mode))
    {
        ::close (fd);
        return -1;
    }
    return fd;
}

void writeDump (int signal, const siginfo_t* info)
{
    auto& s = state();
    nameWritingFile (s);
    const int fd = openWritingFile (s.writingPath);
    if (fd < 0)
        return;   // no folder, not writable or taken by what cannot be removed: no dump

    DumpOutput out (fd);
    out.text ("Crash dump of ").text (s.executablePath).text ("\n");
    out.text ("Signal: ").decimal (signal).text (" (").text (signalName (signal)).text (")\n");
    out.text ("Code: ").decimal (info != nullptr ? info->si_code : 0).text ("\n");
    out.text ("Fault address: ").hex (info != nullptr ? reinterpret_cast<uintptr_t> (info->si_addr) : 0).text ("\n");
    out.text ("Process id: ").decimal (::getpid()).text ("\n");
    out.text ("Thread id: ").decimal (currentThreadId()).text ("\n");

    struct timespec now
    {
    };
    ::clock_gettime (CLOCK_REALTIME, &now);
    out.text ("Time: ").decimal (now.tv_sec).text (" s since 1970\n");

    if (s.haveTerminateReason.load())
        out.text ("Reason: ").text (s.terminateReason).text ("\n");

    out.text ("\nBacktrace:\n");
    void* frames[maxFrames];
    const int numFrames = ::backtrace (frames, maxFrames);
    ::backtrace_symbols_fd (frames, numFrames, fd);

    // The backtrace's own writes are not seen here: one that fails is followed by
    // the failing writes of the memory map.
    out.text ("\nMemory map:\n");
    copyFile ("/proc/self/maps", out);

    // Only a whole dump replaces the previous one.
    bool whole = out.isWhole() && DescriptorWrite::sync (fd) == 0;
    whole = DescriptorWrite::close (fd) == 0 && whole;
    if (! whole || ::rename (s.writingPath, s.dumpPath) != 0)
        ::unlink (s.writingPath);
}

// Crashes of several threads are written one after the other; a crash inside
// the writer itself (same thread) skips the writing.
void writeDumpOnce (int signal, const siginfo_t* info)
{
    auto& s = state();
    const pid_t self = currentThreadId();

    for (;;)
    {
        pid_t expected = 0;
        if (s.writingThread.compare_exchange_strong (expected, self))
            break;
        if (expected == self)
            return;

        const struct timespec pause
        {
            0, 1000000
        };
        ::nanosleep (&pause, nullptr);
    }

    writeDump (signal, info);
    s.writingThread.store (0);
}

int indexOfSignal (int signal)
{
    for (int i = 0; i < numCrashSignals; ++i)
        if (crashSignals[i] == signal)
            return i;
    return -1;
}

void crashSignalHandler (int signal, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    writeDumpOnce (signal, info);

    // Let the process end as it would have: previous handler back, signal again.
    // The signal is blocked while this handler runs, so it arrives on return.
    if (const int index = indexOfSignal (signal); index >= 0)
        ::sigaction (signal, &state().previousActions[index], nullptr);

    errno = savedErrno;
    ::raise (signal);
}

void copyReason (const char* prefix, const char* what)
{
    auto& s = state();
    const size_t capacity = sizeof (s.terminateReason) - 1;
    size_t used = 0;
    for (const char* part : { prefix, what })
        for (const char* c = part; c != nullptr && *c != 0 && used < capacity; ++c)
            s.terminateReason[used++] = (*c == '\n' || *c == '\r') ? ' ' : *c;
    s.terminateReason[used] = 0;
    s.haveTerminateReason = true;
}

[[noreturn]] void terminateHandler()
{
    // Not a signal handler: it may look at the exception in flight.
    if (auto current = std::current_exception())
    {
        try
        {
            std::rethrow_exception (current);
        }
        catch (const std::exception& e)
        {
            copyReason ("uncaught exception: ", e.what());
        }
        catch (...)
        {
            copyReason ("uncaught exception of unknown type", nullptr);
        }
    }
    else
    {
        copyReason ("std::terminate called without an exception", nullptr);
    }

    writeDumpOnce (0, nullptr);

    // The previous handler normally aborts; that abort writes the dump again,
    // with the reason kept, and replaces this one.
    if (auto previous = state().previousTerminate)
        previous();
    std::abort();
}

// The process id in the name of a dump's temporary ("<dump>.writing-<id>"), or 0.
pid_t dumpLeftoverWriter (const juce::String& name, const juce::String& prefix)
{
    if (! name.startsWith (prefix))
        return 0;
    const auto digits = name.substring (prefix.length());
    if (digits.isEmpty() || digits.length() > 10 || ! digits.containsOnly ("0123456789") || digits[0] == '0')
        return 0;
    const auto id = digits.getLargeIntValue();
    return id <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t> (id) : 0;
}

bool dumpWriterHasEnded (pid_t process)
{
    if (process == ::getpid())
        return true;   // an earlier process of this id: this one writes no dump now
    return ::kill (process, 0) != 0 && errno == ESRCH;
}

void copyPath (char (&target)[PATH_MAX], const juce::String& path)
{
    std::memset (target, 0, sizeof (target));
    path.copyToUTF8 (target, sizeof (target));
}
}   // namespace

namespace CrashDumpWriter
{
juce::File dumpFileFor (const juce::File& folder, const juce::File& executable)
{
    return folder.getChildFile (executable.getFileNameWithoutExtension() + ".dmp");
}

bool install (const juce::File& dumpFile)
{
    auto& s = state();

    if (s.installed.load())
        return false;

    const auto path = dumpFile.getFullPathName();
    if (path.getNumBytesAsUTF8() + 1 > sizeof (s.dumpPath))
        return false;

    copyPath (s.dumpPath, path);
    copyPath (s.executablePath, juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName());
    s.haveTerminateReason = false;

    // The first backtrace() loads the unwinder (and allocates): do it now.
    void* frames[4];
    ::backtrace (frames, 4);

    // An alternate stack for this thread, so that a stack overflow can be dumped.
    // A thread that already has one (a sanitizer's, say) keeps it.
    stack_t current {};
    s.ownAltStack = false;
    if (::sigaltstack (nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0)
    {
        stack_t ours {};
        ours.ss_sp = s.altStack;
        ours.ss_size = sizeof (s.altStack);
        ours.ss_flags = 0;
        s.previousAltStack = current;
        s.ownAltStack = ::sigaltstack (&ours, nullptr) == 0;
    }

    struct sigaction action
    {
    };
    action.sa_sigaction = crashSignalHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset (&action.sa_mask);

    for (int i = 0; i < numCrashSignals; ++i)
        ::sigaction (crashSignals[i], &action, &s.previousActions[i]);

    s.previousTerminate = std::set_terminate (terminateHandler);
    s.installed = true;
    return true;
}

void restore()
{
    auto& s = state();

    if (! s.installed.load())
        return;

    std::set_terminate (s.previousTerminate);

    for (int i = numCrashSignals; --i >= 0;)
        ::sigaction (crashSignals[i], &s.previousActions[i], nullptr);

    if (s.ownAltStack)
    {
        stack_t current {};
        if (::sigaltstack (nullptr, &current) == 0 && current.ss_sp == s.altStack
            && (current.ss_flags & SS_ONSTACK) == 0)
            ::sigaltstack (&s.previousAltStack, nullptr);
        s.ownAltStack = false;
    }

    s.installed = false;
}

bool isInstalled()
{
    return state().installed.load();
}

Leftovers removeLeftovers (const juce::File& dumpFile)
{
    Leftovers result;
    const auto folder = dumpFile.getParentDirectory();
    const auto prefix = dumpFile.getFileName() + ".writing-";
    DIR* listing = ::opendir (folder.getFullPathName().toRawUTF8());
    if (listing == nullptr)
    {
        if (errno != ENOENT)
            result.problems.add ("the folder " + folder.getFullPathName() + " cannot be read ("
                                 + juce::String (std::strerror (errno)) + ")");
        return result;
    }

    // The names first: removing while the listing is read may skip entries.
    juce::StringArray names;
    while (const auto* entry = ::readdir (listing))
    {
        const auto name = juce::String::fromUTF8 (entry->d_name);
        if (dumpLeftoverWriter (name, prefix) > 0)
            names.add (name);
    }
    ::closedir (listing);

    for (const auto& name : names)
    {
        const auto leftover = folder.getChildFile (name);
        const auto path = leftover.getFullPathName();
        struct stat seen
        {
        };
        if (::lstat (path.toRawUTF8(), &seen) != 0 || S_ISDIR (seen.st_mode) || seen.st_uid != ::geteuid()
            || ! dumpWriterHasEnded (dumpLeftoverWriter (name, prefix)))
            continue;
        if (::unlink (path.toRawUTF8()) == 0)
            result.removed.add (leftover);
        else if (errno != ENOENT)
            result.problems.add (name + " cannot be removed (" + juce::String (std::strerror (errno)) + ")");
    }
    return result;
}
}   // namespace CrashDumpWriter
