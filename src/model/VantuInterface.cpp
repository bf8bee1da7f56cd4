/*
 * Keeps the model objects in step with the device. A notification is classified and either puts
 * one value straight into its data object or starts an update job. The job's result comes back
 * through one of the received methods, which applies the record and then reports it with
 * recordApplied. Edits take the other way: editOwners holds the kit's objects and the settings and
 * is told of opens, closes and give-ups, and the edits it hands back as dropped are logged.
 * Notifications, jobs and transmit threads run side by side, so the order of marking, reading and
 * stopping matters throughout.
 */
#include "model/VantuInterface.h"

#include "engine/AsyncDataType.h"
#include "foundation/Logger.h"
#include "model/DeviceNotification.h"
#include "model/DroppedEdits.h"
#include "model/DeviceRecordAppliers.h"
#include "model/LfoDestinations.h"
#include "model/tables/ParameterTable.h"

#include <algorithm>

namespace Vantu
{
using Area = DeviceCommandSender::Area;

// The members are built in the order the header declares them, not in the order written here: kit
// and settings must stay declared before editOwners and queuedChanges, which refer to them.
VantuInterface::VantuInterface (FhAsyncDataWorker& workerToUse, JobExecutor& executor)
    : worker (workerToUse),
      commands (workerToUse.getIoProcessor()),
      kit (std::make_unique<Kit> (&workerToUse.getIoProcessor())),
      settings (std::make_unique<Settings> (&workerToUse.getIoProcessor())),
      editOwners ([this] {
          // A copy of the kit's list, so adding the settings leaves the kit's own list as it was.
          // The pointers are not owned: the objects belong to kit and settings.
          auto objects = kit->editOwners().list();
          objects.push_back (settings.get());
          return EditOwners (std::move (objects));
      }()),
      queuedChanges (*kit, *settings, workerToUse.getIoProcessor().writeRound(),
                     [this] (const DroppedEdits& dropped, const std::string& why) { editsDropped (dropped, why); }),
      soundPool (std::make_unique<SoundPool> (&poolCommands)),
      soundLibrary (std::make_unique<SoundLibrary> (&libraryCommands)),
      totalRecallState (std::make_unique<TotalRecallState>()),
      sessionIdJob (&executor, &workerToUse, this),
      kitJob (&executor, &workerToUse, this),
      projectJob (&executor, &workerToUse, this),
      soundJob (&executor, &workerToUse, this),
      soundSetupJob (&executor, &workerToUse, this),
      settingsJob (&executor, &workerToUse, this),
      poolJob (&executor, &workerToUse, this),
      libraryJob (&executor, &workerToUse, this),
      patternJob (&executor, &workerToUse, this)
{
    // Before any transmit thread starts: an edit one of them gives up is named,
    // and the listener told, as every drop of the device model is.
    for (auto* object : editOwners.list())
        object->nameDropsWith (
            [this] (const DroppedEdits& dropped, const std::string& why) { editsDropped (dropped, why); });
    // Where a value the device sent of itself crossed a write, the record that
    // holds it is read again once the write reached the device.
    for (int track = 0; track < Kit::numTracks; ++track)
        kit->getSound (track)->readBackWith ([this, track] { updateSound (track); });
    kit->readBackWith ([this] { updateKit(); });
    // The effects block has no read job of its own; it asks for the kit's record, and
    // recordNotRead tells both objects when that read fails.
    kit->getFx().readBackWith ([this] { updateKit(); });
    settings->readBackWith ([this] { updateSettings(); });
    // Comes last, because a notification may arrive on the worker's thread from here on and uses
    // the objects and jobs set up above.
    worker.addListener (this);
}

VantuInterface::~VantuInterface()
{
    // The notifications are cut off first, then the threads are stopped while every member still
    // exists: their callbacks go through this object, to editsDropped and the update jobs.
    worker.removeListener (this);
    stopDataObjectThreads();
}

void VantuInterface::updateSoundLibrary (int bank)
{
    // A bank that is not accepted starts no job, and the caller is not told.
    if (SoundLibrary::acceptBank (bank))
        libraryJob.start (bank);
}

// The answer says whether a read was started, not whether it succeeded. The index counts only for
// sounds, sound setups and bank listings: a sound with index -1 gives false and starts nothing,
// while a kit is read whatever the index.
bool VantuInterface::readAgain (std::uint8_t dataType, int index)
{
    const bool track = index >= 0 && index < Kit::numTracks;
    switch (dataType)
    {
        case AsyncDataType::kit: updateKit(); return true;
        case AsyncDataType::sound:
            if (track)
                updateSound (index);
            return track;
        case AsyncDataType::soundSetup:
            if (track)
                updateSoundSetup (index);
            return track;
        case AsyncDataType::projectSettings: updateSettings(); return true;
        case AsyncDataType::soundPoolListing: updateSoundPool(); return true;
        case AsyncDataType::soundBankListing:
            // Tested here as well as in updateSoundLibrary, which returns nothing: without this
            // test a refused bank would be answered with true.
            if (! SoundLibrary::acceptBank (index))
                return false;
            updateSoundLibrary (index);
            return true;
        case AsyncDataType::totalRecallSessionId: updateTotalRecallSessionId(); return true;
        case AsyncDataType::patternSettings: updatePatternSettings(); return true;
        default: break;
    }
    return false;
}

WriteRound& VantuInterface::rounds() const
{
    return kit->writeRound();
}

void VantuInterface::setDroppedEditsListener (DroppedEditsListener* listener)
{
    // The same lock is held while the listener is called, so this waits for a call in progress,
    // and a listener may be destroyed once it has been unset. A listener must not call this from
    // its own editsDropped: the mutex is not recursive and the thread would block itself.
    const std::lock_guard<std::mutex> sl (listenerLock);
    droppedEditsListener = listener;
}

void VantuInterface::editsDropped (const DroppedEdits& dropped, const std::string& why) const
{
    // Logged before the lock is taken, and whether or not a listener is set.
    dropped.log (why);
    // At the end nobody is told: nothing is shown any more.
    const std::lock_guard<std::mutex> sl (listenerLock);
    if (droppedEditsListener != nullptr && ! dropped.empty() && ! rounds().hasEnded())
        droppedEditsListener->editsDropped();
}

void VantuInterface::awaitModelRead (std::uint64_t device)
{
    // The call begins the round and also hands back the edits it dropped; if its result were
    // ignored, they would vanish without a line in the log.
    editsDropped (editOwners.awaitOpen (device), DroppedEdits::becauseOpened (device));
}

void VantuInterface::awaitReopen()
{
    // Only edits of an earlier device, made as the last round began, can be dropped here.
    editsDropped (editOwners.awaitReopen(), DroppedEdits::becauseOpened (rounds().currentDevice()));
}

void VantuInterface::modelRead()
{
    editOwners.read();
}

void VantuInterface::giveUpDevice (std::uint64_t device)
{
    editsDropped (editOwners.giveUp (device), DroppedEdits::becauseGivenUp (device));
}

void VantuInterface::programEnds()
{
    editOwners.programEnds();
}

void VantuInterface::dropUnsentEdits (const std::vector<ParameterChangeEntry>& unsent)
{
    // The edits left in the data objects and the changes taken back from the I/O processor are
    // joined before logging, so that one line names both. It is logged directly, not through
    // editsDropped, so the listener is not told.
    auto dropped = editOwners.dropAll();
    dropped.add (queuedChanges.giveUp (unsent));
    dropped.log (DroppedEdits::becauseTheProgramEnds());
}

void VantuInterface::sendRateLimitedNow()
{
    for (auto* o : editOwners.list())
        o->sendRateLimitedNow();
}

void VantuInterface::setClock (const Clock& clock)
{
    for (auto* o : editOwners.list())
        o->setClock (clock);
}

void VantuInterface::timePassed()
{
    for (auto* o : editOwners.list())
        o->timePassed();
}

bool VantuInterface::hasQueuedEdits() const
{
    // The transmit threads go on working meanwhile, so the answer may be out of date as soon as it
    // is returned.
    const auto& objects = editOwners.list();
    return std::any_of (objects.begin(), objects.end(), [] (const auto* o) { return o->hasUpdatesQueued(); });
}

// Only the kit, sounds, sound setups and settings have something to undo here; other data types,
// and sounds with an index outside the kit, change nothing.
void VantuInterface::recordNotRead (std::uint8_t dataType, int index)
{
    // Its record is not the device's until it is read again, and the objects whose
    // values it reads back wait for no answer of it.
    if (dataType == AsyncDataType::kit)
    {
        kit->kitNotRead();
        kit->readFailed();
        kit->getFx().readFailed();
    }
    else if ((dataType == AsyncDataType::sound || dataType == AsyncDataType::soundSetup) && index >= 0
             && index < Kit::numTracks)
    {
        kit->getSound (index)->setupNotRead();
        // Only the full sound read ends the wait for a read-back, since that is the read the
        // constructor's readBackWith starts. A failed setup read marks the setup as unread and
        // leaves the wait alone.
        if (dataType == AsyncDataType::sound)
            kit->getSound (index)->readFailed();
    }
    else if (dataType == AsyncDataType::projectSettings)
        settings->readFailed();
}

void VantuInterface::recordApplied (std::uint8_t dataType, int index) const
{
    // Called without a lock, on the thread that applied the record, which is why the handler must
    // be set before any job runs.
    if (recordReadHandler)
        recordReadHandler (dataType, index);
}

// Each object is named here, while stopping goes through editOwners: a new data object must be in
// both, or its thread would be started and not stopped.
void VantuInterface::startDataObjectThreads()
{
    kit->startTransmitThread();
    kit->getFx().startTransmitThread();
    for (int t = 0; t < Kit::numTracks; ++t)
        kit->getSound (t)->startTransmitThread();
    settings->startTransmitThread();
}

void VantuInterface::stopDataObjectThreads()
{
    // All are asked first, so that they end together: a stop waits for the
    // slowest thread, not for each in turn.
    for (auto* object : editOwners.list())
        object->askTransmitThreadToStop();
    // With threads that need 10, 20 and 30 ms to end, this loop takes about 30 ms rather than 60.
    for (auto* object : editOwners.list())
        object->stopTransmitThread();
}

//==============================================================================
bool VantuInterface::PoolCommands::saveSound (int track, int position)
{
    // The result is the command's alone. The pool's entries do not change here, but when a new
    // listing is applied in soundPoolListingReceived.
    return owner.commands.saveSound (Area::soundPool, track, position);
}
bool VantuInterface::PoolCommands::loadSound (int track, int position)
{
    return owner.commands.loadSound (Area::soundPool, track, position);
}
bool VantuInterface::PoolCommands::removeSound (int position)
{
    return owner.commands.removeSound (Area::soundPool, position);
}
bool VantuInterface::LibraryCommands::saveSound (int track, int slot)
{
    return owner.commands.saveSound (Area::soundLibrary, track, slot);
}
bool VantuInterface::LibraryCommands::loadSound (int track, int slot)
{
    return owner.commands.loadSound (Area::soundLibrary, track, slot);
}
bool VantuInterface::LibraryCommands::copyPoolSoundToLibrary (int position, int slot)
{
    // The area names where the sound comes from, followed by source and target: pool position 5 to
    // library slot 40 is (soundPool, 5, 40), and the way back is (soundLibrary, 40, 5).
    return owner.commands.copySound (Area::soundPool, position, slot);
}
bool VantuInterface::LibraryCommands::copyLibrarySoundToPool (int slot, int position)
{
    return owner.commands.copySound (Area::soundLibrary, slot, position);
}
bool VantuInterface::LibraryCommands::removeSound (int slot)
{
    return owner.commands.removeSound (Area::soundLibrary, slot);
}

//==============================================================================
void VantuInterface::asyncNotificationReceived (std::uint8_t dataType, std::uint16_t,
                                                std::shared_ptr<FhAsyncParamData> data)
{
    using Kind = DeviceNotificationAction::Kind;
    // Without data an empty record stands in, and the flag says so. The parameter kinds below
    // dereference data, so the classification must give them only when data is present.
    const auto action = classifyNotification (dataType, data != nullptr, data != nullptr ? *data : FhAsyncParamData {});

    switch (action.kind)
    {
        case Kind::none: break;
        case Kind::unhandled: FH_LOG (spdlog::level::err, "Unhandled machine notification: {} ", (int) dataType); break;
        case Kind::outsideKit:
            FH_LOG (spdlog::level::warn, "Ignored a machine notification of type {} for track index {} outside the kit",
                    (int) dataType, action.track);
            break;
        // The device changed a record it takes whole: until it is read, its values
        // are not the device's, and no record of them goes out over the device's.
        case Kind::updateSound:
            // Marked before the read is started: the job runs on another thread, and a mark set
            // afterwards could fall on a record just read and leave it as unread. The setup and
            // kit cases keep the same order.
            kit->getSound (action.track)->setupNotRead();
            updateSound (action.track);
            break;
        case Kind::updateSoundSetup:
            kit->getSound (action.track)->setupNotRead();
            updateSoundSetup (action.track);
            break;
        case Kind::updateKit:
            kit->kitNotRead();
            updateKit();
            break;
        case Kind::updateSettings: updateSettings(); break;
        case Kind::updateSoundPool: updateSoundPool(); break;
        case Kind::updateSoundLibrary: updateSoundLibrary (action.bank); break;
        case Kind::updatePatternSettings: updatePatternSettings(); break;
        case Kind::updateTotalRecallSessionId: updateTotalRecallSessionId(); break;
        case Kind::setTotalRecallState: totalRecallState->setState ((std::uint8_t) action.value); break;
        case Kind::setPatternMute:
            // The pattern's mutes stay off the host.
            kit->setValueSentOfItself (Kit::trackPatternMuteId (action.track), action.value, worker.ownValuesReceived(),
                                       false);
            break;
        // A sound object holds one track's values, so the track is used up in choosing the object
        // and the row alone finds the parameter. For the kit and the settings the row is looked up
        // together with the record's index.
        case Kind::soundParameter: applyParameter (*kit->getSound (action.track), false, *data); break;
        case Kind::fxParameter: applyParameter (kit->getFx(), false, *data); break;
        case Kind::kitParameter: applyParameter (*kit, true, *data); break;
        case Kind::settingsParameter: applyParameter (*settings, true, *data); break;
    }
}

void VantuInterface::applyParameter (VantuDataObject& object, bool byTrack, const FhAsyncParamData& record)
{
    const int row = getLogicalParamIdFromObId (record.objectId);
    const auto id = byTrack ? object.findIdByTableIndex (row, record.index) : object.getIdForTableIndex (row);
    // A row the object does not hold gives a null identifier, and the value is passed over
    // silently. LFO destinations are turned from the device's numbering into the model's, the
    // reverse of what sendParameterChange does.
    if (! id.isNull())
        object.setValueSentOfItself (id, lfoDestinations::toModel (id, record.value), worker.ownValuesReceived());
}

//==============================================================================
void VantuInterface::totalRecallSessionIdReceived (std::uint32_t sessionId)
{
    // Applied first and reported second, as for the other records, so that the handler finds the
    // new values in the model. Records that exist once are reported with index 0.
    totalRecallState->setSessionId (static_cast<int> (sessionId));
    recordApplied (AsyncDataType::totalRecallSessionId, 0);
}

void VantuInterface::kitReceived (const kitData_t& record)
{
    kit->applyStorage (record);
    recordApplied (AsyncDataType::kit, 0);
}

bool VantuInterface::projectImageReceived (const juce::MemoryBlock& image, int session)
{
    // The total-recall state decides whether the image is taken, and its answer goes back to the
    // job; the record handler is not told of images.
    return totalRecallState->setImage (image, session);
}

void VantuInterface::projectImageFailed()
{
    // The total-recall state is left as it was.
    FH_LOG (spdlog::level::err, "Project Data Transfer From Machine Has Failed");
}

void VantuInterface::soundReceived (int track, const soundData_t& record)
{
    // The track must lie within the kit; it is not checked here.
    kit->getSound (track)->applyStorage (record);
    recordApplied (AsyncDataType::sound, track);
}

void VantuInterface::soundSetupReceived (int requestedTrack, const FhAsyncSoundSetupData& record)
{
    // The record itself says which track it belongs to, while the report names the track that was
    // asked for. If track 3 was requested and the record says 5, sound 5 gets the setup and the
    // handler is told 3. A track index beyond the kit is neither applied nor reported.
    const int track = record.trackIndex;
    if (track < Kit::numTracks)
    {
        kit->getSound (track)->applySoundSetup (record);
        recordApplied (AsyncDataType::soundSetup, requestedTrack);
    }
}

void VantuInterface::settingsReceived (const projectSettingsData_t& record)
{
    settings->applyStorage (record);
    recordApplied (AsyncDataType::projectSettings, 0);
}

void VantuInterface::soundPoolListingReceived (const FhAsyncSoundPoolListing& listing)
{
    soundPool->setEntries (SoundListing::poolEntriesFromListing (listing));
    recordApplied (AsyncDataType::soundPoolListing, 0);
}

void VantuInterface::soundBankListingReceived (int bank, const FhAsyncSoundBankListing& listing)
{
    // The bank is not handed on with the entries; it serves only to name the finished read to the
    // handler.
    soundLibrary->applyBankListing (SoundListing::libraryEntriesFromListing (listing));
    recordApplied (AsyncDataType::soundBankListing, bank);
}

void VantuInterface::patternSettingsReceived (const FhAsyncPatternSettingsSetupData& record)
{
    // The pattern's mutes live in the kit, where single changes also arrive through the
    // setPatternMute notification.
    applyPatternMuteMask (*kit, record.trackMuteMask);
    recordApplied (AsyncDataType::patternSettings, 0);
}
}   // namespace Vantu
