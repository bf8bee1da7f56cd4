#include "processor/WavFileWriter.h"

#include "foundation/Logger.h"
#include "processor/WavFileCompletion.h"

#include <cstring>

namespace corvanel
{
namespace
{
    // The framework's writer deletes the stream it is given: it gets one that writes
    // to the stream the file writer keeps, whose failure can be read after it is gone.
    class StreamLentToFrameworkWriter final : public juce::OutputStream
    {
    public:
        explicit StreamLentToFrameworkWriter (juce::OutputStream& streamToUse) : target (streamToUse) {}

        void flush() override { target.flush(); }
        bool setPosition (juce::int64 newPosition) override { return target.setPosition (newPosition); }
        juce::int64 getPosition() override { return target.getPosition(); }
        bool write (const void* data, std::size_t numBytes) override { return target.write (data, numBytes); }

    private:
        juce::OutputStream& target;
    };

    std::string pathOf (const juce::File& file)
    {
        return file.getFullPathName().toStdString();
    }
}   // namespace

WavFileWriter::WavFileWriter (const juce::File& file, double rate, int channels, int bitsPerSample)
    : stream (file), sampleRate (rate), numChannels (channels), frameBytes (channels * bitsPerSample / 8)
{
}

std::unique_ptr<WavFileWriter> WavFileWriter::create (const juce::File& file, double sampleRate, int numChannels,
                                                      int bitsPerSample)
{
    std::unique_ptr<WavFileWriter> result (new WavFileWriter (file, sampleRate, numChannels, bitsPerSample));
    auto& stream = result->stream;
    if (! stream.openedOk())
    {
        FH_LOG (spdlog::level::warn, "The audio file {} cannot be created: {}", pathOf (file),
                std::strerror (stream.getError()));
        return nullptr;
    }

    auto lent = std::make_unique<StreamLentToFrameworkWriter> (stream);
    juce::WavAudioFormat wav;
    result->writer.reset (
        wav.createWriterFor (lent.get(), sampleRate, static_cast<unsigned int> (numChannels), bitsPerSample, {}, 0));
    if (result->writer != nullptr)
        lent.release();   // the writer owns it
    result->dataOffset = stream.getPosition();
    stream.flush();   // the header goes to the disk now: a start on a full disk fails here
    if (result->writer == nullptr || stream.getError() != 0)
    {
        const auto problem = result->writer == nullptr ? juce::String ("no WAV writer for this format")
                                                       : juce::String (std::strerror (stream.getError()));
        FH_LOG (spdlog::level::warn, "The audio file {} cannot be written: {}", pathOf (file), problem.toStdString());
        result->writer.reset();
        stream.close();
        if (! file.deleteFile())
            FH_LOG (spdlog::level::warn, "The unwritten audio file {} cannot be removed", pathOf (file));
        return nullptr;
    }
    return result;
}

WavFileWriter::~WavFileWriter()
{
    close();
}

bool WavFileWriter::write (const juce::AudioBuffer<float>& source, int startSample, int numSamples)
{
    if (writer == nullptr)
        return false;
    // A write the stream buffers succeeds: its failure surfaces when the buffer is written out.
    if (writer->writeFromAudioSampleBuffer (source, startSample, numSamples) && stream.getError() == 0)
        return true;
    end();
    return false;
}

bool WavFileWriter::flush()
{
    if (writer == nullptr)
        return false;
    // The framework's flush reports only its seeks: the stream tells whether the header went out.
    if (writer->flush() && stream.getError() == 0)
        return true;
    end();
    return false;
}

bool WavFileWriter::close()
{
    if (writer == nullptr)
        return stream.getError() == 0;
    return end();
}

bool WavFileWriter::end()
{
    writer.reset();   // completes the header (after a failure the stream takes nothing more)
    if (stream.close())
        return true;

    const auto& file = stream.getFile();
    const auto why = std::strerror (stream.getError());
    const auto completion = WavFileCompletion::of (file, dataOffset, frameBytes);
    if (completion.completed)
        FH_LOG_LOSS (spdlog::level::warn,
                     "The audio file {} could not be written ({}): it ends with the {} whole sample frames it holds, "
                     "and nothing more is written to it",
                     pathOf (file), why, completion.frames);
    else
        FH_LOG_LOSS (spdlog::level::warn,
                     "The audio file {} could not be written ({}), and its header could not be completed: {}",
                     pathOf (file), why, completion.problem.toStdString());
    return false;
}
}   // namespace corvanel
