/*
 * Holds the steps of the menu opening that need no owner type: the parameter's slot index becomes
 * the menu's destination before it opens, and a reset copies the default into the target.
 */
#include "ui/panels/modulation/ShowModulationPopupMenu.h"

namespace ModulationPopupMenuOpening
{
int openFor (MachineDataObject& object, ModulationPopupMenu& menu)
{
    const auto* info = object.getParameterInfos().find (menu.getParameterId());
    if (info == nullptr)
        return 0;

    menu.setDestinationValue (info->slot * 256);
    return menu.showMenu();
}

void resetToDefault (const MachineDataObject& object, const juce::Identifier& id, MachineDataObject* target)
{
    int defaultValue = 0;
    if (! object.getDefaultValue (id, defaultValue) || id.isNull() || target == nullptr)
        return;
    target->setValueFromGui (id, defaultValue);
}
}   // namespace ModulationPopupMenuOpening
