/*
 * Builds the in-memory kit from a version 7 record. readKit goes through the name, levels, sounds,
 * FX block, MIDI parameters, masks and trigs in turn, and a nested block of the wrong version is
 * replaced by defaults instead of failing the kit. The sounds must come before the trigs, because
 * a trig's destination is resolved through the machine type of each track.
 */
#include "model/storage/ByteOrder.h"
#include "model/storage/StorageMessages.h"
#include "model/storage/RangeCheck.h"
#include "model/storage/ReaderDetail.h"
#include "model/storage/Serializer.h"
#include "model/storage/StorageTableAccess.h"

#include <cstdio>
#include <cstring>

namespace Vantu
{
namespace
{
    using rangeCheck::checked;
    using rangeCheck::s8;

    // Default for each of the four trig values, by position.
    constexpr int kTrigValueFallbacks[4] = { 16, 32, 64, 127 };

    void readFxBlock (std::int16_t* fxSlots, const kitFxParams_t& fx)
    {
        // The FX block has a version of its own, 1, separate from that of the kit around it.
        if (fx.version != 1)
        {
            reportStorageMessage (spdlog::level::err, "ERROR! Serializer::readFxParams() Wrong version: %d",
                                  int (fx.version));
            makeDefaultFxData (fxSlots);
            return;
        }
        // The index table names the slots to fill; the others must not keep old contents.
        std::memset (fxSlots, 0, sizeof (std::int16_t) * kRuntimeSlots);
        for (std::size_t k = 0; k < indexTables::fx.size(); ++k)
            fxSlots[indexTables::fx[k]] = bytes::load<std::int16_t> (&fx, offsetof (kitFxParams_t, params) + 2 * k);
        // Runs after the copy, since it works on the parameters already in their runtime slots.
        readerDetail::convertLfoDestinations (fxSlots, indexTables::fx);
    }

    void readTrig (kitTrigData_t& dst, const kitTrigEntry_t& src)
    {
        dst.trig = static_cast<std::int8_t> (checked ("src->trig", s8 (src.trig), 0, 1, 1));
        dst.paramIdx = static_cast<std::int8_t> (checked ("src->param_idx", s8 (src.param_idx), 0, 32, 0));
        for (int i = 0; i < 4; ++i)
        {
            const auto word = bytes::load<std::uint16_t> (&src,
                                                          offsetof (kitTrigEntry_t, values) + 2 * std::size_t (i));
            // Only the low byte counts, taken as signed: 0x1240 gives 64, while 0x00FF gives -1
            // and so the default for its position. A signed byte ends at 127, so a lower bound is
            // enough.
            const int value = static_cast<std::int8_t> (word & 0xFF);
            dst.values[i] = static_cast<std::int16_t> (
                rangeCheck::atLeast ("src->values[i]", value, 0, kTrigValueFallbacks[i]));
        }
    }

    // Trig entries 3 and 4 name an assignable destination; each track resolves it
    // to a slot of its own machine type. A track whose machine type is not a
    // valid one gets -1.
    void resolveTrackParamIndices (kitTrigData_t& trig, const kitData_t& kit)
    {
        for (int t = 0; t < kKitTracks; ++t)
        {
            // readSound lets machine type -1 through, so this test is needed before the table
            // lookup.
            const int m = kit.sounds[t].machineType;
            trig.trackParamIndex[t] = static_cast<std::int16_t> (
                (m >= 0 && m <= 39 && trig.paramIdx >= 0 && trig.paramIdx <= 32)
                    ? storageTables::assignableDestinationSlot (m, trig.paramIdx)
                    : -1);
        }
        // Element 12 uses machine type 40, just past the range of the tracks. It needs no check
        // here because readTrig has already forced paramIdx into 0 to 32.
        trig.trackParamIndex[12] = static_cast<std::int16_t> (
            storageTables::assignableDestinationSlot (40, trig.paramIdx));
    }
}   // namespace

bool Serializer::readFxParams (midiParameterData_t* dst, const kitMidiParams_t* src)
{
    if (dst == nullptr || src == nullptr)
        return false;
    // Version 0 is the valid one here. On failure dst is untouched, and readKit then fills in the
    // defaults.
    if (src->version != 0)
    {
        reportStorageMessage (spdlog::level::err, "ERROR! Serializer::readFxParams() Wrong version: %d",
                              int (src->version));
        return false;
    }
    std::memset (dst->params, 0, sizeof (dst->params));
    for (std::size_t k = 0; k < indexTables::midi.size(); ++k)
        dst->params[indexTables::midi[k]] = bytes::load<std::int16_t> (src, offsetof (kitMidiParams_t, params) + 2 * k);
    readerDetail::convertLfoDestinations (dst->params, indexTables::midi);
    dst->extra = src->extra;
    return true;
}

bool Serializer::readKit (kitData_t* dst, const kitStorageContainer_t* src)
{
    if (dst == nullptr || src == nullptr)
        return false;
    if (src->version != 7)
    {
        reportStorageMessage (spdlog::level::err, "ERROR! Serializer::readKit() Wrong version: %d", int (src->version));
        return false;
    }
    const auto& k = src->v7;

    readerDetail::readName (dst->name, k.name, "KIT");
    for (int i = 0; i < kKitTrackLevels; ++i)
    {
        const auto level = bytes::load<std::int16_t> (&k, kitOffsets::trackLevel + 2 * std::size_t (i));
        dst->trackLevel[i] = static_cast<std::int16_t> (checked ("src->trackLevel[i]", level, 0, 0x7F00, 25600));
    }

    for (int t = 0; t < kKitTracks; ++t)
    {
        soundStorageContainer_t sound;
        // The kit embeds bare version 5 sounds, while readSound takes a container, so each one is
        // copied into a container first.
        std::memcpy (&sound, &k.sounds[t], sizeof (soundStorage_v5_t));
        std::memset (&dst->sounds[t], 0, sizeof (soundData_t));
        // A rejected sound becomes the default of its own track: index 1, for example, gets
        // machine type 6.
        if (! readSound (&dst->sounds[t], &sound))
            makeDefaultSoundData (&dst->sounds[t], kDefaultTrackMachineTypes[t]);
    }

    readFxBlock (dst->fxParams, k.fxParams);

    for (int t = 0; t < kKitTracks; ++t)
    {
        std::memset (&dst->midiParams[t], 0, sizeof (midiParameterData_t));
        if (! readFxParams (&dst->midiParams[t], &k.midiParams[t]))
            makeDefaultMidiParameters (&dst->midiParams[t]);
    }

    const int mainMask = k.track_mute_from_main_mask;
    // -1 is both the lowest accepted value and the default; there is no upper limit, unlike the FX
    // mask below, which stops at 0x3FFF.
    dst->trackMuteFromMainMask = static_cast<std::int16_t> (
        rangeCheck::atLeast ("src->track_mute_from_main_mask", mainMask, -1, -1));
    const int fxMask = k.track_mute_from_fx_mask;
    dst->trackMuteFromFxMask = static_cast<std::int16_t> (
        checked ("src->track_mute_from_fx_mask", fxMask, -1, 0x3FFF, -1));
    dst->thirdMask = k.thirdMask;

    for (int n = 0; n < kKitTrigEntries; ++n)
    {
        auto& trig = dst->trigs[n];
        std::memset (&trig, 0, sizeof (trig));
        readTrig (trig, k.trigs[n]);
        // The first two entries keep the zeros of the memset in trackParamIndex.
        if (n >= 2)
            resolveTrackParamIndices (trig, *dst);
    }
    // True means that the kit was usable, not that it was clean: parts of it may hold defaults.
    return true;
}
}   // namespace Vantu
