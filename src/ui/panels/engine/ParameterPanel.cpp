/*
 * Carries values both ways between one data object and the control bindings of a panel. Reported
 * device values enter through valueChanged and reach the bindings that carry the identifier; edits
 * leave through writeFromGui, which the controls call as their writer. Right clicks and the fade
 * timer work on the same binding list, whose order decides which control a click finds. Each
 * access to the data object tolerates a null one, so a panel without an object still shows and
 * fades.
 */
#include "ui/panels/engine/ParameterPanel.h"

#include "ui/panels/modulation/ShowModulationPopupMenu.h"

MachineDataObject* ParameterPanel::findTrackObject (Vantu::Kit& kit, int trackIndex)
{
    // The index one past the last track stands for the effects block, so this test has to come
    // before the sound lookup, which would take it as a track.
    if (trackIndex == Vantu::Kit::numTracks)
        return &kit.getFx();
    return kit.getSound (trackIndex);
}

ParameterPanel::ParameterPanel (PanelContextIfc& context, int trackIndexToUse, bool lfoTargets, bool midiTargets)
    : ParameterPanel (context, findTrackObject (context.getKit(), trackIndexToUse), trackIndexToUse, lfoTargets,
                      midiTargets)
{
}

// The listener base receives *this as the component to watch; corvanel::Panel is the earlier base
// and is already built by then. The identifier list starts empty, so nothing is reported until
// watch() adds to it.
ParameterPanel::ParameterPanel (PanelContextIfc& context, MachineDataObject* object, int trackIndexToUse,
                                bool lfoTargets, bool midiTargets)
    : ShownListener<int, MachineDataObject> (*this, &context.getUpdateTimerProvider(), object, {}),
      preferences (context.getPreferences()),
      trackIndex (trackIndexToUse),
      modulationMenu (&context.getKit(), trackIndexToUse, lfoTargets, midiTargets)
{
}

ParameterPanel::~ParameterPanel()
{
    // The fade stops first because its callback walks the bindings that are cleared below.
    stopTimer();
    removeMouseListener (this);
    bindings.clear();
}

void ParameterPanel::addBinding (std::unique_ptr<ControlBinding> binding)
{
    bindings.push_back (std::move (binding));
}

void ParameterPanel::watch (const std::vector<juce::Identifier>& ids)
{
    addIdentifiers (ids);
}

void ParameterPanel::applyDefaults()
{
    auto* object = getDataObject();
    if (object == nullptr)
        return;

    for (auto& binding : bindings)
    {
        int defaultValue = 0;
        if (object->getDefaultValue (binding->getIdentifier(), defaultValue))
            binding->setDefaultValue (defaultValue);
    }
}

void ParameterPanel::start (bool withTimer)
{
    // Removing first leaves a single registration when start() is called again.
    removeMouseListener (this);
    addMouseListener (this, true);
    // Without bindings no timer starts, so they have to be added before this call.
    if (withTimer && ! bindings.empty())
        startTimer (fadeIntervalMs);
}

void ParameterPanel::startFadingWhileVisible (int intervalMs)
{
    // A positive interval also switches on the starting and stopping in visibilityChanged.
    fadeWhileVisibleMs = intervalMs;
    if (isVisible())
        startTimer (fadeWhileVisibleMs);
}

bool ParameterPanel::isVisibleUpToPanel (const juce::Component& component) const
{
    // A control on a hidden page keeps its own visible flag, so its parents are checked too, up to
    // but not including this panel.
    for (auto* c = &component; c != nullptr && c != this; c = c->getParentComponent())
        if (! c->isVisible())
            return false;
    return true;
}

ControlBinding* ParameterPanel::findBindingAt (juce::Point<int> screenPosition) const
{
    // A binding that opens no menu is passed over and does not block a later one that overlaps it.
    for (auto& binding : bindings)
        if (binding->opensMenu())
            for (auto* component : binding->getHitComponents())
                if (isVisibleUpToPanel (*component) && component->getScreenBounds().contains (screenPosition))
                    return binding.get();
    return nullptr;
}

std::vector<ControlBinding*> ParameterPanel::findBindings (const juce::Identifier& id) const
{
    std::vector<ControlBinding*> found;
    for (auto& binding : bindings)
        if (binding->getIdentifier() == id)
            found.push_back (binding.get());
    return found;
}

void ParameterPanel::setValueFromDevice (const juce::Identifier& id, int value)
{
    // The loop does not stop at the first match, since several controls may show one identifier.
    for (auto& binding : bindings)
        if (binding->getIdentifier() == id)
            binding->showDeviceValue (value);
}

void ParameterPanel::valueChanged (MachineDataObject*, const juce::Identifier& id, int value)
{
    setValueFromDevice (id, value);
}

void ParameterPanel::writeFromGui (const juce::Identifier& id, int value)
{
    auto* object = getDataObject();
    if (id.isValid() && object != nullptr)
    {
        // The listener base is told of the edit before the object takes the value, the same order
        // as in ValueWatch::write.
        userEdited (id);
        object->setValueFromGui (id, value);
    }
}

std::optional<int> ParameterPanel::readModelValue (const juce::Identifier& id) const
{
    return readValueOf (getDataObject(), id);
}

std::optional<int> ParameterPanel::readValueOf (const MachineDataObject* object, const juce::Identifier& id)
{
    int value = 0;
    // An empty optional keeps "no such value" apart from a stored 0.
    if (object == nullptr || ! id.isValid() || ! object->getValue (id, value))
        return std::nullopt;
    return value;
}

void ParameterPanel::showModelValue (const juce::Identifier& id)
{
    // Going through the virtual valueChanged lets a derived panel's override see this value as
    // well.
    if (const auto value = readModelValue (id))
        valueChanged (getDataObject(), id, *value);
}

int ParameterPanel::limitToRange (const juce::Identifier& id, int value) const
{
    int min = 0, max = 0;
    auto* object = getDataObject();
    if (object == nullptr || ! id.isValid() || ! object->getRange (id, min, max))
        return value;
    // With a range of 0 to 32512, for example, 32768 comes back as 32512.
    return juce::jlimit (min, max, value);
}

void ParameterPanel::visibilityChanged()
{
    // isVisible() reads only the panel's own flag, so hiding a parent does not stop this fade.
    if (fadeWhileVisibleMs > 0)
    {
        if (isVisible())
            startTimer (fadeWhileVisibleMs);
        else
            stopTimer();
    }
    catchUpShownPolls (*this);
}

void ParameterPanel::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        return;

    // The event may come from a nested child with coordinates relative to it, hence the screen
    // position.
    if (auto* binding = findBindingAt (e.getScreenPosition()))
        openParameterMenu (binding->getIdentifier());
}

void ParameterPanel::openParameterMenu (const juce::Identifier& id)
{
    auto* object = getDataObject();
    if (object == nullptr)
        return;

    // One menu object serves all parameters of the panel, so the identifier is set before each
    // opening.
    modulationMenu.setParameterId (id);
    // Touches nothing of this panel after the menu closes unless it still exists.
    showModulationPopupMenu (*object, modulationMenu, *this);
}

void ParameterPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void ParameterPanel::fadeHighlights()
{
    // At 33 ms a tick, 30 steps of 1/30 add up to 1.0 in about one second; another interval
    // changes that time in proportion.
    for (auto& binding : bindings)
        binding->fadeHighlight (fadeStep);
}

void ParameterPanel::timerCallback()
{
    fadeHighlights();
}
