// Every column of every machine panel against a table typed from the panels'
// descriptions, apart from the panel tables themselves: what the column shows,
// that each user edit its control takes writes once in the family's encoding,
// that a device value is shown and never written back, and the double-click
// value.
#include "../PanelTestSupport.h"
#include "../modulation/MenuTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/panels/machines/MachinePanel.h"
#include "ui/panels/machines/MachinePanelFactory.h"

#include <functional>
#include <string>
#include <vector>

using namespace paneltest;

namespace
{
// Holds what one column must present. The tests pair it with the panel's column at the same index,
// so nothing in it names a position. The kind picks the sample values used on the control, the
// mapping that converts them and the widget class expected on screen.
struct ExpectedColumn
{
    // Must match the caption label's text exactly. It also labels the trace, so a failure inside a
    // loop names the column it came from.
    const char* caption;
    // A reference to an identifier object defined elsewhere, which must outlive the table. Binding
    // it reads nothing from that object. It also leaves the struct copyable but not assignable, so
    // a vector of these can be built from a list but its elements cannot be overwritten.
    const juce::Identifier& id;
    // Cannot be inferred from the caption. "Detune" is unipolar on SdClassic but a tune control on
    // SyBits, and "Balance" is bipolar on RsClassic but unipolar on SyBits.
    ControlKind kind;
};

// One test parameter: what is needed to build a panel, and what that panel must then contain. Each
// TEST_P below runs once for each of these.
struct ExpectedPanel
{
    // Becomes the suffix of the generated test name, so it must be unique in the table, not empty,
    // and made only of ASCII letters and digits, as GoogleTest requires.
    const char* name;
    // The number handed to createMachinePanel. The rows cover 0 to 33 and 36 to 39, each once, in
    // no particular order.
    int type;
    // Goes both to the PanelTest base and to the factory, so the surroundings and the panel agree
    // on the track.
    int track;
    // Changes two expectations: whether an on/off value of 0x80 shows as on, and whether the wheel
    // may move the overdrive slider. It cannot be derived from the track, since SyRaw sits on
    // track 9 and is still marked digital.
    bool digital;
    // In the panel's own column order, because the index is the only link between the two. At
    // least two entries are needed, since the last test takes column 1.
    std::vector<ExpectedColumn> columns;
};

// Builds the expectations from literals, so a mistake in a panel's own table cannot also change
// what is expected of it. A new machine type gets these tests only once it has a row here, and a
// reordered or renamed column has to be changed here as well.
std::vector<ExpectedPanel> expectedPanels()
{
    // Captions and identifiers often differ in wording, so copy both with care. On CyAlloy
    // "Shimmer" is Sound_MCMetalTuneOffsetB and "Radio" is Sound_MCMetalTuneOffsetA, and most
    // "Overdrive" columns use an identifier ending in Level. UtImpulse and UtNoise end in a
    // unipolar "Level" column, where the other rows end in an overdrive one.
    return {
        { "SdClassic",
          15,
          8,
          false,
          {
              { "Tune", Sound_SdClassicTune, ControlKind::tune },
              { "Detune", Sound_SdClassicDetune, ControlKind::unipolar },
              { "Osc Balance", Sound_SdClassicOscBalance, ControlKind::bipolar },
              { "Decay Time", Sound_SdClassicDecayTime, ControlKind::unipolar },
              { "Snap Amount", Sound_SdClassicSnapAmount, ControlKind::unipolar },
              { "Noise Decay", Sound_SdClassicNoiseDecay, ControlKind::unipolar },
              { "Noise Level", Sound_SdClassicNoiseLevel, ControlKind::unipolar },
              { "Overdrive", Sound_SdClassicLevel, ControlKind::overdrive },
          } },
        { "BdHard",
          8,
          8,
          false,
          {
              { "Tune", Sound_BdHardTune, ControlKind::tune },
              { "Sweep Time", Sound_BdHardSweepTime, ControlKind::unipolar },
              { "Snap Amount", Sound_BdHardSnapAmount, ControlKind::unipolar },
              { "Decay Time", Sound_BdHardDecayTime, ControlKind::unipolar },
              { "", Sound_BdHardWaveform, ControlKind::custom },
              { "Hold Time", Sound_BdHardHoldTime, ControlKind::unipolar },
              { "Tick Level", Sound_BdHardTickLevel, ControlKind::unipolar },
              { "Overdrive", Sound_BdHardLevel, ControlKind::overdrive },
          } },
        { "BdClassic",
          9,
          9,
          false,
          {
              { "Tune", Sound_BdClassicTune, ControlKind::tune },
              { "Sweep Time", Sound_BdClassicSweepTime, ControlKind::unipolar },
              { "Sweep Depth", Sound_BdClassicSweepDepth, ControlKind::unipolar },
              { "Decay Time", Sound_BdClassicDecayTime, ControlKind::unipolar },
              { "", Sound_BdClassicWaveform, ControlKind::custom },
              { "Hold Time", Sound_BdClassicHoldTime, ControlKind::unipolar },
              { "Transient", Sound_BdClassicTransient, ControlKind::custom },
              { "Overdrive", Sound_BdClassicLevel, ControlKind::overdrive },
          } },
        { "BdFm",
          10,
          10,
          false,
          {
              { "Tune", Sound_BdFmTune, ControlKind::tune },
              { "Sweep Time", Sound_BdFmSweepTime, ControlKind::unipolar },
              { "FM Decay Time", Sound_BdFmFmDecayTime, ControlKind::unipolar },
              { "Decay Time", Sound_BdFmDecayTime, ControlKind::unipolar },
              { "FM Tune", Sound_BdFmFmTune, ControlKind::bipolar },
              { "FM Sweep Time", Sound_BdFmFmSweepTime, ControlKind::unipolar },
              { "FM Amount", Sound_BdFmFmAmount, ControlKind::unipolar },
              { "Overdrive", Sound_BdFmLevel, ControlKind::overdrive },
          } },
        { "BdPlastic",
          11,
          8,
          false,
          {
              { "Tune", Sound_BdPlasticTune, ControlKind::tune },
              { "Sweep Time", Sound_BdPlasticSweepTime, ControlKind::unipolar },
              { "Sweep Depth", Sound_BdPlasticSweepDepth, ControlKind::unipolar },
              { "Decay Time", Sound_BdPlasticDecayTime, ControlKind::unipolar },
              { "Modulation Type", Sound_BdPlasticModulationType, ControlKind::custom },
              { "Modulation Level", Sound_BdPlasticModulationLevel, ControlKind::unipolar },
              { "Tick Level", Sound_BdPlasticTickLevel, ControlKind::unipolar },
              { "Overdrive", Sound_BdPlasticLevel, ControlKind::overdrive },
          } },
        { "BdSilky",
          12,
          9,
          false,
          {
              { "Tune", Sound_BdSilkyTune, ControlKind::tune },
              { "Sweep Time", Sound_BdSilkySweepTime, ControlKind::unipolar },
              { "Sweep Depth", Sound_BdSilkySweepDepth, ControlKind::unipolar },
              { "Decay Time", Sound_BdSilkyDecayTime, ControlKind::unipolar },
              { "Dust Level", Sound_BdSilkyDustLevel, ControlKind::unipolar },
              { "Hold Time", Sound_BdSilkyHoldTime, ControlKind::unipolar },
              { "VCO Click", Sound_BdSilkyVCOClick, ControlKind::unipolar },
              { "Overdrive", Sound_BdSilkyLevel, ControlKind::overdrive },
          } },
        { "BdSharp",
          13,
          10,
          false,
          {
              { "Tune", Sound_BdSharpTune, ControlKind::tune },
              { "Sweep Time", Sound_BdSharpSweepTime, ControlKind::unipolar },
              { "Sweep Depth", Sound_BdSharpSweepDepth, ControlKind::unipolar },
              { "Decay Time", Sound_BdSharpDecayTime, ControlKind::unipolar },
              { "Waveform", Sound_BdSharpWaveform, ControlKind::custom },
              { "Hold Time", Sound_BdSharpHoldTime, ControlKind::unipolar },
              { "Tick Level", Sound_BdSharpTickLevel, ControlKind::unipolar },
              { "Overdrive", Sound_BdSharpLevel, ControlKind::overdrive },
          } },
        { "CyRide",
          30,
          11,
          false,
          {
              { "Tune", Sound_CyRideTune, ControlKind::bipolar },
              { "Type", Sound_CyRideType, ControlKind::custom },
              { "Hit Decay", Sound_CyRideHitDecay, ControlKind::unipolar },
              { "Tail Decay", Sound_CyRideTailDecay, ControlKind::unipolar },
              { "Hit", Sound_CyRideComponent1, ControlKind::unipolar },
              { "Timbre", Sound_CyRideComponent2, ControlKind::unipolar },
              { "Wash", Sound_CyRideComponent3, ControlKind::unipolar },
              { "Overdrive", Sound_CyRideLevel, ControlKind::overdrive },
          } },
        { "UtImpulse",
          33,
          9,
          false,
          {
              { "Attack Time", Sound_ImpulseAttackTime, ControlKind::unipolar },
              { "Decay Time", Sound_ImpulseDecayTime, ControlKind::unipolar },
              { "Polarity", Sound_ImpulsePolarity, ControlKind::custom },
              { "Level", Sound_ImpulseLevel, ControlKind::unipolar },
          } },
        { "SdHard",
          14,
          8,
          false,
          {
              { "Tune", Sound_SdHardTune, ControlKind::tune },
              { "Sweep Time", Sound_SdHardSweepTime, ControlKind::unipolar },
              { "Sweep Depth", Sound_SdHardSweepDepth, ControlKind::unipolar },
              { "Decay Time", Sound_SdHardDecayTime, ControlKind::unipolar },
              { "Tick Level", Sound_SdHardTickLevel, ControlKind::unipolar },
              { "Noise Decay", Sound_SdHardNoiseDecay, ControlKind::unipolar },
              { "Noise Level", Sound_SdHardNoiseLevel, ControlKind::unipolar },
              { "Overdrive", Sound_SdHardLevel, ControlKind::overdrive },
          } },
        { "SdFm",
          16,
          9,
          false,
          {
              { "Tune", Sound_SdFmTune, ControlKind::tune },
              { "FM Tune", Sound_SdFmFmTune, ControlKind::bipolar },
              { "FM Decay Time", Sound_SdFmFmDecayTime, ControlKind::unipolar },
              { "Decay Time", Sound_SdFmDecayTime, ControlKind::unipolar },
              { "FM Amount", Sound_SdFmFmAmount, ControlKind::unipolar },
              { "Noise Decay", Sound_SdFmNoiseDecay, ControlKind::unipolar },
              { "Noise Level", Sound_SdFmNoiseLevel, ControlKind::unipolar },
              { "Overdrive", Sound_SdFmLevel, ControlKind::overdrive },
          } },
        { "SdNatural",
          17,
          10,
          false,
          {
              { "Tune", Sound_SdNaturalTune, ControlKind::tune },
              { "Noise Decay", Sound_SdNaturalNoiseDecay, ControlKind::unipolar },
              { "Noise Balance", Sound_SdNaturalNoiseBalance, ControlKind::unipolar },
              { "Body Decay", Sound_SdNaturalBodyDecay, ControlKind::unipolar },
              { "Noise HPF", Sound_SdNaturalNoiseHPF, ControlKind::unipolar },
              { "Noise LPF", Sound_SdNaturalNoiseLPF, ControlKind::unipolar },
              { "Noise Resonance", Sound_SdNaturalNoiseResonance, ControlKind::unipolar },
              { "Overdrive", Sound_SdNaturalLevel, ControlKind::overdrive },
          } },
        { "RsHard",
          18,
          8,
          false,
          {
              { "Tune", Sound_RsHardTune, ControlKind::tune },
              { "Sweep Time", Sound_RsHardSweepTime, ControlKind::unipolar },
              { "Sweep Depth", Sound_RsHardSweepDepth, ControlKind::unipolar },
              { "Decay Time", Sound_RsHardDecayTime, ControlKind::unipolar },
              { "Tick Level", Sound_RsHardTickLevel, ControlKind::unipolar },
              { "Noise Level", Sound_RsHardNoiseLevel, ControlKind::unipolar },
              { "Overdrive", Sound_RsHardLevel, ControlKind::overdrive },
          } },
        { "RsClassic",
          19,
          9,
          false,
          {
              { "Tune Osc1", Sound_RsClassicTune1, ControlKind::tune },
              { "Tune Osc2", Sound_RsClassicTune2, ControlKind::tune },
              { "Balance", Sound_RsClassicOscBalance, ControlKind::bipolar },
              { "Decay Time", Sound_RsClassicDecayTime, ControlKind::unipolar },
              { "Tick Level", Sound_RsClassicTickLevel, ControlKind::unipolar },
              { "Noise Level", Sound_RsClassicNoiseLevel, ControlKind::unipolar },
              { "Overdrive", Sound_RsClassicLevel, ControlKind::overdrive },
          } },
        { "SyDualVco",
          20,
          10,
          false,
          {
              { "Osc 1 Tune", Sound_DVCOOsc1Tune, ControlKind::tune },
              { "Osc 2 Detune", Sound_DVCOOsc2Detune, ControlKind::tune },
              { "Osc 1 Decay", Sound_DVCOOsc1Decay, ControlKind::list },
              { "Osc 2 Decay", Sound_DVCOOsc2Decay, ControlKind::list },
              { "Osc Config", Sound_DVCOOscConfig, ControlKind::list },
              { "Bend", Sound_DVCOBend, ControlKind::bipolar },
              { "Balance", Sound_DVCOBalance, ControlKind::bipolar },
              { "Overdrive", Sound_DVCOLevel, ControlKind::overdrive },
          } },
        { "CpClassic",
          21,
          8,
          false,
          {
              { "Clap Rate", Sound_ClapClassicRate, ControlKind::unipolar },
              { "Clap Number", Sound_ClapClassicNumber, ControlKind::unipolar },
              { "Random Claps", Sound_ClapClassicRandom, ControlKind::unipolar },
              { "Clap Decay", Sound_ClapClassicDecay, ControlKind::unipolar },
              { "Noise Tone", Sound_ClapClassicNoiseTone, ControlKind::unipolar },
              { "Noise Decay", Sound_ClapClassicNoiseDecay, ControlKind::unipolar },
              { "Noise Level", Sound_ClapClassicNoiseLevel, ControlKind::unipolar },
              { "Overdrive", Sound_ClapClassicLevel, ControlKind::overdrive },
          } },
        { "ChClassic",
          22,
          11,
          false,
          {
              { "Tune", Sound_ChClassicTune, ControlKind::bipolar },
              { "Decay Time", Sound_ChClassicDecayTime, ControlKind::unipolar },
              { "Noise Color", Sound_ChClassicNoiseColor, ControlKind::bipolar },
              { "Overdrive", Sound_ChClassicLevel, ControlKind::overdrive },
          } },
        { "OhClassic",
          23,
          11,
          false,
          {
              { "Tune", Sound_OhClassicTune, ControlKind::bipolar },
              { "Decay Time", Sound_OhClassicDecayTime, ControlKind::unipolar },
              { "Noise Color", Sound_OhClassicNoiseColor, ControlKind::bipolar },
              { "Overdrive", Sound_OhClassicLevel, ControlKind::overdrive },
          } },
        { "CyClassic",
          24,
          11,
          false,
          {
              { "Tune", Sound_CyClassicTune, ControlKind::bipolar },
              { "Tone", Sound_CyClassicTone, ControlKind::bipolar },
              { "Decay Time", Sound_CyClassicDecay, ControlKind::unipolar },
              { "Noise Color", Sound_CyClassicNoiseColor, ControlKind::bipolar },
              { "Overdrive", Sound_CyClassicLevel, ControlKind::overdrive },
          } },
        { "CbClassic",
          25,
          11,
          false,
          {
              { "Tune", Sound_CbClassicTune, ControlKind::bipolar },
              { "Decay Time", Sound_CbClassicDecayTime, ControlKind::unipolar },
              { "Detune", Sound_CbClassicDetune, ControlKind::unipolar },
              { "Overdrive", Sound_CbClassicLevel, ControlKind::overdrive },
          } },
        { "ChMetallic",
          26,
          11,
          false,
          {
              { "Tune", Sound_ChMetallicTune, ControlKind::bipolar },
              { "Decay Time", Sound_ChMetallicDecayTime, ControlKind::unipolar },
              { "Overdrive", Sound_ChMetallicLevel, ControlKind::overdrive },
          } },
        { "OhMetallic",
          27,
          11,
          false,
          {
              { "Tune", Sound_OhMetallicTune, ControlKind::bipolar },
              { "Decay Time", Sound_OhMetallicDecayTime, ControlKind::unipolar },
              { "Overdrive", Sound_OhMetallicLevel, ControlKind::overdrive },
          } },
        { "CyMetallic",
          28,
          11,
          false,
          {
              { "Tune", Sound_CyMetallicTune, ControlKind::bipolar },
              { "Tone", Sound_CyMetallicTone, ControlKind::bipolar },
              { "Transient Decay", Sound_CyMetallicTransientDecay, ControlKind::unipolar },
              { "Decay Time", Sound_CyMetallicDecayTime, ControlKind::unipolar },
              { "Overdrive", Sound_CyMetallicLevel, ControlKind::overdrive },
          } },
        { "CbMetallic",
          29,
          11,
          false,
          {
              { "Tune", Sound_CbMetallicTune, ControlKind::bipolar },
              { "Decay Time", Sound_CbMetallicDecay, ControlKind::unipolar },
              { "Detune", Sound_CbMetallicDetune, ControlKind::unipolar },
              { "Overdrive", Sound_CbMetallicLevel, ControlKind::overdrive },
          } },
        { "HhBasic",
          31,
          11,
          false,
          {
              { "Tune", Sound_HhBasicTune, ControlKind::bipolar },
              { "Tone", Sound_HhBasicTone, ControlKind::bipolar },
              { "Transient Decay", Sound_HhBasicTransientDecay, ControlKind::unipolar },
              { "Decay Time", Sound_HhBasicDecayTime, ControlKind::unipolar },
              { "Osc Reset", Sound_HhBasicOscReset, ControlKind::onOff },
              { "Overdrive", Sound_HhBasicLevel, ControlKind::overdrive },
          } },
        { "UtNoise",
          32,
          9,
          false,
          {
              { "Sweep Depth", Sound_NoiseGenSweepDepth, ControlKind::bipolar },
              { "Sweep Time", Sound_NoiseGenSweepTime, ControlKind::unipolar },
              { "Attack Time", Sound_NoiseGenAttackTime, ControlKind::unipolar },
              { "Decay Time", Sound_NoiseGenDecayTime, ControlKind::unipolar },
              { "HP Frequency", Sound_NoiseGenHPFreq, ControlKind::unipolar },
              { "LP Frequency", Sound_NoiseGenLPFreq, ControlKind::unipolar },
              { "LP Resonance", Sound_NoiseGenLPReso, ControlKind::unipolar },
              { "Level", Sound_NoiseGenLevel, ControlKind::unipolar },
          } },
        { "BdModern",
          0,
          2,
          true,
          {
              { "Tune", Sound_MCKickTune, ControlKind::tune },
              { "Pitch Sweep", Sound_MCMachinePitchSweep, ControlKind::unipolar },
              { "Punch", Sound_MCKickPunch, ControlKind::onOff },
              { "Decay", Sound_MCKickDecay, ControlKind::unipolar },
              { "Square Mod", Sound_MCKickSquareModulation, ControlKind::unipolar },
              { "Mod+Fdbk", Sound_MCKickTriangleModFdbk, ControlKind::unipolar },
              { "Modulation Env", Sound_MCMachineModulationEnv, ControlKind::unipolar },
              { "Overdrive", Sound_MCKickLevel, ControlKind::overdrive },
          } },
        { "SdBasic",
          1,
          0,
          true,
          {
              { "Tune", Sound_MCSnareTune, ControlKind::tune },
              { "Pitch Sweep", Sound_MCSnarePitchSweep, ControlKind::unipolar },
              { "Punch", Sound_MCSnarePunch, ControlKind::onOff },
              { "Decay", Sound_MCSnareDecay, ControlKind::unipolar },
              { "Inharmonicity", Sound_MCSnareInharmonicity, ControlKind::unipolar },
              { "Mod+Fdbk", Sound_MCSnareModFdbk, ControlKind::unipolar },
              { "Modulation Env", Sound_MCSnareModulationEnv, ControlKind::unipolar },
              { "Overdrive", Sound_MCSnareLevel, ControlKind::overdrive },
          } },
        { "CyAlloy",
          2,
          5,
          true,
          {
              { "Tune", Sound_MCMetalTune, ControlKind::tune },
              { "Shimmer", Sound_MCMetalTuneOffsetB, ControlKind::unipolar },
              { "Punch", Sound_MCMetalPunch, ControlKind::onOff },
              { "Decay", Sound_MCMetalDecay, ControlKind::unipolar },
              { "Radio", Sound_MCMetalTuneOffsetA, ControlKind::unipolar },
              { "Modulation", Sound_MCMetalModulation, ControlKind::unipolar },
              { "Modulation Env", Sound_MCMetalModulationEnv, ControlKind::unipolar },
              { "Overdrive", Sound_MCMetalLevel, ControlKind::overdrive },
          } },
        { "PcCarbon",
          3,
          7,
          true,
          {
              { "Tune", Sound_MCPercTune, ControlKind::tune },
              { "Pitch Sweep", Sound_MCPercPitchSweep, ControlKind::unipolar },
              { "Punch", Sound_MCPercPunch, ControlKind::onOff },
              { "Decay", Sound_MCPercDecay, ControlKind::unipolar },
              { "Inharmonicity", Sound_MCPercInharmonicity, ControlKind::unipolar },
              { "Modulation", Sound_MCPercModulation, ControlKind::unipolar },
              { "Modulation Env", Sound_MCPercModulationEnv, ControlKind::unipolar },
              { "Overdrive", Sound_MCPercLevel, ControlKind::overdrive },
          } },
        { "SyTone",
          4,
          1,
          true,
          {
              { "Tune", Sound_MCToneTune, ControlKind::tune },
              { "Mod Ratio", Sound_MCToneModRatio, ControlKind::list },
              { "Punch", Sound_MCTonePunch, ControlKind::onOff },
              { "Decay", Sound_MCToneDecay, ControlKind::unipolar },
              { "Feedback", Sound_MCToneFeedback, ControlKind::unipolar },
              { "Modulation", Sound_MCToneModulation, ControlKind::unipolar },
              { "Modulation Env", Sound_MCToneModulationEnv, ControlKind::unipolar },
              { "Overdrive", Sound_MCToneLevel, ControlKind::overdrive },
          } },
        { "SyChord",
          5,
          6,
          true,
          {
              { "Tune", Sound_MCChordTune, ControlKind::tune },
              { "Waveform", Sound_MCChordWaveSweep, ControlKind::unipolar },
              { "Punch", Sound_MCChordPunch, ControlKind::onOff },
              { "Decay", Sound_MCChordDecay, ControlKind::unipolar },
              { "Mode/Chord", Sound_MCChordModeChord, ControlKind::list },
              { "Chord/Osc Bal.", Sound_MCChordChordOscBalance, ControlKind::unipolar },
              { "Filter Envelope", Sound_MCChordFilterEnvelope, ControlKind::unipolar },
              { "Overdrive", Sound_MCChordLevel, ControlKind::overdrive },
          } },
        { "SdVintage",
          6,
          3,
          true,
          {
              { "Tune", Sound_MCSnare2Tune, ControlKind::tune },
              { "Pitch Sweep", Sound_MCSnare2Sweep, ControlKind::unipolar },
              { "Punch", Sound_MCSnare2Punch, ControlKind::onOff },
              { "Decay", Sound_MCSnare2Decay, ControlKind::unipolar },
              { "Inharmonicity", Sound_MCSnare2Color, ControlKind::unipolar },
              { "Freq. Compl.", Sound_MCSnare2Shape, ControlKind::unipolar },
              { "Modulation Env", Sound_MCSnare2Contour, ControlKind::unipolar },
              { "Overdrive", Sound_MCSnare2Level, ControlKind::overdrive },
          } },
        { "CpVintage",
          7,
          4,
          true,
          {
              { "Tune", Sound_MCClapTune, ControlKind::tune },
              { "Spacing/Crunch", Sound_MCClapSweep, ControlKind::unipolar },
              { "Punch", Sound_MCClapPunch, ControlKind::onOff },
              { "Decay", Sound_MCClapDecay, ControlKind::unipolar },
              { "Balance", Sound_MCClapShape, ControlKind::unipolar },
              { "Body character", Sound_MCClapColor, ControlKind::unipolar },
              { "Body Envelope", Sound_MCClapContour, ControlKind::unipolar },
              { "Overdrive", Sound_MCClapLevel, ControlKind::overdrive },
          } },
        { "SyToy",
          36,
          0,
          true,
          {
              { "Tune", Sound_MCToyTune, ControlKind::tune },
              { "Form", Sound_MCToyStructure, ControlKind::unipolar },
              { "Punch", Sound_MCToyPunch, ControlKind::onOff },
              { "Decay", Sound_MCToyDecay, ControlKind::unipolar },
              { "Impact", Sound_MCToyImpact, ControlKind::unipolar },
              { "Brightness", Sound_MCToyBrightness, ControlKind::unipolar },
              { "Partial Decay", Sound_MCToyPartialDecay, ControlKind::unipolar },
              { "Overdrive", Sound_MCToyLevel, ControlKind::overdrive },
          } },
        { "SyBits",
          37,
          2,
          true,
          {
              { "Tune", Sound_MCBitsTune, ControlKind::tune },
              { "Detune", Sound_MCBitsDetune, ControlKind::tune },
              { "Balance", Sound_MCBitsBalance, ControlKind::unipolar },
              { "Decay", Sound_MCBitsDecay, ControlKind::unipolar },
              { "Waveform", Sound_MCBitsWaveform, ControlKind::unipolar },
              { "Sample Rate Redux", Sound_MCBitsSampleRateRedux, ControlKind::unipolar },
              { "Bit Redux", Sound_MCBitsBitRedux, ControlKind::unipolar },
              { "Overdrive", Sound_MCBitsLevel, ControlKind::overdrive },
          } },
        { "SySwarm",
          38,
          7,
          true,
          {
              { "Tune", Sound_SuperSawTune, ControlKind::tune },
              { "Detune", Sound_SuperSawDeune, ControlKind::unipolar },
              { "Mix", Sound_SuperSawMix, ControlKind::unipolar },
              { "Decay", Sound_SuperSawDecay, ControlKind::unipolar },
              { "Noise Mod", Sound_SuperSawNoiseModulation, ControlKind::unipolar },
              { "Detune Anim", Sound_SuperSawLFOMod, ControlKind::unipolar },
              { "Sub", Sound_SuperSawOscSub, ControlKind::custom },
              { "Overdrive", Sound_SuperSawOverdrive, ControlKind::overdrive },
          } },
        { "SyRaw",
          39,
          9,
          true,
          {
              { "Osc1 Tune", Sound_VCOTune, ControlKind::tune },
              { "Osc2 Detune", Sound_VCOOsc2Detune, ControlKind::unipolar },
              { "Osc2 Level", Sound_VCOOsc2Level, ControlKind::unipolar },
              { "Decay", Sound_VCODecay, ControlKind::unipolar },
              { "Waveform 1", Sound_VCOWaveform1, ControlKind::custom },
              { "Waveform 2", Sound_VCOWaveform2, ControlKind::custom },
              { "Noise Level", Sound_VCONoiseLevel, ControlKind::unipolar },
              { "Overdrive", Sound_VCOOverdrive, ControlKind::overdrive },
          } },
    };
}

// A device value per kind and what the control shows for it.
struct DeviceCase
{
    // The raw number as the device holds it, before any mapping to the control's range.
    int value;
    // What shownValue must return for that number: the slider's value, or 1.0 and 0.0 for a button
    // that is on or off. It is not compared for custom columns.
    double shown;
};

// Gives one fixed sample per kind, chosen so that a wrong mapping shows. Most samples carry the
// visible number in the high byte, while tune uses both bytes. The editing test also takes its
// starting values from here, so changing a sample changes where those edits begin.
DeviceCase deviceCaseFor (ControlKind kind, bool digital)
{
    switch (kind)
    {
        // The high byte counts from a centre of 0x40: 0x4A is 74, and 74 - 64 = 10. A mapping
        // without the centre would show 74.
        case ControlKind::bipolar: return { 0x4A00, 10.0 };
        // Keeps the full resolution around a centre of 0x4000: 0x4123 - 0x4000 = 0x123, or 291. A
        // mapping that used only the high byte would lose the 0x23.
        case ControlKind::tune: return { 0x4123, 0x123 };
        // A value on which the two families differ: a digital machine shows 0x80 as on, an analog
        // one as off. Osc Reset on HhBasic is the one analog column in the table that exercises
        // the off case.
        case ControlKind::onOff: return { 0x80, digital ? 1.0 : 0.0 };
        case ControlKind::custom: return { 0x100, 1.0 };   // in every custom control's range; shown its own way
        case ControlKind::list: return { 0x1400, 20.0 };   // within the shortest list, SY CHORD's 38 items
        // Serves unipolar and overdrive. The high byte 0x2B is 43, and the low byte 0x40 is there
        // to prove that it does not show up as a fraction.
        default: return { 0x2B40, 43.0 };
    }
}

// What a number typed into the control's value box sets it to.
struct TypedCase
{
    // Entered as the user would type it, in the units the value box displays.
    const char* text;
    // The control's value afterwards, in the control's own units, which for tune are not the units
    // of the text.
    double value;
};

// Gives text that each kind of value box must parse, with a result that differs from the starting
// value so that the edit counts as a change. Custom and on/off columns never reach this function,
// as the editing test leaves its loop body before it for both.
TypedCase typedCaseFor (ControlKind kind)
{
    switch (kind)
    {
        // A negative number, so the sign has to survive the parsing.
        case ControlKind::bipolar: return { "-10", -10.0 };
        // The box takes whole units with a fraction while the slider counts 256 steps per unit:
        // 1.5 * 256 = 384.
        case ControlKind::tune: return { "1.5", 384.0 };
        // Has a fraction, so a box that rounded to whole numbers would miss 12.7 by more than the
        // tolerance of 0.01 allowed later.
        case ControlKind::overdrive: return { "12.7", 12.7 };
        case ControlKind::list: return { "12", 12.0 };   // within the shortest list
        default: return { "42", 42.0 };
    }
}

// Finds the label that a typed value goes into, trying the most specific source first. It returns
// null when the control has no label, and the caller has to check for that.
juce::Label* valueBoxOf (juce::Component& control)
{
    // Asked before BaseKnob, so this class's own label is used even if the control also answers to
    // the more general cast below.
    if (auto* fine = dynamic_cast<UniHighResKnob*> (&control))
        return &fine->getOwnLabel();
    if (auto* knob = dynamic_cast<BaseKnob*> (&control))
        return &knob->getValueLabel();
    // Covers sliders that are neither knob class: a juce::Slider keeps its text box as a child
    // Label. Only direct children are searched and the first Label wins.
    for (auto* child : control.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

// Reads sliders and buttons through one number, so that the edit checks need not know which widget
// they are handling. The result is in the control's units, never in device units.
double shownValue (juce::Component& control)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&control))
        return slider->getValue();
    if (auto* button = dynamic_cast<juce::Button*> (&control))
        return button->getToggleState() ? 1.0 : 0.0;
    // ASSERT macros cannot be used in a function that returns a value, so this records the failure
    // and goes on with 0.0.
    ADD_FAILURE() << "a control that is neither a slider nor a button";
    return 0.0;
}

// Builds a fresh panel for each test and each table row, so no test depends on edits made by
// another. The PanelTest base supplies the context, the recorder of writes and the polling. The
// helpers here put a control at a known device value, perform an edit and compare what was
// recorded.
class MachinePanelConformance : public PanelTest, public ::testing::WithParamInterface<ExpectedPanel>
{
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam() can already be
    // used in the initializer list.
    MachinePanelConformance() : PanelTest (GetParam().track)
    {
        // The local pointer ends with the constructor, which leaves the fixture's member as the
        // reference the tests work with.
        auto made = createMachinePanel (GetParam().type, context, GetParam().track);
        // Gives null both when the factory makes nothing and when it makes another kind of panel.
        // A constructor cannot end the test with an ASSERT, so each test body checks the member
        // before it uses it.
        panel = std::dynamic_pointer_cast<MachinePanel> (made);
        if (panel == nullptr)
            return;
        // The controls need real bounds before the tests can look up a control by its position or
        // drag it.
        panel->setBounds (0, 0, 800, 200);
        poll();
        // Drops whatever was recorded during construction and the first poll, so that the tests
        // count from zero.
        recorder.clear();
    }

    // The first component of a column is the one the user operates. The panel must not be null,
    // and at() throws if the column has no components. The reference is good only as long as the
    // panel lives.
    juce::Component& controlOf (size_t column) { return *panel->getControlComponents (column).at (0); }

    // Puts the control at the device value silently, so an edit starts from it.
    void startFrom (const ExpectedColumn& column, int deviceValue)
    {
        poll();   // takes in the last edit's write, so the device value below is a change
        // Acts as a change coming from the device. The control follows at the poll below, so the
        // two calls belong together and in this order.
        recorder.showFromDevice (column.id, deviceValue);
        poll();
        // The next step expects exactly one write, so anything recorded while the start value was
        // being set must not be counted.
        recorder.clear();
    }

    // Runs one edit and expects exactly one write: the family's encoding of the
    // value the control then shows.
    void expectOneWrite (const ExpectedColumn& column, size_t index, const char* editName,
                         const std::function<void()>& edit)
    {
        SCOPED_TRACE (editName);
        auto& control = controlOf (index);
        // Must be read before the edit runs, as it is the only record of where the control stood.
        const double before = shownValue (control);
        edit();
        const double after = shownValue (control);
        // Catches an edit that had no effect, for example a reset on a control that was already at
        // its default.
        EXPECT_NE (after, before) << "the edit changed nothing";
        // Has to be an ASSERT because the next line reads element 0. It leaves only this helper,
        // so the calling test carries on with its next edit.
        ASSERT_EQ (recorder.writes().size(), 1u);
        // Encodes the value the control ended on instead of a fixed number, so the check holds
        // however far a drag or a wheel step moves that control.
        EXPECT_EQ (recorder.writes()[0], (Write { column.id, ValueMapping::toDevice (column.kind, after) }));
        // Lets a second edit follow directly, without another startFrom, as the two button clicks
        // do.
        recorder.clear();
    }

    // Null if the factory did not deliver a MachinePanel. As a member of the derived fixture it is
    // destroyed before the PanelTest base, so the panel goes before the things the base provides
    // to it.
    std::shared_ptr<MachinePanel> panel;
};

// Checks the static side of each column: its caption, the parameter and kind it is bound to, and
// the widget class that shows it. No value is changed here.
TEST_P (MachinePanelConformance, ColumnsShowTheTablesCaptionsKindsAndIdentifiers)
{
    ASSERT_NE (panel, nullptr);
    const auto& expected = GetParam().columns;
    // Stops here on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ (panel->getTable().columns.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].caption);
        if (juce::String (expected[i].caption).isEmpty())
            EXPECT_EQ (panel->getCaption (i), nullptr) << "a control that carries its own caption";
        else
        {
            // Ends the test before the next line would read the text of a missing label.
            ASSERT_NE (panel->getCaption (i), nullptr);
            EXPECT_EQ (panel->getCaption (i)->getText(), expected[i].caption);
        }

        auto& control = controlOf (i);
        const auto centre = control.getScreenBounds().getCentre();
        // Looks the binding up by screen position, not by index, so it also proves that the middle
        // of the control leads to the right parameter.
        auto* binding = panel->findBindingAt (centre);
        ASSERT_NE (binding, nullptr);
        EXPECT_EQ (binding->getIdentifier(), expected[i].id);
        EXPECT_EQ (binding->getKind(), expected[i].kind);

        switch (expected[i].kind)
        {
            // The casts also accept subclasses, so a kind may use a specialised widget as long as
            // it derives from the expected one.
            case ControlKind::tune: EXPECT_NE (dynamic_cast<UniHighResKnob*> (&control), nullptr); break;
            case ControlKind::unipolar: EXPECT_NE (dynamic_cast<UnidirectionalKnob*> (&control), nullptr); break;
            case ControlKind::bipolar: EXPECT_NE (dynamic_cast<DuodirectionalKnob*> (&control), nullptr); break;
            case ControlKind::overdrive: EXPECT_NE (dynamic_cast<OverdriveSlider*> (&control), nullptr); break;
            case ControlKind::onOff: EXPECT_NE (dynamic_cast<LabeledOnOffButton*> (&control), nullptr); break;
            // Uses the same widget class as unipolar. The two are told apart by the binding's
            // kind, checked above.
            case ControlKind::list: EXPECT_NE (dynamic_cast<UnidirectionalKnob*> (&control), nullptr); break;
            // A custom column has no common widget class to test for, so it is enough that the
            // panel's table supplies a way to make the control.
            case ControlKind::custom: EXPECT_NE (panel->getTable().columns[i].makeCustom, nullptr); break;
            default: ADD_FAILURE() << "no such kind in the tables yet";
        }
    }
}

// Runs each gesture on each column that is not custom: drag, wheel, typing, double-click and
// Alt-click, or two clicks for a button. Before each slider gesture the control goes back to the
// same start value, so one gesture's result cannot hide a fault in the next.
TEST_P (MachinePanelConformance, EveryUserEditWritesOnceInTheFamilysEncoding)
{
    ASSERT_NE (panel, nullptr);
    // Set once before the loop, as the wheel steps below rely on it.
    setWheelPreference (true);
    const auto& expected = GetParam().columns;

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& column = expected[i];
        SCOPED_TRACE (column.caption);
        if (column.kind == ControlKind::custom)
            continue;   // each custom control has tests of its own
        auto& control = controlOf (i);
        // A start away from the default, so that a reset moves the control.
        auto start = deviceCaseFor (column.kind, GetParam().digital).value;
        // Compares in control units because different raw values can look the same: a default of
        // 0x2B00 and a start of 0x2B40 both show 43. In that case the unipolar start drops to
        // 0x2B40 - 0x1600 = 0x1540, which shows 21.
        if (ValueMapping::toControl (column.kind, start)
            == ValueMapping::toControl (column.kind, defaultOf (column.id)))
            start -= 0x1600;

        if (column.kind == ControlKind::onOff)
        {
            // Starts from off, so the first click turns the button on and the second click, from
            // the state the first left behind, turns it off again.
            startFrom (column, 0);
            expectOneWrite (column, i, "click on", [&] { edit::click (control); });
            expectOneWrite (column, i, "click off", [&] { edit::click (control); });
            continue;
        }

        startFrom (column, start);
        expectOneWrite (column, i, "drag", [&] { edit::drag (control, 20.0f); });

        startFrom (column, start);
        // On digital machines the overdrive slider has to ignore the wheel, so both the shown
        // value and the recorder are checked for no change. Analog overdrive sliders take the
        // wheel like the other sliders, in the branch below.
        if (column.kind == ControlKind::overdrive && GetParam().digital)
        {
            edit::wheel (control, 0.5f);
            EXPECT_EQ (shownValue (control), ValueMapping::toControl (column.kind, start))
                << "the wheel moved the slider";
            EXPECT_TRUE (recorder.writes().empty()) << "the wheel wrote";
        }
        else
        {
            expectOneWrite (column, i, "wheel", [&] { edit::wheel (control, 0.5f); });
        }

        startFrom (column, start);
        const auto typed = typedCaseFor (column.kind);
        // If the box is missing, the ASSERT leaves only the lambda. The helper then fails as well,
        // because the value did not change and nothing was written.
        expectOneWrite (column, i, "typed value", [&] {
            auto* box = valueBoxOf (control);
            ASSERT_NE (box, nullptr);
            // The synchronous notification makes the control react inside the edit, so its write
            // is already recorded when the helper looks.
            box->setText (typed.text, juce::sendNotificationSync);
        });
        // Checks that the text was understood, which the single-write check cannot tell. The
        // tolerance is needed for values such as 12.7 that have no exact binary form.
        EXPECT_NEAR (shownValue (control), typed.value, 0.01);

        const double resetTo = ValueMapping::toControl (column.kind, defaultOf (column.id));
        // Guards the two reset gestures: with the start equal to the default they could not move
        // the control, and the failure would point at the wrong cause.
        ASSERT_NE (ValueMapping::toControl (column.kind, start), resetTo) << "pick a start value away from the default";

        startFrom (column, start);
        expectOneWrite (column, i, "double-click", [&] { edit::doubleClick (control); });
        EXPECT_EQ (shownValue (control), resetTo);

        startFrom (column, start);
        expectOneWrite (column, i, "Alt-click", [&] { edit::altClick (control); });
        EXPECT_EQ (shownValue (control), resetTo);
    }
}

// Sends a device value to each column and checks both directions: the control follows, and nothing
// is sent back. The recorder is not cleared between columns, so a write caused at any point in the
// loop is still there at the end.
TEST_P (MachinePanelConformance, DeviceValuesAreShownAndNeverWritten)
{
    ASSERT_NE (panel, nullptr);
    const auto& expected = GetParam().columns;

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].caption);
        const auto device = deviceCaseFor (expected[i].kind, GetParam().digital);
        recorder.showFromDevice (expected[i].id, device.value);
        poll();
        // Custom controls show the value in their own way, so they are held only to the two checks
        // after the loop.
        if (expected[i].kind != ControlKind::custom)
        {
            EXPECT_EQ (shownValue (controlOf (i)), device.shown);
        }
    }

    // Runs pending messages first, so that a write posted for later would be caught too.
    pump();
    EXPECT_TRUE (recorder.writes().empty());
    // The stored value must still be the raw number, low byte included. A unipolar knob shows 43
    // for 0x2B40, and writing that back would have lost the 0x40. Checking after the loop also
    // shows that a later column did not disturb an earlier one.
    for (const auto& column : expected)
        EXPECT_EQ (valueOf (column.id), deviceCaseFor (column.kind, GetParam().digital).value) << column.caption;
}

// Reads the slider's double-click setting directly, where the editing test performs the gesture. A
// failure here but not there, or the reverse, tells a wrong setting from a wrong reaction.
TEST_P (MachinePanelConformance, DoubleClickValuesComeFromTheDefaults)
{
    ASSERT_NE (panel, nullptr);
    const auto& expected = GetParam().columns;

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].caption);
        auto* slider = dynamic_cast<juce::Slider*> (&controlOf (i));
        // Buttons have no double-click value and custom controls are free to behave differently,
        // so both are passed over.
        if (slider == nullptr || expected[i].kind == ControlKind::custom)
            continue;
        EXPECT_TRUE (slider->isDoubleClickReturnEnabled());
        // The slider holds this value in its own units, so the raw default has to go through the
        // mapping before the comparison.
        EXPECT_EQ (slider->getDoubleClickReturnValue(),
                   ValueMapping::toControl (expected[i].kind, defaultOf (expected[i].id)));
    }
}

// Clicks each control through the window, first left and then right. Only the right click may open
// the menu, and choosing reset there must write the default. Custom columns are included, since
// the menu belongs to the parameter and not to the widget.
TEST_P (MachinePanelConformance, ARightClickOpensTheMenuOfTheControlsParameterAndResetWritesItsDefault)
{
    ASSERT_NE (panel, nullptr);
    // The clicks go through the window's peer, so the panel must sit in a window that is really
    // shown. Adding the panel does not hand over ownership, which stays with the fixture.
    ShownWindow window;
    window.addAndMakeVisible (*panel);
    const auto& expected = GetParam().columns;

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& column = expected[i];
        SCOPED_TRACE (column.caption);
        recorder.showFromDevice (column.id, deviceCaseFor (column.kind, GetParam().digital).value);
        poll();
        recorder.clear();

        // In place before the left click too, so that a menu opened by the wrong button is
        // noticed. The returned id is the menu item to choose.
        menutest::ScopedModalStep step ([] { return ModulationPopupMenu::resetItemId; });
        // Converted to window coordinates once and used for both clicks, so they land on the same
        // spot.
        const auto at = window.getLocalPoint (&controlOf (i), controlOf (i).getLocalBounds().getCentre());
        edit::clickThroughPeer (window, at, edit::left);
        EXPECT_TRUE (step.shown.empty()) << "a left click opened the menu";
        pump();                                     // a selector writes one message after the click
        juce::PopupMenu::dismissAllActiveMenus();   // a combo's own list
        // Lets the dismissal finish before the recorder is cleared, so nothing from the left click
        // runs on into the right-click check.
        pump();
        // The left click may have operated the control, for instance toggled a button, so its
        // writes are dropped here.
        recorder.clear();
        // Takes in what the left click wrote. The device value shown next is then a change again,
        // and the control returns to its known start.
        poll();
        recorder.showFromDevice (column.id, deviceCaseFor (column.kind, GetParam().digital).value);
        poll();

        edit::clickThroughPeer (window, at, edit::right);
        // Exactly one menu for the one right click. It must stop the test on failure, as element 0
        // is read below.
        ASSERT_EQ (step.shown.size(), 1u);
        EXPECT_EQ (panel->getModulationMenu().getParameterId(), column.id);
        EXPECT_EQ (step.shown[0].at (0), "99998 " + object.getParameterName (column.id).toStdString() + " [disabled]");
        // Compares with the raw default, not with one converted to control units and back as in a
        // double-click. A default with a low byte that the control cannot show must therefore
        // arrive whole.
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { column.id, defaultOf (column.id) } }))
            << "the default, unchanged";
    }
}

// At the size the editor's SYNTH section gives a panel, every caption shows
// whole (a caption wider than its bounds is cut with an ellipsis) and no two
// neighbouring captions run into each other.
TEST_P (MachinePanelConformance, CaptionsShowWholeAndApartAtTheEditorsSize)
{
    ASSERT_NE (panel, nullptr);
    constexpr int minimumGap = 6;
    // Replaces the size given by the constructor, so the captions are laid out again before they
    // are measured.
    panel->setBounds (0, 0, 620, 182);

    // Where a caption's text lies, as opposed to its label, whose bounds may be much wider than
    // the words.
    struct Drawn
    {
        juce::String text;
        float left, right;
    };
    std::vector<Drawn> drawn;
    for (size_t i = 0; i < panel->getTable().columns.size(); ++i)
    {
        // Columns without a caption label are left out, so the captions compared below may have
        // such a column between them.
        const auto* caption = panel->getCaption (i);
        if (caption == nullptr)
            continue;
        const auto bounds = caption->getBounds();
        const float textWidth = caption->getFont().getStringWidthFloat (caption->getText());
        EXPECT_LE (textWidth, (float) bounds.getWidth())
            << "\"" << caption->getText() << "\" is cut: " << bounds.toString();
        // Assumes text centred in its label. A label at x = 80 that is 70 wide, with text 50 wide,
        // gives a left edge of 80 + (70 - 50) / 2 = 90 and a right edge of 140.
        const float left = (float) bounds.getX() + ((float) bounds.getWidth() - textWidth) / 2.0f;
        drawn.push_back ({ caption->getText(), left, left + textWidth });
    }
    // Starts at 1 because each caption is compared with the one before it. Only horizontal
    // positions count, so the captions are expected to run from left to right in column order.
    // With text ending at 140, the next must begin at 146 or later.
    for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_GE (drawn[i].left - drawn[i - 1].right, (float) minimumGap)
            << "\"" << drawn[i - 1].text << "\" and \"" << drawn[i].text << "\" run together";
}

// Destroys the panel while its menu is waiting for a choice, then lets the menu return "reset".
// The code that resumes after the menu must notice that the panel is gone and write nothing.
TEST_P (MachinePanelConformance, APanelDestroyedWhileItsMenuIsOpenIsNotTouchedAfterwards)
{
    ASSERT_NE (panel, nullptr);
    ShownWindow window;
    window.addAndMakeVisible (*panel);
    // Belongs to the test parameter and not to the panel, so its caption can still be read in the
    // last check.
    const auto& column = GetParam().columns.at (1);
    auto& control = controlOf (1);
    // Computed up front, because the control dies together with the panel during the click and
    // must not be used after it.
    const auto at = window.getLocalPoint (&control, control.getLocalBounds().getCentre());

    menutest::ScopedModalStep step ([this] {
        // Runs while the menu is open, before a choice is returned. Dropping the fixture's pointer
        // is what destroys the panel.
        panel.reset();
        // Chooses the item that would normally write the default, so that an empty recorder
        // afterwards means something.
        return ModulationPopupMenu::resetItemId;
    });
    edit::clickThroughPeer (window, at, edit::right);

    // Shows that the callback really ran. Without it, a menu that never opened would also leave
    // the recorder empty.
    EXPECT_EQ (panel, nullptr);
    EXPECT_EQ (step.shown.size(), 1u);
    EXPECT_TRUE (recorder.writes().empty()) << column.caption;
}

// Turns each row of the table into its own set of tests, so a failure in one machine does not stop
// the others.
INSTANTIATE_TEST_SUITE_P (MachineTypes, MachinePanelConformance, ::testing::ValuesIn (expectedPanels()),
                          [] (const ::testing::TestParamInfo<ExpectedPanel>& info) {
                              // Uses the machine's name in place of GoogleTest's running index, so
                              // test filters keep working when rows are moved.
                              return std::string (info.param.name);
                          });
}   // namespace
