#pragma once

#include "foundation/SafeChangeBroadcaster.h"
#include "model/MachineDataListener.h"
#include "model/Sound.h"
#include "ui/panels/presets/TagPanel.h"
#include "ui/widgets/ActionButton.h"
#include "ui/widgets/LabelNameEditor.h"
#include "ui/widgets/Labels.h"
#include "ui/widgets/Panel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CommonAudioProcessor;
class CustomCallOutBox;

// The "Presets" page of a track tab: the name of the track's sound (edited in
// place, ENTER writes it, ESC keeps the device's), its tags as one line of
// text, "Load..." (a menu of the library's sounds that the track can run),
// "Clear" (the device resets the sound) and "Save..." (the tag and save panel
// in a call-out box). What it shows comes from the device's reports only.
// Message thread only.
class SoundNamePanel : public corvanel::Panel,
                       public MachineDataObject::Listener<juce::String, Vantu::Sound>,
                       public juce::Label::Listener,
                       public juce::Button::Listener,
                       public SafeChangeListener
{
public:
    SoundNamePanel (CommonAudioProcessor& processor, int trackIndex);
    ~SoundNamePanel() override;

    // Watches the name under this identifier from the next poll on ("Sound_Name").
    void setNameIdentifier (const juce::Identifier& id);

    // Message thread, from the data-update timer's poll: the name.
    void valueChanged (Vantu::Sound* owner, const juce::Identifier& id, juce::String text) override;
    // Message thread: the name editor committed (ENTER).
    void labelTextChanged (juce::Label* label) override;
    // Message thread: "Load...", "Clear", "Save...".
    void buttonClicked (juce::Button* button) override;
    // Message thread: the tag watcher reported the tags.
    void changeListenerCallback (SafeChangeBroadcaster* source) override;

    void resized() override;

    // The library menu for the track, and what a choice of it loads (0: nothing).
    juce::PopupMenu buildLoadMenu() const;
    void applyLoadMenuChoice (int itemId);
    // Opens the menu under "Load..." (asynchronously; the button stays lit while it is open).
    void showLoadMenu();

    // Opens the tag and save panel in a call-out box on the enclosing main
    // content, pointing at "Save..."; returns the box (null without a main content).
    CustomCallOutBox* showSavePanel();

    // The call-out's target: "Save..." in the main content's own units.
    juce::Rectangle<int> savePanelTarget (const juce::Component* mainContent) const;

    // The sound the page works on: the track's, the index clamped to the kit.
    int getSoundTrack() const { return tagWatcher.getSoundTrack(); }

    LabelNameEditor nameEditor;
    ActionButton loadButton, clearButton, saveButton;
    SmallLabel tagLine;
    TagPanel tagWatcher;

private:
    CommonAudioProcessor& processor;
    juce::Identifier nameId;
};
