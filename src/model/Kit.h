#pragma once

#include "model/DroppedEdits.h"
#include "model/EditOwners.h"
#include "model/Fx.h"
#include "model/Sound.h"
#include "model/VantuDataObject.h"
#include "model/storage/StorageData.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ParameterSink;

namespace Vantu
{
// The device's current kit: the kit-wide values (name, per-track levels and
// pattern mutes, mute masks), the twelve track sounds and the effects block.
// Level changes go out as parameter writes of data type 14, pattern mutes as
// 36; the kit name as its 16-byte record (data type 15), sent at once while the
// kit's values are the device's (an edit of the name or of a mask is held until
// then, as a sound's setup edits are: RecordReadGate).
class Kit : public VantuDataObject
{
public:
    static constexpr int numTracks = 12;

    // sink: the way to the device (may be null: nothing is sent).
    explicit Kit (ParameterSink* sink);
    ~Kit() override;

    // The sound of a track; the index is clamped to 0..11.
    Sound* getSound (int index) const;
    Fx& getFx() { return fx; }

    // "TRK 1".."TRK 12", "FX" for 12; empty outside 0..12.
    static juce::String trackName (int index);
    // "Kit_TrackLevel1".."Kit_TrackLevel12", "Kit_TrackLevelFx"; empty outside 0..12.
    static const juce::Identifier& trackLevelId (int track);
    // "Kit_TrackPatternMute1".."12"; empty outside 0..11.
    static const juce::Identifier& trackPatternMuteId (int track);

    // The track name, for T1..T12 followed by " - " and the sound's name.
    juce::String getTrackDisplayName (int track) const;

    // A kit read from the device, stored without echo; always true. Job thread.
    bool applyStorage (const kitData_t& kit);

    // A read of the kit failed for good after the open: the kit's and every
    // sound's record values are not the device's until a read of the kit, or of
    // the sound, succeeds. Any thread.
    void kitNotRead();
    bool isNameRead() const { return nameGate.isRead(); }
    // The kit, its effects and its sounds, as the owners of their edits walk them
    // for each event of the device (the device interface, with the settings).
    const EditOwners& editOwners() const { return owners; }

    bool transmitParameter (const juce::Identifier& id) override;
    // The editing thread: an edit of a mask is held while the kit is not read.
    void editStored (const juce::Identifier& id, int value, WriteStamp round, ValueWord::Number edit) override
    {
        holdEdit (nameGate, id, value, round, edit);
    }
    // The message thread: a text edit (the kit's name) goes out with the name
    // record, or is held until the kit is read.
    TextEdit transmitTextEdit (const juce::Identifier& id, const juce::String& text, WriteStamp round) override
    {
        return transmitRecordText (nameGate, id, text, round, [this] (const auto& ticket) { return sendKit (ticket); });
    }
    // The name record's held edits, then the kit's parameter edits, go out.
    void editsRead (DroppedEdits& dropped) override;

    // Sends the kit name record now; false without a name or when the send fails.
    bool transmitKit();

private:
    // The edits held while the kit was not read go out over the values read.
    void sendHeldEdits (const RecordReadGate::Release& release);
    // The name record, when the round of the ticket goes on.
    SinkAnswer sendKit (const RecordReadGate::Ticket& ticket);

    RecordReadGate* recordGate() override { return &nameGate; }

    RecordReadGate nameGate;
    // Held while a name record is filled and written: the editing thread and the
    // job thread (the edits held while the kit was unread) send it, and the one
    // that writes last fills it last, with the name the model ends on.
    std::mutex nameRecordOrder;
    Fx fx;
    std::vector<std::unique_ptr<Sound>> sounds;
    EditOwners owners;
};
}   // namespace Vantu
