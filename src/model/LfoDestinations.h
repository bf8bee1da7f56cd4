#pragma once

#include "model/tables/ParameterIds.h"

#include <juce_core/juce_core.h>

#include <array>

// The destination an LFO modulates (the two LFOs of a sound and of the effects
// block), as it crosses between the model and the device. The model holds it as
// the destination boxes write it: the runtime slot of the parameter modulated
// × 256. The device holds it as its records give it: that slot's destination
// number × 256. The crossing is the index tables' one conversion each way
// (StorageIndexTables.h), the one a sound setup's modulation destinations take
// too: a parameter write goes out in the device's numbering; its news, and the
// device's own change of it, come back in the model's (the storage readers give
// the records' in the model's). Every other value crosses as it is. Any thread;
// no heap call.
namespace Vantu::lfoDestinations
{
// Which values are an LFO's destination: by identifier (a sound's, the effects
// block's), for a parameter write and its news, and by the runtime slot that
// holds it among a record's parameters (a sound's, the effects block's, a MIDI
// track's alike), for the storage readers.
struct Field
{
    const juce::Identifier& sound;
    const juce::Identifier& effects;
    int slot;
};
inline constexpr std::array<Field, 2> fields { {
    { Sound_Lfo1Dest, FX_Lfo1Dest, 4 },
    { Sound_Lfo2Dest, FX_Lfo2Dest, 12 },
} };

// The value a parameter write of `id` carries to the device.
int toDevice (const juce::Identifier& id, int modelValue);
// The value of `id` the device gave (a parameter write it took, or a change of its own), as the model holds it.
int toModel (const juce::Identifier& id, int deviceValue);
}   // namespace Vantu::lfoDestinations
