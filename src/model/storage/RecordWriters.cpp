/*
 * Turns host-order records into big-endian byte vectors ready to send. Records with a field plan
 * go through writeByPlan, while the session id and the mute mask are stored by hand. Kits and
 * sounds first look up the layout of the version they hold, and fall back to a bare container when
 * there is none.
 */
#include "model/storage/RecordWriters.h"

#include "model/storage/ByteOrder.h"
#include "model/storage/RecordLayouts.h"

namespace Vantu
{
namespace
{
    // The size must reach at least planEnd of the plan, because convert writes into the buffer
    // without knowing its length.
    std::vector<std::uint8_t> writeByPlan (const void* record, std::size_t size, const layout::Plan& plan)
    {
        std::vector<std::uint8_t> out (size, 0);
        layout::convert (record, out.data(), plan, layout::Direction::hostToWire);
        return out;
    }
}   // namespace

std::vector<std::uint8_t> writeKitStorage (const kitStorageContainer_t& kit)
{
    // The plan is dereferenced unchecked, so kitPlan must know every version that kitLayout knows.
    if (const auto* k = kitLayout (kit.version))
        return writeByPlan (&kit, k->size, *layout::kitPlan (kit.version));

    std::vector<std::uint8_t> out (sizeof (kitStorageContainer_t), 0);
    bytes::storeBE32 (out.data(), 0, kit.version);
    return out;
}

std::vector<std::uint8_t> writeSoundStorage (const soundStorageContainer_t& sound)
{
    const auto version = soundVersionOf (sound);
    // soundStorageSize must cover the same versions as soundPlan: version 5 gives 251 bytes, but
    // an unknown one gives 0, too small for a plan to write into.
    if (const auto* plan = layout::soundPlan (version))
        return writeByPlan (&sound, soundStorageSize (version), *plan);

    std::vector<std::uint8_t> out (sizeof (soundStorageContainer_t), 0);
    bytes::storeBE32 (out.data(), soundOffsets::version, version);
    return out;
}

std::vector<std::uint8_t> writeProjectSettings (const projectSettingsStorage_v2_t& settings)
{
    return writeByPlan (&settings, sizeof (settings), layout::projectSettingsPlan());
}

std::vector<std::uint8_t> writeSoundSetup (const FhAsyncSoundSetupData& setup)
{
    return writeByPlan (&setup, sizeof (setup), layout::soundSetupPlan());
}

std::vector<std::uint8_t> writeSoundPoolListing (const FhAsyncSoundPoolListing& listing)
{
    return writeByPlan (&listing, sizeof (listing), layout::soundListingPlan (128));
}

std::vector<std::uint8_t> writeSoundBankListing (const FhAsyncSoundBankListing& listing)
{
    return writeByPlan (&listing, sizeof (listing), layout::soundListingPlan (256));
}

std::vector<std::uint8_t> writeSessionId (std::uint32_t sessionId)
{
    std::vector<std::uint8_t> out (4, 0);
    bytes::storeBE32 (out.data(), 0, sessionId);
    return out;
}

std::vector<std::uint8_t> writePatternSettings (const FhAsyncPatternSettingsSetupData& pattern)
{
    // Only the mute mask is sent, high byte first: 0x0102 becomes 01 02.
    std::vector<std::uint8_t> out (2, 0);
    bytes::storeBE16 (out.data(), 0, pattern.trackMuteMask);
    return out;
}
}   // namespace Vantu
