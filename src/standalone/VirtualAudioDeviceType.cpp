/*
 * Provides an audio device made in software: a thread calls the audio callback at the pace of a
 * clock, with silence or a sine tone as input, and can record the output to a WAV file. Settings
 * are read from text of key=value items, and a device gets a copy of its type's options when it is
 * created. open() prepares the buffers and the recording, start() launches the thread that runs
 * the blocks, stop() joins it, and close() completes the recording. The device reports its opening
 * and closing to the type, which lets unplug() reach it.
 */
#include "standalone/VirtualAudioDeviceType.h"

#include "foundation/ScopedThreadCharacteristics.h"
#include "foundation/ThreadStop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace corvanel
{
namespace
{
    constexpr float tonePeak = 0.1f;
    // A late callback is followed by the ones it delayed at once, so the device keeps its
    // rate as a real one does; only after a stall this long (a suspended machine) does it
    // start its clock afresh instead of calling back in a burst.
    constexpr double maxSecondsBehind = 1.0;
    // The recording's writer holds this much audio while its thread is busy elsewhere.
    constexpr int recordingBufferSeconds = 4;
    constexpr int recordingBitsPerSample = 24;
    constexpr int recordingStopWarningMs = 5000;
    // The callback thread's real-time class, as a host's audio thread has: "Pro Audio" at
    // normal priority (first-in-first-out 70 on Linux).
    constexpr int kTaskTypeProAudio = 1;
    constexpr int kPriorityNormal = 1;

    // One setting of the environment text: its key, and how it is applied (false: out of range).
    struct OptionSetting
    {
        const char* key;
        std::function<bool (VirtualAudioDeviceOptions&, const juce::String&)> apply;
    };

    // Keeps out words, which JUCE's conversions turn into 0: without this test "tone=abc" would be
    // taken as a tone of 0 Hz.
    bool isNumber (const juce::String& text)
    {
        return text.isNotEmpty() && text.containsOnly ("0123456789.-+eE");
    }

    // The table is built on the first call and shared afterwards. The entries store the parsed
    // value before or while judging it, so a result of false can leave the options changed, and
    // the caller has to discard them.
    const std::vector<OptionSetting>& optionSettings()
    {
        static const std::vector<OptionSetting> settings {
            { "rate",
              [] (auto& o, const auto& v) {
                  return isNumber (v) && (o.sampleRate = v.getDoubleValue()) >= 8000.0 && o.sampleRate <= 384000.0;
              } },
            { "block",
              [] (auto& o, const auto& v) {
                  return isNumber (v) && (o.blockSize = v.getIntValue()) >= 16 && o.blockSize <= 8192;
              } },
            { "drift",
              [] (auto& o, const auto& v) {
                  // Either sign is allowed. The limit of 10000 ppm is one percent, so a device set
                  // to 48000 Hz can run at 47520 to 48480 frames per second.
                  return isNumber (v) && std::abs (o.clockDriftPpm = v.getDoubleValue()) <= 10000.0;
              } },
            { "outputs",
              [] (auto& o, const auto& v) {
                  return isNumber (v) && (o.numOutputChannels = v.getIntValue()) >= 0 && o.numOutputChannels <= 64;
              } },
            { "inputs",
              [] (auto& o, const auto& v) {
                  return isNumber (v) && (o.numInputChannels = v.getIntValue()) >= 0 && o.numInputChannels <= 64;
              } },
            { "tone",
              [] (auto& o, const auto& v) {
                  return isNumber (v) && (o.inputToneHz = v.getDoubleValue()) >= 0.0 && o.inputToneHz < 20000.0;
              } },
            { "fail",
              [] (auto& o, const auto& v) {
                  o.failToOpen = v.getIntValue() != 0;
                  // The text itself is compared, so "2" or "yes" is refused even though
                  // getIntValue() returns a number for both.
                  return v == "0" || v == "1";
              } },
            { "panel",
              [] (auto& o, const auto& v) {
                  o.hasControlPanel = v.getIntValue() != 0;
                  return v == "0" || v == "1";
              } },
            { "wav",
              [] (auto& o, const auto& v) {
                  // juce::File expects an absolute path, so a relative one becomes the empty File,
                  // which the next line reports as invalid.
                  o.outputRecording = juce::File::isAbsolutePath (v) ? juce::File (v) : juce::File();
                  return o.outputRecording != juce::File();
              } },
        };
        return settings;
    }

    juce::StringArray channelNames (const char* prefix, int count)
    {
        juce::StringArray names;
        for (int i = 0; i < count; ++i)
            names.add (juce::String (prefix) + " " + juce::String (i + 1));
        return names;
    }

    // The first `available` bits of `wanted`.
    juce::BigInteger limitChannels (const juce::BigInteger& wanted, int available)
    {
        juce::BigInteger result = wanted;
        // With bits 0 to 3 wanted and 2 available, the highest bit is 3, so two bits are cleared
        // from bit 2 on and bits 0 and 1 remain. The lower bound of 0 covers a set that already
        // fits, including an empty one, whose highest bit is -1.
        result.setRange (available, std::max (0, result.getHighestBit() + 1 - available), false);
        return result;
    }
}   // namespace

VirtualAudioDeviceOptions VirtualAudioDeviceOptions::fromText (const juce::String& text, juce::StringArray* errors)
{
    VirtualAudioDeviceOptions result;
    // Text without "=", such as a plain "1", gives the defaults and reports no error.
    if (! text.contains ("="))
        return result;

    for (const auto& item : juce::StringArray::fromTokens (text, ",", ""))
    {
        const auto key = item.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto value = item.fromFirstOccurrenceOf ("=", false, false).trim();
        const auto& settings = optionSettings();
        const auto setting = std::find_if (settings.begin(), settings.end(),
                                           [&] (const OptionSetting& s) { return key == s.key; });
        if (setting == settings.end())
        {
            if (errors != nullptr)
                errors->add ("unknown setting '" + key + "'");
            continue;
        }
        // A copy takes the new value, so a refused one leaves no trace: "block=5" puts 5 in the
        // copy, which is then dropped, and the earlier block size stays. When a key occurs twice,
        // its last valid value stands.
        auto changed = result;
        if (setting->apply (changed, value))
            result = changed;
        else if (errors != nullptr)
            errors->add ("'" + value + "' is no valid value of '" + key + "'");
    }
    return result;
}

//==============================================================================
VirtualAudioDeviceType::VirtualAudioDeviceType (VirtualAudioDeviceOptions initialOptions)
    : juce::AudioIODeviceType (typeName), options (std::move (initialOptions))
{
}

VirtualAudioDeviceType::~VirtualAudioDeviceType() = default;

VirtualAudioDeviceType& VirtualAudioDeviceType::addTo (juce::AudioDeviceManager& manager,
                                                       VirtualAudioDeviceOptions deviceOptions)
{
    auto type = std::make_unique<VirtualAudioDeviceType> (std::move (deviceOptions));
    // The reference is taken before the pointer is moved away. The manager owns the type from then
    // on, so the returned reference is good only while the manager keeps it.
    auto& added = *type;
    manager.addAudioDeviceType (std::move (type));
    // The type is selected by name, so it has to be in the manager's list first.
    manager.setCurrentAudioDeviceType (typeName, true);
    return added;
}

bool VirtualAudioDeviceType::isRequestedByEnvironment()
{
    const auto* value = std::getenv (environmentVariable);
    // An unset variable, an empty one and exactly "0" mean no; other text, such as "1" or
    // "rate=48000", means yes.
    return value != nullptr && *value != '\0' && juce::String (value) != "0";
}

VirtualAudioDeviceOptions VirtualAudioDeviceType::optionsFromEnvironment (juce::StringArray* errors)
{
    const auto* value = std::getenv (environmentVariable);
    return VirtualAudioDeviceOptions::fromText (value != nullptr ? juce::String (value) : juce::String(), errors);
}

void VirtualAudioDeviceType::setOptions (const VirtualAudioDeviceOptions& newOptions)
{
    const std::lock_guard<std::mutex> lock (mutex);
    options = newOptions;
}

VirtualAudioDeviceOptions VirtualAudioDeviceType::getOptions() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return options;
}

void VirtualAudioDeviceType::unplug()
{
    // Cleared before the device is stopped, so that a callback which reacts to the stop by opening
    // the device again is refused by open().
    pluggedIn = false;
    // getOpenDevice() has released the mutex by the time pull() runs, so code told of the stop can
    // call getOptions() or close the device without a deadlock.
    if (auto* device = getOpenDevice())
        device->pull();
}

// Lets later calls of open() succeed again; a device that was pulled is not restarted here.
void VirtualAudioDeviceType::plugBackIn()
{
    pluggedIn = true;
}

VirtualAudioDeviceType::Device* VirtualAudioDeviceType::getOpenDevice() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return openDevice;
}

juce::StringArray VirtualAudioDeviceType::getDeviceNames (bool) const
{
    return { deviceName };
}

int VirtualAudioDeviceType::getDefaultDeviceIndex (bool) const
{
    return 0;
}

int VirtualAudioDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool) const
{
    return device != nullptr && device->getName() == deviceName ? 0 : -1;
}

juce::AudioIODevice* VirtualAudioDeviceType::createDevice (const juce::String& outputDeviceName,
                                                           const juce::String& inputDeviceName)
{
    // The device is one piece: either name picks it, an unknown name picks nothing.
    const bool named = outputDeviceName == deviceName || inputDeviceName == deviceName;
    // An empty name leaves that side open, so one matching name with the other empty is enough,
    // while two empty names fail the first test.
    const bool unknown = (outputDeviceName.isNotEmpty() && outputDeviceName != deviceName)
        || (inputDeviceName.isNotEmpty() && inputDeviceName != deviceName);
    if (! named || unknown)
        return nullptr;
    // The caller owns the new device. It keeps its own copy of the options, so a later
    // setOptions() reaches only devices created after it.
    return new Device (*this, getOptions());
}

void VirtualAudioDeviceType::deviceOpened (Device* device)
{
    const std::lock_guard<std::mutex> lock (mutex);
    openDevice = device;
}

void VirtualAudioDeviceType::deviceClosed (Device* device)
{
    const std::lock_guard<std::mutex> lock (mutex);
    // The comparison keeps a device that closes late from erasing the entry of another one opened
    // in the meantime.
    if (openDevice == device)
        openDevice = nullptr;
}

//==============================================================================
VirtualAudioDeviceType::Device::Device (VirtualAudioDeviceType& owner, VirtualAudioDeviceOptions deviceOptions)
    : juce::AudioIODevice (VirtualAudioDeviceType::deviceName, VirtualAudioDeviceType::typeName),
      type (owner),
      options (std::move (deviceOptions))
{
}

VirtualAudioDeviceType::Device::~Device()
{
    // Joins the callback thread while the members it uses still exist; destroying a std::thread
    // that is still joinable would end the program.
    close();
}

juce::StringArray VirtualAudioDeviceType::Device::getOutputChannelNames()
{
    return channelNames ("Output", options.numOutputChannels);
}

juce::StringArray VirtualAudioDeviceType::Device::getInputChannelNames()
{
    return channelNames ("Input", options.numInputChannels);
}

juce::Array<double> VirtualAudioDeviceType::Device::getAvailableSampleRates()
{
    // The chosen rate only: a device manager left to choose would pick another one.
    return { options.sampleRate };
}

juce::Array<int> VirtualAudioDeviceType::Device::getAvailableBufferSizes()
{
    juce::Array<int> sizes { 32, 64, 128, 256, 480, 512, 1024, 2048 };
    // A block size outside the usual list is offered too: 100 ends up between 64 and 128 after the
    // sort.
    sizes.addIfNotAlreadyThere (options.blockSize);
    std::sort (sizes.begin(), sizes.end());
    return sizes;
}

juce::String VirtualAudioDeviceType::Device::open (const juce::BigInteger& inputChannels,
                                                   const juce::BigInteger& outputChannels, double rate,
                                                   int bufferSizeSamples)
{
    // Opening again starts from a closed device: the thread is joined before the buffers it points
    // into are resized, and a running recording is completed.
    close();
    // Stands before the checks, so refused attempts count as well.
    ++type.openAttempts;
    if (! type.isPluggedIn())
        return lastError = unpluggedMessage;
    if (options.failToOpen)
        return lastError = openFailureMessage;

    // A rate or buffer size of zero or less means no choice, and the value from the options is
    // used.
    sampleRate = rate > 0.0 ? rate : options.sampleRate;
    bufferSize = bufferSizeSamples > 0 ? bufferSizeSamples : options.blockSize;
    activeInputs = limitChannels (inputChannels, options.numInputChannels);
    activeOutputs = limitChannels (outputChannels, options.numOutputChannels);
    // Both buffers hold the device's full channel count, active or not, because the recording
    // takes the inactive outputs too. One channel is the minimum, even for a device without inputs
    // or outputs.
    inputBuffer.setSize (std::max (1, options.numInputChannels), bufferSize);
    outputBuffer.setSize (std::max (1, options.numOutputChannels), bufferSize);
    inputBuffer.clear();
    outputBuffer.clear();
    tonePhase = 0.0;

    if (options.outputRecording != juce::File() && options.numOutputChannels > 0)
    {
        options.outputRecording.deleteFile();
        // A file that cannot be made is named in the log, and the device plays without it.
        if (auto writer = WavFileWriter::create (options.outputRecording, sampleRate, options.numOutputChannels,
                                                 recordingBitsPerSample))
        {
            recordingThread = std::make_unique<SliceThread> ("VirtualDeviceRecording");
            recordingThread->startThread();
            const int rate = static_cast<int> (sampleRate);
            // At 48000 Hz with blocks of 512 the buffer holds max (192000, 2048) = 192000 frames.
            // The second term wins only when a block lasts longer than a second.
            recording = std::make_unique<ThreadedWriterNoNotify> (
                std::move (writer), *recordingThread, options.numOutputChannels, sampleRate,
                std::max (rate * recordingBufferSeconds, 4 * bufferSize));
            recording->setFlushInterval (rate);
        }
    }

    lastError = {};
    opened = true;
    type.deviceOpened (this);
    return {};
}

void VirtualAudioDeviceType::Device::close()
{
    // The callback thread writes to the recording, so it must have ended before the writer is
    // destroyed.
    stop();
    if (! opened)
        return;
    opened = false;
    recording.reset();   // writes what is left and completes the WAV header
    // The writer was built on this thread and is already gone here, so the thread is stopped after
    // its user.
    if (recordingThread != nullptr)
        ThreadStop::stop (*recordingThread, recordingStopWarningMs);
    recordingThread.reset();
    type.deviceClosed (this);
}

void VirtualAudioDeviceType::Device::start (juce::AudioIODeviceCallback* newCallback)
{
    // While the device runs, a second start() is ignored and does not replace the current
    // callback.
    if (! opened || newCallback == nullptr || running.load())
        return;
    callback = newCallback;
    // Called before the thread exists, so the callback can prepare itself before its first block.
    callback->audioDeviceAboutToStart (this);
    blocksRun = 0;
    framesRun = 0;
    // Taken here rather than on the new thread, so that a driven clock's schedule
    // starts where the clock stood when the device started.
    startMs = pacingClock().nowMs();
    // Set before the thread is made, because run() tests this flag first and would otherwise
    // return at once.
    keepRunning = true;
    running = true;
    thread = std::make_unique<std::thread> ([this] { run(); });
}

void VirtualAudioDeviceType::Device::stop()
{
    // Joining first means that audioDeviceStopped() comes after the last audio block. The exchange
    // empties the pointer, so a repeated stop() does not notify the callback twice.
    stopThread();
    if (auto* old = std::exchange (callback, nullptr))
        old->audioDeviceStopped();
}

// Ends the callbacks but leaves the device open, so the type keeps pointing to it until close().
void VirtualAudioDeviceType::Device::pull()
{
    stop();
}

// Waits for the block in progress to finish. It must not be called from the audio callback, since
// a thread cannot join itself.
void VirtualAudioDeviceType::Device::stopThread()
{
    keepRunning = false;
    if (thread != nullptr && thread->joinable())
        thread->join();
    thread.reset();
    running = false;
}

bool VirtualAudioDeviceType::Device::showControlPanel()
{
    // Nothing is shown; the type just counts the request.
    ++type.controlPanelRequests;
    return false;
}

void VirtualAudioDeviceType::Device::run()
{
    // Where the system refuses real-time scheduling, the guard logs it and the device
    // runs on at normal priority.
    const auto realtime = makeThreadCharacteristicsGuard (kTaskTypeProAudio, kPriorityNormal);
    const auto& clock = pacingClock();
    // Drift changes the pace, not the rate the device was opened with: 48000 Hz at +100 ppm runs
    // 48004.8 frames per second, so a block of 480 is due about every 9.999 ms instead of 10.
    const double framesPerSecond = sampleRate * (1.0 + options.clockDriftPpm * 1.0e-6);
    const double periodMs = 1000.0 * bufferSize / framesPerSecond;
    const int numInputs = options.numInputChannels;
    const int numOutputs = options.numOutputChannels;
    // Uses the nominal rate, so a 1000 Hz tone at 48000 Hz spans 48 samples per cycle whatever the
    // drift.
    const double phaseStep = juce::MathConstants<double>::twoPi * options.inputToneHz / sampleRate;

    // The callback sees the active channels only, packed, as the framework's devices pass them.
    std::vector<const float*> inputs;
    std::vector<float*> outputs;
    for (int c = 0; c < numInputs; ++c)
        if (activeInputs[c])
            inputs.push_back (inputBuffer.getReadPointer (c));
    for (int c = 0; c < numOutputs; ++c)
        if (activeOutputs[c])
            outputs.push_back (outputBuffer.getWritePointer (c));
    // The recording's writer was made for the full output count, so it gets the inactive channels
    // as well, which stay silent.
    std::vector<const float*> allOutputs;
    for (int c = 0; c < numOutputs; ++c)
        allOutputs.push_back (outputBuffer.getReadPointer (c));

    double originMs = startMs;
    std::int64_t block = 0;
    while (keepRunning.load())
    {
        // Deadlines count from the origin, not from the previous wake-up, so delays do not add up:
        // with an origin of 0 and a period of 10 ms, a block that wakes at 12 is still followed by
        // one due at 20.
        double deadlineMs = originMs + periodMs * static_cast<double> (block + 1);
        const double nowMs = clock.nowMs();
        if (nowMs - deadlineMs > 1000.0 * maxSecondsBehind)
        {
            // With a period of 10 ms, a thread that finds itself at 2500 when 1010 was due is 1490
            // ms behind, so the count restarts there and the next block is due at 2510.
            originMs = nowMs;
            block = 0;
            deadlineMs = originMs + periodMs;
        }
        waitingForMs = deadlineMs;
        if (! waitUntil (deadlineMs))
            break;

        for (int c = 0; c < numInputs; ++c)
        {
            auto* data = inputBuffer.getWritePointer (c);
            if (options.inputToneHz > 0.0 && activeInputs[c])
                for (int i = 0; i < bufferSize; ++i)
                    data[i] = tonePeak * static_cast<float> (std::sin (tonePhase + phaseStep * i));
            else
                juce::FloatVectorOperations::clear (data, bufferSize);
        }
        // Carries the phase into the next block, so the sine has no jump at the border, and keeps
        // it within one turn so that it does not grow and lose precision.
        tonePhase = std::fmod (tonePhase + phaseStep * bufferSize, juce::MathConstants<double>::twoPi);
        // A callback that writes nothing then yields silence instead of the previous block.
        outputBuffer.clear();

        // The deadline is passed rather than the actual wake-up time, so the stamps stay evenly
        // spaced between clock restarts; 10 ms becomes 10000000 ns. The context points to this
        // local, which ends with the loop pass.
        const auto hostTimeNs = static_cast<std::uint64_t> (deadlineMs * 1.0e6);
        juce::AudioIODeviceCallbackContext context;
        context.hostTimeNs = &hostTimeNs;
        callback->audioDeviceIOCallbackWithContext (inputs.data(), static_cast<int> (inputs.size()), outputs.data(),
                                                    static_cast<int> (outputs.size()), bufferSize, context);
        // Runs after the callback has filled the buffer.
        if (recording != nullptr)
            recording->write (allOutputs.data(), bufferSize);

        ++block;
        ++blocksRun;
        framesRun += bufferSize;
    }
}

bool VirtualAudioDeviceType::Device::waitUntil (double deadlineMs)
{
    // The system's clock is slept on; a driven one only moves when its test moves it,
    // so it is looked at every tenth of a millisecond.
    const auto& clock = pacingClock();
    const bool driven = &clock != &Clock::system();
    for (double nowMs = clock.nowMs(); nowMs < deadlineMs; nowMs = clock.nowMs())
    {
        // Checked before each sleep. With a driven clock a stop is noticed within about a tenth of
        // a millisecond, with the system's clock only after the sleep for the remaining wait.
        if (! keepRunning.load())
            return false;
        const double waitMs = driven ? 0.1 : deadlineMs - nowMs;
        std::this_thread::sleep_for (std::chrono::duration<double, std::milli> (waitMs));
    }
    // A deadline that has already passed skips the loop, and a stop may arrive during the last
    // sleep, so the flag is read once more to avoid starting another block.
    return keepRunning.load();
}
}   // namespace corvanel
