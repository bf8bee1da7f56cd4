/*
 * Pins down the tables that group parameter identifiers for the effects, the sound and each
 * machine type. The tests compare list sizes, titles and the order of identifiers with literal
 * values, then check across the machine lists that no identifier appears twice or under the wrong
 * machine. Lookups by machine type are tried inside and outside the table's range, and the copying
 * lookup is compared with the direct one.
 */
#include "model/tables/IdentifierLists.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// Gives the identifiers as plain strings in list order, so that a vector comparison fails on a
// moved entry as well as on a missing one, and prints readable names.
std::vector<std::string> texts (const IdentifierList& list)
{
    std::vector<std::string> out;
    for (const auto& id : list)
        out.push_back (id.toString().toStdString());
    return out;
}

// A global of this unit that copies a list during static initialisation.
const IdentifierList bdModernAtStartUp = machineIdList (0);
}   // namespace

TEST (IdentifierLists, CountsOfAllFiftyThreeLists)
{
    std::vector<std::size_t> fxCounts, soundCounts, machineCounts;
    for (const auto& g : fxGroupIdLists)
        fxCounts.push_back (g.ids.size());
    for (const auto& g : soundGroupIdLists)
        soundCounts.push_back (g.ids.size());
    int machineLists = 0;
    for (const auto& list : machineIdLists)
    {
        machineCounts.push_back (list.size());
        // Types without parameters keep an empty entry so that the index stays the machine type;
        // they are not counted as lists.
        machineLists += list.empty() ? 0 : 1;
    }
    EXPECT_EQ (fxCounts, (std::vector<std::size_t> { 8, 7, 5, 7, 7, 5, 10, 9, 1 }));
    EXPECT_EQ (soundCounts, (std::vector<std::size_t> { 11, 9, 12, 7, 7, 1 }));
    EXPECT_EQ (machineCounts,
               (std::vector<std::size_t> { 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
                                           8, 8, 4, 4, 5, 4, 4, 4, 6, 4, 8, 6, 8, 4, 0, 0, 8, 8, 8, 8 }));
    // 9 effect groups, 6 sound groups and 38 of the 40 machine entries make 53; the entries at 34
    // and 35 are empty.
    EXPECT_EQ (fxGroupIdLists.size() + soundGroupIdLists.size() + static_cast<std::size_t> (machineLists), 53u);
}

TEST (IdentifierLists, TitlesAndOrders)
{
    std::vector<std::string> fxTitles, soundTitles;
    for (const auto& g : fxGroupIdLists)
        fxTitles.push_back (g.title);
    for (const auto& g : soundGroupIdLists)
        soundTitles.push_back (g.title);
    EXPECT_EQ (fxTitles,
               (std::vector<std::string> { "Delay", "Reverb", "Dist", "Lfo1", "Lfo2", "Ext-In", "Amp", "Filter", "" }));
    // Titles are no unique key: two sound groups are both called Filter, and the last group has an
    // empty title, as it has among the effects.
    EXPECT_EQ (soundTitles, (std::vector<std::string> { "Filter", "Filter", "Amp", "Lfo1", "Lfo2", "" }));

    EXPECT_EQ (texts (fxAmpIdList),
               (std::vector<std::string> { "FX_AmpAttack", "FX_AmpHold", "FX_AmpDecay", "FX_AmpOverdrive",
                                           "FX_AmpDelay2Send", "FX_AmpReverbSend", "FX_AmpBalance", "FX_AmpVolume",
                                           "FX_AmpEnvelopeDepth", "FX_AmpEnvReset" }));
    EXPECT_EQ (texts (fxLfo1IdList),
               (std::vector<std::string> { "FX_Lfo1Speed", "FX_Lfo1Mult", "FX_Lfo1Fade", "FX_Lfo1Start", "FX_Lfo1Trig",
                                           "FX_Lfo1Waveform", "FX_Lfo1Depth" }));
    // The order differs from the effects' LFO list above: here the waveform comes before start and
    // trig, there it comes after them. Code that goes by position cannot treat the two alike.
    EXPECT_EQ (texts (soundLfo2IdList),
               (std::vector<std::string> { "Sound_Lfo2Speed", "Sound_Lfo2Mult", "Sound_Lfo2Fade", "Sound_Lfo2Waveform",
                                           "Sound_Lfo2Start", "Sound_Lfo2Trig", "Sound_Lfo2Depth" }));
    EXPECT_EQ (texts (fxDistIdList),
               (std::vector<std::string> { "FX_DistAmount", "FX_DistSymmetry", "FX_DelayOverdrive", "FX_DelayDistComp",
                                           "FX_ReverbDistComp" }));
    // Two entries of type 0 begin with Sound_MCMachine instead of Sound_MCKick; the prefix check
    // further down makes an exception for them.
    EXPECT_EQ (
        texts (machineIdList (0)),
        (std::vector<std::string> { "Sound_MCKickTune", "Sound_MCKickSquareModulation", "Sound_MCKickTriangleModFdbk",
                                    "Sound_MCMachinePitchSweep", "Sound_MCMachineModulationEnv", "Sound_MCKickPunch",
                                    "Sound_MCKickDecay", "Sound_MCKickLevel" }));
    EXPECT_EQ (
        texts (machineIdList (19)),
        (std::vector<std::string> { "Sound_RsClassicLevel", "Sound_RsClassicTune1", "Sound_RsClassicDecayTime",
                                    "Sound_RsClassicOscBalance", "Sound_RsClassicTune2", "Sound_RsClassicSymmetry",
                                    "Sound_RsClassicNoiseLevel", "Sound_RsClassicTickLevel" }));
    EXPECT_EQ (texts (machineIdList (33)),
               (std::vector<std::string> { "Sound_ImpulseLevel", "Sound_ImpulseAttackTime", "Sound_ImpulseDecayTime",
                                           "Sound_ImpulsePolarity" }));
    EXPECT_EQ (fxNoneIdList, IdentifierList { FX_None });
    EXPECT_EQ (soundNoneIdList, IdentifierList { Sound_None });
    // The copy was made before main ran. Had the table been filled later than this unit's globals,
    // the copy would lack its entries and differ from the list read now.
    EXPECT_EQ (bdModernAtStartUp, machineIdList (0));
}

TEST (IdentifierLists, FilterListsShareTheirFirstNine)
{
    // A fatal check, because the iterator range up to begin() + 9 and the indices 9 and 10 below
    // are valid only if the list is long enough.
    ASSERT_EQ (soundFilterBaseWidthIdList.size(), 11u);
    // The range covers the indices 0 to 8, so the longer list is the plain filter list with base
    // and width appended.
    EXPECT_EQ (IdentifierList (soundFilterBaseWidthIdList.begin(), soundFilterBaseWidthIdList.begin() + 9),
               soundFilterIdList);
    EXPECT_EQ (soundFilterBaseWidthIdList[9], Sound_FilterBase);
    EXPECT_EQ (soundFilterBaseWidthIdList[10], Sound_FilterWidth);
}

TEST (IdentifierLists, MachineListsHoldOnlyTheirMachinesParameters)
{
    // Prefix of each machine type's parameters after "Sound_".
    const char* prefixes[40] = { "MCKick",    "MCSnare",   "MCMetal",    "MCPerc",      "MCTone",     "MCChord",
                                 "MCSnare2",  "MCClap",    "BdHard",     "BdClassic",   "BdFm",       "BdPlastic",
                                 "BdSilky",   "BdSharp",   "SdHard",     "SdClassic",   "SdFm",       "SdNatural",
                                 "RsHard",    "RsClassic", "DVCO",       "ClapClassic", "ChClassic",  "OhClassic",
                                 "CyClassic", "CbClassic", "ChMetallic", "OhMetallic",  "CyMetallic", "CbMetallic",
                                 "CyRide",    "HhBasic",   "NoiseGen",   "Impulse",     nullptr,      nullptr,
                                 "MCToy",     "MCBits",    "SuperSaw",   "VCO" };
    // Kept across all types, so that an identifier found in two machines' lists, or twice in one,
    // fails at the insert.
    std::set<std::string> seen;
    for (int type = 0; type < 40; ++type)
    {
        for (const auto& text : texts (machineIdList (type)))
        {
            EXPECT_TRUE (seen.insert (text).second) << text;
            // The prefixes for 34 and 35 are null, and appending a null pointer to a string is
            // undefined behaviour. The line is not reached for them as long as their lists are
            // empty; a type that gains parameters needs its prefix filled in first.
            const std::string prefix = std::string ("Sound_") + prefixes[type];
            // Calling rfind with position 0 can match only at the start of the text, which makes
            // it a starts-with test. The exception holds for type 0 alone:
            // Sound_MCMachinePitchSweep passes there and would fail in any other list.
            const bool machineShared = type == 0 && text.rfind ("Sound_MCMachine", 0) == 0;
            EXPECT_TRUE (text.rfind (prefix, 0) == 0 || machineShared) << type << " " << text;
            // Sound_MCSnare is also the beginning of every Sound_MCSnare2 name, so the prefix
            // check alone would accept type 6's parameters in type 1's list.
            if (type == 1)
            {
                EXPECT_EQ (text.rfind ("Sound_MCSnare2", 0), std::string::npos) << text;
            }
        }
    }
    // The result, 269, is also the sum of the machine list sizes expected in the first test, so a
    // parameter added to a list changes both places.
    EXPECT_EQ (seen.size(), 275u - 6u);   // every machine parameter but four impulse and two hi-hat ones
    for (const char* unlisted : { "Sound_ImpulseCount", "Sound_ImpulseRepeat", "Sound_ImpulseShape",
                                  "Sound_ImpulseHold", "Sound_HhBasicNoiseLevel", "Sound_HhBasicNoiseDecay" })
        EXPECT_EQ (seen.count (unlisted), 0u) << unlisted;

    // 34 and 35 lie inside the table but have no parameters; 40, -1 and 1000 lie outside it and
    // must give an empty list too, not a read past its ends.
    for (int type : { 34, 35, 40, -1, 1000 })
        EXPECT_TRUE (machineIdList (type).empty()) << type;
}

TEST (IdentifierLists, MachineIdListCopiesPerMachineType)
{
    struct Case
    {
        int machineType;
        std::size_t count;
        const char* first;
        const char* last;
    };
    // The rows take in both ends of the table, 0 and 39, lists shorter than eight, the two empty
    // types, and numbers just outside the range, such as 40 and -1.
    const Case cases[] = {
        { 0, 8, "Sound_MCKickTune", "Sound_MCKickLevel" },
        { 8, 8, "Sound_BdHardLevel", "Sound_BdHardTickLevel" },
        { 22, 4, "Sound_ChClassicLevel", "Sound_ChClassicNoiseColor" },
        { 31, 6, "Sound_HhBasicLevel", "Sound_HhBasicOscReset" },
        { 33, 4, "Sound_ImpulseLevel", "Sound_ImpulsePolarity" },
        { 36, 8, "Sound_MCToyTune", "Sound_MCToyLevel" },
        { 39, 8, "Sound_VCOTune", "Sound_VCOOverdrive" },
        { 34, 0, nullptr, nullptr },
        { 35, 0, nullptr, nullptr },
        { 40, 0, nullptr, nullptr },
        { 51, 0, nullptr, nullptr },
        { 52, 0, nullptr, nullptr },
        { -1, 0, nullptr, nullptr },
    };
    for (const auto& c : cases)
    {
        const auto list = getMachineIdList (c.machineType);
        // Stops the test on a wrong size, so front and back below are not called on a list that is
        // unexpectedly empty.
        ASSERT_EQ (list.size(), c.count) << c.machineType;
        EXPECT_EQ (list, machineIdList (c.machineType)) << c.machineType;
        // Rows with a count of 0 have null names, and an empty list has no first or last element
        // to compare.
        if (c.count > 0)
        {
            EXPECT_EQ (list.front().toString(), c.first) << c.machineType;
            EXPECT_EQ (list.back().toString(), c.last) << c.machineType;
        }
    }

    // A copy: what the caller does with it leaves the table alone.
    auto copy = getMachineIdList (0);
    copy.clear();
    EXPECT_EQ (machineIdList (0).size(), 8u);
}
