#include "ui/panels/engine/ShownGate.h"

#include "ui/widgets/tabs/MyTabbedComponent.h"

namespace
{
bool hides (const juce::Component& c)
{
    return ! c.isVisible()
        && (c.getParentComponent() != nullptr || c.getProperties().contains (MyTabbedComponent::pageProperty));
}

// The component itself or the nearest parent that hides it; null when it shows.
template <typename ComponentType>
ComponentType* findHider (ComponentType& start)
{
    for (ComponentType* c = &start; c != nullptr; c = c->getParentComponent())
        if (hides (*c))
            return c;
    return nullptr;
}
}   // namespace

ShownGate::ShownGate (juce::Component& componentToWatch) : component (componentToWatch)
{
    component.addComponentListener (this);
}

ShownGate::~ShownGate()
{
    component.removeComponentListener (this);
}

bool ShownGate::shows (const juce::Component& c)
{
    return findHider (c) == nullptr;
}

bool ShownGate::showsNow()
{
    // The one that hid the component is still among its parents (or is the
    // component itself) while no parent changed: the check is one look.
    if (hider == nullptr || ! hides (*hider.getComponent()))
        hider = findHider (component);
    return hider == nullptr;
}

bool ShownGate::admitPoll()
{
    if (showsNow())
    {
        heldBack = false;
        return true;
    }
    heldBack = true;
    return false;
}

bool ShownGate::takeCatchUp()
{
    if (! heldBack || ! showsNow())
        return false;
    heldBack = false;
    return true;
}

namespace
{
void catchUpBelow (juce::Component& component)
{
    if (auto* polled = dynamic_cast<ShownPolled*> (&component))
        polled->catchUpPolls();

    // By index: a catch-up may show, hide or (rarely) remove children.
    for (int i = 0; i < component.getNumChildComponents(); ++i)
        if (auto* child = component.getChildComponent (i); child != nullptr && child->isVisible())
            catchUpBelow (*child);
}
}   // namespace

void catchUpShownPolls (juce::Component& root)
{
    if (ShownGate::shows (root))
        catchUpBelow (root);
}
