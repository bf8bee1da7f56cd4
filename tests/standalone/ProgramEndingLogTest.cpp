// The program of this build ended by a termination signal right after a burst of
// one repeated log line, on the virtual audio device against the engine emulator
// in this process: the burst's summary is in the log, once, with the burst's own
// span and thread, whether the quit ends as usual or a second signal cuts it
// short before any later line of the ending could carry the summary out.
#include "EngineForProgram.h"
#include "ProgramProcess.h"
#include "ShellFixture.h"

#include "foundation/GlobalPreferences.h"

#include <csignal>
#include <iostream>
#include <regex>

using namespace standalonetest;

namespace
{
struct LogEndingSignal
{
    const char* name;
    int signal;
    // A second signal once the quit's first steps are done: the program ends at
    // once, and only what the signal itself wrote out is in the log.
    bool cutShort;
};

class ProgramEndingLog : public EngineForProgram, public ::testing::WithParamInterface<LogEndingSignal>
{
protected:
    ProgramEndingLog()
    {
        GlobalPreferences preferences (true, false);
        preferences.setLogLevel ("info");
    }

    juce::String logText() const
    {
        const auto logs = tempHome.appDataRoot().findChildFiles (juce::File::findFiles, false,
                                                                 "Kolvane_standalone*.log");
        return logs.size() == 1 ? logs[0].loadFileAsString() : juce::String();
    }

    // The thread ("T<id>") of each line holding the text, in order.
    static std::vector<std::string> threadsOfLinesWith (const juce::String& log, const std::string& text)
    {
        static const std::regex thread (" T(\\d+) ");
        std::vector<std::string> threads;
        for (const auto& line : juce::StringArray::fromLines (log))
        {
            const auto s = line.toStdString();
            std::smatch match;
            if (s.find (text) != std::string::npos && std::regex_search (s, match, thread))
                threads.push_back (match[1]);
        }
        return threads;
    }
};
}   // namespace

TEST_P (ProgramEndingLog, ASignalRightAfterABurstLeavesItsSummaryInTheLog)
{
    const auto [name, signal, cutShort] = GetParam();
    const ScopedEnvironment virtualAudio (corvanel::VirtualAudioDeviceType::environmentVariable, "1");
    std::vector<std::string> arguments { fhtest::helperProgram ("burst_program").getFullPathName().toStdString(),
                                         "--port", std::to_string (engine->getMessagePort()) };
    if (cutShort)
        arguments.emplace_back ("--hold-quit");
    ProgramProcess program (arguments);
    ASSERT_TRUE (program.isStarted());
    const auto waitForLine = [&program] (const std::string& line) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
        while (! program.hasLine (line) && program.isRunning() && std::chrono::steady_clock::now() < deadline)
            juce::Thread::sleep (5);
        return program.hasLine (line);
    };
    ASSERT_TRUE (waitForLine ("burst")) << program.output();

    if (cutShort)
    {
        // The summary is due a second after the burst: a quit cut short well within
        // it has the summary in its log only if the signal wrote it out.
        const auto signalled = std::chrono::steady_clock::now();
        program.sendSignal (signal);
        ASSERT_TRUE (waitForLine ("quit held")) << program.output();
        EXPECT_EQ (program.signalAndWait (signal, 60000), 128 + signal) << program.output();
        if (std::chrono::steady_clock::now() - signalled > std::chrono::milliseconds (900))
            std::cout << "The quit took so long that the summary fell due before the second signal\n";
    }
    else
        EXPECT_EQ (program.signalAndWait (signal, 60000), 0) << program.output();

    const auto log = logText();
    const std::string burst = "Burst of one warning before the end";
    const std::string summary = burst + " [repeated 6 times in the last 0.0 s]";
    const auto burstThreads = threadsOfLinesWith (log, burst);
    ASSERT_EQ (burstThreads.size(), 2u) << "the line once and its summary once in\n" << log;
    EXPECT_TRUE (log.contains (summary)) << log;
    EXPECT_EQ (burstThreads[0], burstThreads[1]) << "the summary names another thread than the burst's";
    EXPECT_EQ (log.contains ("Standalone program ends"), ! cutShort) << log;
}

INSTANTIATE_TEST_SUITE_P (Signals, ProgramEndingLog,
                          ::testing::Values (LogEndingSignal { "Term", SIGTERM, false },
                                             LogEndingSignal { "Interrupt", SIGINT, false },
                                             LogEndingSignal { "HangUp", SIGHUP, false },
                                             LogEndingSignal { "TermCutShort", SIGTERM, true },
                                             LogEndingSignal { "InterruptCutShort", SIGINT, true },
                                             LogEndingSignal { "HangUpCutShort", SIGHUP, true }),
                          [] (const auto& info) { return std::string (info.param.name); });
