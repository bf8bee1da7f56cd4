#pragma once

#include <csetjmp>
#include <csignal>
#include <cstddef>

// Recovery from a bus error while touching a shared file's mapping: a peer may
// cut the file at any moment, after every size check, and touching a page past
// the new end raises SIGBUS. A thread arms a recovery point around its accesses
// to one mapping; a bus error whose address lies inside that mapping on that
// thread returns to the point, any other goes on to the handler that was there
// before (the crash handler, or the default action).
//
// The handler is installed with install(); the guarded accesses themselves take
// no lock, allocate nothing and make no system call, so that an audio thread can
// use them for every block. Code inside a guarded access must hold nothing that
// needs cleaning up: a fault leaves it where it stood.
namespace MappedAccessGuard
{
struct RecoveryPoint
{
    sigjmp_buf jump;
    const char* begin = nullptr;
    const char* end = nullptr;
    volatile std::sig_atomic_t armed = 0;
};

// The calling thread's recovery point.
RecoveryPoint& threadRecoveryPoint() noexcept;

// Puts the bus-error handler in front of whatever handles SIGBUS now (when it
// is not there already). Not for the audio path: call it before a thread
// starts guarding, after the crash handlers are installed.
void install();

// True when install() put the handler in place and nothing replaced it since.
bool isInstalled();

// Runs access() with a recovery point armed for faults inside [begin, begin + size).
// False when a bus error inside that range ended it early.
template <typename Access>
bool run (const void* begin, std::size_t size, Access&& access) noexcept
{
    auto& point = threadRecoveryPoint();
    // The handler restores the signal mask of the faulting moment before it jumps back
    // (only then, so that an access that does not fault makes no system call).
    if (sigsetjmp (point.jump, 0) != 0)
    {
        point.armed = 0;
        return false;
    }
    point.begin = static_cast<const char*> (begin);
    point.end = point.begin + size;
    point.armed = 1;
    access();
    point.armed = 0;
    return true;
}
}   // namespace MappedAccessGuard
