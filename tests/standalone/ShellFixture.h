#pragma once

// The standalone shell in this process: the engine emulator with the virtual
// Kolvane on a free port, the program's virtual audio device (through
// FERNHOLLOW_VIRTUAL_AUDIO), the program's editor and a standalone settings file
// in the test's temporary home.
#include "engine/EngineLimits.h"
#include "foundation/StandaloneSettingsFile.h"
#include "platform/Clock.h"
#include "processor/AudioRecorderCollection.h"
#include "processor/CommonAudioProcessor.h"
#include "standalone/StandaloneFilterWindow.h"
#include "standalone/VirtualAudioDeviceType.h"
#include "support/DrivenClockSteps.h"
#include "support/SanitizerBuild.h"
#include "support/TestEnvironment.h"
#include "ui/editor/frame/PluginAudioProcessorEditor.h"

#include "EmulatorSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace standalonetest
{
using namespace std::chrono_literals;

// Sets an environment variable for the object's lifetime.
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* name, const juce::String& value) : key (name)
    {
        if (const auto* old = std::getenv (name))
            previous = old;
        ::setenv (name, value.toRawUTF8(), 1);
    }
    ~ScopedEnvironment()
    {
        if (previous.has_value())
            ::setenv (key.c_str(), previous->c_str(), 1);
        else
            ::unsetenv (key.c_str());
    }

private:
    std::string key;
    std::optional<std::string> previous;
};

class ShellTest : public fhtest::AppTest
{
protected:
    static constexpr std::uint64_t kUid = 0x5eed;

    ShellTest()
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
        fhemu::EmulatorSession::Settings settings;
        settings.messagePort = 0;
        engine = std::make_unique<fhemu::EmulatorSession> (settings);
        if (engine->start())
            engine->addDevice (fhemu::EmulatorSession::virtualKolvane (kUid), false);
        corvanel::StandalonePluginHolder::engineClientOptions().messagePort = engine->getMessagePort();
        corvanel::StandalonePluginHolder::engineClientOptions().responseTimeout = fhtest::stretchedForSanitizer (
            3000ms);
        corvanel::StandalonePluginHolder::engineClientOptions().messageResponseClock = &messageClock;
        installPluginEditor();
        settingsFile = std::make_unique<StandaloneSettingsFile> ("Kolvane");
    }

    ~ShellTest() override
    {
        window.reset();
        settingsFile.reset();
        engine->stop();
        corvanel::StandalonePluginHolder::engineClientOptions() = {};
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
    }

    // The main window as the application makes it, on the virtual device with the options' text.
    void openWindow (const juce::String& deviceOptions = "1")
    {
        const ScopedEnvironment virtualAudio (corvanel::VirtualAudioDeviceType::environmentVariable, deviceOptions);
        window = std::make_unique<corvanel::StandaloneFilterWindow> ("Kolvane", juce::Colour (0xFF000000), &settings(),
                                                                     juce::String(), &maxBufferSize);
        window->setVisible (true);
    }

    void closeWindow() { window.reset(); }

    SettingsFile& settings() { return settingsFile->getSettings(); }
    corvanel::StandalonePluginHolder& holder() { return window->getPluginHolder(); }
    juce::AudioDeviceManager& deviceManager() { return holder().getDeviceManager(); }
    CommonAudioProcessor& processor() { return *dynamic_cast<CommonAudioProcessor*> (holder().getProcessor()); }
    corvanel::StandaloneFilterWindow::MainContentComponent& content()
    {
        return *dynamic_cast<corvanel::StandaloneFilterWindow::MainContentComponent*> (window->getContentComponent());
    }
    corvanel::VirtualAudioDeviceType& virtualType()
    {
        return *dynamic_cast<corvanel::VirtualAudioDeviceType*> (deviceManager().getAvailableDeviceTypes()[0]);
    }
    std::int64_t blocksRun()
    {
        auto* device = virtualType().getOpenDevice();
        return device != nullptr ? device->getBlocksRun() : 0;
    }
    bool waitForAudio (std::chrono::milliseconds timeout = 10000ms)
    {
        const auto before = blocksRun();
        return fhtest::pumpUntil ([&] { return blocksRun() > before + 4; }, timeout);
    }
    bool waitForDeviceStream (std::chrono::milliseconds timeout = 20000ms)
    {
        return fhtest::pumpUntil (
            [&] {
                auto* open = engine->openDevice (kUid);
                return open != nullptr && open->audio != nullptr && processor().getEngineClient().isDeviceOpen();
            },
            timeout);
    }

    // For tests on the driven clock: the engine's stream, the processor and the virtual
    // device (set up with this fixture's drivenClock) follow the clock the test moves.
    // Opens the virtual device on the driven clock with the options' text and the given
    // input channels, and waits until the engine's stream runs at both ends.
    fhemu::EmulatorAudioStream* openOnDrivenClock (const juce::String& deviceOptions, int inputChannelBits = 0)
    {
        fhemu::EmulatorAudioStream::Settings audio;
        audio.clockMs = [this] { return drivenClock.nowMs(); };
        audio.answerTimeoutMs = 5000;   // a busy machine answers late, never not at all
        engine->setAudioSettings (audio);
        // The program closes an audio connection that gets no block for 5 s, and a slow
        // machine may take longer to open the window and the device: until both ends
        // run, the clock moves on its own, a millisecond each millisecond.
        std::atomic<bool> settingUp { true };
        std::thread ticker ([&] {
            while (settingUp)
            {
                drivenClock.advanceMs (1.0);
                std::this_thread::sleep_for (1ms);
            }
        });
        // The program's watchdog on a connection without blocks counts real time, while the
        // driven clock stands still whenever the test's own thread is busy: a sanitizer's
        // message-loop pass (a repaint) may take the whole 5 s.
        corvanel::StandalonePluginHolder::engineClientOptions().audioStallLimitMs = static_cast<int> (
            fhtest::stretchedForSanitizer (std::chrono::milliseconds (EngineLimits::audioStallLimitMs)).count());
        const auto opened = [&]() -> fhemu::EmulatorAudioStream* {
            // No device plays until the processor and the device follow the driven clock.
            openWindow ("fail=1");
            processor().setClock (drivenClock);
            auto options = corvanel::VirtualAudioDeviceOptions::fromText (deviceOptions);
            options.outputRecording = drivenOutputRecording;
            options.clock = &drivenClock;
            virtualType().setOptions (options);
            auto setup = deviceManager().getAudioDeviceSetup();
            setup.outputDeviceName = corvanel::VirtualAudioDeviceType::deviceName;
            setup.useDefaultOutputChannels = true;
            if (inputChannelBits != 0)
            {
                setup.inputDeviceName = setup.outputDeviceName;
                setup.useDefaultInputChannels = false;
                setup.inputChannels = inputChannelBits;
            }
            if (! deviceManager().setAudioDeviceSetup (setup, true).isEmpty() || ! waitForDeviceStream())
                return nullptr;
            return engine->openDevice (kUid)->audio.get();
        }();
        settingUp = false;
        ticker.join();
        // Half-millisecond offsets keep every step clear of the blocks' deadlines.
        drivenStartMs = std::floor (drivenClock.nowMs()) + 0.5;
        drivenClock.setMs (drivenStartMs);
        return opened;
    }

    // Moves the driven clock on by ms, a millisecond at a time, each time once the
    // engine's stream and the virtual device have done what fell due, running the
    // message loop meanwhile. False when either stopped following the clock.
    bool drive (fhemu::EmulatorAudioStream& stream, double ms)
    {
        const auto caughtUp = [&] (double now) {
            auto* device = virtualType().getOpenDevice();
            return stream.statistics().waitingForMs > now && device != nullptr && device->getWaitingForMs() > now;
        };
        const auto describeStall = [&] (double now) {
            auto* open = engine->openDevice (kUid);
            auto* device = virtualType().getOpenDevice();
            std::ostringstream out;
            out << "the engine's stream or the device stopped at " << now - drivenStartMs
                << " ms: the stream waits for " << stream.statistics().waitingForMs - drivenStartMs << " ms"
                << (open == nullptr || open->audio.get() != &stream ? " (the device was opened again)" : "")
                << ", the device for " << (device != nullptr ? device->getWaitingForMs() - drivenStartMs : -1.0)
                << " ms";
            return out.str();
        };
        return fhtest::stepDrivenClock (drivenClock, ms, nullptr, caughtUp, describeStall)
            != fhtest::DrivenRun::stalled;
    }

    int maxBufferSize = 512;
    // The driven clock outlives the engine whose stream reads it.
    DrivenClock drivenClock;
    double drivenStartMs = 0.0;
    // The message channel's response time-out runs on it, which stands still: a request
    // the engine answers is never given up, however busy the machine is.
    DrivenClock messageClock;
    juce::File drivenOutputRecording;   // where the device on the driven clock writes its output (none when empty)
    std::unique_ptr<fhemu::EmulatorSession> engine;
    std::unique_ptr<StandaloneSettingsFile> settingsFile;
    std::unique_ptr<corvanel::StandaloneFilterWindow> window;
};
}   // namespace standalonetest
