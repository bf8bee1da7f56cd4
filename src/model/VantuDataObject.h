#pragma once

#include "model/DroppedEdits.h"
#include "model/MachineDataObject.h"
#include "model/ParameterEditGate.h"
#include "model/RecordReadGate.h"
#include "model/tables/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace Vantu
{
// The common base of the device data objects (the kit, the effects block, a
// track's sound and the settings): a MachineDataObject with the registration
// operations through which each constructor declares the parameters it holds.
// Registration happens only in the derived constructors, before the transmit
// thread is started; transmitParameter stays abstract.
class VantuDataObject : public MachineDataObject
{
public:
    using MachineDataObject::MachineDataObject;
    ~VantuDataObject() override;

    // The plain integer and text registrations of MachineDataObject.
    using MachineDataObject::addParameter;

    // A ranged value: value and default, range {min, max}, description with the
    // given row, slot and object id (no track, no host parameter).
    void addParameter (const juce::Identifier& id, int defaultValue, const std::array<int, 2>& range, int tableIndex,
                       int slot, int objectId);

    // A parameter of the device parameter table: value, default and range from
    // the row; the description names the row, its slot and object id, the
    // track, the host-parameter flag and group, and the display name.
    void addTableParameter (const juce::Identifier& id, const DeviceParameterTableEntry& row, int tableIndex,
                            bool isHostParameter, std::optional<int> track = std::nullopt, int hostParameterGroup = 0);

    // The same, taking the row by its number (a number outside the table gives row 0).
    void addTableParameterByIndex (const juce::Identifier& id, int tableIndex, bool isHostParameter,
                                   std::optional<int> track = std::nullopt, int hostParameterGroup = 0);

    // "T<track + 1> " when a track is given, then the section and a space (when
    // the section is not empty), then the parameter's name: "T3 Track Level",
    // "Delay Delay Time", "Filter Frequency".
    static juce::String makeDisplayName (const DeviceParameterTableEntry& row, std::optional<int> track);

    // The edits of this object follow the device (EditOwners walks every object
    // for each event, with the round the event began): its parameter writes
    // (ParameterEditGate) and, for an object the device takes whole in a record,
    // that record's (recordGate). An edit belongs to the device of the round it
    // is made in (none at first) and reaches that device only, once an open of
    // it has read the model. Any thread.
    //
    // An open of a device (`round`, an open round) begins to read the whole
    // model. The edits kept for another device are dropped (added to `dropped`,
    // after editPlace()) and handled as every change given up is (each parameter
    // edit's value goes back to the value the device was last known to hold, its
    // default when none is known, with nothing sent: changeGivenUp); with another
    // device than before, what was last sent is forgotten.
    void editsAwaitOpen (WriteStamp round, DroppedEdits& dropped);
    // The device closed (`round`): its edits are kept for its next open.
    void editsAwaitReopen (WriteStamp round, DroppedEdits& dropped);
    // The user gave the device up (`round`): its edits are dropped as at the open of another.
    void editsGivenUp (std::uint64_t device, WriteStamp round, DroppedEdits& dropped);
    // The end: every edit not sent is dropped and added to `dropped`.
    void dropUnsentEdits (DroppedEdits& dropped);
    // The open has read the model: the edits kept go out over the values read
    // (those of another device are dropped).
    virtual void editsRead (DroppedEdits& dropped) { parametersRead (dropped); }

    // The parameter edits kept go out over the values read (part of editsRead).
    void parametersRead (DroppedEdits& dropped);

    // The editing thread: an edit of a table row is kept for its device.
    void editStored (const juce::Identifier& id, int value, WriteStamp round, ValueWord::Number edit) override;

    // How the edits the transmit thread gives up are named (`why`: the reason
    // for the line): set before that thread starts, by the device model, which
    // names them and tells its listener. Unset, they are named in the log alone.
    // Called on the transmit thread.
    using DropsNamed = std::function<void (const DroppedEdits& dropped, const std::string& why)>;
    void nameDropsWith (DropsNamed named) { dropsNamed = std::move (named); }

protected:
    // The gate of the record the device takes whole that this object is sent
    // in; none by default.
    virtual RecordReadGate* recordGate() { return nullptr; }
    // Where this object's edits are, in the line naming dropped ones: "T3 " for
    // a track's sound; empty by default.
    virtual std::string editPlace() const { return {}; }

    // Whether the identifier is a row of the device parameter table, which the
    // device takes as a parameter change of its own.
    bool isTableParameter (const juce::Identifier& id) const;

    // Sends the identifier's current value as a parameter change, in the round
    // current now (transmit thread); false when the identifier holds no value or
    // the send fails.
    bool sendCurrentValue (const juce::Identifier& id);

    // For a record the device takes whole: an edit of one of its fields is kept
    // in the record's gate until a record that carries it has gone out. When the
    // edit is made (editStored), with its value: a read that stores the device's
    // value before the edit is sent never takes its place. An edit made in a
    // round of a device the gate no longer keeps edits for (another was opened
    // while its thread was held up) is given up and named, its control back to
    // the device's value. An edit of a table row is kept as editStored keeps it.
    void holdEdit (RecordReadGate& gate, const juce::Identifier& id, int value, WriteStamp round,
                   ValueWord::Number edit);

    // Transmit thread: a table row's write goes out only as its edit's device
    // allows (ParameterEditGate); anything else as MachineDataObject sends it.
    EditTransmission transmitEdit (const ParameterUpdate& update) override;
    void editAlreadySent (const juce::Identifier& id, int value, WriteStamp round, ValueWord::Number edit) override;
    // Transmit thread: a table row's edit left by a write held up as its round
    // ended is settled (ParameterEditGate::settleLate): another device's is given
    // up as a round's entry gives up edits (changeGivenUp, named in one line);
    // one of the read open's device goes out in that open.
    bool writeOfEndedRound (ParameterUpdate& update) override;
    // Transmit thread: table rows' edits the gate gave up as they were kept
    // (ParameterEditGate::takeGivenUp), named in one line.
    void editsGivenUpAsKept() override;

    // When it is to be sent: nothing while the record is not read (the edit stays
    // held, or its current value or text is held); else the ticket of the record
    // of the current values, to build now.
    std::optional<RecordReadGate::Ticket> holdEditUnlessRead (RecordReadGate& gate, const juce::Identifier& id);

    // The message thread: a text edit of a field of the record `gate` holds, made
    // in `round`, is held there for the device of its round, and sent with the
    // record (send (ticket), the sink's answer) once that is read; one made for a
    // device the gate no longer keeps edits for is not held, and is given up and
    // named. A record whose round ended as it went leaves the edit held.
    template <typename Send>
    TextEdit transmitRecordText (RecordReadGate& gate, const juce::Identifier& id, const juce::String& text,
                                 WriteStamp round, Send&& send)
    {
        bool givenUp = false;
        const auto ticket = holdTextEdit (gate, id, text, round, givenUp);
        if (givenUp)
            return TextEdit::givenUp;
        if (! ticket)
            return TextEdit::sent;   // held, to go out with the record
        const auto answer = send (*ticket);
        return answer == SinkAnswer::sent || answer == SinkAnswer::roundEnded ? TextEdit::sent : TextEdit::failed;
    }

    // Edits held while the record was not read go back over the values read,
    // stored as sent (the record that carries them is sent by the caller).
    void putBackHeldEdits (const RecordReadGate::Edits& edits);

private:
    // The edits dropped as a round began (the record's: none when it did not
    // change hands) go to `dropped`, the parameter edits given up; with another
    // device, what was last sent is forgotten.
    void enteredRound (std::optional<EditOwnership::Edits> record, ParameterEditGate::Entered parameters,
                       DroppedEdits& dropped);
    // Parameter edits dropped: each is given up (but a host's echo of a device
    // value), and added to `dropped`.
    void giveUp (std::vector<EditOwnership::Edits>& edits, DroppedEdits& dropped);
    // Transmit thread: settles the edit of id a held-up write made in `made` may
    // have left in the gate; gives up another device's, naming it. Returns the
    // gate's answer.
    ParameterEditGate::Late settleLateEdit (const juce::Identifier& id, WriteStamp made);
    // Edits left by a writer held up as their device's round ended, after the
    // rounds since had dropped that device's edits: given up, and named in one
    // line (through dropsNamed when set). The editing or the transmit thread.
    void nameLateDrop (const EditOwnership::Edits& late);
    // The gate's answer to a text edit (transmitRecordText); givenUp: refused, and named.
    std::optional<RecordReadGate::Ticket> holdTextEdit (RecordReadGate& gate, const juce::Identifier& id,
                                                        const juce::String& text, WriteStamp round, bool& givenUp);
    // Names edits made for `madeFor` as dropped, because of the round current now.
    void nameDropped (const DroppedEdits& dropped, std::uint64_t madeFor);

    ParameterEditGate parameterGate { writeRound() };
    DropsNamed dropsNamed;
};
}   // namespace Vantu
