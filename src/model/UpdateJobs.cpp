#include "model/UpdateJobs.h"

#include "engine/FhAsyncDataWorker.h"
#include "foundation/JobExecutor.h"
#include "model/ReadAnswer.h"
#include "model/UpdateJobBody.h"
#include "model/storage/RecordReadTraits.h"
#include "model/storage/Serializer.h"
#include "model/storage/StorageUpgrade.h"

#include <atomic>
#include <memory>

namespace Vantu
{
namespace
{
    using Argument = FhAsyncDataWorker::ReadArgument;

    // The turn of one serial read: when its job is dropped without running (a
    // stopping pool), the index is freed for later requests.
    struct SerialTurn
    {
        SerialTurn (std::shared_ptr<SerialReads> s, int i) : serial (std::move (s)), index (i) {}
        ~SerialTurn()
        {
            if (! ran)
                serial->abandon (index);
        }
        std::shared_ptr<SerialReads> serial;
        int index;
        bool ran = false;
    };

    // Posts the job of a serial read whose turn has begun: `readAndApply` (taking the
    // running job) reads the index and applies the result; once it has, the job is
    // posted again when the index was asked for meanwhile.
    template <typename ReadAndApply>
    void postSerialJob (std::shared_ptr<SerialReads> serial, JobExecutor* executor, const char* name, int index,
                        ReadAndApply readAndApply)
    {
        auto turn = std::make_shared<SerialTurn> (serial, index);
        executor->addJob (name, [serial, executor, name, index, readAndApply, turn] (juce::ThreadPoolJob* job) {
            readAndApply (job);
            turn->ran = true;
            if (job != nullptr && job->shouldExit())
                serial->abandon (index);
            else if (serial->finish (index))
                postSerialJob (serial, executor, name, index, readAndApply);
        });
    }

    // Posts a job that reads one record of type T and passes it (when there is one)
    // to `apply`; reads of one index go one after the other (SerialReads). The
    // answer is placed where its request went out among the frames of the data
    // connection, and among the values the device sent of itself (ReadAnswer,
    // both handed back by the worker with the answer): a value of it that a later
    // write of its parameter, or a later value of the device's own, has made old
    // is not stored.
    template <typename T, typename Apply>
    void postSerialRead (const std::shared_ptr<SerialReads>& serial, JobExecutor* executor, FhAsyncDataWorker* worker,
                         const char* name, Argument argument, int index, Apply apply)
    {
        if (executor == nullptr || worker == nullptr || ! serial->begin (index))
            return;
        postSerialJob (serial, executor, name, index,
                       [worker, argument, index, apply = std::move (apply)] (juce::ThreadPoolJob* job) {
                           auto place = std::make_shared<FhAsyncDataWorker::AnswerPlace>();
                           runUpdateJob (job, worker->read<T> (argument, index, place),
                                         [&] (std::shared_ptr<T>& record) {
                                             ReadAnswer::Placement placement;
                                             placement.writtenBefore = place->framesBefore.load();
                                             placement.ownValuesBefore = place->ownValuesBefore.load();
                                             const ReadAnswer::Applying answer (placement);
                                             if (record != nullptr)
                                                 apply (*record);
                                         });
                       });
    }
}   // namespace

void UpdateTotalRecallSessionIdAsync::start()
{
    postSerialRead<std::uint32_t> (serial, executor, worker, "UpdateTotalRecallSessionId", {}, 0,
                                   [c = client] (const std::uint32_t& id) { c->totalRecallSessionIdReceived (id); });
}

void UpdateKitAsync::start()
{
    postSerialRead<kitStorageContainer_t> (
        serial, executor, worker, "UpdateKit", {}, 0, [c = client] (kitStorageContainer_t& stored) {
            auto kit = std::make_unique<kitData_t>();
            if (upgradeKitStorage (&stored) && Serializer::readKit (kit.get(), &stored))
                c->kitReceived (*kit);
        });
}

std::shared_ptr<ImageFetch> UpdateProjectFromMachineAsync::start (int session)
{
    auto done = std::make_shared<ImageFetch>();
    if (executor == nullptr || worker == nullptr)
        return done;

    requests->add (done, session);
    if (! serial->begin (0))
    {
        FH_LOG (spdlog::level::debug,
                "Machine total recall image asked for while a read of it is on its way; it is read again after it");
        return done;
    }
    postSerialJob (
        serial, executor, "UpdateProject", 0, [w = worker, c = client, r = requests] (juce::ThreadPoolJob* job) {
            // Taken before the read goes out: its answer is newer than every request taken.
            const auto taken = r->take();
            if (taken.waiters.empty())
                return;   // an earlier read took them
            runUpdateJob (
                job, w->read<std::vector<std::uint8_t>>(),
                [&] (std::vector<std::uint8_t>& bytes) {
                    if (bytes.empty())
                    {
                        c->projectImageFailed();
                        return;
                    }
                    FH_LOG (spdlog::level::debug, "Machine total recall image received! Size={}", bytes.size());
                    const bool stored = c->projectImageReceived (juce::MemoryBlock (bytes.data(), bytes.size()),
                                                                 taken.session);
                    for (const auto& waiter : taken.waiters)
                        waiter->handedOver (stored);
                },
                [c] { c->projectImageFailed(); });
        });
    return done;
}

void UpdateSoundAsync::start (int track)
{
    postSerialRead<soundStorageContainer_t> (serial, executor, worker, "UpdateSound", { (std::uint32_t) track, 0 },
                                             track, [c = client, track] (soundStorageContainer_t& stored) {
                                                 auto sound = std::make_unique<soundData_t>();
                                                 if (upgradeSoundStorage (&stored)
                                                     && Serializer::readSound (sound.get(), &stored))
                                                     c->soundReceived (track, *sound);
                                             });
}

void UpdateSoundSetupAsync::start (int track)
{
    postSerialRead<FhAsyncSoundSetupData> (
        serial, executor, worker, "UpdateSoundSetup", { (std::uint32_t) track, 0 }, track,
        [c = client, track] (const FhAsyncSoundSetupData& setup) { c->soundSetupReceived (track, setup); });
}

void UpdateSettingsAsync::start()
{
    postSerialRead<projectSettingsStorage_v2_t> (serial, executor, worker, "UpdateSettings", {}, 0,
                                                 [c = client] (const projectSettingsStorage_v2_t& stored) {
                                                     auto settings = std::make_unique<projectSettingsData_t>();
                                                     if (Serializer::readSettings (settings.get(), &stored))
                                                         c->settingsReceived (*settings);
                                                 });
}

void UpdateSoundPoolListingAsync::start()
{
    postSerialRead<FhAsyncSoundPoolListing> (
        serial, executor, worker, "UpdateSoundPool", {}, 0,
        [c = client] (const FhAsyncSoundPoolListing& l) { c->soundPoolListingReceived (l); });
}

void UpdateSoundLibraryBankListingAsync::start (int bank)
{
    postSerialRead<FhAsyncSoundBankListing> (
        serial, executor, worker, "UpdateSoundLibrary", {}, bank & 0xFFFF,
        [c = client, bank] (const FhAsyncSoundBankListing& l) { c->soundBankListingReceived (bank & 0xFFFF, l); });
}

void UpdatePatternSettingsSetupAsync::start()
{
    postSerialRead<FhAsyncPatternSettingsSetupData> (
        serial, executor, worker, "UpdatePatternSettings", {}, 0,
        [c = client] (const FhAsyncPatternSettingsSetupData& p) { c->patternSettingsReceived (p); });
}
}   // namespace Vantu
