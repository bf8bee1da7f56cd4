#pragma once

#include <juce_core/juce_core.h>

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
// The value a parameter write of `id` carries to the device.
int toDevice (const juce::Identifier& id, int modelValue);
// The value of `id` the device gave (a parameter write it took, or a change of its own), as the model holds it.
int toModel (const juce::Identifier& id, int deviceValue);
}   // namespace Vantu::lfoDestinations
