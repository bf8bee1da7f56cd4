#pragma once

#include "foundation/SafeChangeBroadcaster.h"
#include "model/MachineDataListener.h"
#include "model/Sound.h"
#include "processor/CommonAudioProcessor.h"
#include "ui/widgets/ActionButton.h"
#include "ui/widgets/Panel.h"
#include "ui/widgets/selectors/TagButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The processor's data-update timer for as long as the processor exists. The
// tag panel of a call-out box is deleted by the modal manager, possibly after
// the editor and its processor have gone; its listener then has no timer to
// leave. A base listed before the listener, so it outlives it. Message thread.
class WeakUpdateTimerLink : public MachineDataUpdateTimer::Provider
{
public:
    explicit WeakUpdateTimerLink (CommonAudioProcessor& p) : linked (&p) {}
    MachineDataUpdateTimer* getMachineDataUpdateTimer() override
    {
        return linked != nullptr ? linked->getMachineDataUpdateTimer() : nullptr;
    }

private:
    juce::WeakReference<CommonAudioProcessor> linked;
};

// The tags of one track's sound, and its two saves: into the first free
// position of the project's sound pool or of the device's sound library. Each
// save ends with a message in the editor's footer that leaves after three
// seconds. A tag click writes the whole tag mask; tags reported by the device
// only set the buttons, and are announced with an empty change message (the
// sound name panel shows them as text). Message thread only.
class TagPanel : public corvanel::Panel,
                 private WeakUpdateTimerLink,
                 public MachineDataObject::Listener<int, Vantu::Sound>,
                 public SafeChangeListener,
                 public SafeChangeBroadcaster,
                 public juce::Button::Listener
{
public:
    static constexpr int messageSeconds = 3;

    TagPanel (CommonAudioProcessor& processor, int trackIndex);
    ~TagPanel() override;

    // Message thread, from the data-update timer's poll: "Sound_Tags".
    void valueChanged (Vantu::Sound* owner, const juce::Identifier& id, int value) override;
    // Message thread: a tag button was clicked.
    void changeListenerCallback (SafeChangeBroadcaster* source) override;
    // Message thread: one of the save buttons.
    void buttonClicked (juce::Button* button) override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    // The sound the panel works on: the track's, the index clamped to the kit.
    Vantu::Sound* findSound() const;
    int getSoundTrack() const;

    TagButtons tagButtons;
    ActionButton libraryButton { "Save to empty sound LIBRARY position", {} };
    ActionButton poolButton { "Save to empty sound POOL slot", {} };

    // Milliseconds since 1970 for the footer message's three seconds (tests drive it).
    std::function<juce::int64()> clock = [] { return juce::Time::currentTimeMillis(); };

private:
    void saveToPool (CommonAudioProcessor& processor, const juce::String& name, juce::int64 startMs);
    void saveToLibrary (CommonAudioProcessor& processor, const juce::String& name, juce::int64 startMs);
    void showMessage (CommonAudioProcessor& processor, const juce::String& text, juce::int64 startMs);

    juce::WeakReference<CommonAudioProcessor> processor;
    const int trackIndex;
};
