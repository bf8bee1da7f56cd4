#pragma once

#include "ui/panels/soundsetup/SoundSetupPanel.h"

// The "Portamento" page of a track's "SOUND SETTINGS": the switch "Portamento
// On/Off" (0x4000 on, 0x3f00 off; values above 0x3f00 read as on), the time
// (1 to 128 for the device's 0 to 127 shifted by 8), the amount (0 to 100),
// "Legato Only", the style and slope combos and "Gating", the options written
// as plain numbers. Message thread only.
class PortamentoPanel : public SoundSetupPanel
{
public:
    enum Column
    {
        time,
        amount,
        legatoOnly,
        style,
        slope,
        gating
    };

    PortamentoPanel (PanelContextIfc& context, int trackIndex);

    static const SoundSetupTable& table();
};
