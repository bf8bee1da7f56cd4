#pragma once

#include "model/ImageFetchRequests.h"
#include "model/SerialReads.h"
#include "model/storage/StorageData.h"
#include "model/storage/TransferRecords.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

class FhAsyncDataWorker;
class JobExecutor;

namespace Vantu
{
// The named jobs that read one record of the device and hand the result to
// their client (the device interface). Each object is held once by the device
// interface; start() posts a new job on the processor's pool and returns at
// once (a pool that no longer takes jobs drops the request silently). The job
// sends its read through the worker, waits for the answer in one-second slices,
// decodes it and calls its client on the job's thread.
template <typename ClientType>
class UpdateJob
{
public:
    using Client = ClientType;

    UpdateJob (JobExecutor* executorToUse, FhAsyncDataWorker* workerToUse, Client* clientToUse)
        : executor (executorToUse), worker (workerToUse), client (clientToUse)
    {
    }

protected:
    JobExecutor* executor;
    FhAsyncDataWorker* worker;
    Client* client;
};

// A job whose reads of one index go one after the other (SerialReads): a request
// while a read is in flight is read once after it, so two answers are never
// applied in the other order than the device gave them, and the last one applied
// was asked for after the last request. A device notification can ask for the same
// record again while it is read, and the pool's threads would otherwise apply the
// answers in whichever order they finish.
template <typename ClientType>
class SerialUpdateJob : public UpdateJob<ClientType>
{
public:
    using UpdateJob<ClientType>::UpdateJob;

protected:
    std::shared_ptr<SerialReads> serial = std::make_shared<SerialReads>();
};

struct TotalRecallSessionIdClient
{
    virtual ~TotalRecallSessionIdClient() = default;
    virtual void totalRecallSessionIdReceived (std::uint32_t sessionId) = 0;
};
class UpdateTotalRecallSessionIdAsync : public SerialUpdateJob<TotalRecallSessionIdClient>
{
public:
    using SerialUpdateJob::SerialUpdateJob;
    void start();   // "UpdateTotalRecallSessionId"
};

struct KitClient
{
    virtual ~KitClient() = default;
    virtual void kitReceived (const kitData_t& kit) = 0;
};
class UpdateKitAsync : public SerialUpdateJob<KitClient>
{
public:
    using SerialUpdateJob::SerialUpdateJob;
    void start();   // "UpdateKit"
};

struct ProjectImageClient
{
    virtual ~ProjectImageClient() = default;
    // session: the one the image was asked for in (start's argument). True when
    // the image was stored.
    virtual bool projectImageReceived (const juce::MemoryBlock& image, int session) = 0;
    virtual void projectImageFailed() = 0;
};
// Fetches go one after the other: one asked for while another is on its way is
// read once that one has ended (a sync on save, "SYNC NOW" and the device's
// own request can meet), so an older image is never handed over after a newer one.
class UpdateProjectFromMachineAsync : public SerialUpdateJob<ProjectImageClient>
{
public:
    using SerialUpdateJob::SerialUpdateJob;
    // "UpdateProject", for the requester's total-recall session (handed back with the
    // image; requests that wait for the same read get it with the latest one's
    // session): the fetch ends once an image read after this request has been
    // received and handed to the client, with whether the client stored it; never
    // when that read fails.
    std::shared_ptr<ImageFetch> start (int session);

private:
    std::shared_ptr<ImageFetchRequests> requests = std::make_shared<ImageFetchRequests>();
};

struct SoundClient
{
    virtual ~SoundClient() = default;
    virtual void soundReceived (int track, const soundData_t& sound) = 0;
};
class UpdateSoundAsync : public SerialUpdateJob<SoundClient>
{
public:
    using SerialUpdateJob::SerialUpdateJob;
    void start (int track);   // "UpdateSound"
};

struct SoundSetupClient
{
    virtual ~SoundSetupClient() = default;
    virtual void soundSetupReceived (int track, const FhAsyncSoundSetupData& setup) = 0;
};
class UpdateSoundSetupAsync : public SerialUpdateJob<SoundSetupClient>
{
public:
    using SerialUpdateJob::SerialUpdateJob;
    void start (int track);   // "UpdateSoundSetup"
};

struct SettingsClient
{
    virtual ~SettingsClient() = default;
    virtual void settingsReceived (const projectSettingsData_t& settings) = 0;
};
class UpdateSettingsAsync : public SerialUpdateJob<SettingsClient>
{
public:
    using SerialUpdateJob::SerialUpdateJob;
    void start();   // "UpdateSettings"
};

struct SoundPoolListingClient
{
    virtual ~SoundPoolListingClient() = default;
    virtual void soundPoolListingReceived (const FhAsyncSoundPoolListing& listing) = 0;
};
// Listings follow each other quickly (a drop of several sounds asks after
// each of them); they are read one after the other, so the last one applied
// is never older than one applied before it.
class UpdateSoundPoolListingAsync : public SerialUpdateJob<SoundPoolListingClient>
{
public:
    using SerialUpdateJob::SerialUpdateJob;
    void start();   // "UpdateSoundPool"
};

struct SoundBankListingClient
{
    virtual ~SoundBankListingClient() = default;
    // bank: the bank read (the read's index).
    virtual void soundBankListingReceived (int bank, const FhAsyncSoundBankListing& listing) = 0;
};
// As the pool listing, bank by bank.
class UpdateSoundLibraryBankListingAsync : public SerialUpdateJob<SoundBankListingClient>
{
public:
    using SerialUpdateJob::SerialUpdateJob;
    void start (int bank);   // "UpdateSoundLibrary"
};

struct PatternSettingsClient
{
    virtual ~PatternSettingsClient() = default;
    virtual void patternSettingsReceived (const FhAsyncPatternSettingsSetupData& pattern) = 0;
};
class UpdatePatternSettingsSetupAsync : public SerialUpdateJob<PatternSettingsClient>
{
public:
    using SerialUpdateJob::SerialUpdateJob;
    void start();   // "UpdatePatternSettings"
};
}   // namespace Vantu
