/*
 * Maps a CaptureSelection to numbered keys in the settings object and back, with one monitor key
 * and one capture key per bus index and a single key for the gain.
 */
#include "ui/capture/CaptureSettingsStore.h"

#include "foundation/StandaloneSettingsFile.h"

CaptureSettingsStore::CaptureSettingsStore (juce::PropertySet* settingsToUse) : settings (settingsToUse)
{
}

std::optional<CaptureSelection> CaptureSettingsStore::load (int numBuses) const
{
    if (settings == nullptr)
        return std::nullopt;
    using Keys = StandaloneSettingsFile::Keys;
    CaptureSelection selection;
    for (int i = 0; i < numBuses; ++i)
    {
        // The default applies to each key by itself: with nothing stored, three buses load as on,
        // off, off.
        selection.monitor.push_back (settings->getBoolValue (Keys::monitorBus + juce::String (i), i == 0));
        selection.capture.push_back (settings->getBoolValue (Keys::captureBus + juce::String (i), i == 0));
    }
    selection.gain = settings->getDoubleValue (Keys::mainBusGain, defaultGain);
    return selection;
}

bool CaptureSettingsStore::save (const CaptureSelection& selection)
{
    if (settings == nullptr)
        return false;
    using Keys = StandaloneSettingsFile::Keys;
    // Each list is written to its own length, so stored keys of buses beyond it keep their old
    // values for a later load with more buses.
    for (size_t i = 0; i < selection.monitor.size(); ++i)
        settings->setValue (Keys::monitorBus + juce::String (static_cast<int> (i)),
                            static_cast<bool> (selection.monitor[i]));
    for (size_t i = 0; i < selection.capture.size(); ++i)
        settings->setValue (Keys::captureBus + juce::String (static_cast<int> (i)),
                            static_cast<bool> (selection.capture[i]));
    settings->setValue (Keys::mainBusGain, selection.gain);
    // A plain PropertySet has no file behind it, so setting the values in memory already counts as
    // success.
    if (auto* file = dynamic_cast<SettingsFile*> (settings))
        return file->saveIfNeeded();
    return true;
}
