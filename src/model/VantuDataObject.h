#pragma once

#include "model/DroppedEdits.h"
#include "model/MachineDataObject.h"
#include "model/tables/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vantu
{
// The common base of the device data objects (the kit, the effects block, a
// track's sound and the settings): a MachineDataObject with the registration
// operations through which each constructor declares the parameters it holds,
// and the naming of the edits that never reach their device. Registration
// happens only in the derived constructors, before the transmit thread is
// started.
class VantuDataObject : public MachineDataObject
{
public:
    using MachineDataObject::MachineDataObject;
    ~VantuDataObject() override;

    // The plain integer and text registrations of MachineDataObject.
    using MachineDataObject::addParameter;

    // A ranged value: value and default, range {min, max}, description with the
    // given row, slot and object id (no track, no host parameter).
    void addParameter (const juce::Identifier& id, int defaultValue, const std::array<int, 2>& range, int tableIndex,
                       int slot, int objectId);

    // A parameter of the device parameter table: value, default and range from
    // the row; the description names the row, its slot and object id, the
    // track, the host-parameter flag and group, and the display name.
    void addTableParameter (const juce::Identifier& id, const DeviceParameterTableEntry& row, int tableIndex,
                            bool isHostParameter, std::optional<int> track = std::nullopt, int hostParameterGroup = 0);

    // The same, taking the row by its number (a number outside the table gives row 0).
    void addTableParameterByIndex (const juce::Identifier& id, int tableIndex, bool isHostParameter,
                                   std::optional<int> track = std::nullopt, int hostParameterGroup = 0);

    // "T<track + 1> " when a track is given, then the section and a space (when
    // the section is not empty), then the parameter's name: "T3 Track Level",
    // "Delay Delay Time", "Filter Frequency".
    static juce::String makeDisplayName (const DeviceParameterTableEntry& row, std::optional<int> track);

    // Whether the identifier is a row of the device parameter table, which the
    // device takes as a parameter change of its own.
    bool isTableParameter (const juce::Identifier& id) const;

    // A parameter write in the device's numbering: an LFO's destination as the
    // device numbers it (LfoDestinations.h), every other value as it is.
    SinkAnswer sendParameterChange (const juce::Identifier& id, int value, WriteStamp round,
                                    std::uint64_t tag) override;

    // The edits that never reached their device, as the line naming dropped
    // edits names them: after editPlace(), each with its value, by the device
    // they were made for. Any thread but one that decides for this object.
    void addNamed (DroppedEdits& into, const std::vector<WriteRule::Named>& named) const;

    // How the edits the transmit thread gives up are named (`why`: the reason
    // for the line): set before that thread starts, by the device model, which
    // names them and tells its listener. Unset, they are named in the log alone.
    // Called on the transmit thread.
    using DropsNamed = std::function<void (const DroppedEdits& dropped, const std::string& why)>;
    void nameDropsWith (DropsNamed named) { dropsNamed = std::move (named); }

protected:
    // Where this object's edits are, in the line naming dropped ones: "T3 " for
    // a track's sound; empty by default.
    virtual std::string editPlace() const { return {}; }

    // Edits given up on the transmit thread (made for a device whose place
    // another took before they were taken up): one line, through dropsNamed.
    void editsNamed (const std::vector<WriteRule::Named>& named) override;

private:
    DropsNamed dropsNamed;
};
}   // namespace Vantu
