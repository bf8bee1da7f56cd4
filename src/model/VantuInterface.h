#pragma once

#include "engine/FhAsyncDataWorker.h"
#include "model/DeviceCommandSender.h"
#include "model/DroppedEditsListener.h"
#include "model/DroppedQueuedChanges.h"
#include "model/EditOwners.h"
#include "model/Kit.h"
#include "model/Settings.h"
#include "model/SoundLibrary.h"
#include "model/SoundPool.h"
#include "model/TotalRecallState.h"
#include "model/UpdateJobs.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class JobExecutor;

namespace Vantu
{
// The device model's front: the kit (with its sounds and effects block), the
// settings, the sound pool and library listings and the total-recall state,
// kept in step with the device. Device notifications arrive on the worker's
// thread, update results on job threads, commands on the caller's thread.
class VantuInterface : public FhAsyncDataWorker::Listener,
                       public UpdateTotalRecallSessionIdAsync::Client,
                       public UpdateKitAsync::Client,
                       public UpdateProjectFromMachineAsync::Client,
                       public UpdateSoundAsync::Client,
                       public UpdateSoundSetupAsync::Client,
                       public UpdateSettingsAsync::Client,
                       public UpdateSoundPoolListingAsync::Client,
                       public UpdateSoundLibraryBankListingAsync::Client,
                       public UpdatePatternSettingsSetupAsync::Client
{
public:
    VantuInterface (FhAsyncDataWorker& worker, JobExecutor& executor);
    ~VantuInterface() override;

    Kit& getKit() { return *kit; }
    Settings& getSettings() { return *settings; }
    SoundPool& getSoundPool() { return *soundPool; }
    SoundLibrary& getSoundLibrary() { return *soundLibrary; }
    TotalRecallState& getTotalRecallState() { return *totalRecallState; }
    VorezurIoundPoolIfc& getPoolCommands() { return poolCommands; }
    VorezurIoundLibraryIfc& getLibraryCommands() { return libraryCommands; }

    // Update jobs (any thread; each posts a named job and returns at once).
    void updateKit() { kitJob.start(); }
    void updateSound (int track) { soundJob.start (track); }
    void updateSoundSetup (int track) { soundSetupJob.start (track); }
    void updateSettings() { settingsJob.start(); }
    void updatePatternSettings() { patternJob.start(); }
    void updateSoundPool() { poolJob.start(); }
    void updateSoundLibrary (int bank);
    // The total-recall image, asked for in the caller's session (the image's session
    // on the total-recall state once it comes).
    std::shared_ptr<ImageFetch> updateProjectFromMachine (int session) { return projectJob.start (session); }
    void updateTotalRecallSessionId() { sessionIdJob.start(); }
    // Any thread: the read of the record a failed read named (its data type and
    // index), again; false for a data type that names no record of the model.
    bool readAgain (std::uint8_t dataType, int index);

    // Told of each record read from the device and applied (its read's data type
    // and index), on the job's thread. Set before any job runs.
    using RecordReadHandler = std::function<void (std::uint8_t dataType, int index)>;
    void setRecordReadHandler (RecordReadHandler handler) { recordReadHandler = std::move (handler); }
    // Told of edits dropped while the program runs (null: nobody). Any thread; a
    // listener unset is no longer called once this returns.
    void setDroppedEditsListener (DroppedEditsListener* listener);

    // What becomes of the parameter changes the I/O processor takes: the listener
    // to give it (its thread must stop before this interface goes). A change that
    // went out is the device's known value; one dropped is given up as every
    // change the program gives up is.
    DroppedChangesListener& getQueuedChangesListener() { return queuedChanges; }

    // An edit belongs to the device of the round it was made in (none while no
    // device is open; WriteRound), and reaches no other: the records the device
    // takes whole (the kit's name, the sounds' setups) are sent only while their
    // values are the device's, and every parameter write only in its own round,
    // once an open of the edit's device has read the model; edits wait meanwhile
    // (Kit, Sound, VantuDataObject).
    // Any thread: an open of the device of this uid begins to read the whole
    // model (awaitModelRead; the edits kept for another device, or for none, are
    // dropped), or the device closed (awaitReopen; its edits are kept for its
    // next open); the open has read it (modelRead; the edits held go out); a
    // read after the open failed for good (recordNotRead, with the read's data
    // type and index); the user gave the device up (giveUpDevice; its edits are
    // dropped); the program ends (programEnds: no write goes out any more;
    // dropUnsentEdits: every edit left is dropped). Each event but the last two
    // begins a round of the writes. Every drop is named in one log line and,
    // but at the end, told to the listener.
    void awaitModelRead (std::uint64_t device);
    void awaitReopen();
    void modelRead();
    void recordNotRead (std::uint8_t dataType, int index);
    void giveUpDevice (std::uint64_t device);
    void programEnds();
    // `unsent`: the changes the I/O processor took out at the end (takeUnsentChanges).
    void dropUnsentEdits (const std::vector<ParameterChangeEntry>& unsent = {});

    // Any thread: whether writes wait in a data object's queue (or for their
    // turn as rate-limited records) while its transmit thread runs.
    bool hasQueuedEdits() const;
    // Any thread, as the program ends: records waiting for their turn go out now.
    void sendRateLimitedNow();

    void startDataObjectThreads();
    void stopDataObjectThreads();

    // The clock of every data object's decisions (MachineDataObject::setClock):
    // set before the threads start; the clock outlives the interface. Tests with
    // a driven clock tell the objects when time moved on (timePassed).
    void setClock (const Clock& clock);
    void timePassed();

    void sendTotalRecallCommand (const TotalRecallCommand& command) { commands.sendTotalRecallCommand (command); }
    // Any thread: resets a track's sound (0..11) to its machine's defaults; true
    // when the command was written (the device then announces the new sound).
    bool clearSound (int track) { return commands.clearSound (track); }
    // The plug-in's project image to the device (any thread); true when written.
    bool sendProjectImage (const juce::MemoryBlock& image)
    {
        return commands.sendProjectImage (image.getData(), image.getSize());
    }

    // FhAsyncDataWorker::Listener ("FhAsyncDataWorker" thread).
    void asyncNotificationReceived (std::uint8_t dataType, std::uint16_t argument,
                                    std::shared_ptr<FhAsyncParamData> data) override;

    // Update results (job threads).
    void totalRecallSessionIdReceived (std::uint32_t sessionId) override;
    void kitReceived (const kitData_t& record) override;
    bool projectImageReceived (const juce::MemoryBlock& image, int session) override;
    void projectImageFailed() override;
    void soundReceived (int track, const soundData_t& record) override;
    void soundSetupReceived (int track, const FhAsyncSoundSetupData& record) override;
    void settingsReceived (const projectSettingsData_t& record) override;
    void soundPoolListingReceived (const FhAsyncSoundPoolListing& listing) override;
    void soundBankListingReceived (int bank, const FhAsyncSoundBankListing& listing) override;
    void patternSettingsReceived (const FhAsyncPatternSettingsSetupData& record) override;

private:
    // The two command interfaces share operation signatures, so each is its own small object.
    struct PoolCommands : VorezurIoundPoolIfc
    {
        explicit PoolCommands (VantuInterface& o) : owner (o) {}
        bool saveSound (int track, int position) override;
        bool loadSound (int track, int position) override;
        bool removeSound (int position) override;
        void updateSoundPool() override { owner.updateSoundPool(); }
        VantuInterface& owner;
    };
    struct LibraryCommands : VorezurIoundLibraryIfc
    {
        explicit LibraryCommands (VantuInterface& o) : owner (o) {}
        bool saveSound (int track, int slot) override;
        bool loadSound (int track, int slot) override;
        bool copyPoolSoundToLibrary (int position, int slot) override;
        bool copyLibrarySoundToPool (int slot, int position) override;
        bool removeSound (int slot) override;
        void updateSoundLibrary (int bank) override { owner.updateSoundLibrary (bank); }
        VantuInterface& owner;
    };

    // A parameter the device sent of itself, placed among its own values
    // (MachineDataObject::setValueSentOfItself).
    void applyParameter (VantuDataObject& object, bool byTrack, const FhAsyncParamData& record);
    void recordApplied (std::uint8_t dataType, int index) const;
    // Every drop of edits while the program runs: one line naming them, and the listener.
    void editsDropped (const DroppedEdits& dropped, const std::string& why) const;
    WriteRound& rounds() const;

    RecordReadHandler recordReadHandler;
    mutable std::mutex listenerLock;   // held while the listener is called
    DroppedEditsListener* droppedEditsListener = nullptr;

    FhAsyncDataWorker& worker;
    DeviceCommandSender commands;
    PoolCommands poolCommands { *this };
    LibraryCommands libraryCommands { *this };
    std::unique_ptr<Kit> kit;
    std::unique_ptr<Settings> settings;
    EditOwners editOwners;   // the kit's, then the settings
    DroppedQueuedChanges queuedChanges;
    std::unique_ptr<SoundPool> soundPool;
    std::unique_ptr<SoundLibrary> soundLibrary;
    std::unique_ptr<TotalRecallState> totalRecallState;
    UpdateTotalRecallSessionIdAsync sessionIdJob;
    UpdateKitAsync kitJob;
    UpdateProjectFromMachineAsync projectJob;
    UpdateSoundAsync soundJob;
    UpdateSoundSetupAsync soundSetupJob;
    UpdateSettingsAsync settingsJob;
    UpdateSoundPoolListingAsync poolJob;
    UpdateSoundLibraryBankListingAsync libraryJob;
    UpdatePatternSettingsSetupAsync patternJob;
};
}   // namespace Vantu
