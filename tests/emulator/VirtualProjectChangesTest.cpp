// What the program sends changes the virtual device's project as the device
// would change it; what it cannot use is logged and changes nothing.
#include "DeviceParameterTable.h"
#include "EmuLog.h"
#include "VirtualProject.h"
#include "VirtualUser.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using namespace fhemu;
using N = DeviceNotification;

namespace
{
// Builds a transaction as if it had already been received with a good checksum, so the tests hand
// it straight to VirtualProject::apply. The payload is taken as given and need not fit the
// command, which is how the malformed cases further down are made.
RecordedTransaction transaction (std::uint8_t command, std::uint8_t subType, std::uint16_t argument, Bytes payload)
{
    RecordedTransaction t;
    t.header.command = command;
    t.header.subType = subType;
    t.header.argument = argument;
    t.payload = std::move (payload);
    t.checksumOk = true;
    return t;
}

Bytes words16 (std::initializer_list<std::uint16_t> values)
{
    Bytes b;
    for (auto v : values)
        wire::put16 (b, v);
    return b;
}

// The pool and library commands carry two 32-bit words, source first and destination second:
// words32 (2, 100) with command 0x44 saves track index 2 to position 100, and words32 (700, 4)
// with 0x43 loads slot 700 into track index 4.
Bytes words32 (std::uint32_t first, std::uint32_t second)
{
    Bytes b;
    wire::put32 (b, first);
    wire::put32 (b, second);
    return b;
}

// The index goes out twice, in the header's argument and as the first payload word. A well-formed
// parameter write therefore has a payload of exactly three words, six bytes; the refused cases
// below send two words and four.
RecordedTransaction parameterWrite (std::uint8_t type, std::uint16_t index, std::uint16_t objectId, std::uint16_t value)
{
    return transaction (0x10, type, index, words16 ({ index, objectId, value }));
}

// Collects the emulator's log lines for one test.
class LogLines
{
public:
    // The sink captures this object's address, so the object has to stay where it was built for as
    // long as it listens. Collecting starts here: warnings logged before construction are not
    // counted, which is why the tests choose with care where they declare it.
    LogLines()
    {
        setLogSink ([this] (LogLevel level, const std::string& text) {
            // The sink and count() share this lock, so a line logged on another thread cannot
            // disturb the vector while it is being read.
            std::lock_guard<std::mutex> sl (lock);
            if (level >= LogLevel::warn)
                warnings.push_back (text);
        });
    }
    // Puts an empty sink in place, since the old one would go on writing into a destroyed object.
    // There is one sink, not a stack of them, so two of these objects should not overlap.
    ~LogLines() { setLogSink ({}); }

    std::size_t count() const
    {
        std::lock_guard<std::mutex> sl (lock);
        return warnings.size();
    }

private:
    mutable std::mutex lock;
    std::vector<std::string> warnings;
};

constexpr std::uint16_t filterFrequency = 60, ampVolume = 90, bdModernTune = 301, delayMixVolume = 107;
}   // namespace

// Writes through apply, then reads back twice: first through the getters, then from the encoded
// records. The second reading shows that one write reaches every record that repeats the value.
TEST (VirtualProjectChanges, ParameterWritesReachTheRecordsThatAreReadLater)
{
    VirtualProject project;
    LogLines log;
    // An empty result means that the device sends no notification back for an accepted parameter
    // write.
    EXPECT_TRUE (project.apply (parameterWrite (VirtualProject::soundParameter, 3, filterFrequency, 12800)).empty());
    EXPECT_TRUE (project.apply (parameterWrite (VirtualProject::soundParameter, 0, bdModernTune, 11000)).empty());
    EXPECT_TRUE (
        project.apply (parameterWrite (VirtualProject::soundParameter, 1, ampVolume, 32767)).empty());   // clamped
    project.apply (parameterWrite (VirtualProject::kitParameter, 2, params::objectTrackLevel, 9000));
    project.apply (parameterWrite (VirtualProject::settingsParameter, 7, params::objectMute, 256));
    // Track index 4 is muted in a fresh project (its settings mask is 0x0010), so this write
    // really clears a bit.
    project.apply (parameterWrite (VirtualProject::settingsParameter, 4, params::objectMute, 0));
    project.apply (parameterWrite (VirtualProject::patternMute, 1, params::objectPatternMute, 256));
    project.apply (parameterWrite (VirtualProject::fxParameter, 12, delayMixVolume, 1000));

    EXPECT_EQ (project.getSoundParameter (3, filterFrequency), 12800);
    EXPECT_EQ (project.getSoundParameter (0, bdModernTune), 11000);
    // 32767 is above the parameter's maximum, so 32512 is stored. The clamp is not a refusal: the
    // warning count at the end of the test is still zero.
    EXPECT_EQ (project.getSoundParameter (1, ampVolume), 32512);
    EXPECT_EQ (project.getTrackLevel (2), 9000);
    EXPECT_TRUE (project.isMuted (7));
    EXPECT_FALSE (project.isMuted (4));
    // 0x0802 has bits 1 and 11 set. Bit 1 comes from the write above; bit 11 is already set in a
    // fresh project and must survive it.
    EXPECT_EQ (project.getPatternMuteMask(), 0x0802);
    // The write named index 12, yet the value lands in word 24: an effect parameter's index on the
    // wire is not its word number in the record.
    EXPECT_EQ (project.getKit().fxWords[24], 1000);   // the delay's mix volume word

    // What is read afterwards holds the new values.
    const auto sound = project.readRecord (VirtualProject::sound, 3);
    records::Sound decoded;
    ASSERT_TRUE (records::decodeSound (*sound, decoded));
    EXPECT_EQ (decoded.words[28], 12800);
    const auto kit = project.readRecord (VirtualProject::kit, 0);
    // Track levels start at byte 20 of the kit record, two bytes each, so track index 2 is at byte
    // 24.
    EXPECT_EQ (wire::get16 (&(*kit)[20 + 2 * 2]), 9000);
    // The kit's sounds start at byte 46 and take 251 bytes each, with their parameter words from
    // byte 28 on. Word 28 of track index 3 is thus at 46 + 753 + 28 + 56 = 883.
    EXPECT_EQ (wire::get16 (&(*kit)[46 + 3 * 251 + 28 + 2 * 28]), 12800);   // the kit's copy of the sound too
    // The mute mask is at byte 12 of the settings record. Bit 7 is set by the first mute write and
    // bit 4 cleared by the second, which leaves 0x0080.
    EXPECT_EQ (wire::get16 (&(*project.readRecord (VirtualProject::projectSettings, 0))[12]), 0x0080);
    EXPECT_EQ (log.count(), 0u);
}

// Each case must come back without notifications, log exactly one warning and leave the records as
// they were. Indices count from zero, so 12, 128 and 2048 are the first values past the last
// track, pool position and library slot. Other cases have a payload of the wrong length, or name
// an object, area or command that is not accepted.
TEST (VirtualProjectChanges, ParameterWritesThatNameNothingAreLoggedAndIgnored)
{
    const struct
    {
        // Printed with a failure, as all the cases run through the same assertions.
        const char* what;
        RecordedTransaction t;
    } cases[] = {
        { "track 12 of a sound", parameterWrite (VirtualProject::soundParameter, 12, filterFrequency, 1) },
        { "another machine's parameter", parameterWrite (VirtualProject::soundParameter, 0, 311, 1) },
        { "unknown object", parameterWrite (VirtualProject::soundParameter, 0, 999, 1) },
        { "kit object other than the level", parameterWrite (VirtualProject::kitParameter, 0, 9, 1) },
        { "mute of track 13", parameterWrite (VirtualProject::settingsParameter, 12, params::objectMute, 256) },
        { "pattern mute of track 12",
          parameterWrite (VirtualProject::patternMute, 12, params::objectPatternMute, 256) },
        { "short payload", transaction (0x10, VirtualProject::soundParameter, 0, words16 ({ 0, filterFrequency })) },
        { "long payload", transaction (0x10, VirtualProject::kitParameter, 0, words16 ({ 0, 10, 1, 0 })) },
        { "empty sound setup", transaction (0x10, VirtualProject::soundSetup, 0, {}) },
        { "truncated sound setup", transaction (0x10, VirtualProject::soundSetup, 0, Bytes (95, 0)) },
        { "kit name of 3 bytes", transaction (0x10, VirtualProject::kitName, 0, { 'A', 'B', 'C' }) },
        { "unknown pool command area", transaction (0x44, 31, 0, words32 (0, 1)) },
        { "pool save with a short payload", transaction (0x44, VirtualProject::soundPool, 0, Bytes (4, 0)) },
        { "pool save from track 13", transaction (0x44, VirtualProject::soundPool, 0, words32 (12, 1)) },
        { "pool save to position 128", transaction (0x44, VirtualProject::soundPool, 0, words32 (0, 128)) },
        { "library load of slot 2048", transaction (0x43, VirtualProject::soundLibrary, 0, words32 (2048, 0)) },
        { "pool removal of position 128", transaction (0x42, VirtualProject::soundPool, 128, {}) },
        { "removal with a payload", transaction (0x42, VirtualProject::soundPool, 0, words32 (0, 0)) },
        { "clear of track 13", transaction (0x42, VirtualProject::sound, 12, {}) },
        { "clear with a payload", transaction (0x42, VirtualProject::sound, 0, words32 (0, 0)) },
        { "copy to pool position 128", transaction (0x45, VirtualProject::soundLibrary, 0, words32 (0, 128)) },
        { "load of an empty position", transaction (0x43, VirtualProject::soundPool, 0, words32 (1, 0)) },
        { "total-recall command of 4 bytes", transaction (0x50, 0, 0, Bytes (4, 4)) },
        { "unknown total-recall command", transaction (0x50, 0, 0, { 9, 0, 0, 0, 1 }) },
    };
    for (const auto& c : cases)
    {
        VirtualProject project;
        // A second fresh project serves as the reference, which relies on two default-constructed
        // projects holding identical records.
        const VirtualProject untouched;
        // Declared after both projects, so that the single expected warning can come from apply
        // alone.
        LogLines log;
        EXPECT_TRUE (project.apply (c.t).empty()) << c.what;
        EXPECT_EQ (log.count(), 1u) << c.what;
        for (std::uint8_t type : { 4, 6, 13, 24, 27, 31, 35, 37 })
            EXPECT_EQ (project.readRecord (type, 0), untouched.readRecord (type, 0))
                << c.what << ", record " << int (type);
        // The library has 2048 slots listed in eight banks of 256, so this loop covers the listing
        // of every slot.
        for (std::uint16_t bank = 0; bank < 8; ++bank)
            EXPECT_EQ (project.readRecord (VirtualProject::soundBankListing, bank),
                       untouched.readRecord (VirtualProject::soundBankListing, bank))
                << c.what;
    }
}

// A setup write is taken field by field: a machine that the track cannot run is left out while the
// name sent with it is still stored.
TEST (VirtualProjectChanges, SoundSetupWritesRenameAndChangeMachines)
{
    VirtualProject project;
    auto setup = project.getSound (8).setup;
    // The setup carries its own track number, which is set to match the header's argument in the
    // writes below.
    setup.track = 8;
    setup.name = "NEW BD";
    setup.machineType = 9;   // BD CLASSIC, allowed on T9
    EXPECT_EQ (project.apply (transaction (0x10, VirtualProject::soundSetup, 8, records::encodeSoundSetup (setup))),
               (std::vector<N> { { VirtualProject::sound, 8, 0, 0 } }));   // the parameters changed with the machine
    EXPECT_EQ (project.getSound (8).setup.name, "NEW BD");
    EXPECT_EQ (project.getSound (8).setup.machineType, 9);
    // Object 413 belongs to BD CLASSIC, so this also shows that the track's parameters are now
    // looked up by the new machine.
    EXPECT_EQ (project.getSoundParameter (8, 413), 8192);   // BD CLASSIC's decay at its default

    // A machine the track cannot run: the rest is taken, the program is told to read the sound again.
    LogLines log;
    setup.name = "ODD ONE";
    setup.machineType = 0;   // BD MODERN runs on T1 to T8 only
    // The second notification, for the setup, is what differs from the accepted write: the
    // program's idea of the machine is now wrong, and reading the setup again corrects it.
    EXPECT_EQ (project.apply (transaction (0x10, VirtualProject::soundSetup, 8, records::encodeSoundSetup (setup))),
               (std::vector<N> { { VirtualProject::sound, 8, 0, 0 }, { VirtualProject::soundSetup, 8, 0, 0 } }));
    EXPECT_EQ (project.getSound (8).setup.machineType, 9);
    EXPECT_EQ (project.getSound (8).setup.name, "ODD ONE");
    EXPECT_EQ (log.count(), 1u);

    // A kit name is sent as a fixed field of 16 bytes. The seven letters are copied over zeros, so
    // nine zero bytes follow them; the three-byte name in the cases above is refused.
    Bytes name (16, 0);
    std::string text = "MORNING";
    std::copy (text.begin(), text.end(), name.begin());
    project.apply (transaction (0x10, VirtualProject::kitName, 0, name));
    EXPECT_EQ (project.getKit().name, "MORNING");
}

// The filter envelope's reset is one setting that both of a sound's records
// show (its parameter word, and bit 1 of the setup's envelope reset mask): a
// parameter write of it shows in the setup, a setup's bit in the word.
TEST (VirtualProjectChanges, TheFilterEnvelopesResetIsOneSettingInBothRecords)
{
    constexpr std::uint16_t filterEnvReset = 72;
    // The last of a sound's 54 parameter words, which count from 0 to 53.
    constexpr std::size_t resetWord = 53;
    VirtualProject project;
    // Decodes the record as the program would read it instead of asking the project's getters, so
    // the encoding is tested too. The optional is dereferenced unchecked, so the track must be 0
    // to 11. EXPECT is used because gtest's ASSERT macros cannot return from a function that
    // yields a value.
    const auto setupOf = [&project] (int track) {
        records::SoundSetup setup;
        EXPECT_TRUE (records::decodeSoundSetup (*project.readRecord (VirtualProject::soundSetup, track), setup));
        return setup;
    };
    const auto wordOf = [&project] (int track) {
        records::Sound sound;
        EXPECT_TRUE (records::decodeSound (*project.readRecord (VirtualProject::sound, track), sound));
        return sound.words[resetWord];
    };
    // The bit has to start clear, or finding it set after the write would prove nothing.
    ASSERT_EQ (setupOf (2).envResetMask & 0x02, 0);

    EXPECT_TRUE (project.apply (parameterWrite (VirtualProject::soundParameter, 2, filterEnvReset, 256)).empty());
    EXPECT_EQ (wordOf (2), 256);
    EXPECT_EQ (setupOf (2).envResetMask & 0x02, 0x02);
    EXPECT_TRUE (project.apply (parameterWrite (VirtualProject::soundParameter, 2, filterEnvReset, 0)).empty());
    EXPECT_EQ (setupOf (2).envResetMask & 0x02, 0);

    auto setup = setupOf (5);
    setup.track = 5;
    setup.envResetMask = 0x02;
    project.apply (transaction (0x10, VirtualProject::soundSetup, 5, records::encodeSoundSetup (setup)));
    // The setup's single bit becomes 256 in the parameter word, the same value that a parameter
    // write uses for on.
    EXPECT_EQ (wordOf (5), 256);
    // The kit holds this sound as well and must follow a change that came in through the setup.
    EXPECT_EQ (project.getKit().sounds[5].words[resetWord], 256);
    setup.envResetMask = 0;
    project.apply (transaction (0x10, VirtualProject::soundSetup, 5, records::encodeSoundSetup (setup)));
    EXPECT_EQ (wordOf (5), 0);
}

// Sends one sound round all three places (track, pool and library) and checks each stop against
// the copy taken at the start. The header's subtype names the pool or library side of a save or
// load; for a copy between the two it names the source.
TEST (VirtualProjectChanges, PoolAndLibraryCommandsMoveSounds)
{
    VirtualProject project;
    const auto track2 = project.getSound (2);

    // Save track 3 into pool position 100, copy it into library slot 700, load it from there into track 5.
    EXPECT_TRUE (project.apply (transaction (0x44, VirtualProject::soundPool, 0, words32 (2, 100))).empty());
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE (project.getPoolSound (100).has_value());
    EXPECT_EQ (project.getPoolSound (100)->setup.name, track2.setup.name);
    EXPECT_TRUE (project.apply (transaction (0x45, VirtualProject::soundPool, 0, words32 (100, 700))).empty());
    ASSERT_TRUE (project.getLibrarySound (700).has_value());
    EXPECT_EQ (project.apply (transaction (0x43, VirtualProject::soundLibrary, 0, words32 (700, 4))),
               (std::vector<N> { { VirtualProject::sound, 4, 0, 0 }, { VirtualProject::soundSetup, 4, 0, 0 } }));
    EXPECT_EQ (project.getSound (4).setup.name, track2.setup.name);
    EXPECT_EQ (project.getSound (4).words, track2.words);
    // The sound was saved from track index 2, so the number in the setup's first two bytes has to
    // be rewritten on loading.
    EXPECT_EQ (wire::get16 (&(*project.readRecord (VirtualProject::soundSetup, 4))[0]),
               4);   // the setup names its new track

    // The listings show it.
    const auto bank2 = *project.readRecord (VirtualProject::soundBankListing, 2);
    // Bank 2 lists slots 512 to 767, so slot 700 is its entry 188. With 6144 bytes for 256
    // entries, an entry takes 24 bytes and this one starts at byte 4512.
    const auto at = (700 - 512) * records::listingEntrySize;
    EXPECT_EQ (bank2[at], track2.setup.machineType);
    // The name starts at byte 8 of the entry and is read up to the first zero byte, so this way of
    // reading needs a name shorter than its 16-byte field.
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (&bank2[at + 8])), track2.setup.name);

    // Library to pool, track to library, and removals.
    EXPECT_TRUE (project.apply (transaction (0x45, VirtualProject::soundLibrary, 0, words32 (700, 5))).empty());
    EXPECT_EQ (project.getPoolSound (5)->setup.name, track2.setup.name);
    // Slot 2047 is the library's last. It now holds track index 0's sound, whose machine the
    // refused load at the end of this test depends on.
    project.apply (transaction (0x44, VirtualProject::soundLibrary, 0, words32 (0, 2047)));
    EXPECT_EQ (project.getLibrarySound (2047)->setup.name, project.getSound (0).setup.name);
    // A removal has no payload; the position is in the header's argument.
    project.apply (transaction (0x42, VirtualProject::soundLibrary, 700, {}));
    project.apply (transaction (0x42, VirtualProject::soundPool, 100, {}));
    EXPECT_FALSE (project.getLibrarySound (700).has_value());
    EXPECT_FALSE (project.getPoolSound (100).has_value());
    // Machine type 255 marks a listing entry as empty.
    EXPECT_EQ (project.readRecord (VirtualProject::soundBankListing, 2)->at (at), 255);

    // A sound whose machine the track cannot run is not loaded.
    LogLines log;
    // Slot 2047 holds a BD MODERN sound, which runs on T1 to T8, and track index 8 is T9. Unlike a
    // setup write with a wrong machine, the load is refused whole and nothing is announced.
    EXPECT_TRUE (project.apply (transaction (0x43, VirtualProject::soundLibrary, 0, words32 (2047, 8))).empty());
    EXPECT_EQ (project.getSound (8).setup.machineType, 8);
    EXPECT_EQ (log.count(), 1u);
}

// Name, tags and one parameter are changed first, so that each of them has something to lose when
// the track is cleared.
TEST (VirtualProjectChanges, ClearingATrackKeepsItsMachineAndRestoresItsDefaults)
{
    VirtualProject project;
    project.renameSound (9, "HAT SHAPED");
    EXPECT_EQ (project.setSoundTags (9, 0x80000005u), (std::vector<N> { { VirtualProject::soundSetup, 9, 0, 0 } }));
    EXPECT_EQ (project.getSound (9).setup.tags, 0x80000005u);
    project.setSoundParameter (9, filterFrequency, 1234);
    const auto before = project.getSound (9);
    // The defaults depend on the machine, so they are built for the one that the track has now.
    const auto defaults = makeDefaultSound (before.setup.machineType, VirtualProject::clearedSoundName, 0);

    EXPECT_EQ (project.apply (transaction (0x42, VirtualProject::sound, 9, {})),
               (std::vector<N> { { VirtualProject::sound, 9, 0, 0 }, { VirtualProject::soundSetup, 9, 0, 0 } }));
    const auto cleared = project.getSound (9);
    EXPECT_EQ (cleared.setup.machineType, before.setup.machineType);
    EXPECT_EQ (cleared.setup.name, VirtualProject::clearedSoundName);
    EXPECT_EQ (cleared.setup.tags, 0u);
    // The cleared sound is made anew but must still carry the number of the track it sits on.
    EXPECT_EQ (cleared.setup.track, 9);
    EXPECT_EQ (cleared.words, defaults.words);
    // The other tracks keep their sounds.
    EXPECT_EQ (project.getSound (8).setup.name, VirtualProject().getSound (8).setup.name);
}

// Follows the session through its commands in order; later steps build on the state left by
// earlier ones. Notifications of type 34 carry a state in their last field, and type 35 announces
// a changed session id.
TEST (VirtualProjectChanges, TotalRecallCommandsMoveTheSession)
{
    VirtualProject project;
    // The body is one byte of command type and four of session id. The refused cases above show
    // that four bytes are too few.
    auto command = [&] (std::uint8_t type, std::uint32_t id) {
        Bytes body { type };
        wire::put32 (body, id);
        return project.apply (transaction (0x50, 0, 0, body));
    };

    // A new session takes the host's id and is accepted once the host has read it (once).
    EXPECT_EQ (command (4, 0x01020304), (std::vector<N> { { 35, 0, 0, 0 } }));
    EXPECT_EQ (project.getSessionId(), 0x01020304u);
    // The record holds the id with its most significant byte first.
    EXPECT_EQ (*project.readRecord (VirtualProject::totalRecallSessionId, 0), (Bytes { 1, 2, 3, 4 }));
    // readAnswered reports that an answer has gone out, and returns what the device announces
    // because of it. The announcement is used up by the first call, so a second read of the same
    // record brings nothing.
    EXPECT_EQ (project.readAnswered (VirtualProject::totalRecallSessionId, 0), (std::vector<N> { { 34, 0, 0, 6 } }));
    EXPECT_TRUE (project.readAnswered (VirtualProject::totalRecallSessionId, 0).empty());

    // A recall of a device that holds a project waits for the user.
    EXPECT_EQ (command (7, 0x01020304), (std::vector<N> { { 34, 0, 0, 8 } }));

    // The device's image to the host: the transfer ends once the host has read it.
    EXPECT_EQ (command (12, 0x01020304), (std::vector<N> { { 34, 0, 0, 12 } }));
    // Reading some other record in between does not end the transfer; the image itself has to be
    // read.
    EXPECT_TRUE (project.readAnswered (VirtualProject::kit, 0).empty());
    EXPECT_EQ (project.readAnswered (VirtualProject::totalRecallImage, 0), (std::vector<N> { { 34, 0, 0, 2 } }));
    EXPECT_TRUE (project.readAnswered (VirtualProject::totalRecallImage, 0).empty());

    // The host sends its image after command 11; the device keeps it and serves it.
    EXPECT_EQ (command (11, 0x01020304), (std::vector<N> { { 34, 0, 0, 11 } }));
    const Bytes image (1500, 0x5A);
    // The image arrives as an ordinary write, and its arrival ends the transfer with the same
    // state, 2, as the host's read did in the other direction.
    EXPECT_EQ (project.apply (transaction (0x10, VirtualProject::totalRecallImage, 0, image)),
               (std::vector<N> { { 34, 0, 0, 2 } }));
    EXPECT_EQ (*project.readRecord (VirtualProject::totalRecallImage, 0), image);

    // Ending the session resets the id to zero, so the new state and the changed id are both
    // announced.
    EXPECT_EQ (command (3, 0), (std::vector<N> { { 34, 0, 0, 1 }, { 35, 0, 0, 0 } }));
    EXPECT_EQ (project.getSessionId(), 0u);
    EXPECT_EQ (project.getTotalRecallState(), VirtualProject::noSession);

    // Without a project the host's image wins a recall at once.
    project.setImage ({});
    EXPECT_EQ (command (7, 0x01020304), (std::vector<N> { { 34, 0, 0, 9 } }));

    // Image reads can be left unanswered; other reads still are.
    EXPECT_TRUE (project.answersRead (VirtualProject::totalRecallImage));
    project.setImageReadsAnswered (false);
    EXPECT_FALSE (project.answersRead (VirtualProject::totalRecallImage));
    EXPECT_TRUE (project.answersRead (VirtualProject::totalRecallSessionId));
}

// Calls the project's own setters, as the device's controls would. A single value travels inside
// its notification as type, index, object and value; changes to a whole record carry zeros there,
// and the program has to read the record.
TEST (VirtualProjectChanges, ChangesAtTheDeviceAnnounceThemselves)
{
    VirtualProject project;
    EXPECT_EQ (project.setTrackLevel (3, 20000), (std::vector<N> { { 14, 3, 10, 20000 } }));
    EXPECT_EQ (project.setMute (2, true), (std::vector<N> { { 25, 2, 9, 256 } }));
    // The pattern mute of track index 11 is set in a fresh project, so switching it off is a real
    // change.
    EXPECT_EQ (project.setPatternMute (11, false), (std::vector<N> { { 36, 11, 16, 0 } }));
    // The notification carries the clamped value, not the requested one. 99999 does not fit in 16
    // bits, so the setter must clamp before it narrows.
    EXPECT_EQ (project.setSoundParameter (5, filterFrequency, 99999), (std::vector<N> { { 5, 5, 60, 32512 } }));
    EXPECT_EQ (project.renameSound (6, "FRESH"), (std::vector<N> { { 6, 6, 0, 0 } }));
    // A new machine brings new parameters, so the sound record is announced along with the setup;
    // a new name needs the setup alone.
    EXPECT_EQ (project.setMachineType (11, 31), (std::vector<N> { { 4, 11, 0, 0 }, { 6, 11, 0, 0 } }));
    EXPECT_EQ (project.renameKit ("LATE SET"), (std::vector<N> { { 13, 0, 0, 0 } }));

    LogLines log;
    EXPECT_TRUE (project.setMachineType (0, 8).empty());   // BD HARD cannot run on T1
    EXPECT_TRUE (project.setSoundParameter (0, 999, 1).empty());
    EXPECT_TRUE (project.setMute (12, true).empty());
    EXPECT_EQ (project.getSound (0).setup.machineType, 0);
    // Three calls are refused, but two warnings are expected.
    EXPECT_EQ (log.count(), 2u);
}

// Runs 40 steps and holds each notification against the project's state, so a step cannot announce
// a value that it did not store.
TEST (VirtualUser, EveryStepChangesSomethingAndSaysWhat)
{
    VirtualProject project;
    VirtualUser user (7);
    int records = 0;
    for (int i = 0; i < 40; ++i)
    {
        std::string what;
        const auto notifications = user.step (project, what);
        ASSERT_FALSE (notifications.empty()) << i;
        EXPECT_FALSE (what.empty());
        for (const auto& n : notifications)
        {
            if (n.dataType == VirtualProject::kitParameter)
            {
                EXPECT_EQ (project.getTrackLevel (n.index), n.value);
            }
            if (n.dataType == VirtualProject::settingsParameter)
            {
                EXPECT_EQ (project.isMuted (n.index), n.value != 0);
            }
            // Adds one for each notification that concerns a whole sound or setup; the total shows
            // that the steps do more than move single values.
            records += n.dataType == VirtualProject::sound || n.dataType == VirtualProject::soundSetup;
        }
        // Goes round the twelve tracks with the step number, so 40 steps check each track at least
        // three times.
        EXPECT_TRUE (params::machineAllowedOnTrack (project.getSound (i % 12).setup.machineType, i % 12));
    }
    EXPECT_GE (records, 4);
}
