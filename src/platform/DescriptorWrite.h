#pragma once

#include <cstddef>
#include <cstdint>

// Writing to an open descriptor with every result looked at: a write that
// takes only part of the bytes is followed by one for the rest, and a call that
// a signal interrupts is made again, so a caller learns of a short file rather
// than getting one. Each gives 0 when it succeeded, else the errno of the failure.
//
// Any thread; async-signal-safe (write, pwrite, fsync and close, nothing else).
namespace DescriptorWrite
{
// Writes every byte (a write that takes no byte of a non-empty rest counts as EIO).
int all (int fd, const void* data, std::size_t size) noexcept;

// The same at an offset in the file (pwrite); the descriptor's position stays.
int allAt (int fd, const void* data, std::size_t size, std::int64_t offset) noexcept;

// fsync.
int sync (int fd) noexcept;

// close. An interrupted close has still closed the descriptor (and is never made
// again, which could close another thread's new one): it counts as done.
int close (int fd) noexcept;
}   // namespace DescriptorWrite
