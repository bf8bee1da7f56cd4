/*
 * Runs a track's mixer strip, whose values live in three objects: level and pattern mute in the
 * kit, mute and global level in the settings, pan in the track's sound. Each object has its own
 * watch, whose callback updates the controls without notification, so that reported values are not
 * written back. User changes arrive at the two listener methods, which pick the object by the
 * control that sent them. Two faders share one place, and a bit of the global-mode mask decides
 * which is visible. setParameterIds has to come before use.
 */
#include "model/tables/ParameterIds.h"
#include "ui/panels/effects/MixerPanel.h"
#include "ui/panels/engine/GlobalModeCaptions.h"

namespace
{
constexpr juce::uint32 panBackground = 0xFF1E1E1E;
// One whole step in raw units, well above the 128 that the callbacks compare against.
constexpr int on = 256;
}   // namespace

MixerPanel::MixerChannelComponent::MixerChannelComponent (PanelContextIfc& context, SamplePublisher* publisher,
                                                          int trackToUse, int source)
    : track (trackToUse),
      nameLabel (Vantu::Kit::trackName (trackToUse)),
      meter (publisher, source, 0),
      kitWatch (context, &context.getKit(), [this] (const juce::Identifier& id, int v) { kitValueChanged (id, v); }),
      settingsWatch (context, &context.getSettings(),
                     [this] (const juce::Identifier& id, int v) { settingsValueChanged (id, v); }),
      soundWatch (context, context.getKit().getSound (trackToUse),
                  [this] (const juce::Identifier& id, int v) { soundValueChanged (id, v); })
{
    setOpaque (true);
    nameLabel.setJustificationType (juce::Justification::centred);
    levelFader.setTooltip (juce::translate ("Change the volume of the track."));
    globalLevelFader.setTooltip (juce::translate ("Change the global volume of the track."));
    muteButton.setTooltip (juce::translate ("Toggle to mute this track."));
    patternMuteButton.setTooltip (juce::translate ("Toggle to pattern mute this track."));
    panSlider.backgroundColour = juce::Colour (panBackground);

    // The list type is spelled out because the pointers are of different classes.
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { &nameLabel, &levelFader, &globalLevelFader, &muteButton,
                                                   &patternMuteButton, &panSlider, &meter.getMeter() })
        addAndMakeVisible (c);
    // The loop has just made it visible. It stays hidden until the mask reports global mode, as it
    // would cover the level fader.
    globalLevelFader.setVisible (false);

    levelFader.addListener (this);
    globalLevelFader.addListener (this);
    panSlider.addListener (this);
    muteButton.addListener (this);
    patternMuteButton.addListener (this);
}

MixerPanel::MixerChannelComponent::~MixerChannelComponent()
{
    levelFader.removeListener (this);
    globalLevelFader.removeListener (this);
    panSlider.removeListener (this);
    muteButton.removeListener (this);
    patternMuteButton.removeListener (this);
}

void MixerPanel::MixerChannelComponent::setParameterIds (const juce::Identifier& level,
                                                         const juce::Identifier& globalLevel,
                                                         const juce::Identifier& mute,
                                                         const juce::Identifier& patternMute)
{
    // All identifiers are stored before the watches get them, since the callbacks tell values
    // apart by comparing with these members.
    levelId = level;
    globalLevelId = globalLevel;
    muteId = mute;
    patternMuteId = patternMute;
    panId = Sound_AmpPan;
    maskId = Settings_GlobalModeMask;

    int defaultLevel = 0;
    // A double click, or a single click with Alt, returns the fader to the kit's default level,
    // converted to whole steps. Without a kit or a default this is skipped.
    if (auto* kit = kitWatch.getOwner(); kit != nullptr && kit->getDefaultValue (levelId, defaultLevel))
        levelFader.setDoubleClickReturnValue (true, defaultLevel >> 8, juce::ModifierKeys::altModifier);

    kitWatch.addIdentifiers ({ levelId, patternMuteId });
    settingsWatch.addIdentifiers ({ muteId, globalLevelId, maskId });
    soundWatch.addIdentifiers ({ panId });
}

void MixerPanel::MixerChannelComponent::kitValueChanged (const juce::Identifier& id, int value)
{
    if (id == levelId)
    {
        levelFader.setValue (value >> 8, juce::dontSendNotification);
        // Outside global mode the hidden fader mirrors the kit level. In global mode it shows the
        // settings level, which a kit change must not overwrite.
        if (! global)
            globalLevelFader.setValue (value >> 8, juce::dontSendNotification);
    }
    else if (id == patternMuteId)
    {
        // A value of exactly 128 still counts as off; a click writes 0 or 256.
        patternMuteButton.setToggleState (value > 128, juce::dontSendNotification);
    }
}

void MixerPanel::MixerChannelComponent::settingsValueChanged (const juce::Identifier& id, int value)
{
    if (id == globalLevelId)
    {
        // Kept apart from the fader, because outside global mode the next kit level replaces what
        // the fader holds. The mask branch needs this copy when the mode is switched on.
        settingsLevel = value;
        globalLevelFader.setValue (value >> 8, juce::dontSendNotification);
    }
    else if (id == muteId)
    {
        muteButton.setToggleState (value > 128, juce::dontSendNotification);
    }
    else if (id == maskId)
    {
        // Looks at one bit of the mask, so changes of the other bits leave the mode as it was.
        global = (value & (1 << globalModeBit)) > 0;
        // Outside global mode the hidden fader follows the kit level; in it, the
        // settings level, which may have been reported while the mode was off.
        globalLevelFader.setValue (global ? settingsLevel >> 8 : levelFader.getValue(), juce::dontSendNotification);
        levelFader.setVisible (! global);
        globalLevelFader.setVisible (global);
        GlobalModeCaptions::colourCaption (nameLabel, global);
    }
}

void MixerPanel::MixerChannelComponent::soundValueChanged (const juce::Identifier& id, int value)
{
    // The raw pan has its centre at 64 whole steps: 16384 >> 8 is 64, shown as 0.
    if (id == panId)
        panSlider.setValue ((value >> 8) - 64, juce::dontSendNotification);
}

void MixerPanel::MixerChannelComponent::sliderValueChanged (juce::Slider* slider)
{
    // Faders send whole steps times 256, so 100 becomes 25600. Pan adds 64 before the shift, the
    // reverse of soundValueChanged: -64 becomes 0 and 63 becomes 32512.
    const int value = static_cast<int> (slider->getValue());
    if (slider == &levelFader)
        kitWatch.write (levelId, value << 8);
    else if (slider == &globalLevelFader)
        settingsWatch.write (globalLevelId, value << 8);
    else if (slider == &panSlider)
        soundWatch.write (panId, (value + 64) << 8);
}

void MixerPanel::MixerChannelComponent::buttonClicked (juce::Button* button)
{
    // Writes the state that the button has when the click is reported.
    const int value = button->getToggleState() ? on : 0;
    if (button == &muteButton)
        settingsWatch.write (muteId, value);
    else if (button == &patternMuteButton)
        kitWatch.write (patternMuteId, value);
}

void MixerPanel::MixerChannelComponent::paint (juce::Graphics& g)
{
    paintStripFrame (g, getWidth(), getHeight());
}

void MixerPanel::MixerChannelComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Each row takes what is left of the strip's height, at most its size.
    int y = 0;
    // Returns a row's top and height and moves y down, never past h. At height 50 the name takes
    // 24 and the gap 2, the mute row gets the remaining 24, and the later rows get height 0.
    auto take = [&y, h] (int size) {
        const int top = y;
        y = juce::jmin (h, y + size);
        return std::pair<int, int> { top, y - top };
    };

    const auto [nameY, nameH] = take (24);
    nameLabel.setBounds (0, nameY, w, nameH);
    take (2);
    const auto [muteY, muteRow] = take (28);
    // The button is 22 wide and at most 22 high, centred in its row: a full row of 28 leaves 3
    // above it.
    muteButton.setBounds ((w - 22) / 2, muteY + (muteRow - juce::jmin (muteRow, 22)) / 2, 22, juce::jmin (muteRow, 22));
    const auto [patternY, patternRow] = take (28);
    patternMuteButton.setBounds ((w - 22) / 2, patternY + (patternRow - juce::jmin (patternRow, 22)) / 2, 22,
                                 juce::jmin (patternRow, 22));
    take (2);
    const auto [panY, panH] = take (16);
    panSlider.setBounds (2, panY, juce::jmax (0, w - 4), panH);

    // The faders' place comes from the strip's size and not from the rows above. Both get the same
    // bounds, so switching the mode changes only which one shows.
    const auto fader = stripFaderBounds (w, h);
    levelFader.setBounds (fader);
    globalLevelFader.setBounds (fader);
    meter.getMeter().setBounds (fader.translated (-10, 0));
}
