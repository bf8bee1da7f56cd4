/*
 * Shows and edits the name of one track's sound and starts its load, clear and save. Names arrive
 * from the poll in valueChanged and set the editor silently, while a committed edit goes out
 * through setValue in labelTextChanged. Tags take another path: the embedded tagWatcher follows
 * the sound and signals a change, and the tag line is rewritten from its mask. The load menu is
 * asynchronous, so its choice arrives after the click has returned.
 */
#include "ui/panels/presets/SoundNamePanel.h"

#include "model/tables/MachineTables.h"
#include "processor/CommonAudioProcessor.h"
#include "ui/panels/presets/LibraryLoadMenu.h"
#include "ui/widgets/modal/CustomCallOutBox.h"

#include <cmath>

namespace
{
Vantu::Sound* soundOfTrack (CommonAudioProcessor& processor, int trackIndex)
{
    return processor.getDeviceInterface().getKit().getSound (juce::jlimit (0, Vantu::Kit::numTracks - 1, trackIndex));
}
}   // namespace

// The listener starts without identifiers, so no name is watched until setNameIdentifier is
// called. tagWatcher is not added as a child component: it serves this page as the source of the
// tag mask and of the clamped track index.
SoundNamePanel::SoundNamePanel (CommonAudioProcessor& processorToUse, int trackIndex)
    : MachineDataObject::Listener<juce::String, Vantu::Sound> (&processorToUse,
                                                               soundOfTrack (processorToUse, trackIndex), {}),
      loadButton (juce::translate ("Load..."), juce::translate ("Load sound from list.")),
      clearButton (juce::translate ("Clear"), juce::translate ("Clear / reset the sound to default settings.")),
      saveButton (juce::translate ("Save..."),
                  juce::translate ("Save the sound to the first available position in the +Trunx Sound Library.")),
      tagWatcher (processorToUse, trackIndex),
      processor (processorToUse)
{
    addAndMakeVisible (nameEditor);
    nameEditor.addListener (this);
    nameEditor.setTooltip (juce::translate ("Change the name of your sound. ENTER to confirm, ESC to cancel."));
    nameEditor.setBorderSize (juce::BorderSize<int> (4));
    nameEditor.setText ({}, juce::dontSendNotification);

    for (auto* button : { &loadButton, &clearButton, &saveButton })
    {
        addAndMakeVisible (*button);
        button->setWantsKeyboardFocus (false);
        button->addListener (this);
    }
    addAndMakeVisible (tagLine);
    tagWatcher.addChangeListener (this);
}

SoundNamePanel::~SoundNamePanel()
{
    tagWatcher.removeChangeListener (this);
    nameEditor.removeListener (this);
}

void SoundNamePanel::setNameIdentifier (const juce::Identifier& id)
{
    // Stored before the identifier is registered, so that a report for it passes the test in
    // valueChanged.
    nameId = id;
    addIdentifiers ({ id });
}

void SoundNamePanel::valueChanged (Vantu::Sound*, const juce::Identifier& id, juce::String text)
{
    // The null test is needed as well: before setNameIdentifier, a null id would equal the null
    // nameId.
    if (id != nameId || nameId.isNull())
        return;
    // Set without notification, or the reported name would come back through labelTextChanged and
    // be written as if the user had typed it.
    nameEditor.setText (text, juce::dontSendNotification);
    nameEditor.repaint();
}

void SoundNamePanel::labelTextChanged (juce::Label* label)
{
    if (label == &nameEditor && nameId.isValid())
        setValue (nameId, nameEditor.getText());
}

void SoundNamePanel::changeListenerCallback (SafeChangeBroadcaster*)
{
    // The change message carries no data, so the mask is read from tagWatcher, which sets its
    // buttons before it sends.
    const auto names = tagNamesFromMask (tagWatcher.tagButtons.tagMask).joinIntoString (", ");
    tagLine.setText (names.isEmpty() ? juce::String ("No tags.") : names, juce::dontSendNotification);
    tagLine.repaint();
}

void SoundNamePanel::buttonClicked (juce::Button* button)
{
    if (button == &loadButton)
        showLoadMenu();
    else if (button == &clearButton)
        processor.getDeviceInterface().clearSound (getSoundTrack());   // the device reports the new sound
    else if (button == &saveButton)
        showSavePanel();
}

juce::PopupMenu SoundNamePanel::buildLoadMenu() const
{
    return LibraryLoadMenu::build (processor.getDeviceInterface().getSoundLibrary().getEntries(), getSoundTrack());
}

void SoundNamePanel::applyLoadMenuChoice (int itemId)
{
    // A dismissed menu reports 0, which slotOfItem would turn into slot 0 and so load a sound
    // nobody chose.
    if (itemId <= 0)
        return;
    if (auto* owner = processor.getDeviceInterface().getSoundLibrary().getOwner())
        owner->loadSound (getSoundTrack(), LibraryLoadMenu::slotOfItem (itemId));
}

void SoundNamePanel::showLoadMenu()
{
    loadButton.setToggleState (true, juce::dontSendNotification);
    const auto options = juce::PopupMenu::Options()
                             .withTargetScreenArea (loadButton.getScreenBounds())
                             .withStandardItemHeight (28)
                             .withMaximumNumColumns (1)
                             .withMinimumWidth (loadButton.getWidth());
    // The panel can be deleted while the menu is open; the SafePointer is then null and the
    // callback leaves without touching it.
    juce::Component::SafePointer<SoundNamePanel> safe (this);
    // Message thread: the menu closed with the chosen item (0: none).
    buildLoadMenu().showMenuAsync (options, [safe] (int itemId) {
        if (safe == nullptr)
            return;
        safe->loadButton.setToggleState (false, juce::dontSendNotification);
        safe->applyLoadMenuChoice (itemId);
    });
}

juce::Rectangle<int> SoundNamePanel::savePanelTarget (const juce::Component* mainContent) const
{
    if (mainContent == nullptr)
        return {};
    // For a uniform scale the determinant is the scale squared: a scale of 1.5 gives 2.25, whose
    // root is 1.5. A distance of 300 on screen then becomes 200 in the content's own units.
    const float scale = mainContent->isTransformed()
        ? std::sqrt (std::abs (mainContent->getTransform().getDeterminant()))
        : 1.0f;
    const auto offset = (saveButton.getScreenPosition() - mainContent->getScreenPosition()).toFloat() / scale;
    return { juce::roundToInt (offset.x), juce::roundToInt (offset.y), saveButton.getWidth(), saveButton.getHeight() };
}

CustomCallOutBox* SoundNamePanel::showSavePanel()
{
    // The editor's main content, when this panel is shown in it.
    auto* mainContent = processor.findCallOutParent();
    if (mainContent == nullptr || ! mainContent->isParentOf (this))
        return nullptr;   // no main content to show the box on
    // The box takes ownership of its content, so it gets a TagPanel of its own and tagWatcher
    // stays with this page.
    auto content = std::make_unique<TagPanel> (processor, getSoundTrack());
    // Owned by the framework's modal manager, which deletes it (and the panel) once the box closes.
    auto* callback = new CustomCallOutBoxCallback (std::move (content), savePanelTarget (mainContent), mainContent);
    return &callback->getBox();
}

void SoundNamePanel::resized()
{
    const int w = juce::jmax (getWidth() - 16, 0);
    const int h = juce::jmax (getHeight() - 16, 0);
    const int n = juce::jmin (w, 360);
    const int y = (h - 30) / 2 + 3;
    constexpr int rowHeight = 28;

    nameEditor.setBounds (36 + (n - 360) / 2, y, 332, rowHeight);

    // The buttons share what is left beside the name, in cells of up to 74. At a panel width of
    // 616, w is 600 and n is 360, so x starts at 372 and the buttons land at 374, 448 and 522. In
    // a narrower cell a button keeps its width of 70 and moves left by half of what the cell
    // lacks.
    int x = n + 8 + juce::jmin (w - n, 4);
    int rest = w - n - juce::jmin (w - n, 4);
    for (auto* button : { &saveButton, &loadButton, &clearButton })
    {
        const int cell = juce::jmin (rest, 74);
        button->setBounds (x + 2 + (cell - 74) / 2, y, 70, rowHeight);
        x += cell;
        rest -= cell;
    }

    const int t = juce::jmin (h, 32);
    tagLine.setBounds (68, h - t + 8, juce::jmax (w - 120, 0), t);
}
