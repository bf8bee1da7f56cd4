/*
 * Holds the state of an emulated device in memory: a kit of twelve track sounds, project settings,
 * a sound pool, a sound library and a total-recall session. Transactions from the host enter
 * through apply, which hands them to a handler by command; the handler checks sizes and ranges,
 * changes the state and returns the notifications to send back. Reads encode the same state
 * through readRecord, and readAnswered then moves the total-recall state on. The setters play
 * changes made at the device and return what to announce. The handlers run under the mutex apply
 * has locked, so they must not call the locking public methods.
 */
#include "VirtualProject.h"

#include "DeviceParameterTable.h"
#include "EmuLog.h"

#include <algorithm>

namespace fhemu
{
namespace
{
    using records::Sound;

    // Tags by number: kick 0, snare 1, clap 3, percussion 5, hi-hat 6, cymbal 7,
    // synth 9, bass 10, lead 11, pad 12, chord 14, electronic 16, vintage 26.
    constexpr std::uint32_t tag (int n)
    {
        // Sets bit n, so tags combine with |: tag (0) | tag (16) is 0x00010001. The unsigned 1
        // keeps tag (31) well defined; n must stay within 0 to 31.
        return 1u << n;
    }

    // The starting sound of one track, plus its level, which is kept in the kit and the settings
    // and not in the sound.
    struct TrackSound
    {
        int machineType;
        const char* name;
        std::uint32_t tags;
        int level;
    };

    // The row number is the track number: row 2 becomes the third track. The constructor loads
    // these rows without asking machineAllowedOnTrack, so a new row has to name a machine its
    // track can run.
    const TrackSound demoTracks[VirtualProject::numTracks] = {
        { 0, "DEEP KICK", tag (0) | tag (16), 28000 },
        { 1, "CRISP SNARE", tag (1), 25600 },
        { 7, "VINTAGE CLAP", tag (3) | tag (26), 22000 },
        { 3, "CARBON CONGA", tag (5), 20000 },
        { 2, "ALLOY CRASH", tag (7), 18000 },
        { 4, "SUB BASS", tag (9) | tag (10), 27000 },
        { 5, "GLASS CHORD", tag (9) | tag (14), 21000 },
        { 38, "SWARM PAD", tag (9) | tag (12), 19000 },
        { 8, "ANALOG BD", tag (0), 26000 },
        { 15, "ANALOG SD", tag (1) | tag (26), 24000 },
        { 20, "DUAL LEAD", tag (9) | tag (11), 23000 },
        { 22, "CLOSED HAT", tag (6), 20500 },
    };

    // As a track's entry but without a level, since loading a stored sound leaves the track's
    // level alone.
    struct StoredSound
    {
        int machineType;
        const char* name;
        std::uint32_t tags;
    };

    // What the library banks hold: bank b, position p gets entry (b * 7 + p) % count
    // for the first positions of each bank.
    const StoredSound storedSounds[] = {
        { 0, "BOOM KICK", tag (0) },
        { 9, "CLASSIC BD", tag (0) | tag (26) },
        { 1, "RIM SNARE", tag (1) },
        { 14, "HARD SD", tag (1) },
        { 31, "TIGHT HAT", tag (6) },
        { 24, "WIDE CYMBAL", tag (7) },
        { 4, "ROUND BASS", tag (9) | tag (10) },
        { 5, "MINOR STAB", tag (9) | tag (14) },
        { 36, "TOY BELL", tag (9) },
        { 37, "BIT LEAD", tag (9) | tag (11) },
        { 20, "ACID LINE", tag (9) | tag (10) },
        { 3, "WOOD BLOCK", tag (5) },
    };
    // Adding or removing a row changes this count and with it the remainder that picks the sounds,
    // so the contents of many filled library positions shift.
    constexpr int numStoredSounds = static_cast<int> (sizeof (storedSounds) / sizeof (storedSounds[0]));
    // One number per bank, in bank order; bank 6 stays empty, and no number may exceed bankSize or
    // the fill would run into the next bank.
    constexpr int filledPerBank[VirtualProject::numBanks] = { 40, 24, 12, 6, 3, 1, 0, 2 };

    // Library slots beyond the plain fill: holes between used slots, a machine that
    // runs on no track, the last tags and write protection outside the factory sounds.
    struct SpecialSlot
    {
        // Counted through the whole library, not within a bank.
        int slot;
        int machineType;   // -1: the slot is emptied
        const char* name;
        std::uint32_t tags;
        bool writeProtected;
    };
    // Applied after the plain fill, so these rows win. Slots 6, 13 and 21 punch holes into the 40
    // sounds of the first bank, and 40 to 42 follow directly after them.
    const SpecialSlot specialSlots[] = {
        { 6, -1, "", 0, false },
        { 13, -1, "", 0, false },
        { 21, -1, "", 0, false },
        { 40, 21, "CLASSIC CLAP", tag (3) | tag (31), false },
        { 41, 5, "FAVOURITE LOOP", tag (9) | tag (29) | tag (30) | tag (31), false },
        { 42, 8, "EPIC FAIL BD", tag (0) | tag (27) | tag (28), true },
        { 256 + 3, 1, "LOCKED SNARE", tag (1) | tag (30), true },
    };

    // The filter envelope's reset is one setting of a sound that both its
    // records show: as the parameter word of its slot, and as a bit of the
    // setup's envelope reset mask.
    constexpr int filterEnvResetSlot = 36;
    // Whoever changes one of the two must change the other: storeSoundWord carries the word into
    // the mask, applySoundSetupWrite carries the mask into the word. Otherwise a sound read and a
    // setup read would disagree.
    constexpr std::uint8_t filterEnvResetBit = 0x02;

    // Does no bounds check, so the caller must have made sure that at + 2 bytes exist.
    std::uint16_t word (const Bytes& b, std::size_t at)
    {
        return wire::get16 (&b[at]);
    }

    // Stops at the first zero byte, after 16 characters or at the end of the buffer, whichever
    // comes first. A name that fills all 16 bytes therefore needs no terminator, and a leading
    // zero gives an empty name.
    std::string deviceName (const Bytes& b, std::size_t at)
    {
        std::string name;
        for (std::size_t i = at; i < std::min (b.size(), at + 16) && b[i] != 0; ++i)
            name.push_back (static_cast<char> (b[i]));
        return name;
    }

    // Out-of-range values are pulled to the nearest limit, not refused. std::clamp needs minimum
    // to be no greater than maximum.
    int clampTo (const params::Range& r, int value)
    {
        return std::clamp (value, r.minimum, r.maximum);
    }

    // Used for log text; the command itself is chosen by number in apply and applyStorageCommand.
    const char* commandName (std::uint8_t command)
    {
        switch (command)
        {
            case 0x42: return "remove";
            case 0x43: return "load";
            case 0x44: return "save";
            case 0x45: return "copy";
            default: return "?";
        }
    }
}   // namespace

// Builds a complete sound from a machine type: fixed setup values, then the machine's default for
// each parameter word. The name is cut to 16 characters. setup.track is left as it is in a new
// Sound, so a caller that puts the result on a track must set it.
records::Sound makeDefaultSound (int machineType, const std::string& name, std::uint32_t tags)
{
    Sound s;
    s.setup.name = name.substr (0, 16);
    s.setup.tags = tags;
    s.setup.machineType = static_cast<std::uint8_t> (machineType);
    s.setup.velocityVolMode = 2;
    s.setup.transposable = 1;
    s.setup.pitchBendDepth = 2;
    s.setup.playMode = 2;
    s.setup.portamentoAmount = 100;
    s.setup.portamentoSlope = 1;
    // Words and slots are numbered differently, so the word is first turned into its slot. The
    // machine type matters because the same slot can have another range and default on another
    // machine.
    for (int w = 0; w < 54; ++w)
        s.words[static_cast<std::size_t> (w)] = static_cast<std::int16_t> (
            params::soundSlotRange (params::soundSlotOfWord (w), machineType).defaultValue);
    return s;
}

// Builds the fixed demo content without taking the lock, as no other thread can know the object
// yet. The order matters: the MIDI blocks copy words from the finished track sounds, and the
// special library slots overwrite the plain fill.
VirtualProject::VirtualProject()
    : settingsRecord (records::defaultProjectSettings()), library (librarySize), libraryFlags (librarySize, 0)
{
    kitRecord.name = "NIGHT DRIVE";
    for (int t = 0; t < numTracks; ++t)
    {
        const auto& d = demoTracks[t];
        auto& s = kitRecord.sounds[static_cast<std::size_t> (t)];
        s = makeDefaultSound (d.machineType, d.name, d.tags);
        // The sound has to name the track it sits on, which makeDefaultSound cannot know.
        s.setup.track = static_cast<std::uint16_t> (t);
        // A little character per track: a darker filter on the synths, pan spread.
        s.words[28] = static_cast<std::int16_t> (params::soundSlotRange (28, d.machineType).defaultValue - 512 * t);
        // Even tracks go below 16384 and odd ones above it, by 1024 times t % 4: track index 1
        // gets 17408, index 2 gets 14336, index 3 gets 19456, and index 4 is back at 16384.
        s.words[46] = static_cast<std::int16_t> (16384 + (t % 2 == 0 ? -1 : 1) * 1024 * (t % 4));
        kitRecord.trackLevel[static_cast<std::size_t> (t)] = static_cast<std::int16_t> (d.level);
        // The settings keep their own copy of the level. Both start equal but then change apart: a
        // kit parameter write touches the kit's value, a settings parameter write this one. The
        // offset counts bytes, hence 2 per track.
        records::putWord (settingsRecord, records::settingsAt::trackLevel + 2 * std::size_t (t),
                          static_cast<std::uint16_t> (d.level));
    }
    // The levels have one entry more than there are tracks, which is why level writes accept index
    // 12 while mutes stop at 11.
    kitRecord.trackLevel[12] = 25600;

    // The same word-to-slot step as for sounds, but effect ranges do not depend on a machine.
    for (int w = 0; w < 67; ++w)
        kitRecord.fxWords[static_cast<std::size_t> (w)] = static_cast<std::int16_t> (
            params::fxSlotRange (params::fxSlotOfWord (w)).defaultValue);
    // Reads kitRecord.sounds at the same index, so the track loop above must have run first.
    for (std::size_t t = 0; t < kitRecord.midiWords.size(); ++t)
    {
        auto& m = kitRecord.midiWords[t];
        for (int w = 0; w < 17; ++w)   // the LFO pages as a sound's
            m[static_cast<std::size_t> (w)] = kitRecord.sounds[t].words[static_cast<std::size_t> (w)];
        // The channel counts from zero and sits in the high byte: track index 3 gives 768, or
        // 0x0300.
        m[17] = static_cast<std::int16_t> (256 * t);   // MIDI channel of the track
        m[21] = 8192;                                  // pitch bend centre
        // The controller number sits in the high byte too. The highest, 77 * 256 = 19712, still
        // fits a signed 16-bit word.
        for (std::size_t i = 0; i < 8; ++i)
            m[33 + i] = static_cast<std::int16_t> ((70 + i) * 256);   // CC 70 to 77
    }
    constexpr std::uint16_t trigValues[4][4] = {
        { 9, 12, 14, 15 }, { 32, 64, 96, 127 }, { 32, 64, 96, 127 }, { 32, 64, 96, 127 }
    };
    for (std::size_t i = 0; i < 4; ++i)
    {
        kitRecord.trigs[i].trig = 1;
        // Gives 0, 0, 8 and 16 for the four entries.
        kitRecord.trigs[i].paramIndex = i >= 2 ? static_cast<std::uint8_t> (i == 2 ? 8 : 16) : 0;
        for (std::size_t v = 0; v < 4; ++v)
            kitRecord.trigs[i].values[v] = trigValues[i][v];
    }

    settingsRecord[records::settingsAt::activeEditTrack] = 0;
    // Bit t stands for track index t, so 0x0010 is bit 4, the fifth track. The pattern mask below
    // uses the same bit order but lives outside the settings record and is read as a record of its
    // own.
    records::putWord (settingsRecord, records::settingsAt::muteMask, 0x0010);   // T5 muted
    patternMask = 0x0800;                                                       // T12 muted in the pattern

    // Fills pool positions 0, 3, 6, 9, 12 and 15 and leaves gaps between them. Stepping by 5
    // through twelve tracks gives rows 0, 5, 10, 3, 8 and 1, so p = 3 puts "CARBON CONGA 4" at
    // position 9.
    for (int p = 0; p < 6; ++p)
    {
        const auto& d = demoTracks[(p * 5) % numTracks];
        pool[static_cast<std::size_t> (p * 3)] = makeDefaultSound (
            d.machineType, std::string (d.name) + " " + std::to_string (p + 1), d.tags);
    }
    for (int bank = 0; bank < numBanks; ++bank)
        for (int p = 0; p < filledPerBank[bank]; ++p)
        {
            // The factor 7 makes banks start with different sounds: bank 0 starts at row 0, bank 1
            // at row 7 ("MINOR STAB"), bank 2 at 14 % 12 = 2 ("RIM SNARE").
            const auto& d = storedSounds[(bank * 7 + p) % numStoredSounds];
            const int slot = bank * bankSize + p;
            library[static_cast<std::size_t> (slot)] = makeDefaultSound (d.machineType, d.name, d.tags);
            // Flag 1 goes to the first four slots of bank 0 and comes out in the flag field of the
            // bank listing.
            libraryFlags[static_cast<std::size_t> (slot)] = bank == 0 && p < 4 ? 1 : 0;   // factory sounds
        }
    for (const auto& special : specialSlots)
    {
        // A negative machine type empties the slot. Slot 6, for example, was just given "ROUND
        // BASS" by the fill and loses it here.
        auto& stored = library[static_cast<std::size_t> (special.slot)];
        if (special.machineType < 0)
            stored.reset();
        else
            stored = makeDefaultSound (special.machineType, special.name, special.tags);
        libraryFlags[static_cast<std::size_t> (special.slot)] = special.writeProtected ? 1 : 0;
    }

    sessionId = 0x2F5A1C07;
    // Starting in an active session means that an image write is stored without a state
    // notification until a total-recall command changes the state.
    recallState = sessionActive;
    // A repeatable pattern that lets a shifted or cut transfer show up: the bytes run 7, 38, 69
    // and so on, and 31 being odd, 256 neighbouring bytes hold 256 different values. That the
    // image is not empty also decides how recallRequest is answered.
    image.resize (4096);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t> ((i * 31 + 7) & 0xFF);
}

// Lists count consecutive positions starting at first. The caller holds the lock and must pass a
// range that lies inside the chosen store, as positions are not checked here.
Bytes VirtualProject::listing (int first, int count, bool isLibrary) const
{
    std::vector<records::ListingEntry> entries (static_cast<std::size_t> (count));
    for (int i = 0; i < count; ++i)
    {
        const int n = first + i;
        auto& e = entries[static_cast<std::size_t> (i)];
        // The number runs through the whole store, so the first entry of bank 1 carries bankSize
        // and not 0.
        e.number = static_cast<std::uint16_t> (n);
        const auto& stored = isLibrary ? library[static_cast<std::size_t> (n)] : pool[static_cast<std::size_t> (n)];
        // An empty position keeps its entry, with just number and flag filled in, so a listing has
        // count entries however few sounds there are.
        if (stored)
        {
            e.machineType = stored->setup.machineType;
            e.tags = stored->setup.tags;
            e.name = stored->setup.name;
        }
        e.flag = isLibrary ? libraryFlags[static_cast<std::size_t> (n)] : 0;
    }
    return records::encodeListing (entries);
}

// Encodes the record under the lock, so an answer cannot mix values from before and after a write.
// An unknown type, or an index the type does not have, gives nullopt. The total-recall switch set
// by setImageReadsAnswered is not looked at here; that is what answersRead reports.
std::optional<Bytes> VirtualProject::readRecord (std::uint8_t dataType, std::uint16_t index) const
{
    std::lock_guard<std::mutex> sl (lock);
    switch (dataType)
    {
        case sound:
            if (index < numTracks)
                return records::encodeSound (kitRecord.sounds[index]);
            break;
        case soundSetup:
            if (index < numTracks)
            {
                // Works on a copy and stamps it with the track that was asked for.
                auto setup = kitRecord.sounds[index].setup;
                setup.track = index;
                return records::encodeSoundSetup (setup);
            }
            break;
        case kit:
            if (index == 0)
                return records::encodeKit (kitRecord);
            break;
        case projectSettings:
            if (index == 0)
                return settingsRecord;
            break;
        // An empty image is still returned as a record of zero bytes, which is not the same as
        // nullopt.
        case totalRecallImage:
            if (index == 0)
                return image;
            break;
        case soundPoolListing:
            if (index == 0)
                return listing (0, poolSize, false);
            break;
        // The index is the bank number here, turned into the bank's first slot.
        case soundBankListing:
            if (index < numBanks)
                return listing (index * bankSize, bankSize, true);
            break;
        case totalRecallSessionId:
            if (index == 0)
                return records::encodeSessionId (sessionId);
            break;
        case patternSettings:
            if (index == 0)
                return records::encodePatternSettings (patternMask);
            break;
        default: break;
    }
    return std::nullopt;
}

// Takes one transaction from the host and picks the handler by command, holding the lock until the
// handler is done. The result is what the caller should announce; a stored parameter write returns
// an empty list, and so does a refused one, which differs just by its log line.
std::vector<DeviceNotification> VirtualProject::apply (const RecordedTransaction& t)
{
    std::lock_guard<std::mutex> sl (lock);
    switch (t.header.command)
    {
        case 0x10: return applyWrite (t);
        // One command number serves two purposes: with the subtype sound it resets a track, with
        // another it empties a position in the pool or library, and applyStorageCommand then
        // checks the area.
        case 0x42:
            if (t.header.subType == sound)
                return applyClearSound (t);
            return applyStorageCommand (t);
        case 0x43:
        case 0x44:
        case 0x45: return applyStorageCommand (t);
        case 0x50: return applyTotalRecallCommand (t.payload);
        default:
            log (LogLevel::debug, "project: command " + std::to_string (t.header.command) + " not handled");
            return {};
    }
}

// Splits writes by data type. Payload sizes are checked before bytes are read, since word does no
// check itself.
VirtualProject::Notifications VirtualProject::applyWrite (const RecordedTransaction& t)
{
    const auto& p = t.payload;
    const auto type = t.header.subType;
    switch (type)
    {
        case soundParameter:
        case fxParameter:
        case kitParameter:
        case settingsParameter:
        case patternMute:
            // A parameter write is three 16-bit words: index, object id and value. Another length
            // is dropped whole.
            if (p.size() != 6)
            {
                log (LogLevel::warn,
                     "project: parameter write of type " + std::to_string (type) + " with " + std::to_string (p.size())
                         + " bytes ignored");
                return {};
            }
            return applyParameterWrite (type, word (p, 0), word (p, 2), word (p, 4));
        case soundSetup: return applySoundSetupWrite (p);
        case kitName:
            // The name field has a fixed width of 16 bytes; a shorter name ends at its first zero
            // byte.
            if (p.size() != 16)
            {
                log (LogLevel::warn, "project: kit name of " + std::to_string (p.size()) + " bytes ignored");
                return {};
            }
            kitRecord.name = deviceName (p, 0);
            log (LogLevel::info, "project: kit renamed to \"" + kitRecord.name + "\"");
            return {};
        // An image of whatever size replaces the old one, even an empty one.
        case totalRecallImage:
            image = p;
            log (LogLevel::info, "project: total-recall image of " + std::to_string (p.size()) + " bytes stored");
            // An image arriving during a recall or sync ends it: after syncHostToDevice the state
            // becomes sessionActive and the host is told. With no session the image is stored but
            // opens none, and in an active session nothing changes, so nothing is announced.
            if (recallState != noSession && recallState != sessionActive)
            {
                recallState = sessionActive;
                return { { totalRecallState, 0, 0, recallState } };
            }
            return {};
        default: log (LogLevel::debug, "project: write of data type " + std::to_string (type) + " not kept"); return {};
    }
}

// Stores one sound parameter for both host writes and setSoundParameter. The object id leads to a
// slot, which depends on the track's machine, and the slot to a word; if either step finds
// nothing, it returns false and changes nothing. A value out of range is clamped and still counts
// as stored. The caller holds the lock and has checked the track.
bool VirtualProject::storeSoundWord (int track, int objectId, int value)
{
    auto& s = kitRecord.sounds[static_cast<std::size_t> (track)];
    const int machine = s.setup.machineType;
    const auto slot = params::soundSlotOfObject (objectId, machine);
    const auto w = slot ? params::soundWordOfSlot (*slot) : std::nullopt;
    if (! w)
        return false;
    const auto stored = clampTo (params::soundSlotRange (*slot, machine), value);
    s.words[static_cast<std::size_t> (*w)] = static_cast<std::int16_t> (stored);
    // The bit follows the clamped value, so the mask agrees with the word that was really stored.
    if (*slot == filterEnvResetSlot)
        s.setup.envResetMask = static_cast<std::uint8_t> (stored != 0 ? s.setup.envResetMask | filterEnvResetBit
                                                                      : s.setup.envResetMask & ~filterEnvResetBit);
    return true;
}

// Handles the five kinds of single-value write. Nothing is changed until index and object id have
// been accepted; a write that names nothing is logged and dropped.
VirtualProject::Notifications VirtualProject::applyParameterWrite (std::uint8_t type, std::uint16_t index,
                                                                   std::uint16_t objectId, std::uint16_t rawValue)
{
    // The wire word is reread as signed: 0xFFFF becomes -1, which the range checks below then
    // clamp or refuse.
    const int value = static_cast<std::int16_t> (rawValue);
    auto refused = [&] {
        log (LogLevel::warn,
             "project: parameter write type " + std::to_string (type) + " index " + std::to_string (index) + " object "
                 + std::to_string (objectId) + " names nothing; ignored");
        return Notifications {};
    };

    switch (type)
    {
        case soundParameter:
            // The index test has to come first, because storeSoundWord uses the track as an array
            // index.
            if (index >= numTracks || ! storeSoundWord (index, objectId, value))
                return refused();
            return {};
        // The effects exist once per kit, so the index word is not looked at.
        case fxParameter:
        {
            const auto slot = params::fxSlotOfObject (objectId);
            const auto w = slot ? params::fxWordOfSlot (*slot) : std::nullopt;
            if (! w)
                return refused();
            kitRecord.fxWords[static_cast<std::size_t> (*w)] = static_cast<std::int16_t> (
                clampTo (params::fxSlotRange (*slot), value));
            return {};
        }
        case kitParameter:
            // Index numTracks is allowed here, for the extra level after the tracks.
            if (objectId != params::objectTrackLevel || index > numTracks)
                return refused();
            // 32512 is 0x7F00, the same top value as in the settings. A raw 0x7FFF is stored as
            // 32512, and 0x8000, being negative, as 0.
            kitRecord.trackLevel[index] = static_cast<std::int16_t> (std::clamp (value, 0, 32512));
            return {};
        case settingsParameter:
            if (objectId == params::objectMute && index < numTracks)
            {
                // A value other than 0 mutes. With the starting mask 0x0010, muting index 0 gives
                // 0x0011 and unmuting index 4 then gives 0x0001.
                auto mask = records::wordAt (settingsRecord, records::settingsAt::muteMask);
                mask = static_cast<std::uint16_t> (value != 0 ? mask | (1u << index) : mask & ~(1u << index));
                records::putWord (settingsRecord, records::settingsAt::muteMask, mask);
                return {};
            }
            // Solo has a mask of its own and is not written into the settings record.
            if (objectId == params::objectSolo && index < numTracks)
            {
                soloMask = static_cast<std::uint16_t> (value != 0 ? soloMask | (1u << index)
                                                                  : soloMask & ~(1u << index));
                return {};
            }
            if (objectId == params::objectTrackLevel && index <= numTracks)
            {
                records::putWord (settingsRecord, records::settingsAt::trackLevel + 2 * std::size_t (index),
                                  static_cast<std::uint16_t> (std::clamp (value, 0, 0x7F00)));
                return {};
            }
            // A mask outside 0 to 255 is refused and not clamped, since clamping would turn it
            // into a different set of bits.
            if (objectId == params::objectGlobalMode && value >= 0 && value <= 0xFF)
            {
                records::putWord (settingsRecord, records::settingsAt::globalLevels,
                                  static_cast<std::uint16_t> (value));
                return {};
            }
            // The active edit track travels as the plain index (12: the effects block).
            if (objectId == params::objectActiveTrack && value >= 0 && value <= numTracks)
            {
                settingsRecord[records::settingsAt::activeEditTrack] = static_cast<std::uint8_t> (value);
                return {};
            }
            // Reached when no object id above matched, or one did but its index or value was out
            // of range.
            return refused();
        case patternMute:
            if (objectId != params::objectPatternMute || index >= numTracks)
                return refused();
            // Independent of the mute mask in the settings: a track can be muted in one and not in
            // the other.
            patternMask = static_cast<std::uint16_t> (value != 0 ? patternMask | (1u << index)
                                                                 : patternMask & ~(1u << index));
            return {};
        default: return refused();
    }
}

// Replaces a track's whole setup, then treats a changed machine type as a separate step that can
// be refused.
VirtualProject::Notifications VirtualProject::applySoundSetupWrite (const Bytes& payload)
{
    records::SoundSetup setup;
    // The track number comes out of the payload, so it can be checked only after decoding. The log
    // line below reads it again from the raw bytes, and only if there are at least two.
    if (payload.size() != records::soundSetupSize || ! records::decodeSoundSetup (payload, setup)
        || setup.track >= numTracks)
    {
        log (LogLevel::warn,
             "project: sound setup write of " + std::to_string (payload.size()) + " bytes for track "
                 + std::to_string (payload.size() >= 2 ? word (payload, 0) : -1) + " ignored");
        return {};
    }
    const int track = setup.track;
    auto& s = kitRecord.sounds[static_cast<std::size_t> (track)];
    const int newMachine = setup.machineType;
    const int oldMachine = s.setup.machineType;
    // The old machine stays in the new setup for now. If changeMachineType refuses, the track
    // keeps a machine it can run while name, tags and the other fields are already taken over.
    setup.machineType = static_cast<std::uint8_t> (oldMachine);
    s.setup = setup;
    // Carries the mask bit into the parameter word: set gives the slot's maximum, clear gives 0. A
    // mask of 0x03 has the bit set, 0x01 has not.
    if (const auto w = params::soundWordOfSlot (filterEnvResetSlot))
        s.words[static_cast<std::size_t> (*w)] = static_cast<std::int16_t> (
            (setup.envResetMask & filterEnvResetBit) != 0
                ? params::soundSlotRange (filterEnvResetSlot, oldMachine).maximum
                : 0);
    // With the machine unchanged there is nothing to announce; the setup itself is not echoed.
    return newMachine == oldMachine ? Notifications {} : changeMachineType (track, newMachine);
}

// Switches a track's machine and adapts the words that depend on it. The caller holds the lock and
// has checked the track.
VirtualProject::Notifications VirtualProject::changeMachineType (int track, int machineType)
{
    if (! params::machineAllowedOnTrack (machineType, track))
    {
        log (LogLevel::warn,
             "project: machine type " + std::to_string (machineType) + " cannot run on track "
                 + std::to_string (track + 1) + "; kept the old one");
        // Names both records of the track, so the host learns that they differ from what it asked
        // for. This serves setup writes; setMachineType makes the same test beforehand and returns
        // an empty list.
        return { { sound, static_cast<std::uint16_t> (track), 0, 0 },
                 { soundSetup, static_cast<std::uint16_t> (track), 0, 0 } };
    }
    auto& s = kitRecord.sounds[static_cast<std::size_t> (track)];
    s.setup.machineType = static_cast<std::uint8_t> (machineType);
    // A new machine starts from its own defaults.
    for (int slot = 17; slot <= 26; ++slot)
        s.words[static_cast<std::size_t> (slot)] = static_cast<std::int16_t> (
            params::soundSlotRange (slot, machineType).defaultValue);
    // These slots keep their value as far as the new machine's range allows; they are not reset
    // like 17 to 26. A slot without a word is skipped.
    for (int slot : { 27, 37, 38 })
        if (auto w = params::soundWordOfSlot (slot))
            s.words[static_cast<std::size_t> (*w)] = static_cast<std::int16_t> (
                clampTo (params::soundSlotRange (slot, machineType), s.words[static_cast<std::size_t> (*w)]));
    log (LogLevel::info,
         "project: track " + std::to_string (track + 1) + " runs " + params::machineDisplayName (machineType));
    // Announces the sound record alone; setMachineType adds the setup record itself.
    return { { sound, static_cast<std::uint16_t> (track), 0, 0 } };
}

// Resets one track. The track comes from the header's argument, and a payload means the command is
// malformed, so it is ignored.
VirtualProject::Notifications VirtualProject::applyClearSound (const RecordedTransaction& t)
{
    const int track = t.header.argument;
    if (! t.payload.empty() || track >= numTracks)
    {
        log (LogLevel::warn,
             "project: clear of track " + std::to_string (track) + " with " + std::to_string (t.payload.size())
                 + " payload bytes ignored");
        return {};
    }
    // The track keeps its machine; everything else starts again from the machine's defaults.
    auto& s = kitRecord.sounds[static_cast<std::size_t> (track)];
    // The right-hand side is built in full before s is overwritten, so the old machine type can
    // still be read from s. Level and mutes are not part of the sound and stay as they are.
    s = makeDefaultSound (s.setup.machineType, clearedSoundName, 0);
    // The fresh sound has lost its track number and needs it back.
    s.setup.track = static_cast<std::uint16_t> (track);
    log (LogLevel::info, "project: track " + std::to_string (track + 1) + " cleared");
    return { { sound, static_cast<std::uint16_t> (track), 0, 0 },
             { soundSetup, static_cast<std::uint16_t> (track), 0, 0 } };
}

// Handles remove, save, load and copy for the pool and the library. Remove takes its position from
// the header and has no payload; the others carry two 32-bit words whose meaning depends on the
// command. Only load changes a track, so only load returns notifications.
VirtualProject::Notifications VirtualProject::applyStorageCommand (const RecordedTransaction& t)
{
    const auto command = t.header.command;
    const auto area = t.header.subType;
    const auto& p = t.payload;
    const std::string what = std::string ("project: ") + commandName (command) + " (area " + std::to_string (area)
        + ")";
    if (area != soundPool && area != soundLibrary)
    {
        log (LogLevel::warn, what + " for an unknown storage area ignored");
        return {};
    }
    const bool isPool = area == soundPool;
    const int areaSize = isPool ? poolSize : librarySize;
    // Returns a reference, so that resetting or assigning the result changes the store itself. The
    // position must have been checked against areaSize before.
    auto stored = [&] (int n) -> std::optional<Sound>& {
        return isPool ? pool[static_cast<std::size_t> (n)] : library[static_cast<std::size_t> (n)];
    };

    if (command == 0x42)
    {
        const int n = t.header.argument;
        if (! p.empty() || n >= areaSize)
        {
            log (LogLevel::warn, what + " of position " + std::to_string (n) + " ignored");
            return {};
        }
        // Emptying a position that is already empty is accepted like any other.
        stored (n).reset();
        // Flags exist for the library only; the slot's flag goes with its sound.
        if (! isPool)
            libraryFlags[static_cast<std::size_t> (n)] = 0;
        log (LogLevel::info, what + ": position " + std::to_string (n) + " emptied");
        return {};
    }

    if (p.size() != 8)
    {
        log (LogLevel::warn, what + " with " + std::to_string (p.size()) + " payload bytes ignored");
        return {};
    }
    // Both words stay unsigned and are compared as such, so 0xFFFFFFFF fails the upper limit and
    // cannot slip through as -1.
    const auto first = wire::get32 (&p[0]);
    const auto second = wire::get32 (&p[4]);
    auto bad = [&] {
        log (LogLevel::warn,
             what + " with words " + std::to_string (first) + ", " + std::to_string (second) + " ignored");
        return Notifications {};
    };

    switch (command)
    {
        case 0x44:   // save: track, position
            if (first >= numTracks || second >= static_cast<std::uint32_t> (areaSize))
                return bad();
            // Takes the sound as it is now and replaces what the position held. Its setup still
            // names the track it came from.
            stored (static_cast<int> (second)) = kitRecord.sounds[first];
            log (LogLevel::info,
                 what + ": track " + std::to_string (first + 1) + " stored at " + std::to_string (second));
            return {};
        case 0x43:   // load: position, track
        {
            // The words are the other way round from save: position first, then track.
            if (second >= numTracks || first >= static_cast<std::uint32_t> (areaSize))
                return bad();
            const auto& source = stored (static_cast<int> (first));
            // An empty position must be caught before the machine is looked at. A stored sound can
            // also be meant for a machine that the target track cannot run.
            if (! source || ! params::machineAllowedOnTrack (source->setup.machineType, static_cast<int> (second)))
            {
                log (LogLevel::warn,
                     what + ": position " + std::to_string (first) + " holds no sound for track "
                         + std::to_string (second + 1));
                return {};
            }
            kitRecord.sounds[second] = *source;
            // Replaces the track number the sound was stored with: saved from index 1 and loaded
            // into index 4, it must say 4.
            kitRecord.sounds[second].setup.track = static_cast<std::uint16_t> (second);
            log (LogLevel::info,
                 what + ": \"" + source->setup.name + "\" loaded into track " + std::to_string (second + 1));
            return { { sound, static_cast<std::uint16_t> (second), 0, 0 },
                     { soundSetup, static_cast<std::uint16_t> (second), 0, 0 } };
        }
        case 0x45:   // copy from this area into the other
        {
            // The area in the header is the source, so the two positions are checked against
            // different sizes.
            const int otherSize = isPool ? librarySize : poolSize;
            if (first >= static_cast<std::uint32_t> (areaSize) || second >= static_cast<std::uint32_t> (otherSize))
                return bad();
            auto& target = isPool ? library[second] : pool[second];
            // Copies the position as it is: an empty source empties the target.
            target = stored (static_cast<int> (first));
            log (LogLevel::info, what + ": " + std::to_string (first) + " copied to " + std::to_string (second));
            return {};
        }
        default: return bad();
    }
}

// Runs the device's side of the total-recall exchange. The payload is one type byte and a 32-bit
// session id. The sync states last until the image has moved: applyWrite ends syncHostToDevice,
// readAnswered ends syncDeviceToHost.
VirtualProject::Notifications VirtualProject::applyTotalRecallCommand (const Bytes& p)
{
    if (p.size() != 5)
    {
        log (LogLevel::warn, "project: total-recall command of " + std::to_string (p.size()) + " bytes ignored");
        return {};
    }
    const std::uint8_t type = p[0];
    const std::uint32_t id = wire::get32 (&p[1]);
    Notifications out;
    // Changes the state and queues its announcement together, so the host hears of each state
    // entered this way.
    auto enter = [&] (std::uint8_t state) {
        recallState = state;
        out.push_back ({ totalRecallState, 0, 0, state });
    };
    switch (type)
    {
        case sessionAbort:   // no session any more
            sessionId = 0;
            // Without this, a new session that was asked for and then aborted would still be
            // accepted at the next id read.
            acceptAfterIdRead = false;
            enter (noSession);
            out.push_back ({ totalRecallSessionId, 0, 0, 0 });
            break;
        case newSessionRequest:   // a new session with the host's id, accepted once the host has read it
            sessionId = id;
            // Set directly and not through enter: the host is first told about the id alone, and
            // the state is announced by readAnswered once the id has been read.
            recallState = newSessionRequest;
            acceptAfterIdRead = true;
            out.push_back ({ totalRecallSessionId, 0, 0, 0 });
            break;
        case recallRequest:   // a device with a project lets the user choose; without one the host's wins
            // With the image from the constructor this waits for the user; after setImage ({}) the
            // host's project wins at once.
            enter (image.empty() ? recallHostIsMaster : recallWaitingForUser);
            break;
        case syncHostToDevice:   // the host's image follows as a write
            enter (syncHostToDevice);
            break;
        case syncDeviceToHost:   // the host reads the device's image next
            enter (syncDeviceToHost);
            break;
        default:
            log (LogLevel::warn, "project: total-recall command " + std::to_string (type) + " not known; ignored");
            return {};
    }
    // Another session's id is logged but does not stop the command; the state set above stands.
    // Abort and new session are left out, as they have just set the id themselves.
    if (type != sessionAbort && type != newSessionRequest && id != sessionId)
        log (LogLevel::info,
             "project: total-recall command " + std::to_string (type) + " names session " + std::to_string (id)
                 + ", the device's is " + std::to_string (sessionId));
    log (LogLevel::info,
         "project: total-recall command " + std::to_string (type) + " with id " + std::to_string (id) + ", state "
             + std::to_string (recallState));
    return out;
}

// Takes the steps that depend on the host having received an answer, so it belongs after the read
// has been answered. With a new session pending, the first id read gives newSessionAccepted; a
// second one finds the flag cleared and returns nothing.
std::vector<DeviceNotification> VirtualProject::readAnswered (std::uint8_t dataType, std::uint16_t)
{
    std::lock_guard<std::mutex> sl (lock);
    if (dataType == totalRecallSessionId && acceptAfterIdRead)
    {
        acceptAfterIdRead = false;
        recallState = newSessionAccepted;
        return { { totalRecallState, 0, 0, recallState } };
    }
    // The host now has the device's image, which completes the sync.
    if (dataType == totalRecallImage && recallState == syncDeviceToHost)
    {
        recallState = sessionActive;
        return { { totalRecallState, 0, 0, recallState } };
    }
    return {};
}

void VirtualProject::setImageReadsAnswered (bool answered)
{
    std::lock_guard<std::mutex> sl (lock);
    imageReadsAnswered = answered;
}

// Only image reads can be held back; other data types give true whatever the switch says.
bool VirtualProject::answersRead (std::uint8_t dataType) const
{
    std::lock_guard<std::mutex> sl (lock);
    return dataType != totalRecallImage || imageReadsAnswered;
}

// Leaves the total-recall state alone and announces nothing, unlike an image written by the host.
void VirtualProject::setImage (const Bytes& newImage)
{
    std::lock_guard<std::mutex> sl (lock);
    image = newImage;
}

// Changes the kit's level, not the copy in the settings. Track 12 is allowed; other tracks outside
// the range return an empty list. The clamped value is what gets announced: 40000 goes out as
// 32512.
std::vector<DeviceNotification> VirtualProject::setTrackLevel (int track, int value)
{
    if (track < 0 || track > numTracks)
        return {};
    std::lock_guard<std::mutex> sl (lock);
    value = std::clamp (value, 0, 32512);
    kitRecord.trackLevel[static_cast<std::size_t> (track)] = static_cast<std::int16_t> (value);
    return { { kitParameter, static_cast<std::uint16_t> (track), params::objectTrackLevel,
               static_cast<std::uint16_t> (value) } };
}

std::vector<DeviceNotification> VirtualProject::setMute (int track, bool muted)
{
    if (track < 0 || track >= numTracks)
        return {};
    std::lock_guard<std::mutex> sl (lock);
    auto mask = records::wordAt (settingsRecord, records::settingsAt::muteMask);
    mask = static_cast<std::uint16_t> (muted ? mask | (1u << track) : mask & ~(1u << track));
    records::putWord (settingsRecord, records::settingsAt::muteMask, mask);
    // Muted is sent as 256; in the other direction applyParameterWrite takes any value but 0 as
    // muted.
    return { { settingsParameter, static_cast<std::uint16_t> (track), params::objectMute,
               static_cast<std::uint16_t> (muted ? 256 : 0) } };
}

std::vector<DeviceNotification> VirtualProject::setFxParameter (int objectId, int value)
{
    // The lookup needs the object id alone and no project state, so it can run before the lock is
    // taken.
    const auto slot = params::fxSlotOfObject (objectId);
    const auto w = slot ? params::fxWordOfSlot (*slot) : std::nullopt;
    if (! w)
    {
        log (LogLevel::warn, "project: object " + std::to_string (objectId) + " is no parameter of the effects");
        return {};
    }
    std::lock_guard<std::mutex> sl (lock);
    // This local name hides the helper function word for the rest of the method.
    auto& word = kitRecord.fxWords[static_cast<std::size_t> (*w)];
    word = static_cast<std::int16_t> (clampTo (params::fxSlotRange (*slot), value));
    // Effect parameters go out with index numTracks, the place after the last track, and with the
    // clamped value.
    return { { fxParameter, numTracks, static_cast<std::uint16_t> (objectId), static_cast<std::uint16_t> (word) } };
}

// Gives nullopt for an object id that belongs to no effect parameter, and otherwise the signed
// stored word.
std::optional<int> VirtualProject::getFxParameter (int objectId) const
{
    const auto slot = params::fxSlotOfObject (objectId);
    const auto w = slot ? params::fxWordOfSlot (*slot) : std::nullopt;
    if (! w)
        return std::nullopt;
    std::lock_guard<std::mutex> sl (lock);
    return kitRecord.fxWords[static_cast<std::size_t> (*w)];
}

std::vector<DeviceNotification> VirtualProject::setGlobalModeMask (int mask)
{
    // Refused, not clamped, as for a host write of the same mask.
    if (mask < 0 || mask > 0xFF)
        return {};
    std::lock_guard<std::mutex> sl (lock);
    records::putWord (settingsRecord, records::settingsAt::globalLevels, static_cast<std::uint16_t> (mask));
    return { { settingsParameter, 0, params::objectGlobalMode, static_cast<std::uint16_t> (mask) } };
}

int VirtualProject::getGlobalModeMask() const
{
    std::lock_guard<std::mutex> sl (lock);
    return records::wordAt (settingsRecord, records::settingsAt::globalLevels);
}

std::vector<DeviceNotification> VirtualProject::setPatternMute (int track, bool muted)
{
    if (track < 0 || track >= numTracks)
        return {};
    std::lock_guard<std::mutex> sl (lock);
    patternMask = static_cast<std::uint16_t> (muted ? patternMask | (1u << track) : patternMask & ~(1u << track));
    return { { patternMute, static_cast<std::uint16_t> (track), params::objectPatternMute,
               static_cast<std::uint16_t> (muted ? 256 : 0) } };
}

// Shares storeSoundWord with host writes, so both follow the same clamping and keep the filter
// reset bit in step.
std::vector<DeviceNotification> VirtualProject::setSoundParameter (int track, int objectId, int value)
{
    if (track < 0 || track >= numTracks)
        return {};
    std::lock_guard<std::mutex> sl (lock);
    if (! storeSoundWord (track, objectId, value))
    {
        log (LogLevel::warn,
             "project: object " + std::to_string (objectId) + " is no parameter of track "
                 + std::to_string (track + 1));
        return {};
    }
    const auto& s = kitRecord.sounds[static_cast<std::size_t> (track)];
    // Both lookups are dereferenced unchecked: storeSoundWord has just succeeded with the same
    // object and machine, and the lock has been held since.
    const auto slot = params::soundSlotOfObject (objectId, s.setup.machineType);
    const auto stored = s.words[static_cast<std::size_t> (*params::soundWordOfSlot (*slot))];
    return { { soundParameter, static_cast<std::uint16_t> (track), static_cast<std::uint16_t> (objectId),
               static_cast<std::uint16_t> (stored) } };
}

// The notification names the setup record but carries no new text, so the name itself has to be
// fetched with a read.
std::vector<DeviceNotification> VirtualProject::renameSound (int track, const std::string& name)
{
    if (track < 0 || track >= numTracks)
        return {};
    std::lock_guard<std::mutex> sl (lock);
    kitRecord.sounds[static_cast<std::size_t> (track)].setup.name = name.substr (0, 16);
    return { { soundSetup, static_cast<std::uint16_t> (track), 0, 0 } };
}

std::vector<DeviceNotification> VirtualProject::setSoundTags (int track, std::uint32_t tags)
{
    if (track < 0 || track >= numTracks)
        return {};
    std::lock_guard<std::mutex> sl (lock);
    kitRecord.sounds[static_cast<std::size_t> (track)].setup.tags = tags;
    return { { soundSetup, static_cast<std::uint16_t> (track), 0, 0 } };
}

// Sets the target of one of four slots of one of five sources and leaves the entry's other fields
// alone.
std::vector<DeviceNotification> VirtualProject::setModulationDestination (int track, int source, int slot,
                                                                          int destination)
{
    // Checked before indexing, and destination must fit the single byte it is stored in: 256 would
    // wrap to 0.
    if (track < 0 || track >= numTracks || source < 0 || source >= 5 || slot < 0 || slot >= 4 || destination < 0
        || destination > 255)
    {
        log (LogLevel::warn,
             "project: modulation destination " + std::to_string (destination) + " of source " + std::to_string (source)
                 + " slot " + std::to_string (slot) + " refused");
        return {};
    }
    std::lock_guard<std::mutex> sl (lock);
    auto& entry = kitRecord.sounds[static_cast<std::size_t> (track)].setup.modulation[source][slot];
    entry.destination = static_cast<std::uint8_t> (destination);
    return { { soundSetup, static_cast<std::uint16_t> (track), 0, 0 } };
}

// Tests the machine itself, so that a refusal returns an empty list and not the two notifications
// of changeMachineType. Choosing the machine already running is not skipped: slots 17 to 26 go
// back to their defaults.
std::vector<DeviceNotification> VirtualProject::setMachineType (int track, int machineType)
{
    if (track < 0 || track >= numTracks)
        return {};
    std::lock_guard<std::mutex> sl (lock);
    if (! params::machineAllowedOnTrack (machineType, track))
    {
        log (LogLevel::warn,
             "project: machine type " + std::to_string (machineType) + " cannot run on track "
                 + std::to_string (track + 1));
        return {};
    }
    auto out = changeMachineType (track, machineType);
    out.push_back ({ soundSetup, static_cast<std::uint16_t> (track), 0, 0 });
    return out;
}

std::vector<DeviceNotification> VirtualProject::renameKit (const std::string& name)
{
    std::lock_guard<std::mutex> sl (lock);
    kitRecord.name = name.substr (0, 16);
    return { { kit, 0, 0, 0 } };
}

// Returns a copy, so the caller can look at it without the lock while the project goes on
// changing.
records::Kit VirtualProject::getKit() const
{
    std::lock_guard<std::mutex> sl (lock);
    return kitRecord;
}

// A track out of range is clamped, not reported: 99 gives the last track, -1 the first.
// getSoundParameter returns nullopt instead.
records::Sound VirtualProject::getSound (int track) const
{
    std::lock_guard<std::mutex> sl (lock);
    return kitRecord.sounds[static_cast<std::size_t> (std::clamp (track, 0, numTracks - 1))];
}

Bytes VirtualProject::getSettings() const
{
    std::lock_guard<std::mutex> sl (lock);
    return settingsRecord;
}

// The upper limit is numTracks itself, for the extra level after the tracks.
int VirtualProject::getTrackLevel (int track) const
{
    std::lock_guard<std::mutex> sl (lock);
    return kitRecord.trackLevel[static_cast<std::size_t> (std::clamp (track, 0, numTracks))];
}

bool VirtualProject::isMuted (int track) const
{
    std::lock_guard<std::mutex> sl (lock);
    // Moves the track's bit to the bottom: 0x0010 >> 4 is 1, so index 4 is muted at the start.
    // Expects a track index of 0 to 11.
    return (records::wordAt (settingsRecord, records::settingsAt::muteMask) >> track) & 1;
}

std::uint16_t VirtualProject::getPatternMuteMask() const
{
    std::lock_guard<std::mutex> sl (lock);
    return patternMask;
}

// A position outside the pool and an empty one both give nullopt, so the caller cannot tell them
// apart.
std::optional<records::Sound> VirtualProject::getPoolSound (int position) const
{
    std::lock_guard<std::mutex> sl (lock);
    return position >= 0 && position < poolSize ? pool[static_cast<std::size_t> (position)] : std::nullopt;
}

std::optional<records::Sound> VirtualProject::getLibrarySound (int slot) const
{
    std::lock_guard<std::mutex> sl (lock);
    return slot >= 0 && slot < librarySize ? library[static_cast<std::size_t> (slot)] : std::nullopt;
}

std::uint32_t VirtualProject::getSessionId() const
{
    std::lock_guard<std::mutex> sl (lock);
    return sessionId;
}

std::uint8_t VirtualProject::getTotalRecallState() const
{
    std::lock_guard<std::mutex> sl (lock);
    return recallState;
}

Bytes VirtualProject::getImage() const
{
    std::lock_guard<std::mutex> sl (lock);
    return image;
}

std::optional<int> VirtualProject::getSoundParameter (int track, int objectId) const
{
    // Taken before the lookup, unlike in getFxParameter, because the slot depends on the track's
    // current machine type.
    std::lock_guard<std::mutex> sl (lock);
    if (track < 0 || track >= numTracks)
        return std::nullopt;
    const auto& s = kitRecord.sounds[static_cast<std::size_t> (track)];
    const auto slot = params::soundSlotOfObject (objectId, s.setup.machineType);
    const auto w = slot ? params::soundWordOfSlot (*slot) : std::nullopt;
    if (! w)
        return std::nullopt;
    return s.words[static_cast<std::size_t> (*w)];
}
}   // namespace fhemu
