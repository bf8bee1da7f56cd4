/*
 * Raises a kit record in host byte order to version 7, one version at a time. The typed step
 * functions go through runKitStep, which checks the pointers and the source version, runs a
 * byte-level function such as kitV2toV3 and stamps the new version. The byte-level functions copy
 * what both versions share, carry over or convert the sounds, and then patch single values; a
 * patch made before the copy would be overwritten. upgradeKitStorage tries the steps in order on
 * one container, and those whose source version does not match leave it alone.
 */
#include "model/storage/ByteOrder.h"
#include "model/storage/StorageMessages.h"
#include "model/storage/StorageUpgrade.h"
#include "model/storage/UpgradeTables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace Vantu
{
namespace
{
    using SoundStep = bool (*) (std::uint8_t*, const std::uint8_t*);
    using namespace upgradeTables;

    constexpr std::size_t kFxBlockSize = sizeof (kitFxParams_t);
    constexpr std::size_t kMidiBlocksSize = kKitTracks * sizeof (kitMidiParams_t);
    constexpr std::size_t kTrigsSize = kKitTrigEntries * sizeof (kitTrigEntry_t);

    std::uint32_t kitVersionOf (const std::uint8_t* k)
    {
        return bytes::load<std::uint32_t> (k, 0);
    }

    int fxWord (const std::uint8_t* kit, const KitLayout& l, int k)
    {
        // The words start after the block's 4-byte version. A value kept in the high byte reads as
        // value * 256, so 7 reads as 1792.
        return bytes::load<std::int16_t> (kit, l.fxParams + 4 + 2 * std::size_t (k));
    }

    void setFxWord (std::uint8_t* kit, const KitLayout& l, int k, int v)
    {
        // Going through uint16_t keeps just the low 16 bits of v.
        bytes::store (kit, l.fxParams + 4 + 2 * std::size_t (k),
                      static_cast<std::int16_t> (static_cast<std::uint16_t> (v)));
    }

    // Copies what every kit step keeps: name, track levels, FX and MIDI blocks,
    // the three mask words and, when both versions have them, the trig entries.
    void copyCommon (std::uint8_t* dst, const KitLayout& to, const std::uint8_t* src, const KitLayout& from)
    {
        // Name and levels are adjacent, so one copy of 16 + 26 = 42 bytes covers offsets 4 to 45.
        // The version word is left to runKitStep, and the tail is not copied.
        std::memcpy (dst + kitOffsets::name, src + kitOffsets::name, 16 + 2 * kKitTrackLevels);
        std::memcpy (dst + to.fxParams, src + from.fxParams, kFxBlockSize);
        std::memcpy (dst + to.midiParams, src + from.midiParams, kMidiBlocksSize);
        std::memcpy (dst + to.masks, src + from.masks, 6);
        // When only the target has entries, as from version 2 to 3, the step has to fill them
        // itself.
        if (to.trigs != 0 && from.trigs != 0)
            std::memcpy (dst + to.trigs, src + from.trigs, kTrigsSize);
    }

    // Runs the sound step on each of the 12 embedded sounds; false when any fails.
    bool upgradeSounds (std::uint8_t* dst, const KitLayout& to, const std::uint8_t* src, const KitLayout& from,
                        SoundStep step)
    {
        bool ok = true;
        // The step call stands before "&& ok", so a failed sound does not keep the remaining ones
        // from being converted.
        for (int t = 0; t < kKitTracks; ++t)
            ok = step (dst + kitOffsets::sounds + std::size_t (t) * to.soundSize,
                       src + kitOffsets::sounds + std::size_t (t) * from.soundSize)
                && ok;
        return ok;
    }

    // Uses the target's sound size for both records, so it fits only steps that leave the sound
    // size unchanged.
    void copySounds (std::uint8_t* dst, const KitLayout& to, const std::uint8_t* src)
    {
        std::memcpy (dst + kitOffsets::sounds, src + kitOffsets::sounds, kKitTracks * to.soundSize);
    }

    bool kitV0toV1 (std::uint8_t* dst, const std::uint8_t* src)
    {
        const auto& from = *kitLayout (0);
        const auto& to = *kitLayout (1);
        copyCommon (dst, to, src, from);
        copySounds (dst, to, src);
        // The sounds stay at sound version 0; only this byte is replaced in the fresh copies.
        for (int t = 0; t < kKitTracks; ++t)
            dst[kitOffsets::sounds + std::size_t (t) * to.soundSize + soundOffsets::transposable] = 1;
        // This is the third mask word, which copyCommon has just filled from the source.
        bytes::store<std::uint16_t> (dst, to.masks + 4, 0);
        return true;
    }

    bool kitV1toV2 (std::uint8_t* dst, const std::uint8_t* src)
    {
        // Versions 1 and 2 have the same offsets and sizes, so the step is a plain copy.
        const auto& l = *kitLayout (2);
        copyCommon (dst, l, src, *kitLayout (1));
        copySounds (dst, l, src);
        return true;
    }

    bool kitV2toV3 (std::uint8_t* dst, const std::uint8_t* src)
    {
        const auto& from = *kitLayout (2);
        const auto& to = *kitLayout (3);
        copyCommon (dst, to, src, from);
        const bool soundsOk = upgradeSounds (dst, to, src, from, upgradeDetail::soundV0toV1);
        // Only the exact word 1536 becomes 1792. A word with a nonzero low byte, such as 1537,
        // stays as it is.
        if (fxWord (dst, to, 43) == 6 * 256)   // FX Filter Type
            setFxWord (dst, to, 43, 7 * 256);

        // Version 2 has no entries to copy, so defaults are written: 6, 9, 11, 12 for entry 0 and
        // 32, 64, 96, 127 for entries 1 to 3. They stay below 128 and so remain positive when read
        // as int8.
        for (int e = 0; e < kKitTrigEntries; ++e)
        {
            // Entry 2, for example, starts at 4768 + 2 * 10 = 4788.
            const std::size_t at = to.trigs + std::size_t (e) * sizeof (kitTrigEntry_t);
            static constexpr std::uint16_t firstValues[4] = { 6, 9, 11, 12 };
            static constexpr std::uint16_t otherValues[4] = { 32, 64, 96, 127 };
            dst[at] = 0;       // param_idx
            dst[at + 1] = 1;   // trig
            for (int i = 0; i < 4; ++i)
                bytes::store (dst, at + 2 + 2 * std::size_t (i), e == 0 ? firstValues[i] : otherValues[i]);
        }
        return soundsOk;
    }

    bool kitV3toV4 (std::uint8_t* dst, const std::uint8_t* src)
    {
        const auto& from = *kitLayout (3);
        const auto& to = *kitLayout (4);
        copyCommon (dst, to, src, from);
        const bool soundsOk = upgradeSounds (dst, to, src, from, upgradeDetail::soundV1toV2);

        setFxWord (dst, to, 63, 0);   // FX Amp Mode
        // Both old words are read before either is replaced, because the attack and hold tables
        // are each indexed by the old pair.
        const int a = upgradeTables::tableIndex (fxWord (dst, to, 53));
        const int h = upgradeTables::tableIndex (fxWord (dst, to, 54));
        setFxWord (dst, to, 53, ampAttackTable[a][h] * 256);
        setFxWord (dst, to, 54, ampHoldTable[a][h] * 256);
        // Words 55 and 57 go through the same table, each on its own; multiplying by 256 puts the
        // result in the high byte.
        setFxWord (dst, to, 55, ampDecayTable[upgradeTables::tableIndex (fxWord (dst, to, 55))] * 256);
        setFxWord (dst, to, 57, ampDecayTable[upgradeTables::tableIndex (fxWord (dst, to, 57))] * 256);
        return soundsOk;
    }

    bool kitV4toV5 (std::uint8_t* dst, const std::uint8_t* src)
    {
        const auto& l = *kitLayout (5);
        copyCommon (dst, l, src, *kitLayout (4));
        // Offsets and sizes match between versions 4 and 5, so the real change lies in the sound
        // step.
        return upgradeSounds (dst, l, src, *kitLayout (4), upgradeDetail::soundV2toV3);
    }

    bool kitV5toV6 (std::uint8_t* dst, const std::uint8_t* src)
    {
        const auto& l = *kitLayout (6);
        copyCommon (dst, l, src, *kitLayout (5));
        return upgradeSounds (dst, l, src, *kitLayout (5), upgradeDetail::soundV3toV4);
    }

    bool kitV6toV7 (std::uint8_t* dst, const std::uint8_t* src)
    {
        const auto& from = *kitLayout (6);
        const auto& to = *kitLayout (7);
        // Only an FX block of version 0 can be converted. Testing before the copy means that a
        // refused target receives nothing but the version word from runKitStep.
        if (bytes::load<std::uint32_t> (src, from.fxParams) != 0)
            return false;
        copyCommon (dst, to, src, from);
        const bool soundsOk = upgradeSounds (dst, to, src, from, upgradeDetail::soundV4toV5);
        setFxWord (dst, to, 65, 0);        // FX Amp Env Reset
        setFxWord (dst, to, 66, 0x0100);   // FX filter Env. Reset
        // Replaces the block version 0 that copyCommon brought over, as kit 7 holds an FX block of
        // version 1.
        bytes::store<std::uint32_t> (dst, to.fxParams, 1);
        return soundsOk;
    }

    template <typename Target, typename Source>
    bool runKitStep (Target* target, const Source* source, std::uint32_t from,
                     bool (*step) (std::uint8_t*, const std::uint8_t*))
    {
        // The steps use memcpy from source to target, so a record cannot be upgraded in place.
        if (target == nullptr || source == nullptr
            || static_cast<const void*> (target) == static_cast<const void*> (source))
            return false;
        const auto* src = reinterpret_cast<const std::uint8_t*> (source);
        if (kitVersionOf (src) != from)
            return false;
        auto* dst = reinterpret_cast<std::uint8_t*> (target);
        const bool ok = step (dst, src);
        // Written even when the step fails, so callers must go by the result and not by the
        // target's version.
        bytes::store<std::uint32_t> (dst, 0, from + 1);
        return ok;
    }
}   // namespace

// Version 0 has no struct, so its source comes in as the container.
bool upgradeKitStorageV0toV1 (kitStorage_v1_t* t, const kitStorageContainer_t* s)
{
    return runKitStep (t, s, 0, kitV0toV1);
}
bool upgradeKitStorageV1toV2 (kitStorage_v2_t* t, const kitStorage_v1_t* s)
{
    return runKitStep (t, s, 1, kitV1toV2);
}
bool upgradeKitStorageV2toV3 (kitStorage_v3_t* t, const kitStorage_v2_t* s)
{
    return runKitStep (t, s, 2, kitV2toV3);
}
bool upgradeKitStorageV3toV4 (kitStorage_v4_t* t, const kitStorage_v3_t* s)
{
    return runKitStep (t, s, 3, kitV3toV4);
}
bool upgradeKitStorageV4toV5 (kitStorage_v5_t* t, const kitStorage_v4_t* s)
{
    return runKitStep (t, s, 4, kitV4toV5);
}
bool upgradeKitStorageV5toV6 (kitStorage_v6_t* t, const kitStorage_v5_t* s)
{
    return runKitStep (t, s, 5, kitV5toV6);
}
bool upgradeKitStorageV6toV7 (kitStorage_v7_t* t, const kitStorage_v6_t* s)
{
    return runKitStep (t, s, 6, kitV6toV7);
}

namespace
{
    // Builds the result in separate memory, because the source may be the container itself, and
    // copies it back only on success. A refused or failed step thus leaves the kit at its old
    // version.
    template <typename Target, typename Source>
    void kitChainStep (kitStorageContainer_t& container, const Source& source, bool (*step) (Target*, const Source*))
    {
        auto target = std::make_unique<Target>();
        // The steps do not write the tail, so it reaches the container as zeros.
        std::memset (static_cast<void*> (target.get()), 0, sizeof (Target));
        // Record sizes do not shrink from one step to the next, so the copy covers the whole older
        // record.
        if (step (target.get(), &source))
            std::memcpy (static_cast<void*> (&container), target.get(), sizeof (Target));
    }
}   // namespace

bool upgradeKitStorage (kitStorageContainer_t* kit)
{
    if (kit == nullptr)
        return false;
    // A version 3 kit is refused by the first three steps and then goes through 4, 5 and 6 to 7.
    // If a sound fails on the way to 5, the kit stays at 4 and the later steps refuse it.
    kitChainStep (*kit, *kit, upgradeKitStorageV0toV1);
    kitChainStep (*kit, kit->v1, upgradeKitStorageV1toV2);
    kitChainStep (*kit, kit->v2, upgradeKitStorageV2toV3);
    kitChainStep (*kit, kit->v3, upgradeKitStorageV3toV4);
    kitChainStep (*kit, kit->v4, upgradeKitStorageV4toV5);
    kitChainStep (*kit, kit->v5, upgradeKitStorageV5toV6);
    kitChainStep (*kit, kit->v6, upgradeKitStorageV6toV7);
    // A kit that came in at version 7 is accepted unchanged; one with an unknown version, such as
    // 9, ends in the warning.
    if (kit->version == 7)
        return true;
    reportStorageMessage (spdlog::level::warn, "Not fully upgraded! (missing code?)");
    return false;
}
}   // namespace Vantu
