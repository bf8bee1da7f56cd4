/*
 * Runs one recorder for each output bus and switches them all between capturing and idle.
 * startRecording and stopRecording change requestedState; pushDeviceBlock reads it, hands each
 * recorder its slice of the device channels and then copies the state to currentState, which shows
 * that the audio thread has followed. A failed write comes back through stopAfterWriteFailure,
 * which requests the stop and keeps the first error. The list of recorders is complete before the
 * thread starts and keeps its size afterwards, so the audio and writer threads walk it without a
 * lock.
 */
#include "processor/AudioRecorderCollection.h"

#include "foundation/Logger.h"
#include "foundation/ThreadStop.h"
#include "platform/ThreadPriority.h"
#include "processor/CommonAudioProcessor.h"

#include <chrono>
#include <cstring>

namespace
{
// Gives one name for each map entry, so build can index both lists alike. A missing bus gets an
// empty name, which fileNameFor leaves out.
juce::StringArray outputBusNames (const CommonAudioProcessor& processor)
{
    juce::StringArray names;
    for (int bus = 0; bus < static_cast<int> (processor.getBusChannelMap().size()); ++bus)
    {
        const auto* b = processor.getBus (false, bus);
        names.add (b != nullptr ? b->getName() : juce::String());
    }
    return names;
}
}   // namespace

AudioRecorderCollection::AudioRecorderCollection (CommonAudioProcessor& processor)
{
    build (outputBusNames (processor), processor.getBusChannelMap(), processor.getName());
}

AudioRecorderCollection::AudioRecorderCollection (const juce::StringArray& busNames,
                                                  const std::vector<BusChannelMapEntry>& buses,
                                                  const juce::String& prefix)
{
    build (busNames, buses, prefix);
}

void AudioRecorderCollection::build (const juce::StringArray& busNames, const std::vector<BusChannelMapEntry>& buses,
                                     const juce::String& prefix)
{
    for (size_t bus = 0; bus < buses.size(); ++bus)
    {
        auto recorder = std::make_unique<AudioRecorder> (thread, buses[bus].stereo ? 2 : 1, kSampleRate,
                                                         [this] (int error) { stopAfterWriteFailure (error); });
        recorder->setPrefix (prefix);
        recorder->setTrackName (busNames[static_cast<int> (bus)]);
        recorders.push_back ({ std::move (recorder), buses[bus].firstDeviceChannel });
    }
    // Started after the loop because a failure callback on this thread walks the recorders, which
    // must not be growing then.
    thread.startThread (threadPriorityFromLevel (kThreadPriority));
}

AudioRecorderCollection::~AudioRecorderCollection()
{
    // The writer thread walks the recorders when a write fails: it ends before any
    // of them goes. Each recorder then completes its files on this thread.
    ThreadStop::stop (thread, kThreadStopMs);
    // Reset in place rather than cleared: a file completed here can still fail and call
    // stopAfterWriteFailure, which then walks a list of intact entries, some of them null.
    for (auto& entry : recorders)
        entry.recorder.reset();
}

AudioRecorder* AudioRecorderCollection::getRecorder (int bus) const noexcept
{
    return bus >= 0 && bus < getNumRecorders() ? recorders[static_cast<size_t> (bus)].recorder.get() : nullptr;
}

int AudioRecorderCollection::getFirstDeviceChannel (int bus) const noexcept
{
    return bus >= 0 && bus < getNumRecorders() ? recorders[static_cast<size_t> (bus)].firstDeviceChannel : -1;
}

void AudioRecorderCollection::pushDeviceBlock (const float* const* deviceChannels, int numDeviceChannels,
                                               int numSamples) noexcept
{
    // Read once, so every recorder sees the same state for this block even if a stop arrives
    // midway.
    const int state = requestedState.load();
    const bool capturing = state == recording;
    for (auto& entry : recorders)
    {
        auto& recorder = *entry.recorder;
        // A recorder whose channels are not all present gets nothing: a stereo bus at channel 2
        // needs 4 channels, so with 3 it is skipped.
        if (entry.firstDeviceChannel + recorder.getNumChannels() > numDeviceChannels)
            continue;
        const bool fitted = recorder.pushBlock (deviceChannels + entry.firstDeviceChannel, numSamples, capturing);
        // A block lost while only monitoring does not mark the capture as overrun.
        if (! fitted && capturing)
            overrun = true;
    }
    // Stored after the loop, so isCaptureStateApplied does not turn true before the recorders have
    // been given a block in the new state.
    currentState.store (state);
}

void AudioRecorderCollection::startRecording()
{
    recordingStartTime = std::chrono::duration_cast<std::chrono::nanoseconds> (
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    // The results of the last capture are cleared before the request, or an overrun in the first
    // new block could be wiped out.
    overrun = false;
    writeError = 0;
    requestedState = recording;
    sendChangeMessage ({});
}

void AudioRecorderCollection::stopRecording()
{
    int expected = recording;
    // Only the call that really changes the state posts a message; a second stop, or one after a
    // failed write, stays silent.
    if (requestedState.compare_exchange_strong (expected, stopped))
        sendChangeMessage ({});
}

void AudioRecorderCollection::stopAfterWriteFailure (int error)
{
    // The stop first: whoever sees the failure sees the capture stopped.
    int expected = recording;
    requestedState.compare_exchange_strong (expected, stopped);
    int none = 0;
    // Several files can fail in one capture, as on a full disk. The first error is kept, and later
    // ones return without another message or log line.
    if (! writeError.compare_exchange_strong (none, error))
        return;
    sendChangeMessage ({});

    // Every file of the capture is named, the ones whose writes went well too: each
    // ends where the capture stopped. (A recorder being destroyed is null here.)
    juce::StringArray files;
    for (const auto& entry : recorders)
        if (const auto* recorder = entry.recorder.get(); recorder != nullptr && recorder->hasFileWriters())
            files.add (recorder->getCurrentFile());
    FH_LOG_LOSS (spdlog::level::warn,
                 "The capture stops on a failed write ({}); each of its {} audio files keeps what was recorded "
                 "until then: {}",
                 std::strerror (error), files.size(), files.joinIntoString (", ").toStdString());
}

int AudioRecorderCollection::useTimeSlice()
{
    if (overrun.load())
        sendChangeMessage ({});
    return 1000;
}
