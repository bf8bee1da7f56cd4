#pragma once

#include "model/MachineDataObject.h"
#include "processor/PanelContextIfc.h"
#include "ui/panels/engine/ControlBinding.h"
#include "ui/panels/engine/ShownListener.h"
#include "ui/panels/modulation/ModulationPopupMenu.h"
#include "ui/widgets/Labels.h"
#include "ui/widgets/Panel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

// The common part of every parameter panel: a corvanel::Panel that watches
// identifiers of one data object on the processor's data-update timer, shows
// device values through its control bindings without echo, writes the user's
// edits through the data object, fades the bindings' highlights every 33 ms,
// and opens the parameter menu for the control under a right click. It is
// polled only while it shows; when it is shown again it polls at once, so
// what changed while it was hidden shows (lit) before it is painted.
//
// A derived panel builds its widgets, adds one binding per control (in hit
// order), calls watch() and applyDefaults(), then start(). Widgets handed to
// adopt() live until after the bindings; a panel that holds widgets as its own
// members calls releaseBindings() first thing in its destructor. Message
// thread only.
class ParameterPanel : public corvanel::Panel,
                       public ShownListener<int, MachineDataObject>,
                       public ParameterWriter,
                       private juce::Timer
{
public:
    static constexpr int fadeIntervalMs = 33;
    static constexpr float fadeStep = 1.0f / 30.0f;
    static constexpr juce::uint32 backgroundColour = 0xFF1E1E1E;

    // The data object of a track (0..11, clamped) or of the effects block (12).
    static MachineDataObject* findTrackObject (Vantu::Kit& kit, int trackIndex);

    // Registers with the context's data-update timer, watching nothing yet. The
    // flags choose the menu's LFO and MIDI-source submenus.
    ParameterPanel (PanelContextIfc& context, int trackIndex, bool lfoTargets = true, bool midiTargets = true);
    // The same on a data object of the caller's choosing (a track tab's sound; may be null).
    ParameterPanel (PanelContextIfc& context, MachineDataObject* object, int trackIndex, bool lfoTargets = true,
                    bool midiTargets = true);
    ~ParameterPanel() override;

    MachineDataObject* getDataObject() const { return getOwner(); }
    int getTrackIndex() const { return trackIndex; }

    // The binding of a control under a point in screen coordinates: the first in
    // hit order whose component is visible (up to the panel) and whose screen
    // bounds contain it; null when none does.
    ControlBinding* findBindingAt (juce::Point<int> screenPosition) const;

    // The bindings of an identifier (compared by identity), in hit order.
    std::vector<ControlBinding*> findBindings (const juce::Identifier& id) const;

    // Shows a device value on the identifier's controls; others are ignored.
    void setValueFromDevice (const juce::Identifier& id, int value);

    // The parameter menu for an identifier, as a right click opens it: shown
    // modally; "Reset to default value" writes the parameter's default. The
    // panel may be destroyed while the menu is open.
    void openParameterMenu (const juce::Identifier& id);

    ModulationPopupMenu& getModulationMenu() { return modulationMenu; }

    // Message thread, from the data-update timer's poll.
    void valueChanged (MachineDataObject* object, const juce::Identifier& id, int value) override;

    // A user edit of a control: written through the data object, unless the
    // identifier is empty or there is no data object.
    void writeFromGui (const juce::Identifier& id, int value) override;

    // The data object's current value of the identifier; none without a data
    // object or for an identifier it lacks.
    std::optional<int> readModelValue (const juce::Identifier& id) const override;
    // The object's current value of the identifier; none without an object or
    // for an identifier it lacks (the model read of any parameter writer).
    static std::optional<int> readValueOf (const MachineDataObject* object, const juce::Identifier& id);
    // Message thread: the data object's current value of the identifier,
    // shown as valueChanged shows a device value (nothing is written): for a
    // control let go after it dropped device values while the user held it,
    // which the poll reports no more.
    void showModelValue (const juce::Identifier& id);

    // The value limited to the identifier's range on the data object (as it
    // is without a data object or a range): for values that a drawing can
    // take one step past the parameter's end.
    int limitToRange (const juce::Identifier& id, int value) const;

    // One step of the highlight fade, as the panel's 33 ms timer runs it.
    void fadeHighlights();
    // Whether the highlight fade is running.
    bool isFading() const { return isTimerRunning(); }

    void mouseDown (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;

protected:
    void addBinding (std::unique_ptr<ControlBinding> binding);
    void releaseBindings() { bindings.clear(); }

    // Each caption gets its text, translated, centred at the top, and is added visible.
    template <size_t N>
    void addCaptions (std::array<SmallLabel, N>& captions, const char* const (&texts)[N])
    {
        for (size_t i = 0; i < N; ++i)
        {
            captions[i].setText (juce::translate (texts[i]), juce::dontSendNotification);
            captions[i].setJustificationType (juce::Justification::centredTop);
            addAndMakeVisible (captions[i]);
        }
    }

    // Takes ownership of a widget or a custom control for the panel's life.
    template <typename Owned>
    Owned& adopt (std::unique_ptr<Owned> owned)
    {
        auto& result = *owned;
        if constexpr (std::is_base_of_v<juce::Component, Owned>)
            ownedComponents.push_back (std::move (owned));
        else
            ownedControls.push_back (std::move (owned));
        return result;
    }

    // Watches the identifiers (all reported on the next poll).
    void watch (const std::vector<juce::Identifier>& ids);

    // Every binding's double-click value from its parameter's default, where the
    // data object has one.
    void applyDefaults();

    // Right clicks from every child reach mouseDown; the highlight fade starts
    // (a panel without highlights may run without the timer).
    void start (bool withTimer = true);

    // For a page that fades its highlights only while it is visible: the fade
    // runs every intervalMs while the panel is visible and stops while it is
    // hidden (a change made meanwhile stays lit until it is shown). No right
    // click reaches the panel.
    void startFadingWhileVisible (int intervalMs);

    GlobalPreferencesIfc& preferences;

private:
    void timerCallback() override;

    bool isVisibleUpToPanel (const juce::Component& component) const;

    const int trackIndex;
    int fadeWhileVisibleMs = 0;   // 0: the fade runs from start() on, shown or not
    ModulationPopupMenu modulationMenu;
    std::vector<std::unique_ptr<CustomColumnControl>> ownedControls;
    std::vector<std::unique_ptr<juce::Component>> ownedComponents;
    std::vector<std::unique_ptr<ControlBinding>> bindings;   // last: gone before what they bind

    JUCE_DECLARE_NON_COPYABLE (ParameterPanel)
};
