/*
 * Holds one track's sound as a set of parameters and moves it between the model and the device's
 * records. The constructor registers the parameters from the constant lists below, and their order
 * there is the registration order; what is not a table row is then tied to one setup record.
 * Outgoing, sendRecordOrder() fills that record from the ordered values and the model, serialises
 * it and sends it. Incoming, applyStorage() and applySoundSetup() store the device's values and
 * mark the setup record as read. The transposable field has no parameter, so lastTransposable
 * carries it from the incoming path to the outgoing one.
 */
#include "model/Sound.h"

#include "engine/AsyncDataType.h"
#include "foundation/Logger.h"
#include "model/DeviceRecordAppliers.h"
#include "model/DeviceText.h"
#include "model/NumberedIds.h"
#include "model/storage/RecordWriters.h"
#include "model/storage/StorageIndexTables.h"
#include "model/tables/ParameterTable.h"

#include <cstring>
#include <utility>
#include <vector>

namespace Vantu
{
namespace
{
    // Stands for "no host parameter". The constructor's addTable turns it into a false flag and
    // group 0, so -1 is never passed on as a group.
    constexpr int noHost = -1;

    // One parameter that is a row of the parameter table. The constructor builds its identifier
    // from the name: "FilterFrequency" with row 58 becomes "Sound_FilterFrequency" on row 58.
    // Ranges and defaults are not given here, unlike in RangedParam.
    struct TableParam
    {
        const char* name;   // after "Sound_"
        int row;
        int group;   // host-parameter group, or noHost
    };

    // Filter, amp and the two LFO pages, then the machine types in registration order.
    constexpr TableParam pageAndMachineParams[] = {
        { "FilterFrequency", 58, 0 },
        { "FilterResonance", 60, 0 },
        { "FilterEnvDelay", 63, 0 },
        { "FilterAttack", 64, 0 },
        { "FilterDecay", 65, 0 },
        { "FilterSustain", 66, 0 },
        { "FilterRelease", 67, 0 },
        { "FilterEnvDepth", 68, 0 },
        { "FilterBase", 70, 0 },
        { "FilterWidth", 71, 0 },
        { "AmpDelayTime", 72, 0 },
        { "AmpAttack", 73, 0 },
        { "AmpHold", 74, 0 },
        { "AmpDecay", 75, 0 },
        { "AmpSustain", 76, 0 },
        { "AmpRelease", 77, 0 },
        { "AmpDelaySend", 78, 0 },
        { "AmpReverbSend", 79, 0 },
        { "AmpPan", 80, 0 },
        { "AmpVolume", 81, 0 },
        { "AmpPrePost", 82, 0 },
        { "AmpMode", 84, 0 },
        { "EnvReset", 85, 0 },
        { "Lfo1Speed", 86, 0 },
        { "Lfo1Mult", 87, 0 },
        { "Lfo1Fade", 88, 0 },
        { "Lfo1Dest", 89, 0 },
        { "Lfo1Waveform", 90, 0 },
        { "Lfo1Start", 91, 0 },
        { "Lfo1Trig", 92, 0 },
        { "Lfo1Depth", 93, 0 },
        { "Lfo2Speed", 95, 0 },
        { "Lfo2Mult", 96, 0 },
        { "Lfo2Fade", 97, 0 },
        { "Lfo2Dest", 98, 0 },
        { "Lfo2Waveform", 99, 0 },
        { "Lfo2Start", 100, 0 },
        { "Lfo2Trig", 101, 0 },
        { "Lfo2Depth", 102, 0 },
        // Machines
        { "BdHardTune", 267, 1 },
        { "BdHardLevel", 268, 1 },
        { "BdHardHoldTime", 269, 1 },
        { "BdHardDecayTime", 270, 1 },
        { "BdHardSweepTime", 271, 0 },
        { "BdHardSnapAmount", 272, 0 },
        { "BdHardWaveform", 273, 0 },
        { "BdHardTickLevel", 274, 0 },
        { "BdClassicTune", 275, 1 },
        { "BdClassicLevel", 276, 1 },
        { "BdClassicHoldTime", 277, 1 },
        { "BdClassicDecayTime", 278, 1 },
        { "BdClassicSweepTime", 279, 1 },
        { "BdClassicSweepDepth", 280, 1 },
        { "BdClassicWaveform", 281, 1 },
        { "BdClassicTransient", 282, 1 },
        { "BdFmTune", 283, 0 },
        { "BdFmLevel", 284, 0 },
        { "BdFmFmAmount", 285, 0 },
        { "BdFmDecayTime", 286, 0 },
        { "BdFmSweepTime", 287, 0 },
        { "BdFmFmSweepTime", 288, 0 },
        { "BdFmFmDecayTime", 289, 0 },
        { "BdFmFmTune", 290, 0 },
        { "BdPlasticTune", 291, 0 },
        { "BdPlasticSweepTime", 298, 0 },
        { "BdPlasticSweepDepth", 297, 0 },
        { "BdPlasticDecayTime", 294, 0 },
        { "BdPlasticModulationType", 293, 0 },
        { "BdPlasticModulationLevel", 296, 0 },
        { "BdPlasticTickLevel", 295, 0 },
        { "BdPlasticLevel", 292, 0 },
        { "BdSharpTune", 307, 0 },
        { "BdSharpSweepTime", 314, 0 },
        { "BdSharpSweepDepth", 313, 0 },
        { "BdSharpDecayTime", 310, 0 },
        { "BdSharpHoldTime", 309, 0 },
        { "BdSharpTickLevel", 311, 0 },
        { "BdSharpWaveform", 312, 0 },
        { "BdSharpLevel", 308, 0 },
        { "BdSilkyTune", 299, 0 },
        { "BdSilkySweepTime", 306, 0 },
        { "BdSilkySweepDepth", 305, 0 },
        { "BdSilkyDecayTime", 302, 0 },
        { "BdSilkyHoldTime", 301, 0 },
        { "BdSilkyDustLevel", 304, 0 },
        { "BdSilkyVCOClick", 303, 0 },
        { "BdSilkyLevel", 300, 0 },
        { "SdClassicTune", 323, 0 },
        { "SdClassicOscBalance", 324, 0 },
        { "SdClassicDetune", 325, 0 },
        { "SdClassicDecayTime", 326, 0 },
        { "SdClassicNoiseDecay", 327, 0 },
        { "SdClassicSnapAmount", 328, 0 },
        { "SdClassicNoiseLevel", 329, 0 },
        { "SdClassicLevel", 330, 0 },
        { "SdHardSweepDepth", 315, 0 },
        { "SdHardDecayTime", 316, 0 },
        { "SdHardLevel", 317, 0 },
        { "SdHardTickLevel", 318, 0 },
        { "SdHardNoiseDecay", 319, 0 },
        { "SdHardNoiseLevel", 320, 0 },
        { "SdHardTune", 321, 0 },
        { "SdHardSweepTime", 322, 0 },
        { "SdFmTune", 331, 0 },
        { "SdFmFmAmount", 332, 0 },
        { "SdFmFmTune", 333, 0 },
        { "SdFmDecayTime", 334, 0 },
        { "SdFmNoiseDecay", 335, 0 },
        { "SdFmFmDecayTime", 336, 0 },
        { "SdFmNoiseLevel", 337, 0 },
        { "SdFmLevel", 338, 0 },
        { "SdNaturalTune", 339, 0 },
        { "SdNaturalNoiseDecay", 342, 0 },
        { "SdNaturalNoiseBalance", 344, 0 },
        { "SdNaturalBodyDecay", 341, 0 },
        { "SdNaturalNoiseHPF", 346, 0 },
        { "SdNaturalNoiseLPF", 343, 0 },
        { "SdNaturalNoiseResonance", 345, 0 },
        { "SdNaturalLevel", 340, 0 },
        { "RsHardSweepDepth", 347, 0 },
        { "RsHardDecayTime", 348, 0 },
        { "RsHardLevel", 349, 0 },
        { "RsHardTickLevel", 350, 0 },
        { "RsHardNoiseLevel", 351, 0 },
        { "RsHardSymmetry", 352, 0 },
        { "RsHardTune", 353, 0 },
        { "RsHardSweepTime", 354, 0 },
        { "RsClassicOscBalance", 355, 0 },
        { "RsClassicDecayTime", 356, 0 },
        { "RsClassicTune1", 357, 0 },
        { "RsClassicTune2", 358, 0 },
        { "RsClassicLevel", 359, 0 },
        { "RsClassicTickLevel", 360, 0 },
        { "RsClassicNoiseLevel", 361, 0 },
        { "RsClassicSymmetry", 362, 0 },
        { "ClapClassicLevel", 371, 0 },
        { "ClapClassicDecay", 378, 0 },
        { "ClapClassicRate", 373, 0 },
        { "ClapClassicNumber", 374, 0 },
        { "ClapClassicNoiseTone", 375, 0 },
        { "ClapClassicNoiseLevel", 376, 0 },
        { "ClapClassicRandom", 377, 0 },
        { "ClapClassicNoiseDecay", 372, 0 },
        { "ImpulseAttackTime", 438, 0 },
        { "ImpulseDecayTime", 441, 0 },
        { "ImpulsePolarity", 444, 0 },
        { "ImpulseLevel", 445, 0 },
        { "ImpulseCount", 443, noHost },
        { "ImpulseRepeat", 442, noHost },
        { "ImpulseShape", 440, noHost },
        { "ImpulseHold", 439, noHost },
        { "NoiseGenLPFreq", 430, 0 },
        { "NoiseGenHPFreq", 432, 0 },
        { "NoiseGenAttackTime", 433, 0 },
        { "NoiseGenDecayTime", 436, 0 },
        { "NoiseGenLPReso", 431, 0 },
        { "NoiseGenSweepDepth", 435, 0 },
        { "NoiseGenSweepTime", 434, 0 },
        { "NoiseGenLevel", 437, 0 },
        { "CyClassicLevel", 387, 0 },
        { "CyClassicTune", 388, 0 },
        { "CyClassicDecay", 389, 0 },
        { "CyClassicNoiseColor", 390, 0 },
        { "CyClassicTone", 391, 0 },
        { "CbClassicLevel", 392, 0 },
        { "CbClassicDecayTime", 393, 0 },
        { "CbClassicTune", 394, 0 },
        { "CbClassicDetune", 395, 0 },
        { "ChClassicLevel", 379, 0 },
        { "ChClassicDecayTime", 380, 0 },
        { "ChClassicTune", 381, 0 },
        { "ChClassicNoiseColor", 382, 0 },
        { "ChMetallicTune", 398, 0 },
        { "ChMetallicDecayTime", 397, 0 },
        { "ChMetallicColor", 399, 0 },
        { "ChMetallicLevel", 396, 0 },
        { "OhClassicLevel", 383, 0 },
        { "OhClassicDecayTime", 384, 0 },
        { "OhClassicTune", 385, 0 },
        { "OhClassicNoiseColor", 386, 0 },
        { "OhMetallicTune", 402, 0 },
        { "OhMetallicDecayTime", 401, 0 },
        { "OhMetallicColor", 403, 0 },
        { "OhMetallicLevel", 400, 0 },
        { "HhBasicTune", 424, 0 },
        { "HhBasicTone", 425, 0 },
        { "HhBasicTransientDecay", 426, 0 },
        { "HhBasicDecayTime", 423, 0 },
        { "HhBasicNoiseLevel", 428, 0 },
        { "HhBasicNoiseDecay", 429, 0 },
        { "HhBasicOscReset", 427, 0 },
        { "HhBasicLevel", 422, 0 },
        { "CyMetallicTune", 406, 0 },
        { "CyMetallicTone", 407, 0 },
        { "CyMetallicTransientDecay", 408, 0 },
        { "CyMetallicDecayTime", 405, 0 },
        { "CyMetallicColor", 409, 0 },
        { "CyMetallicLevel", 404, 0 },
        { "CyRideTune", 415, 0 },
        { "CyRideType", 418, 0 },
        { "CyRideHitDecay", 417, 0 },
        { "CyRideTailDecay", 416, 0 },
        { "CyRideComponent1", 419, 0 },
        { "CyRideComponent2", 420, 0 },
        { "CyRideComponent3", 421, 0 },
        { "CyRideLevel", 414, 0 },
        { "CbMetallicTune", 412, 0 },
        { "CbMetallicDecay", 411, 0 },
        { "CbMetallicDetune", 413, 0 },
        { "CbMetallicLevel", 410, 0 },
        { "DVCOOsc1Tune", 365, 0 },
        { "DVCOOsc2Detune", 366, 0 },
        { "DVCOOsc1Decay", 370, 0 },
        { "DVCOOsc2Decay", 368, 0 },
        { "DVCOOscConfig", 367, 0 },
        { "DVCOBend", 369, 0 },
        { "DVCOBalance", 364, 0 },
        { "DVCOLevel", 363, 0 },
        { "MCKickTune", 155, 0 },
        { "MCKickDecay", 162, 0 },
        { "MCKickPunch", 160, 0 },
        { "MCKickLevel", 161, 0 },
        { "MCKickSquareModulation", 156, 0 },
        { "MCKickTriangleModFdbk", 157, 0 },
        { "MCMachinePitchSweep", 158, 0 },
        { "MCMachineModulationEnv", 159, 0 },
        { "MCSnareTune", 163, 0 },
        { "MCSnareDecay", 170, 0 },
        { "MCSnarePunch", 168, 0 },
        { "MCSnareLevel", 169, 0 },
        { "MCSnareInharmonicity", 164, 0 },
        { "MCSnareModFdbk", 165, 0 },
        { "MCSnarePitchSweep", 166, 0 },
        { "MCSnareModulationEnv", 167, 0 },
        { "MCMetalTune", 171, 0 },
        { "MCMetalDecay", 178, 0 },
        { "MCMetalPunch", 176, 0 },
        { "MCMetalLevel", 177, 0 },
        { "MCMetalTuneOffsetA", 172, 0 },
        { "MCMetalModulation", 173, 0 },
        { "MCMetalTuneOffsetB", 174, 0 },
        { "MCMetalModulationEnv", 175, 0 },
        { "MCPercTune", 179, 0 },
        { "MCPercDecay", 186, 0 },
        { "MCPercPunch", 184, 0 },
        { "MCPercLevel", 185, 0 },
        { "MCPercInharmonicity", 180, 0 },
        { "MCPercModulation", 181, 0 },
        { "MCPercPitchSweep", 182, 0 },
        { "MCPercModulationEnv", 183, 0 },
        { "MCToneTune", 187, 0 },
        { "MCToneDecay", 194, 0 },
        { "MCTonePunch", 192, 0 },
        { "MCToneLevel", 193, 0 },
        { "MCToneModRatio", 188, 0 },
        { "MCToneModulation", 189, 0 },
        { "MCToneFeedback", 190, 0 },
        { "MCToneModulationEnv", 191, 0 },
        { "MCChordTune", 195, 0 },
        { "MCChordDecay", 202, 0 },
        { "MCChordPunch", 200, 0 },
        { "MCChordLevel", 201, 0 },
        { "MCChordChordOscBalance", 196, 0 },
        { "MCChordModeChord", 197, 0 },
        { "MCChordWaveSweep", 198, 0 },
        { "MCChordFilterEnvelope", 199, 0 },
        { "MCSnare2Tune", 203, 0 },
        { "MCSnare2Color", 204, 0 },
        { "MCSnare2Shape", 205, 0 },
        { "MCSnare2Sweep", 206, 0 },
        { "MCSnare2Contour", 207, 0 },
        { "MCSnare2Punch", 208, 0 },
        { "MCSnare2Level", 209, 0 },
        { "MCSnare2Decay", 210, 0 },
        { "MCClapTune", 211, 0 },
        { "MCClapColor", 212, 0 },
        { "MCClapShape", 213, 0 },
        { "MCClapSweep", 214, 0 },
        { "MCClapContour", 215, 0 },
        { "MCClapPunch", 216, 0 },
        { "MCClapLevel", 217, 0 },
        { "MCClapDecay", 218, 0 },
        { "MCToyTune", 219, 0 },
        { "MCToyStructure", 220, 0 },
        { "MCToyImpact", 221, 0 },
        { "MCToyBrightness", 222, 0 },
        { "MCToyPartialDecay", 223, 0 },
        { "MCToyPunch", 224, 0 },
        { "MCToyLevel", 225, 0 },
        { "MCToyDecay", 226, 0 },
        { "MCBitsTune", 227, 0 },
        { "MCBitsDetune", 228, 0 },
        { "MCBitsBalance", 229, 0 },
        { "MCBitsSampleRateRedux", 230, 0 },
        { "MCBitsWaveform", 231, 0 },
        { "MCBitsBitRedux", 232, 0 },
        { "MCBitsLevel", 233, 0 },
        { "MCBitsDecay", 234, 0 },
    };

    // Apart from the long list above because these are registered later, after playRanged and the
    // envelope restart. Moving them into that list would change the registration order.
    constexpr TableParam superSawParams[] = {
        { "SuperSawTune", 235, 5 },   { "SuperSawDeune", 238, 5 },           { "SuperSawMix", 239, 5 },
        { "SuperSawDecay", 242, 5 },  { "SuperSawNoiseModulation", 236, 5 }, { "SuperSawLFOMod", 237, 5 },
        { "SuperSawOscSub", 240, 5 }, { "SuperSawOverdrive", 241, 5 },
    };
    constexpr TableParam vcoParams[] = {
        { "VCOTune", 449, 5 },       { "VCOOsc2Detune", 450, 5 }, { "VCOOsc2Level", 453, 5 },
        { "VCODecay", 447, 5 },      { "VCOWaveform1", 451, 5 },  { "VCOWaveform2", 452, 5 },
        { "VCONoiseLevel", 448, 5 }, { "VCOOverdrive", 446, 5 },
    };

    // A parameter outside the table, which therefore brings its own default and limits. Its name
    // is the full identifier, with "Sound_" already in it.
    struct RangedParam
    {
        const char* name;
        int defaultValue;
        int min;
        int max;
    };

    // The tags use all 32 bits of an int, so the range is the whole int range. The lower limit is
    // written as a subtraction because 2147483648 does not fit an int, and its negation would have
    // a wider type that the braces refuse to narrow.
    constexpr RangedParam leadingRanged[] = {
        { "Sound_Tags", 0, -2147483647 - 1, 2147483647 },
        { "Sound_MachineType", 1, 0, 39 },
        { "Sound_ChromaticEnabledSynth", 1, 0, 1 },
        { "Sound_ChromaticEnabledSample", 1, 0, 1 },
        { "Sound_VelocityVolMode", 2, 0, 3 },
        { "Sound_LegacyFxSend", 0, 0, 1 },
    };
    // Registered after the filter type and the two portamento rows. Sound_Transpose is the one
    // entry here whose range goes below zero, which is why fillSoundSetup() gives its byte a sign
    // again.
    constexpr RangedParam playRanged[] = {
        { "Sound_Portamento_Type", 0, 0, 2 },     { "Sound_Portamento_Slope", 0, 0, 1 },
        { "Sound_Portamento_Amount", 0, 0, 100 }, { "Sound_Portamento_Style", 0, 0, 1 },
        { "Sound_Portamento_Gating", 0, 0, 1 },   { "Sound_PitchBendDepth", 0, 0, 100 },
        { "Sound_Transpose", 0, -60, 60 },        { "Sound_PlayMode", 0, 2, 3 },
        { "Sound_MonoNotePriority", 0, 0, 2 },    { "Sound_FilterKeyTracking", 0, 0, 100 },
    };

    // Modulation sources in registration order, and their index in the record's order.
    struct SourceName
    {
        const char* name;
        int recordIndex;
    };
    // The order of the lines sets the order of registration, while recordIndex says where a source
    // stands in the device's record. The two may differ, so use recordIndex, not the position in
    // this list, to index ModulationIds or the record. The indices have to be distinct and within
    // 0..4, or a row of ModulationIds would stay without identifiers.
    constexpr SourceName registrationSources[] = {
        { "Velocity", modVelocity }, { "Aftertouch", modAftertouch }, { "PitchBend", modPitchBend },
        { "ModWheel", modModWheel }, { "Breath", modBreath },
    };

    // The first subscript is the source in the record's order, the second the slot 0..3.
    struct ModulationIds
    {
        juce::Identifier depth[5][4];
        juce::Identifier destination[5][4];
    };

    const ModulationIds& modulationIds()
    {
        // A local static is built once, on the first call, even when several threads come at the
        // same time. It lasts until the program ends, so the references that lookup() hands out
        // stay valid.
        static const ModulationIds ids = [] {
            ModulationIds m;
            for (const auto& s : registrationSources)
                for (int slot = 0; slot < 4; ++slot)
                {
                    // The slot becomes a letter from A to D: slot 2 of "Velocity" gives
                    // "Sound_VelocityC", and so "Sound_VelocityCDepth" and
                    // "Sound_VelocityCDestination".
                    const juce::String base = juce::String ("Sound_") + s.name
                        + juce::String::charToString (juce::juce_wchar ('A' + slot));
                    m.depth[s.recordIndex][slot] = juce::Identifier (base + "Depth");
                    m.destination[s.recordIndex][slot] = juce::Identifier (base + "Destination");
                }
            return m;
        }();
        return ids;
    }

    // Finds the identifier for a source in the record's order and a slot. Casting to unsigned lets
    // one comparison reject both ends: slot -1 becomes 4294967295, which is above 3, and gives
    // noIdentifier just as slot 4 does.
    const juce::Identifier& lookup (bool depth, int source, int slot)
    {
        if (static_cast<unsigned> (slot) > 3u || static_cast<unsigned> (source) > 4u)
            return noIdentifier;
        const auto& m = modulationIds();
        return depth ? m.depth[source][slot] : m.destination[source][slot];
    }

    // Several of these name parameters that the lists above spell out again as text. Identifiers
    // compare by their text, so both spellings must stay the same; a changed name in one place
    // would leave fillSoundSetup() and applyStorage() asking for a parameter that was never
    // registered.
    const juce::Identifier idSoundName ("Sound_Name"), idTags ("Sound_Tags"), idMachineType ("Sound_MachineType"),
        idVelocityVolMode ("Sound_VelocityVolMode"), idFilterEnvRestart ("Sound_FilterEnvRestart"),
        idFilterKeyTracking ("Sound_FilterKeyTracking"), idPitchBendDepth ("Sound_PitchBendDepth"),
        idTranspose ("Sound_Transpose"), idPlayMode ("Sound_PlayMode"), idMonoNotePriority ("Sound_MonoNotePriority"),
        idPortamentoAmount ("Sound_Portamento_Amount"), idPortamentoType ("Sound_Portamento_Type"),
        idPortamentoStyle ("Sound_Portamento_Style"), idPortamentoSlope ("Sound_Portamento_Slope"),
        idPortamentoGating ("Sound_Portamento_Gating");

    // The one bit of envResetMask that fillSoundSetup() sets; the mask's other bits go out as 0.
    constexpr std::uint8_t filterEnvRestartBit = 0x02;
}   // namespace

// This accessor and the nine after it fix the source and leave the slot check to lookup(), so a
// slot outside 0..3 gives noIdentifier.
const juce::Identifier& Sound::velocityDepthId (int slot)
{
    return lookup (true, modVelocity, slot);
}
const juce::Identifier& Sound::velocityDestinationId (int slot)
{
    return lookup (false, modVelocity, slot);
}
const juce::Identifier& Sound::pitchBendDepthId (int slot)
{
    return lookup (true, modPitchBend, slot);
}
const juce::Identifier& Sound::pitchBendDestinationId (int slot)
{
    return lookup (false, modPitchBend, slot);
}
const juce::Identifier& Sound::modWheelDepthId (int slot)
{
    return lookup (true, modModWheel, slot);
}
const juce::Identifier& Sound::modWheelDestinationId (int slot)
{
    return lookup (false, modModWheel, slot);
}
const juce::Identifier& Sound::breathDepthId (int slot)
{
    return lookup (true, modBreath, slot);
}
const juce::Identifier& Sound::breathDestinationId (int slot)
{
    return lookup (false, modBreath, slot);
}
const juce::Identifier& Sound::aftertouchDepthId (int slot)
{
    return lookup (true, modAftertouch, slot);
}
const juce::Identifier& Sound::aftertouchDestinationId (int slot)
{
    return lookup (false, modAftertouch, slot);
}
// Here the source is a number in the record's order, not in the order of registrationSources. A
// source outside 0..4 gives noIdentifier.
const juce::Identifier& Sound::modulationDepthId (int source, int slot)
{
    return lookup (true, source, slot);
}
const juce::Identifier& Sound::modulationDestinationId (int source, int slot)
{
    return lookup (false, source, slot);
}

// The track is both the address given to the base class and the choice of filter type below.
// Registration has to be complete before the setup record is put together at the end, because that
// step walks the parameters registered so far.
Sound::Sound (ParameterSink* sink, int t)
    : VantuDataObject (sink, { AsyncDataType::soundParameter, t, t, false }), track (t)
{
    auto addTable = [this] (const TableParam& p) {
        addTableParameterByIndex (juce::Identifier (juce::String ("Sound_") + p.name), p.row, p.group != noHost,
                                  std::nullopt, p.group == noHost ? 0 : p.group);
    };
    // The name is used as it stands; the "Sound_" prefix that addTable puts in front would be
    // doubled here.
    auto addRanged = [this] (const RangedParam& p) {
        VantuDataObject::addParameter (juce::Identifier (p.name), p.defaultValue, { p.min, p.max }, -1, -1, 0);
    };

    addStringParameter (idSoundName, "NEW SOUND");
    for (const auto& p : leadingRanged)
        addRanged (p);
    addParameter (juce::Identifier ("Sound_SampleFileHash"));
    addParameter (juce::Identifier ("Sound_SampleFileSize"));
    for (const auto& p : pageAndMachineParams)
        addTable (p);

    // Each source brings nine parameters: its own value, four depths and four destinations, 45 for
    // the five sources. Depths may be negative, the other two kinds may not. The upper limit 32512
    // is 127 * 256, so the high byte of a value within it is at most 127.
    for (const auto& s : registrationSources)
    {
        VantuDataObject::addParameter (juce::Identifier (juce::String ("Sound_") + s.name), 0, { 0, 32512 }, -1, -1, 0);
        // Two loops rather than one, so that a source's four depths are registered together before
        // its four destinations.
        for (int slot = 0; slot < 4; ++slot)
            VantuDataObject::addParameter (modulationDepthId (s.recordIndex, slot), 0, { -32768, 32512 }, -1, -1, 0);
        for (int slot = 0; slot < 4; ++slot)
            VantuDataObject::addParameter (modulationDestinationId (s.recordIndex, slot), 0, { 0, 32512 }, -1, -1, 0);
    }

    // A sound has one of the two filter types, never both: tracks 0 to 7 take row 62 and the later
    // ones row 61. Code that handles any track must not count on either identifier being there.
    if (track < 8)
        addTable ({ "DigitalFilterType", 62, 4 });
    else
        addTable ({ "AnalogFilterType", 61, 4 });
    addTable ({ "Portamento_Enabled", 35, 2 });
    addTable ({ "Portamento_Time", 34, 2 });

    for (const auto& p : playRanged)
        addRanged (p);

    addTable ({ "FilterEnvRestart", 69, 3 });
    for (const auto& p : superSawParams)
        addTable (p);
    for (const auto& p : vcoParams)
        addTable (p);
    addTable ({ "None", 19, noHost });

    // Everything but the table's rows goes out in the setup record.
    setupRecord = addRecord (setupRecordIntervalMs);
    // A parameter registered after this loop would belong to no record, so new ones have to be
    // added above it.
    for (const auto& id : getRegistrationOrder())
        if (! isTableParameter (id))
            putInRecord (id, setupRecord);
}

// Its held edits are dropped and named by the kit's end, which it never outlives.
Sound::~Sound()
{
    // Stopped in this body, while Sound's own members still exist. Building a setup record reads
    // some of them, such as track, and they are gone by the time the base class's destructor runs.
    stopTransmitThread();
}

// Builds a whole setup record around the ordered changes, since the device is sent the full record
// and not single fields. When the record cannot be filled, an empty answer is returned and nothing
// is sent.
MachineDataObject::RecordAnswer Sound::sendRecordOrder (const WriteRule::Order& order)
{
    // The order names its values by field, but fillSoundSetup() asks by identifier. The fields are
    // translated once here rather than on each of its lookups.
    std::vector<std::pair<juce::Identifier, FieldValue>> carried;
    carried.reserve (order.carried.size());
    for (const auto& c : order.carried)
        carried.emplace_back (idOfField (c.field), c.value);
    FhAsyncSoundSetupData record;
    // The record's own fields as the order carries them; the rest it shows (the
    // filter envelope's restart, a parameter of its own) as the model has it.
    const bool filled = fillSoundSetup (record, [&] (const juce::Identifier& id) -> std::optional<FieldValue> {
        // A carried value goes before the model's, so the record shows what was ordered even if
        // the model has changed since.
        for (const auto& [carriedId, value] : carried)
            if (carriedId == id)
                return value;
        int value = 0;
        // This fallback yields numbers and no text, so the sound's name has to come with the
        // order. Without it the name check in fillSoundSetup() fails and no record is sent.
        if (getValue (id, value))
            return FieldValue::of (value);
        return std::nullopt;
    });
    if (! filled)
        return {};
    return sendRecord (order, AsyncDataType::soundSetup, track, writeSoundSetup (record));
}

// Fills the record from the model alone. The lookup asks for a number first and for text second,
// so that one function can answer for the numeric fields and for the name.
bool Sound::fillSoundSetup (FhAsyncSoundSetupData& out) const
{
    return fillSoundSetup (out, [this] (const juce::Identifier& id) -> std::optional<FieldValue> {
        int value = 0;
        if (getValue (id, value))
            return FieldValue::of (value);
        juce::String text;
        if (getStringValue (id, text))
            return FieldValue::of (text);
        return std::nullopt;
    });
}

// Does the filling for both callers, with valueOf deciding where a value comes from. The name,
// tags, machine type, velocity mode and all 20 modulation slots are required: if one is missing
// the result is false, and out is then partly filled and not to be used. The remaining parameters
// fall back to 0 through byteOf.
bool Sound::fillSoundSetup (FhAsyncSoundSetupData& out,
                            const std::function<std::optional<FieldValue> (const juce::Identifier&)>& valueOf) const
{
    // Clears padding bytes too, so nothing left on the caller's stack ends up in the record. This
    // needs the struct to stay a plain one, without members that have constructors.
    std::memset (&out, 0, sizeof (out));
    // Text counts as missing here, and value is left untouched on failure, so callers set it
    // beforehand.
    auto read = [&valueOf] (const juce::Identifier& id, int& value) {
        const auto found = valueOf (id);
        if (! found || found->isText())
            return false;
        value = found->asInt();
        return true;
    };

    int tags = 0, machineType = 0, velocityVolMode = 0;
    juce::String name;
    {
        const auto text = valueOf (idSoundName);
        if (! text || ! text->isText())
            return false;
        name = text->asText();
        if (! read (idTags, tags) || ! read (idMachineType, machineType) || ! read (idVelocityVolMode, velocityVolMode))
            return false;
    }

    out.trackIndex = static_cast<std::uint16_t> (track);
    // The same 32 bits seen without a sign: tags of -1 go out as 0xFFFFFFFF.
    out.tags = static_cast<std::uint32_t> (tags);
    writeDeviceName (name, out.name);
    out.machineType = static_cast<std::uint8_t> (machineType);
    out.velocityVolMode = static_cast<std::uint8_t> (velocityVolMode);

    // Source counts in the record's order, so it serves as the subscript of the record and of the
    // identifier lookup alike.
    for (int source = 0; source < 5; ++source)
        for (int slot = 0; slot < 4; ++slot)
        {
            int depth = 0, destination = 0;
            if (! read (modulationDepthId (source, slot), depth)
                || ! read (modulationDestinationId (source, slot), destination))
                return false;
            // The cast keeps the low 16 bits, which is how a negative depth travels: -256 goes out
            // as 0xFF00 and -32768 as 0x8000.
            out.modulation[source][slot].depth = static_cast<std::uint16_t> (depth);
            // The device reads a destination as its destination number (the byte
            // is the high byte of its value).
            out.modulation[source][slot].destination = static_cast<std::uint8_t> (
                indexTables::deviceDestinationValue (indexTables::sound, destination) >> 8);
        }

    // Unlike the required fields above, a missing value gives 0 here and the record is still
    // filled. The cast keeps the low 8 bits, so a parameter written this way has to fit a byte, as
    // 100 does.
    auto byteOf = [&] (const juce::Identifier& id) {
        int v = 0;
        return read (id, v) ? static_cast<std::uint8_t> (v) : std::uint8_t (0);
    };
    int restart = 0;
    // Any value other than 0 sets the bit; a missing parameter counts as 0 and leaves it clear.
    out.envResetMask = read (idFilterEnvRestart, restart) && restart != 0 ? filterEnvRestartBit : 0;
    out.filterKeyTracking = byteOf (idFilterKeyTracking);
    // No parameter holds this field, so the value last received from the device is sent back.
    // Leaving it out would send the 0 from the memset and overwrite the device's own setting.
    out.transposable = lastTransposable.load();
    out.pitchbendDepth = byteOf (idPitchBendDepth);
    // The sign survives the detour through an unsigned byte: -12 becomes 0xF4, and as a signed
    // byte that is -12 again.
    out.transpose = static_cast<std::int8_t> (byteOf (idTranspose));
    out.playMode = byteOf (idPlayMode);
    out.monoNotePriority = byteOf (idMonoNotePriority);
    out.portamentoAmount = byteOf (idPortamentoAmount);
    out.portamentoType = byteOf (idPortamentoType);
    out.portamentoStyle = byteOf (idPortamentoStyle);
    out.portamentoSlope = byteOf (idPortamentoSlope);
    out.portamentoGating = byteOf (idPortamentoGating);
    return true;
}

// Stores a complete sound record in the model. The machine type matters beyond its own parameter,
// since it decides which parameters the record's slots stand for.
bool Sound::applyStorage (const soundData_t& s)
{
    setValueFromMachine (idMachineType, s.machineType, false);
    for (int slot = 0; slot < kRuntimeSlots; ++slot)
    {
        // The same slot can mean another parameter on another machine, so the way goes from slot
        // and machine type to a table row, and from the row to the identifier. The type is taken
        // from the record itself and not from the model, so values and type belong together.
        const auto id = getIdForTableIndex (getSoundSlotParameter (slot, s.machineType));
        // A slot whose row has no parameter in this sound is passed over.
        if (id.isValid())
            setValueFromMachine (id, s.params[slot], false);
    }
    setValueFromMachine (idVelocityVolMode, s.velocityVolMode, false);

    // A name that fills all 16 bytes has no terminating zero, so the search is bounded: "KICK" and
    // a zero give length 4, a full field gives 16. Reading it as a plain C string could run past
    // the field.
    const auto nameLength = static_cast<std::size_t> (std::find (s.name, s.name + 16, '\0') - s.name);
    setStringValueFromMachine (idSoundName, std::string (s.name, nameLength));
    setValueFromMachine (idTags, static_cast<int> (s.tags), false);

    for (int source = 0; source < 5; ++source)
        for (int slot = 0; slot < 4; ++slot)
        {
            setValueFromMachine (modulationDepthId (source, slot), s.modulation[source][slot].depth, false);
            // The record holds the destination as a small number, the model holds it in the high
            // byte: 5 is stored as 1280, which is 0x0500.
            setValueFromMachine (modulationDestinationId (source, slot), s.modulation[source][slot].slot * 256, false);
        }

    setValueFromMachine (idPortamentoAmount, s.portamentoAmount, false);
    setValueFromMachine (idPortamentoGating, s.portamentoGating, false);
    setValueFromMachine (idPortamentoSlope, s.portamentoSlope, false);
    setValueFromMachine (idPortamentoStyle, s.portamentoStyle, false);
    setValueFromMachine (idPortamentoType, s.portamentoType, false);
    setValueFromMachine (idPitchBendDepth, s.pitchbendDepth, false);
    setValueFromMachine (idTranspose, s.transpose, false);
    setValueFromMachine (idPlayMode, s.playMode, false);
    setValueFromMachine (idMonoNotePriority, s.monoNotePriority, false);
    setValueFromMachine (idFilterKeyTracking, s.filterKeyTracking, false);
    // Kept aside for the next fillSoundSetup(), which has no other source for it.
    lastTransposable.store (s.transposable);
    // Comes after the last value and lastTransposable, so the setup record counts as read once its
    // contents are in place.
    recordRead (setupRecord);
    return true;
}

// Takes over a setup record, which brings no machine slot values, and finishes with the same two
// steps as applyStorage().
bool Sound::applySoundSetup (const FhAsyncSoundSetupData& setup)
{
    // The namespace has to be written out: inside this method the bare name finds the member
    // function, which hides the free one and takes a single argument.
    Vantu::applySoundSetup (*this, setup);
    lastTransposable.store (setup.transposable);
    recordRead (setupRecord);
    return true;
}
}   // namespace Vantu
