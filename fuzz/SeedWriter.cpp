// Writes the fuzzers' seed inputs (fuzz/seeds/): well-formed streams, device
// lists and frames in each engine fuzzer's input layout, so that a run starts
// past the framing and the checks a blind mutation rarely gets through (sequence
// numbers of sent reads, byte sums of long transactions, LZ4 frames), and device
// records of every type and stored version for the storage fuzzer, so that a run
// starts on records that pass the version checks and go up the upgrade chains.
//   fh_fuzz_seed_writer fuzz/seeds
// writes engine_direct/, engine_receive/ and storage/ below the given folder.

#include "engine/AsyncDataType.h"
#include "engine/EngineMessages.h"
#include "engine/FhAsyncDataHeader.h"
#include "engine/IpcSocket.h"
#include "engine/Lz4Frame.h"
#include "model/storage/RecordWriters.h"
#include "model/storage/Serializer.h"
#include "model/storage/StorageUpgrade.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// The reads the direct fuzzer sends, by their bit in its read mask; the n-th read sent is numbered 100 + n.
constexpr std::uint8_t readTypes[] = { AsyncDataType::sound,
                                       AsyncDataType::soundSetup,
                                       AsyncDataType::kit,
                                       AsyncDataType::projectSettings,
                                       AsyncDataType::soundPoolListing,
                                       AsyncDataType::soundBankListing,
                                       AsyncDataType::totalRecallSessionId,
                                       AsyncDataType::patternSettings,
                                       AsyncDataType::totalRecallImage };
constexpr std::uint32_t firstRead = 100;

Bytes operator+ (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

Bytes le (std::uint64_t value, int bytes)
{
    Bytes out;
    for (int i = 0; i < bytes; ++i)
        out.push_back (static_cast<std::uint8_t> (value >> (8 * i)));
    return out;
}

Bytes pattern (std::size_t size, std::uint32_t seed)
{
    Bytes out (size);
    for (auto& b : out)
    {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<std::uint8_t> (seed >> 16);
    }
    return out;
}

// The transaction on the wire, cut into chunks of at most `chunk` bytes (0: one chunk).
Bytes wire (std::uint8_t channel, std::uint32_t sequence, std::uint32_t reply, std::uint8_t command,
            std::uint8_t subType, const Bytes& payload = {}, bool compress = false, std::size_t chunk = 0)
{
    Bytes body = payload;
    if (compress && ! lz4CompressFrame (payload.data(), payload.size(), body))
        std::abort();
    FhAsyncDataHeader header;
    header.channel = FhAsyncDataHeader::channelByte (channel);
    header.sequenceNumber = sequence;
    header.replySequence = reply;
    header.command = command;
    header.subType = subType;
    header.argument = command == AsyncCommand::parameterNotification ? 2 : 0;
    header.totalLength = static_cast<std::uint32_t> (body.size()) | (compress ? FhAsyncDataHeader::compressedFlag : 0);
    header.checksum = computeTransactionChecksum (body.data(), body.size());
    if (chunk == 0)
        chunk = body.size();
    Bytes out;
    std::size_t offset = 0;
    do
    {
        const auto n = std::min (chunk, body.size() - offset);
        header.chunkOffset = static_cast<std::uint32_t> (offset);
        header.chunkLength = static_cast<std::uint16_t> (n);
        Bytes head (FhAsyncDataHeader::size);
        header.toWire (head.data());
        out = out + head
            + Bytes (body.begin() + static_cast<std::ptrdiff_t> (offset),
                     body.begin() + static_cast<std::ptrdiff_t> (offset + n));
        offset += n;
    } while (offset < body.size());
    return out;
}

Bytes answer (std::uint32_t reply, std::uint8_t type, const Bytes& payload, bool compress = false,
              std::size_t chunk = 0)
{
    return wire (1, reply, reply, AsyncCommand::readData, type, payload, compress, chunk);
}

Bytes notification (std::uint32_t sequence, std::uint8_t type, const Bytes& payload)
{
    return wire (0, sequence, FhAsyncDataHeader::noReplySequence, AsyncCommand::parameterNotification, type, payload);
}

Bytes deviceEntry (std::uint64_t uid, std::uint32_t product, const std::string& name, std::uint16_t version)
{
    return le (uid, 8) + le (product, 4) + le (name.size(), 4) + Bytes (name.begin(), name.end()) + le (version, 2)
        + le (1, 2) + le (2, 2);
}

Bytes deviceList (const std::vector<Bytes>& entries)
{
    Bytes out = le (kDeviceListResponse, 4) + le (entries.size(), 8);
    for (const auto& e : entries)
        out = out + e;
    return out;
}

// A stream for the direct fuzzer's data channel: the stream, the cuts (count and
// lengths, last cut first) and the read mask.
Bytes dataChannelInput (std::uint16_t readMask, const Bytes& stream, const Bytes& cuts = {})
{
    Bytes lengths;
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it)
        lengths.push_back (static_cast<std::uint8_t> (*it - 1));
    return Bytes { 0 } + stream + lengths + Bytes { static_cast<std::uint8_t> (cuts.size()) } + le (readMask, 2);
}

Bytes deviceListInput (const std::vector<std::uint32_t>& products, const Bytes& first, const Bytes& second)
{
    Bytes out { 1, static_cast<std::uint8_t> (products.size()) };
    for (const auto id : products)
        out = out + le (id, 4);
    return out + le (first.size(), 2) + first + second;
}

void write (const std::filesystem::path& file, const Bytes& bytes)
{
    std::ofstream out (file, std::ios::binary | std::ios::trunc);
    out.write (reinterpret_cast<const char*> (bytes.data()), static_cast<std::streamsize> (bytes.size()));
    if (! out)
    {
        std::fprintf (stderr, "cannot write %s\n", file.c_str());
        std::exit (1);
    }
}

//==============================================================================
// Storage records. The storage fuzzer's first byte picks the record type.
namespace storageSeed
{
    enum Type : std::uint8_t
    {
        kit,
        sound,
        settings,
        midiBlock,
        soundSetup,
        soundPool,
        soundBank,
        sessionId,
        patternSettings
    };

    template <typename T>
    void put (std::uint8_t* record, std::size_t at, T value)
    {
        std::memcpy (record + at, &value, sizeof (T));
    }

    // A version-0 sound (host order) at `s`: named, tagged, on a machine, its
    // parameter words' high bytes spread over 0..127 and every ninth at 127.
    void fillSoundV0 (std::uint8_t* s, int machineType, std::uint32_t seed)
    {
        namespace so = Vantu::soundOffsets;
        put<std::uint32_t> (s, so::version, 0);
        put<std::uint32_t> (s, so::tags, 0x0101u << (seed % 8));
        const std::string name = "SEED " + std::to_string (seed);
        std::memcpy (s + so::name, name.data(), name.size());
        const auto words = pattern (2 * Vantu::kSoundParamWords, seed);
        for (int k = 0; k < Vantu::kSoundParamWords; ++k)
            put<std::int16_t> (s, so::word (k),
                               static_cast<std::int16_t> (k % 9 == 8 ? 0x7F00 + words[2u * unsigned (k)]
                                                                     : (words[2u * unsigned (k)] % 128) << 8));
        s[so::machineType] = static_cast<std::uint8_t> (machineType);
        s[so::transposable] = 1;
        s[so::pitchbendDepth] = 2;
    }

    Bytes withType (Type type, const std::vector<std::uint8_t>& record)
    {
        return Bytes { type } + record;
    }

    // One step of an upgrade chain, in place on the container, as the program's chain takes it.
    template <typename Container, typename Target, typename Source>
    void upgradeStep (Container& container, const Source& source, bool (*step) (Target*, const Source*))
    {
        auto target = std::make_unique<Target>();
        std::memset (static_cast<void*> (target.get()), 0, sizeof (Target));
        if (! step (target.get(), &source))
        {
            std::fprintf (stderr, "a seed record did not upgrade\n");
            std::exit (1);
        }
        std::memset (static_cast<void*> (&container), 0, sizeof (Container));
        std::memcpy (static_cast<void*> (&container), target.get(), sizeof (Target));
    }

    // A kit of every stored version: version 0 built here, the others its upgrades.
    std::vector<Bytes> kitsOfEveryVersion()
    {
        auto record = std::make_unique<Vantu::kitStorageContainer_t>();
        std::memset (record.get(), 0, sizeof (*record));
        std::memcpy (record->raw + Vantu::kitOffsets::name, "SEED KIT", 8);
        for (int t = 0; t < Vantu::kKitTrackLevels; ++t)
            put<std::int16_t> (record->raw, Vantu::kitOffsets::trackLevel + 2 * std::size_t (t),
                               static_cast<std::int16_t> ((100 + t) << 8));
        for (int t = 0; t < Vantu::kKitTracks; ++t)
            fillSoundV0 (record->raw + Vantu::kitOffsets::sounds + std::size_t (t) * Vantu::kSoundSizeV0,
                         Vantu::kDefaultTrackMachineTypes[t], std::uint32_t (t));

        std::vector<Bytes> kits { withType (storageSeed::kit, Vantu::writeKitStorage (*record)) };
        const auto next = [&] (auto step, const auto& source) {
            upgradeStep (*record, source, step);
            kits.push_back (withType (storageSeed::kit, Vantu::writeKitStorage (*record)));
        };
        next (Vantu::upgradeKitStorageV0toV1, *record);
        next (Vantu::upgradeKitStorageV1toV2, record->v1);
        next (Vantu::upgradeKitStorageV2toV3, record->v2);
        next (Vantu::upgradeKitStorageV3toV4, record->v3);
        next (Vantu::upgradeKitStorageV4toV5, record->v4);
        next (Vantu::upgradeKitStorageV5toV6, record->v5);
        next (Vantu::upgradeKitStorageV6toV7, record->v6);
        return kits;
    }

    // A sound of every stored version, the same way.
    std::vector<Bytes> soundsOfEveryVersion()
    {
        Vantu::soundStorageContainer_t sound;
        std::memset (&sound, 0, sizeof (sound));
        fillSoundV0 (sound.raw, 6, 21);
        std::vector<Bytes> sounds { withType (storageSeed::sound, Vantu::writeSoundStorage (sound)) };
        const auto next = [&] (auto step, const auto& source) {
            upgradeStep (sound, source, step);
            sounds.push_back (withType (storageSeed::sound, Vantu::writeSoundStorage (sound)));
        };
        next (Vantu::upgradeSoundStorageV0toV1, sound);
        next (Vantu::upgradeSoundStorageV1toV2, sound.v1);
        next (Vantu::upgradeSoundStorageV2toV3, sound.v2);
        next (Vantu::upgradeSoundStorageV3toV4, sound.v3);
        next (Vantu::upgradeSoundStorageV4toV5, sound.v4);
        return sounds;
    }

    Bytes projectSettings()
    {
        Vantu::projectSettingsStorage_v2_t s {};
        s.version = 2;
        s.globalTempo = 12000;
        s.activeEditTrack = 2;
        s.activeBank = 1;
        s.activePattern = 5;
        s.trackMuteMask = 0x0A05;
        s.clickNumerator = 4;
        s.clickDenominator = 4;
        s.clickVolume = 90;
        for (int t = 0; t < 13; ++t)
        {
            s.midiChannel[t] = static_cast<std::int8_t> (t);
            s.trackLevel[t] = static_cast<std::int16_t> ((100 + t) << 8);
        }
        s.midiChannel[12] = 99;   // out of range: replaced by its default
        s.midiAutoChannel = 15;
        return withType (settings, Vantu::writeProjectSettings (s));
    }

    Bytes soundSetupRecord()
    {
        FhAsyncSoundSetupData s {};
        s.trackIndex = 3;
        s.tags = 0x0003;
        std::memcpy (s.name, "GLASS PERC", 10);
        s.machineType = 2;
        s.transposable = 1;
        s.pitchbendDepth = 2;
        s.transpose = -12;
        s.portamentoAmount = 40;
        for (int source = 0; source < 5; ++source)
            for (int entry = 0; entry < 4; ++entry)
                s.modulation[source][entry] = { static_cast<std::uint16_t> (0x4000 + 0x800 * entry),
                                                static_cast<std::uint8_t> (source * 4 + entry) };
        return withType (soundSetup, Vantu::writeSoundSetup (s));
    }

    // Listing entries: named and tagged sounds, empty entries (machine 255) and a flagged one.
    template <typename Listing>
    Listing listing (int used)
    {
        Listing l {};
        for (std::size_t i = 0; i < std::size (l.entries); ++i)
        {
            auto& e = l.entries[i];
            e.machineType = static_cast<int> (i) < used ? static_cast<std::uint8_t> (i % 40) : 255;
            e.flags = i % 7 == 3 ? 1 : 0;
            e.number = static_cast<std::uint16_t> (i & 0xFFF);
            e.tags = 1u << (i % 24);
            const auto name = "SOUND " + std::to_string (i);
            std::memcpy (e.name, name.data(), name.size());
        }
        return l;
    }
}   // namespace storageSeed
}   // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s SEED_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root (argv[1]);
    const auto direct = root / "engine_direct";
    const auto receive = root / "engine_receive";
    const auto storage = root / "storage";
    for (const auto& folder : { direct, receive, storage })
        std::filesystem::create_directories (folder);

    // Every read answered in order, one of them compressed.
    Bytes answers;
    for (std::uint32_t i = 0; i < std::size (readTypes); ++i)
        answers = answers + answer (firstRead + i, readTypes[i], pattern (40 + 8 * i, i), i == 2);
    write (direct / "every-read-answered", dataChannelInput (0x01FF, answers));
    write (direct / "every-read-answered-cut", dataChannelInput (0x01FF, answers, { 1, 27, 3, 64, 10, 45 }));

    // Long answers: a sound in three plain chunks and a kit as an LZ4 frame in two.
    write (direct / "long-answers",
           dataChannelInput (0x0005,
                             answer (firstRead, AsyncDataType::sound, pattern (1500, 7), false, 600)
                                 + answer (firstRead + 1, AsyncDataType::kit, pattern (1200, 8), true, 700)));

    // Answers that cannot be used (undecodable, of the wrong type, empty), a busy
    // and then refused read, an unknown command, notifications and a gap in their numbering.
    Bytes undecodable = answer (firstRead, AsyncDataType::sound, pattern (30, 9));
    undecodable[18] |= 0x80;   // the compressed flag over bytes that are no LZ4 frame
    write (direct / "unusable-answers",
           dataChannelInput (0x00C5,
                             undecodable + answer (firstRead + 1, AsyncDataType::sound, pattern (16, 1))
                                 + answer (firstRead + 2, AsyncDataType::totalRecallSessionId, {})
                                 + wire (1, 6, firstRead + 3, AsyncCommand::busy, AsyncDataType::patternSettings)
                                 + wire (1, 7, firstRead + 3, AsyncCommand::refused, AsyncDataType::patternSettings)
                                 + answer (999, AsyncDataType::sound, pattern (8, 2))
                                 + wire (1, 8, FhAsyncDataHeader::noReplySequence, 0x7F, 0)
                                 + notification (5, AsyncDataType::soundParameter, pattern (6, 3))
                                 + notification (9, AsyncDataType::kitParameter, pattern (6, 4))
                                 + notification (10, AsyncDataType::fxParameter, pattern (3, 5))));

    // More notifications in one frame than the worker takes in one pass, with no read pending.
    // Keep this seed: it is the only input from which the direct fuzzer finds a data worker
    // that goes to sleep with work still queued (the rest of the burst is never dispatched).
    Bytes burst;
    for (std::uint32_t i = 1; i <= 40; ++i)
        burst = burst + notification (i, AsyncDataType::soundParameter, pattern (6, i));
    write (direct / "notification-burst", dataChannelInput (0, burst));

    // Device lists: compatible, incompatible, unsupported and repeated devices; a
    // second answer that is cut short leaves the first one's table.
    constexpr std::uint32_t product = 30;
    const auto listed = deviceList (
        { deviceEntry (0x1111222233334444ull, product, "Studio", 125), deviceEntry (0x55, product, "Old firmware", 124),
          deviceEntry (0x66, 7, "Other product", 125), deviceEntry (0x55, product, "Same uid again", 125) });
    write (direct / "device-lists", deviceListInput ({ product, 7 }, listed, Bytes (listed.begin(), listed.end() - 5)));
    write (direct / "device-list-emptied", deviceListInput ({ product }, listed, deviceList ({})));

    // The receive fuzzer: the first byte picks the reader, streams end with a zero cut count.
    const auto frame = [] (std::uint32_t magic, const Bytes& payload) {
        return le (magic, 4) + le (payload.size(), 4) + payload;
    };
    const auto stream = wire (1, 0, FhAsyncDataHeader::noReplySequence, AsyncCommand::engineReady, 0)
        + notification (1, AsyncDataType::soundParameter, pattern (6, 6))
        + answer (firstRead, AsyncDataType::kit, pattern (300, 7), true);
    Bytes packed;
    if (! lz4CompressFrame (pattern (500, 11).data(), 500, packed))
        return 1;
    write (receive / "device-list", Bytes { 0 } + listed);
    write (receive / "connection",
           Bytes { 1 } + le (kDeviceConnectionResponse, 4) + le (47001, 4) + le (47002, 4) + le (47003, 4) + le (6, 4)
               + Bytes { 'a', 'u', 'd', 'i', 'o', '1' });
    write (receive / "lz4-frame", Bytes { 2 } + packed);
    write (receive / "transactions", Bytes { 3 } + stream + Bytes { 0 });
    write (receive / "message-frames", Bytes { 5 } + frame (kMessageChannelMagic, listed) + Bytes { 0 });
    write (receive / "data-socket-frames",
           Bytes { 6 } + frame (IpcSocket::frameMagic, stream) + frame (IpcSocket::frameMagic, stream) + Bytes { 0 });

    // The storage fuzzer: records of every type, kits and sounds of every stored version.
    namespace ss = storageSeed;
    const auto kits = ss::kitsOfEveryVersion();
    for (std::size_t v = 0; v < kits.size(); ++v)
        write (storage / ("kit-v" + std::to_string (v)), kits[v]);
    const auto sounds = ss::soundsOfEveryVersion();
    for (std::size_t v = 0; v < sounds.size(); ++v)
        write (storage / ("sound-v" + std::to_string (v)), sounds[v]);
    write (storage / "settings", ss::projectSettings());
    write (storage / "midi-block", Bytes { ss::midiBlock } + pattern (sizeof (Vantu::kitMidiParams_t), 31));
    write (storage / "sound-setup", ss::soundSetupRecord());
    write (storage / "sound-pool",
           ss::withType (ss::soundPool, Vantu::writeSoundPoolListing (ss::listing<FhAsyncSoundPoolListing> (90))));
    write (storage / "sound-bank",
           ss::withType (ss::soundBank, Vantu::writeSoundBankListing (ss::listing<FhAsyncSoundBankListing> (200))));
    write (storage / "session-id", ss::withType (ss::sessionId, Vantu::writeSessionId (0x5EED0001u)));
    write (storage / "pattern-settings", ss::withType (ss::patternSettings, Vantu::writePatternSettings ({ 0x0813 })));
    return 0;
}
