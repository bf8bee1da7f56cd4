// A bus error on a page of a file cut under its mapping: inside the guarded range
// on the guarding thread it ends the access; anywhere else it goes on to the
// handler that was there before (here one that exits with a code of its own).
#include "platform/MappedAccessGuard.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace
{
class CutMapping : public ::testing::Test
{
protected:
    CutMapping()
    {
        char path[] = "/tmp/fh_mapped_guard_XXXXXX";
        fd = ::mkstemp (path);
        ::unlink (path);
        page = static_cast<std::size_t> (::sysconf (_SC_PAGESIZE));
        EXPECT_EQ (::ftruncate (fd, static_cast<off_t> (2 * page)), 0);
        mapped = static_cast<char*> (::mmap (nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        EXPECT_NE (mapped, MAP_FAILED);
        EXPECT_EQ (::ftruncate (fd, static_cast<off_t> (page)), 0);   // the second page is gone
    }

    ~CutMapping() override
    {
        ::munmap (mapped, 2 * page);
        ::close (fd);
    }

    // Touches the page past the file's end.
    void touchCutPage() const
    {
        volatile char* cut = mapped + page;
        *cut = 1;
    }

    int fd = -1;
    std::size_t page = 0;
    char* mapped = nullptr;
};

void exitWith42 (int, siginfo_t*, void*)
{
    std::_Exit (42);
}

void installExitingHandler()
{
    struct sigaction action
    {
    };
    action.sa_sigaction = exitWith42;
    action.sa_flags = SA_SIGINFO;
    sigemptyset (&action.sa_mask);
    ::sigaction (SIGBUS, &action, nullptr);
}

// A handler that delivers the bus error to the guard's with every signal blocked, as a
// sanitizer's run-time library does.
struct sigaction guardAction = {};

void deliverWithEverySignalBlocked (int signal, siginfo_t* info, void* context)
{
    guardAction.sa_sigaction (signal, info, context);
}

bool busErrorBlocked()
{
    sigset_t mask;
    ::pthread_sigmask (SIG_BLOCK, nullptr, &mask);
    return sigismember (&mask, SIGBUS) == 1;
}

TEST_F (CutMapping, AFaultInsideTheGuardedRangeEndsTheAccessAndTheThreadGoesOn)
{
    MappedAccessGuard::install();
    EXPECT_TRUE (MappedAccessGuard::isInstalled());
    int reached = 0;
    EXPECT_FALSE (MappedAccessGuard::run (mapped, 2 * page, [&] {
        ++reached;
        touchCutPage();
        ++reached;
    }));
    EXPECT_EQ (reached, 1);
    EXPECT_FALSE (busErrorBlocked());
    // The point is disarmed and can be armed again; an access that does not fault completes.
    EXPECT_FALSE (MappedAccessGuard::run (mapped, 2 * page, [&] { touchCutPage(); }));
    EXPECT_TRUE (MappedAccessGuard::run (mapped, 2 * page, [&] { mapped[0] = 7; }));
    EXPECT_EQ (mapped[0], 7);
}

// After a recovered fault the thread has the signal mask it had before, however the
// handler was entered, so that the next fault is recovered as well.
TEST_F (CutMapping, TheThreadKeepsItsSignalMaskAcrossARecoveredFault)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            MappedAccessGuard::install();
            ::sigaction (SIGBUS, nullptr, &guardAction);
            struct sigaction delivering = {};
            delivering.sa_sigaction = deliverWithEverySignalBlocked;
            delivering.sa_flags = SA_SIGINFO;
            sigfillset (&delivering.sa_mask);
            ::sigaction (SIGBUS, &delivering, nullptr);
            const bool first = MappedAccessGuard::run (mapped, 2 * page, [&] { touchCutPage(); });
            const bool blocked = busErrorBlocked();
            const bool second = MappedAccessGuard::run (mapped, 2 * page, [&] { touchCutPage(); });
            std::_Exit (! first && ! blocked && ! second ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}

TEST_F (CutMapping, EveryOtherBusErrorGoesOnToThePreviousHandler)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    struct Case
    {
        const char* what;
        bool armed;
        std::size_t guardedBytes;   // from the start of the mapping
    };
    const Case cases[] { { "no access guarded", false, 0 }, { "fault outside the guarded range", true, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EXIT (
            {
                installExitingHandler();
                MappedAccessGuard::install();
                if (c.armed)
                    MappedAccessGuard::run (mapped, c.guardedBytes, [&] { touchCutPage(); });
                else
                    touchCutPage();
                std::_Exit (0);
            },
            ::testing::ExitedWithCode (42), "");
    }
    // Without a previous handler the default action ends the process with the signal.
    EXPECT_EXIT (
        {
            ::signal (SIGBUS, SIG_DFL);
            MappedAccessGuard::install();
            touchCutPage();
            std::_Exit (0);
        },
        ::testing::KilledBySignal (SIGBUS), "");
}
}   // namespace
