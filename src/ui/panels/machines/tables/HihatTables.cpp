/*
 * Builds the panel tables of five hi-hat machines of the analog family: a classic and a metallic
 * pair, each closed and open, and a basic one. Every table starts with a bipolar Tune and ends
 * with an overdrive slider bound to the machine's Level parameter. What lies between ranges from
 * one column on the metallic pair to four on the basic one. Each accessor keeps its table in a
 * local static, so no setup call is needed and repeated calls return the same object.
 */
#include "model/tables/ParameterIds.h"
#include "ui/panels/machines/tables/MachinePanelTables.h"

// The hi-hats of track T12. The metallic colours are watched without a control.

const MachinePanelTable& MachinePanelTables::closedHihatClassic()
{
    // The type numbers of a closed and open pair are neighbours: 22 and 23 for the classic pair,
    // 26 and 27 for the metallic one.
    static const MachinePanelTable table {
        22,
        &analogFamily,
        {
            { "Tune", Sound_ChClassicTune, ControlKind::bipolar,
              "Sets the pitch of the six oscillators of the classic closed hi-hat." },
            { "Decay Time", Sound_ChClassicDecayTime, ControlKind::unipolar, "Sets the length of the hi-hat sound." },
            { "Noise Color", Sound_ChClassicNoiseColor, ControlKind::bipolar,
              "Sets the timbral color, the virtual hardness of the imaginary metal alloy of which the immaterial hihat "
              "is made." },
            { "Overdrive", Sound_ChClassicLevel, ControlKind::overdrive, overdriveHelp },
        },
    };
    return table;
}

const MachinePanelTable& MachinePanelTables::openHihatClassic()
{
    // The column layout is that of closedHihatClassic(), but each entry has its own Oh parameter.
    // Copying an entry across without changing the id would make the open panel edit the closed
    // sound.
    static const MachinePanelTable table {
        23,
        &analogFamily,
        {
            { "Tune", Sound_OhClassicTune, ControlKind::bipolar,
              "Sets the pitch of the six oscillators of the open hihat." },
            { "Decay Time", Sound_OhClassicDecayTime, ControlKind::unipolar, "Sets the length of the sound." },
            { "Noise Color", Sound_OhClassicNoiseColor, ControlKind::bipolar, "Sets the timbral color." },
            { "Overdrive", Sound_OhClassicLevel, ControlKind::overdrive, overdriveHelp },
        },
    };
    return table;
}

const MachinePanelTable& MachinePanelTables::closedHihatMetallic()
{
    // Three columns only: there is no Noise Color entry as on the classic pair, so the overdrive
    // slider moves up from column 4 to column 3.
    static const MachinePanelTable table {
        26,
        &analogFamily,
        {
            { "Tune", Sound_ChMetallicTune, ControlKind::bipolar,
              "Sets the pitch of the interacting oscillators of the metal hi-hat." },
            { "Decay Time", Sound_ChMetallicDecayTime, ControlKind::unipolar, "Sets the length of the decay phase." },
            { "Overdrive", Sound_ChMetallicLevel, ControlKind::overdrive, overdriveHelp },
        },
    };
    return table;
}

const MachinePanelTable& MachinePanelTables::openHihatMetallic()
{
    // The Tune and Decay Time help texts are the same as in closedHihatMetallic(), but written out
    // again, so a change of wording has to be made in both places.
    static const MachinePanelTable table {
        27,
        &analogFamily,
        {
            { "Tune", Sound_OhMetallicTune, ControlKind::bipolar,
              "Sets the pitch of the interacting oscillators of the metal hi-hat." },
            { "Decay Time", Sound_OhMetallicDecayTime, ControlKind::unipolar, "Sets the length of the decay phase." },
            { "Overdrive", Sound_OhMetallicLevel, ControlKind::overdrive, overdriveHelp },
        },
    };
    return table;
}

const MachinePanelTable& MachinePanelTables::hihatBasic()
{
    // Six columns, the most in this file. Decay has two knobs, the early part in column 3 and the
    // whole length in column 4. Osc Reset is the one on/off switch among the hi-hat tables; the
    // other columns before the overdrive are knobs.
    static const MachinePanelTable table {
        31,
        &analogFamily,
        {
            { "Tune", Sound_HhBasicTune, ControlKind::bipolar,
              "Sets the pitch of the six oscillators that combine to make the basic hihat sound." },
            { "Tone", Sound_HhBasicTone, ControlKind::bipolar,
              "Sets the tone of the sound. Positive values produce an increasingly shrill tone, while negative values "
              "result in a deeper tone." },
            MachineColumn ("Transient Decay", Sound_HhBasicTransientDecay, ControlKind::unipolar,
                           "Sets the early decay rate of the sound. Shorter settings emphasize the transient. ")
                .withCaptionWiden (8),
            { "Decay Time", Sound_HhBasicDecayTime, ControlKind::unipolar, "Sets the length of the hi-hat sound." },
            { "Osc Reset", Sound_HhBasicOscReset, ControlKind::onOff,
              "Activate in order to reset the oscillators for each triggering of the sound, or deactivate to let the "
              "oscillators run free. " },
            { "Overdrive", Sound_HhBasicLevel, ControlKind::overdrive, overdriveHelp },
        },
    };
    return table;
}
