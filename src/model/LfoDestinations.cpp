#include "model/LfoDestinations.h"

#include "model/storage/StorageIndexTables.h"
#include "model/tables/ParameterIds.h"

namespace Vantu::lfoDestinations
{
namespace
{
    bool isSounds (const juce::Identifier& id)
    {
        return id == Sound_Lfo1Dest || id == Sound_Lfo2Dest;
    }
    bool isEffects (const juce::Identifier& id)
    {
        return id == FX_Lfo1Dest || id == FX_Lfo2Dest;
    }
}   // namespace

int toDevice (const juce::Identifier& id, int modelValue)
{
    if (isSounds (id))
        return indexTables::deviceDestinationValue (indexTables::sound, modelValue);
    if (isEffects (id))
        return indexTables::deviceDestinationValue (indexTables::fx, modelValue);
    return modelValue;
}

int toModel (const juce::Identifier& id, int deviceValue)
{
    if (isSounds (id))
        return indexTables::modelDestinationValue (indexTables::sound, deviceValue);
    if (isEffects (id))
        return indexTables::modelDestinationValue (indexTables::fx, deviceValue);
    return deviceValue;
}
}   // namespace Vantu::lfoDestinations
