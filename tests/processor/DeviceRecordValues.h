#pragma once

// What the device's records hold, read as the program reads them: each record
// of the emulator's project in its wire form, through the program's wire
// factories, upgrades and storage readers, and each parameter or record field
// of a data object found in every record that carries it (a sound's in its own
// record, in the kit's copy of it and in its setup record).
#include "model/MachineDataObject.h"
#include "model/storage/StorageData.h"
#include "model/storage/TransferRecords.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fhemu
{
class VirtualProject;
}   // namespace fhemu

namespace processortest
{
// Which data object a field belongs to.
enum class DataObjectKind
{
    kit,
    fx,
    sound,
    settings
};

// A field's value in one record: a number, or a text (the names).
struct HeldValue
{
    std::string record;   // "kit", "sound", "setup", "settings", "pattern"
    std::optional<int> number;
    std::optional<juce::String> text;
};

class DeviceRecordValues
{
public:
    // Reads every record of the project; `failures` names each the program's readers refused.
    explicit DeviceRecordValues (const fhemu::VirtualProject& project);

    const std::vector<std::string>& failures() const { return failed; }

    // The field's value in every record that carries it (empty: none does); `object`
    // describes it, `track` is a sound's.
    std::vector<HeldValue> valuesOf (DataObjectKind kind, const MachineDataObject& object, int track,
                                     const juce::Identifier& id) const;

private:
    std::vector<HeldValue> soundValues (const MachineDataObject& sound, int track, const juce::Identifier& id) const;

    std::unique_ptr<Vantu::kitData_t> kit;
    std::array<std::unique_ptr<Vantu::soundData_t>, 12> sounds;
    std::array<std::optional<FhAsyncSoundSetupData>, 12> setups;
    std::unique_ptr<Vantu::projectSettingsData_t> settings;
    std::optional<std::uint16_t> patternMuteMask;
    std::vector<std::string> failed;
};
}   // namespace processortest
