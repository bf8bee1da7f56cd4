#pragma once

#include "platform/CheckedFileOutputStream.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <memory>

namespace corvanel
{
// A WAV file of float blocks, written by the framework's WAV writer onto a
// CheckedFileOutputStream, with every write and every header rewrite checked.
// The first write that fails ends the file at once: the failure is logged once
// at warning level, naming the file, nothing more is written to it, and its
// header is set from the whole sample frames the file really holds
// (WavFileCompletion), whatever the framework's writer had counted. A file that
// was written whole keeps the framework's header.
//
// One thread at a time: the one that writes, or the one that closes.
class WavFileWriter
{
public:
    // Creates the file (or empties the file of that name) and writes its header.
    // Null when that failed: the log says why, and a file that was made is removed.
    static std::unique_ptr<WavFileWriter> create (const juce::File& file, double sampleRate, int numChannels,
                                                  int bitsPerSample);
    // Closes the file.
    ~WavFileWriter();

    // Appends numSamples frames of the buffer from startSample. False when this or
    // an earlier write failed (the file has ended).
    bool write (const juce::AudioBuffer<float>& source, int startSample, int numSamples);
    // Rewrites the header for what has been written so far, so that a program that
    // is killed leaves a readable file. False when this or an earlier write failed.
    bool flush();
    // Completes the header and closes the file (nothing when it has ended). False
    // when any write to the file failed.
    bool close();

    // 0 while every write went through; else the system's error number of the failure.
    int getError() const noexcept { return stream.getError(); }
    bool hasEnded() const noexcept { return writer == nullptr; }
    int getNumChannels() const noexcept { return numChannels; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    WavFileWriter (const juce::File& file, double sampleRate, int numChannels, int bitsPerSample);
    // Writes out and closes the file; after a failure, logs it and completes the file.
    bool end();

    CheckedFileOutputStream stream;
    std::unique_ptr<juce::AudioFormatWriter> writer;   // writes to stream
    const double sampleRate;
    const int numChannels;
    const int frameBytes;
    std::int64_t dataOffset = 0;   // where the samples start: the header's length

    JUCE_DECLARE_NON_COPYABLE (WavFileWriter)
};
}   // namespace corvanel
