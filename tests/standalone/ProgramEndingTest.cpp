// The program of this build ended from outside in the middle of a capture, on the
// virtual audio device (recording what it plays) against the engine emulator in
// this process: a termination signal quits it as its close button does, a kill
// leaves capture files whose headers cover what was written up to the last second.
#include "CapturingProgram.h"

#include "support/SanitizerBuild.h"

#include <csignal>
#include <map>

using namespace standalonetest;

namespace
{
class ProgramEnding : public CapturingProgram
{
protected:
    // Waits until the program says it captures and both capture files and the
    // device's recording have headers that count some audio.
    bool waitForCapturedAudio (ProgramProcess& program)
    {
        return waitFor (
            [&] {
                if (! program.hasLine ("capturing") || captureFiles().size() != 2)
                    return false;
                for (const auto& file : allRecordings())
                {
                    const auto header = WavHeader::read (file);
                    if (! header.has_value() || header->dataSize == 0)
                        return false;
                }
                return true;
            },
            fhtest::stretchedForSanitizer (std::chrono::seconds (60)));
    }
};

struct SignalCase
{
    const char* name;
    int signal;
};

class ProgramEndingOnSignal : public ProgramEnding, public ::testing::WithParamInterface<SignalCase>
{
};
}   // namespace

TEST_P (ProgramEndingOnSignal, QuitsAsByTheCloseButtonAndCompletesEveryRecording)
{
    const auto signal = GetParam().signal;
    // The file's time counts whole seconds, and a quick run ends within the second the
    // fixture stored it in: what tells the program's save is what it holds.
    const auto storedBefore = settingsFile.loadFileAsString();
    auto program = startCapturing();
    ASSERT_TRUE (program->isStarted());
    ASSERT_TRUE (waitForCapturedAudio (*program)) << program->output();

    EXPECT_EQ (program->signalAndWait (signal, 60000), 0) << program->output();

    const auto log = logText();
    EXPECT_TRUE (log.contains ("Signal " + juce::String (signal) + " (")) << log;
    for (const auto* line : { "About to shutdown. Goodbye!", "Standalone program ends" })
        EXPECT_TRUE (log.contains (line)) << line << " in\n" << log;
    EXPECT_FALSE (log.contains ("has not ended")) << log;

    EXPECT_NE (settingsFile.loadFileAsString(), storedBefore) << "the settings were not stored on the way out";
    const auto settings = juce::parseXML (settingsFile);
    ASSERT_NE (settings, nullptr);
    juce::StringArray keys;
    for (auto* value : settings->getChildWithTagNameIterator ("VALUE"))
        keys.add (value->getStringAttribute ("name"));
    for (const auto* key : { "filterState", "shouldMuteInput", "windowX", "windowY" })
        EXPECT_TRUE (keys.contains (key)) << key << " in " << keys.joinIntoString (", ");

    const auto files = allRecordings();
    ASSERT_EQ (files.size(), 3);
    for (const auto& file : files)
        expectCompleted (file);
}

INSTANTIATE_TEST_SUITE_P (Signals, ProgramEndingOnSignal,
                          ::testing::Values (SignalCase { "Term", SIGTERM }, SignalCase { "Interrupt", SIGINT },
                                             SignalCase { "HangUp", SIGHUP }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ProgramEnding, AKilledCaptureKeepsEveryFileReadableUpToItsLastHeaderUpdate)
{
    auto program = startCapturing();
    ASSERT_TRUE (program->isStarted());
    ASSERT_TRUE (waitForCapturedAudio (*program)) << program->output();

    // The data sizes each header has shown, until one has been rewritten twice: two
    // more seconds of audio, however long the program takes to capture them.
    std::map<juce::String, std::vector<std::uint32_t>> seen;
    const bool updatedTwice = waitFor (
        [&] {
            bool twice = false;
            for (const auto& file : allRecordings())
            {
                const auto header = WavHeader::read (file);
                if (! header.has_value())
                    continue;
                auto& sizes = seen[file.getFullPathName()];
                if (sizes.empty() || sizes.back() != header->dataSize)
                    sizes.push_back (header->dataSize);
                twice = twice || (file != played && sizes.size() >= 3);
            }
            return twice;
        },
        fhtest::stretchedForSanitizer (std::chrono::seconds (30)));
    ASSERT_TRUE (updatedTwice) << program->output();

    ASSERT_EQ (program->signalAndWait (SIGKILL, 30000), -1);
    ASSERT_FALSE (program->isRunning());

    for (const auto& file : allRecordings())
    {
        const auto header = WavHeader::read (file);
        ASSERT_TRUE (header.has_value()) << file.getFullPathName();
        const auto& sizes = seen[file.getFullPathName()];
        ASSERT_FALSE (sizes.empty()) << file.getFullPathName();
        EXPECT_GE (header->dataSize, sizes.back()) << file.getFullPathName();
        EXPECT_TRUE (header->holdsWholeFrames()) << file.getFullPathName() << ": " << header->dataSize;
        EXPECT_TRUE (header->fitsInFile()) << file.getFullPathName();
        const auto length = readableLength (file);
        ASSERT_TRUE (length.has_value()) << file.getFullPathName();
        EXPECT_EQ (*length, header->dataSize / header->frameBytes()) << file.getFullPathName();
    }
}
