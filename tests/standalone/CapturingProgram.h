#pragma once

// The capturing helper program (tests/helpers/capturing_program.cpp) of this build
// against the engine emulator in the test's process: the standalone program on the
// virtual audio device, which records what it plays, capturing the main bus
// (stereo) and the first track (mono) into a folder of the test's own.
#include "EngineForProgram.h"
#include "ProgramProcess.h"
#include "ShellFixture.h"
#include "WavHeader.h"

#include "foundation/GlobalPreferences.h"

#include <chrono>
#include <functional>
#include <optional>

namespace standalonetest
{
class CapturingProgram : public EngineForProgram
{
protected:
    CapturingProgram()
    {
        placeRecordingsIn (tempHome.home());
        // Two buses captured: the main (stereo) and the first track (mono).
        StandaloneSettingsFile stored ("Kolvane");
        stored.getSettings().setValue (StandaloneSettingsFile::Keys::captureBus + "0", true);
        stored.getSettings().setValue (StandaloneSettingsFile::Keys::captureBus + "1", true);
        stored.saveIfNeeded();
        settingsFile = stored.getFile();
    }

    // The captures go to `folder`/captures, the device's recording to `folder`/played.wav.
    void placeRecordingsIn (const juce::File& folder)
    {
        captures = folder.getChildFile ("captures");
        played = folder.getChildFile ("played.wav");
        captures.createDirectory();
        GlobalPreferences preferences (true, false);
        preferences.setLogLevel ("info");
        preferences.setAudioCaptureFolder (captures.getFullPathName());
    }

    // The program, with the file-size limit given (none unless given).
    std::unique_ptr<ProgramProcess> startCapturing (rlim_t fileSizeLimit = ProgramProcess::noFileSizeLimit)
    {
        const ScopedEnvironment virtualAudio (corvanel::VirtualAudioDeviceType::environmentVariable,
                                              "wav=" + played.getFullPathName());
        return std::make_unique<ProgramProcess> (
            std::vector<std::string> { fhtest::helperProgram ("capturing_program").getFullPathName().toStdString(),
                                       "--port", std::to_string (engine->getMessagePort()) },
            fileSizeLimit);
    }

    juce::Array<juce::File> captureFiles() const
    {
        return captures.findChildFiles (juce::File::findFiles, false, "*.wav");
    }

    // The capture files and the device's recording.
    juce::Array<juce::File> allRecordings() const
    {
        auto files = captureFiles();
        files.add (played);
        return files;
    }

    static bool waitFor (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (! condition())
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            juce::Thread::sleep (20);
        }
        return true;
    }

    juce::String logText() const
    {
        const auto logs = tempHome.appDataRoot().findChildFiles (juce::File::findFiles, false,
                                                                 "Kolvane_standalone*.log");
        return logs.size() == 1 ? logs[0].loadFileAsString() : juce::String();
    }

    static std::optional<std::int64_t> readableLength (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            return std::nullopt;
        return reader->lengthInSamples;
    }

    // A recording the program completed: its header ends where the file ends and
    // counts the whole frames it holds, which a reader finds, and some audio.
    static void expectCompleted (const juce::File& file)
    {
        SCOPED_TRACE (file.getFullPathName());
        const auto header = WavHeader::read (file);
        ASSERT_TRUE (header.has_value());
        EXPECT_TRUE (header->agreesWithLength())
            << "data " << header->dataSize << " of a file of " << header->fileLength;
        EXPECT_TRUE (header->holdsWholeFrames());
        const auto length = readableLength (file);
        ASSERT_TRUE (length.has_value());
        EXPECT_EQ (*length, header->dataSize / header->frameBytes());
        EXPECT_GT (*length, 0);
    }

    juce::File captures, played;
    juce::File settingsFile;
};
}   // namespace standalonetest
