/*
 * Presents one identifier of a data object as a host parameter, with reads and writes forwarded to
 * that object.
 */
#include "processor/MachineParameter.h"

#include "model/MachineDataObject.h"

juce::String MachineParameter::makeParameterId (const MachineDataObject& object, const juce::Identifier& id, int index)
{
    const auto* info = object.getParameterInfos().find (id);
    const int objectId = info != nullptr ? info->objectId : 0;
    // A track in the description wins over the index. Object id 5 with track 3 gives "5@3"; with
    // track -1 and index 2 it gives "5@2". Hosts match saved automation by this ID, so its form
    // must stay stable.
    const int trackOrIndex = info != nullptr && info->track >= 0 ? info->track : index;
    return juce::String (objectId) + "@" + juce::String (trackOrIndex);
}

MachineParameter::MachineParameter (MachineDataObject* objectToUse, const juce::Identifier& idToUse, int index,
                                    const juce::String& namePrefix)
    : PluginParameter (juce::ParameterID (makeParameterId (*objectToUse, idToUse, index)),
                       namePrefix + objectToUse->getParameterName (idToUse)),
      object (objectToUse),
      id (idToUse)
{
}

float MachineParameter::getValue() const
{
    float value = 0.0f;
    return object->getNormalisedValue (id, value) ? value : 0.0f;
}

void MachineParameter::setValue (float newValue)
{
    object->setValueFromHost (id, newValue);
}

float MachineParameter::getDefaultValue() const
{
    int defaultValue = 0, min = 0, max = 0;
    // An empty range is rejected as well, which keeps the division below from dividing by zero.
    if (! object->getDefaultValue (id, defaultValue) || ! object->getRange (id, min, max) || max <= min)
        return 0.0f;
    // A default of 0 in a range of -64 to 64 gives 64 / 128 = 0.5.
    return (float) (defaultValue - min) / (float) (max - min);
}

juce::String MachineParameter::getName (int) const
{
    return name;
}
