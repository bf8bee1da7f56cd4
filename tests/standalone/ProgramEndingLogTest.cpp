// The program of this build ended by a termination signal right after a burst of
// one repeated log line, on the virtual audio device against the engine emulator
// in this process: the burst's summary is in the log, once, with the burst's own
// span and thread.
#include "EngineForProgram.h"
#include "ProgramProcess.h"
#include "ShellFixture.h"

#include "foundation/GlobalPreferences.h"

#include <csignal>
#include <regex>

using namespace standalonetest;

namespace
{
struct LogEndingSignal
{
    const char* name;
    int signal;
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
    const ScopedEnvironment virtualAudio (corvanel::VirtualAudioDeviceType::environmentVariable, "1");
    ProgramProcess program ({ fhtest::helperProgram ("burst_program").getFullPathName().toStdString(), "--port",
                              std::to_string (engine->getMessagePort()) });
    ASSERT_TRUE (program.isStarted());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (! program.hasLine ("burst") && program.isRunning() && std::chrono::steady_clock::now() < deadline)
        juce::Thread::sleep (5);
    ASSERT_TRUE (program.hasLine ("burst")) << program.output();

    EXPECT_EQ (program.signalAndWait (GetParam().signal, 60000), 0) << program.output();

    const auto log = logText();
    const std::string burst = "Burst of one warning before the end";
    const std::string summary = burst + " [repeated 6 times in the last 0.0 s]";
    const auto burstThreads = threadsOfLinesWith (log, burst);
    ASSERT_EQ (burstThreads.size(), 2u) << "the line once and its summary once in\n" << log;
    EXPECT_TRUE (log.contains (summary)) << log;
    EXPECT_EQ (burstThreads[0], burstThreads[1]) << "the summary names another thread than the burst's";
    EXPECT_TRUE (log.contains ("Standalone program ends")) << log;
}

INSTANTIATE_TEST_SUITE_P (Signals, ProgramEndingLog,
                          ::testing::Values (LogEndingSignal { "Term", SIGTERM },
                                             LogEndingSignal { "Interrupt", SIGINT },
                                             LogEndingSignal { "HangUp", SIGHUP }),
                          [] (const auto& info) { return std::string (info.param.name); });
