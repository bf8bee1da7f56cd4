#pragma once

// The engine emulator in the test's process, on a free port, with one virtual
// Kolvane, for tests that run the program of this build as a child process.
#include "support/TestEnvironment.h"

#include "EmulatorSession.h"

#include <memory>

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

    std::unique_ptr<fhemu::EmulatorSession> engine;
};
}   // namespace standalonetest
