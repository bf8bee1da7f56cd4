// A port held for a client that is to find no engine: the client is refused, and
// no listener (the emulator's reuses addresses) can take the port until it is let go.
#include "support/HeldPort.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

TEST (HeldPort, RefusesClientsAndKeepsListenersOffUntilLetGo)
{
    int number = 0;
    {
        const fhtest::HeldPort held;
        number = held.number();
        ASSERT_GT (number, 0);

        juce::StreamingSocket client;
        EXPECT_FALSE (client.connect ("127.0.0.1", number, 1000));
        juce::StreamingSocket listener;
        EXPECT_FALSE (listener.createListener (number, "127.0.0.1"));
    }
    juce::StreamingSocket listener;
    EXPECT_TRUE (listener.createListener (number, "127.0.0.1"));
}
