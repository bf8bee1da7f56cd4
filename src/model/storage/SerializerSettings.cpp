/*
 * Reads a version 2 project settings record into the in-memory settings. Plain byte settings and
 * three of the MIDI channels are driven by tables that pair a stored member with its target, range
 * and default; readSettings walks these tables and handles the remaining fields one by one. Once
 * the pointer and version checks have passed, the read can't fail, since a bad value is replaced
 * and reported. The record must already be in host order.
 */
#include "model/storage/ByteOrder.h"
#include "model/storage/StorageMessages.h"
#include "model/storage/RangeCheck.h"
#include "model/storage/Serializer.h"

#include <cstdio>
#include <cstring>

namespace Vantu
{
namespace
{
    using rangeCheck::s8;

    // One checked 8-bit field of the settings record: printed name, member of
    // the stored record, member of the in-memory record, range and default.
    struct ByteField
    {
        const char* name;
        // Stored unsigned but checked as signed: readSettings passes it through s8, so bytes from
        // 0x80 up turn negative and fall below the minimum.
        std::uint8_t projectSettingsStorage_v2_t::*source;
        // The table can only hold std::int32_t targets; narrower members, such as the mute masks,
        // are assigned separately with a cast.
        std::int32_t projectSettingsData_t::*target;
        // The range includes both ends. The fallback replaces a value that is too low or too high,
        // so it must lie within the range itself.
        int minimum, maximum, fallback;
    };

    // A further byte setting needs only a row here. Defaults are not always the minimum: a
    // clickDenominator of 5 becomes 2, and a clickNumerator byte of 0xFF reads as -1 and becomes
    // 3. Rows are read from top to bottom, which also sets the order of the console messages.
    constexpr ByteField byteFields[] = {
        { "src->patternTempoEnabled", &projectSettingsStorage_v2_t::patternTempoEnabled,
          &projectSettingsData_t::patternTempoEnabled, 0, 1, 1 },
        { "src->activeEditTrack", &projectSettingsStorage_v2_t::activeEditTrack,
          &projectSettingsData_t::activeEditTrack, 0, 12, 0 },
        { "src->activePlayTrack", &projectSettingsStorage_v2_t::activePlayTrack,
          &projectSettingsData_t::activePlayTrack, 0, 12, 0 },
        { "src->activeParamPage", &projectSettingsStorage_v2_t::activeParamPage,
          &projectSettingsData_t::activeParamPage, 0, 8, 0 },
        { "src->activeScalePage", &projectSettingsStorage_v2_t::activeScalePage,
          &projectSettingsData_t::activeScalePage, 0, 3, 0 },
        { "src->activeBank", &projectSettingsStorage_v2_t::activeBank, &projectSettingsData_t::activeBank, 0, 7, 0 },
        { "src->midiTurboSpeed", &projectSettingsStorage_v2_t::midiTurboSpeed, &projectSettingsData_t::midiTurboSpeed,
          0, 11, 0 },
        { "src->keyboardActive", &projectSettingsStorage_v2_t::keyboardActive, &projectSettingsData_t::keyboardActive,
          0, 1, 0 },
        { "src->activeSong", &projectSettingsStorage_v2_t::activeSong, &projectSettingsData_t::activeSong, 0, 15, 0 },
        { "src->songMode", &projectSettingsStorage_v2_t::songMode, &projectSettingsData_t::songMode, 0, 2, 0 },
        { "src->clickEnabled", &projectSettingsStorage_v2_t::clickEnabled, &projectSettingsData_t::clickEnabled, 0, 1,
          0 },
        { "src->clickNumerator", &projectSettingsStorage_v2_t::clickNumerator, &projectSettingsData_t::clickNumerator,
          0, 15, 3 },
        { "src->clickDenominator", &projectSettingsStorage_v2_t::clickDenominator,
          &projectSettingsData_t::clickDenominator, 0, 4, 2 },
        { "src->clickPreroll", &projectSettingsStorage_v2_t::clickPreroll, &projectSettingsData_t::clickPreroll, 0, 16,
          0 },
        { "src->clickTonalEnabled", &projectSettingsStorage_v2_t::clickTonalEnabled,
          &projectSettingsData_t::clickTonalEnabled, 0, 1, 0 },
        { "src->midiOutPortCfg", &projectSettingsStorage_v2_t::midiOutPortCfg, &projectSettingsData_t::midiOutPortCfg,
          0, 2, 0 },
        { "src->midiThruPortCfg", &projectSettingsStorage_v2_t::midiThruPortCfg,
          &projectSettingsData_t::midiThruPortCfg, 0, 2, 0 },
        { "src->midiInputFilter", &projectSettingsStorage_v2_t::midiInputFilter,
          &projectSettingsData_t::midiInputFilter, 0, 3, 3 },
        { "src->midiOutputFilter", &projectSettingsStorage_v2_t::midiOutputFilter,
          &projectSettingsData_t::midiOutputFilter, 0, 3, 1 },
        { "src->midiEncoderOutputType", &projectSettingsStorage_v2_t::midiEncoderOutputType,
          &projectSettingsData_t::midiEncoderOutputType, 0, 1, 0 },
        { "src->midiSyncIn", &projectSettingsStorage_v2_t::midiSyncIn, &projectSettingsData_t::midiSyncIn, 0, 1, 1 },
        { "src->midiSyncOut", &projectSettingsStorage_v2_t::midiSyncOut, &projectSettingsData_t::midiSyncOut, 0, 1, 0 },
        { "src->midiTransportIn", &projectSettingsStorage_v2_t::midiTransportIn,
          &projectSettingsData_t::midiTransportIn, 0, 1, 1 },
        { "src->midiTransportOut", &projectSettingsStorage_v2_t::midiTransportOut,
          &projectSettingsData_t::midiTransportOut, 0, 1, 0 },
        { "src->midiProgramChangeIn", &projectSettingsStorage_v2_t::midiProgramChangeIn,
          &projectSettingsData_t::midiProgramChangeIn, 0, 1, 0 },
        { "src->midiProgramChangeOut", &projectSettingsStorage_v2_t::midiProgramChangeOut,
          &projectSettingsData_t::midiProgramChangeOut, 0, 1, 0 },
        { "src->midiNoteInputEnabled", &projectSettingsStorage_v2_t::midiNoteInputEnabled,
          &projectSettingsData_t::midiNoteInputEnabled, 0, 1, 1 },
        { "src->midiParamInputEnabled", &projectSettingsStorage_v2_t::midiParamInputEnabled,
          &projectSettingsData_t::midiParamInputEnabled, 0, 1, 1 },
        { "src->midiNoteOutputConf", &projectSettingsStorage_v2_t::midiNoteOutputConf,
          &projectSettingsData_t::midiNoteOutputConf, 0, 2, 1 },
        { "src->midiEncoderOutputConf", &projectSettingsStorage_v2_t::midiEncoderOutputConf,
          &projectSettingsData_t::midiEncoderOutputConf, 0, 2, 1 },
        { "src->midiMuteOutputConf", &projectSettingsStorage_v2_t::midiMuteOutputConf,
          &projectSettingsData_t::midiMuteOutputConf, 0, 2, 1 },
        { "src->midiOutputToTrkChannel", &projectSettingsStorage_v2_t::midiOutputToTrkChannel,
          &projectSettingsData_t::midiOutputToTrkChannel, 0, 1, 0 },
        { "src->quantizedLiveRecord", &projectSettingsStorage_v2_t::quantizedLiveRecord,
          &projectSettingsData_t::quantizedLiveRecord, 0, 1, 0 },
        { "src->stepRecordMode", &projectSettingsStorage_v2_t::stepRecordMode, &projectSettingsData_t::stepRecordMode,
          0, 1, 0 },
        { "src->usb_to_main_volume", &projectSettingsStorage_v2_t::usb_to_main_volume,
          &projectSettingsData_t::usbToMainVolume, 0, 3, 0 },
        { "src->dual_mono", &projectSettingsStorage_v2_t::dual_mono, &projectSettingsData_t::dualMono, 0, 1, 1 },
    };

    // A channel setting that is stored signed, so it needs no s8. All rows share the range -1 to
    // 15, which is why only the fallback is kept here.
    struct ChannelField
    {
        const char* name;
        std::int8_t projectSettingsStorage_v2_t::*source;
        std::int32_t projectSettingsData_t::*target;
        int fallback;
    };

    // A bad auto channel becomes 9, whereas a bad program change channel becomes -1, which is
    // itself a legal value.
    constexpr ChannelField channelFields[] = {
        { "src->midiAutoChannel", &projectSettingsStorage_v2_t::midiAutoChannel,
          &projectSettingsData_t::midiAutoChannel, 9 },
        { "src->midiProgramChangeRxChannel", &projectSettingsStorage_v2_t::midiProgramChangeRxChannel,
          &projectSettingsData_t::midiProgramChangeRxChannel, -1 },
        { "src->midiProgramChangeTxChannel", &projectSettingsStorage_v2_t::midiProgramChangeTxChannel,
          &projectSettingsData_t::midiProgramChangeTxChannel, -1 },
    };
}   // namespace

// Both checks come before the first write, so a false result leaves dst as it was. After them
// every path ends in true.
bool Serializer::readSettings (projectSettingsData_t* dst, const projectSettingsStorage_v2_t* src)
{
    using rangeCheck::atLeast;
    using rangeCheck::checked;

    if (dst == nullptr || src == nullptr)
        return false;
    if (src->version != 2)
    {
        reportStorageMessage (spdlog::level::err, "ERROR! Serializer::readSettings() Wrong version: %d",
                              int (src->version));
        return false;
    }
    const auto& s = *src;

    // An out-of-range tempo is not clamped to the nearer limit: 40000 becomes 14400, not 36000.
    dst->tempo = checked ("src->globalTempo", s.globalTempo, 3600, 36000, 14400);
    for (const auto& f : byteFields)
        dst->*f.target = checked (f.name, s8 (s.*f.source), f.minimum, f.maximum, f.fallback);

    // Not taken from the record; like trackSoloMask below, it is set to zero on each read.
    dst->reserved = 0;
    // These three have a lower bound only; a negative value becomes 0 for the pattern and 64 for
    // click volume and pitch.
    dst->activePattern = atLeast ("src->activePattern", s.activePattern, 0, 0);
    dst->clickVolume = atLeast ("src->clickVolume", s.clickVolume, 0, 64);
    dst->clickPitch = atLeast ("src->clickPitch", s.clickPitch, 0, 64);
    // Copied as it stands, with no range check.
    dst->trackMuteMask = s.trackMuteMask;
    dst->trackSoloMask = 0;

    for (const auto& f : channelFields)
        dst->*f.target = checked (f.name, s.*f.source, -1, 15, f.fallback);
    // The fallback is the track's own index, so a bad channel at index 4 becomes 4 and the tracks
    // stay on separate channels by default.
    for (int i = 0; i < 12; ++i)
        dst->midiChannel[i] = checked ("src->midiChannel[i]", s.midiChannel[i], -1, 15, i);
    // The FX channel sits in the same stored array as the track channels, but has its own member
    // in memory and a fixed default of 8.
    dst->midiChannelFx = checked ("src->midiChannel[FX_TRACK]", s.midiChannel[FX_TRACK], -1, 15, 8);

    // One byte carries two settings: the upper four bits may be 0 or 1, the lower four 0 to 2. For
    // example, 0x12 gives high 1 and low 2, while 0x25 gives a warning and 0 for the high part,
    // then a second warning and 1 for the low part.
    const int outputMode = s8 (s.pre_post_and_internal_output_mode);
    // Tested before shifting: 32 is the first value whose upper half exceeds 1.
    if (outputMode >= 32)
    {
        reportStorageMessage (spdlog::level::warn, "WARNING: '%s' > max value %d",
                              "src->pre_post_and_internal_output_mode >> 4", 1);
        dst->outputModeHigh = 0;
    }
    else if (outputMode < 0)
    {
        // The top bit was set, as in 0x90, which reads as -112. Shifting that would give a
        // negative mode, so it is caught here.
        reportStorageMessage (spdlog::level::warn, "WARNING: '%s' < min value %d",
                              "src->pre_post_and_internal_output_mode >> 4", 0);
        dst->outputModeHigh = 0;
    }
    else
    {
        dst->outputModeHigh = outputMode >> 4;
    }
    // Checked apart from the upper half, so a bad upper half does not discard a good lower one.
    dst->outputModeLow = checked ("src->pre_post_and_internal_output_mode & 15",
                                  s.pre_post_and_internal_output_mode & 15, 0, 2, 1);

    // This word and the next are passed on unchecked.
    dst->settingsWord66 = s.settingsWord66;
    dst->settingsWord68 = s.settingsWord68;
    // Unlike the same mask in a kit, -1 is not accepted here: a negative value becomes 0.
    dst->trackMuteFromMainMask = static_cast<std::int16_t> (
        atLeast ("src->track_mute_from_main_mask", s.track_mute_from_main_mask, 0, 0));
    // 0x3FFF allows the lowest fourteen bits. A value outside the range drops the whole mask to 0,
    // not just the extra bits.
    dst->trackMuteFromFxMask = static_cast<std::int16_t> (
        checked ("src->track_mute_from_fx_mask", s.track_mute_from_fx_mask, 0, 0x3FFF, 0));
    dst->globalLevels = static_cast<std::int16_t> (checked ("src->globalLevels", s.globalLevels, 0, 255, 0));
    for (int i = 0; i < 13; ++i)
    {
        // Loaded by byte offset from the start of the record, 2 bytes per level.
        const auto level = bytes::load<std::int16_t> (
            &s, offsetof (projectSettingsStorage_v2_t, trackLevel) + 2 * std::size_t (i));
        // Same range and default as the track levels of a kit: 0x7F00 is kept, 0x7F01 becomes
        // 25600.
        dst->trackLevel[i] = static_cast<std::int16_t> (checked ("src->trackLevel[i]", level, 0, 0x7F00, 25600));
    }
    // Raw copy without checks. The length is that of the destination, so the stored array must be
    // at least as long.
    std::memcpy (dst->settingsWords,
                 reinterpret_cast<const std::uint8_t*> (&s) + offsetof (projectSettingsStorage_v2_t, settingsWords),
                 sizeof (dst->settingsWords));
    return true;
}
}   // namespace Vantu
