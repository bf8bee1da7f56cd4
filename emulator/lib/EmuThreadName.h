#pragma once

#include <pthread.h>

namespace fhemu
{
// Names the calling thread (at most 15 characters) so that the emulator's threads
// can be told from the program's in a process that runs both (tests, benchmarks).
inline void nameThisThread (const char* name)
{
    ::pthread_setname_np (::pthread_self(), name);
}
}   // namespace fhemu
