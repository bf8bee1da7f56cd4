#include "platform/HeapRelease.h"

#include <cstdlib>   // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

bool releaseFreeHeapMemory()
{
#if defined(__GLIBC__)
    // Every arena, and the free pages inside them, not only the main heap's top.
    return malloc_trim (0) != 0;
#else
    return false;
#endif
}
