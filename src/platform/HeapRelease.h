#pragma once

// Hands the heap's free pages back to the system. Memory that was allocated
// and freed again, by the program or by a library it loads, otherwise stays
// resident in the allocator's arenas, each thread's arena keeping what that
// thread freed. True when any memory was handed back.
//
// Any thread but an audio thread: it takes each arena's lock in turn and
// walks its free lists (a few milliseconds on a large heap).
bool releaseFreeHeapMemory();
