/*
 * Reads the kit, sound, setup, settings and pattern records out of a virtual project and tells
 * which value each holds for a given parameter. The constructor does all the reading and decoding;
 * a record that is absent or refused leaves a message in failed and its member empty. valuesOf
 * then works on those decoded copies alone: it picks the record by object kind and table row, and
 * passes sounds on to soundValues. A parameter can be stored in several records at once, so the
 * answer is a list with one labelled entry per record that holds it, and an empty list when none
 * does.
 */
#include "DeviceRecordValues.h"

#include "model/DeviceText.h"
#include "model/Sound.h"
#include "model/storage/Serializer.h"
#include "model/storage/StorageIndexTables.h"
#include "model/storage/StorageUpgrade.h"
#include "model/storage/WireFactories.h"
#include "model/tables/ParameterTable.h"

#include "VirtualProject.h"

#include <cstring>

namespace processortest
{
namespace
{
    // The type numbers readRecord takes. Sounds and sound setups are read at indexes 0 to 11, one
    // per track; the other three at index 0 only.
    constexpr std::uint8_t soundType = 4, soundSetupType = 6, kitType = 13, settingsType = 24, patternType = 37;

    juce::String nameOf (const char (&bytes)[16])
    {
        // A name that fills all 16 bytes has no terminator, so the length is bounded by the array.
        // Upper case makes names that differ only in case compare equal.
        return decodeDeviceText (std::string (bytes, strnlen (bytes, 16))).toUpperCase();
    }

    HeldValue number (const char* record, int value)
    {
        // An entry carries either a number or a text; the empty last member marks this one as a
        // number.
        return { record, value, std::nullopt };
    }

    // The setup's own fields (the modulation apart) by identifier, of a setup
    // record or a sound record as the reader gave it: both name them alike.
    template <typename Record>
    std::optional<int> setupField (const Record& s, const juce::String& id)
    {
        if (id == "Sound_Tags")
            return static_cast<int> (s.tags);
        // Read as signed: a stored byte of 0xFF gives -1, not 255.
        if (id == "Sound_MachineType")
            return static_cast<std::int8_t> (s.machineType);
        const std::pair<const char*, int> bytes[] = {
            { "Sound_VelocityVolMode", s.velocityVolMode },
            { "Sound_FilterKeyTracking", s.filterKeyTracking },
            { "Sound_PitchBendDepth", s.pitchbendDepth },
            { "Sound_Transpose", s.transpose },
            { "Sound_PlayMode", s.playMode },
            { "Sound_MonoNotePriority", s.monoNotePriority },
            { "Sound_Portamento_Amount", s.portamentoAmount },
            { "Sound_Portamento_Type", s.portamentoType },
            { "Sound_Portamento_Style", s.portamentoStyle },
            { "Sound_Portamento_Slope", s.portamentoSlope },
            { "Sound_Portamento_Gating", s.portamentoGating },
        };
        for (const auto& [name, value] : bytes)
            if (id == name)
                return value;
        // No value means the identifier is not one of these fields, which the caller must tell
        // apart from a field that holds 0.
        return std::nullopt;
    }

    // The modulation source and slot of a depth or destination identifier.
    struct ModulationEntry
    {
        // A source of -1 means the identifier has nothing to do with modulation; callers test for
        // that before they index with source and slot.
        int source = -1, slot = -1;
        bool destination = false;
    };
    ModulationEntry modulationEntryOf (const juce::Identifier& id)
    {
        // The identifier is not parsed but compared with the ones the sound model generates for
        // each of the 5 x 4 pairs, so the two can't drift apart in spelling.
        for (int source = 0; source < 5; ++source)
            for (int slot = 0; slot < 4; ++slot)
            {
                if (id == Vantu::Sound::modulationDepthId (source, slot))
                    return { source, slot, false };
                if (id == Vantu::Sound::modulationDestinationId (source, slot))
                    return { source, slot, true };
            }
        return {};
    }
}   // namespace

DeviceRecordValues::DeviceRecordValues (const fhemu::VirtualProject& project)
{
    const auto read = [&] (std::uint8_t type, std::uint16_t index, const char* what) {
        auto bytes = project.readRecord (type, index);
        if (! bytes)
            failed.push_back (std::string ("the device holds no ") + what);
        return bytes;
    };

    if (const auto bytes = read (kitType, 0, "kit"))
    {
        auto stored = Vantu::makeSharedKitStorage (bytes->data(), bytes->size());
        auto record = std::make_unique<Vantu::kitData_t>();
        // Fields the reader doesn't write stay 0.
        std::memset (record.get(), 0, sizeof (*record));
        // The order matters: the upgrade changes the stored bytes in place, and the reader runs
        // only if it succeeded.
        if (Vantu::upgradeKitStorage (stored.get()) && Vantu::Serializer::readKit (record.get(), stored.get()))
            kit = std::move (record);
        else
            failed.push_back ("the kit record was refused");
    }
    for (std::uint16_t t = 0; t < 12; ++t)
    {
        // Tracks count from 0 in the arrays and from 1 in messages: t = 0 is T1.
        const auto track = "T" + std::to_string (t + 1);
        if (const auto bytes = read (soundType, t, "sound"))
        {
            auto stored = Vantu::makeSharedSoundStorage (bytes->data(), bytes->size());
            auto record = std::make_unique<Vantu::soundData_t>();
            std::memset (record.get(), 0, sizeof (*record));
            if (Vantu::upgradeSoundStorage (stored.get()) && Vantu::Serializer::readSound (record.get(), stored.get()))
                sounds[t] = std::move (record);
            else
                failed.push_back ("the sound record of " + track + " was refused");
        }
        // The setup goes through no upgrade or serializer and is copied as stored, which is why
        // soundValues has to convert its modulation destinations and depths itself.
        if (const auto bytes = read (soundSetupType, t, "sound setup"))
            setups[t] = *Vantu::makeSharedSoundSetup (bytes->data(), bytes->size());
    }
    if (const auto bytes = read (settingsType, 0, "settings"))
    {
        auto stored = Vantu::makeSharedProjectSettings (bytes->data(), bytes->size());
        auto record = std::make_unique<Vantu::projectSettingsData_t>();
        std::memset (record.get(), 0, sizeof (*record));
        if (Vantu::Serializer::readSettings (record.get(), stored.get()))
            settings = std::move (record);
        else
            failed.push_back ("the settings record was refused");
    }
    if (const auto bytes = read (patternType, 0, "pattern settings"))
        patternMuteMask = Vantu::makeSharedPatternSettings (bytes->data(), bytes->size())->trackMuteMask;
}

std::vector<HeldValue> DeviceRecordValues::valuesOf (DataObjectKind kind, const MachineDataObject& object, int track,
                                                     const juce::Identifier& id) const
{
    const auto* info = object.getParameterInfos().find (id);
    // An identifier without parameter info gets row and track -1, which match no row or track test
    // below, so it ends with an empty list unless it is matched by name.
    const int row = info != nullptr ? info->tableIndex : -1;
    const int infoTrack = info != nullptr ? info->track : -1;
    std::vector<HeldValue> out;
    switch (kind)
    {
        case DataObjectKind::sound: return soundValues (object, track, id);
        case DataObjectKind::fx:
            // The row test comes first because a row above 0 also proves that info isn't null. The
            // slot counts only if the table assigns it this very row.
            if (kit != nullptr && row > 0 && getFxSlotParameter (info->slot) == row)
                out.push_back (number ("kit", kit->fxParams[info->slot]));
            break;
        case DataObjectKind::kit:
            // Levels accept tracks 0 to 12, one more than the mutes, which have a bit for tracks 0
            // to 11. A set mute bit is given as 256: with a mask of 0b101, track 2 gives 256 and
            // track 1 gives 0.
            if (id.toString() == "Kit_Name" && kit != nullptr)
                out.push_back ({ "kit", std::nullopt, nameOf (kit->name) });
            else if (row == 10 && kit != nullptr && infoTrack >= 0 && infoTrack <= 12)
                out.push_back (number ("kit", kit->trackLevel[infoTrack]));
            else if (row == 9 && patternMuteMask && infoTrack >= 0 && infoTrack < 12)
                out.push_back (number ("pattern", ((*patternMuteMask >> infoTrack) & 1) != 0 ? 256 : 0));
            break;
        case DataObjectKind::settings:
            if (settings == nullptr)
                break;
            // Row 10 is answered here from the settings' own levels, not the kit's, so the object
            // kind decides which record a shared row number means.
            if (row == 15)
                out.push_back (number ("settings", settings->activeEditTrack));
            else if (row == 8 && infoTrack >= 0 && infoTrack < 12)
                out.push_back (number ("settings", ((settings->trackMuteMask >> infoTrack) & 1) != 0 ? 256 : 0));
            else if (row == 10 && infoTrack >= 0 && infoTrack <= 12)
                out.push_back (number ("settings", settings->trackLevel[infoTrack]));
            else if (row == 16)
                out.push_back (number ("settings", settings->globalLevels));
            break;
    }
    return out;
}

std::vector<HeldValue> DeviceRecordValues::soundValues (const MachineDataObject& sound, int track,
                                                        const juce::Identifier& id) const
{
    std::vector<HeldValue> out;
    // The arrays below are indexed by track without another check.
    if (track < 0 || track >= 12)
        return out;
    const auto t = static_cast<std::size_t> (track);
    const auto text = id.toString();
    // The sound's own record and the kit's copy of it, then its setup record.
    const std::pair<const char*, const Vantu::soundData_t*> records[] = { { "sound", sounds[t].get() },
                                                                          { "kit", kit ? &kit->sounds[t] : nullptr } };

    if (text == "Sound_Name")
    {
        for (const auto& [what, s] : records)
            if (s != nullptr)
                out.push_back ({ what, std::nullopt, nameOf (s->name) });
        if (setups[t])
            out.push_back ({ "setup", std::nullopt, nameOf (setups[t]->name) });
        return out;
    }

    if (const auto entry = modulationEntryOf (id); entry.source >= 0)
    {
        for (const auto& [what, s] : records)
            if (s != nullptr)
            {
                const auto& m = s->modulation[entry.source][entry.slot];
                // A destination is given as its slot times 256, so slot 5 reads as 1280; a depth
                // is given as it is.
                out.push_back (number (what, entry.destination ? m.slot * 256 : m.depth));
            }
        if (setups[t])
        {
            // The setup stores a destination as an index of its own, which slotOf turns into the
            // slot the other records use, so that the entries can be compared. The depth is reread
            // as signed 16 bits: 0xFFFF becomes -1.
            const auto m = setups[t]->modulation[entry.source][entry.slot];
            out.push_back (number ("setup",
                                   entry.destination
                                       ? Vantu::indexTables::slotOf (Vantu::indexTables::sound, m.destination) * 256
                                       : static_cast<std::int16_t> (m.depth)));
        }
        return out;
    }

    // A parameter of the table lies in its slot where the record's machine gives the slot that row.
    if (const auto* info = sound.getParameterInfos().find (id); info != nullptr && info->tableIndex > 0)
    {
        // Each record is tested with its own machine type, so the sound and the kit's copy can
        // disagree: if only one has a machine that puts this row in the slot, only that one gives
        // an entry.
        for (const auto& [what, s] : records)
            if (s != nullptr && info->slot >= 0
                && getSoundSlotParameter (info->slot, s->machineType) == info->tableIndex)
                out.push_back (number (what, s->params[info->slot]));
    }
    else
    {
        for (const auto& [what, s] : records)
            if (s != nullptr)
                if (const auto value = setupField (*s, text))
                    out.push_back (number (what, *value));
    }
    // The setup is asked in both cases, since a parameter found in the table may also be one of
    // its fields.
    if (setups[t])
    {
        if (const auto value = setupField (*setups[t], text))
            out.push_back (number ("setup", *value));
        else if (text == "Sound_FilterEnvRestart")   // a parameter of its own that the setup shows too
            out.push_back (number ("setup", (setups[t]->envResetMask & 0x02) != 0 ? 256 : 0));
    }
    return out;
}
}   // namespace processortest
