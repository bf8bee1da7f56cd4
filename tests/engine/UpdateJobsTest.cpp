#include "WorkerLoopback.h"

#include "model/UpdateJobs.h"
#include "model/storage/RecordWriters.h"
#include "processor/ProcessorJobPool.h"
#include "support/TestEnvironment.h"

#include "EmulatorRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstring>
#include <thread>
#include <mutex>
#include <string>
#include <vector>

using namespace enginetest;
namespace rec = fhemu::records;

namespace
{
// One client for every update class; records what arrives, as text.
struct RecordingClients : Vantu::TotalRecallSessionIdClient,
                          Vantu::KitClient,
                          Vantu::ProjectImageClient,
                          Vantu::SoundClient,
                          Vantu::SoundSetupClient,
                          Vantu::SettingsClient,
                          Vantu::SoundPoolListingClient,
                          Vantu::SoundBankListingClient,
                          Vantu::PatternSettingsClient
{
    void totalRecallSessionIdReceived (std::uint32_t id) override { add ("session " + std::to_string (id)); }
    void kitReceived (const Vantu::kitData_t& kit) override
    {
        add ("kit " + std::string (kit.name, strnlen (kit.name, 16)));
    }
    bool projectImageReceived (const juce::MemoryBlock& image, int session) override
    {
        add ("image " + std::to_string (image.getSize()) + " of session " + std::to_string (session));
        return storesImages.load();
    }
    void projectImageFailed() override { add ("image failed"); }
    void soundReceived (int track, const Vantu::soundData_t& s) override
    {
        add ("sound " + std::to_string (track) + " " + std::string (s.name, strnlen (s.name, 16)));
    }
    void soundSetupReceived (int track, const FhAsyncSoundSetupData& s) override
    {
        add ("setup " + std::to_string (track) + " " + std::to_string (s.trackIndex) + " "
             + std::to_string (s.machineType));
    }
    void settingsReceived (const Vantu::projectSettingsData_t& s) override
    {
        add ("settings " + std::to_string (s.activeEditTrack));
    }
    void soundPoolListingReceived (const FhAsyncSoundPoolListing& l) override
    {
        add ("pool " + std::to_string (l.entries[1].machineType));
    }
    void soundBankListingReceived (int, const FhAsyncSoundBankListing& l) override
    {
        add ("bank " + std::to_string (l.entries[0].number));
    }
    void patternSettingsReceived (const FhAsyncPatternSettingsSetupData& p) override
    {
        add ("pattern " + std::to_string (p.trackMuteMask));
    }

    void add (std::string s)
    {
        const std::lock_guard<std::mutex> l (lock);
        log.push_back (std::move (s));
    }
    bool contains (const std::string& s)
    {
        const std::lock_guard<std::mutex> l (lock);
        return std::find (log.begin(), log.end(), s) != log.end();
    }
    std::size_t size()
    {
        const std::lock_guard<std::mutex> l (lock);
        return log.size();
    }

    std::mutex lock;
    std::vector<std::string> log;
    std::atomic<bool> storesImages { true };   // what projectImageReceived answers
};

class UpdateJobsAgainstEmulator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (loop.start());
        ASSERT_TRUE (loop.responder.sendEngineReady());
        ASSERT_TRUE (waitUntil ([&] { return loop.worker.isEngineReady(); }));
    }

    void TearDown() override { pool.shutdown (5000); }

    WorkerLoopback loop;
    RecordingClients clients;
    ProcessorJobPool pool;
};
}   // namespace

TEST_F (UpdateJobsAgainstEmulator, EachJobReadsItsRecordAndHandsItToItsClient)
{
    FhAsyncSoundPoolListing poolListing {};
    poolListing.entries[1].machineType = 9;
    FhAsyncSoundBankListing bank {};
    bank.entries[0].number = 3 * 256;
    rec::SoundSetup setup;
    setup.track = 4;
    setup.machineType = 12;

    loop.responder.setRecord (AsyncDataType::kit, 0, rec::kit (rec::newestKitVersion, "MY KIT"));
    loop.responder.setRecord (AsyncDataType::sound, 5, rec::sound (rec::newestSoundVersion, "SNARE", 7));
    loop.responder.setRecord (AsyncDataType::soundSetup, 4, rec::encodeSoundSetup (setup));
    loop.responder.setRecord (AsyncDataType::projectSettings, 0, rec::projectSettings (2, 0x5));
    loop.responder.setRecord (AsyncDataType::soundPoolListing, 0, Vantu::writeSoundPoolListing (poolListing));
    loop.responder.setRecord (AsyncDataType::soundBankListing, 3, Vantu::writeSoundBankListing (bank));
    loop.responder.setRecord (AsyncDataType::totalRecallSessionId, 0, Vantu::writeSessionId (0x01020304));
    loop.responder.setRecord (AsyncDataType::patternSettings, 0, Vantu::writePatternSettings ({ 0x0005 }));
    loop.responder.setRecord (AsyncDataType::totalRecallImage, 0, std::vector<std::uint8_t> (100, 7));

    Vantu::UpdateKitAsync kit (&pool, &loop.worker, &clients);
    Vantu::UpdateSoundAsync sound (&pool, &loop.worker, &clients);
    Vantu::UpdateSoundSetupAsync soundSetup (&pool, &loop.worker, &clients);
    Vantu::UpdateSettingsAsync settings (&pool, &loop.worker, &clients);
    Vantu::UpdateSoundPoolListingAsync soundPool (&pool, &loop.worker, &clients);
    Vantu::UpdateSoundLibraryBankListingAsync library (&pool, &loop.worker, &clients);
    Vantu::UpdateTotalRecallSessionIdAsync session (&pool, &loop.worker, &clients);
    Vantu::UpdatePatternSettingsSetupAsync pattern (&pool, &loop.worker, &clients);
    Vantu::UpdateProjectFromMachineAsync project (&pool, &loop.worker, &clients);

    fhtest::ScopedLogCapture log;
    kit.start();
    sound.start (5);
    soundSetup.start (4);
    settings.start();
    soundPool.start();
    library.start (3);
    session.start();
    pattern.start();
    auto imageDone = project.start (7);

    ASSERT_TRUE (waitUntil ([&] { return clients.size() >= 9; }, 10000ms)) << clients.size();
    for (const char* expected : { "kit MY KIT", "sound 5 SNARE", "setup 4 4 12", "settings 2", "pool 9", "bank 768",
                                  "session 16909060", "pattern 5", "image 100 of session 7" })
        EXPECT_TRUE (clients.contains (expected)) << expected;
    EXPECT_EQ (imageDone->wait (5000), Vantu::ImageFetch::Outcome::stored);
    EXPECT_TRUE (log.contains ("Machine total recall image received! Size=100"));

    // The reads as the emulator saw them: data type, index and the argument words.
    struct Read
    {
        int type, index;
        std::vector<std::uint8_t> argument;
    };
    const std::vector<Read> expectedReads {
        { 13, 0, std::vector<std::uint8_t> (8, 0) }, { 4, 5, { 0, 0, 0, 5, 0, 0, 0, 0 } },
        { 6, 4, { 0, 0, 0, 4, 0, 0, 0, 0 } },        { 24, 0, std::vector<std::uint8_t> (8, 0) },
        { 31, 0, std::vector<std::uint8_t> (8, 0) }, { 33, 3, std::vector<std::uint8_t> (8, 0) },
        { 35, 0, std::vector<std::uint8_t> (8, 0) }, { 37, 0, std::vector<std::uint8_t> (8, 0) },
        { 27, 0, std::vector<std::uint8_t> (8, 0) },
    };
    const auto reads = loop.reads();
    ASSERT_EQ (reads.size(), expectedReads.size());
    for (const auto& e : expectedReads)
    {
        const bool found = std::any_of (reads.begin(), reads.end(), [&] (const fhemu::RecordedTransaction& t) {
            return t.header.subType == e.type && t.header.argument == e.index && t.payload == e.argument;
        });
        EXPECT_TRUE (found) << "read of type " << e.type;
    }

    // A client that does not store the image (its session ended): the requester learns so.
    clients.storesImages = false;
    EXPECT_EQ (project.start (7)->wait (5000), Vantu::ImageFetch::Outcome::notStored);
}

TEST_F (UpdateJobsAgainstEmulator, AbandonedImageReadReportsFailureAndLeavesTheEventUnsignalled)
{
    Vantu::UpdateProjectFromMachineAsync project (&pool, &loop.worker, &clients);
    Vantu::UpdateKitAsync kit (&pool, &loop.worker, &clients);
    // A kit of a version that cannot be upgraded is not applied.
    loop.responder.setRecord (AsyncDataType::kit, 0, rec::kit (99, "FUTURE"));
    fhtest::ScopedLogCapture log;
    // Four unanswered sends, then the worker gives the read up.
    loop.worker.setResponseTimeout (0.05);
    for (int i = 0; i < 4; ++i)
        loop.responder.pushBehaviour (fhemu::EmulatorReadResponder::Behaviour::ignore);
    auto done = project.start (7);
    ASSERT_TRUE (waitUntil ([&] { return clients.contains ("image failed"); }, 10000ms));
    EXPECT_EQ (done->wait (0), Vantu::ImageFetch::Outcome::waiting);
    EXPECT_TRUE (log.contains ("Error: "));
    loop.worker.setResponseTimeout (30.0);

    kit.start();
    ASSERT_TRUE (waitUntil ([&] { return loop.reads().size() >= 5; }, 10000ms));
    std::this_thread::sleep_for (300ms);
    EXPECT_FALSE (clients.contains ("kit FUTURE"));
}

// Requests of a listing while one is read: the answers are applied in the order
// the device gave them and the last one applied is the newest, however late the
// first answer comes.
TEST_F (UpdateJobsAgainstEmulator, ListingRequestsDuringAReadAreReadOnceAfterIt)
{
    FhAsyncSoundBankListing bank {};
    bank.entries[0].number = 768;
    loop.responder.setRecord (AsyncDataType::soundBankListing, 3, Vantu::writeSoundBankListing (bank));
    loop.responder.setLateDelay (300ms);
    loop.responder.pushBehaviour (fhemu::EmulatorReadResponder::Behaviour::late);

    Vantu::UpdateSoundLibraryBankListingAsync library (&pool, &loop.worker, &clients);
    library.start (3);
    ASSERT_TRUE (waitUntil ([&] { return loop.reads().size() == 1; }, 10000ms));

    // The device changes the bank while its first answer is on the way; four more requests follow.
    bank.entries[0].number = 769;
    loop.responder.setRecord (AsyncDataType::soundBankListing, 3, Vantu::writeSoundBankListing (bank));
    for (int i = 0; i < 4; ++i)
        library.start (3);

    ASSERT_TRUE (waitUntil ([&] { return clients.size() >= 2; }, 10000ms));
    std::this_thread::sleep_for (300ms);
    EXPECT_EQ (clients.log, (std::vector<std::string> { "bank 768", "bank 769" }));
    EXPECT_EQ (loop.reads().size(), 2u);

    // Once idle, a request reads at once again.
    library.start (3);
    EXPECT_TRUE (waitUntil ([&] { return clients.size() == 3; }, 10000ms));
}

// The same for the records a device notification asks for again: a second request
// while the first answer is late is read after it, and the answers are applied in
// the order the device gave them.
TEST_F (UpdateJobsAgainstEmulator, RecordRequestsDuringALateAnswerAreAppliedInTheDevicesOrder)
{
    Vantu::UpdateKitAsync kit (&pool, &loop.worker, &clients);
    Vantu::UpdateSoundAsync sound (&pool, &loop.worker, &clients);
    Vantu::UpdateSoundSetupAsync soundSetup (&pool, &loop.worker, &clients);
    Vantu::UpdateSettingsAsync settings (&pool, &loop.worker, &clients);
    Vantu::UpdateTotalRecallSessionIdAsync session (&pool, &loop.worker, &clients);
    Vantu::UpdatePatternSettingsSetupAsync pattern (&pool, &loop.worker, &clients);
    const auto setup = [] (int machineType) {
        rec::SoundSetup s;
        s.track = 2;
        s.machineType = machineType;
        return rec::encodeSoundSetup (s);
    };
    struct Case
    {
        const char* name;
        std::uint8_t type;
        int index;
        std::vector<std::uint8_t> older, newer;
        std::function<void()> start;
        std::vector<std::string> applied;
    };
    const Case cases[] = {
        { "kit",
          AsyncDataType::kit,
          0,
          rec::kit (rec::newestKitVersion, "OLDER"),
          rec::kit (rec::newestKitVersion, "NEWER"),
          [&] { kit.start(); },
          { "kit OLDER", "kit NEWER" } },
        { "sound",
          AsyncDataType::sound,
          2,
          rec::sound (rec::newestSoundVersion, "OLDER", 7),
          rec::sound (rec::newestSoundVersion, "NEWER", 7),
          [&] { sound.start (2); },
          { "sound 2 OLDER", "sound 2 NEWER" } },
        { "sound setup",
          AsyncDataType::soundSetup,
          2,
          setup (3),
          setup (4),
          [&] { soundSetup.start (2); },
          { "setup 2 2 3", "setup 2 2 4" } },
        { "settings",
          AsyncDataType::projectSettings,
          0,
          rec::projectSettings (1, 0),
          rec::projectSettings (6, 0),
          [&] { settings.start(); },
          { "settings 1", "settings 6" } },
        // A session the user ended: the id read before the end must not be applied last.
        { "total recall session id",
          AsyncDataType::totalRecallSessionId,
          0,
          rec::encodeSessionId (0x01020304),
          rec::encodeSessionId (0),
          [&] { session.start(); },
          { "session 16909060", "session 0" } },
        // The pattern's mutes: T12 unmuted at the device after it was muted.
        { "pattern settings",
          AsyncDataType::patternSettings,
          0,
          rec::encodePatternSettings (0x0800),
          rec::encodePatternSettings (0),
          [&] { pattern.start(); },
          { "pattern 2048", "pattern 0" } },
    };
    loop.responder.setLateDelay (300ms);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clients.log.clear();
        const auto readsBefore = loop.reads().size();
        const auto seenBefore = loop.responder.numReadsSeen();
        loop.responder.setRecord (c.type, c.index, c.older);
        loop.responder.pushBehaviour (fhemu::EmulatorReadResponder::Behaviour::late);
        c.start();
        // The responder has taken the record for its late answer (the server logs a read
        // before the responder gets to it).
        ASSERT_TRUE (waitUntil ([&] { return loop.responder.numReadsSeen() == seenBefore + 1; }, 10000ms));

        // The device changes the record while its first answer is on the way, and says so.
        loop.responder.setRecord (c.type, c.index, c.newer);
        c.start();
        ASSERT_TRUE (waitUntil ([&] { return clients.size() >= 2; }, 10000ms));
        std::this_thread::sleep_for (400ms);
        EXPECT_EQ (clients.log, c.applied);
        EXPECT_EQ (loop.reads().size(), readsBefore + 2);
    }
}

// Two fetches of the project image (a sync on save while the device's own request
// is on its way, say), the first one slow: the second is read once the first has
// ended, with its own session, so the device's newer image is the one kept; each
// waiter is released once an image read after its request has been handed over.
// Should the second read go out at once, its answer comes first.
TEST_F (UpdateJobsAgainstEmulator, AnImageFetchedWhileAnotherIsOnItsWayIsHandedOverAfterIt)
{
    struct Case
    {
        const char* name;
        std::function<void()> endFirst;
        std::vector<std::string> applied;
        bool firstReleased;
    };
    const Case cases[] = {
        { "the first is answered",
          [&] { loop.responder.releaseHeldAnswers(); },
          { "image 100 of session 7", "image 200 of session 8" },
          true },
        { "the first is dropped (the device went away and came back)",
          [&] {
              loop.worker.discardRequests();
              loop.responder.sendEngineReady();
          },
          { "image failed", "image 200 of session 8" },
          false },
    };
    Vantu::UpdateProjectFromMachineAsync project (&pool, &loop.worker, &clients);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clients.log.clear();
        const auto readsBefore = loop.reads().size();
        fhtest::ScopedLogCapture log;
        loop.responder.holdAnswers (AsyncDataType::totalRecallImage);
        loop.responder.setRecord (AsyncDataType::totalRecallImage, 0, std::vector<std::uint8_t> (100, 1));
        const auto first = project.start (7);
        ASSERT_TRUE (waitUntil ([&] { return loop.responder.numHeldAnswers() == 1; }, 10000ms));

        // The device's project changes; the next read is answered at once.
        loop.responder.setRecord (AsyncDataType::totalRecallImage, 0, std::vector<std::uint8_t> (200, 2));
        loop.responder.pushBehaviour (fhemu::EmulatorReadResponder::Behaviour::answer);
        const auto second = project.start (8);
        ASSERT_TRUE (waitUntil (
            [&] { return clients.size() > 0 || log.contains ("image asked for while a read of it is on its way"); },
            10000ms));

        c.endFirst();
        // Released once its image is handed over, the last.
        ASSERT_EQ (second->wait (5000), Vantu::ImageFetch::Outcome::stored);
        EXPECT_EQ (clients.log, c.applied);
        EXPECT_EQ (first->wait (0) != Vantu::ImageFetch::Outcome::waiting, c.firstReleased);
        EXPECT_EQ (loop.reads().size(), readsBefore + 2);
        loop.responder.releaseHeldAnswers();   // the dropped read's answer, now answering nothing
    }
}
