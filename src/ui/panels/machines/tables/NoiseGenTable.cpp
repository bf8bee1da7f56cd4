/*
 * Builds the table of the noise machine, type 32 of the analog family, as constant data. The
 * columns run from the filter sweep through the attack and decay times to the two filters and the
 * volume. The table is made on the first call and shared by reference after that.
 */
#include "model/tables/ParameterIds.h"
#include "ui/panels/machines/tables/MachinePanelTables.h"

// UT NOISE of tracks T9 to T12: eight knobs, its Level a plain knob and no
// overdrive slider.
const MachinePanelTable& MachinePanelTables::noiseGen()
{
    // Sweep Depth is the only bipolar column, as the sweep can start on either side; the other
    // seven are unipolar. Level is the volume itself, so it takes its own help text and not
    // overdriveHelp, which describes a slider this panel does not have.
    static const MachinePanelTable table {
        32,
        &analogFamily,
        {
            { "Sweep Depth", Sound_NoiseGenSweepDepth, ControlKind::bipolar,
              "Sets the depth of the LP Filter sweep. Negative values for below, positive values for above the "
              "threshold." },
            { "Sweep Time", Sound_NoiseGenSweepTime, ControlKind::unipolar,
              "Sets the time it takes for the sweep to complete, from the depth set by Sweep Depth. Low values result "
              "in snappy sweeps, while high values result in longer sweeps." },
            { "Attack Time", Sound_NoiseGenAttackTime, ControlKind::unipolar, "Sets the length of the attack phase." },
            { "Decay Time", Sound_NoiseGenDecayTime, ControlKind::unipolar, "Sets the length of the decay phase." },
            { "HP Frequency", Sound_NoiseGenHPFreq, ControlKind::unipolar,
              "Sets the highpass filtering cutoff frequency." },
            { "LP Frequency", Sound_NoiseGenLPFreq, ControlKind::unipolar,
              "Sets the lowpass filtering cutoff frequency." },
            { "LP Resonance", Sound_NoiseGenLPReso, ControlKind::unipolar,
              "Sets the amount of resonance around the cutoff frequency of the LP Filter. Zero value quenches "
              "resonance altogether." },
            { "Level", Sound_NoiseGenLevel, ControlKind::unipolar, "Sets the volume of the noise." },
        },
    };
    return table;
}
