#include "engine/WriteRound.h"

#include <algorithm>
#include <limits>

namespace
{
// The word: the device index in bits 0..15, the open flag in bit 16, the
// connection in bits 17..32 and the round's number above.
constexpr int roundShift = 33;
}   // namespace

WriteStamp WriteRound::begin (std::uint16_t deviceIndex, bool open)
{
    const auto connection = open && connectionSource ? static_cast<std::uint64_t> (connectionSource() & 0xFFFF) : 0;
    const auto number = (word.load() >> roundShift) + 1;
    const WriteStamp stamp { number << roundShift | connection << 17 | (open ? 1ull << 16 : 0) | deviceIndex };
    word.store (stamp.word, std::memory_order_release);
    return stamp;
}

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

WriteStamp WriteRound::opened (std::uint64_t device)
{
    const std::lock_guard<std::mutex> sl (lock);
    return begin (indexOf (device), ! ending.load());
}

WriteStamp WriteRound::closed()
{
    const std::lock_guard<std::mutex> sl (lock);
    return begin (current().deviceIndex(), false);
}

WriteStamp WriteRound::givenUp (std::uint64_t device)
{
    const std::lock_guard<std::mutex> sl (lock);
    const auto index = current().deviceIndex();
    return begin (device != 0 && index == indexOf (device) ? 0 : index, false);
}

WriteStamp WriteRound::ended()
{
    const std::lock_guard<std::mutex> sl (lock);
    ending.store (true);
    return begin (current().deviceIndex(), false);
}

std::uint64_t WriteRound::deviceOfIndex (std::uint16_t index) const
{
    const std::lock_guard<std::mutex> sl (lock);
    return index < devices.size() ? devices[index] : 0;
}

void WriteRound::setConnectionSource (std::function<std::uint32_t()> source)
{
    const std::lock_guard<std::mutex> sl (lock);
    connectionSource = std::move (source);
}
