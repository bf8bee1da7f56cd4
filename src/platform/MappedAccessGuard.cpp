#include "platform/MappedAccessGuard.h"

#include <atomic>
#include <pthread.h>
#include <ucontext.h>

namespace MappedAccessGuard
{
namespace
{
    thread_local RecoveryPoint recoveryPoint;

    struct sigaction previousAction
    {
    };
    std::atomic<bool> previousSet { false };

    void passOn (int signal, siginfo_t* info, void* context)
    {
        const auto& previous = previousAction;
        if (previousSet.load() && (previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr)
        {
            previous.sa_sigaction (signal, info, context);
            return;
        }
        if (previousSet.load() && previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN)
        {
            previous.sa_handler (signal);
            return;
        }
        // The default action: the process ends as it would have without this handler.
        struct sigaction fallback
        {
        };
        fallback.sa_handler = SIG_DFL;
        sigemptyset (&fallback.sa_mask);
        ::sigaction (signal, &fallback, nullptr);
        ::raise (signal);
    }

    void onBusError (int signal, siginfo_t* info, void* context)
    {
        auto& point = recoveryPoint;
        const auto* address = info != nullptr ? static_cast<const char*> (info->si_addr) : nullptr;
        if (point.armed != 0 && address != nullptr && address >= point.begin && address < point.end)
        {
            point.armed = 0;
            // The jump skips the return through the kernel that would restore the thread's
            // signal mask. This handler blocks nothing itself, but whoever delivers the signal
            // to it (a sanitizer's run-time library does so with every signal blocked) may
            // have: the thread goes on with the mask it had when it faulted, else its next
            // bus error, arriving blocked, would end the process.
            if (context != nullptr)
                ::pthread_sigmask (SIG_SETMASK, &static_cast<const ucontext_t*> (context)->uc_sigmask, nullptr);
            siglongjmp (point.jump, 1);
        }
        passOn (signal, info, context);
    }
}   // namespace

RecoveryPoint& threadRecoveryPoint() noexcept
{
    return recoveryPoint;
}

bool isInstalled()
{
    struct sigaction current
    {
    };
    return ::sigaction (SIGBUS, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) != 0
        && current.sa_sigaction == onBusError;
}

void install()
{
    static std::atomic_flag installing = ATOMIC_FLAG_INIT;
    while (installing.test_and_set())
    {
    }
    if (! isInstalled())
    {
        struct sigaction action
        {
        };
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset (&action.sa_mask);
        struct sigaction previous
        {
        };
        if (::sigaction (SIGBUS, &action, &previous) == 0)
        {
            previousAction = previous;
            previousSet = true;
        }
    }
    installing.clear();
}
}   // namespace MappedAccessGuard
