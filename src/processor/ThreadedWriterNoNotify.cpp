/*
 * Passes audio from one producing thread to one draining thread through a ring of float samples.
 * The public class forwards to Buffer, whose write() fills the ring and whose writePendingData()
 * empties it into the file writer and the receiver. The slice thread calls writePendingData()
 * through useTimeSlice(), and its return value sets when it is called next. Destruction first
 * leaves that thread and then runs the same drain itself, so the ring keeps a single reader.
 */
#include "processor/ThreadedWriterNoNotify.h"

#include <cerrno>

namespace corvanel
{
namespace
{
    std::uint64_t nextWriterId()
    {
        // The increment is atomic, so writers built on different threads get different ids; the
        // first id is 1.
        static std::atomic<std::uint64_t> counter { 0 };
        return ++counter;
    }
}   // namespace

// The FIFO and the draining side, registered with the time-slice thread.
class ThreadedWriterNoNotify::Buffer final : public juce::TimeSliceClient
{
public:
    Buffer (std::unique_ptr<WavFileWriter> fileWriter, SliceThread& sliceThread, int channels, double rate, int size,
            FailureCallback failureCallback)
        : fifo (size),
          buffer (fileWriter != nullptr ? fileWriter->getNumChannels() : channels, size),
          timeSliceThread (sliceThread),
          writer (std::move (fileWriter)),
          sampleRate (writer != nullptr ? writer->getSampleRate() : rate),
          onFailure (std::move (failureCallback))
    {
        // Registration comes last because the thread may call useTimeSlice() from here on, and
        // that needs the members built.
        timeSliceThread.addTimeSliceClient (this);
    }

    ~Buffer() override
    {
        // Order matters: new blocks are turned away first, then the thread gives up this client,
        // and only then does the loop below read the FIFO, which allows one reader at a time.
        isRunning = false;
        timeSliceThread.removeTimeSliceClient (this);
        // 0 means a block was drained and more may wait; any other result means the FIFO was
        // empty.
        while (writePendingData() == 0)
        {
        }
        if (writer != nullptr && ! writer->close())   // completes the file
            noteFailure();
    }

    bool write (const float* const* data, int numSamples) noexcept
    {
        if (numSamples <= 0 || ! isRunning.load (std::memory_order_relaxed))
            return true;

        int start1, size1, start2, size2;
        fifo.prepareToWrite (numSamples, start1, size1, start2, size2);
        // All or nothing: a block that does not fit whole is refused before a sample is copied, so
        // the stream never holds part of a block.
        if (size1 + size2 < numSamples)
            return false;

        for (int i = buffer.getNumChannels(); --i >= 0;)
        {
            // A block that meets the end of the ring is split in two. With a size of 65536, a
            // start at 65500 and 512 samples, size1 is 36 and size2 is 476, copied to the ring's
            // beginning.
            buffer.copyFrom (i, start1, data[i], size1);
            if (size2 > 0)
                buffer.copyFrom (i, start2, data[i] + size1, size2);
        }
        // Published only after every channel is copied, or the reader could take samples not yet
        // written.
        fifo.finishedWrite (size1 + size2);
        return true;
    }

    // Writer thread: the milliseconds until the next call.
    int useTimeSlice() override { return writePendingData(); }

    int writePendingData()
    {
        // At most a quarter of the ring per call (16384 samples at the default size), so space is
        // handed back to the audio thread in steps during a long drain.
        const int numToDo = fifo.getTotalSize() / 4;
        int start1, size1, start2, size2;
        fifo.prepareToRead (numToDo, start1, size1, start2, size2);
        if (size1 <= 0)
            return writer != nullptr || idlePolling.load() ? kPollIntervalMs : SliceThread::untilWoken;

        // Once the file has ended the samples skip it, but the receiver and the FIFO below carry
        // on as before.
        if (writer != nullptr && ! writer->hasEnded())
        {
            const bool written = writer->write (buffer, start1, size1)
                && (size2 <= 0 || writer->write (buffer, start2, size2));
            if (! written)
                noteFailure();
        }

        {
            const juce::ScopedLock sl (receiverLock);
            if (receiver != nullptr)
            {
                // Positions count drained samples: with 1000 counted, a split of 100 and 28 is
                // passed on at 1000 and 1100, and the count becomes 1128.
                receiver->addBlock (samplesWritten, buffer, start1, size1);
                if (size2 > 0)
                    receiver->addBlock (samplesWritten + size1, buffer, start2, size2);
            }
            samplesWritten += size1 + size2;
        }
        // The space is released only now, since the file writer and the receiver read straight
        // from the ring.
        fifo.finishedRead (size1 + size2);

        if (samplesPerFlush > 0 && writer != nullptr && ! writer->hasEnded())
        {
            // The counter starts at 0, so the first block drained with an interval set is flushed
            // at once. After a flush it restarts at the full interval, and any overshoot is
            // dropped.
            flushSampleCounter -= size1 + size2;
            if (flushSampleCounter <= 0)
            {
                flushSampleCounter = samplesPerFlush;
                if (! writer->flush())
                    noteFailure();
            }
        }
        return 0;
    }

    // The thread that writes: the file has ended at a failure.
    void noteFailure()
    {
        // The first error is kept and later ones return here, which is what limits the callback to
        // one call.
        if (writeError != 0)
            return;
        const int error = writer->getError();
        // EIO stands in when the writer gives no number, because 0 in writeError means that
        // nothing has failed.
        writeError = error != 0 ? error : EIO;
        if (onFailure)
            onFailure (writeError);
    }

    void setDataReceiver (juce::AudioFormatWriter::ThreadedWriter::IncomingDataReceiver* newReceiver)
    {
        if (newReceiver != nullptr)
            newReceiver->reset (buffer.getNumChannels(), sampleRate, 0);
        // The drain holds this lock while it calls the receiver, so once this method returns the
        // previous receiver is no longer in use.
        const juce::ScopedLock sl (receiverLock);
        receiver = newReceiver;
        samplesWritten = 0;
    }

    void setFlushInterval (int numSamples) noexcept { samplesPerFlush = numSamples; }

    void setIdlePolling (bool on)
    {
        // Set before the wake, so that the woken thread finds polling on and does not go back to
        // waiting.
        idlePolling = on;
        if (on)
            timeSliceThread.wake();
    }

    int getNumChannels() const noexcept { return buffer.getNumChannels(); }
    bool hasFileWriter() const noexcept { return writer != nullptr; }

private:
    juce::AbstractFifo fifo;
    // Declared before writer on purpose: members are built in this order, so the channel count is
    // read from fileWriter before it is moved away, while sampleRate below reads the moved-in
    // writer.
    juce::AudioBuffer<float> buffer;
    SliceThread& timeSliceThread;
    std::unique_ptr<WavFileWriter> writer;
    const double sampleRate;
    const FailureCallback onFailure;
    int writeError = 0;   // the thread that writes (one at a time)
    juce::CriticalSection receiverLock;
    juce::AudioFormatWriter::ThreadedWriter::IncomingDataReceiver* receiver = nullptr;
    juce::int64 samplesWritten = 0;
    std::atomic<int> samplesPerFlush { 0 };
    int flushSampleCounter = 0;
    std::atomic<bool> isRunning { true };
    std::atomic<bool> idlePolling { false };
};

ThreadedWriterNoNotify::ThreadedWriterNoNotify (std::unique_ptr<WavFileWriter> writer, SliceThread& thread,
                                                int numChannels, double sampleRate, int bufferSize,
                                                FailureCallback onFailure)
    : id (nextWriterId()),
      buffer (std::make_unique<Buffer> (std::move (writer), thread, numChannels, sampleRate, bufferSize,
                                        std::move (onFailure)))
{
}

ThreadedWriterNoNotify::~ThreadedWriterNoNotify() = default;

bool ThreadedWriterNoNotify::write (const float* const* data, int numSamples) noexcept
{
    return buffer->write (data, numSamples);
}

void ThreadedWriterNoNotify::setDataReceiver (juce::AudioFormatWriter::ThreadedWriter::IncomingDataReceiver* receiver)
{
    buffer->setDataReceiver (receiver);
}

void ThreadedWriterNoNotify::setFlushInterval (int numSamples) noexcept
{
    buffer->setFlushInterval (numSamples);
}

void ThreadedWriterNoNotify::setIdlePolling (bool on)
{
    buffer->setIdlePolling (on);
}

int ThreadedWriterNoNotify::getNumChannels() const noexcept
{
    return buffer->getNumChannels();
}

bool ThreadedWriterNoNotify::hasFileWriter() const noexcept
{
    return buffer->hasFileWriter();
}
}   // namespace corvanel
