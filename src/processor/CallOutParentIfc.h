#pragma once

namespace juce
{
class Component;
}   // namespace juce

// What the editor implements for the panels' call-out boxes: the component
// they are shown on (its main content), so that a panel needs neither the
// editor's classes nor a search up the component tree. Message thread.
class CallOutParentIfc
{
public:
    virtual ~CallOutParentIfc() = default;

    virtual juce::Component& getCallOutParent() = 0;
};
