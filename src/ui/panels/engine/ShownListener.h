#pragma once

#include "model/MachineDataListener.h"
#include "ui/panels/engine/ShownGate.h"

#include <utility>
#include <vector>

// A data listener of a component that is polled only while the component
// shows (ShownGate): the timer's ticks pass a hidden component by, and the
// first poll after it shows again (catchUpShownPolls when it is shown, else
// the next tick) reports what changed meanwhile, as any poll does. The
// component calls catchUpShownPolls (*this) from its visibilityChanged.
template <typename T, typename Owner>
class ShownListener : public MachineDataObject::Listener<T, Owner>, public ShownPolled
{
public:
    using Base = MachineDataObject::Listener<T, Owner>;

    // shownBy: the component whose showing counts, constructed before the
    // listener (an earlier base) and outliving it.
    ShownListener (juce::Component& shownBy, MachineDataUpdateTimer::Provider* provider, Owner* owner,
                   std::vector<juce::Identifier> ids)
        : Base (provider, owner, std::move (ids)), gate (shownBy)
    {
    }

    // Message thread, from the data-update timer: the poll, while shown.
    void update() override
    {
        if (gate.admitPoll())
            Base::update();
    }

    void catchUpPolls() override
    {
        if (gate.takeCatchUp())
            Base::update();
    }

    bool hasHeldBackPoll() const { return gate.hasHeldBackPoll(); }

private:
    ShownGate gate;
};
