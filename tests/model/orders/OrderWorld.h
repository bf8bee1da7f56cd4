#pragma once

// A small world around one data object, run by the program's own code: its
// writers' steps, its update queue (two records, then marks), its decider and the
// model it stores into, its transmit pass one step at a time, and its round
// keeper. Around it the world simulates what the program's other threads and the
// device do: the I/O thread's passes (changes of one parameter merged, changes of
// an ended round dropped) and their news, which may find the decider's lock held
// by a thread that reads under it (the transmit thread as its pass ends, the end's
// wait for the queues) and be left in its inbox, as the program's code does it
// (each try of the lock a step of its own), the data connection with its two channels (parameter
// changes from the I/O thread; records and reads from the transmit thread and the
// worker) in no order with each other, each frame taking its place on the
// connection as it goes out; the device, which applies what arrives in order,
// changes its own values at any point and announces each, and answers a read with
// what it holds when it takes it; the worker and the jobs that apply the device's
// answers; the device client's opens, closes, give-ups and the end; a host that
// hears the model's values and may write them back; and time, a party of its own.
//
// Each step is one thing one party does at once; what a party does in order keeps
// its order, the parties in no order with each other. A search runs every order.
//
// After an order has run, each write is held to the one outcome the rule promises
// it, worked out from the order: sent to its own device; replaced by a newer write
// of its field; given way to a change of the device that reached the program
// before it went out; or named because another device opened, its device was
// given up, its send failed, the I/O thread dropped it, or the program ended with
// it unsent. Before the end, once the parties are done and nothing but time has
// passed, no write the device can take is still owed. And the device, the model
// and the host's control hold one value.
#include "CheckedObject.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orders
{
using WriteRule::Origin;
using WriteRule::Place;

constexpr std::uint64_t uidA = 0xA;
constexpr std::uint64_t uidB = 0xB;

// A text field's values are named by number: names[value].
constexpr int numNames = 8;
const juce::String& nameText (int value);

// What a script's party does next.
enum class Act
{
    write,          // an integer write, its four steps at once
    make,           // ... its round, number and value into the model at once (queue follows)
    stamp,          // ... its round taken
    number,         // ... its number taken
    store,          // ... its value into the model
    queue,          // ... into the update queue (the party's oldest write not yet in it)
    rename,         // a text written: its round taken and decided at once
    stampText,      // ... its round taken
    decideText,     // ... decided
    deviceChange,   // the device's own user changes a value (announced; a record's: the record named changed)
    hostHears,      // the host hears the value the program told it of last
    hostEcho,       // ... and writes it back (an integer write at once)
    read,           // the program asks for a read of the object's values (the device named them changed)
    readFails,      // the next read's answer is refused for good
    close,          // the device's connection ends, the device client closes it and stops the transmit thread
    reopen,         // the same device opens again (the transmit thread starts, its model is read)
    openOther,      // the other device opens in its place (closing the open one first)
    openBegins,     // ... its open begins: the object applies it (the round is not entered yet)
    openEnters,     // ... the round is entered, the transmit thread starts, the model is read
    giveUp,         // the device is given up (closing it first)
    end,            // the program ends
    noRoom,         // the sink's queue refuses the next parameter write
    sendFails,      // the next send to the sink fails
    ioDrop,         // the I/O thread gives the next change up
    stall,          // the connection takes no more frames
    tick            // time passes
};

struct Action
{
    Act act = Act::tick;
    int field = level;
    int value = 0;
    Origin origin = Origin::host;
    TimeMs ms = 0;
};

using Script = std::vector<Action>;

// The first values of device A, per field (device B's differ from them). Unsaid,
// they are these: an empty brace means these, never zeros.
struct DeviceValues
{
    int level = 100;
    int depth = 10;
    int name = 1;   // nameText (1)

    int of (int field) const { return field == orders::level ? level : field == orders::depth ? depth : name; }
};

// A set of events: each party's script and the device's first values.
struct Set
{
    std::string name;
    std::vector<Script> parties;
    DeviceValues deviceValues {};
    // Time as a party of its own: this many moves of a hold's length each, at any point.
    int clockMoves = 1;
    // Weeks of writes: each field's writes take their numbers from here on.
    Number numbersTaken = 0;
    // The threads that take the decider's lock only to read (the transmit thread
    // as its pass ends, nextDue; the end's wait for the queues, hasUpdatesQueued)
    // hold it over steps of their own, and the I/O thread's news may find it held:
    // then its thread leaves them in the inbox and tries the lock once more, each
    // a step of its own. Else each reads in one step, and the news find the lock free.
    bool newsMeetTheLock = false;
};

// How the world places a read among the writes: as the connection carries them
// (the request's place taken as its frame goes out), or as before (taken when the
// read's job begins, before its request goes out).
struct WorldOptions
{
    bool placeReadsEarly = false;
};

// What a step touches of the world. Two steps that touch nothing in common (or
// only the two ends of one queue) leave the same world in either order, and
// neither changes what the other does: the search runs one of the two orders.
struct Access
{
    enum : std::uint32_t
    {
        object = 1 << 0,       // the data object and what the world notes of it
        connection = 1 << 1,   // the rounds, the connection's state, the open
        clock = 1 << 2,
        wire = 1 << 3,     // what goes to the device, in order
        places = 1 << 4,   // the frames counted on the connection
        device = 1 << 5,   // the device's values
        up = 1 << 6,       // what the device sends, in order
        jobs = 1 << 7,
        requests = 1 << 8,
        ioQueue = 1 << 9,
        news = 1 << 10,
        sinkFaults = 1 << 11,
        ioFaults = 1 << 12,
        readFaults = 1 << 13,
        lock = 1 << 14,     // the decider's lock, as a thread holds it to read
        ioHand = 1 << 15,   // the I/O thread's news on their way to the object
        everything = (1 << 16) - 1
    };
    std::uint32_t reads = 0, writes = 0, appends = 0, pops = 0;

    bool conflictsWith (const Access& other) const;
};

// What became of a write, and what the rule promises it.
enum class Fate
{
    sent,
    replaced,
    gaveWay,
    otherDevice,
    givenUp,
    programEnds,
    failed,
    connectionEnded,
    notSent
};
const char* describe (Fate fate);

constexpr std::size_t never = static_cast<std::size_t> (-1);

// A device's value of a field, and where it came from: 0 its first, k > 0 the
// write k - 1, k < 0 its user's change -k - 1.
struct Held
{
    int value = 0;
    int from = 0;
};
struct Write
{
    int field = level;
    int value = 0;
    bool echo = false;
    Origin origin = Origin::gui;
    int party = -1;
    WriteStamp round;
    Number number = 0;   // an integer's; a text's is found by its value
    std::size_t stampStep = never, numberedStep = never, takenUpStep = never;
    std::size_t queuedStep = never;    // into the update queue (or its marks)
    std::size_t decidedStep = never;   // its last order decided (taken to be sent)
    std::size_t wentOutStep = never;   // the decision of the order the sink took
    TimeMs takenUpAt = -1;
    std::uint16_t objectDeviceAtTakeUp = 0;   // the device the object wrote to as it took it up
    std::uint16_t storedInRoundOf = 0;        // the device of the round current as it stored in the model
    bool ownAtTakeUp = true;
    bool knownHeld = false;   // the device was known to hold its value as it was taken up
    std::optional<std::uint16_t> appliedOn;
    std::vector<Fate> named;
    bool queued = false;
    bool merged = false;   // merged into a newer write's change on the connection
    bool sendFailed = false;
    std::optional<TimeMs> noRoomAt;   // the sink last had no room for it
    CheckedObject::IntegerWrite inHand;
    CheckedObject::TextWrite textInHand;
};
struct Change   // a parameter change in the I/O queue, or on the connection
{
    int field = level;
    int value = 0;
    Number number = 0;
    WriteStamp round;
    std::uint64_t tag = 0;
    int write = -1;
};
struct ChangeFrame
{
    std::vector<Change> changes;
};
struct RecordFrame
{
    std::array<Held, numFields> values {};
    std::vector<int> writes;         // the writes it carries
    std::vector<int> changesKnown;   // the device's own changes the program had heard of as it went out
};
struct ReadRequest
{
    Place place = 0;     // where the program takes it to stand among the frames
    Place wentOut = 0;   // where it really went out
    bool forOpen = false;
    std::uint64_t notice = 0;   // the record's last change the device named before it was asked
};
struct Announce
{
    int field = level;
    Held value;
};
struct Notice
{
};
struct Answer
{
    std::array<Held, numFields> values {};
    Place place = 0;
    Place wentOut = 0;
    std::size_t madeStep = 0;   // the step the device answered at
    bool forOpen = false;
    std::uint64_t notice = 0;
    std::uint64_t ownBefore = 0;
};
struct News   // the I/O thread's word of its pass, for the object
{
    std::vector<Change> reached;
    Place place = 0;
    std::vector<std::pair<Change, Fate>> dropped;
};
// A value of the device's own that reached the program: an announcement, or
// an answer that brought a change the program had not heard of.
struct Heard
{
    int field = level;
    int value = 0;
    std::size_t step = 0;
    TimeMs at = 0;
    Number takenThen = 0;   // the numbers the field's writes had taken (a text: taken up)
    bool own = false;       // announced (it holds the host's writes)
    int from = 0;           // the device's own change it brought
};
// A pass of the transmit thread, and what held when it began and ended.
struct Pass
{
    std::size_t begin = 0, end = never;
    TimeMs at = 0;
    std::uint16_t device = 0;   // the connection's
    bool sendableAtBegin = false, sendableAtEnd = false;
    bool recordReadAtBegin = false, recordReadAtEnd = false;
    bool endingAtBegin = false;
    std::array<bool, numFields> inFlightAtBegin {}, inFlightAtEnd {};
};
struct RecordSent
{
    TimeMs at = 0;
    std::uint16_t device = 0;
    bool ending = false;
};
// How far the program's end has come.
enum class EndPhase
{
    no,
    waiting,      // the rate limits ended; the end waits for the queues
    roundEnded,   // the round ended; the threads run until the program is gone
    gone
};

// Everything of the world but the object and its sink: plain values, copied whole.
struct WorldState
{
    WorldOptions options;
    std::size_t steps = 0;

    // The program around the object.
    std::vector<Write> writes;
    std::vector<int> lastMadeBy;   // per party: its last write
    std::vector<Change> ioQueue;
    bool inPass = false;
    std::optional<TimeMs> sleepUntil;   // none: until woken
    std::vector<Pass> passes;
    std::vector<News> news;
    bool newsMeetTheLock = false;
    // Who holds the decider's lock to read, over steps (newsMeetTheLock): the
    // transmit thread as its pass ends, or the end's wait for the queues.
    enum class Reader : std::uint8_t
    {
        none,
        passEnd,
        endsWait
    };
    Reader reading = Reader::none;
    // Where the I/O thread's news that found the lock held are: in its hand, some
    // in hand with the inbox full (they wait for the lock), or left in the inbox
    // (it tries the lock once more next).
    enum class NewsStep : std::uint8_t
    {
        none,
        foundHeld,
        inboxFull,
        left
    };
    NewsStep newsStep = NewsStep::none;
    News newsInHand;
    std::vector<int> leftFields;   // the fields of the news left in the decider's inbox
    // The end's wait: whether its last look found nothing queued, and whether
    // anything happened since it began to look (it looks again only then). Its
    // look is the object's poll, one read a step (newsMeetTheLock), under way.
    bool waitFoundNothing = false;
    bool waitLookStale = true;
    std::optional<CheckedObject::QueuedPoll> poll;
    std::size_t pollBegan = never;   // the step the poll under way took its first read at
    Code code;
    bool inboxFoundFull = false;         // a news found the decider's inbox full
    std::vector<ReadRequest> requests;   // asked for, not yet sent by the worker
    std::vector<Answer> jobs;
    std::uint64_t ownValues = 0;
    std::uint64_t notices = 0;       // the record's changes the device named
    std::uint64_t noticesRead = 0;   // ... of which a read asked after them was applied
    bool readFailedSince = false;    // a read failed after the open and none was applied since
    bool opening = false;
    int openReads = 0;
    bool running = false;   // the transmit thread
    bool stopping = false;
    EndPhase ending = EndPhase::no;
    std::size_t endingStep = never;   // the step the rate limits ended at
    bool noRoomNext = false, sendFailsNext = false, ioDropNext = false, readFailsNext = false;
    std::optional<WriteStamp> openStamp;                    // an open applied whose round is not yet entered
    std::array<std::optional<int>, numFields> told {};      // the value the host was told of last
    std::array<std::optional<int>, numFields> heardBy {};   // per field: what the host heard (hostHears)
    std::array<std::optional<int>, numFields> control {};   // the host's control: written or told; none: the model's
    std::vector<RecordSent> recordsSent;
    int readsAsked = 0;
    int readsFailed = 0;
    std::vector<std::string> faults;

    // The devices and the connection.
    std::array<std::array<Held, numFields>, 3> devices {};
    // Per device and field, each value it came to hold and the step it did.
    std::array<std::array<std::vector<std::pair<std::size_t, Held>>, numFields>, 3> history {};
    int userChanges = 0;
    bool connected = false;
    std::uint16_t connectedDevice = 0;   // the device the connection is (or was last) to
    // The device the object writes to since its last change of device, and the round that change began.
    std::uint16_t objectDevice = 0;
    std::uint64_t tenure = 0;
    std::vector<std::pair<std::size_t, Fate>>
        tenureChanges;   // the step of each and why a write of the old one is named
    bool stalled = false;
    Place frames = 0;
    std::vector<std::variant<ChangeFrame, RecordFrame, ReadRequest>> wire;
    std::vector<std::variant<Announce, Notice, Answer>> up;

    // What reached the program from the device.
    std::vector<Heard> heard;
    std::vector<int> changesHeard;                         // the user changes heard of
    std::vector<std::pair<int, Answer>> deferredAnswers;   // answers whose change waits for a write's news
    std::array<Place, numFields> lastWentOut {};           // the place of each field's latest write on the connection

    // The parties.
    std::vector<Script> scripts;
    std::vector<std::size_t> next;
    int clockMovesLeft = 0;
    std::string finalState;   // what was wrong with the device, model and control once all had settled
    int unsettledCount = 0;
};

// The object, its sink and the clock it reads, copied together (the copy of the
// object goes to the copy of the sink and reads the copy of the clock).
struct Machine
{
    Machine() : object (sink) {}
    Machine (const Machine& other, Observer& observer)
        : clock (other.clock), sink (other.sink), object (other.object, sink, clock, observer)
    {
    }
    WorldClock clock;
    WorldSink sink;
    CheckedObject object;
};

class World final : private Observer, private WorldState
{
public:
    World (const Set& set, const WriteRule::Clauses& clauses, const WorldOptions& options = {}, const Code& code = {});
    World (const World& other);
    World& operator= (const World&) = delete;

    // The steps that may run next (parties' next actions and the system's work).
    std::vector<int> enabledSteps() const;
    void run (int step);
    // Once every party is done: time passes beyond every hold, the system does all
    // it has left, and the program ends.
    void settle();
    // Empty when the world ended right; else what went wrong.
    std::string wrong() const;
    bool newsFoundTheInboxFull() const { return inboxFoundFull; }
    // Where it ended: what each device holds, what the model shows, and what
    // became of each write (orders that end alike give the same text).
    std::string outcome() const;
    // What a step does, said before it runs.
    std::string describe (int step) const;
    // What a step would touch, run now.
    Access access (int step) const;

private:
    enum System
    {
        transmitBegins = 1000,
        transmitStep,
        passLooksAhead,
        ioPass,
        newsArrive,
        newsFindTheLockHeld,
        newsLeft,
        newsWaitForTheLock,
        newsTriedAgain,
        endsWaitLooks,
        endsWaitReads,
        deviceTakes,
        workerSends,
        workerReceives,
        jobApplies,
        modelRead,
        clockMoves,
        endWaitOver,
        programGone,
    };
    // Observer: what the object tells the world.
    SinkAnswer parameterChange (int field, int value, WriteStamp round, std::uint64_t tag) override;
    MachineDataObject::RecordAnswer record (const WriteRule::Order& order) override;
    void takenUp (const WriteRule::Wrote& wrote) override;
    void decided (const WriteRule::Order& order) override;
    void named (const std::vector<WriteRule::Named>& named) override;
    void unsettled (const std::vector<WriteRule::Unsettled>& unsettled) override;
    void stored (int field) override;
    void hostTold (int field) override;
    void readAsked() override;

    void bind();
    bool isEnabled (int step) const;
    // Whether a step takes the decider's lock (and waits while a reader holds it).
    bool takesTheDecider (int step) const;
    void runStep (int step);
    void act (int party);
    void makeWrite (int party, const Action& a, bool echo, int value);
    void stamp (Write& w);
    void queueLast (int party);
    void queueOldest (int party);
    void storeLast (int party);
    void askRead (bool forOpen);
    void closeConnection();
    void closeDevice();
    void beginOpen (std::uint64_t uid);
    void enterOpen();
    void giveUpDevice();
    void stopTransmit();
    void runPassToItsEnd();
    void leaveNewsInHand();
    void pollOnce();
    void endPass();
    void applyNamed (const std::vector<WriteRule::Named>& named);
    void deviceApplies (int field, Held value, std::uint16_t device);
    void noteHeard (int field, const Held& value, bool own);
    void noteAnswer (const Answer& answer);
    void storeWrite (Write& w);
    void checkNoOldWriteShown();
    void checkNothingOwedWaits();
    void checkWaitMissedNoWrite (std::size_t began);
    void checkAnswerShown (const Answer& answer);
    void programEnds();
    void programGoes();
    bool canSend() const;
    bool recordRead() const;
    std::array<bool, numFields> inFlight() const;
    int writeOfTag (int field, std::uint64_t tag) const;
    int writeOfValue (int field, int value, bool taken) const;
    int textValueOf (const FieldValue& value) const;
    Number numbersTakenNow (int field) const;
    std::uint16_t deviceOfRound() const { return sink.writeRound().current().deviceIndex(); }
    std::uint16_t currentDevice() const;

    // The promise and the checks.
    Fate promise (std::size_t index) const;
    std::string judge (std::size_t index) const;
    bool deviceHeldIt (const Write& w) const;
    bool dueIn (const Write& w, const Pass& pass) const;

    Machine machine;
    WorldClock& clock = machine.clock;
    WorldSink& sink = machine.sink;
    CheckedObject& object = machine.object;
};
}   // namespace orders
