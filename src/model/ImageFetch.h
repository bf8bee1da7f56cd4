#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace Vantu
{
// One request for the device's project image, as its requester waits on it: it
// ends once an image read after the request has been handed over, and then tells
// whether the image was stored (the plug-in state keeps one only for the session
// it was fetched in, while that session is still the plug-in's). A read that
// fails ends nothing. Any thread.
class ImageFetch
{
public:
    enum class Outcome
    {
        waiting,   // no image handed over yet
        stored,
        notStored
    };

    // Waits at most timeoutMs for the hand-over (0: only looks); every wait after
    // it gives the same outcome.
    Outcome wait (int timeoutMs);

    // The update job, once the image read for this request was handed over.
    void handedOver (bool stored);

private:
    juce::WaitableEvent ended { true };
    std::atomic<bool> wasStored { false };
};
}   // namespace Vantu
