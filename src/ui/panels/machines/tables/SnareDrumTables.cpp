/*
 * Builds the panel tables of four snare drum machines, types 14 to 17 of the analog family. Each
 * has eight columns, with a tune control first and the overdrive slider, bound to the machine's
 * Level parameter, last. The six columns between follow each machine's way of making its sound, so
 * the same caption can stand in different places. The tables are local statics, built on first use
 * and shared by reference, and none depends on another.
 */
#include "model/tables/ParameterIds.h"
#include "ui/panels/machines/tables/MachinePanelTables.h"

// The snare drums of tracks T9 to T11: a tune knob, six knobs and the overdrive.

const MachinePanelTable& MachinePanelTables::snareDrumClassic()
{
    // Type 15 stands before type 14 in this file; the order of the functions has no effect, as
    // each table carries its own number. Detune is unipolar, so it has no negative half, while Osc
    // Balance is bipolar and can lean to either oscillator.
    static const MachinePanelTable table {
        15,
        &analogFamily,
        {
            { "Tune", Sound_SdClassicTune, ControlKind::tune, "Sets the common pitch of the oscillators." },
            { "Detune", Sound_SdClassicDetune, ControlKind::unipolar,
              "Sets the pitch of the second oscillator in relation to the first." },
            { "Osc Balance", Sound_SdClassicOscBalance, ControlKind::bipolar,
              "Sets the balance between the levels of oscillator 1 and oscillator 2." },
            { "Decay Time", Sound_SdClassicDecayTime, ControlKind::unipolar, "Sets the length of the decay phase." },
            { "Snap Amount", Sound_SdClassicSnapAmount, ControlKind::unipolar, "Sets the amount of snap." },
            { "Noise Decay", Sound_SdClassicNoiseDecay, ControlKind::unipolar,
              "Sets the length of the noise decay phase." },
            { "Noise Level", Sound_SdClassicNoiseLevel, ControlKind::unipolar, "Sets the noise level." },
            { "Overdrive", Sound_SdClassicLevel, ControlKind::overdrive, overdriveHelp },
        },
    };
    return table;
}

const MachinePanelTable& MachinePanelTables::snareDrumHard()
{
    // One Tune knob serves both oscillators because their interval is fixed, so there is no detune
    // or balance column as on the classic snare. The sweep time and depth take those two places,
    // columns 2 and 3.
    static const MachinePanelTable table {
        14,
        &analogFamily,
        {
            { "Tune", Sound_SdHardTune, ControlKind::tune,
              "Sets the pitch of the oscillators. The interval between them is fixed." },
            { "Sweep Time", Sound_SdHardSweepTime, ControlKind::unipolar, "Sets the pitch sweep time." },
            { "Sweep Depth", Sound_SdHardSweepDepth, ControlKind::unipolar, "Sets the depth of the pitch sweep." },
            { "Decay Time", Sound_SdHardDecayTime, ControlKind::unipolar, "Sets the length of the decay phase." },
            { "Tick Level", Sound_SdHardTickLevel, ControlKind::unipolar, "Sets the level of the transient tick." },
            { "Noise Decay", Sound_SdHardNoiseDecay, ControlKind::unipolar,
              "Sets the length of the noise decay phase." },
            { "Noise Level", Sound_SdHardNoiseLevel, ControlKind::unipolar, "Sets the noise level." },
            { "Overdrive", Sound_SdHardLevel, ControlKind::overdrive, overdriveHelp },
        },
    };
    return table;
}

const MachinePanelTable& MachinePanelTables::snareDrumFM()
{
    // In the parameter ids the first Fm names the machine and a second one the modulating
    // oscillator: Sound_SdFmDecayTime is the decay of the modulated oscillator,
    // Sound_SdFmFmDecayTime that of the modulating one. Mixing them up still compiles, but the
    // knob would then edit the other decay. FM Tune is bipolar and not of the tune kind that
    // column 1 uses.
    static const MachinePanelTable table {
        16,
        &analogFamily,
        {
            { "Tune", Sound_SdFmTune, ControlKind::tune, "Sets the pitch of the first (modulated) oscillator." },
            { "FM Tune", Sound_SdFmFmTune, ControlKind::bipolar,
              "Sets the pitch of the second (modulating) oscillator." },
            MachineColumn ("FM Decay Time", Sound_SdFmFmDecayTime, ControlKind::unipolar,
                           "Sets the decay time of the second (modulating) oscillator.")
                .withCaptionWiden (2),
            { "Decay Time", Sound_SdFmDecayTime, ControlKind::unipolar,
              "Sets the decay time of the first (modulated) oscillator." },
            { "FM Amount", Sound_SdFmFmAmount, ControlKind::unipolar,
              "Sets the amount of frequency modulation from the second oscillator to the first." },
            { "Noise Decay", Sound_SdFmNoiseDecay, ControlKind::unipolar, "Sets the length of the noise decay phase." },
            { "Noise Level", Sound_SdFmNoiseLevel, ControlKind::unipolar, "Sets the noise level." },
            { "Overdrive", Sound_SdFmLevel, ControlKind::overdrive, overdriveHelp },
        },
    };
    return table;
}

const MachinePanelTable& MachinePanelTables::snareDrumNatural()
{
    // Noise Balance is unipolar although it balances two sources, unlike Osc Balance on the
    // classic snare, which is bipolar. Two neighbouring captions are adjusted in opposite
    // directions, Noise LPF by -4 and Noise Resonance by 6, so look at both when changing either.
    // The resonance acts on the low-pass filter of column 6, not on the high-pass of column 5.
    static const MachinePanelTable table {
        17,
        &analogFamily,
        {
            { "Tune", Sound_SdNaturalTune, ControlKind::tune, "Sets the pitch of the first oscillator." },
            { "Noise Decay", Sound_SdNaturalNoiseDecay, ControlKind::unipolar,
              "Sets the length of the noise decay phase." },
            { "Noise Balance", Sound_SdNaturalNoiseBalance, ControlKind::unipolar,
              "Sets the balance between the noise and the oscillator." },
            { "Body Decay", Sound_SdNaturalBodyDecay, ControlKind::unipolar,
              "Sets the length of the decay phase of the oscillator." },
            { "Noise HPF", Sound_SdNaturalNoiseHPF, ControlKind::unipolar,
              "Sets the highpass filtering cutoff frequency." },
            MachineColumn ("Noise LPF", Sound_SdNaturalNoiseLPF, ControlKind::unipolar,
                           "Sets the lowpass filtering cutoff frequency.")
                .withCaptionWiden (-4),
            MachineColumn ("Noise Resonance", Sound_SdNaturalNoiseResonance, ControlKind::unipolar,
                           "Adds a resonant peak to the Noise LPF. Zero value quenches noise resonance altogether.")
                .withCaptionWiden (6),
            { "Overdrive", Sound_SdNaturalLevel, ControlKind::overdrive, overdriveHelp },
        },
    };
    return table;
}
