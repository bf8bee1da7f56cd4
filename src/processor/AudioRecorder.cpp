/*
 * Carries one bus's samples from the audio thread to a WAV file and to the monitor subscribers.
 * start builds a file writer and publishes its raw pointer in preparedWriter; pushBlock adopts it
 * while recording and otherwise falls back to the idle writer, leaving the id of the writer it
 * left in leftWriterId. freeReleasedWriters, run from useTimeSlice, uses that id to retire the
 * writer and later destroys it, which closes the file. settingsMutex covers the texts,
 * writersMutex the ownership of file writers and subscribersMutex the monitor lists; pushBlock
 * takes none of them.
 */
#include "processor/AudioRecorder.h"

#include "foundation/Logger.h"
#include "platform/AppDataPaths.h"

#include <ctime>

AudioRecorder::AudioRecorder (SliceThread& sliceThread, int channels, double rate, FailureCallback onFailure)
    : thread (sliceThread),
      numChannels (channels),
      sampleRate (rate),
      onWriteFailure (std::move (onFailure)),
      outputDirectory (AppDataPaths::musicFolder().getFullPathName()),
      subscribers (static_cast<size_t> (channels))
{
    // Lives as long as the recorder, so activeWriter has a target from the first block on and
    // pushBlock can write without a null check.
    idleWriter = std::make_shared<Writer> (nullptr, thread, numChannels, sampleRate, kBufferSize);
    idleWriter->setDataReceiver (this);
    idle = idleWriter.get();
    activeWriter.store (idle);
    // From here the writer thread can call useTimeSlice, so what that reads must be set up before
    // this line.
    thread.addTimeSliceClient (this);
}

AudioRecorder::~AudioRecorder()
{
    // No audio flows any more: every writer can go, completing its file here.
    thread.removeTimeSliceClient (this);
    activeWriter.store (nullptr);
    preparedWriter.store (nullptr);
    std::vector<Released> all;
    {
        const std::lock_guard<std::mutex> lock (writersMutex);
        retirePreparedLocked();
        all.swap (releasedWriters);
    }
    all.clear();
    idleWriter.reset();
}

//==============================================================================
bool AudioRecorder::setOutputDirectory (const juce::String& path)
{
    // The absolute test comes first because juce::File would resolve a relative path against the
    // working directory.
    if (! juce::File::isAbsolutePath (path) || ! juce::File (path).isDirectory())
        return false;
    const std::lock_guard<std::mutex> lock (settingsMutex);
    outputDirectory = path;
    return true;
}

juce::String AudioRecorder::getOutputDirectory() const
{
    const std::lock_guard<std::mutex> lock (settingsMutex);
    return outputDirectory;
}

void AudioRecorder::setPrefix (const juce::String& newPrefix)
{
    const std::lock_guard<std::mutex> lock (settingsMutex);
    prefix = newPrefix;
}

juce::String AudioRecorder::getPrefix() const
{
    const std::lock_guard<std::mutex> lock (settingsMutex);
    return prefix;
}

void AudioRecorder::setTrackName (const juce::String& name)
{
    const std::lock_guard<std::mutex> lock (settingsMutex);
    trackName = name;
}

juce::String AudioRecorder::getTrackName() const
{
    const std::lock_guard<std::mutex> lock (settingsMutex);
    return trackName;
}

juce::String AudioRecorder::getCurrentFile() const
{
    const std::lock_guard<std::mutex> lock (settingsMutex);
    return currentFile;
}

juce::String AudioRecorder::fileNameFor (juce::int64 startTimeMs) const
{
    // The division drops the milliseconds: 5999 ms becomes 5 s, so two starts within one second
    // get the same name, the case start has to wait for.
    const auto seconds = static_cast<std::time_t> (startTimeMs / 1000);
    std::tm local {};
    if (localtime_r (&seconds, &local) == nullptr)
        local = std::tm {};
    char timeText[64] = {};
    // The text takes 18 characters plus the terminator. strftime returns 0 when it has written
    // nothing usable and the buffer is then unspecified, hence the reset to an empty text.
    if (std::strftime (timeText, sizeof (timeText), " - %Y%m%dT%H%M%S", &local) == 0)
        timeText[0] = '\0';

    const std::lock_guard<std::mutex> lock (settingsMutex);
    // Without a track name its separator goes too: "Temp - 20240315T143005.wav". A "/" in the
    // track would make getChildFile descend into a folder, so "Kick/Snare" becomes "Kick-Snare".
    juce::String name = prefix;
    if (trackName.isNotEmpty())
        name << " - " << trackName.replace ("/", "-");
    name << timeText << ".wav";
    return name;
}

bool AudioRecorder::start (const juce::int64& startTimeMs)
{
    const auto file = juce::File (getOutputDirectory()).getChildFile (fileNameFor (startTimeMs));
    {
        const std::lock_guard<std::mutex> lock (settingsMutex);
        currentFile = file.getFullPathName();
    }

    {
        // The wait gives up the lock, which lets freeReleasedWriters take the file off filesInUse.
        // That needs the audio thread to have left the old writer, which it does in its next
        // pushBlock; with no blocks arriving the wait can run out.
        std::unique_lock<std::mutex> lock (writersMutex);
        retirePreparedLocked();
        // A restart within the same second: the earlier writer of this file must have
        // closed it before it is opened again.
        if (! writersChanged.wait_for (lock, std::chrono::milliseconds (kReleaseWaitMs),
                                       [&] { return ! isFileInUseLocked (file); }))
        {
            FH_LOG (spdlog::level::err, "Recorder file {} is still being written",
                    file.getFullPathName().toStdString());
            return false;
        }
    }

    // The file is opened without writersMutex, so the writer thread and hasFileWriters are not
    // held up by the disk.
    auto fileWriter = corvanel::WavFileWriter::create (file, sampleRate, numChannels, kBitsPerSample);
    if (fileWriter == nullptr)
        return false;

    auto writer = std::make_shared<Writer> (std::move (fileWriter), thread, numChannels, sampleRate, kBufferSize,
                                            onWriteFailure);
    writer->setDataReceiver (this);
    // The interval counts samples: 48000 at 48 kHz.
    writer->setFlushInterval (static_cast<int> (sampleRate) * kFlushSeconds);

    const std::lock_guard<std::mutex> lock (writersMutex);
    // Normally finds nothing, as the first call emptied recordingWriter, but the lock was open in
    // between. Assigning over a writer set meanwhile could destroy it while the audio thread still
    // uses it.
    retirePreparedLocked();
    recordingWriter = std::move (writer);
    recordingFile = file;
    filesInUse.push_back (file);
    // Published last: once the pointer is visible the audio thread may use it at once, so the
    // writer must already be configured and owned.
    preparedWriter.store (recordingWriter.get());
    thread.wake();   // to watch for the audio thread leaving the writer
    return true;
}

void AudioRecorder::activateIdleWriter()
{
    {
        const std::lock_guard<std::mutex> lock (writersMutex);
        // This works while recording is still requested: pushBlock finds preparedWriter null at
        // its next block and goes idle.
        retirePreparedLocked();
    }
    thread.wake();   // to free the released writer
}

bool AudioRecorder::hasFileWriters() const
{
    const std::lock_guard<std::mutex> lock (writersMutex);
    return ! filesInUse.empty();
}

void AudioRecorder::retirePreparedLocked()
{
    if (recordingWriter == nullptr)
        return;
    // Cleared before the writer joins the released ones, so no new pick-up can succeed; one
    // already under way shows in pickingUp. The file stays in filesInUse, since nothing is closed
    // here.
    preparedWriter.store (nullptr);
    releasedWriters.push_back ({ std::move (recordingWriter), recordingFile });
    recordingWriter.reset();
    recordingFile = juce::File();
}

bool AudioRecorder::isFileInUseLocked (const juce::File& file) const
{
    return std::find (filesInUse.begin(), filesInUse.end(), file) != filesInUse.end();
}

//==============================================================================
void AudioRecorder::addMonitorSubscriber (int channel, std::weak_ptr<SampleSubscriberIfc> subscriber)
{
    if (channel < 0 || channel >= numChannels)
        return;
    const std::lock_guard<std::mutex> lock (subscribersMutex);
    subscribers[static_cast<size_t> (channel)].push_back (std::move (subscriber));
    // Flag and polling change under the lock, so an add and a remove at the same time cannot leave
    // polling off with a subscriber listed.
    monitorSubscribed = true;
    idleWriter->setIdlePolling (true);
}

void AudioRecorder::removeMonitorSubscriber (const std::weak_ptr<SampleSubscriberIfc>& subscriber)
{
    const auto target = subscriber.lock();
    const std::lock_guard<std::mutex> lock (subscribersMutex);
    bool any = false;
    for (auto& list : subscribers)
    {
        list.erase (std::remove_if (list.begin(), list.end(),
                                    [&] (const std::weak_ptr<SampleSubscriberIfc>& entry) {
                                        if (target == nullptr)
                                            return entry.expired();
                                        // weak_ptr has no ==; when neither orders before the
                                        // other, both share one owner.
                                        return ! entry.owner_before (subscriber) && ! subscriber.owner_before (entry);
                                    }),
                    list.end());
        any = any || ! list.empty();
    }
    monitorSubscribed = any;
    idleWriter->setIdlePolling (any);
}

//==============================================================================
bool AudioRecorder::pushBlock (const float* const* channels, int numSamples, bool recording) noexcept
{
    auto* const current = activeWriter.load (std::memory_order_relaxed);   // this thread is its only writer
    auto* wanted = idle;
    if (recording)
    {
        // Publish the writer being picked up before trusting it: the writer thread
        // frees nothing that is prepared, picked up or active.
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            // At most four tries keep the time bounded on the audio thread. If all fail, this
            // block goes to the idle writer and the next call tries again.
            auto* prepared = preparedWriter.load();
            if (prepared == nullptr)
                break;
            pickingUp.store (prepared);
            // The writer may have been retired and the slot checked between the load and the store
            // above. Only a pointer that is still prepared after the slot is set is sure to be
            // seen as held.
            if (preparedWriter.load() == prepared)
            {
                wanted = prepared;
                break;
            }
        }
    }
    if (wanted != current)
    {
        // The id is read before activeWriter changes, because from then on the writer thread may
        // free current. Zero stands for having left no file writer.
        const auto leftId = current != idle ? current->getId() : 0;
        activeWriter.store (wanted);
        if (leftId != 0)
            leftWriterId.store (leftId);
    }
    pickingUp.store (nullptr);

    // With no file and no listener the block is dropped on purpose; true keeps it from counting as
    // an overrun.
    if (wanted == idle && ! monitorSubscribed.load (std::memory_order_relaxed))
        return true;
    return wanted->write (channels, numSamples);
}

bool AudioRecorder::isWritingFile() const noexcept
{
    return activeWriter.load() != idle;
}

//==============================================================================
void AudioRecorder::addBlock (juce::int64, const juce::AudioBuffer<float>& newData, int startOffsetInBuffer,
                              int numSamples)
{
    // Held during newSamples, so no call to a subscriber is under way once removeMonitorSubscriber
    // has returned. A subscriber must not add or remove subscribers from newSamples: the mutex is
    // not recursive.
    const std::lock_guard<std::mutex> lock (subscribersMutex);
    for (int i = 0; i < numChannels && i < newData.getNumChannels(); ++i)
    {
        const auto* samples = newData.getReadPointer (i, startOffsetInBuffer);
        for (const auto& entry : subscribers[static_cast<size_t> (i)])
            if (const auto subscriber = entry.lock())
                subscriber->newSamples (samples, numSamples);
    }
}

int AudioRecorder::useTimeSlice()
{
    return freeReleasedWriters() ? Writer::kPollIntervalMs : SliceThread::untilWoken;
}

bool AudioRecorder::freeReleasedWriters()
{
    std::vector<Released> victims;
    bool pending = false;
    {
        const std::lock_guard<std::mutex> lock (writersMutex);
        // The exchange consumes the note, and the id check keeps a late note about an old writer
        // from retiring one prepared since. A pointer would not do, as a new writer can reuse a
        // freed address.
        const auto left = leftWriterId.exchange (0);
        if (left != 0 && recordingWriter != nullptr && recordingWriter->getId() == left)
            retirePreparedLocked();   // the capture stopped: this file is done

        for (auto it = releasedWriters.begin(); it != releasedWriters.end();)
        {
            auto* writer = it->writer.get();
            // The hazard slot before the active pointer: the audio thread stores the
            // active pointer before it clears the slot.
            const bool held = preparedWriter.load() == writer || pickingUp.load() == writer
                || activeWriter.load() == writer;
            if (held)
            {
                ++it;
                continue;
            }
            victims.push_back (std::move (*it));
            it = releasedWriters.erase (it);
        }
        pending = recordingWriter != nullptr || ! releasedWriters.empty();
    }
    if (victims.empty())
        return pending;

    std::vector<juce::File> closed;
    // Destroyed without writersMutex: a failing last write can call the failure callback, and the
    // collection's callback calls hasFileWriters, which takes that mutex.
    for (auto& victim : victims)
    {
        victim.writer.reset();   // drains the FIFO into the file and closes it
        closed.push_back (victim.file);
    }
    {
        // The files are struck off only after they are closed, since start opens a file as soon as
        // it is missing from this list.
        const std::lock_guard<std::mutex> lock (writersMutex);
        for (const auto& file : closed)
            if (const auto it = std::find (filesInUse.begin(), filesInUse.end(), file); it != filesInUse.end())
                filesInUse.erase (it);
    }
    writersChanged.notify_all();
    return pending;
}
