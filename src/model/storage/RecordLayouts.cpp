/*
 * Describes storage and transfer records as plans, lists of runs with an offset, an element width
 * and a count, and swaps records between big-endian wire order and host order by walking such a
 * list. Kit plans are assembled from the kitLayouts table and from the sound plan of the matching
 * version, shifted to each embedded sound. The plans are built on first use, kept in
 * function-local statics and handed out by pointer or reference, so callers do not own them. Bytes
 * that no run covers are not written by convert.
 */
#include "model/storage/RecordLayouts.h"

#include "model/storage/ByteOrder.h"
#include "model/storage/KitStorage.h"
#include "model/storage/ProjectSettingsStorage.h"
#include "model/storage/TransferRecords.h"

#include <algorithm>
#include <array>

namespace Vantu
{
namespace
{
    // The row index must equal the version, since kitLayout indexes by it. Sound versions 2 to 4
    // share one size, so kit versions 4 to 6 have equal offsets.
    constexpr std::array<KitLayout, 8> kitLayouts { {
        { 0, 4608, 0, kSoundSizeV0, 2350, 2506, 4378, 0, 4384 },
        { 1, 4608, 0, kSoundSizeV0, 2350, 2506, 4378, 0, 4384 },
        { 2, 4608, 0, kSoundSizeV0, 2350, 2506, 4378, 0, 4384 },
        { 3, 5120, 1, kSoundSizeV1, 2734, 2890, 4762, 4768, 4808 },
        { 4, 5120, 2, kSoundSizeV2, 2974, 3130, 5002, 5008, 5048 },
        { 5, 5120, 3, kSoundSizeV2, 2974, 3130, 5002, 5008, 5048 },
        { 6, 5120, 4, kSoundSizeV2, 2974, 3130, 5002, 5008, 5048 },
        { 7, 5632, 5, kSoundSizeV5, 3058, 3214, 5086, 5092, 5132 },
    } };

    // Spot checks of the table against the structs; a new or edited row is covered only where an
    // assertion names it.
    static_assert (kitLayouts[7].fxParams == offsetof (kitStorage_v7_t, fxParams));
    static_assert (kitLayouts[7].tail == offsetof (kitStorage_v7_t, tail));
    static_assert (kitLayouts[3].trigs == offsetof (kitStorage_v3_t, trigs));
    static_assert (kitLayouts[4].midiParams == offsetof (kitStorage_v4_t, midiParams));
    static_assert (kitLayouts[0].masks == offsetof (kitStorage_v1_t, track_mute_from_main_mask));
}   // namespace

const KitLayout* kitLayout (std::uint32_t version) noexcept
{
    // Callers must expect nullptr for versions from 8 upwards.
    return version < kitLayouts.size() ? &kitLayouts[version] : nullptr;
}
}   // namespace Vantu

namespace Vantu::layout
{
// Appends the runs of one sound that starts at base, so the same code serves a lone sound (base 0)
// and one inside a kit. An unknown version gets just the common runs up to byte 171.
void appendSoundFields (Plan& plan, std::uint32_t version, std::uint32_t base)
{
    auto add = [&] (std::uint32_t offset, std::uint8_t width, std::uint32_t count) {
        plan.push_back ({ base + offset, width, count });
    };
    add (0, 4, 3);     // leading word, version, tags
    add (12, 1, 16);   // name
    add (28, 2, 72);   // parameter words

    // Twenty 3-byte entries, each a 16-bit word and a byte, fill 180 to 239. They need separate
    // runs because the words are 3 bytes apart, not 2.
    auto addWideModBlocks = [&] {
        for (std::uint32_t e = 0; e < 20; ++e)
        {
            add (180 + 3 * e, 2, 1);
            add (182 + 3 * e, 1, 1);
        }
    };

    switch (version)
    {
        case 0:
            // Pads get no run, so convert leaves those bytes of the destination as they were.
            add (172, 1, 5);   // setup bytes; 177..179 are pads
            add (180, 1, 8);   // velocity block, {int8, uint8} entries
            add (188, 4, 1);
            break;
        case 1:
            add (172, 1, 6);   // 178, 179 are pads
            add (180, 1, 40);
            add (220, 4, 1);
            break;
        case 2:
            add (172, 1, 6);
            addWideModBlocks();
            add (240, 4, 1);
            break;
        case 3:
        case 4:
            add (172, 1, 7);   // 179 is a pad
            addWideModBlocks();
            add (240, 4, 1);
            break;
        case 5:
            add (172, 1, 7);
            addWideModBlocks();
            // Seven bytes push the last word from 240 to 247, which gives the size of 251.
            add (240, 1, 7);   // play mode and portamento bytes
            add (247, 4, 1);
            break;
        default: break;
    }
}

namespace
{
    Plan makeSoundPlan (std::uint32_t version)
    {
        Plan plan;
        appendSoundFields (plan, version, 0);
        return plan;
    }

    // Needs a version from 0 to 7, as the layout is dereferenced without a test; makeAll<8> passes
    // just those.
    Plan makeKitPlan (std::uint32_t version)
    {
        const auto& k = *kitLayout (version);
        Plan plan;
        plan.push_back ({ 0, 4, 1 });
        plan.push_back ({ 4, 1, 16 });
        plan.push_back ({ 20, 2, kKitTrackLevels });
        // In a version 7 kit, sound 2 gets the base 46 + 2 * 251 = 548.
        for (std::uint32_t t = 0; t < kKitTracks; ++t)
            appendSoundFields (plan, k.soundVersion, std::uint32_t (kitOffsets::sounds + t * k.soundSize));

        const auto fx = std::uint32_t (k.fxParams);
        plan.push_back ({ fx, 4, 1 });
        plan.push_back ({ fx + 4, 2, 72 });
        plan.push_back ({ fx + 148, 1, 8 });
        for (std::uint32_t t = 0; t < kKitTracks; ++t)
        {
            // For track 11 of version 7 this is 3214 + 11 * 156 = 4930, and that block ends at
            // 5086, where the masks begin.
            const auto m = std::uint32_t (k.midiParams + t * sizeof (kitMidiParams_t));
            plan.push_back ({ m, 4, 1 });
            plan.push_back ({ m + 4, 2, 72 });
            // The extra word needs its own run, since the six bytes after it must not be swapped.
            plan.push_back ({ m + 148, 2, 1 });
            plan.push_back ({ m + 150, 1, 6 });
        }
        plan.push_back ({ std::uint32_t (k.masks), 2, 3 });
        // An offset of 0 marks versions 0 to 2, which have no entries; without the test, runs
        // would be laid over the start of the record.
        if (k.trigs != 0)
        {
            for (std::uint32_t e = 0; e < kKitTrigEntries; ++e)
            {
                const auto t = std::uint32_t (k.trigs + e * sizeof (kitTrigEntry_t));
                plan.push_back ({ t, 1, 2 });
                plan.push_back ({ t + 2, 2, 4 });
            }
        }
        // Taken as bytes up to the end of the record, for version 7 5632 - 5132 = 500, so planEnd
        // equals the record size.
        plan.push_back ({ std::uint32_t (k.tail), 1, std::uint32_t (k.size - k.tail) });
        return plan;
    }

    Plan makeSettingsPlan()
    {
        // The runs join without gaps from 0 to 511. Each 16-bit field must lie in a width 2 run,
        // or its bytes would stay in wire order.
        return {
            { 0, 4, 1 },                                   // version
            { 4, 2, 1 },                                   // globalTempo
            { 6, 1, 6 },     { 12, 2, 2 },                 // mute mask, unread word
            { 16, 1, 50 },                                 // 16..65
            { 66, 2, 2 },    { 70, 1, 1 }, { 71, 2, 2 },   // main and FX mute masks
            { 75, 1, 4 },    { 79, 2, 1 },                 // globalLevels
            { 81, 2, 13 },                                 // track levels
            { 107, 2, 68 },                                // settings words
            { 243, 1, 269 },
        };
    }

    Plan makeSoundSetupPlan()
    {
        // The fixed part ends at 22 + 14 = 36, where twenty 3-byte entries begin; the last one
        // ends at 96.
        Plan plan { { 0, 2, 1 }, { 2, 4, 1 }, { 6, 1, 16 }, { 22, 1, 14 } };
        for (std::uint32_t e = 0; e < 20; ++e)
        {
            plan.push_back ({ 36 + 3 * e, 2, 1 });
            plan.push_back ({ 38 + 3 * e, 1, 1 });
        }
        return plan;
    }

    Plan makeListingPlan (int entries)
    {
        Plan plan;
        for (std::uint32_t e = 0; e < std::uint32_t (entries); ++e)
        {
            // The stride comes from the struct, while the offsets within an entry are written out
            // below, so both must change together.
            const auto base = e * std::uint32_t (sizeof (FhAsyncSoundListingEntry));
            plan.push_back ({ base, 1, 2 });
            plan.push_back ({ base + 2, 2, 1 });
            plan.push_back ({ base + 4, 4, 1 });
            plan.push_back ({ base + 8, 1, 16 });
        }
        return plan;
    }

    // Puts the plan for version v at index v, which the lookups by version rely on.
    template <std::size_t N, typename Make>
    std::array<Plan, N> makeAll (Make make)
    {
        std::array<Plan, N> plans;
        for (std::size_t v = 0; v < N; ++v)
            plans[v] = make (std::uint32_t (v));
        return plans;
    }
}   // namespace

const Plan* soundPlan (std::uint32_t version) noexcept
{
    // Initialised once, even with concurrent first calls, and then kept, so the returned pointer
    // stays valid while the program runs.
    static const auto plans = makeAll<6> (makeSoundPlan);
    return version < plans.size() ? &plans[version] : nullptr;
}

const Plan* kitPlan (std::uint32_t version) noexcept
{
    static const auto plans = makeAll<8> (makeKitPlan);
    return version < plans.size() ? &plans[version] : nullptr;
}

const Plan& projectSettingsPlan()
{
    static const Plan plan = makeSettingsPlan();
    return plan;
}

const Plan& soundSetupPlan()
{
    static const Plan plan = makeSoundSetupPlan();
    return plan;
}

const Plan& soundListingPlan (int entries)
{
    static const Plan pool = makeListingPlan (128);
    static const Plan bank = makeListingPlan (256);
    // Any count other than 128 selects the plan for 256 entries, so the buffers must then hold
    // that many.
    return entries == 128 ? pool : bank;
}

std::size_t planEnd (const Plan& plan) noexcept
{
    std::size_t end = 0;
    // Takes the maximum rather than the last run, so the order of runs does not matter. An empty
    // plan gives 0.
    for (const auto& f : plan)
        end = std::max (end, std::size_t (f.offset) + std::size_t (f.width) * f.count);
    return end;
}

// Both buffers must hold at least planEnd bytes, and they must not overlap, because byte runs use
// memcpy.
void convert (const void* src, void* dst, const Plan& plan, Direction direction) noexcept
{
    const auto* s = static_cast<const std::uint8_t*> (src);
    auto* d = static_cast<std::uint8_t*> (dst);
    const bool toHost = direction == Direction::wireToHost;
    for (const auto& f : plan)
    {
        switch (f.width)
        {
            case 2:
                for (std::uint32_t i = 0; i < f.count; ++i)
                {
                    // Offsets may be odd, so values go through the byte helpers. Wire bytes 07 00
                    // become the host value 1792, and the other direction restores them.
                    const auto o = f.offset + 2 * i;
                    if (toHost)
                        bytes::store (d, o, bytes::loadBE16 (s, o));
                    else
                        bytes::storeBE16 (d, o, bytes::load<std::uint16_t> (s, o));
                }
                break;
            case 4:
                for (std::uint32_t i = 0; i < f.count; ++i)
                {
                    const auto o = f.offset + 4 * i;
                    if (toHost)
                        bytes::store (d, o, bytes::loadBE32 (s, o));
                    else
                        bytes::storeBE32 (d, o, bytes::load<std::uint32_t> (s, o));
                }
                break;
            // Width 1 lands here: order does not matter for single bytes, so count is the number
            // of bytes to copy.
            default: std::memcpy (d + f.offset, s + f.offset, f.count); break;
        }
    }
}
}   // namespace Vantu::layout
