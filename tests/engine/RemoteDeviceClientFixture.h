#pragma once

#include "RecordingDeviceListener.h"

#include "platform/Clock.h"
#include "processor/PluginState.h"
#include "processor/RemoteDeviceClientFactory.h"
#include "support/TestEnvironment.h"

#include "EmulatorSession.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace std::chrono_literals;

namespace fhtest
{
// Prints the captured log lines when the test has failed, to show what the client did.
struct DumpLogOnFailure
{
    explicit DumpLogOnFailure (const ScopedLogCapture& c) : capture (c) {}
    ~DumpLogOnFailure()
    {
        if (::testing::Test::HasFailure())
            for (const auto& line : capture.lines())
                std::fprintf (stderr, "log: %s\n", line.c_str());
    }
    const ScopedLogCapture& capture;
};

constexpr std::uint64_t kFirstUid = 0xa11ce;
constexpr std::uint64_t kSecondUid = 0xb0b;

class RemoteDeviceClientTest : public fhtest::AppTest
{
protected:
    explicit RemoteDeviceClientTest (fhemu::EmulatorAudioStream::Pacing pacing
                                     = fhemu::EmulatorAudioStream::Pacing::realTime)
    {
        fhemu::EmulatorSession::Settings settings;
        settings.messagePort = 0;
        settings.audio.pacing = pacing;
        // An engine on time gives a late answer up and goes on; one that waits for the
        // answers waits long enough for any of them: a client thread kept off the
        // processor for seconds on a loaded machine is no fault of the client.
        settings.audio.answerTimeoutMs = pacing == fhemu::EmulatorAudioStream::Pacing::realTime ? 500 : 60000;
        engine = std::make_unique<fhemu::EmulatorSession> (settings);
        EXPECT_TRUE (engine->start());
    }

    ~RemoteDeviceClientTest() override
    {
        if (client != nullptr && client->isStarted())
            client->stop();
        clientOwner.reset();
        engine->stop();
    }

    // The message channel's response time-out runs on the test's clock, which stands
    // still: a request the engine answers is never given up, however busy the machine.
    void startClient (std::chrono::milliseconds responseTimeout = 3000ms)
    {
        EngineClientOptions options;
        options.messagePort = engine->getMessagePort();
        options.responseTimeout = responseTimeout;
        options.messageResponseClock = &messageClock;
        options.audioInputTimeoutMs = audioInputTimeoutMs;
        clientOwner = makeRemoteDeviceClient ({ 30 }, state, 128, options);
        client = clientOwner.get();
        client->setDeviceListener (&listener);
        client->start();
    }

    bool waitForOpen (std::uint64_t uid)
    {
        return fhtest::pumpUntil (
            [&] {
                return listener.count ("opened") >= 1 && client->getSelectedDeviceUid() == uid
                    && client->isDeviceOpen();
            },
            10s);
    }

    // Lets the client's job thread and the message thread settle.
    void settle (std::chrono::milliseconds duration = 300ms)
    {
        fhtest::pumpUntil ([&] { return client->getNumPendingJobs() == 0; }, 10s);
        fhtest::pumpFor (duration);
        fhtest::pumpUntil ([&] { return client->getNumPendingJobs() == 0; }, 10s);
    }

    static fhemu::EmulatorDevice device (std::uint64_t uid, std::uint32_t product = 30, std::uint16_t version = 125,
                                         std::uint16_t audioClients = 0)
    {
        auto d = fhemu::EmulatorSession::virtualKolvane (uid);
        d.productId = product;
        d.protocolVersion = version;
        d.audioClients = audioClients;
        d.name = "Kolvane " + std::to_string (uid);
        return d;
    }

    // The audio thread's wait for a block: the program's own unless a test chooses another.
    int audioInputTimeoutMs = EngineClientOptions().audioInputTimeoutMs;
    DrivenClock messageClock;      // outlives the client: the destructor stops it
    DrivenClock audioStallClock;   // the stall clock of a test that gives its client one
    std::unique_ptr<fhemu::EmulatorSession> engine;
    std::shared_ptr<PluginState> state = std::make_shared<PluginState>();
    std::unique_ptr<RemoteDeviceClient> clientOwner;
    RemoteDeviceClient* client = nullptr;
    fhtest::RecordingDeviceListener listener { client };
};

}   // namespace fhtest
