#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <utility>

// One function that any thread can ask the message thread to run. Requests made
// before it has run collapse into one call; destroying the object cancels a
// pending call. Triggering posts a message, so audio threads hand the request to
// a thread of their own first.
class MessageThreadCall final : private juce::AsyncUpdater
{
public:
    explicit MessageThreadCall (std::function<void()> functionToCall) : function (std::move (functionToCall)) {}
    ~MessageThreadCall() override { cancelPendingUpdate(); }

    // Any thread but an audio thread.
    void trigger() { triggerAsyncUpdate(); }

private:
    // Message thread.
    void handleAsyncUpdate() override { function(); }

    std::function<void()> function;
};
