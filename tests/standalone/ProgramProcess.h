#pragma once

// The program of this build running as a child process, its standard output
// collected line by line on a reader thread. The child inherits the
// environment (and so the test's temporary HOME); it may be given a file-size
// limit (RLIMIT_FSIZE, as `ulimit -f` sets it). It starts as from a shell: every
// signal at its default disposition and none blocked, not with what the test
// program ignores (SIGPIPE, SIGXFSZ), so that the program's own start is what
// sets them.
#include "platform/DetachedProcess.h"

#include <csignal>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace standalonetest
{
class ProgramProcess
{
public:
    static constexpr rlim_t noFileSizeLimit = RLIM_INFINITY;

    // withStandardError: the child's standard error is collected with its output, in the order written.
    explicit ProgramProcess (std::vector<std::string> arguments, rlim_t fileSizeLimit = noFileSizeLimit,
                             bool withStandardError = false)
    {
        // Made before the fork: the child of a process with threads allocates nothing.
        std::vector<char*> argv;
        for (auto& a : arguments)
            argv.push_back (a.data());
        argv.push_back (nullptr);
        int fds[2];
        if (::pipe2 (fds, O_CLOEXEC) != 0)   // not inherited by children other threads start
            return;
        pid = ::fork();
        if (pid == 0)
        {
            DetachedProcess::resetSignalsInChild();
            ::dup2 (fds[1], STDOUT_FILENO);
            if (withStandardError)
                ::dup2 (fds[1], STDERR_FILENO);
            ::close (fds[0]);
            ::close (fds[1]);
            if (fileSizeLimit != noFileSizeLimit)
            {
                const rlimit limit { fileSizeLimit, fileSizeLimit };
                if (::setrlimit (RLIMIT_FSIZE, &limit) != 0)
                    ::_exit (126);
            }
            ::execv (argv[0], argv.data());
            ::_exit (127);
        }
        ::close (fds[1]);
        if (pid < 0)
        {
            ::close (fds[0]);
            return;
        }
        readFd = fds[0];
        reader = std::thread ([this] { readLines(); });
    }

    ~ProgramProcess()
    {
        if (pid > 0 && ! exited)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
        if (reader.joinable())
            reader.join();
        if (readFd >= 0)
            ::close (readFd);
    }

    bool isStarted() const { return pid > 0; }

    std::vector<std::string> lines() const
    {
        std::lock_guard<std::mutex> lock (mutex);
        return collected;
    }

    bool hasLine (const std::string& line) const
    {
        for (const auto& l : lines())
            if (l == line)
                return true;
        return false;
    }

    std::string output() const
    {
        std::string all;
        for (const auto& l : lines())
            all += l + "\n";
        return all;
    }

    // Sends the signal without waiting.
    void sendSignal (int signal)
    {
        if (pid > 0 && ! exited)
            ::kill (pid, signal);
    }

    // Sends SIGINT and waits (up to timeoutMs) for the child to end; its exit code, or -1.
    int interruptAndWait (int timeoutMs) { return signalAndWait (SIGINT, timeoutMs); }

    // Sends the signal and waits (up to timeoutMs) for the child to end; its exit
    // code, or -1 (also when the signal ended it).
    int signalAndWait (int signal, int timeoutMs)
    {
        if (pid <= 0)
            return -1;
        sendSignal (signal);
        return waitForExit (timeoutMs);
    }

    // Whether the child still runs.
    bool isRunning()
    {
        if (pid <= 0 || exited)
            return false;
        int status = 0;
        if (::waitpid (pid, &status, WNOHANG) != pid)
            return true;
        noteEnd (status);
        return false;
    }

    // Waits (up to timeoutMs) for the child to end by itself; its exit code, or -1.
    int waitForExit (int timeoutMs)
    {
        if (pid <= 0)
            return -1;
        if (exited)   // seen to end by isRunning
        {
            if (reader.joinable())
                reader.join();
            return exitCode;
        }
        for (int waited = 0; waited < timeoutMs; waited += 10)
        {
            int status = 0;
            if (::waitpid (pid, &status, WNOHANG) == pid)
            {
                noteEnd (status);
                if (reader.joinable())
                    reader.join();
                return exitCode;
            }
            ::usleep (10000);
        }
        return -1;
    }

    // The signal that ended the child, once it is seen to have ended; 0 when none did.
    int endingSignal() const { return signalled; }

private:
    void noteEnd (int status)
    {
        exited = true;
        exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        signalled = WIFSIGNALED (status) ? WTERMSIG (status) : 0;
    }

    void readLines()
    {
        std::string line;
        char buffer[4096];
        for (;;)
        {
            const auto n = ::read (readFd, buffer, sizeof (buffer));
            if (n <= 0)
                break;
            std::lock_guard<std::mutex> lock (mutex);
            for (ssize_t i = 0; i < n; ++i)
            {
                if (buffer[i] == '\n')
                {
                    collected.push_back (line);
                    line.clear();
                }
                else
                    line += buffer[i];
            }
        }
    }

    pid_t pid = -1;
    int readFd = -1;
    bool exited = false;
    int exitCode = -1;
    int signalled = 0;
    std::thread reader;
    mutable std::mutex mutex;
    std::vector<std::string> collected;
};
}   // namespace standalonetest
