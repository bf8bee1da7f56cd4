#include "ProgramProcess.h"

#include "support/TestEnvironment.h"

#include "EmulatorSession.h"
#include "VirtualProject.h"

#include <boost/interprocess/sync/named_semaphore.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;
using standalonetest::ProgramProcess;

namespace
{
bool waitFor (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for (10ms);
    }
    return true;
}

int countLines (const ProgramProcess& program, const std::string& line)
{
    int n = 0;
    for (const auto& l : program.lines())
        n += l == line ? 1 : 0;
    return n;
}

// An engine emulator in this process with the virtual Kolvane and its project.
class Engine
{
public:
    explicit Engine (int port, fhemu::EmulatorAudioStream::Settings audio = {})
    {
        fhemu::EmulatorSession::Settings settings;
        settings.messagePort = port;
        settings.audio = audio;
        session = std::make_unique<fhemu::EmulatorSession> (settings);
        session->setOpenHook ([this] (fhemu::EmulatorSession::OpenDevice& open) {
            const std::lock_guard lock (streamMutex);
            streamName = open.audio->getName();
        });
        started = session->start();
        if (started)
            session->addDevice (kolvane, true);
    }

    // The session's threads end first: its open hook writes the stream's name.
    ~Engine() { session.reset(); }

    // The name of the audio stream the latest open made; empty before the first.
    std::string latestStream() const
    {
        const std::lock_guard lock (streamMutex);
        return streamName;
    }

    fhemu::VirtualProject& project() { return *session->projectOf (kolvane.uid); }

    // Announces a change made at the device to the program; false while the device is not open.
    bool announce (const std::vector<fhemu::DeviceNotification>& notifications)
    {
        auto* open = session->openDevice (kolvane.uid);
        return open != nullptr && open->device != nullptr && open->device->announce (notifications);
    }

    const fhemu::EmulatorDevice kolvane = fhemu::EmulatorSession::virtualKolvane();
    std::unique_ptr<fhemu::EmulatorSession> session;
    bool started = false;

private:
    mutable std::mutex streamMutex;
    std::string streamName;
};

bool semaphoreExists (const std::string& name)
{
    try
    {
        boost::interprocess::named_semaphore (boost::interprocess::open_only, name.c_str());
        return true;
    }
    catch (const boost::interprocess::interprocess_exception&)
    {
        return false;
    }
}

std::vector<std::string> programArguments (int port)
{
    return { FH_PROGRAM_PATH, "--engine-session", "--port", std::to_string (port) };
}

const std::string following = "Following changes (Ctrl+C stops)";
}   // namespace

// The program's engine-session client against an engine emulator in this
// process: it opens the virtual Kolvane, prints the model it reads, then one
// line for each change made at the device; Ctrl+C ends it cleanly.
TEST (EngineSessionProgram, PrintsTheModelAndFollowsItsChanges)
{
    fhtest::ScopedTempHome home;
    Engine engine (0);
    ASSERT_TRUE (engine.started);
    engine.project().renameKit ("PROGRAM KIT");
    const auto oldLevel = static_cast<int> (std::lround (engine.project().getTrackLevel (2) / 256.0));
    const auto oldName = engine.project().getSound (1).setup.name;

    ProgramProcess program (programArguments (engine.session->getMessagePort()));
    ASSERT_TRUE (program.isStarted());
    ASSERT_TRUE (waitFor ([&] { return program.hasLine ("Kit 'PROGRAM KIT'"); }, 20000ms)) << program.output();
    ASSERT_TRUE (waitFor ([&] { return program.hasLine (following); }, 10000ms)) << program.output();

    ASSERT_TRUE (engine.announce (engine.project().setTrackLevel (2, 80 * 256)));
    EXPECT_TRUE (waitFor ([&] { return program.hasLine ("T3 level " + std::to_string (oldLevel) + " -> 80"); }, 10000ms))
        << program.output();
    ASSERT_TRUE (engine.announce (engine.project().renameSound (1, "CLAP")));
    EXPECT_TRUE (waitFor ([&] { return program.hasLine ("T2 sound '" + oldName + "' -> 'CLAP'"); }, 10000ms))
        << program.output();

    EXPECT_EQ (program.interruptAndWait (20000), 0) << program.output();
    EXPECT_TRUE (program.hasLine ("Stopping")) << program.output();
}

// The engine goes away while the model is followed: the program says so, keeps
// waiting, and shows the model again when the engine is back on the same port.
TEST (EngineSessionProgram, WaitsForAnEngineThatWentAwayAndShowsTheModelAgain)
{
    fhtest::ScopedTempHome home;
    auto first = std::make_unique<Engine> (0);
    ASSERT_TRUE (first->started);
    const int port = first->session->getMessagePort();
    first->project().renameKit ("FIRST KIT");

    ProgramProcess program (programArguments (port));
    ASSERT_TRUE (program.isStarted());
    ASSERT_TRUE (waitFor ([&] { return program.hasLine ("Kit 'FIRST KIT'"); }, 20000ms)) << program.output();
    ASSERT_TRUE (waitFor ([&] { return program.hasLine (following); }, 10000ms)) << program.output();

    first.reset();
    EXPECT_TRUE (waitFor (
        [&] { return program.hasLine ("Engine gone: waiting for it on port " + std::to_string (port)); }, 20000ms))
        << program.output();
    EXPECT_TRUE (waitFor ([&] { return program.hasLine ("Kolvane closed: waiting for it to open again"); }, 20000ms))
        << program.output();

    Engine second (port);
    ASSERT_TRUE (second.started);
    second.project().renameKit ("SECOND KIT");
    EXPECT_TRUE (waitFor ([&] { return program.hasLine ("Kit 'SECOND KIT'"); }, 20000ms)) << program.output();
    EXPECT_TRUE (waitFor ([&] { return countLines (program, following) == 2; }, 10000ms)) << program.output();

    EXPECT_EQ (program.interruptAndWait (20000), 0) << program.output();
}

// The engine answers every read unusably for a tenth of a second as the device
// opens (of the wrong type, undecodable, empty), then well: the reads answered
// badly are sent again at their deadline (30 s), and the program prints the
// engine's model then; it never prints the model's defaults as the device's.
TEST (EngineSessionProgram, ABurstOfUnusableAnswersDelaysTheModelAndNeverShowsDefaults)
{
    using Behaviour = fhemu::EmulatorReadResponder::Behaviour;
    fhtest::ScopedTempHome home;
    Engine engine (0);
    ASSERT_TRUE (engine.started);
    engine.project().renameKit ("PROGRAM KIT");
    std::atomic<fhemu::EmulatorReadResponder*> responder { nullptr };
    engine.session->setOpenHook ([&responder] (fhemu::EmulatorSession::OpenDevice& open) {
        open.device->getResponder().answerUnusably (
            { Behaviour::wrongType, Behaviour::corruptCompressed, Behaviour::emptyCompressed }, 100ms);
        responder = &open.device->getResponder();
    });

    ProgramProcess program (programArguments (engine.session->getMessagePort()));
    ASSERT_TRUE (program.isStarted());
    ASSERT_TRUE (waitFor ([&] { return program.hasLine ("Kit 'PROGRAM KIT'"); }, 60000ms)) << program.output();
    // The model is printed whole before the changes are followed.
    ASSERT_TRUE (waitFor ([&] { return program.hasLine (following); }, 10000ms)) << program.output();
    ASSERT_NE (responder.load(), nullptr);
    EXPECT_GT (responder.load()->numUnusableAnswers(), 0);
    EXPECT_EQ (program.output().find ("'NEW KIT'"), std::string::npos) << program.output();
    EXPECT_EQ (program.output().find ("'NEW SOUND'"), std::string::npos) << program.output();
    EXPECT_EQ (countLines (program, following), 1) << program.output();

    EXPECT_EQ (program.interruptAndWait (20000), 0) << program.output();
    engine.session->setOpenHook ({});
}

// Every termination signal ends the session as Ctrl+C does, a closed terminal's
// (SIGHUP) too: the device is closed and the semaphores the session had to make
// (this engine leaves them to its client) are removed, not left in /dev/shm.
namespace
{
struct EndingSignal
{
    const char* name;
    int signal;
};

void PrintTo (const EndingSignal& ending, std::ostream* out)
{
    *out << ending.name;
}

class EngineSessionEnding : public ::testing::TestWithParam<EndingSignal>
{
};
}   // namespace

TEST_P (EngineSessionEnding, EndsCleanlyAndRemovesTheSemaphoresItMade)
{
    fhtest::ScopedTempHome home;
    fhemu::EmulatorAudioStream::Settings audio;
    audio.makeSemaphores = false;
    Engine engine (0, audio);
    ASSERT_TRUE (engine.started);

    ProgramProcess program (programArguments (engine.session->getMessagePort()));
    ASSERT_TRUE (program.isStarted());
    std::string stream;
    ASSERT_TRUE (waitFor (
        [&] {
            stream = engine.latestStream();
            return ! stream.empty() && semaphoreExists (stream + "_IA") && semaphoreExists (stream + "_OA");
        },
        20000ms))
        << program.output();

    EXPECT_EQ (program.signalAndWait (GetParam().signal, 20000), 0) << program.output();
    EXPECT_TRUE (program.hasLine ("Stopping")) << program.output();
    // (An open after the one seen, should the stream have been given up meanwhile, is looked at too.)
    for (const auto& name : { stream, engine.latestStream() })
        for (const char* suffix : { "_IA", "_OA" })
        {
            EXPECT_FALSE (semaphoreExists (name + suffix)) << name + suffix;
            boost::interprocess::named_semaphore::remove ((name + suffix).c_str());
        }
}

INSTANTIATE_TEST_SUITE_P (Signals, EngineSessionEnding,
                          ::testing::Values (EndingSignal { "Interrupt", SIGINT }, EndingSignal { "Term", SIGTERM },
                                             EndingSignal { "HangUp", SIGHUP }),
                          [] (const auto& info) { return std::string (info.param.name); });
