/*
 * Keeps a combo box and one stored modulation target in step. A user's choice goes through
 * comboBoxChanged to writeDestination and then a menu rebuild; a reported value goes through
 * valueChanged, which selects or relabels without notification so that it cannot come back as a
 * write. Both paths convert between three numbers: the stored value, the destination index (value
 * divided by 256) and the item id (index plus 1). rebuildMenu reads the stored values afresh, so
 * it has to follow a write.
 */
#include "ui/panels/modulation/DestinationBox.h"

#include "foundation/Logger.h"
#include "model/DestinationLookup.h"
#include "model/tables/IdentifierLists.h"
#include "model/tables/ParameterIds.h"
#include "ui/panels/modulation/DestinationGroups.h"
#include "ui/panels/modulation/ItalicComponent.h"

DestinationBox::DestinationBox (PanelContextIfc& context, MachineDataObject* objectToEdit, juce::Identifier idToEdit,
                                bool editsFx)
    : ShownListener<int, MachineDataObject> (*this, &context.getUpdateTimerProvider(), objectToEdit, {}),
      destinationId (std::move (idToEdit)),
      dataObject (objectToEdit),
      isFx (editsFx)
{
    addAndMakeVisible (comboBox);
    comboBox.setTextWhenNothingSelected ("None");
    comboBox.addListener (this);
    // kind is still 0, so this first menu has that kind's groups until setKind replaces them.
    rebuildMenu();

    if (isFx)
        addIdentifiers ({ destinationId });
    else
        addIdentifiers ({ destinationId, Sound_MachineType });
}

DestinationBox::~DestinationBox()
{
    comboBox.removeListener (this);
}

void DestinationBox::setKind (int newKind)
{
    kind = newKind;
    rebuildMenu();
}

void DestinationBox::setDestinationId (const juce::Identifier& id)
{
    // Without this the box would go on listening to the previous destination as well.
    clearIdentifiers();
    destinationId = id;
    if (isFx)
        addIdentifiers ({ destinationId });
    else
        addIdentifiers ({ destinationId, Sound_MachineType });
}

int DestinationBox::getNoneIndex() const
{
    if (dataObject == nullptr)
        return -1;
    return DestinationLookup::destinationIndexOf (*dataObject, isFx ? FX_None : Sound_None).value_or (-1);
}

int DestinationBox::noneItemIndex() const
{
    // Turns the -1 of a missing none parameter into 0, so that the item id, index + 1, is at least
    // 1.
    return juce::jmax (0, getNoneIndex());
}

int DestinationBox::readValue (const juce::Identifier& id) const
{
    int value = 0;
    if (dataObject != nullptr)
        dataObject->getValue (id, value);
    return value;
}

void DestinationBox::rebuildMenu()
{
    const int noneIndex = noneItemIndex();
    // Drops the low byte: a stored 1280 gives index 5.
    currentIndex = readValue (destinationId) >> 8;

    // The root menu only: the combo's clear() would also drop the selection
    // and announce it, and a change to id 0 writes "None".
    auto& root = *comboBox.getRootMenu();
    root.clear();
    root.addCustomItem (noneIndex + 1, std::make_unique<ItalicComponent> (noneIndex == currentIndex), nullptr, "None");

    const int machineType = isFx ? 0 : readValue (Sound_MachineType);
    for (const int group : getDestinationGroups (kind))
        if (group != DestinationGroup::skipped)
            addGroupSubMenu (getDestinationGroupName (group, machineType),
                             getDestinationGroupIds (group, isFx, machineType));
}

void DestinationBox::addGroupSubMenu (const juce::String& name, const std::vector<juce::Identifier>& ids)
{
    juce::PopupMenu subMenu;
    bool anyTicked = false;

    if (dataObject != nullptr)
        for (const auto& id : ids)
        {
            // An unregistered identifier gets no item, since it has no index to form an id from.
            const auto index = DestinationLookup::destinationIndexOf (*dataObject, id);
            if (! index.has_value())
                continue;
            const bool ticked = *index == currentIndex;
            anyTicked = anyTicked || ticked;
            subMenu.addItem (*index + 1, dataObject->getParameterName (id), true, ticked);
        }

    // Added even when no item was, so a kind shows the same group titles whatever the object
    // registers.
    comboBox.getRootMenu()->addSubMenu (name, subMenu, true, nullptr, anyTicked);
}

void DestinationBox::writeDestination (int destinationIndex)
{
    if (auto* object = getOwner(); object != nullptr && destinationId.isValid())
    {
        userEdited (destinationId);
        object->setValueFromGui (destinationId, destinationIndex * 256);
    }
}

void DestinationBox::comboBoxChanged (juce::ComboBox*)
{
    const int id = comboBox.getSelectedId();
    const int noneIndex = noneItemIndex();

    if (id == 0)
    {
        // Nothing is written yet. The asynchronous selection leads to another call of this method
        // with the none id, and that call does the write.
        comboBox.setSelectedId (noneIndex + 1, juce::sendNotificationAsync);
        return;
    }

    if (id == noneIndex + 1)
    {
        writeDestination (noneIndex);
        rebuildMenu();
        return;
    }

    // Id 6 becomes index 5 and is stored as 1280; an id whose index names no parameter is ignored.
    if (dataObject != nullptr && DestinationLookup::findParameter (*dataObject, id - 1).isValid())
    {
        writeDestination (id - 1);
        rebuildMenu();
    }
}

void DestinationBox::valueChanged (MachineDataObject* object, const juce::Identifier& id, int value)
{
    if (object == nullptr)
        return;

    if (id == destinationId)
    {
        // A value of 1280 gives index 5 and item id 6. Once the index is known to name a
        // parameter, a stored 0 selects the none item whatever that item's own index is. An index
        // without a parameter leaves the selection alone, yet the menu is still rebuilt.
        const int index = value >> 8;
        if (DestinationLookup::findParameter (*object, index).isValid())
            comboBox.setSelectedId (value == 0 ? noneItemIndex() + 1 : index + 1, juce::dontSendNotification);
        rebuildMenu();
        return;
    }

    if (id == Sound_MachineType && ! isFx)
    {
        // The machine group must list the new type's parameters before the box's text is set,
        // because setText looks for a menu item with that text.
        rebuildMenu();
        showMachineTarget (*object, value);
    }
}

// After a machine change: a target among the machine parameters names the new
// machine's parameter with its index, or "Disabled" when it has none.
void DestinationBox::showMachineTarget (MachineDataObject& object, int machineType)
{
    const int value = readValue (destinationId);
    if (value == 0)
        return;

    const int index = value >> 8;
    if (! DestinationLookup::isMachineDestination (object, index))
        return;   // an amp, filter or LFO target keeps its text

    // This text stays when the type has no parameter list, or when the list has no parameter for
    // the index; the second case is also logged.
    juce::String text = "Disabled";
    if (! getMachineIdList (machineType).empty())
    {
        if (const auto parameter = DestinationLookup::findMachineParameter (object, machineType, index);
            parameter.isValid())
            text = object.getParameterName (parameter);
        else
            FH_LOG (spdlog::level::err, "Index out of range. Index {}", index);
    }

    // Without a notification the stored target survives the machine change. When no item matches
    // "Disabled" the selected id becomes 0, and a change message would then make comboBoxChanged
    // write None over the target.
    comboBox.setText (text, juce::dontSendNotification);
    comboBox.repaint();
}

void DestinationBox::resized()
{
    comboBox.setBounds (getLocalBounds());
}
