/*
 * Holds a project as plain values and encodes them into the records a device would answer with.
 * serve() builds the records from the values as they are at that moment, so a test changes fields
 * first and serves afterwards; a later change needs another call. Sound, sound setup and kit
 * records draw on the same names and machine types, which keeps them in agreement. The active edit
 * track and the mutes travel in the settings records, while the levels are in the kit.
 */
#pragma once

// Records of a small virtual project for the standalone tests, served by the
// emulator's read responder: a kit whose twelve sounds agree with the sound and
// sound setup records, settings, a sound pool, library banks and pattern mutes.
#include "engine/FhAsyncDataWorker.h"
#include "model/storage/RecordWriters.h"
#include "model/storage/WireFactories.h"

#include "EmulatorReadResponder.h"
#include "EmulatorRecords.h"

#include <cstring>
#include <string>
#include <vector>

namespace standalonetest
{
namespace rec = fhemu::records;

// The per-track lists need at least twelve entries, since the encoders index them for tracks 0 to
// 11 without a check.
struct ProjectRecords
{
    std::string kitName = "LIVE SET";
    std::vector<std::string> soundNames;      // per track
    std::vector<std::uint8_t> machineTypes;   // per track
    std::vector<int> levels;                  // per track (0..127), then the effects track
    std::uint8_t activeEditTrack = 3;
    // Bit n stands for track n counted from 0: 0x0005 has bits 0 and 2 set, which mutes T1 and T3.
    std::uint16_t muteMask = 0x0005;
    // Bits 0 and 11 are set, for T1 and T12.
    std::uint16_t patternMuteMask = 0x0801;
    // Used pool positions (0-based) and library slots, with their names and machine types.
    struct Listed
    {
        int position;
        std::uint8_t machineType;
        std::string name;
    };
    std::vector<Listed> pool { { 4, 2, "POOLKICK" } };
    // Slots 1 to 4 are A002 to A005, and 512 is 2 * 256, the first slot of bank C.
    std::vector<Listed> library {
        { 1, 5, "LIB1" }, { 2, 5, "LIB2" }, { 3, 6, "LIB3" }, { 4, 7, "LIB4" }, { 512, 0, "KICKC" }
    };

    ProjectRecords()
    {
        // Each track gets a name, type and level of its own, so a reader that mixes up tracks
        // gives a visibly wrong result.
        for (int t = 0; t < 12; ++t)
        {
            soundNames.push_back ("SOUND " + std::to_string (t + 1));
            machineTypes.push_back (static_cast<std::uint8_t> (t));
            levels.push_back (100 - t);
        }
        // The thirteenth level lands in trackLevel[12] of the kit, the effects track's place.
        levels.push_back (90);
    }

    std::vector<std::uint8_t> soundBytes (int track) const
    {
        return rec::sound (rec::newestSoundVersion, soundNames[std::size_t (track)], machineTypes[std::size_t (track)]);
    }

    std::vector<std::uint8_t> soundSetupBytes (int track) const
    {
        rec::SoundSetup setup;
        setup.track = static_cast<std::uint16_t> (track);
        setup.machineType = machineTypes[std::size_t (track)];
        setup.name = soundNames[std::size_t (track)];
        return rec::encodeSoundSetup (setup);
    }

    std::vector<std::uint8_t> kitBytes() const
    {
        Vantu::kitStorageContainer_t kit;
        // Zeroing first gives the unset fields, and the rest of a name shorter than 16 bytes, a
        // known value in the encoded record.
        std::memset (&kit, 0, sizeof (kit));
        kit.version = rec::newestKitVersion;
        std::memcpy (kit.v7.name, kitName.data(), std::min<std::size_t> (16, kitName.size()));
        // The factor 256 limits levels to 127: that gives 32512, while 128 would give 32768, one
        // more than an int16 holds.
        for (std::size_t t = 0; t < levels.size(); ++t)
            kit.v7.trackLevel[t] = static_cast<std::int16_t> (levels[t] * 256);
        for (int t = 0; t < 12; ++t)
        {
            // The kit's copy of a sound is decoded from the same bytes that are served as that
            // track's sound record, so the two cannot differ.
            const auto bytes = soundBytes (t);
            kit.v7.sounds[t] = Vantu::makeSharedSoundStorage (bytes.data(), bytes.size())->v5;
        }
        // Storing -1 sets every bit of the mask.
        kit.v7.track_mute_from_main_mask = -1;
        kit.v7.track_mute_from_fx_mask = -1;
        return Vantu::writeKitStorage (kit);
    }

    std::vector<std::uint8_t> poolBytes() const
    {
        FhAsyncSoundPoolListing listing {};
        // 255 marks a position as empty. Zeros would not do, because 0 is a real machine type, the
        // one KICKC has in the library.
        for (auto& e : listing.entries)
            e.machineType = 255;
        for (const auto& p : pool)
        {
            auto& e = listing.entries[std::size_t (p.position)];
            e.machineType = p.machineType;
            std::memcpy (e.name, p.name.data(), std::min<std::size_t> (16, p.name.size()));
        }
        return Vantu::writeSoundPoolListing (listing);
    }

    std::vector<std::uint8_t> bankBytes (int bank) const
    {
        FhAsyncSoundBankListing listing {};
        for (int i = 0; i < 256; ++i)
        {
            listing.entries[std::size_t (i)].machineType = 255;
            // The number runs on across the banks: entry 0 of bank 2 is 512, and the last entry of
            // bank 7 is 2047.
            listing.entries[std::size_t (i)].number = static_cast<std::uint16_t> (bank * 256 + i);
        }
        for (const auto& l : library)
        {
            // The quotient picks the bank and the remainder the entry, so 512 is skipped except in
            // bank 2, where it fills entry 0.
            if (l.position / 256 != bank)
                continue;
            auto& e = listing.entries[std::size_t (l.position % 256)];
            e.machineType = l.machineType;
            std::memcpy (e.name, l.name.data(), std::min<std::size_t> (16, l.name.size()));
        }
        return Vantu::writeSoundBankListing (listing);
    }

    // Serves every record through the responder.
    void serve (fhemu::EmulatorReadResponder& r) const
    {
        r.setRecord (AsyncDataType::kit, 0, kitBytes());
        for (int t = 0; t < 12; ++t)
        {
            // Sounds and setups are keyed by track, and the bank listings below by bank number;
            // the other records exist once, under index 0.
            r.setRecord (AsyncDataType::sound, static_cast<std::uint16_t> (t), soundBytes (t));
            r.setRecord (AsyncDataType::soundSetup, static_cast<std::uint16_t> (t), soundSetupBytes (t));
        }
        r.setRecord (AsyncDataType::projectSettings, 0, rec::projectSettings (activeEditTrack, muteMask));
        r.setRecord (AsyncDataType::soundPoolListing, 0, poolBytes());
        for (int bank = 0; bank < 8; ++bank)
            r.setRecord (AsyncDataType::soundBankListing, static_cast<std::uint16_t> (bank), bankBytes (bank));
        r.setRecord (AsyncDataType::patternSettings, 0, Vantu::writePatternSettings ({ patternMuteMask }));
    }
};
}   // namespace standalonetest
