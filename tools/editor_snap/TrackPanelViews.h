#pragma once

#include "support/EditorHarness.h"

#include <memory>

// What the views of the track tab's amp, LFO and sound-settings pages do to
// the editor before the picture.
namespace editorsnap
{
// The "AMP" panel of T1 alone, in its section at the track tab's size, in
// the attack-hold-decay (sustainMode false) or attack-decay-sustain-release
// mode, routed through the effects block or past it.
std::unique_ptr<juce::Component> ampPanelAlone (fhtest::EditorHarness& h, bool sustainMode, bool throughFxBlock);
// The kit editor on a track (0 = T1) with one page of its "MODULATION" or
// "SOUND SETTINGS" section in front, by the page's tab text.
void showTrackPage (fhtest::EditorHarness& h, int track, const juce::String& pageText);
// The kit editor on a track with its "VELOCITY" page, the four slots set at
// the device: a machine parameter, the filter frequency, nothing and the amp
// volume, at depths 50, -25, 0 and 127.
void showVelocityPage (fhtest::EditorHarness& h, int track);
// The same with the menu of slot 2's destination box open and its ticked
// group's submenu beside it.
void showVelocityBoxMenu (fhtest::EditorHarness& h, int track);
}   // namespace editorsnap
