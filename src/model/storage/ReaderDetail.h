#pragma once

#include "model/LfoDestinations.h"
#include "model/storage/Serializer.h"
#include "model/storage/StorageIndexTables.h"

#include <array>
#include <cstdint>
#include <cstring>

// Pieces shared by the storage readers.
namespace Vantu::readerDetail
{
// The name when it is a valid device name, otherwise the fallback.
inline void readName (char* dst, const char* src16, const char* fallback)
{
    std::memset (dst, 0, 16);
    if (isValidDeviceName (src16))
        std::memcpy (dst, src16, 16);
    else
        std::strncpy (dst, fallback, 16);
}

// The LFO destination slots (LfoDestinations.h) hold a destination number in
// their high byte; it becomes the runtime slot of that number (none outside the
// table), as the model holds a destination (StorageIndexTables.h).
template <std::size_t N>
void convertLfoDestinations (std::int16_t* slots, const std::array<std::int8_t, N>& table)
{
    for (const auto& field : lfoDestinations::fields)
        slots[field.slot] = static_cast<std::int16_t> (
            indexTables::modelDestinationValue (table, static_cast<std::uint16_t> (slots[field.slot])));
}
}   // namespace Vantu::readerDetail
