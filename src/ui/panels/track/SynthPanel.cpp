/*
 * Keeps one child panel per machine type and moves visibility between them as the watched machine
 * type changes. The constructor builds the panels of the track's group; setMachineTypeIdentifier
 * then reads the sound's present value, and later reports reach showPanel through valueChanged.
 * machineTypes decides what may be shown while panels holds what could be built, so a type can be
 * listed without having a panel.
 */
#include "ui/panels/track/SynthPanel.h"

#include "foundation/Logger.h"
#include "model/tables/MachineTables.h"
#include "ui/panels/machines/MachinePanelFactory.h"
#include "ui/panels/track/TrackGroup.h"

#include <algorithm>

SynthPanel::SynthPanel (PanelContextIfc& contextToUse, MachineDataObject* soundToUse, int trackIndexToUse)
    : ShownListener<int, MachineDataObject> (*this, &contextToUse.getUpdateTimerProvider(), soundToUse, {}),
      context (contextToUse),
      sound (soundToUse),
      trackIndex (trackIndexToUse)
{
    createPanels (trackGroup (trackIndex));

    if (! machineTypes.empty())
    {
        // createPanel leaves each panel it adds visible, so all but the first listed type are
        // hidden here.
        currentMachineType = machineTypes.front();
        for (auto& [type, panel] : panels)
            panel->setVisible (type == currentMachineType);
    }
}

SynthPanel::~SynthPanel()
{
    panels.clear();
}

void SynthPanel::createPanels (int group)
{
    panels.clear();
    machineTypes.clear();

    for (const int type : machinePanelTypes (group))
    {
        machineTypes.push_back (type);
        createPanel (type);
    }
}

void SynthPanel::createPanel (int machineType)
{
    if (! ModelTables::isMachineType (machineType))
    {
        FH_LOG (spdlog::level::err, "No such panel: {}", machineType);
        return;
    }

    auto panel = createMachinePanel (machineType, context, trackIndex);
    if (panel == nullptr)
    {
        FH_LOG (spdlog::level::err, "No such panel: {}", machineType);
        return;
    }

    // getPanels gives access to shared pointers, so an old panel may outlive its map entry; it is
    // taken out of the child list explicitly.
    if (auto old = panels.find (machineType); old != panels.end())
        removeChildComponent (old->second.get());

    addAndMakeVisible (*panel);
    panels[machineType] = std::move (panel);
    // Gives the new panel its bounds at once, without waiting for the host's next size change.
    resized();
}

corvanel::Panel* SynthPanel::getPanel (int machineType) const
{
    const auto found = panels.find (machineType);
    return found != panels.end() ? found->second.get() : nullptr;
}

void SynthPanel::showPanel (int machineType)
{
    if (machineType == currentMachineType
        || std::find (machineTypes.begin(), machineTypes.end(), machineType) == machineTypes.end())
        return;

    // Set before the lookup, so a listed type whose panel could not be built still becomes current
    // and the host shows no panel.
    currentMachineType = machineType;
    for (auto& [type, panel] : panels)
        panel->setVisible (false);
    if (auto* panel = getPanel (machineType))
        panel->setVisible (true);
}

void SynthPanel::setMachineTypeIdentifier (juce::Identifier id)
{
    machineTypeId = id;
    addIdentifiers ({ machineTypeId });

    if (sound == nullptr)
        return;

    int value = 0;
    bool found = false;
    {
        // The lock covers only the read; showPanel runs after its release, so no panel code is
        // called with the sound's mutex held.
        const std::lock_guard<std::mutex> lock (sound->getMutex());
        found = sound->getValues().get (machineTypeId, value);
    }
    if (found)
        showPanel (value);
}

void SynthPanel::setHue (int newHue)
{
    for (auto& [type, panel] : panels)
        panel->setHue (newHue);
    repaint();
}

void SynthPanel::valueChanged (MachineDataObject*, const juce::Identifier& id, int value)
{
    // Two null identifiers compare equal, so the validity test is what rejects a null id before an
    // identifier has been set.
    if (id == machineTypeId && machineTypeId.isValid())
        showPanel (value);
}

void SynthPanel::resized()
{
    // A margin of 8 on each side, never negative: a host of 200 by 10 gives panels of 184 by 0.
    // Hidden panels are sized too, so a swap needs no layout.
    const auto area = juce::Rectangle<int> (8, 8, juce::jmax (0, getWidth() - 16), juce::jmax (0, getHeight() - 16));
    for (auto& [type, panel] : panels)
        panel->setBounds (area);
}
