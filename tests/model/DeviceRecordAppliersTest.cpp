/*
 * Checks how a sound setup record and a pattern mute mask from the device are spread over a data
 * object's parameters. The fixture registers the identifiers on recording objects; a test builds a
 * record, changes some of its bytes, applies it and reads the values back by identifier. The
 * recording objects also count what is sent, which must stay at zero because device values are not
 * to be echoed. Their value ranges are wide, so the tests see the numbers the appliers hand over
 * before a real sound's narrower limits change them.
 */
#include "RecordingDataObject.h"

#include "model/DeviceRecordAppliers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace
{
// The order is that of the record's first modulation index, so sources[3] must name what
// modulation[3] holds.
const char* const sources[] { "Velocity", "PitchBend", "ModWheel", "Breath", "Aftertouch" };

// Builds the identifier from source, letter and ending: modId (1, 2, "Depth") gives
// Sound_PitchBendCDepth. Entries 0 to 3 become A to D.
juce::Identifier modId (int source, int entry, const char* what)
{
    return juce::Identifier (juce::String ("Sound_") + sources[source]
                             + juce::String::charToString ((juce::juce_wchar) ('A' + entry)) + what);
}

// The integer parameters outside the modulation entries. The fixture registers them from this list
// and the field test takes its expected count from it, so an addition here changes both together.
const char* const plainIds[] { "Sound_Tags",
                               "Sound_MachineType",
                               "Sound_VelocityVolMode",
                               "Sound_FilterEnvRestart",
                               "Sound_Portamento_Amount",
                               "Sound_Portamento_Gating",
                               "Sound_Portamento_Slope",
                               "Sound_Portamento_Style",
                               "Sound_Portamento_Type",
                               "Sound_PitchBendDepth",
                               "Sound_Transpose",
                               "Sound_PlayMode",
                               "Sound_MonoNotePriority",
                               "Sound_FilterKeyTracking" };

class DeviceRecordAppliersTest : public fhtest::AppTest
{
protected:
    DeviceRecordAppliersTest()
    {
        // A name that none of the records here carries, so a refused name can be told from an
        // applied one.
        sound.addStringParameter ("Sound_Name", "OLD");
        // Almost the whole int range, so that a byte read as -1 or -128 shows as such, where a
        // real sound would clamp it. The lowest int is left out; the tag values used here do not
        // reach it.
        for (const char* id : plainIds)
            sound.addRanged (id, 0, -2147483647, 2147483647);
        for (int s = 0; s < 5; ++s)
            for (int e = 0; e < 4; ++e)
            {
                sound.addRanged (modId (s, e, "Depth"), 0, -32768, 32767);
                sound.addRanged (modId (s, e, "Destination"), 0, 0, 100 * 256);
            }
        // Starts at 7, which is neither off (0) nor on (256), so a track the mask did not write
        // stands out.
        for (int t = 0; t < 12; ++t)
            kit.addRanged (Vantu::patternMuteIdOfTrack (t), 7, 0, 256);
    }

    int value (const MachineDataObject& o, const juce::Identifier& id) const
    {
        int v = -999;
        EXPECT_TRUE (o.getValue (id, v)) << id.toString();
        return v;
    }

    juce::String name() const
    {
        juce::String s;
        sound.getStringValue ("Sound_Name", s);
        return s;
    }

    static FhAsyncSoundSetupData setupRecord()
    {
        FhAsyncSoundSetupData r {};
        r.trackIndex = 3;
        r.tags = 0x80000003u;
        std::memcpy (r.name, "KICK", 4);
        r.machineType = 7;
        r.velocityVolMode = 1;
        r.envResetMask = 2;
        r.filterKeyTracking = 0xFF;   // -1
        r.pitchbendDepth = 12;
        r.transpose = -24;
        r.playMode = 2;
        r.monoNotePriority = 1;
        r.portamentoAmount = 100;
        r.portamentoType = 1;
        r.portamentoStyle = 2;
        r.portamentoSlope = 3;
        r.portamentoGating = 4;
        // Depths run from -20 to 23 and words from 0 to 19: for s = 1 and e = 2 the depth is -8
        // and the word 6. The cast stores -8 as 0xFFF8, which the applier must read as signed.
        for (int s = 0; s < 5; ++s)
            for (int e = 0; e < 4; ++e)
                r.modulation[s][e] = { (std::uint16_t) (s * 10 + e - 20), (std::uint8_t) (s * 4 + e) };
        return r;
    }

    RecordingDataObject sound, kit;
};
}   // namespace

TEST_F (DeviceRecordAppliersTest, SoundSetupSetsNameAndEveryFieldWithoutSendingAnything)
{
    const auto r = setupRecord();
    Vantu::applySoundSetup (sound, r);

    EXPECT_EQ (name(), "KICK");
    // The value is held as a signed int, so the tags come back as -2147483645 and the cast
    // restores the unsigned pattern.
    EXPECT_EQ ((std::uint32_t) value (sound, "Sound_Tags"), 0x80000003u);
    EXPECT_EQ (value (sound, "Sound_MachineType"), 7);
    EXPECT_EQ (value (sound, "Sound_VelocityVolMode"), 1);
    EXPECT_EQ (value (sound, "Sound_FilterEnvRestart"), 256);
    EXPECT_EQ (value (sound, "Sound_FilterKeyTracking"), -1);
    EXPECT_EQ (value (sound, "Sound_PitchBendDepth"), 12);
    EXPECT_EQ (value (sound, "Sound_Transpose"), -24);
    EXPECT_EQ (value (sound, "Sound_PlayMode"), 2);
    EXPECT_EQ (value (sound, "Sound_MonoNotePriority"), 1);
    EXPECT_EQ (value (sound, "Sound_Portamento_Amount"), 100);
    EXPECT_EQ (value (sound, "Sound_Portamento_Type"), 1);
    EXPECT_EQ (value (sound, "Sound_Portamento_Style"), 2);
    EXPECT_EQ (value (sound, "Sound_Portamento_Slope"), 3);
    EXPECT_EQ (value (sound, "Sound_Portamento_Gating"), 4);

    // Destinations go through the sound index table (entry 2 -> slot 9, entry 3 -> slot 2, 19 -> 19).
    EXPECT_EQ (value (sound, modId (0, 0, "Depth")), -20);
    // The word in this entry is 2; the table turns it into slot 9, hence 2304. Word 19 maps to
    // itself, so that entry alone would not show the table at work.
    EXPECT_EQ (value (sound, modId (0, 2, "Destination")), 9 * 256);
    EXPECT_EQ (value (sound, modId (0, 3, "Destination")), 2 * 256);
    EXPECT_EQ (value (sound, modId (4, 3, "Depth")), 23);
    EXPECT_EQ (value (sound, modId (4, 3, "Destination")), 19 * 256);

    EXPECT_EQ (sound.sentCount(), 0u);
}

TEST_F (DeviceRecordAppliersTest, FilterEnvelopeRestartIsBitOneOfTheResetMask)
{
    // The masks go through the same object in turn, so 0xFD, which has every bit but bit 1, must
    // bring the 256 left by mask 3 back to 0.
    for (const auto& [mask, expected] : { std::pair { 0, 0 }, { 1, 0 }, { 2, 256 }, { 3, 256 }, { 0xFD, 0 } })
    {
        auto r = setupRecord();
        r.envResetMask = (std::uint8_t) mask;
        Vantu::applySoundSetup (sound, r);
        EXPECT_EQ (value (sound, "Sound_FilterEnvRestart"), expected) << mask;
    }
}

TEST_F (DeviceRecordAppliersTest, NameOutsideTheCharacterSetIsKeptAndTheOtherFieldsStillApplied)
{
    auto r = setupRecord();
    r.name[1] = (char) 0xC9;
    Vantu::applySoundSetup (sound, r);
    EXPECT_EQ (name(), "OLD");
    EXPECT_EQ (value (sound, "Sound_MachineType"), 7);

    // A full 16-byte name without a zero byte is taken whole; a high byte after the zero does not matter.
    std::memcpy (r.name, "ABCDEFGHIJKLMNOP", 16);
    Vantu::applySoundSetup (sound, r);
    EXPECT_EQ (name(), "ABCDEFGHIJKLMNOP");
    // Without the clearing, the characters after SN would remain and the name would read
    // SNCDEFGHIJKLMNOP.
    std::memset (r.name, 0, 16);
    std::memcpy (r.name, "SN", 2);
    r.name[5] = (char) 0xFF;
    Vantu::applySoundSetup (sound, r);
    EXPECT_EQ (name(), "SN");
}

TEST_F (DeviceRecordAppliersTest, DestinationBytesBeyondTheIndexTableReadAsSlotZero)
{
    auto r = setupRecord();
    r.modulation[1][0].destination = 53;   // last entry of the table: slot 36
    r.modulation[1][1].destination = 54;
    r.modulation[1][2].destination = 255;
    Vantu::applySoundSetup (sound, r);
    EXPECT_EQ (value (sound, modId (1, 0, "Destination")), 36 * 256);
    EXPECT_EQ (value (sound, modId (1, 1, "Destination")), 0);
    EXPECT_EQ (value (sound, modId (1, 2, "Destination")), 0);
}

// Each case changes one field of a record whose fields all differ from their
// zero values, and names the one identifier that must change and its value; every
// other identifier (and the name) must keep what the base record gave it.
TEST_F (DeviceRecordAppliersTest, EveryFieldOfTheSetupRecordReachesItsOwnIdentifier)
{
    using Record = FhAsyncSoundSetupData;
    struct Case
    {
        std::string field;
        // std::function is needed because many of the changes capture indices or values, which a
        // plain function pointer cannot hold.
        std::function<void (Record&)> change;
        juce::Identifier id;   // null: no identifier may change
        int expected = 0;
    };

    // Hands out a new record on each call, so a change made for one case cannot reach the next.
    auto base = [] {
        Record r {};
        r.trackIndex = 3;
        r.tags = 1;
        std::memcpy (r.name, "BASE", 4);
        r.machineType = 1;
        r.velocityVolMode = 1;
        // Kept at zero so that the restart begins at 0: a mask with bit 1 then shows a change to
        // 256, and one without it shows none.
        r.envResetMask = 0;
        r.filterKeyTracking = 1;
        r.transposable = 1;
        r.pitchbendDepth = 1;
        r.transpose = 1;
        r.playMode = 1;
        r.monoNotePriority = 1;
        r.portamentoAmount = 1;
        r.portamentoType = 1;
        r.portamentoStyle = 1;
        r.portamentoSlope = 1;
        r.portamentoGating = 1;
        for (auto& source : r.modulation)
            for (auto& entry : source)
                entry = { 1, 1 };   // depth 1, destination word 1 = slot 1
        return r;
    };

    // Expected values are the bytes read as signed, with no clamping by the applier: 0x80 is -128
    // and 0xFF is -1. The tags fill 32 bits, so 0x80000003 becomes 3 - 2147483648 = -2147483645.
    std::vector<Case> cases = {
        { "tags", [] (Record& r) { r.tags = 0x80000003u; }, "Sound_Tags", -2147483645 },
        { "tags all set", [] (Record& r) { r.tags = 0xFFFFFFFFu; }, "Sound_Tags", -1 },
        { "tags none", [] (Record& r) { r.tags = 0; }, "Sound_Tags", 0 },
        { "machine type", [] (Record& r) { r.machineType = 39; }, "Sound_MachineType", 39 },
        { "machine type 0xFF", [] (Record& r) { r.machineType = 0xFF; }, "Sound_MachineType", -1 },
        { "machine type 0x80", [] (Record& r) { r.machineType = 0x80; }, "Sound_MachineType", -128 },
        { "velocity volume mode", [] (Record& r) { r.velocityVolMode = 3; }, "Sound_VelocityVolMode", 3 },
        { "velocity volume mode 0xFF", [] (Record& r) { r.velocityVolMode = 0xFF; }, "Sound_VelocityVolMode", -1 },
        { "reset mask bit 1", [] (Record& r) { r.envResetMask = 0x02; }, "Sound_FilterEnvRestart", 256 },
        { "reset mask bits 0 and 1", [] (Record& r) { r.envResetMask = 0x03; }, "Sound_FilterEnvRestart", 256 },
        { "reset mask all bits", [] (Record& r) { r.envResetMask = 0xFF; }, "Sound_FilterEnvRestart", 256 },
        { "reset mask bit 0 only", [] (Record& r) { r.envResetMask = 0x01; }, {}, 0 },
        { "reset mask without bit 1", [] (Record& r) { r.envResetMask = 0xFD; }, {}, 0 },
        { "filter key tracking", [] (Record& r) { r.filterKeyTracking = 100; }, "Sound_FilterKeyTracking", 100 },
        { "filter key tracking 0xFF", [] (Record& r) { r.filterKeyTracking = 0xFF; }, "Sound_FilterKeyTracking", -1 },
        { "filter key tracking 0x80", [] (Record& r) { r.filterKeyTracking = 0x80; }, "Sound_FilterKeyTracking", -128 },
        { "transposable is not a value", [] (Record& r) { r.transposable = 0xFF; }, {}, 0 },
        { "pitch bend depth", [] (Record& r) { r.pitchbendDepth = 100; }, "Sound_PitchBendDepth", 100 },
        { "pitch bend depth 0xFF", [] (Record& r) { r.pitchbendDepth = 0xFF; }, "Sound_PitchBendDepth", -1 },
        { "transpose up", [] (Record& r) { r.transpose = 60; }, "Sound_Transpose", 60 },
        { "transpose -1", [] (Record& r) { r.transpose = -1; }, "Sound_Transpose", -1 },
        { "transpose -128", [] (Record& r) { r.transpose = -128; }, "Sound_Transpose", -128 },
        { "transpose 127", [] (Record& r) { r.transpose = 127; }, "Sound_Transpose", 127 },
        { "play mode", [] (Record& r) { r.playMode = 3; }, "Sound_PlayMode", 3 },
        { "play mode 0x80", [] (Record& r) { r.playMode = 0x80; }, "Sound_PlayMode", -128 },
        { "mono note priority", [] (Record& r) { r.monoNotePriority = 2; }, "Sound_MonoNotePriority", 2 },
        { "mono note priority 0xFF", [] (Record& r) { r.monoNotePriority = 0xFF; }, "Sound_MonoNotePriority", -1 },
        { "portamento amount", [] (Record& r) { r.portamentoAmount = 100; }, "Sound_Portamento_Amount", 100 },
        { "portamento amount 0xFF", [] (Record& r) { r.portamentoAmount = 0xFF; }, "Sound_Portamento_Amount", -1 },
        { "portamento type", [] (Record& r) { r.portamentoType = 2; }, "Sound_Portamento_Type", 2 },
        { "portamento type 0x80", [] (Record& r) { r.portamentoType = 0x80; }, "Sound_Portamento_Type", -128 },
        { "portamento style", [] (Record& r) { r.portamentoStyle = 0; }, "Sound_Portamento_Style", 0 },
        { "portamento style 0xFF", [] (Record& r) { r.portamentoStyle = 0xFF; }, "Sound_Portamento_Style", -1 },
        { "portamento slope", [] (Record& r) { r.portamentoSlope = 0; }, "Sound_Portamento_Slope", 0 },
        { "portamento slope 0xFF", [] (Record& r) { r.portamentoSlope = 0xFF; }, "Sound_Portamento_Slope", -1 },
        { "portamento gating", [] (Record& r) { r.portamentoGating = 0; }, "Sound_Portamento_Gating", 0 },
        { "portamento gating 0xFF", [] (Record& r) { r.portamentoGating = 0xFF; }, "Sound_Portamento_Gating", -1 },
    };

    // Every one of the twenty modulation entries, depth and destination apart.
    for (int s = 0; s < 5; ++s)
        for (int e = 0; e < 4; ++e)
        {
            const std::string entry = std::string (sources[s]) + " " + char ('A' + e);
            // Each call returns a lambda that holds copies of s, e and d. Copies are needed
            // because the cases run after these loops have ended.
            auto depth = [s, e] (std::uint16_t d) { return [s, e, d] (Record& r) { r.modulation[s][e].depth = d; }; };
            auto destination = [s, e] (std::uint8_t d) {
                return [s, e, d] (Record& r) { r.modulation[s][e].destination = d; };
            };
            // The three depths cover the sign: 0xFFFF is -1, 0x8000 is -32768, and 0x7F00 = 127 *
            // 256 = 32512. For the destinations, the base word 1 gives 256, so both the 2304 of
            // word 2 and the 0 of word 255 are visible changes.
            cases.push_back ({ entry + " depth 0xFFFF", depth (0xFFFF), modId (s, e, "Depth"), -1 });
            cases.push_back ({ entry + " depth 0x8000", depth (0x8000), modId (s, e, "Depth"), -32768 });
            cases.push_back ({ entry + " depth 0x7F00", depth (0x7F00), modId (s, e, "Depth"), 32512 });
            cases.push_back ({ entry + " destination word 2", destination (2), modId (s, e, "Destination"), 9 * 256 });
            cases.push_back ({ entry + " destination word 255", destination (255), modId (s, e, "Destination"), 0 });
        }

    // Destination words through the sound index table; words beyond it read as slot 0.
    const std::pair<int, int> destinations[] = { { 0, 0 },   { 3, 2 },   { 15, 8 },   { 16, 16 },  { 19, 19 },
                                                 { 35, 35 }, { 36, 37 }, { 50, 51 },  { 51, 53 },  { 52, 52 },
                                                 { 53, 36 }, { 54, 0 },  { 0x7F, 0 }, { 0x80, 0 }, { 0xFF, 0 } };
    // One entry is enough to walk the table, as the loops above put words 2 and 255 through all
    // twenty. The word is copied into the lambda, which outlives this loop.
    for (const auto& [word, slot] : destinations)
        cases.push_back ({ "breath C destination word " + std::to_string (word),
                           [word] (Record& r) { r.modulation[3][2].destination = (std::uint8_t) word; },
                           modId (3, 2, "Destination"), slot * 256 });

    // Collects the integer values alone: the name gives no integer and drops out, which is why it
    // is compared separately.
    auto snapshot = [this] {
        std::map<juce::String, int> values;
        for (const auto& id : sound.getRegistrationOrder())
        {
            int v = 0;
            if (sound.getValue (id, v))
                values[id.toString()] = v;
        }
        return values;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.field);
        // Puts the base record back first, which undoes the previous case. The expected map is
        // then this state with at most one entry replaced, so a field that also lands in a second
        // identifier fails the comparison.
        Vantu::applySoundSetup (sound, base());
        auto expected = snapshot();
        // 14 plain identifiers and 5 * 4 * 2 = 40 modulation ones make 54. A read that failed
        // inside snapshot would shrink both maps alike and go unnoticed without this check.
        ASSERT_EQ (expected.size(), std::size (plainIds) + 40);
        EXPECT_EQ (expected["Sound_Transpose"], 1);   // the base record reached the object
        if (c.id.isValid())
            expected[c.id.toString()] = c.expected;

        auto changed = base();
        c.change (changed);
        Vantu::applySoundSetup (sound, changed);
        EXPECT_EQ (snapshot(), expected);
        EXPECT_EQ (name(), "BASE");
    }
    EXPECT_EQ (sound.sentCount(), 0u);
}

TEST_F (DeviceRecordAppliersTest, PatternMuteMaskSetsTheTwelveTracksAndIgnoresHigherBits)
{
    // 0xF005 has bits 0, 2 and 12 to 15 set. The last four belong to no track, so just tracks 0
    // and 2 become 256 and the other ten go from 7 to 0.
    Vantu::applyPatternMuteMask (kit, 0xF005);
    for (int t = 0; t < 12; ++t)
        EXPECT_EQ (value (kit, Vantu::patternMuteIdOfTrack (t)), (t == 0 || t == 2) ? 256 : 0) << t;
    EXPECT_EQ (kit.sentCount(), 0u);
}
