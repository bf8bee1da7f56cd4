#pragma once

#include "model/VantuDataObject.h"
#include "model/storage/StorageData.h"
#include "model/storage/TransferRecords.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>
#include <string>

class ParameterSink;

namespace Vantu
{
// The sound of one track (T1 to T12): name, machine type, tags, the
// parameters of every machine type, the filter, amp and LFO pages, the
// performance modulation and the play settings. Table parameters travel as
// single parameter writes (data type 5); everything else inside the 96-byte
// sound setup record (data type 6), at most once per second. The record carries
// every field of the setup, so it is sent only while its values are the
// device's (RecordReadGate): until then an edit is held, and goes out with the
// values read once the sound's record is read.
class Sound : public VantuDataObject
{
public:
    static constexpr std::uint64_t setupRecordIntervalMs = 1000;

    // sink: the way to the device (may be null: nothing is sent). track 0..11.
    Sound (ParameterSink* sink, int track);
    ~Sound() override;

    int getTrack() const { return track; }

    // Transmit thread: a parameter write, or an edit of the setup record.
    bool transmitParameter (const juce::Identifier& id) override;
    // Transmit thread: a write of a field of the setup record is handed on with
    // the record, and settled when a record that carries it goes out.
    EditTransmission transmitEdit (const ParameterUpdate& update) override;
    // While a setup record waits for its turn, every field it carries is the
    // record's: the device will hold the record's values. Any thread.
    bool isOnItsWay (const juce::Identifier& id) const override;
    // The editing thread: an edit of the setup is held while it is not read.
    void editStored (const juce::Identifier& id, int value, WriteStamp round, ValueWord::Number edit) override
    {
        holdEdit (setupGate, id, value, round, edit);
    }
    // The message thread: a text edit (the sound's name) goes out with the setup
    // record, or is held until the setup is read.
    TextEdit transmitTextEdit (const juce::Identifier& id, const juce::String& text, WriteStamp round) override
    {
        return transmitRecordText (setupGate, id, text, round, [this] (const auto& ticket) {
            sendSetupRecord (ticket);
            return SinkAnswer::sent;
        });
    }

    // A sound read from the device, stored without echo; always true. Job thread.
    bool applyStorage (const soundData_t& sound);

    // A sound setup record received from the device (host order), stored
    // without echo through Vantu::applySoundSetup (DeviceRecordAppliers.h); its
    // byte 26 is kept and written back unchanged in the records this sound
    // sends. Always true. Job thread.
    bool applySoundSetup (const FhAsyncSoundSetupData& setup);

    // The setup record of the current values; false when a value it needs is missing.
    bool fillSoundSetup (FhAsyncSoundSetupData& out) const;

    // Whether the setup's values are the device's: not from an open of a device
    // (the edits kept for another device are dropped then, and named with the
    // sound's track), or the device's close, until the open has read the model
    // (editsRead, which sends the edits held meanwhile over the values read,
    // then the parameter edits kept); not after a read of the sound, its setup
    // or the kit failed for good after the open, until one of those is read
    // again (which sends the edits held meanwhile). The parameter writes follow
    // the device as VantuDataObject says. Any thread.
    void editsRead (DroppedEdits& dropped) override;
    void setupNotRead() { setupGate.awaitRead(); }
    bool isSetupRead() const { return setupGate.isRead(); }

    // Depth and destination identifiers of a modulation source's slot A..D (0..3);
    // the empty identifier for any other slot.
    static const juce::Identifier& velocityDepthId (int slot);
    static const juce::Identifier& velocityDestinationId (int slot);
    static const juce::Identifier& pitchBendDepthId (int slot);
    static const juce::Identifier& pitchBendDestinationId (int slot);
    static const juce::Identifier& modWheelDepthId (int slot);
    static const juce::Identifier& modWheelDestinationId (int slot);
    static const juce::Identifier& breathDepthId (int slot);
    static const juce::Identifier& breathDestinationId (int slot);
    static const juce::Identifier& aftertouchDepthId (int slot);
    static const juce::Identifier& aftertouchDestinationId (int slot);

    // By source in the record's order (SoundModulationSource: velocity, pitch
    // bend, mod wheel, breath, aftertouch).
    static const juce::Identifier& modulationDepthId (int source, int slot);
    static const juce::Identifier& modulationDestinationId (int source, int slot);

private:
    // "T3 ": where the sound's edits are, as their drop names them.
    std::string trackPrefix() const { return "T" + std::to_string (track + 1) + " "; }
    std::string editPlace() const override { return trackPrefix(); }
    RecordReadGate* recordGate() override { return &setupGate; }
    bool sendSoundSetup (const FhAsyncSoundSetupData& record);
    // The record of the current values, at most once per setupRecordIntervalMs,
    // unless the round of the newest ticket waiting has ended before its turn.
    void sendSetupRecord (const RecordReadGate::Ticket& ticket);
    // The record's turn (the transmit thread, or the first caller).
    void sendWaitingSetupRecord();
    // The edits held while the record was not read go out over its values.
    void sendHeldEdits (const RecordReadGate::Release& release);

    RecordReadGate setupGate;
    // The identifiers the setup record carries (none of the table's rows), fixed
    // at construction; the records made (sendSetupRecord), and the last of them
    // a record that went out was filled after (or whose round ended); the newest
    // ticket of the records waiting for their turn, made under setupWaiting.
    std::vector<juce::Identifier> recordFields;
    std::atomic<std::uint64_t> recordsMade { 0 }, recordsDone { 0 };
    std::mutex setupWaiting, setupSending;   // setupSending (a turn) first
    std::optional<RecordReadGate::Ticket> waitingTicket;

    const int track;
    // Byte 26 of the last setup record or sound the device sent; written back unchanged.
    std::atomic<std::uint8_t> lastTransposable { 0 };
};
}   // namespace Vantu
