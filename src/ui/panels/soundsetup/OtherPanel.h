#pragma once

#include "ui/panels/soundsetup/SoundSetupPanel.h"

// The "Other" page of a track's "SOUND SETTINGS": pitch-bend depth (0 to 60),
// the octave (-5 to 5, written as semitones -60 to 60), the velocity-to-volume
// curve, legato (play mode 3 on, 2 off), the mono note priority and the
// filter key tracking (0 to 100), every value a plain number. The captions are
// not translated. Message thread only.
class OtherPanel : public SoundSetupPanel
{
public:
    enum Column
    {
        pitchBend,
        octave,
        velocity,
        legato,
        priority,
        keyTracking
    };

    OtherPanel (PanelContextIfc& context, int trackIndex);

    static const SoundSetupTable& table();
};
