#pragma once

// The processor from the plug-in factory, with its engine client, worker and
// device model, against an emulated engine that can misbehave and restart. For
// tests of what an engine does to the program.
#include "ModelAgainstProject.h"
#include "ProcessorFixture.h"

#include "engine/EngineLimits.h"
#include "platform/Clock.h"

#include <chrono>
#include <functional>
#include <string>

namespace processortest
{
class EngineStackTest : public ProcessorTest
{
protected:
    EngineStackTest() { startEngine(); }

    ~EngineStackTest() override
    {
        stopProcessor();
        if (engine == nullptr)   // a test ended between an engine's stop and its restart
            engine = std::make_unique<fhemu::EmulatorSession> (fhemu::EmulatorSession::Settings {});
    }

    // A new engine (on the port of the last one, once there was one) listing the
    // device; `prepare` runs before it listens.
    void startEngine (const std::function<void (fhemu::EmulatorSession&)>& prepare = {})
    {
        fhemu::EmulatorSession::Settings settings;
        settings.messagePort = port;
        settings.audio.answerTimeoutMs = 500;
        engine = std::make_unique<fhemu::EmulatorSession> (settings);
        if (prepare)
            prepare (*engine);
        ASSERT_TRUE (engine->start());
        port = engine->getMessagePort();
        engine->addDevice (fhemu::EmulatorSession::virtualKolvane (kUid), false);
    }

    void startProcessor (int audioStallLimitMs = EngineLimits::audioStallLimitMs)
    {
        EngineClientOptions options;
        options.messagePort = port;
        // A test that has the engine leave a message request moves the message clock
        // on (passMessageTimeOut); nothing else gives a request up.
        options.responseTimeout = kMessageTimeout;
        options.messageResponseClock = &messageClock;
        options.audioStallLimitMs = audioStallLimitMs;
        // The stall limit runs on a clock that stands still unless a test moves it on: an
        // engine's stream that a loaded machine keeps off the processor for a while never
        // ends an open in a stall.
        options.audioStallClock = &audioStallClock;
        owner = createPluginProcessor (options, juce::PluginHostType::UnknownHost);
        processor = dynamic_cast<VantuAudioProcessor*> (owner.get());
        ASSERT_NE (processor, nullptr);
    }

    // A request of the message channel waiting for its answer gives up.
    void passMessageTimeOut() { messageClock.advanceMs (static_cast<double> (kMessageTimeout.count())); }

    void stopProcessor()
    {
        owner.reset();
        processor = nullptr;
    }

    fhemu::VirtualProject& project() { return *engine->projectOf (kUid); }
    fhemu::EmulatorSession::OpenDevice* openDevice() { return engine != nullptr ? engine->openDevice (kUid) : nullptr; }
    RemoteDeviceClient& client() { return processor->getEngineClient(); }
    FhAsyncDataWorker& worker() { return processor->getAsyncDataWorker(); }
    Vantu::VantuInterface& model() { return processor->getDeviceInterface(); }

    bool isIdle() { return processor->getNumDeviceJobs() == 0 && worker().pendingRequestCount() == 0; }
    ModelComparison compare() { return compareModelWithProject (model(), project()); }

    // Until the device is open in an open of the engine other than `previous`,
    // the program's open of it has read its model (no jobs and no pending reads
    // alone also holds before the open's reads are posted, and an unchanged model
    // then still equals the project), every read is done and the whole model
    // equals the emulator's project; else what was still missing.
    ::testing::AssertionResult waitForWholeModel (const fhemu::EmulatorSession::OpenDevice* previous = nullptr,
                                                  std::chrono::milliseconds timeout = 20s)
    {
        std::string missing;
        const bool read = fhtest::pumpUntil (
            [&] {
                auto* open = openDevice();
                if (open == nullptr || open == previous)
                    missing = "the engine has not opened the device anew";
                else if (! client().isDeviceOpen())
                    missing = "the device is not open for the program";
                else if (! processor->isDeviceModelRead())
                    missing = "the program's open has not read the model";
                else if (! isIdle())
                    missing = std::to_string (processor->getNumDeviceJobs()) + " device jobs and "
                        + std::to_string (worker().pendingRequestCount()) + " requests still pending";
                else if (const auto comparison = compare(); ! comparison.matches())
                    missing = "the model differs from the device: " + comparison.summary();
                else
                    return true;
                return false;
            },
            timeout);
        if (read)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the whole model was not read in time: " << missing;
    }

    // Blocks the current open's stream has had answered by the program.
    std::uint64_t answeredBlocks()
    {
        auto* open = openDevice();
        return open != nullptr ? open->audio->statistics().answered : 0;
    }

    static constexpr auto kMessageTimeout = 2000ms;

    DrivenClock audioStallClock;   // outlives the processor: the destructor stops it
    int port = 0;
};
}   // namespace processortest
