#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <vector>

// What the capture panel keeps between runs: the MONITOR and CAPTURE switch of
// every bus and the monitor gain.
struct CaptureSelection
{
    std::vector<bool> monitor;
    std::vector<bool> capture;
    double gain = 12.0;   // dB
};

// The capture panel's keys in the standalone settings ("MonitorBus<i>",
// "CaptureBus<i>", "MainBusGain"), read and written through the shell's one
// settings object. Without one, nothing is read or saved. Message thread.
class CaptureSettingsStore
{
public:
    static constexpr double defaultGain = 12.0;

    // settings: the shell's object (not owned), or null.
    explicit CaptureSettingsStore (juce::PropertySet* settings);

    bool isAvailable() const noexcept { return settings != nullptr; }

    // The selection of numBuses buses: bus 0 monitored and captured, the others
    // off, gain 12 dB where nothing is stored. Nothing without settings.
    std::optional<CaptureSelection> load (int numBuses) const;
    // Writes every key of the selection, then saves the settings file at once
    // when it has unsaved changes. False without settings or when the save failed.
    bool save (const CaptureSelection& selection);

private:
    juce::PropertySet* settings;
};
