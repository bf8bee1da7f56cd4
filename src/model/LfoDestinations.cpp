/*
 * Converts an LFO destination between the model's and the device's numbering. The identifier
 * decides the index table, the sound's or the effects block's, and both directions use the same
 * test, so a value returns through the table it left by.
 */
#include "model/LfoDestinations.h"

#include "model/storage/StorageIndexTables.h"

#include <algorithm>

namespace Vantu::lfoDestinations
{
namespace
{
    bool isSounds (const juce::Identifier& id)
    {
        return std::any_of (fields.begin(), fields.end(), [&] (const Field& f) { return id == f.sound; });
    }
    bool isEffects (const juce::Identifier& id)
    {
        return std::any_of (fields.begin(), fields.end(), [&] (const Field& f) { return id == f.effects; });
    }
}   // namespace

int toDevice (const juce::Identifier& id, int modelValue)
{
    if (isSounds (id))
        return indexTables::deviceDestinationValue (indexTables::sound, modelValue);
    if (isEffects (id))
        return indexTables::deviceDestinationValue (indexTables::fx, modelValue);
    // An identifier in neither column is no LFO destination, so its value passes unchanged: 300
    // stays 300.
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
