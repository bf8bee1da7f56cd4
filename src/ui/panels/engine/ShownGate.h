#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Holds back the data-update polls of a component's listeners while the
// component does not show, and remembers that it held one back.
//
// "Shows" means every component from it up to its top-level one is visible;
// the top-level component's own flag counts only for a page that a tab
// container has put away (invisible and without a parent), so a window, an
// editor or a panel built on its own (no parent, never made visible) counts
// as showing. Whether the top level is on the screen does not matter.
//
// A hidden component's check costs one look at the component that hid it,
// remembered until that one is shown or the component's parents change; a
// showing one's walks up to the top. Message thread only.
class ShownGate : private juce::ComponentListener
{
public:
    // The component must be constructed already and outlive the gate.
    explicit ShownGate (juce::Component& componentToWatch);
    ~ShownGate() override;

    // From a listener's update(): true when the component shows now; false
    // when it does not, and the poll counts as held back.
    bool admitPoll();

    // True once when a poll was held back and the component shows now: the
    // listener then polls at once, to show what changed meanwhile.
    bool takeCatchUp();

    bool hasHeldBackPoll() const { return heldBack; }

    static bool shows (const juce::Component& c);

private:
    bool showsNow();

    // Message thread: a parent of the component, or a parent's parent, changed.
    void componentParentHierarchyChanged (juce::Component&) override { hider = nullptr; }

    juce::Component& component;
    // The component itself or the parent that hid it at the last check: it
    // hides it still while it stays invisible and no parent changed.
    juce::Component::SafePointer<juce::Component> hider;
    bool heldBack = false;

    JUCE_DECLARE_NON_COPYABLE (ShownGate)
};

// A component whose data listeners poll only while it shows.
class ShownPolled
{
public:
    virtual ~ShownPolled() = default;

    // Message thread: polls now when a poll was held back while hidden and
    // the component shows again; otherwise nothing.
    virtual void catchUpPolls() = 0;
};

// Message thread: root and every component below it that shows and holds
// back polls (a ShownPolled) catch up, parents before children, so a page
// that has just been shown has the current values, and the highlights of
// what changed while it was hidden, before it is painted. Invisible branches
// are left for when they are shown.
void catchUpShownPolls (juce::Component& root);
