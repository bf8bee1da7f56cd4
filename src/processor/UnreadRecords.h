#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

// The device's records whose read failed for good after the open had read the
// whole model, each named by its read (data type and index), in the order they
// failed. A record stays here until a read of it succeeds or an open reads the
// whole model anew. Thread-safe.
class UnreadRecords
{
public:
    struct Read
    {
        std::uint8_t dataType = 0;
        int index = 0;
        bool operator== (const Read& other) const noexcept
        {
            return dataType == other.dataType && index == other.index;
        }
    };

    // A read failed for good; true when no record was unread before (the first
    // failure since every record was read).
    bool add (Read read);
    // A read succeeded: its record is read again.
    void remove (Read read);
    void clear();

    // The record that has been unread longest (none when all are read).
    std::optional<Read> first() const;
    std::vector<Read> all() const;

private:
    mutable std::mutex lock;
    std::vector<Read> reads;
};
