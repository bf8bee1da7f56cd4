// The program of this build capturing under a file-size limit (RLIMIT_FSIZE, as
// `ulimit -f` sets it) that its recordings reach within a second, against the
// engine emulator in this process, with a settings file already larger than the
// limit: a write past the limit fails instead of ending the program, so the
// capture stops by itself and its panel says why, every recording is left whole,
// each save of the settings file fails and leaves the file as it was with no
// temporary beside it, and the program ends with status 0.
#include "CapturingProgram.h"

#include "ui/capture/AudioCaptureControlPanel.h"

#include <cerrno>
#include <csignal>
#include <cstring>

namespace
{
class CaptureUnderFileSizeLimit : public standalonetest::CapturingProgram
{
protected:
    // About half a second of the main bus (two channels of 24 bits at 48 kHz);
    // far more than the program's log takes meanwhile.
    static constexpr rlim_t fileSizeLimit = 160 * 1024;
};
}   // namespace

TEST_F (CaptureUnderFileSizeLimit, TheCaptureStopsSaysWhyAndEveryFileIsLeftWholeWhileTheProgramRunsOn)
{
    // Other programs' settings in the shell's settings file make it larger than the limit.
    {
        StandaloneSettingsFile stored (settingsFile);
        stored.getSettings().setValue ("AnotherProgramsNotes", juce::String::repeatedString ("notes ", 40000));
        stored.saveIfNeeded();
    }
    ASSERT_GT (settingsFile.getSize(), (juce::int64) fileSizeLimit);
    juce::MemoryBlock settingsBefore;
    ASSERT_TRUE (settingsFile.loadFileAsData (settingsBefore));

    auto program = startCapturing (fileSizeLimit);
    ASSERT_TRUE (program->isStarted());
    const auto startWait = fhtest::stretchedForSanitizer (std::chrono::seconds (60));
    ASSERT_TRUE (waitFor ([&] { return program->hasLine ("capturing") || ! program->isRunning(); }, startWait));
    ASSERT_TRUE (program->hasLine ("capturing")) << "ended by signal " << program->endingSignal() << "\n"
                                                 << program->output();

    const auto stopped = "stopped: " + AudioCaptureControlPanel::writeFailureWarning (EFBIG).toStdString();
    EXPECT_TRUE (waitFor ([&] { return program->hasLine (stopped) || ! program->isRunning(); },
                          fhtest::stretchedForSanitizer (std::chrono::seconds (30))))
        << program->output();
    EXPECT_TRUE (program->hasLine (stopped)) << program->output();
    ASSERT_TRUE (program->isRunning()) << "ended by signal " << program->endingSignal() << "\n" << program->output();

    // The program saves the settings file as it ends (the window's position).
    EXPECT_EQ (program->signalAndWait (SIGTERM, 60000), 0) << program->output();

    const auto files = allRecordings();
    ASSERT_EQ (files.size(), 3);
    for (const auto& file : files)
    {
        expectCompleted (file);
        EXPECT_LE (file.getSize(), (juce::int64) fileSizeLimit) << file.getFullPathName();
    }

    juce::MemoryBlock settingsAfter;
    ASSERT_TRUE (settingsFile.loadFileAsData (settingsAfter));
    EXPECT_TRUE (settingsAfter == settingsBefore) << "the settings file was changed";
    const auto log = logText();
    EXPECT_TRUE (log.contains ("The settings file " + settingsFile.getFullPathName() + " cannot be saved")) << log;
    EXPECT_TRUE (log.contains (std::strerror (EFBIG))) << log;
    const auto temporaries = settingsFile.getParentDirectory().findChildFiles (
        juce::File::findFilesAndDirectories, false, settingsFile.getFileName() + ".saving-*");
    EXPECT_TRUE (temporaries.isEmpty()) << temporaries[0].getFullPathName();
}
