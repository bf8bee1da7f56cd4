#pragma once

// What the round trip writes: every parameter and record field of the device's
// data objects (each track's sound with every machine a track can run, the
// effects block, the kit, the settings) with the values the editor writes of
// it: its smallest, largest and a middle value, every entry of a list (a range
// of at most 32 steps), every destination a destination box offers, every
// machine a track can run; a name as the editor types it. The values are spread
// over rounds, each a device open that writes one value of many fields at once:
// the machines change from round to round on the tracks that can run them, and
// the destinations are spread over the tracks and a sound's destination fields.
// A field no write of the editor's reaches the device with, or that no record of
// the device gives back, is left out, with the reason.
#include "DeviceRecordValues.h"

#include "model/Kit.h"
#include "model/Settings.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace processortest
{
struct PlannedWrite
{
    DataObjectKind kind = DataObjectKind::sound;
    int track = -1;   // a sound's track (0..11); -1 for the other objects
    juce::Identifier id;
    std::optional<int> number;
    std::optional<juce::String> text;
};

struct PlannedRound
{
    std::array<int, 12> machines {};   // the machine type each track runs in the round
    // First the fields of the records the device takes whole (the sounds' setups
    // with their machine types, the kit's name), then, once the device runs the
    // round's machines, the parameters of its table.
    std::vector<PlannedWrite> records;
    std::vector<PlannedWrite> parameters;
};

struct LeftOut
{
    DataObjectKind kind;
    juce::Identifier id;
    std::string why;
};

// A field left out by its name, with the reason (one no rule of the plan finds:
// the device's records lack it).
struct LeftOutByName
{
    const char* id;
    const char* why;
};

class RoundTripPlan
{
public:
    // `byName`: the fields left out by name, besides those the plan's rules leave out.
    explicit RoundTripPlan (std::vector<LeftOutByName> byName);

    const std::vector<PlannedRound>& rounds() const { return planned; }
    const std::vector<LeftOut>& leftOut() const { return left; }
    // A field the plan never writes, or a value it never writes a field with
    // (a destination by the kind of track that offers it): none.
    const std::vector<std::string>& unwritten() const { return missing; }

    // The fields of every object the plan writes or leaves out: each registered
    // identifier of the kit, the effects block, the settings and every sound.
    int numFields() const { return fields; }

    // The values a destination box offers for a sound's destination field on a
    // track running `machine`, or for one of the effects block's (track -1): the
    // slot of each parameter it names × 256, "none" (0) first.
    std::vector<int> destinations (const juce::Identifier& id, int track, int machine);

private:
    enum class Way
    {
        record,      // inside a record the device takes whole
        parameter,   // a parameter write
    };
    struct Field
    {
        DataObjectKind kind;
        juce::Identifier id;
        Way way = Way::parameter;
        int machine = -1;   // a machine's own parameter: its machine type
        bool destination = false;
        bool name = false;
        std::vector<int> values;   // every value but a destination's and a name's
    };

    void describe (DataObjectKind kind, const MachineDataObject& object);
    std::optional<std::string> whyLeftOut (DataObjectKind kind, const MachineDataObject& object,
                                           const juce::Identifier& id) const;
    std::vector<int> valuesOf (const MachineDataObject& object, const juce::Identifier& id) const;
    void plan();
    // Which machine, and its how-manieth value, each track runs in each of at
    // least `least` rounds.
    std::vector<std::array<std::pair<int, int>, 12>> scheduleMachines (std::size_t least) const;
    bool holdsOnMachine (const Field& field, int track, int machine) const;

    std::vector<LeftOutByName> leftOutByName;
    Vantu::Kit kit { nullptr };
    Vantu::Settings settings { nullptr };
    std::vector<Field> soundFields, fxFields, kitFields, settingsFields;
    std::vector<PlannedRound> planned;
    std::vector<LeftOut> left;
    std::vector<std::string> missing;
    int fields = 0;
};
}   // namespace processortest
