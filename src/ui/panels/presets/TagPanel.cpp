/*
 * Edits the tag mask of one track's sound and saves that sound to the first free pool or library
 * place. Reported tags enter through valueChanged, which sets the buttons and passes on a change
 * message; clicks enter through changeListenerCallback, which writes the mask to the sound. A save
 * button reads the name and the clock once and hands them to one of two save paths, which both end
 * in a footer message. The processor is held weakly, so it is checked before use.
 */
#include "ui/panels/presets/TagPanel.h"

#include "foundation/Notification.h"
#include "model/tables/ParameterIds.h"
#include "ui/panels/presets/SaveTargets.h"

namespace
{
Vantu::Sound* soundOfTrack (Vantu::Kit& kit, int trackIndex)
{
    return kit.getSound (juce::jlimit (0, Vantu::Kit::numTracks - 1, trackIndex));
}
}   // namespace

// The timer link must be constructed before the listener, which receives it as its timer provider;
// the cast selects that base. The listener starts with no identifiers and gets the tags' one at
// the end of the body.
TagPanel::TagPanel (CommonAudioProcessor& processorToUse, int trackIndexToUse)
    : WeakUpdateTimerLink (processorToUse),
      MachineDataObject::Listener<int, Vantu::Sound> (
          static_cast<WeakUpdateTimerLink*> (this),
          soundOfTrack (processorToUse.getDeviceInterface().getKit(), trackIndexToUse), {}),
      processor (&processorToUse),
      trackIndex (trackIndexToUse)
{
    addAndMakeVisible (tagButtons);
    tagButtons.addChangeListener (this);
    for (auto* button : { &libraryButton, &poolButton })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }
    addIdentifiers ({ Sound_Tags });
    setSize (400, 220);
}

TagPanel::~TagPanel()
{
    tagButtons.removeChangeListener (this);
}

// Looked up anew on each call instead of being kept, so the answer turns null once the processor
// has gone.
Vantu::Sound* TagPanel::findSound() const
{
    return processor != nullptr ? soundOfTrack (processor->getDeviceInterface().getKit(), trackIndex) : nullptr;
}

int TagPanel::getSoundTrack() const
{
    return juce::jlimit (0, Vantu::Kit::numTracks - 1, trackIndex);
}

void TagPanel::valueChanged (Vantu::Sound*, const juce::Identifier& id, int value)
{
    if (id != Sound_Tags)
        return;
    tagButtons.setSelectedTags (static_cast<std::uint32_t> (value));
    // Sent after the buttons are set, because the receiver reads the mask from tagButtons.
    sendChangeMessage ({});
}

void TagPanel::changeListenerCallback (SafeChangeBroadcaster*)
{
    if (auto* sound = findSound())
    {
        userEdited (Sound_Tags);
        sound->setValueFromGui (Sound_Tags, static_cast<int> (tagButtons.tagMask));
    }
}

void TagPanel::buttonClicked (juce::Button* button)
{
    if (processor == nullptr)
        return;
    auto* sound = findSound();
    juce::String name;
    if (sound == nullptr || ! sound->getStringValue (Sound_Name, name))
        return;   // no name reported yet: nothing to save under

    // Taken before the save, so the message's three seconds count from the click.
    const auto startMs = clock();
    if (button == &poolButton)
        saveToPool (*processor, name, startMs);
    else if (button == &libraryButton)
        saveToLibrary (*processor, name, startMs);
}

void TagPanel::saveToPool (CommonAudioProcessor& p, const juce::String& name, juce::int64 startMs)
{
    auto& pool = p.getDeviceInterface().getSoundPool();
    const auto position = SaveTargets::firstFreePoolPosition (pool.getEntries());
    // Tests for an empty optional, not for zero: position 0 is a valid place.
    if (! position)
    {
        showMessage (p, SaveTargets::noPoolSpaceMessage(), startMs);
        return;
    }
    if (auto* owner = pool.getOwner())
    {
        owner->saveSound (getSoundTrack(), *position);
        owner->updateSoundPool();
    }
    showMessage (p, SaveTargets::poolSavedMessage (*position, name), startMs);
}

void TagPanel::saveToLibrary (CommonAudioProcessor& p, const juce::String& name, juce::int64 startMs)
{
    auto& library = p.getDeviceInterface().getSoundLibrary();
    const auto slot = SaveTargets::firstFreeLibrarySlot (library.getEntries());
    if (! slot)
    {
        showMessage (p, SaveTargets::noLibrarySpaceMessage(), startMs);
        return;
    }
    showMessage (p, SaveTargets::librarySavedMessage (*slot, name), startMs);
    library.saveSound (getSoundTrack(), *slot);
}

// The callbacks hold copies of the clock, the start time and the text, and not this panel, because
// the notification can outlast the call-out box.
void TagPanel::showMessage (CommonAudioProcessor& p, const juce::String& text, juce::int64 startMs)
{
    // Message thread (the notification manager's tick): shown for the first three seconds.
    auto timer = [now = clock, startMs] {
        // With a start at 10000 ms the message is active at 12999 ms (2.999 < 3) and withdrawn
        // from 13000 ms on.
        return (double) (now() - startMs) * 0.001 < messageSeconds ? Notification::Activate : Notification::Deactivate;
    };
    auto message = std::make_shared<Notification> ([text] { return text; }, Notification::Info,
                                                   std::vector<Notification::Response> { Notification::Close }, false,
                                                   timer);
    p.getNotificationManager().addNotification (message, true);
}

void TagPanel::resized()
{
    // At the initial width of 400, half is 200: the pool button spans 0 to 198 and the library
    // button 202 to 400, leaving a gap of 4.
    const int w = getWidth(), h = getHeight();
    const int b = juce::jmin (h, 24);
    const int half = w / 2;
    poolButton.setBounds (0, 0, juce::jmax (half - 2, 0), b);
    libraryButton.setBounds (half + 2, 0, juce::jmax (w - half - 2, 0), b);
    // The tag buttons reach 4 units past the right edge and 16 below the panel.
    tagButtons.setBounds (0, b + 4, juce::jmax (w + 4, 0), juce::jmax (h - b - 4, 0) + 16);
}
