/*
 * Drives the upgrade of stored sounds and kits, both one version step at a time and through the
 * whole chain. The helpers build zeroed records of a chosen version and read or write words at the
 * offsets of that version's layout, so a test plants old values, runs the upgrade and compares the
 * new fields. A single step reads one record and writes a separate one, while the whole chain
 * works in place on a container and depends on the version field to know where to start. The table
 * tests pin the conversion values that some of the steps apply.
 */
#include "model/storage/ByteOrder.h"
#include "model/storage/StorageUpgrade.h"
#include "model/storage/UpgradeTables.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantu;
using storagetest::StdoutCapture;

namespace
{
// Words are read as signed 16-bit values. Most tests plant a device value in the high byte, so 26
// * 256 stands for 26 with a zero fraction.
int soundWord (const void* sound, int k)
{
    return bytes::load<std::int16_t> (sound, soundOffsets::word (k));
}
using storagetest::setWord;

// Everything but the version and machine type is zero, so each test sets only the words it checks.
// The machine type matters because several steps choose their conversion by it.
std::unique_ptr<soundStorageContainer_t> makeSound (std::uint32_t version, int machineType)
{
    auto s = std::make_unique<soundStorageContainer_t>();
    std::memset (s.get(), 0, sizeof (*s));
    s->header.version = version;
    s->raw[soundOffsets::machineType] = std::uint8_t (machineType);
    return s;
}

// The version must have a layout, because the result of kitLayout is dereferenced unchecked. Each
// embedded sound gets the sound version that belongs to this kit version, as a mismatch makes a
// kit step fail.
std::unique_ptr<kitStorageContainer_t> makeKit (std::uint32_t version)
{
    auto k = std::make_unique<kitStorageContainer_t>();
    std::memset (k.get(), 0, sizeof (*k));
    k->version = version;
    const auto& l = *kitLayout (version);
    for (int t = 0; t < 12; ++t)
        bytes::store (k->raw, kitOffsets::sounds + t * l.soundSize + soundOffsets::version, l.soundVersion);
    return k;
}

// The sound size depends on the kit's current version, so a pointer taken before an upgrade may
// not match the layout after it.
std::uint8_t* kitSound (kitStorageContainer_t& k, int t)
{
    return k.raw + kitOffsets::sounds + std::size_t (t) * kitLayout (k.version)->soundSize;
}

// The effects block starts with a 4-byte version, so word w lies at 4 + 2 * w: word 43 is 90 bytes
// in. The offset follows the kit's current version, so the same call works before and after an
// upgrade.
int fxWord (const kitStorageContainer_t& k, int w)
{
    return bytes::load<std::int16_t> (k.raw, kitLayout (k.version)->fxParams + 4 + 2 * std::size_t (w));
}

void setFxWord (kitStorageContainer_t& k, int w, int v)
{
    bytes::store (k.raw, kitLayout (k.version)->fxParams + 4 + 2 * std::size_t (w), std::int16_t (v));
}

// Upgrades a version-3 sound by one step and returns it.
std::unique_ptr<soundStorage_v4_t> stepV3toV4 (const soundStorageContainer_t& s)
{
    // Zeroed first, so a field the step does not write reads as 0 rather than as leftover memory.
    auto out = std::make_unique<soundStorage_v4_t>();
    std::memset (out.get(), 0, sizeof (*out));
    EXPECT_TRUE (upgradeSoundStorageV3toV4 (out.get(), &s.v3));
    return out;
}
}   // namespace

TEST (UpgradeTables, TellingRowsOfTheAmpTables)
{
    using namespace upgradeTables;
    // The tables are indexed by old attack, then old hold, and give the new attack and the new
    // hold. With attack 0 the new attack stays 0 and only the hold is shifted.
    const int firstHolds[] = { 9, 10, 12, 13, 14, 15, 16, 17 };
    for (int h = 0; h < 8; ++h)
    {
        EXPECT_EQ (ampAttackTable[0][h], 0);
        EXPECT_EQ (ampHoldTable[0][h], firstHolds[h]);
    }
    for (int a = 8; a < 128; ++a)
    {
        EXPECT_EQ (ampAttackTable[a][0], 20) << a;
        EXPECT_EQ (ampHoldTable[a][0], 0) << a;
    }
    // For old attack 32 the new attack grows with the old hold up to 73, reached at hold 40. The
    // new hold stays 0 through old hold 32 and then climbs to 127 at 120.
    const int holds[] = { 0, 8, 16, 24, 32, 40 };
    const int attacks[] = { 20, 39, 50, 58, 66, 73 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (ampAttackTable[32][holds[i]], attacks[i]) << holds[i];
    for (int h = 40; h < 128; ++h)
        EXPECT_EQ (ampAttackTable[32][h], 73) << h;
    for (int h = 0; h <= 32; ++h)
        EXPECT_EQ (ampHoldTable[32][h], 0) << h;
    // Compares neighbours, so the last pass checks entry 119 against entry 120.
    for (int h = 33; h < 120; ++h)
        EXPECT_LE (ampHoldTable[32][h], ampHoldTable[32][h + 1]) << h;
    EXPECT_GT (ampHoldTable[32][33], 0);
    EXPECT_EQ (ampHoldTable[32][120], 127);
    for (int h = 0; h < 128; ++h)
        EXPECT_EQ (ampHoldTable[127][h], 0) << h;
    for (int a = 0; a < 128; ++a)
        for (int h = 0; h < 128; ++h)
        {
            ASSERT_LE (ampAttackTable[a][h], 122);
            ASSERT_LE (ampHoldTable[a][h], 127);
        }
}

TEST (UpgradeTables, OldLfoDestinations)
{
    using upgradeTables::convertLfoDestinationV0;
    // Destination 44 was the extra overdrive word, now word 26. Those after it move down by one,
    // so 45 becomes 44 and 51 becomes 50, and anything outside 0 to 51 aims at nothing.
    EXPECT_EQ (convertLfoDestinationV0 (0), 0);
    EXPECT_EQ (convertLfoDestinationV0 (43), 43);
    EXPECT_EQ (convertLfoDestinationV0 (44), 26);
    EXPECT_EQ (convertLfoDestinationV0 (45), 44);
    EXPECT_EQ (convertLfoDestinationV0 (51), 50);
    EXPECT_EQ (convertLfoDestinationV0 (52), 0);
    EXPECT_EQ (convertLfoDestinationV0 (255), 0);
    EXPECT_EQ (convertLfoDestinationV0 (-1), 0);
}

TEST (SoundUpgrade, StepsRefuseNullSameAndWrongVersion)
{
    auto s = makeSound (1, 0);
    soundStorage_v2_t out {};
    // The version is right in these three calls, so only the pointers can cause the refusal: null
    // output, null input, then input and output in the same container.
    EXPECT_FALSE (upgradeSoundStorageV1toV2 (nullptr, &s->v1));
    EXPECT_FALSE (upgradeSoundStorageV1toV2 (&out, nullptr));
    EXPECT_FALSE (upgradeSoundStorageV1toV2 (&s->v2, &s->v1));
    s->header.version = 2;
    std::memset (&out, 0x11, sizeof (out));
    EXPECT_FALSE (upgradeSoundStorageV1toV2 (&out, &s->v1));
    // The 0x11 fill would show any write made before the version check. The unary plus hands gtest
    // a copied value, since its macros take references and a member of a packed struct cannot be
    // bound to one.
    EXPECT_EQ (+out.version, 0x11111111u);   // nothing written
    EXPECT_FALSE (upgradeSoundStorage (nullptr));
}

TEST (SoundUpgrade, V0LfoAimedAtTheOldOverdrive)
{
    // One machine type on each side of the limit at 8. Below it the old overdrive in word 44 moves
    // to word 26 and the LFO aim follows it. From 8 up the overdrive is dropped, word 26 keeps its
    // own value and the LFO ends at 0.
    for (int machineType : { 3, 12 })
    {
        SCOPED_TRACE (machineType);
        auto s = makeSound (0, machineType);
        setWord (s.get(), 7, 44 * 256);   // LFO1 at the old extra soundWord
        setWord (s.get(), 8, 47 * 256);   // LFO2 at old Amp Volume... (soundWord 46 now)
        setWord (s.get(), 44, 0x3300);    // old overdrive
        setWord (s.get(), 45, 0x1100);    // old Amp Delay Send
        setWord (s.get(), 26, 0x0500);
        soundStorage_v1_t v1 {};
        std::memset (&v1, 0, sizeof (v1));
        ASSERT_TRUE (upgradeSoundStorageV0toV1 (&v1, s.get()));
        EXPECT_EQ (+v1.version, 1u);
        EXPECT_EQ (soundWord (&v1, 7), machineType < 8 ? 26 * 256 : 0);
        EXPECT_EQ (soundWord (&v1, 8), 46 * 256);
        EXPECT_EQ (soundWord (&v1, 26), machineType < 8 ? 0x3300 : 0x0500);
        // Removing the old word 44 shifts the later words down by one, so old word 45 lands in 44
        // and the freed word 51 reads 0.
        EXPECT_EQ (soundWord (&v1, 44), 0x1100);
        EXPECT_EQ (soundWord (&v1, 51), 0);
    }
}

TEST (SoundUpgrade, V1toV2ConvertsDigitalAndAnalogPagesAndWidensModulation)
{
    auto digital = makeSound (1, 2);
    setWord (digital.get(), 26, 10 * 256);
    setWord (digital.get(), 27, 0);
    setWord (digital.get(), 39, 5 * 256);
    // Version 1 stores a modulation as a depth byte and a destination byte, four pairs to a
    // source. Source 4, pair 3 is therefore at 180 + 4 * 8 + 3 * 2 = 218, which is 212 + 6.
    digital->raw[180] = 0xFE;   // velocity A depth -2
    digital->raw[181] = 28;
    digital->raw[212 + 6] = 0x7F;   // aftertouch D depth 127
    digital->raw[212 + 7] = 53;
    bytes::store<std::uint32_t> (digital->raw, 220, 0xA5A5A5A5);
    soundStorage_v2_t v2 {};
    ASSERT_TRUE (upgradeSoundStorageV1toV2 (&v2, &digital->v1));
    EXPECT_EQ (soundWord (&v2, 26), upgradeTables::overdriveCurve[10] * 256);
    EXPECT_EQ (soundWord (&v2, 26), 7 * 256);
    EXPECT_EQ (soundWord (&v2, 27), 7 * 256);
    EXPECT_EQ (soundWord (&v2, 39), 5 * 256);   // analog envelope untouched
    // The signed depth byte is multiplied by 256: 0xFE is -2 and becomes -512. Reading it as
    // unsigned would give 254 * 256, which does not fit in 16 bits.
    EXPECT_EQ (+v2.modulation[0][0].depth, -512);
    EXPECT_EQ (v2.modulation[0][0].destination, 28);
    EXPECT_EQ (+v2.modulation[4][3].depth, 127 * 256);
    EXPECT_EQ (v2.modulation[4][3].destination, 53);
    EXPECT_EQ (+v2.trailingWord, 0xA5A5A5A5u);

    // Word 27 is run twice because a stored 0 came out as 7 * 256 above, while 3 gives only 2 *
    // 256.
    setWord (digital.get(), 27, 3 * 256);
    ASSERT_TRUE (upgradeSoundStorageV1toV2 (&v2, &digital->v1));
    EXPECT_EQ (soundWord (&v2, 27), 2 * 256);

    auto analog = makeSound (1, 9);
    // On an analog machine words 39 and 40 are converted as a pair: attack 32 with hold 16 gives
    // attack 50 and hold 0, as in the table test. Word 26 is left alone here, unlike on the
    // digital machine.
    setWord (analog.get(), 39, 32 * 256);
    setWord (analog.get(), 40, 16 * 256);
    setWord (analog.get(), 41, 1 * 256);
    setWord (analog.get(), 43, 127 * 256);
    setWord (analog.get(), 26, 10 * 256);
    ASSERT_TRUE (upgradeSoundStorageV1toV2 (&v2, &analog->v1));
    EXPECT_EQ (soundWord (&v2, 39), 50 * 256);
    EXPECT_EQ (soundWord (&v2, 40), 0);
    EXPECT_EQ (soundWord (&v2, 41), 3 * 256);
    EXPECT_EQ (soundWord (&v2, 43), 127 * 256);
    EXPECT_EQ (soundWord (&v2, 26), 10 * 256);

    // A damaged soundWord (device value above 127) is taken as 127, never past the table.
    setWord (analog.get(), 41, -1);
    ASSERT_TRUE (upgradeSoundStorageV1toV2 (&v2, &analog->v1));
    EXPECT_EQ (soundWord (&v2, 41), 127 * 256);
}

TEST (SoundUpgrade, V3toV4RescalesTheDualVcoDetune)
{
    auto s = makeSound (3, 20);
    setWord (s.get(), 20, 0x7F00);
    setWord (s.get(), 7, 20 * 256);   // LFO1 aims at the detune
    setWord (s.get(), 15, 0x0000);
    setWord (s.get(), 18, 0x4000);
    const auto v4 = stepV3toV4 (*s);
    EXPECT_EQ (+v4->version, 4u);
    // The distance from the centre 0x4000 is divided by four: 0x7F00 - 0x4000 = 0x3F00, a quarter
    // is 0x0FC0, and 0x4000 + 0x0FC0 = 0x4FC0. The depth of an LFO aimed at this word shrinks the
    // same way, or its swing would be four times too wide.
    EXPECT_EQ (soundWord (v4.get(), 20), 0x4FC0);
    EXPECT_EQ (soundWord (v4.get(), 15), 0x3000);   // (0 - 0x4000) / 4 + 0x4000
    EXPECT_EQ (soundWord (v4.get(), 18), 0x4000);
}

TEST (SoundUpgrade, V3toV4HalvesAndFoldsTheAnalogTune)
{
    struct Case
    {
        int tune, expectedTune, expectedTranspose;
    };
    // The distance from 0x4000 is halved first, then whole octaves of 0xC00 move into transpose,
    // 12 semitones each. 0x7F00 halves to 0x5F80, and one octave down gives 0x5380 with transpose
    // 12. -0x8000 halves to -0x2000, and five octaves up give 0x1C00 with transpose -60.
    const Case cases[] = {
        { 0x1000, 0x2800, 0 },
        { 0x7F00, 0x5380, 12 },
        { 0x4000, 0x4000, 0 },
        { -0x8000, -0x2000 + 5 * 0xC00, -60 },   // folded up five octaves at most
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tune);
        auto s = makeSound (3, 9);
        setWord (s.get(), 18, c.tune);
        s->raw[179] = 0x44;
        const auto v4 = stepV3toV4 (*s);
        EXPECT_EQ (soundWord (v4.get(), 18), c.expectedTune);
        EXPECT_EQ (v4->setupParameters.transpose, c.expectedTranspose);
        // The output was zeroed beforehand, so this shows that the 0x44 in the old pad byte is not
        // carried over.
        EXPECT_EQ (v4->pad, 0);
    }

    auto rs = makeSound (3, 19);
    setWord (rs.get(), 21, 0x0000);
    setWord (rs.get(), 8, 21 * 256);   // LFO2 aims at Tune Osc2
    setWord (rs.get(), 16, 0x7FFE);
    const auto v4 = stepV3toV4 (*rs);
    // Halved around 0x4000 like the main tune: 0 becomes 0x2000. The depth of LFO2, aimed at this
    // word, goes from 0x7FFE to 0x4000 + 0x3FFE / 2 = 0x5FFF.
    EXPECT_EQ (soundWord (v4.get(), 21), 0x2000);
    EXPECT_EQ (soundWord (v4.get(), 16), 0x5FFF);

    auto noise = makeSound (3, 32);   // T9 bit, but excluded
    setWord (noise.get(), 18, 0x1000);
    EXPECT_EQ (soundWord (stepV3toV4 (*noise).get(), 18), 0x1000);
}

TEST (SoundUpgrade, V3toV4FoldsDigitalTuneAndInvertsWord22)
{
    auto s = makeSound (3, 0);
    setWord (s.get(), 18, 0x1000);
    setWord (s.get(), 22, 0x1000);
    setWord (s.get(), 7, 22 * 256);
    setWord (s.get(), 15, 0x3000);
    auto v4 = stepV3toV4 (*s);
    // No halving for this machine, only folding. One octave up gives 0x1C00, which is still too
    // low, so a second brings it to 0x2800, and transpose -24 balances the two.
    EXPECT_EQ (soundWord (v4.get(), 18), 0x1000 + 2 * 0xC00);
    EXPECT_EQ (v4->setupParameters.transpose, -24);
    EXPECT_EQ (soundWord (v4.get(), 22), 0x7F00 - 0x1000);
    // Word 22 now runs the other way, so the depth of an LFO aimed at it is mirrored around
    // 0x4000: 0x3000 becomes 0x5000 and the audible swing keeps its direction.
    EXPECT_EQ (soundWord (v4.get(), 15), 0x8000 - 0x3000);

    s->raw[soundOffsets::machineType] = 37;   // SY BITS keeps soundWord 22
    v4 = stepV3toV4 (*s);
    EXPECT_EQ (soundWord (v4.get(), 22), 0x1000);
    EXPECT_EQ (soundWord (v4.get(), 15), 0x3000);

    s->raw[soundOffsets::machineType] = 200;   // no machine type: nothing rescaled
    v4 = stepV3toV4 (*s);
    EXPECT_EQ (soundWord (v4.get(), 18), 0x1000);
    EXPECT_EQ (soundWord (v4.get(), 22), 0x1000);
}

TEST (SoundUpgrade, WholeChainFromV0KeepsHeaderAndCarriedWords)
{
    auto s = makeSound (0, 12);
    s->header.leadingWord = 0x11223344;
    bytes::store<std::uint32_t> (s->raw, soundOffsets::tags, 0x80000002);
    std::memcpy (s->raw + soundOffsets::name, "HARD KICK", 9);
    // In version 0 the trailing word follows a single modulation source, at 180 + 8 = 188. Later
    // versions have more sources and move it, so the step must carry it by field and not by
    // offset.
    bytes::store<std::uint32_t> (s->raw, 188, 0x55667788);
    setWord (s.get(), 1, 0x7000);
    // 0x4000 is the centre of the tune, where rescaling changes nothing and no octave is folded.
    setWord (s.get(), 18, 0x4000);
    setWord (s.get(), 7, 44 * 256);
    s->raw[180] = 0xFF;   // velocity depth -1
    s->raw[181] = 30;

    StdoutCapture out;
    ASSERT_TRUE (upgradeSoundStorage (s.get()));
    EXPECT_EQ (out.text(), "");
    const auto& v5 = s->v5;
    EXPECT_EQ (+v5.version, 5u);
    EXPECT_EQ (+v5.leadingWord, 0x11223344u);
    EXPECT_EQ (+v5.trailingWord, 0x55667788u);
    EXPECT_EQ (+v5.tags, 0x80000002u);
    EXPECT_EQ (std::string (v5.name, 9), "HARD KICK");
    EXPECT_EQ (soundWord (&v5, 1), 0x7000);
    EXPECT_EQ (soundWord (&v5, 7), 0);   // aimed at nothing
    EXPECT_EQ (soundWord (&v5, 0), 0);
    // These three words and the play settings below were never planted, so they show the values
    // the chain itself fills in.
    EXPECT_EQ (soundWord (&v5, 51), 0x3F00);
    EXPECT_EQ (soundWord (&v5, 52), 0x2775);
    EXPECT_EQ (soundWord (&v5, 53), 0x0100);
    EXPECT_EQ (v5.setupParameters.velocityVolMode, 2);
    EXPECT_EQ (v5.setupParameters.pitchbend_depth, 0);
    EXPECT_EQ (+v5.modulation[0][0].depth, -256);
    EXPECT_EQ (v5.modulation[0][0].destination, 30);
    EXPECT_EQ (v5.playMode, 2);
    EXPECT_EQ (v5.portamentoAmount, 100);
    EXPECT_EQ (v5.portamentoSlope, 0);

    // A second run leaves it as it is.
    const auto before = *s;
    EXPECT_TRUE (upgradeSoundStorage (s.get()));
    // The whole container is compared, so a sound already at the newest version must not change
    // even in its unused bytes.
    EXPECT_EQ (std::memcmp (&before, s.get(), sizeof (before)), 0);
}

TEST (SoundUpgrade, UnknownVersionIsNotFullyUpgraded)
{
    // One version just past the newest and one far past it. The upgrade reports failure, prints
    // its message and leaves the version number alone.
    for (std::uint32_t version : { 6u, 1000u })
    {
        auto s = makeSound (version, 0);
        StdoutCapture out;
        EXPECT_FALSE (upgradeSoundStorage (s.get()));
        EXPECT_EQ (out.text(), "Not fully upgraded! (missing code?)\n");
        EXPECT_EQ (soundVersionOf (*s), version);
    }
}

TEST (KitUpgrade, WholeChainFromV0)
{
    auto k = makeKit (0);
    std::memcpy (k->v1.name, "OLD KIT", 7);
    for (int i = 0; i < 13; ++i)
        bytes::store<std::int16_t> (k->raw, kitOffsets::trackLevel + 2 * i, std::int16_t (0x100 * i));
    // These three masks sit directly before the 224-byte tail, which fills 4384 up to the
    // version-0 kit size of 4608. The first two must survive, while the third and the tail come
    // out as zero.
    bytes::store<std::int16_t> (k->raw, 4378, 0x0123);
    bytes::store<std::int16_t> (k->raw, 4380, 0x0456);
    bytes::store<std::uint16_t> (k->raw, 4382, 0x0789);
    std::memset (k->raw + 4384, 0xAB, 224);   // tail
    setFxWord (*k, 43, 6 * 256);
    // Effects words 53 and 54 are an attack and hold pair, looked up together: attack 32 with hold
    // 8 gives attack 39 and hold 0.
    setFxWord (*k, 53, 32 * 256);
    setFxWord (*k, 54, 8 * 256);
    setFxWord (*k, 55, 2 * 256);
    setFxWord (*k, 63, 256);
    // Track index 5 in MIDI blocks of 156 bytes, with the extra word 148 bytes into the block. It
    // must reach the new kit unchanged.
    bytes::store<std::uint16_t> (k->raw, 2506 + 5 * 156 + 148, 0xBEEF);   // T6 MIDI extra soundWord
    bytes::store<std::int16_t> (kitSound (*k, 4), soundOffsets::word (18), 0x4000);
    kitSound (*k, 4)[soundOffsets::machineType] = 9;

    StdoutCapture out;
    ASSERT_TRUE (upgradeKitStorage (k.get()));
    EXPECT_EQ (out.text(), "");
    const auto& v7 = k->v7;
    EXPECT_EQ (+v7.version, 7u);
    EXPECT_EQ (std::string (v7.name, 7), "OLD KIT");
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ (bytes::load<std::int16_t> (&v7, kitOffsets::trackLevel + 2 * i), 0x100 * i);
    EXPECT_EQ (+v7.track_mute_from_main_mask, 0x0123);
    EXPECT_EQ (+v7.track_mute_from_fx_mask, 0x0456);
    EXPECT_EQ (+v7.thirdMask, 0);   // cleared by the first step
    for (int t = 0; t < 12; ++t)
    {
        EXPECT_EQ (+v7.sounds[t].version, 5u);
        EXPECT_EQ (v7.sounds[t].setupParameters.transposable, 1);
        EXPECT_EQ (v7.sounds[t].playMode, 2);
    }
    EXPECT_EQ (bytes::load<std::int16_t> (&v7.sounds[4], soundOffsets::word (18)), 0x4000);
    EXPECT_EQ (+v7.fxParams.version, 1u);
    EXPECT_EQ (fxWord (*k, 43), 7 * 256);
    EXPECT_EQ (fxWord (*k, 53), 39 * 256);
    EXPECT_EQ (fxWord (*k, 54), upgradeTables::ampHoldTable[32][8] * 256);
    EXPECT_EQ (fxWord (*k, 55), 4 * 256);
    EXPECT_EQ (fxWord (*k, 63), 0);
    EXPECT_EQ (fxWord (*k, 65), 0);
    EXPECT_EQ (fxWord (*k, 66), 0x0100);
    EXPECT_EQ (+v7.midiParams[5].extra, 0xBEEF);
    const std::uint16_t first[] = { 6, 9, 11, 12 };
    const std::uint16_t others[] = { 32, 64, 96, 127 };
    for (int e = 0; e < 4; ++e)
    {
        EXPECT_EQ (v7.trigs[e].param_idx, 0);
        EXPECT_EQ (v7.trigs[e].trig, 1);
        // The four values follow the two leading byte fields, hence the offset 2 + 2 * i. The
        // first entry has its own small values and the other three share one even scale.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (bytes::load<std::uint16_t> (&v7.trigs[e], 2 + 2 * i), e == 0 ? first[i] : others[i]);
    }
    for (std::size_t i = 0; i < sizeof (v7.tail); ++i)
        ASSERT_EQ (v7.tail[i], 0) << i;
}

TEST (KitUpgrade, NewestKitPassesUnchanged)
{
    auto k = makeKit (7);
    // makeKit leaves the effects version at 0, but a finished version-7 kit carries 1, so it is
    // set here to make the record complete.
    bytes::store<std::uint32_t> (k->raw, kitLayout (7)->fxParams, 1);
    std::memset (k->v7.tail, 0x3C, sizeof (k->v7.tail));
    std::memcpy (k->v7.name, "KEEP", 4);
    const auto before = *k;
    EXPECT_TRUE (upgradeKitStorage (k.get()));
    EXPECT_EQ (std::memcmp (&before, k.get(), sizeof (before)), 0);
}

TEST (KitUpgrade, FailingStepLeavesTheLastGoodVersion)
{
    // FX block of a version-6 kit that claims version 1: the last step fails.
    auto k = makeKit (5);
    // Step 5 to 6 still succeeds, and step 6 to 7 refuses an effects block already at version 1.
    // The kit therefore stays a complete version 6 with version-4 sounds, not a half-converted
    // mix.
    bytes::store<std::uint32_t> (k->raw, kitLayout (5)->fxParams, 1);
    StdoutCapture out;
    EXPECT_FALSE (upgradeKitStorage (k.get()));
    EXPECT_EQ (out.text(), "Not fully upgraded! (missing code?)\n");
    EXPECT_EQ (+k->version, 6u);
    EXPECT_EQ (+k->v6.sounds[0].version, 4u);

    // An embedded sound of the wrong version fails its kit step.
    auto bad = makeKit (3);
    bytes::store<std::uint32_t> (kitSound (*bad, 2), soundOffsets::version, 0);
    EXPECT_FALSE (upgradeKitStorage (bad.get()));
    EXPECT_EQ (+bad->version, 3u);

    // Built as version 0 and renumbered afterwards, because kitLayout gives null for 8 and makeKit
    // would dereference it.
    auto unknown = makeKit (0);
    unknown->version = 8;
    EXPECT_FALSE (upgradeKitStorage (unknown.get()));
    EXPECT_FALSE (upgradeKitStorage (nullptr));
}

TEST (KitUpgrade, StepsRefuseNullSameAndWrongVersion)
{
    auto k = makeKit (6);
    auto out = std::make_unique<kitStorage_v7_t>();
    EXPECT_FALSE (upgradeKitStorageV6toV7 (nullptr, &k->v6));
    EXPECT_FALSE (upgradeKitStorageV6toV7 (out.get(), nullptr));
    EXPECT_FALSE (upgradeKitStorageV6toV7 (&k->v7, &k->v6));
    // Both pointers are valid and distinct now, so the version alone must cause the refusal.
    k->version = 5;
    EXPECT_FALSE (upgradeKitStorageV6toV7 (out.get(), &k->v6));
}
