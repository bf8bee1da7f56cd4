#pragma once

#include <malloc.h>

#include <cstddef>

// The bytes the heap has handed out and not taken back.
inline std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}
