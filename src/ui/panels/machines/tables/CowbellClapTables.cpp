/*
 * Builds the parameter tables of two cowbells and a hand clap as plain data: a type number, the
 * analog family and one entry per column with its caption, parameter id, control kind and help
 * text. Each accessor builds its table on the first call and returns a reference to that same
 * object on later calls, so callers share it. The accessors do not use each other, so they can be
 * called in any order.
 */
#include "model/tables/ParameterIds.h"
#include "ui/panels/machines/tables/MachinePanelTables.h"

// The cowbells of track T12 and the classic clap of tracks T9 to T11.

const MachinePanelTable& MachinePanelTables::cowbellClassic()
{
    // 25 is the number MachinePanelTables.h lists for this machine, so the two have to stay in
    // step. Entries stand in column order: Tune is column 1, the overdrive slider column 4.
    static const MachinePanelTable table {
        25,
        &analogFamily,
        {
            { "Tune", Sound_CbClassicTune, ControlKind::bipolar,
              "Sets the base pitch of the two cowbell oscillators." },
            { "Decay Time", Sound_CbClassicDecayTime, ControlKind::unipolar,
              "Sets the length of the decay phase of the cowbell sound." },
            { "Detune", Sound_CbClassicDetune, ControlKind::unipolar,
              "Sets the detune offset of the second oscillator." },
            { "Overdrive", Sound_CbClassicLevel, ControlKind::overdrive, overdriveHelp },
        },
    };
    return table;
}

const MachinePanelTable& MachinePanelTables::cowbellMetallic()
{
    // The same four columns as cowbellClassic(), but bound to the metallic parameters. The tables
    // share no entries, so a change to one leaves the other as it is.
    static const MachinePanelTable table {
        29,
        &analogFamily,
        {
            { "Tune", Sound_CbMetallicTune, ControlKind::bipolar, "Sets the base pitch of the two oscillators" },
            { "Decay Time", Sound_CbMetallicDecay, ControlKind::unipolar,
              "Sets the length of the decay phase of the metallic cowbell sound." },
            { "Detune", Sound_CbMetallicDetune, ControlKind::unipolar,
              "Sets the detune offset of the second oscillator." },
            { "Overdrive", Sound_CbMetallicLevel, ControlKind::overdrive, overdriveHelp },
        },
    };
    return table;
}

const MachinePanelTable& MachinePanelTables::handClapClassic()
{
    // The column captioned Overdrive is bound to Sound_ClapClassicLevel; Noise Level is a separate
    // parameter with its own knob.
    static const MachinePanelTable table {
        21,
        &analogFamily,
        {
            { "Clap Rate", Sound_ClapClassicRate, ControlKind::unipolar, "Sets the rate of the hand claps." },
            { "Clap Number", Sound_ClapClassicNumber, ControlKind::unipolar, "Sets the number of hand claps." },
            { "Random Claps", Sound_ClapClassicRandom, ControlKind::unipolar,
              "Randomizes the timing of the hand claps." },
            { "Clap Decay", Sound_ClapClassicDecay, ControlKind::unipolar, "Sets the length of the decay phase." },
            { "Noise Tone", Sound_ClapClassicNoiseTone, ControlKind::unipolar, "Sets the pitch of the noise." },
            { "Noise Decay", Sound_ClapClassicNoiseDecay, ControlKind::unipolar,
              "Sets the length of the decay phase of the noise." },
            { "Noise Level", Sound_ClapClassicNoiseLevel, ControlKind::unipolar, "Sets the noise level." },
            { "Overdrive", Sound_ClapClassicLevel, ControlKind::overdrive, overdriveHelp },
        },
    };
    return table;
}
