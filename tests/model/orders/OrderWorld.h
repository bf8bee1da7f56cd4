#pragma once

// A small world around one data object's write rule (WriteRule): writers, the
// transmit thread, the sink's queue and the I/O thread, a device with its two
// connections, the worker and the jobs that apply the device's answers, all as
// steps that a search runs in every order. Each step is one thing one party does
// at once; what a party does in order (a writer's steps, a connection's
// messages) keeps its order, and the parties in no order with each other.
//
// The device applies what arrives in order, may change its own values at any
// point and announces each change, and answers a read with what it holds when it
// takes it. Parameter writes go out from the I/O thread, records from the
// transmit thread and reads from the worker, each in order and the three in no
// order with each other, on the one connection the device takes in order; what
// the device sends comes back on one connection, which the worker reads in order,
// and the jobs apply answers later. The host hears a value the device sent once
// the program stored it, and may write it back, late.
#include "model/WriteRule.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orders
{
using WriteRule::Number;
using WriteRule::Place;
using WriteRule::TimeMs;

// The fields: a parameter that goes out by itself, and two fields of a record.
constexpr int level = 0;
constexpr int depth = 1;
constexpr int tags = 2;
constexpr int numFields = 3;
constexpr int recordFieldsFirst = depth;

constexpr std::uint16_t deviceA = 1;
constexpr std::uint16_t deviceB = 2;

// What a script's party does next.
enum class Act
{
    stamp,          // a writer takes the round its write belongs to (its make takes it, else)
    make,           // a writer takes its write's number and stores it in the model
    queue,          // ... and queues it for the transmit thread
    write,          // make and queue at once
    deviceChange,   // the device's own user changes a value (announced while connected)
    deviceReload,   // the device's own user changes a record (the device names the record changed)
    hostHears,      // the host hears the model's value of a field
    hostEcho,       // ... and writes it back (at once: make and queue)
    read,           // the program asks for a read of the record (a notification of the device's)
    readFails,      // the next read's answer is lost: the record is not read after the open
    close,          // the device's connection closes
    reopen,         // the same device opens again and its model is read
    openOther,      // another device opens in its place, and its model is read
    giveUp,         // the user gives the device up
    noRoom,         // the sink's queue refuses the next parameter write
    ioDrop,         // the I/O thread gives up the next parameter write (not sent)
    tick,           // time passes
    end             // the program ends
};

struct Action
{
    Act act = Act::tick;
    int field = level;
    int value = 0;
    WriteRule::Origin origin = WriteRule::Origin::host;
    TimeMs ms = 0;
};

using Script = std::vector<Action>;

// A set of events: each party's script, and the device's first values.
struct Set
{
    std::string name;
    std::vector<Script> parties;
    std::array<int, numFields> deviceValues { 100, 10, 1 };
};

class World
{
public:
    World (const Set& set, const WriteRule::Clauses& clauses);

    // The steps that may run next (parties' next actions and the system's work).
    std::vector<int> enabledSteps() const;
    void run (int step);
    // Once every party is done: time passes beyond every hold, and the system does
    // all it has left (the end, too, when a party ended the program).
    void settle();
    // Empty when the world ended right; else what went wrong.
    std::string wrong() const;

    std::size_t stepsRun() const { return steps; }
    // What a step does, said before it runs ("party 1: write level 200", "the device takes a parameter write").
    std::string describe (int step) const;

private:
    struct Write
    {
        int field = level;
        int value = 0;
        Number number = 0;
        WriteStamp round;
        WriteRule::Origin origin = WriteRule::Origin::gui;
        bool echo = false;
        std::optional<std::size_t> pushedAt;      // the step the sink took it
        std::optional<std::size_t> decidedAt;     // the step the transmit thread took it to send
        std::optional<std::uint16_t> appliedOn;   // the device that applied it
        bool named = false;
        bool queued = false;
        TimeMs takenUpAt = -1;
    };
    struct ParameterChange
    {
        int field = level;
        int value = 0;
        Number number = 0;
        WriteStamp round;
    };
    struct RecordWrite
    {
        std::array<int, numFields> values {};
        std::vector<Number> numbers;
        std::uint16_t device = 0;
    };
    struct ReadRequest
    {
        Place writtenBefore = 0;
        bool forOpen = false;
        std::uint64_t notice = 0;   // the record's last change the device named before it was asked
    };
    struct Announce
    {
        int field = level;
        int value = 0;
    };
    struct RecordChanged
    {
    };
    struct AnswerUp
    {
        std::array<int, numFields> values {};
        Place writtenBefore = 0;
        bool forOpen = false;
        std::uint64_t ownBefore = 0;
        std::uint64_t notice = 0;
    };
    struct News
    {
        bool reached = false;
        ParameterChange change;
        Place place = 0;
    };
    struct Heard   // a device value that reached the program, for the checks
    {
        int field = level;
        Number takenWhenHeard = 0;
        std::size_t step = 0;
        int value = 0;
        TimeMs at = 0;
    };

    enum System
    {
        transmit = 1000,
        push,
        handedOn,
        ioWrite,
        deviceTakes,
        workerSends,
        workerReceives,
        jobApplies,
        news,
        modelRead,
    };

    bool isEnabled (int step) const;
    void act (int party);
    void apply (const WriteRule::Event& event);
    void make (int party, const Action& a, bool echo);
    void askRead (bool forOpen);
    void applyRecord (const RecordWrite& record);
    void queueLast (int party);
    void open (std::uint16_t device);
    void closeConnection();
    WriteStamp nextRound (std::uint16_t device, bool isOpen);
    bool transmitHasWork() const;
    // The transmit thread looks at the decider: it runs a pass at once where
    // something is due, else sleeps until the time that is next due.
    void transmitLooks();
    void runStep (int step);
    Write* writeOf (int field, Number number);
    void noteKnown (int field, int value, bool heardChange);
    // An answer tells of a change only when nothing the program heard of since its
    // request (a write that went out, a value the device sent of itself) is newer.
    void noteAnswer (int field, int value, Place writtenBefore, std::uint64_t ownBefore);

    WriteRule::State rule;
    TimeMs now = 10000;
    std::size_t steps = 0;

    // The program.
    struct ModelWord
    {
        int value = 0;
        Number number = 0;
    };
    std::array<ModelWord, numFields> model {};
    std::array<Number, numFields> taken {};
    WriteStamp round;
    std::uint64_t roundNumber = 0;
    std::vector<Write> writes;
    std::vector<int> lastMadeBy;                        // per party: its last write
    std::vector<std::optional<WriteStamp>> stampedBy;   // per party: the round its next write takes
    std::vector<ParameterChange> updateQueue;           // the writes queued for the transmit thread
    std::vector<WriteRule::Order> handing;              // decided, to be handed to the sink
    std::vector<WriteRule::HandedOn> answers;           // what the sink said, not yet applied by the transmit thread
    std::vector<ParameterChange> sinkQueue;
    std::vector<News> newsQueue;
    std::vector<AnswerUp> jobs;
    std::vector<ReadRequest> requests;   // asked for, not yet sent by the worker
    // The transmit thread sleeps once a pass took nothing, until a decision wakes
    // it, a write is queued, or the time its last pass found next due comes.
    bool transmitAsleep = false;
    std::optional<TimeMs> sleepUntil;
    bool woken = false;   // a decision of the step being run wakes the transmit thread
    bool opening = false;
    int openReads = 0;
    bool ending = false;
    bool noRoomNext = false;
    bool ioDropNext = false;
    bool readFailsNext = false;
    std::array<std::optional<int>, numFields> heard {};
    std::array<std::optional<int>, numFields> lastAnnounced {};   // stored for the host to hear
    // What a host's control shows: the last value written there, or the model's
    // that the host was told of last (none: the model's, read when it looks).
    std::array<std::optional<int>, numFields> control {};
    Place written = 0;
    std::uint64_t ownValues = 0;
    int readsAsked = 0;

    // The devices and the connections.
    std::array<std::array<int, numFields>, 3> devices {};
    bool connected = true;
    std::vector<std::variant<ParameterChange, RecordWrite, ReadRequest>> wire;
    std::vector<std::variant<Announce, AnswerUp, RecordChanged>> up;
    std::uint64_t notices = 0;       // the record's changes the device named
    std::uint64_t noticesRead = 0;   // ... of which an answer asked after them was applied

    // The parties.
    std::vector<Script> scripts;
    std::vector<std::size_t> next;

    // For the checks: the device values that reached the program, and what the
    // program knew each field to hold on its device.
    std::vector<Heard> heardChanges;
    std::array<std::optional<int>, numFields> known {};
    std::array<std::uint64_t, numFields> lastOwn {};   // the sequence of each field's latest own value
    std::array<Place, numFields> lastWent {};          // the place of each field's latest write that went out
    std::vector<std::string> faults;
};
}   // namespace orders
