/*
 * Owns the processor and connects it to the audio and MIDI devices. Audio passes from the device
 * through this object, which can swap the inputs for silence, to the player and on to the
 * processor. At the start the processor is made, the devices are opened, the stored state is
 * loaded and only then does playing begin; the destructor takes this apart again and stores the
 * device setup. A timer opens a device again that stopped by itself. The flags muteInput and
 * callbackActive carry state between the message thread and the audio callback.
 */
#include "standalone/StandalonePluginHolder.h"

#include "foundation/Logger.h"
#include "foundation/BoundedXmlElement.h"
#include "foundation/StandaloneSettingsFile.h"
#include "processor/PluginProcessorFactory.h"
#include "processor/SynthPluginState.h"
#include "standalone/StandaloneSettingsDialog.h"
#include "standalone/VirtualAudioDeviceType.h"

namespace corvanel
{
namespace
{
    // Given to a new processor so that it has a valid rate and block size before a device runs;
    // the player prepares it with the device's own values later.
    constexpr double initialSampleRate = 44100.0;
    constexpr int initialBlockSize = 512;
}   // namespace

void StandalonePluginHolder::DeviceManager::createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    // When the virtual device is asked for, the framework's types are not created at all, so no
    // real device can be listed or opened.
    if (! VirtualAudioDeviceType::isRequestedByEnvironment())
    {
        juce::AudioDeviceManager::createAudioDeviceTypes (types);
        return;
    }
    juce::StringArray errors;
    const auto options = VirtualAudioDeviceType::optionsFromEnvironment (&errors);
    // A bad setting is only a warning: the options that came back are used all the same.
    for (const auto& error : errors)
        FH_LOG (spdlog::level::warn, "{}: {}", VirtualAudioDeviceType::environmentVariable, error.toStdString());
    FH_LOG (spdlog::level::info, "Audio devices: the virtual device only ({} Hz, {} samples)", options.sampleRate,
            options.blockSize);
    types.add (new VirtualAudioDeviceType (options));
}

EngineClientOptions& StandalonePluginHolder::engineClientOptions()
{
    // One object for the whole program. createPlugin passes it to the processor it makes, so
    // "--port" must be stored here before a holder is built, as the program's entry does.
    static EngineClientOptions options;
    return options;
}

StandalonePluginHolder::StandalonePluginHolder (juce::PropertySet* settingsToUse,
                                                const juce::String& preferredDefaultDeviceName,
                                                const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetup,
                                                const int* maxBufferSizeToUse)
    : settings (settingsToUse), maxBufferSize (maxBufferSizeToUse)
{
    jassert (settings != nullptr && maxBufferSize != nullptr);
    // Registered before setupAudioDevices sets the value from the settings, so that valueChanged
    // carries the stored choice over to muteInput.
    shouldMuteInput.addListener (this);
    juce::Desktop::getInstance().setScreenSaverEnabled (false);
    deviceManager.addChangeListener (this);
    // Must come before the devices are set up, because that step loads the stored state into the
    // processor and hands it to the player.
    createPlugin();
    if (preferredSetup != nullptr)
        preferredSetupOptions = std::make_unique<juce::AudioDeviceManager::AudioDeviceSetup> (*preferredSetup);
    setupAudioDevices (preferredDefaultDeviceName, preferredSetupOptions.get());
    // Sets the first value directly, without waiting for a change message from the device manager.
    updateNoOutputDevice();
}

StandalonePluginHolder::~StandalonePluginHolder()
{
    // Settings dialogs edit this holder's device manager: any still there (open,
    // or closed and not yet deleted) go first.
    for (auto& dialog : settingsDialogs)
        delete dialog.getComponent();
    // The timer goes first, so that it cannot reopen a device during the teardown. The player lets
    // go of the processor before it is deleted, and the device setup is read while the manager is
    // still complete.
    stopTimer();
    stopPlaying();
    processor.reset();
    saveAudioDeviceState();
    deviceManager.removeChangeListener (this);
    shouldMuteInput.removeListener (this);
}

void StandalonePluginHolder::createPlugin()
{
    stopPlaying();
    // The processor's base class reads this type while it is being constructed. It is set back
    // right after, so that a processor made elsewhere later does not take it over.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto made = createPluginProcessor (engineClientOptions());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor = std::move (made);
    processor->disableNonMainBuses();
    processor->setRateAndBufferSizeDetails (initialSampleRate, initialBlockSize);
}

void StandalonePluginHolder::deletePlugin()
{
    stopPlaying();
    processor.reset();
}

void StandalonePluginHolder::startPlaying()
{
    player.setProcessor (processor.get());
}

void StandalonePluginHolder::stopPlaying()
{
    // Once this returns, the player no longer uses the processor and gives silence, so the
    // processor may be deleted or replaced.
    player.setProcessor (nullptr);
}

void StandalonePluginHolder::setupAudioDevices (const juce::String& preferredDefaultDeviceName,
                                                const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetup)
{
    // Attached before a device is opened, so that audioDeviceAboutToStart can size the silent
    // buffer before the first block. The empty identifier stands for all enabled MIDI inputs. The
    // state is loaded before startPlaying, so the processor is not playing while it takes the
    // state in.
    deviceManager.addAudioCallback (this);
    deviceManager.addMidiInputDeviceCallback ({}, &player);
    reloadAudioDeviceState (preferredDefaultDeviceName, preferredSetup);
    resetTooLargeBufferSize();
    reloadPluginState();
    startPlaying();
}

void StandalonePluginHolder::reloadAudioDeviceState (const juce::String& preferredDefaultDeviceName,
                                                     const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetup)
{
    std::unique_ptr<juce::XmlElement> savedState;
    const auto stored = settings->getValue (StandaloneSettingsFile::Keys::audioSetup);
    if (stored.isNotEmpty())
    {
        juce::String problem;
        savedState = BoundedXmlElement::parse (stored, problem);
        if (savedState == nullptr)
            FH_LOG_LOSS (spdlog::level::warn,
                         "The stored audio setup cannot be read ({}); the default devices are used",
                         problem.toStdString());
    }
    shouldMuteInput = settings->getBoolValue (StandaloneSettingsFile::Keys::shouldMuteInput, false);
    // Asks for no inputs and two outputs. A null savedState leads to the default devices, and the
    // true allows falling back to them when the stored one does not open. An error is only logged:
    // the program goes on without a device.
    const auto error = deviceManager.initialise (0, 2, savedState.get(), true, preferredDefaultDeviceName,
                                                 preferredSetup);
    if (error.isNotEmpty())
        FH_LOG (spdlog::level::info, "Audio device: {}", error.toStdString());
}

void StandalonePluginHolder::resetTooLargeBufferSize()
{
    auto* device = deviceManager.getCurrentAudioDevice();
    // A size equal to the limit stays: with a limit of 512, a device at 512 is left alone and one
    // at 1024 is set to 512.
    if (device == nullptr || device->getCurrentBufferSizeSamples() <= *maxBufferSize)
        return;
    auto setup = deviceManager.getAudioDeviceSetup();
    setup.bufferSize = *maxBufferSize;
    // The true records this as a chosen setup, so createStateXml later stores the reduced size.
    const auto error = deviceManager.setAudioDeviceSetup (setup, true);
    if (error.isEmpty())
        FH_LOG (spdlog::level::debug, "Reset too large buffer size used from settings file.");
    else
        FH_LOG (spdlog::level::err, "Failed to reset buffer size to {}, error: {}", *maxBufferSize,
                error.toStdString());
}

void StandalonePluginHolder::reloadPluginState()
{
    juce::MemoryBlock state;
    const auto text = settings->getValue (StandaloneSettingsFile::Keys::filterState);
    if (text.isEmpty())
        return;
    // A missing, unreadable or empty state leaves the processor as it was made.
    if (! decodeBase64Block (text, state))
    {
        FH_LOG_LOSS (spdlog::level::warn, "The stored plug-in state is not a valid block; it is not loaded");
        return;
    }
    if (state.getSize() > 0)
        processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
}

void StandalonePluginHolder::saveAudioDeviceState()
{
    if (detached)
        return;
    // Set before the callback is removed, because removing it calls audioDeviceStopped, which
    // would otherwise start the reopen timer. It also makes a second call of this method do
    // nothing.
    detached = true;
    // Gives null while no setup was chosen explicitly; what the settings hold then stays.
    if (auto xml = deviceManager.createStateXml())
        settings->setValue (StandaloneSettingsFile::Keys::audioSetup, xml.get());
    settings->setValue (StandaloneSettingsFile::Keys::shouldMuteInput, static_cast<bool> (shouldMuteInput.getValue()));
    deviceManager.removeMidiInputDeviceCallback ({}, &player);
    deviceManager.removeAudioCallback (this);
}

void StandalonePluginHolder::showAudioSettingsDialog()
{
    auto content = std::make_unique<SettingsViewportWrapper> (*this, deviceManager, 0, 2, *maxBufferSize);
    // The height and the background colour are read while content still owns the component; after
    // release() it is null.
    const int contentHeight = content->getSettingsComponent().getRecommendedHeight();
    content->setSize (settingsDialogWidth, contentHeight);

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = TRANS ("Audio/MIDI Settings");
    options.dialogBackgroundColour = content->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    options.content.setOwned (content.release());
    options.componentToCentreAround = nullptr;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.useBottomRightCornerResizer = false;
    // A dialog that was deleted leaves a null pointer behind. These are dropped here, and the rest
    // are kept for the destructor to delete.
    std::erase_if (settingsDialogs, [] (const auto& dialog) { return dialog == nullptr; });
    auto* dialog = options.launchAsync();
    // The window sizes itself around the content while it still has its resizable
    // border, then drops the border for the native title bar: the content would
    // come out wider by the border. Size it again now that the frame is final.
    if (dialog != nullptr)
        dialog->setContentComponentSize (settingsDialogWidth, contentHeight);
    settingsDialogs.emplace_back (dialog);
}

void StandalonePluginHolder::updateNoOutputDevice()
{
    // An empty output name means that no output is chosen or open; the window shows or hides its
    // strip by this value.
    noOutputDevice = deviceManager.getAudioDeviceSetup().outputDeviceName.isEmpty();
}

void StandalonePluginHolder::valueChanged (juce::Value&)
{
    // The audio callback reads this plain copy, since the Value itself belongs to the message
    // thread.
    muteInput = static_cast<bool> (shouldMuteInput.getValue());
}

//==============================================================================
void StandalonePluginHolder::audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                                               int numInputChannels, float* const* outputChannelData,
                                                               int numOutputChannels, int numSamples,
                                                               const juce::AudioIODeviceCallbackContext& context)
{
    // Set with each block, as the sign by which timerCallback knows that audio really flows and
    // not just that a device is open.
    callbackActive = true;
    if (muteInput.load())
    {
        // The silent buffer was sized when the device started; a block that does not
        // fit it (a device that changed under us) gets no inputs rather than an allocation.
        const bool fits = numInputChannels <= silentInput.getNumChannels() && numSamples <= silentInput.getNumSamples();
        if (fits)
            silentInput.clear();
        // With a silent buffer of 2 x 512, a block of 2 x 256 gets silent inputs and one of 2 x
        // 1024 gets none. The outputs are passed on in both cases, so muting the input does not
        // stop the processor.
        inputChannelData = fits ? silentInput.getArrayOfReadPointers() : nullptr;
        numInputChannels = fits ? numInputChannels : 0;
    }
    player.audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData, numOutputChannels,
                                             numSamples, context);
}

void StandalonePluginHolder::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    const int channels = device->getActiveInputChannels().countNumberOfSetBits();
    const int samples = device->getCurrentBufferSizeSamples();
    // The allocation happens here, before blocks arrive, so that the callback needs none. One row
    // is kept for each active input channel.
    if (channels != silentInput.getNumChannels() || samples != silentInput.getNumSamples())
        silentInput.setSize (channels, samples);
    silentInput.clear();
    reopening = false;   // a device runs again: a later stop starts afresh
    player.audioDeviceAboutToStart (device);
}

void StandalonePluginHolder::audioDeviceStopped()
{
    player.audioDeviceStopped();
    if (silentInput.getNumChannels() > 0 || silentInput.getNumSamples() > 0)
        silentInput.setSize (0, 0);
    // Remembered for timerCallback, which opens the device again with this very setup.
    lastDeviceSetup = deviceManager.getAudioDeviceSetup();
    callbackActive = false;
    // A wanted stop starts the timer too; whether to reopen is decided at its first tick.
    if (! detached)
        startTimer (kReopenIntervalMs);
}

void StandalonePluginHolder::timerCallback()
{
    // Blocks arrive again, so the watch ends. Until then the timer repeats, also after a reopening
    // that succeeded but has not yet delivered a block.
    if (callbackActive.load())
    {
        reopening = false;
        stopTimer();
        return;
    }
    // A device closed on purpose (no device chosen in the settings dialog) stays closed;
    // one that stopped by itself, or that failed to open again, is opened again.
    if (! reopening && deviceManager.getCurrentAudioDevice() == nullptr)
    {
        stopTimer();
        return;
    }
    reopening = true;
    // Closed first, because asking for the setup that is already in use changes nothing while the
    // device object exists.
    deviceManager.closeAudioDevice();
    // The false keeps this from being recorded as the user's choice. A failure is dropped, since
    // the timer still runs and its next tick tries again.
    const auto error = deviceManager.setAudioDeviceSetup (lastDeviceSetup, false);
    juce::ignoreUnused (error);
}

void StandalonePluginHolder::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The message does not say what changed, so the output name is simply read again.
    updateNoOutputDevice();
}
}   // namespace corvanel
