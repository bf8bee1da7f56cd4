#pragma once

#include "engine/WriteRound.h"
#include "model/FieldValue.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

// What one data object's device holds and is owed, and the one rule every event
// that touches a value goes through: a function from the state, the event and
// the time (an input: the rule reads no clock) to the new state and what to do
// (store and show a value, send, read a record again, name a write that never
// reaches its device). WriteDecider applies it one event at a time.
//
// The rule, as far as the program can tell which came last:
// - A write goes out once, in an open of its own device that has read the model,
//   unless a newer write of its field takes its place, or a change of the device
//   (a value it sends of itself, or a read's answer that differs from what it was
//   known to hold) reaches the program before the write went out: the write then
//   gives way, and the model shows the device's value.
// - A value the device sends of itself holds the host's writes of its field for a
//   second: such a write is shown, and goes out when the hold ends, unless it is
//   an echo (a value the device sent within the hold: never sent, the model goes
//   back to the device's latest) or the device changes the value again first. A
//   read's answer begins no hold.
// - A write has gone out once the transmit thread took it to send. It is on its
//   way until an answer to a read whose request went out after it comes: only
//   that tells the device took it. An answer whose request went out before a
//   write that went out, or that came on the connection before a value the device
//   sent of itself, is older than them and is not stored; one that comes before
//   the write's news is placed when the news comes.
// - A value the device sends while a write of its field is on its way asks for
//   one read of its record once the write went out on the connection: the
//   answer tells which of the two the device took last. Where that read fails for
//   good, it is asked again while the device is open (and that is said once).
// - The news that a write went out, or was dropped, settles the older writes of
//   its field on their way too: the connection merges the changes of one
//   parameter, and the older one's news never comes.
// - A write of the value the device holds, or of the value of the write on its
//   way before it, is not sent (it goes out after all if that write is dropped).
// - A change of device forgets what the old one held; the writes made for it
//   that never went out are named. A dropped change takes back its own write
//   (by its number, never by its value), and the model shows what the device holds.
// - The host hears of a value the device sent of itself, of a write taken back
//   that it made, and of an answer that settles a crossing; of no other answer
//   (its control reads the model), and never of its own value again.
// - The fields of a record the device takes whole go out together, only while
//   the record's values are the device's (not while a read of it that the device
//   asked for, or one that failed, is still to be applied), at most once per the
//   record's interval.
namespace WriteRule
{
using Number = std::uint64_t;   // a write's number among the writes of its field (ValueWord)
using Place = std::uint64_t;    // a place among the changes written on the connection
using TimeMs = std::int64_t;

constexpr TimeMs holdMs = 1000;     // the echo hold
constexpr TimeMs roomRetryMs = 5;   // a write the sink had no room for is tried again after this

enum class Origin : std::uint8_t
{
    gui,   // the editor, without a host parameter
    host   // through a host parameter (a host's automation, or the editor's knob through it)
};

// The clauses of the rule. All hold in the program; a test switches one off to
// find an order of events that goes wrong without it (the checker of orders,
// tests/model/orders/, which switches in the faults of the code around the rule
// by seams of its own).
struct Clauses
{
    bool newerWriteWins = true;       // a write older than one taken up is never sent
    bool deviceChangeWins = true;     // a change of the device before a write went out takes its place
    bool ownDeviceOnly = true;        // a write goes only to the device it was made for
    bool echoHold = true;             // a device's own value holds the host's writes for a second
    bool echoIsNoWrite = true;        // a host's write of a value the device sent within the hold is never sent
    bool answersInPlace = true;       // an answer older than a write or an own value that came after it is not stored
    bool readAfterCrossing = true;    // a device's own value that crossed a write is read back once the write arrived
    bool nothingTwice = true;         // a write of the value the device holds is not sent
    bool heldOnlyIfSettled = true;    // ... unless an older write of its field is on its way
    bool recordsWhenRead = true;      // a record goes out only while its values are the device's
    bool closeKeepsWrites = true;     // a close of the write's own device keeps it for the next open
    bool endSendsHeld = true;         // the end ends the echo holds: what they held goes out
    bool recordInterval = true;       // a record goes out at most once per its interval
    bool endSendsRecords = true;      // ... but at the end at once
    bool dropByNumber = true;         // a dropped change takes back its own write, found by its number
    bool barrierAtNewDevice = true;   // a write made before another device's open never stands over its values
    bool echoForOneHold = true;       // a device's value is an echo for one hold's length, not while the hold goes on
    bool handedIsNotHeld = true;      // a write being handed on is not yet what the device holds
    bool newsSettlesOlder = true;     // the news of a write settles the older ones merged into it on the connection
    bool failedReadSettles = true;    // a crossing whose read failed for good is read again
};

struct Write
{
    FieldValue value;
    Number number = 0;
    WriteStamp round;   // the round it was made in: its device
    Origin origin = Origin::gui;
};

struct Answer
{
    FieldValue value;
    Place place = 0;               // where its request went among the writes
    std::uint64_t ownBefore = 0;   // how many of the device's own values came on the connection before it
    Number taken = 0;              // the numbers the field's writes had taken when it reached the program
};

struct Field
{
    int record = -1;                    // -1: it goes out by itself; else the record that carries it
    FieldValue initial;                 // shown when nothing is known of the device's value
    FieldValue shown;                   // what the model shows, as decided
    std::optional<FieldValue> device;   // what the device is known to hold
    Place reached = 0;                  // the place of the newest write of it that reached the device
    std::uint64_t ownSeen = 0;          // the place of the device's latest own value of it among its own values
    std::optional<Write> pending;       // the newest write taken up that has not gone out
    std::optional<Write> handing;       // taken to be sent; the sink has not answered yet
    std::optional<Write> onItsWay;      // taken by the sink; its news has not come
    // The newest write written on the connection (number 0: a field a record
    // carried unedited), and whether an answer whose request went out after it
    // has come: until then the device may not have taken it.
    struct Went
    {
        FieldValue value;
        Number number = 0;
        Place place = 0;
        bool confirmed = false;
        bool readAsked = false;   // its read, asked for once a value of the device's crossed it
        bool failNamed = false;   // that read's failure was named (once, however often it fails)
    };
    std::optional<Went> went;
    std::optional<FieldValue> crossed;   // the device's latest own value, come while a write was on its way
    std::optional<Answer> deferred;      // an answer come while a write was on its way
    Number newest = 0;                   // the newest write of the object's device taken up
    Number foreignNewest = 0;            // the newest write of another device's round taken up
    Number barrier = 0;     // the writes numbered up to this were made before the device's last change came
    bool holding = false;   // the echo hold, until holdEnds
    TimeMs holdEnds = 0;
    struct Echo
    {
        FieldValue value;
        TimeMs until = 0;
    };
    std::vector<Echo> echoes;   // the values the device sent of itself within the last hold's length
    TimeMs notBefore = 0;       // a write the sink had no room for waits until then
};

enum class RecordState : std::uint8_t
{
    awaitingOpen,   // an open has begun to read the model, or the device closed
    awaitingRead,   // a read of it after the open failed: the next read of it counts
    read            // its values are the device's
};

struct Record
{
    RecordState state = RecordState::awaitingOpen;
    TimeMs intervalMs = 0;   // at most one of it per interval, the first at once
    std::optional<TimeMs> lastSent;
    TimeMs notBefore = 0;
    std::uint64_t reloads = 0;   // how often the device named a change of it
};

struct State
{
    std::vector<Field> fields;
    std::vector<Record> records;
    WriteStamp round;           // the round now
    std::uint64_t tenure = 0;   // the round since which round's device is this object's
    bool read = false;          // the open of `round` has read the model
    bool ending = false;        // the program ends: holds and intervals are over
    Clauses clauses;
};

// A field's value that goes out with a record; number 0: no write of it.
struct Carried
{
    int field = -1;
    FieldValue value;
    Number number = 0;
};

// What the transmit thread sends: one field's write, or a record.
struct Order
{
    int field = -1;                 // a parameter write of this field
    int record = -1;                // or this record
    Write write;                    // the field's write
    std::vector<Carried> carried;   // the record's fields
    WriteStamp round;               // the round it goes out in
    std::uint64_t reloads = 0;      // the record's reloads as it was decided
};

//==============================================================================
// The events.

// A write taken up (in its number's order, per field; number 0: taken up as it is
// made, it is numbered after the newest, or, made for another device, it stored
// nothing in the model).
struct Wrote
{
    int field = -1;
    Write write;
};
// A value the device sent of itself; `sequence`: its place among the device's own
// values on the connection; `taken`: the numbers the field's writes had taken.
struct SentOfItself
{
    int field = -1;
    FieldValue value;
    std::uint64_t sequence = 0;
    Number taken = 0;
    bool tellHost = true;   // the host hears of it (its own record's values applied: it does not)
};
// A value of a read's answer.
struct Answered
{
    int field = -1;
    Answer answer;
};
// A write went out on the connection of `round`, at `place`: the device holds it.
struct Reached
{
    int field = -1;
    Number number = 0;
    FieldValue value;
    WriteStamp round;
    Place place = 0;
};
// The connection dropped a write: it never reached the device.
struct Dropped
{
    int field = -1;
    Number number = 0;
    FieldValue value;
    WriteStamp round;
};
enum class Outcome
{
    queued,       // a parameter write is on its way (its news comes later)
    written,      // a record was written, at the outcome's place
    noRoom,       // the sink's queue was full: tried again
    roundEnded,   // the round ended first: it waits for its device's next open
    notRead,      // a record the device named a change of after it was decided: it waits for the read
    failed        // it could not be sent: named
};
// What the sink said to an order.
struct HandedOn
{
    Order order;
    Outcome outcome = Outcome::queued;
    Place place = 0;
};
// A round begins (WriteRound): an open of its device begins to read the model, the
// device closed (or the program ends: the writes wait for its next open), or it was
// given up (the writes made from now on are no device's). Of another device than
// the round before, what the old one held is forgotten and its writes that never
// went out are named.
struct RoundBegins
{
    WriteStamp round;
    std::vector<Number> taken;   // per field, the numbers its writes had taken (none: as taken up)
};
struct ModelRead   // the open has read the whole model
{
};
struct RecordRead   // a read of the record was applied
{
    int record = -1;
};
struct RecordNotRead   // a read of the record after the open failed for good
{
    int record = -1;
};
struct ReadFailed   // a read of the object's values asked for after the open failed for good
{
};
struct Ending   // the program ends: held writes and records waiting for their turn go out now
{
};
struct DropAll   // the end: every write that never went out is named
{
};
struct TakeSends   // the transmit thread asks what goes out now (of one field and its record, or all)
{
    int field = -1;
};

using Event = std::variant<Wrote, SentOfItself, Answered, Reached, Dropped, HandedOn, RoundBegins, ModelRead,
                           RecordRead, RecordNotRead, ReadFailed, Ending, DropAll, TakeSends>;

//==============================================================================
// What to do.

// Why a write never reached its device.
enum class Why
{
    otherDevice,   // another device was opened in its place
    givenUp,       // its device was given up
    programEnds,
    failed   // its send failed
};

struct Named
{
    int field = -1;
    FieldValue value;
    Number number = 0;
    std::uint16_t device = 0;   // the device index of its round
    Why why = Why::otherDevice;
};

// The model is to show value (unless a write numbered above `guard` is in it).
struct Store
{
    int field = -1;
    FieldValue value;
    Number guard = 0;
    bool tellHost = false;   // the host hears of it (a device's own value, a write taken back)
};

// A field whose write a value of the device crossed, whose read failed for good:
// it is read again (at each failure), and named (at the first).
struct Unsettled
{
    int field = -1;
    FieldValue write;    // the write that went out
    FieldValue device;   // the device's latest value of its own
};

struct Actions
{
    std::vector<Store> stores;
    std::vector<Order> orders;
    std::vector<int> reads;   // fields whose record is read again
    std::vector<Named> named;
    std::vector<Unsettled> unsettled;
    bool wake = false;   // writes may be due: the transmit thread looks
};

Actions apply (State& state, const Event& event, TimeMs now);

// When a write that waits for time may go out (a hold ends, a record's turn, a
// retry); none when nothing waits for time.
std::optional<TimeMs> nextDue (const State& state, TimeMs now);

// Whether a write of an own device waits to go out in this round (now or later).
bool hasWritesToSend (const State& state);

// Whether the field's host writes are held back just now.
bool isHeld (const State& state, int field, TimeMs now);
}   // namespace WriteRule
