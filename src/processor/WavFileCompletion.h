#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace corvanel
{
// Completes a WAV file whose writing stopped at a failure, from what the file
// really holds rather than from what its writer counted: the whole sample frames
// after the header are kept, a partial frame at the end is cut off (and one frame
// more where an odd data size would need a pad byte the file does not hold), and
// the header's sizes (a "RIFF" header's, or the 64-bit ones of an "RF64" header's
// "ds64" chunk) are set to the file as it is then. The header must be the one
// the framework's WAV writer began, ending with the "data" chunk's header just
// before dataOffset. Changes only bytes the file already has, so it works on a
// full disk. Any thread.
struct WavFileCompletion
{
    bool completed = false;
    std::int64_t frames = 0;   // the sample frames the completed file holds
    juce::String problem;      // why it was not completed

    static WavFileCompletion of (const juce::File& file, std::int64_t dataOffset, int frameBytes);
};
}   // namespace corvanel
