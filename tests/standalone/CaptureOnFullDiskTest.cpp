// The program of this build capturing onto a small memory file system that fills
// up, on the virtual audio device whose recording goes to the same disk, against
// the engine emulator in this process: the capture stops by itself and its panel
// says why, each file that could not be written is named in the log once, every
// recording is left whole, and the program runs on and ends with status 0.
#include "CapturingProgram.h"

#include "support/FullDisk.h"
#include "ui/capture/AudioCaptureControlPanel.h"

#include <cerrno>
#include <csignal>

namespace
{
class CaptureOnFullDisk : public standalonetest::CapturingProgram
{
};
}   // namespace

TEST_F (CaptureOnFullDisk, TheCaptureStopsSaysWhyAndLeavesWholeFilesWhileTheProgramRunsOn)
{
    // The device's recording fills the disk from the program's start on, some 265 kB
    // a second (two channels of 24 bits at 44.1 kHz): the disk has room for it for as
    // long as the capture may take to start, or the start would find no room for the
    // capture's headers however slow the build.
    const auto startWait = fhtest::stretchedForSanitizer (std::chrono::seconds (60));
    const auto folder = tempHome.home().getChildFile ("disk");
    fhtest::ScopedSmallFileSystem disk (folder, (std::size_t) (startWait.count() / 1000 + 10) * 300 * 1024);
    if (! disk.isMounted())
        GTEST_SKIP() << disk.problem() << ": a full file system needs the right to mount one (root)";
    placeRecordingsIn (folder);
    auto program = startCapturing();
    ASSERT_TRUE (program->isStarted());
    ASSERT_TRUE (waitFor ([&] { return program->hasLine ("capturing") || ! program->isRunning(); }, startWait));
    ASSERT_TRUE (program->hasLine ("capturing")) << program->output();

    // Every file has its header; the disk fills up now.
    ASSERT_TRUE (disk.fillUp());
    const auto stopped = "stopped: " + AudioCaptureControlPanel::writeFailureWarning (ENOSPC).toStdString();
    EXPECT_TRUE (waitFor ([&] { return program->hasLine (stopped) || ! program->isRunning(); },
                          fhtest::stretchedForSanitizer (std::chrono::seconds (30))))
        << program->output();
    EXPECT_TRUE (program->hasLine (stopped)) << program->output();
    ASSERT_TRUE (program->isRunning()) << program->output();
    juce::Thread::sleep (500);   // the program plays on with the device's recording ended too

    EXPECT_EQ (program->signalAndWait (SIGTERM, 60000), 0) << program->output();

    // The log, at the default level "off", names every file of the stopped capture in
    // one line, and each file whose write failed in one more (the device's recording
    // went on writing, so it failed too; a capture file whose last blocks still
    // fitted did not).
    const auto log = juce::StringArray::fromLines (logText());
    juce::StringArray stops;
    for (const auto& line : log)
        if (line.contains ("each of its 2 audio files keeps"))
            stops.add (line);
    ASSERT_EQ (stops.size(), 1) << log.joinIntoString ("\n");
    const auto failureLinesNaming = [&log] (const juce::File& file) {
        int count = 0;
        for (const auto& line : log)
            count += line.contains (file.getFullPathName() + " could not be written") ? 1 : 0;
        return count;
    };
    const auto files = allRecordings();
    ASSERT_EQ (files.size(), 3);
    int captureLines = 0;
    for (const auto& file : files)
    {
        expectCompleted (file);
        const auto lines = failureLinesNaming (file);
        EXPECT_LE (lines, 1) << file.getFullPathName();
        if (file != played)
        {
            captureLines += lines;
            EXPECT_TRUE (stops[0].contains (file.getFullPathName())) << file.getFullPathName();
        }
    }
    EXPECT_EQ (failureLinesNaming (played), 1);
    EXPECT_GE (captureLines, 1);
}
