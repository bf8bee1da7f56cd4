#pragma once

// The engine emulator in the test's process, on a free port, with one virtual
// Kolvane, for tests that run the program of this build as a child process.
#include "ProgramProcess.h"
#include "support/SanitizerBuild.h"
#include "support/TestEnvironment.h"

#include "EmulatorSession.h"

#include <chrono>
#include <memory>
#include <thread>

namespace standalonetest
{
class EngineForProgram : public fhtest::AppTest
{
protected:
    EngineForProgram()
    {
        fhemu::EmulatorSession::Settings settings;
        settings.messagePort = 0;
        engine = std::make_unique<fhemu::EmulatorSession> (settings);
        if (engine->start())
            engine->addDevice (fhemu::EmulatorSession::virtualKolvane (0x5ca1), false);
    }
    ~EngineForProgram() override { engine->stop(); }

    // Whether the program came as far as asking the engine for its device (its
    // window is up then) while it kept running; requestsBefore is how many the
    // engine had from programs run before it.
    bool waitUntilConnected (ProgramProcess& program, int requestsBefore = 0)
    {
        const auto deadline = std::chrono::steady_clock::now()
            + fhtest::stretchedForSanitizer (std::chrono::seconds (60));
        while (engine->numConnectionRequests() <= requestsBefore)
        {
            if (! program.isRunning() || std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
        return program.isRunning();
    }

    std::unique_ptr<fhemu::EmulatorSession> engine;
};
}   // namespace standalonetest
