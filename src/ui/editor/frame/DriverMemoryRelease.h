#pragma once

#include "platform/HeapReleaseOnGrowth.h"

#include <juce_events/juce_events.h>

#include <cstddef>

// While the editor renders through OpenGL: a software driver compiles its
// shaders as it meets new drawing states (the first frame, a filled kit, a
// newly opened tab) and frees most of what compiling used, which the heap keeps
// resident (some 15 to 20 MB a burst with Mesa's llvmpipe). Every half second
// this hands such memory back once the resident memory grew by 4 MB.
// Message thread.
class DriverMemoryRelease : private juce::Timer
{
public:
    static constexpr int pollMs = 500;
    static constexpr std::size_t growthThresholdBytes = 4 * 1024 * 1024;

    // Polls from now on; growth counts from the resident memory now.
    DriverMemoryRelease();
    ~DriverMemoryRelease() override;

    // How many times memory was handed back.
    int getReleaseCount() const { return releases; }

private:
    void timerCallback() override;

    HeapReleaseOnGrowth release { growthThresholdBytes };
    int releases = 0;
};
