/*
 * Fixes byte offsets and limits for one memory block whose channel and data regions sit end to
 * end, so resizing one shifts every later offset.
 */
#pragma once

#include <cstddef>

namespace fhemu
{
// Offsets of the shared audio block as the engine lays it out.
namespace AudioBlockLayout
{
    inline constexpr std::size_t timeStamp = 0x00;
    inline constexpr std::size_t streamValue2 = 0x0C;
    inline constexpr std::size_t blockSize = 0x0E;
    inline constexpr std::size_t deviceChannelCount = 0x10;
    inline constexpr std::size_t hostChannelCount = 0x12;
    inline constexpr std::size_t deviceChannels = 0x14;
    // Starts right after the device channels: 0x14 + 20 * 0x800 = 0xA014.
    inline constexpr std::size_t hostChannels = 0xA014;
    // Stride between channels; leaves four bytes for each of maxSamples: 512 * 4 = 0x800.
    inline constexpr std::size_t channelBytes = 0x800;
    // The 12 host channels end here: 0xA014 + 12 * 0x800 = 0x10014.
    inline constexpr std::size_t engineDataLength = 0x10014;
    inline constexpr std::size_t engineData = 0x10018;
    inline constexpr std::size_t pluginDataCapacity = 0x10818;
    inline constexpr std::size_t pluginData = 0x1081C;
    // Lies pluginDataBytes past pluginData: 0x1081C + 0x800 = 0x1101C.
    inline constexpr std::size_t clientAttached = 0x1101C;
    inline constexpr std::size_t totalBytes = 0x11020;
    inline constexpr int maxSamples = 512;
    inline constexpr int maxDeviceChannels = 20;
    inline constexpr int maxHostChannels = 12;
    inline constexpr int pluginDataBytes = 2048;
}   // namespace AudioBlockLayout
}   // namespace fhemu
