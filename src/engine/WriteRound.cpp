/*
 * Numbers the rounds of opening and closing a device and packs each round's state into one atomic
 * word, so that it changes as a whole. The next functions compute a stamp under the lock without
 * making it current; opened, closed, givenUp and ended also enter it. Until a stamp is entered,
 * further calls produce the same number, because it is derived from the current word.
 */
#include "engine/WriteRound.h"

#include <algorithm>
#include <limits>

namespace
{
// The word: the device index in bits 0..15, the open flag in bit 16, the
// connection in bits 17..32 and the round's number above.
constexpr int roundShift = WriteStamp::numberShift;
}   // namespace

WriteRound::WriteRound (const WriteRound& other)
{
    // Only the source needs locking; nobody else can see the new object yet.
    const std::lock_guard<std::mutex> sl (other.lock);
    word.store (other.word.load());
    ending.store (other.ending.load());
    devices = other.devices;
    connectionSource = other.connectionSource;
}

WriteStamp WriteRound::next (std::uint16_t deviceIndex, bool open)
{
    // The source runs under the lock, so it must not call back into this object's locking methods.
    // A closed stamp carries connection 0.
    const auto connection = open && connectionSource ? static_cast<std::uint64_t> (connectionSource() & 0xFFFF) : 0;
    const auto number = (word.load() >> roundShift) + 1;
    // Device index 2, open, on connection 5 gives 0xB0002 below the round number.
    return WriteStamp { number << roundShift | connection << 17 | (open ? 1ull << 16 : 0) | deviceIndex };
}

void WriteRound::enter (WriteStamp stamp)
{
    word.store (stamp.word, std::memory_order_release);
}

// The caller holds the lock. An unknown device is appended and gets the new last index.
std::uint16_t WriteRound::indexOf (std::uint64_t device)
{
    if (device == 0)
        return 0;
    const auto it = std::find (devices.begin(), devices.end(), device);
    if (it != devices.end())
        return static_cast<std::uint16_t> (it - devices.begin());
    // A program meets a handful of devices; past 65535 of them the last index is shared.
    if (devices.size() <= std::numeric_limits<std::uint16_t>::max())
        devices.push_back (device);
    return static_cast<std::uint16_t> (devices.size() - 1);
}

WriteStamp WriteRound::nextOpened (std::uint64_t device)
{
    const std::lock_guard<std::mutex> sl (lock);
    // Once ending is set, the stamp names the device but is marked closed.
    return next (indexOf (device), ! ending.load());
}

WriteStamp WriteRound::nextClosed()
{
    const std::lock_guard<std::mutex> sl (lock);
    return next (current().deviceIndex(), false);
}

WriteStamp WriteRound::nextGivenUp (std::uint64_t device)
{
    const std::lock_guard<std::mutex> sl (lock);
    const auto index = current().deviceIndex();
    // With index 3 current, giving up the device at 3 yields index 0, while giving up the one at 5
    // keeps 3; the stamp is closed either way.
    return next (device != 0 && index == indexOf (device) ? 0 : index, false);
}

WriteStamp WriteRound::nextEnded()
{
    const std::lock_guard<std::mutex> sl (lock);
    ending.store (true);
    return next (current().deviceIndex(), false);
}

WriteStamp WriteRound::opened (std::uint64_t device)
{
    const auto stamp = nextOpened (device);
    enter (stamp);
    return stamp;
}

WriteStamp WriteRound::closed()
{
    const auto stamp = nextClosed();
    enter (stamp);
    return stamp;
}

WriteStamp WriteRound::givenUp (std::uint64_t device)
{
    const auto stamp = nextGivenUp (device);
    enter (stamp);
    return stamp;
}

WriteStamp WriteRound::ended()
{
    const auto stamp = nextEnded();
    enter (stamp);
    return stamp;
}

std::uint64_t WriteRound::deviceOfIndex (std::uint16_t index) const
{
    const std::lock_guard<std::mutex> sl (lock);
    // An index that was never handed out gives 0, the value indexOf treats as no device.
    return index < devices.size() ? devices[index] : 0;
}

void WriteRound::setConnectionSource (std::function<std::uint32_t()> source)
{
    const std::lock_guard<std::mutex> sl (lock);
    connectionSource = std::move (source);
}
