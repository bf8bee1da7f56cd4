/*
 * Converts a version 5 sound record into the in-memory sound. Parameters move from storage order
 * to runtime slots through the sound index table, and modulation destinations go through the same
 * table so that both refer to the same slots. Setup and play settings are then checked one by one.
 * readKit also uses this reader for the sounds inside a kit.
 */
#include "model/storage/ByteOrder.h"
#include "model/storage/StorageMessages.h"
#include "model/storage/RangeCheck.h"
#include "model/storage/ReaderDetail.h"
#include "model/storage/Serializer.h"
#include "model/storage/StorageIndexTables.h"

#include <cstdio>
#include <cstring>

namespace Vantu
{
namespace
{
    using rangeCheck::checked;
    using rangeCheck::s8;
}   // namespace

bool Serializer::readSound (soundData_t* dst, const soundStorageContainer_t* src)
{
    if (dst == nullptr || src == nullptr)
        return false;
    const auto& s = src->v5;
    const auto version = soundVersionOf (*src);
    // Older layouts are refused, so a record must be brought to version 5 beforehand.
    if (version != 5)
    {
        reportStorageMessage (spdlog::level::err, "ERROR! Serializer::readSound() Wrong version: %d", int (version));
        return false;
    }

    dst->tags = s.tags;
    readerDetail::readName (dst->name, s.name, "SOUND");

    // Slots that the table does not name stay zero.
    std::memset (dst->params, 0, sizeof (dst->params));
    // Stored word k lies at byte 28 + 2k, so the last one, word 53, is at 134.
    for (int k = 0; k < kSoundStoredParams; ++k)
        dst->params[indexTables::sound[std::size_t (k)]] = bytes::load<std::int16_t> (&s, soundOffsets::word (k));
    readerDetail::convertLfoDestinations (dst->params, indexTables::sound);

    const auto& setup = s.setupParameters;
    dst->machineType = static_cast<std::int8_t> (
        checked ("src->setupParameters.machineType", s8 (setup.machineType), -1, 39, 0));
    dst->velocityVolMode = static_cast<std::uint8_t> (
        checked ("src->setupParameters.velocityVolMode", s8 (setup.velocityVolMode), 0, 3, 2));
    dst->envResetMask = static_cast<std::uint8_t> (
        checked ("src->setupParameters.envResetMask", s8 (setup.envResetMask), 0, 3, 0));
    dst->filterKeyTracking = static_cast<std::uint8_t> (
        checked ("src->setupParameters.filterKeyTracking", s8 (setup.filterKeyTracking), 0, 100, 0));
    dst->transposable = static_cast<std::uint8_t> (
        checked ("src->setupParameters.transposable", s8 (setup.transposable), 0, 1, 1));
    dst->pitchbendDepth = static_cast<std::uint8_t> (
        checked ("src->setupParameters.pitchbend_depth", s8 (setup.pitchbend_depth), 0, 60, 2));
    // Already a signed byte, so no s8 is needed, and negative values down to -60 are valid.
    dst->transpose = static_cast<std::int8_t> (checked ("src->setupParameters.transpose", setup.transpose, -60, 60, 0));

    for (int block = 0; block < kModSources; ++block)
        for (int e = 0; e < kModEntries; ++e)
        {
            // A block is four entries of 3 bytes. Block 2, entry 1 starts at 180 + 24 + 3 = 207,
            // with its depth at 207 and 208 and its destination at 209; such odd offsets are why
            // the depth is loaded by bytes.
            const std::size_t at = soundOffsets::modulation + std::size_t (12 * block + 3 * e);
            dst->modulation[block][e].depth = bytes::load<std::int16_t> (&s, at);
            const int d = reinterpret_cast<const std::uint8_t*> (&s)[at + 2];
            // The record stores a word number, not a slot, so it must be translated.
            dst->modulation[block][e].slot = static_cast<std::int16_t> (indexTables::slotOf (indexTables::sound, d));
        }

    // Only 2 and 3 are valid here; 0 and 1 also become 2.
    dst->playMode = checked ("src->playMode", s8 (s.playMode), 2, 3, 2);
    dst->monoNotePriority = checked ("src->mono_note_priority", s8 (s.mono_note_priority), 0, 2, 0);
    // The default is the top of the range, so a bad byte such as 0xFF becomes 100, not 0.
    dst->portamentoAmount = static_cast<std::uint8_t> (
        checked ("src->portamentoAmount", s8 (s.portamentoAmount), 0, 100, 100));
    dst->portamentoType = checked ("src->portamentoType", s8 (s.portamentoType), 0, 2, 0);
    dst->portamentoStyle = checked ("src->portamentoStyle", s8 (s.portamentoStyle), 0, 1, 0);
    dst->portamentoSlope = checked ("src->portamentoSlope", s8 (s.portamentoSlope), 0, 1, 1);
    dst->portamentoGating = checked ("src->portamentoGating", s8 (s.portamentoGating), 0, 1, 0);
    return true;
}
}   // namespace Vantu
