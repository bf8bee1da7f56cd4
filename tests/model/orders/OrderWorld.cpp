#include "OrderWorld.h"

#include "model/ReadAnswer.h"

#include <algorithm>
#include <limits>

namespace orders
{
namespace
{
    constexpr std::size_t maxSteps = 400;   // a world that has not settled by then spins
    constexpr TimeMs settleMs = 5000;       // beyond every hold, interval and retry

    bool isRecordField (int field)
    {
        return field == depth || field == name;
    }

    // A change's tag carries the low bits of its write's number (at least 16 of them).
    bool tagNames (std::uint64_t tag, Number number)
    {
        return (tag & 0xFFFF) == (number & 0xFFFF);
    }
}   // namespace

const juce::String& nameText (int value)
{
    static const juce::String texts[numNames] = { "", "NIGHT", "DAY", "DUSK", "DAWN", "NOON", "MOON", "STAR" };
    return texts[std::clamp (value, 0, numNames - 1)];
}

const char* describe (Fate fate)
{
    switch (fate)
    {
        case Fate::sent: return "sent";
        case Fate::replaced: return "replaced by a newer write";
        case Fate::gaveWay: return "given way to the device's change";
        case Fate::otherDevice: return "named: another device opened";
        case Fate::givenUp: return "named: its device was given up";
        case Fate::programEnds: return "named: the program ends";
        case Fate::failed: return "named: its send failed";
        case Fate::connectionEnded: return "named: its connection ended";
        case Fate::notSent: return "named: the I/O thread gave it up";
    }
    return "?";
}

bool Access::conflictsWith (const Access& other) const
{
    const auto touched = [] (const Access& a) { return a.reads | a.writes | a.appends | a.pops; };
    if ((writes & touched (other)) != 0 || (other.writes & touched (*this)) != 0)
        return true;
    if ((appends & other.appends) != 0 || (pops & other.pops) != 0)
        return true;
    return ((appends | pops) & other.reads) != 0 || ((other.appends | other.pops) & reads) != 0;
}

//==============================================================================
World::World (const Set& set, const WriteRule::Clauses& clauses, const WorldOptions& worldOptions,
              const Code& codeToRun)
{
    options = worldOptions;
    code = codeToRun;
    scripts = set.parties;
    next.assign (scripts.size(), 0);
    lastMadeBy.assign (scripts.size(), -1);
    clockMovesLeft = set.clockMoves;
    newsMeetTheLock = set.newsMeetTheLock;
    bind();
    object.setRuleClauses (clauses);
    object.runWith (code);
    if (set.numbersTaken > 0)
        for (const int f : { level, depth })
            object.numbersTakenSoFar (f, set.numbersTaken);
    for (int f = 0; f < numFields; ++f)
    {
        const auto i = static_cast<std::size_t> (f);
        const auto first = set.deviceValues.of (f);
        devices[1][i] = { first, 0 };
        devices[2][i] = { f == name ? first % (numNames - 1) + 1 : first + 7, 0 };
        for (const std::size_t d : { 1u, 2u })
            history[d][i].push_back ({ 0, devices[d][i] });
    }

    // Device A is open and its model read before the set's events begin.
    beginOpen (uidA);
    enterOpen();
    for (std::size_t guard = 0; guard < maxSteps; ++guard)
    {
        const auto enabled = enabledSteps();
        const auto system = std::find_if (enabled.begin(), enabled.end(),
                                          [] (int s) { return s >= transmitBegins && s != clockMoves; });
        if (system == enabled.end())
            break;
        run (*system);
    }
    steps = 0;
    passes.clear();
    recordsSent.clear();
    readsAsked = 0;
    heard.clear();
    tenureChanges.clear();
}

World::World (const World& other) : Observer(), WorldState (other), machine (other.machine, *this)
{
    bind();
    for (auto& w : writes)
        object.adopt (w.inHand);
}

void World::bind()
{
    sink.observer = this;
    object.observeBy (*this);
    object.setClock (clock);
    object.readBackWith ([this] { readAsked(); });
}

//==============================================================================
// What the object tells the world.

SinkAnswer World::parameterChange (int field, int value, WriteStamp round, std::uint64_t tag)
{
    const auto w = writeOfTag (field, tag);
    if (sendFailsNext)
    {
        sendFailsNext = false;
        if (w >= 0)
            writes[static_cast<std::size_t> (w)].sendFailed = true;
        return SinkAnswer::failed;
    }
    // The I/O processor takes a write of the open round only.
    if (! round.isOpen() || ! sink.writeRound().isCurrent (round))
        return SinkAnswer::roundEnded;
    if (noRoomNext)
    {
        noRoomNext = false;
        if (w >= 0)
            writes[static_cast<std::size_t> (w)].noRoomAt = clock.now;
        return SinkAnswer::noRoom;
    }
    Change change;
    change.field = field;
    change.value = value;
    change.round = round;
    change.tag = tag;
    change.write = w;
    if (w >= 0)
    {
        auto& write = writes[static_cast<std::size_t> (w)];
        change.number = write.number;
        if (write.wentOutStep == never)
            write.wentOutStep = write.decidedStep;
    }
    ioQueue.push_back (change);
    return SinkAnswer::sent;
}

MachineDataObject::RecordAnswer World::record (const WriteRule::Order& order)
{
    std::vector<int> carried;
    RecordFrame frame;
    for (const auto& c : order.carried)
    {
        const int value = c.value.isText() ? textValueOf (c.value) : c.value.asInt();
        const int w = c.number == 0
            ? -1
            : (c.value.isText() ? writeOfValue (c.field, value, true) : writeOfTag (c.field, c.number));
        frame.values[static_cast<std::size_t> (c.field)] = { value, w + 1 };
        if (w >= 0)
            carried.push_back (w);
    }
    const auto fail = [&] {
        for (const int w : carried)
            writes[static_cast<std::size_t> (w)].sendFailed = true;
        return MachineDataObject::RecordAnswer { SinkAnswer::failed, 0 };
    };
    if (sendFailsNext)
    {
        sendFailsNext = false;
        return fail();
    }
    if (! order.round.isOpen() || ! sink.writeRound().isCurrent (order.round))
        return { SinkAnswer::roundEnded, 0 };
    if (stalled || ! connected)
        return fail();
    frame.writes = carried;
    frame.changesKnown = changesHeard;
    for (const int w : carried)
    {
        auto& write = writes[static_cast<std::size_t> (w)];
        write.sendFailed = false;
        if (write.wentOutStep == never)
            write.wentOutStep = write.decidedStep;
    }
    wire.emplace_back (std::in_place_type<RecordFrame>, std::move (frame));
    ++frames;
    for (const int f : { depth, name })
        lastWentOut[static_cast<std::size_t> (f)] = frames;
    recordsSent.push_back ({ clock.now, connectedDevice, ending != EndPhase::no });
    return { SinkAnswer::sent, frames };
}

void World::takenUp (const WriteRule::Wrote& wrote)
{
    const bool text = wrote.write.value.isText();
    int w = -1;
    if (text)
        w = writeOfValue (wrote.field, textValueOf (wrote.write.value), false);
    else if (wrote.write.number != 0)
        w = writeOfTag (wrote.field, wrote.write.number);
    else
        w = writeOfValue (wrote.field, wrote.write.value.asInt(), false);
    if (w < 0)
        return;
    auto& write = writes[static_cast<std::size_t> (w)];
    if (write.takenUpStep != never)
        return;
    write.takenUpStep = steps;
    write.takenUpAt = inPass ? passes.back().at : clock.now;
    write.objectDeviceAtTakeUp = objectDevice;
    write.ownAtTakeUp = write.round.number() >= tenure && write.round.deviceIndex() == objectDevice;
    // The open read the device's first value, and no write of the field went out
    // or was decided to go since: the program knows the device holds it.
    const auto f = static_cast<std::size_t> (write.field);
    const auto& held = devices[connectedDevice][f];
    const bool oneDecided = std::any_of (writes.begin(), writes.end(), [&] (const Write& x) {
        return x.field == write.field && x.decidedStep != never;
    });
    write.knownHeld = connected && ! opening && connectedDevice == write.round.deviceIndex() && held.from == 0
        && held.value == write.value && lastWentOut[f] == 0 && ! oneDecided;
}

void World::decided (const WriteRule::Order& order)
{
    if (order.record < 0)
    {
        if (const auto w = writeOfTag (order.field, order.write.number); w >= 0)
            writes[static_cast<std::size_t> (w)].decidedStep = steps;
        return;
    }
    for (const auto& c : order.carried)
    {
        if (c.number == 0)
            continue;
        const auto w = c.value.isText() ? writeOfValue (c.field, textValueOf (c.value), true)
                                        : writeOfTag (c.field, c.number);
        if (w >= 0)
            writes[static_cast<std::size_t> (w)].decidedStep = steps;
    }
}

void World::named (const std::vector<WriteRule::Named>& list)
{
    applyNamed (list);
}

void World::unsettled (const std::vector<WriteRule::Unsettled>& list)
{
    unsettledCount += static_cast<int> (list.size());
}

void World::stored (int field)
{
    // A value the host is not told of leaves its control to read the model.
    auto& shown = control[static_cast<std::size_t> (field)];
    int value = 0;
    if (field != name && object.getValue (CheckedObject::idOf (field), value) && shown && *shown != value)
        shown.reset();
}

void World::hostTold (int field)
{
    int value = 0;
    if (object.getValue (CheckedObject::idOf (field), value))
    {
        told[static_cast<std::size_t> (field)] = value;
        control[static_cast<std::size_t> (field)] = value;
    }
}

void World::readAsked()
{
    ++readsAsked;
    askRead (false);
}

//==============================================================================
int World::writeOfTag (int field, std::uint64_t tag) const
{
    for (std::size_t i = writes.size(); i-- > 0;)
        if (writes[i].field == field && field != name && writes[i].number != 0 && tagNames (tag, writes[i].number))
            return static_cast<int> (i);
    return -1;
}

int World::writeOfValue (int field, int value, bool taken) const
{
    // The first write of the value not yet taken up (or, `taken`, the last one taken up).
    if (taken)
    {
        for (std::size_t i = writes.size(); i-- > 0;)
            if (writes[i].field == field && writes[i].value == value && writes[i].takenUpStep != never)
                return static_cast<int> (i);
        return -1;
    }
    for (std::size_t i = 0; i < writes.size(); ++i)
        if (writes[i].field == field && writes[i].value == value && writes[i].takenUpStep == never
            && writes[i].stampStep != never)
            return static_cast<int> (i);
    return -1;
}

int World::textValueOf (const FieldValue& value) const
{
    for (int v = 0; v < numNames; ++v)
        if (nameText (v) == value.asText())
            return v;
    return -1;
}

Number World::numbersTakenNow (int field) const
{
    if (field != name)
        return object.numbersTaken (field);
    // A text is numbered as it is taken up: its own writes taken up so far.
    return static_cast<Number> (std::count_if (writes.begin(), writes.end(), [] (const Write& w) {
        return w.field == name && w.takenUpStep != never && w.ownAtTakeUp;
    }));
}

std::uint16_t World::currentDevice() const
{
    return connectedDevice;
}

void World::applyNamed (const std::vector<WriteRule::Named>& list)
{
    for (const auto& n : list)
    {
        int w = -1;
        if (n.value.isText())
            w = writeOfValue (n.field, textValueOf (n.value), true);
        else if (n.number != 0)
            w = writeOfTag (n.field, n.number);
        else
            w = writeOfValue (n.field, n.value.asInt(), true);
        if (w < 0)
        {
            faults.push_back ("a write was named that was never made: field " + std::to_string (n.field) + " = "
                              + n.value.describe());
            continue;
        }
        Fate fate = Fate::programEnds;
        switch (n.why)
        {
            case WriteRule::Why::otherDevice: fate = Fate::otherDevice; break;
            case WriteRule::Why::givenUp: fate = Fate::givenUp; break;
            case WriteRule::Why::programEnds: fate = Fate::programEnds; break;
            case WriteRule::Why::failed: fate = Fate::failed; break;
        }
        writes[static_cast<std::size_t> (w)].named.push_back (fate);
    }
}

void World::deviceApplies (int field, Held value, std::uint16_t device)
{
    devices[device][static_cast<std::size_t> (field)] = value;
    history[device][static_cast<std::size_t> (field)].push_back ({ steps, value });
    if (value.from > 0)
        writes[static_cast<std::size_t> (value.from - 1)].appliedOn = device;
}

//==============================================================================
// The program's and the device client's acts.

void World::stamp (Write& w)
{
    w.stampStep = steps;
    if (w.field == name)
    {
        w.textInHand = object.stampText (name, nameText (w.value));
        w.round = w.textInHand.write.round;
    }
    else
    {
        w.inHand = object.stampWrite (CheckedObject::idOf (w.field), w.value, w.origin == Origin::host);
        w.round = w.inHand.update.round;
    }
}

void World::makeWrite (int party, const Action& a, bool echo, int value)
{
    Write w;
    w.field = a.field;
    w.value = value;
    w.echo = echo;
    w.origin = a.origin;
    w.party = party;
    writes.push_back (w);
    lastMadeBy[static_cast<std::size_t> (party)] = static_cast<int> (writes.size()) - 1;
    stamp (writes.back());
}

void World::queueLast (int party)
{
    auto& w = writes[static_cast<std::size_t> (lastMadeBy[static_cast<std::size_t> (party)])];
    w.queued = true;
    w.queuedStep = steps;
    object.queueWrite (w.inHand);
}

void World::queueOldest (int party)
{
    // A writer may make others (queued at once) while one waits in its hand.
    for (auto& w : writes)
        if (w.party == party && w.field != name && ! w.queued)
        {
            w.queued = true;
            w.queuedStep = steps;
            object.queueWrite (w.inHand);
            return;
        }
}

void World::storeWrite (Write& w)
{
    w.storedInRoundOf = deviceOfRound();
    object.storeWrite (w.inHand);
}

void World::storeLast (int party)
{
    auto& w = writes[static_cast<std::size_t> (lastMadeBy[static_cast<std::size_t> (party)])];
    storeWrite (w);
    // A write the model took shows in its writer's control.
    if (object.modelNumber (w.field) == w.number)
        control[static_cast<std::size_t> (w.field)] = w.value;
}

void World::askRead (bool forOpen)
{
    // Placed as its frame goes out (or, as before, as its job begins).
    if (connected)
        requests.push_back (ReadRequest { options.placeReadsEarly ? frames : 0, 0, forOpen, notices });
}

void World::closeConnection()
{
    // What is on its way reaches the device before the connection ends; the
    // device's answers and announcements on their way are lost with it.
    while (! wire.empty())
        runStep (deviceTakes);
    up.clear();
    jobs.clear();
    requests.clear();
    connected = false;
    opening = false;
    openReads = 0;
}

void World::stopTransmit()
{
    // The device client asks the transmit thread to stop and waits for it: the
    // pass under way ends, sending nothing more.
    object.stopTransmitThread();
    running = false;
    if (inPass)
        runPassToItsEnd();
}

void World::runPassToItsEnd()
{
    while (object.passStep())
    {
    }
    endPass();
}

void World::closeDevice()
{
    if (connected)
        closeConnection();
    auto& rounds = sink.writeRound();
    const auto stamp = rounds.nextClosed();
    applyNamed (object.closed (stamp));
    rounds.enter (stamp);
    stopTransmit();
}

void World::beginOpen (std::uint64_t uid)
{
    auto& rounds = sink.writeRound();
    const auto stamp = rounds.nextOpened (uid);
    // The object takes up what its queue holds before it applies the open: those
    // writes were taken up before the change of device.
    const auto named = object.opened (stamp);
    if (stamp.deviceIndex() != objectDevice)
    {
        ++steps;
        if (objectDevice != 0)
            tenureChanges.push_back ({ steps, Fate::otherDevice });
        objectDevice = stamp.deviceIndex();
        tenure = stamp.number();
    }
    applyNamed (named);
    openStamp = stamp;
}

void World::enterOpen()
{
    sink.writeRound().enter (*openStamp);
    connectedDevice = openStamp->deviceIndex();
    openStamp.reset();
    connected = true;
    opening = true;
    openReads = 1;
    askRead (true);
    object.startTransmitThread();
    running = true;
    sleepUntil = clock.now;   // a thread that starts runs a pass at once
}

void World::giveUpDevice()
{
    if (connected || running)
        closeDevice();
    auto& rounds = sink.writeRound();
    const auto stamp = rounds.nextGivenUp (sink.writeRound().deviceOf (rounds.current()));
    const auto named = object.givenUp (stamp);
    ++steps;
    if (objectDevice != 0)
        tenureChanges.push_back ({ steps, Fate::givenUp });
    objectDevice = 0;
    tenure = stamp.number();
    applyNamed (named);
    rounds.enter (stamp);
}

void World::programEnds()
{
    // The round ends as at a close; the threads run on until the program is gone.
    auto& rounds = sink.writeRound();
    const auto stamp = rounds.nextEnded();
    applyNamed (object.closed (stamp));
    rounds.enter (stamp);
    ending = EndPhase::roundEnded;
}

void World::programGoes()
{
    // The I/O thread stops: the changes it still held are named; then the
    // transmit thread, and every write that never went out is named.
    for (const auto& c : ioQueue)
        if (c.write >= 0)
            writes[static_cast<std::size_t> (c.write)].named.push_back (Fate::programEnds);
    ioQueue.clear();
    stopTransmit();
    applyNamed (object.dropAll());
    ending = EndPhase::gone;
}

void World::endPass()
{
    const auto sleep = object.endPass();
    inPass = false;
    if (reading == Reader::passEnd)
        reading = Reader::none;
    auto& pass = passes.back();
    pass.end = steps;
    pass.sendableAtEnd = canSend();
    pass.recordReadAtEnd = recordRead();
    pass.inFlightAtEnd = inFlight();
    sleepUntil = sleep ? std::optional<TimeMs> (clock.now + *sleep) : std::nullopt;
}

void World::leaveNewsInHand()
{
    // Each news left in the decider's inbox while it has room (leaveNews, the
    // program's step); one that finds it full, with the lock held, waits for it.
    // Where the lock is free, leaveNews decides it (the inbox is full) or leaves it.
    auto& word = newsInHand;
    while (! word.reached.empty() || ! word.dropped.empty())
    {
        if (reading != Reader::none && object.hasNewsLeft() && leftFields.size() >= inboxSize)
        {
            newsStep = NewsStep::inboxFull;
            inboxFoundFull = true;
            return;
        }
        const bool reached = ! word.reached.empty();
        const auto c = reached ? word.reached.front() : word.dropped.front().first;
        if (reached)
            word.reached.erase (word.reached.begin());
        else
            word.dropped.erase (word.dropped.begin());
        if (! object.hasNewsLeft())
            leftFields.clear();
        if (object.leaveNews ({ reached, c.tag, c.value, c.round, reached ? word.place : 0 }))
            leftFields.push_back (c.field);
        else
            inboxFoundFull = true;
    }
    newsStep = NewsStep::left;
}

void World::pollOnce()
{
    const bool more = object.pollStep (*poll);
    if (reading == Reader::endsWait)
        reading = Reader::none;
    if (more)
        return;
    waitFoundNothing = ! poll->queued && ioQueue.empty();
    if (! poll->queued)
        checkWaitMissedNoWrite (pollBegan);
    poll.reset();
}

void World::checkWaitMissedNoWrite (std::size_t began)
{
    // The poll answered that nothing is queued, with the transmit thread running
    // from its first read on: every write queued before that read has been taken
    // up (or a newer write of its field in its place), or the end goes on without it.
    if (! running || std::any_of (tenureChanges.begin(), tenureChanges.end(), [&] (const auto& change) {
            return change.first >= began;
        }))
        return;
    for (const auto& w : writes)
    {
        if (w.queuedStep == never || w.queuedStep >= began || w.takenUpStep != never)
            continue;
        const bool newerTakenUp = std::any_of (writes.begin(), writes.end(), [&] (const Write& o) {
            return o.field == w.field && o.number > w.number && o.takenUpStep != never
                && o.round.deviceIndex() == w.round.deviceIndex();
        });
        if (newerTakenUp)
            continue;
        faults.push_back ("the end's wait found nothing queued, and the write " + std::to_string (w.value)
                          + " of field " + std::to_string (w.field) + ", queued before it looked, was never taken up");
        return;
    }
}

bool World::canSend() const
{
    const auto round = sink.writeRound().current();
    return connected && running && ! opening && ! stalled && round.isOpen() && ! openStamp
        && ending != EndPhase::roundEnded && ending != EndPhase::gone;
}

bool World::recordRead() const
{
    return noticesRead >= notices && ! readFailedSince;
}

std::array<bool, numFields> World::inFlight() const
{
    // A parameter change handed on whose news has not reached the object.
    std::array<bool, numFields> out {};
    for (const auto& c : ioQueue)
        out[static_cast<std::size_t> (c.field)] = true;
    for (const auto& n : news)
    {
        for (const auto& c : n.reached)
            out[static_cast<std::size_t> (c.field)] = true;
        for (const auto& [c, fate] : n.dropped)
            out[static_cast<std::size_t> (c.field)] = true;
    }
    if (newsStep != NewsStep::none)
    {
        for (const auto& c : newsInHand.reached)
            out[static_cast<std::size_t> (c.field)] = true;
        for (const auto& [c, fate] : newsInHand.dropped)
            out[static_cast<std::size_t> (c.field)] = true;
    }
    if (object.hasNewsLeft())
        for (const int f : leftFields)
            out[static_cast<std::size_t> (f)] = true;
    return out;
}

void World::noteHeard (int field, const Held& value, bool own)
{
    heard.push_back ({ field, value.value, steps, clock.now, numbersTakenNow (field), own, value.from });
}

void World::noteAnswer (const Answer& answer)
{
    // A change of the device's own that the program had not heard of reaches it
    // with an answer whose request went out after every write of the field that
    // went out before it (a later one's news makes the answer older).
    for (int f = 0; f < numFields; ++f)
    {
        const auto& held = answer.values[static_cast<std::size_t> (f)];
        if (held.from >= 0)
            continue;
        if (std::find (changesHeard.begin(), changesHeard.end(), held.from) != changesHeard.end())
            continue;
        if (lastWentOut[static_cast<std::size_t> (f)] > answer.wentOut)
            continue;
        changesHeard.push_back (held.from);
        noteHeard (f, held, false);
    }
}

void World::checkNoOldWriteShown()
{
    // Once a value of the device was read, no write numbered before its open began
    // (made for the device before it, or for it in an earlier tenure), nor one that
    // stored in the model after another device's round began, stands over it in
    // the model. One numbered after the open began and stored before its round was
    // entered shows until it is taken up, and is named then.
    if (tenureChanges.empty())
        return;
    const auto openBegan = tenureChanges.back().first;
    for (const int f : { level, depth })
    {
        int shown = 0;
        object.getValue (CheckedObject::idOf (f), shown);
        const auto number = object.modelNumber (f);
        const auto held = devices[connectedDevice][static_cast<std::size_t> (f)].value;
        for (const auto& w : writes)
            if (w.field == f && w.number == number && w.value == shown && shown != held
                && (w.round.deviceIndex() != objectDevice || w.round.number() < tenure)
                && (w.numberedStep < openBegan || w.storedInRoundOf != w.round.deviceIndex()))
                faults.push_back ("the model shows the write " + std::to_string (w.value) + " of field "
                                  + std::to_string (f) + ", made before device " + std::to_string (objectDevice)
                                  + " opened, over its value " + std::to_string (held) + " once read");
    }
}

void World::checkNothingOwedWaits()
{
    // The parties are done and nothing but time came since: every hold, interval and
    // retry is over, and the program's threads did what they do of their own. A
    // write still owed to the device the connection can take has been sent; none
    // waits unsent (for news nobody decides, say).
    if (! canSend() || connectedDevice != objectDevice)
        return;
    for (std::size_t i = 0; i < writes.size(); ++i)
    {
        const auto& w = writes[i];
        if (w.takenUpStep == never || ! w.ownAtTakeUp || w.wentOutStep != never || ! w.named.empty() || w.merged
            || w.sendFailed || w.round.deviceIndex() != objectDevice)
            continue;
        if (std::any_of (tenureChanges.begin(), tenureChanges.end(),
                         [&] (const auto& change) { return change.first > w.takenUpStep; }))
            continue;
        if (isRecordField (w.field) && ! recordRead())
            continue;   // it waits for its record's read
        const auto promised = promise (i);
        if (promised == Fate::replaced || promised == Fate::gaveWay || deviceHeldIt (w))
            continue;
        faults.push_back ("the write " + (w.field == name ? nameText (w.value).toStdString() : std::to_string (w.value))
                          + " of field " + std::to_string (w.field)
                          + " is owed to its device, which can take it, and nothing sends it");
        return;
    }
}

void World::checkAnswerShown (const Answer& answer)
{
    // An answer whose request went out after every write of a field, each of them
    // taken by the device and its news decided (the transmit thread between passes,
    // the I/O thread's word taken in), is the newest word on the field while the
    // device keeps that value: the model shows it.
    if (connectedDevice != objectDevice || inPass || ! news.empty() || newsStep != NewsStep::none
        || object.hasNewsLeft() || ! ioQueue.empty())
        return;
    for (const int f : { level, depth })
    {
        const auto i = static_cast<std::size_t> (f);
        const auto& h = history[connectedDevice][i];
        if (! h.empty() && h.back().first > answer.madeStep)
            continue;   // the device moved on since it answered
        if (lastWentOut[i] > answer.wentOut)
            continue;
        const bool allTaken = std::all_of (writes.begin(), writes.end(), [&] (const Write& w) {
            return w.field != f || (w.wentOutStep != never && w.appliedOn == connectedDevice);
        });
        if (! allTaken)
            continue;
        int shown = 0;
        object.getValue (CheckedObject::idOf (f), shown);
        if (shown != answer.values[i].value)
            faults.push_back ("an answer asked after every write of field " + std::to_string (f)
                              + " went out brought the device's " + std::to_string (answer.values[i].value)
                              + "; the model shows " + std::to_string (shown));
    }
}

//==============================================================================
void World::act (int party)
{
    const auto& a = scripts[static_cast<std::size_t> (party)][next[static_cast<std::size_t> (party)]++];
    const auto f = static_cast<std::size_t> (a.field);
    const auto last = [&]() -> Write& {
        return writes[static_cast<std::size_t> (lastMadeBy[static_cast<std::size_t> (party)])];
    };
    switch (a.act)
    {
        case Act::write:
            makeWrite (party, a, false, a.value);
            object.numberWrite (last().inHand);
            last().number = last().inHand.update.edit;
            last().numberedStep = steps;
            storeLast (party);
            queueLast (party);
            break;
        case Act::make:
            makeWrite (party, a, false, a.value);
            object.numberWrite (last().inHand);
            last().number = last().inHand.update.edit;
            last().numberedStep = steps;
            storeLast (party);
            break;
        case Act::stamp: makeWrite (party, a, false, a.value); break;
        case Act::number:
            object.numberWrite (last().inHand);
            last().number = last().inHand.update.edit;
            last().numberedStep = steps;
            break;
        case Act::store: storeLast (party); break;
        case Act::queue: queueOldest (party); break;
        case Act::rename:
            makeWrite (party, a, false, a.value);
            object.decideText (last().textInHand);
            break;
        case Act::stampText: makeWrite (party, a, false, a.value); break;
        case Act::decideText: object.decideText (last().textInHand); break;
        case Act::deviceChange:
        {
            const auto device = connectedDevice;
            ++userChanges;
            deviceApplies (a.field, { a.value, -userChanges }, device);
            if (connected)
            {
                if (a.field == level)
                    up.emplace_back (std::in_place_type<Announce>, Announce { level, devices[device][f] });
                else
                    up.emplace_back (std::in_place_type<Notice>);
            }
            break;
        }
        case Act::hostHears: heardBy[f] = told[f]; break;
        case Act::hostEcho:
            if (heardBy[f])
            {
                makeWrite (party, a, true, *heardBy[f]);
                object.numberWrite (last().inHand);
                last().number = last().inHand.update.edit;
                last().numberedStep = steps;
                storeWrite (last());
                queueLast (party);
            }
            break;
        case Act::read: askRead (false); break;
        case Act::readFails: readFailsNext = true; break;
        case Act::close:
            if (connected || running)
                closeDevice();
            break;
        case Act::reopen:
            if (! connected)
            {
                beginOpen (connectedDevice == 2 ? uidB : uidA);
                enterOpen();
            }
            break;
        case Act::openOther:
            if (connected || running)
                closeDevice();
            beginOpen (connectedDevice == 1 ? uidB : uidA);
            enterOpen();
            break;
        case Act::openBegins:
            if (connected || running)
                closeDevice();
            beginOpen (connectedDevice == 1 ? uidB : uidA);
            break;
        case Act::openEnters:
            if (openStamp)
                enterOpen();
            break;
        case Act::giveUp: giveUpDevice(); break;
        case Act::end:
            if (ending == EndPhase::no)
            {
                object.sendRateLimitedNow();
                ending = EndPhase::waiting;
                endingStep = steps;
            }
            break;
        case Act::noRoom: noRoomNext = true; break;
        case Act::sendFails: sendFailsNext = true; break;
        case Act::ioDrop: ioDropNext = true; break;
        case Act::stall: stalled = true; break;
        case Act::tick: clock.now += a.ms; break;
    }
}

bool World::isEnabled (int step) const
{
    if (step < transmitBegins)
    {
        const auto p = static_cast<std::size_t> (step);
        if (next[p] >= scripts[p].size())
            return false;
        const auto act = scripts[p][next[p]].act;
        // A thread that takes the decider's lock waits while another holds it to read.
        if (reading != Reader::none && takesTheDecider (step))
            return false;
        // The device client's acts wait for the one before it; the end comes once.
        if (act == Act::openEnters)
            return openStamp.has_value();
        if (ending == EndPhase::gone)
            return act != Act::close && act != Act::reopen && act != Act::openOther && act != Act::openBegins
                && act != Act::giveUp;
        return true;
    }
    if (reading != Reader::none && takesTheDecider (step))
        return false;
    switch (step)
    {
        case transmitBegins:
            return running && ! inPass && (object.hasTransmitWork() || (sleepUntil && clock.now >= *sleepUntil));
        case transmitStep: return inPass;
        case passLooksAhead: return reading == Reader::passEnd;
        case ioPass: return ! ioQueue.empty() && (! stalled || ! connected);
        case newsArrive: return ! news.empty() && newsStep == NewsStep::none && reading == Reader::none;
        case newsFindTheLockHeld: return ! news.empty() && newsStep == NewsStep::none && reading != Reader::none;
        case newsLeft: return newsStep == NewsStep::foundHeld;
        case newsWaitForTheLock: return newsStep == NewsStep::inboxFull;
        case newsTriedAgain: return newsStep == NewsStep::left;
        case endsWaitLooks:
            return newsMeetTheLock && ending == EndPhase::waiting && reading == Reader::none && ! poll
                && ! waitFoundNothing && waitLookStale;
        case endsWaitReads: return poll.has_value() && (reading == Reader::none || reading == Reader::endsWait);
        case deviceTakes: return ! wire.empty();
        case workerSends: return ! requests.empty() && connected && ! stalled;
        case workerReceives: return ! up.empty();
        case jobApplies: return ! jobs.empty();
        case modelRead: return opening && openReads == 0;
        case clockMoves: return clockMovesLeft > 0;
        case endWaitOver:
            if (ending != EndPhase::waiting || inPass)
                return false;
            // Where no news are ever left in the inbox, the wait's look at the queues
            // only reads: it is taken as the condition.
            if (newsMeetTheLock)
                return waitFoundNothing;
            return ioQueue.empty() && ! (running && object.hasUpdatesQueued());
        case programGone: return false;   // settle() ends the program once all else is done
        default: return false;
    }
}

bool World::takesTheDecider (int step) const
{
    if (step < transmitBegins)
    {
        const auto p = static_cast<std::size_t> (step);
        switch (scripts[p][next[p]].act)
        {
            case Act::rename:
            case Act::decideText:
            case Act::close:
            case Act::reopen:
            case Act::openOther:
            case Act::openBegins:
            case Act::openEnters:
            case Act::giveUp:
            case Act::end: return true;
            default: return false;
        }
    }
    switch (step)
    {
        case transmitStep:
        case newsArrive:
        case newsWaitForTheLock:
        case jobApplies:
        case modelRead:
        case endWaitOver:
        case programGone: return true;
        case workerReceives: return ! up.empty() && ! std::holds_alternative<Answer> (up.front());
        default: return false;
    }
}

std::vector<int> World::enabledSteps() const
{
    std::vector<int> out;
    if (steps >= maxSteps)
        return out;
    for (int p = 0; p < static_cast<int> (scripts.size()); ++p)
        if (isEnabled (p))
            out.push_back (p);
    for (int s = transmitBegins; s <= programGone; ++s)
        if (isEnabled (s))
            out.push_back (s);
    return out;
}

void World::run (int step)
{
    ++steps;
    // The end's wait looks at the queues again only once something else happened.
    if (step != endsWaitLooks && step != endsWaitReads)
        waitLookStale = true;
    runStep (step);
}

void World::runStep (int step)
{
    if (step < transmitBegins)
    {
        act (step);
        return;
    }
    switch (step)
    {
        case transmitBegins:
        {
            object.beginPass();
            inPass = true;
            Pass pass;
            pass.begin = steps;
            pass.at = clock.now;
            pass.sendableAtBegin = canSend();
            pass.recordReadAtBegin = recordRead();
            pass.endingAtBegin = ending != EndPhase::no;
            pass.inFlightAtBegin = inFlight();
            pass.device = connectedDevice;
            passes.push_back (pass);
            break;
        }
        case transmitStep:
            if (object.passStep())
                break;
            // The pass is over: it looks at what falls due next (nextDue), under the
            // decider's lock, held over a step of its own where news may meet it.
            if (newsMeetTheLock)
                reading = Reader::passEnd;
            else
                endPass();
            break;
        case passLooksAhead: endPass(); break;
        case ioPass:
        {
            // The I/O thread's pass: changes of an ended round (or one the thread
            // gives up) are dropped and named; the rest go out in one frame, the
            // changes of one parameter of one round merged into the latest.
            News word;
            std::vector<Change> collected;
            const auto& rounds = sink.writeRound();
            const auto merge = [&] (std::vector<Change>& into, const Change& c) {
                for (auto& kept : into)
                    if (kept.field == c.field && kept.round == c.round)
                    {
                        if (kept.write >= 0)
                            writes[static_cast<std::size_t> (kept.write)].merged = true;
                        const auto first = kept;
                        kept = c;
                        (void) first;
                        return;
                    }
                into.push_back (c);
            };
            std::vector<Change> ended, givenUp;
            for (const auto& c : ioQueue)
            {
                if (! rounds.isCurrent (c.round) || ! connected)
                    merge (ended, c);
                else
                    merge (collected, c);
            }
            ioQueue.clear();
            // A change is given up as the thread writes it: merged with the later
            // changes of its parameter, under the latest one's value and tag.
            if (ioDropNext && ! collected.empty())
            {
                ioDropNext = false;
                givenUp.push_back (collected.front());
                collected.erase (collected.begin());
            }
            const auto endFate = rounds.hasEnded() ? Fate::programEnds : Fate::connectionEnded;
            for (const auto& c : ended)
            {
                word.dropped.push_back ({ c, endFate });
                if (c.write >= 0)
                    writes[static_cast<std::size_t> (c.write)].named.push_back (endFate);
            }
            for (const auto& c : givenUp)
            {
                word.dropped.push_back ({ c, Fate::notSent });
                if (c.write >= 0)
                    writes[static_cast<std::size_t> (c.write)].named.push_back (Fate::notSent);
            }
            if (! collected.empty())
            {
                ++frames;
                for (const auto& c : collected)
                    lastWentOut[static_cast<std::size_t> (c.field)] = frames;
                wire.emplace_back (std::in_place_type<ChangeFrame>, ChangeFrame { collected });
                word.reached = collected;
                word.place = frames;
            }
            news.push_back (std::move (word));
            break;
        }
        case newsArrive:
        {
            const auto word = news.front();
            news.erase (news.begin());
            for (const auto& c : word.reached)
                object.changeReachedDevice (c.tag, c.value, c.round, word.place);
            for (const auto& [c, fate] : word.dropped)
                object.changeGivenUp (c.tag, c.value, c.round);
            break;
        }
        case newsFindTheLockHeld:
            // Its try of the lock fails: it has the news in hand.
            newsInHand = news.front();
            news.erase (news.begin());
            newsStep = NewsStep::foundHeld;
            break;
        case newsLeft: leaveNewsInHand(); break;
        case newsWaitForTheLock:
            // The reader let go: the news that found the inbox full take the lock.
            leaveNewsInHand();
            break;
        case newsTriedAgain:
            // Its second try: where the reader still holds the lock it fails, and the
            // news wait for the next decision.
            newsStep = NewsStep::none;
            if (reading == Reader::none && code.leftNewsTriedAgain)
                object.decideLeftNews();
            break;
        case endsWaitLooks:
            // The wait asks each object whether writes wait (hasUpdatesQueued), one
            // read of its poll at a time.
            waitLookStale = false;
            if (! running)
            {
                waitFoundNothing = ioQueue.empty();
                break;
            }
            poll.emplace();
            pollBegan = steps;
            pollOnce();
            break;
        case endsWaitReads:
            // The poll's read of the decider holds its lock over a step of its own.
            if (poll->readsTheDecider() && reading == Reader::none)
                reading = Reader::endsWait;
            else
                pollOnce();
            break;
        case deviceTakes:
        {
            auto m = std::move (wire.front());
            wire.erase (wire.begin());
            const auto device = connectedDevice;
            if (const auto* frame = std::get_if<ChangeFrame> (&m))
            {
                for (const auto& c : frame->changes)
                    deviceApplies (c.field, { c.value, c.write + 1 }, device);
                break;
            }
            if (const auto* frame = std::get_if<RecordFrame> (&m))
            {
                for (const int f : { depth, name })
                {
                    // A field the record carries unwritten puts back what the model
                    // showed: never over a change of the device's own that had
                    // reached the program before the record went out.
                    const auto i = static_cast<std::size_t> (f);
                    const auto& held = devices[device][i];
                    const auto& carried = frame->values[i];
                    if (carried.from == 0 && held.from < 0 && carried.value != held.value
                        && std::find (frame->changesKnown.begin(), frame->changesKnown.end(), held.from)
                            != frame->changesKnown.end())
                        faults.push_back ("a record put field " + std::to_string (f) + "'s "
                                          + std::to_string (carried.value) + " back over the device's own change to "
                                          + std::to_string (held.value));
                    deviceApplies (f, carried, device);
                }
                break;
            }
            const auto& request = std::get<ReadRequest> (m);
            Answer answer;
            answer.values = devices[device];
            answer.place = request.place;
            answer.wentOut = request.wentOut;
            answer.madeStep = steps;
            answer.forOpen = request.forOpen;
            answer.notice = request.notice;
            up.emplace_back (std::in_place_type<Answer>, answer);
            break;
        }
        case workerSends:
        {
            auto request = requests.front();
            requests.erase (requests.begin());
            request.wentOut = frames;
            if (! options.placeReadsEarly)
                request.place = frames;
            ++frames;
            wire.emplace_back (std::in_place_type<ReadRequest>, request);
            break;
        }
        case workerReceives:
        {
            auto m = std::move (up.front());
            up.erase (up.begin());
            if (const auto* announce = std::get_if<Announce> (&m))
            {
                ++ownValues;
                changesHeard.push_back (announce->value.from);
                noteHeard (announce->field, announce->value, true);
                object.setValueSentOfItself (CheckedObject::idOf (announce->field), announce->value.value, ownValues);
                break;
            }
            if (std::holds_alternative<Notice> (m))
            {
                // The program asks for the record, whose values are not the device's until it comes.
                ++notices;
                object.recordNotRead (0);
                askRead (false);
                break;
            }
            auto answer = std::get<Answer> (m);
            answer.ownBefore = ownValues;
            jobs.push_back (answer);
            break;
        }
        case jobApplies:
        {
            const auto answer = jobs.front();
            jobs.erase (jobs.begin());
            if (readFailsNext && ! answer.forOpen)
            {
                readFailsNext = false;
                readFailedSince = true;
                ++readsFailed;
                object.recordNotRead (0);
                object.readFailed();
                break;
            }
            noteAnswer (answer);
            {
                ReadAnswer::Placement placement;
                placement.writtenBefore = answer.place;
                placement.ownValuesBefore = answer.ownBefore;
                const ReadAnswer::Applying applying (placement);
                for (const int f : { level, depth })
                    object.setValueFromMachine (CheckedObject::idOf (f),
                                                answer.values[static_cast<std::size_t> (f)].value, false);
                object.setStringValueFromMachine (
                    CheckedObject::idOf (name),
                    nameText (answer.values[static_cast<std::size_t> (name)].value).toStdString());
            }
            object.recordRead (0);
            checkNoOldWriteShown();
            checkAnswerShown (answer);
            noticesRead = std::max (noticesRead, answer.notice);
            readFailedSince = false;
            if (answer.forOpen)
                --openReads;
            break;
        }
        case modelRead:
            opening = false;
            object.modelRead();
            break;
        case clockMoves:
            clock.now += WriteRule::holdMs;
            --clockMovesLeft;
            break;
        case endWaitOver:
            // Without a stepwise poll, the wait's look is this step's condition (a
            // wait that runs out, settle's, found something queued).
            if (! newsMeetTheLock && isEnabled (endWaitOver))
                checkWaitMissedNoWrite (steps);
            programEnds();
            break;
        case programGone: programGoes(); break;
        default: break;
    }
}

Access World::access (int step) const
{
    Access a;
    if (step < transmitBegins)
    {
        const auto p = static_cast<std::size_t> (step);
        switch (scripts[p][next[p]].act)
        {
            case Act::write:
            case Act::make:
            case Act::stamp:
            case Act::number:
            case Act::store:
            case Act::queue:
            case Act::rename:
            case Act::stampText:
            case Act::decideText:
            case Act::hostEcho:
            case Act::hostHears:
                a.writes = Access::object;
                a.reads = Access::connection | Access::clock;
                break;
            case Act::deviceChange:
                a.writes = Access::device;
                a.appends = Access::up;
                a.reads = Access::connection;
                break;
            case Act::read:
                a.appends = Access::requests;
                a.reads = Access::connection | Access::object | (options.placeReadsEarly ? Access::places : 0u);
                break;
            case Act::readFails: a.writes = Access::readFaults; break;
            case Act::noRoom:
            case Act::sendFails: a.writes = Access::sinkFaults; break;
            case Act::ioDrop: a.writes = Access::ioFaults; break;
            case Act::stall: a.writes = Access::connection; break;
            case Act::tick: a.writes = Access::clock; break;
            case Act::close:
            case Act::reopen:
            case Act::openOther:
            case Act::openBegins:
            case Act::openEnters:
            case Act::giveUp:
            case Act::end: a.writes = Access::everything; break;
        }
        if (takesTheDecider (step))
            a.reads |= Access::lock;
        return a;
    }
    const auto readsAsked = options.placeReadsEarly ? Access::places : 0u;
    switch (step)
    {
        case transmitBegins:
            a.writes = Access::object;
            a.reads = Access::clock | Access::connection | Access::ioQueue | Access::news;
            break;
        case transmitStep:
            a.writes = Access::object | Access::sinkFaults | Access::places | Access::lock;
            a.reads = Access::clock | Access::connection | Access::ioQueue | Access::news | Access::ioHand | readsAsked;
            a.appends = Access::ioQueue | Access::wire | Access::requests;
            break;
        case passLooksAhead:
            a.writes = Access::object | Access::lock;
            a.reads = Access::clock | Access::connection | Access::ioQueue | Access::news | Access::ioHand | readsAsked;
            a.appends = Access::requests;
            break;
        case ioPass:
            a.writes = Access::ioQueue | Access::places | Access::ioFaults;
            a.reads = Access::connection;
            a.appends = Access::wire | Access::news;
            break;
        case newsArrive:
            a.pops = Access::news;
            a.writes = Access::object | Access::ioHand;
            a.reads = Access::clock | Access::connection | Access::lock | readsAsked;
            a.appends = Access::requests;
            break;
        case newsFindTheLockHeld:
            a.pops = Access::news;
            a.writes = Access::ioHand;
            a.reads = Access::lock;
            break;
        case newsLeft: a.writes = Access::object | Access::ioHand; break;
        case newsWaitForTheLock:
            a.writes = Access::object | Access::ioHand;
            a.reads = Access::clock | Access::connection | Access::lock | readsAsked;
            a.appends = Access::requests;
            break;
        case newsTriedAgain:
            a.writes = Access::object | Access::ioHand;
            a.reads = Access::clock | Access::connection | Access::lock | readsAsked;
            a.appends = Access::requests;
            break;
        case endsWaitLooks:
        case endsWaitReads:
            a.writes = Access::lock;
            a.reads = Access::object | Access::ioQueue | Access::connection;
            break;
        case deviceTakes:
            a.pops = Access::wire;
            if (std::holds_alternative<ReadRequest> (wire.front()))
            {
                a.reads = Access::device;
                a.appends = Access::up;
            }
            else
                a.writes = Access::device;
            break;
        case workerSends:
            a.pops = Access::requests;
            a.appends = Access::wire;
            a.writes = Access::places;
            a.reads = Access::connection;
            break;
        case workerReceives:
            a.pops = Access::up;
            a.writes = Access::object;
            a.reads = Access::clock | Access::connection | readsAsked;
            a.appends = Access::jobs | Access::requests;
            break;
        case jobApplies:
            a.pops = Access::jobs;
            a.writes = Access::object | Access::readFaults;
            a.reads = Access::clock | Access::connection | Access::places;
            a.appends = Access::requests;
            break;
        case modelRead: a.writes = Access::object | Access::connection; break;
        case clockMoves: a.writes = Access::clock; break;
        default: a.writes = Access::everything; break;
    }
    if (takesTheDecider (step))
        a.reads |= Access::lock;
    return a;
}

std::string World::describe (int step) const
{
    static const char* const fieldNames[] = { "level", "depth", "name" };
    if (step < transmitBegins)
    {
        const auto& a = scripts[static_cast<std::size_t> (step)][next[static_cast<std::size_t> (step)]];
        static const char* const acts[] = { "write",
                                            "make",
                                            "stamp",
                                            "number",
                                            "store",
                                            "queue",
                                            "rename",
                                            "stamp text",
                                            "decide text",
                                            "device changes",
                                            "host hears",
                                            "host echoes",
                                            "read",
                                            "read fails",
                                            "close",
                                            "reopen",
                                            "open another device",
                                            "open begins",
                                            "open enters",
                                            "give up",
                                            "end",
                                            "no room next",
                                            "send fails next",
                                            "I/O drops next",
                                            "stall",
                                            "tick" };
        std::string out = "party " + std::to_string (step) + ": " + acts[static_cast<int> (a.act)];
        const bool withField = a.act == Act::write || a.act == Act::make || a.act == Act::stamp || a.act == Act::rename
            || a.act == Act::stampText || a.act == Act::deviceChange || a.act == Act::hostHears
            || a.act == Act::hostEcho;
        if (withField)
            out += std::string (" ") + fieldNames[a.field];
        if (a.act == Act::write || a.act == Act::make || a.act == Act::stamp || a.act == Act::deviceChange)
            out += " " + (a.field == name ? nameText (a.value).toStdString() : std::to_string (a.value));
        if (a.act == Act::rename || a.act == Act::stampText)
            out += " " + nameText (a.value).toStdString();
        if (a.act == Act::tick)
            out += " " + std::to_string (a.ms) + " ms";
        return out;
    }
    switch (step)
    {
        case transmitBegins: return "the transmit thread begins a pass";
        case transmitStep: return "the transmit thread takes a step of its pass";
        case ioPass: return "the I/O thread writes its queue";
        case passLooksAhead: return "the transmit thread looks at what falls due next, and lets the decider go";
        case newsArrive: return "the I/O thread's news reaches the object";
        case newsFindTheLockHeld: return "the I/O thread's news finds the decider held";
        case newsLeft: return "the I/O thread leaves its news in the decider's inbox";
        case newsWaitForTheLock: return "the I/O thread's news, the inbox full, take the decider";
        case newsTriedAgain: return "the I/O thread tries the decider once more";
        case endsWaitLooks: return "the end's wait begins to ask whether writes are queued";
        case endsWaitReads: return "the end's wait reads on (the decider: takes it, or reads and lets it go)";
        case deviceTakes: return "the device takes what came next";
        case workerSends: return "the worker sends a read";
        case workerReceives: return "the worker receives from the device";
        case jobApplies: return "a job applies an answer";
        case modelRead: return "the open has read the model";
        case clockMoves: return "a second passes";
        case endWaitOver: return "the end's wait is over: the round ends";
        case programGone: return "the program is gone";
        default: return "?";
    }
}

void World::settle()
{
    const auto runSystem = [this] (bool andTheEnd) {
        for (std::size_t guard = 0; guard < maxSteps; ++guard)
        {
            const auto enabled = enabledSteps();
            auto system = std::find_if (enabled.begin(), enabled.end(),
                                        [] (int s) { return s >= transmitBegins && s != clockMoves; });
            if (system == enabled.end())
            {
                // A wait for the queues that nothing ends times out.
                if (andTheEnd && ending == EndPhase::waiting)
                {
                    // Only a connection that takes nothing keeps the wait from its end:
                    // news in the decider's inbox are decided by the running transmit thread.
                    if (running && object.hasNewsLeft())
                        faults.push_back (
                            "the end's wait ran out with news in the decider's inbox that nobody decides");
                    run (endWaitOver);
                    continue;
                }
                return;
            }
            run (*system);
        }
    };
    runSystem (false);
    clock.now += settleMs;   // every hold has ended, and every sleep with an end
    runSystem (false);
    clock.now += settleMs;
    runSystem (false);

    checkNothingOwedWaits();

    // Once all has settled, the device, the model and the host's control hold one value.
    if (connected && ! opening && ending == EndPhase::no && steps < maxSteps)
    {
        const auto& held = devices[connectedDevice];
        for (int f = 0; f < numFields && finalState.empty(); ++f)
        {
            const auto i = static_cast<std::size_t> (f);
            if (f == name)
            {
                juce::String text;
                object.getStringValue (CheckedObject::idOf (name), text);
                if (text != nameText (held[i].value))
                    finalState = "the name: the device holds '" + nameText (held[i].value).toStdString()
                        + "', the model '" + text.toStdString() + "'";
                continue;
            }
            int value = 0;
            object.getValue (CheckedObject::idOf (f), value);
            const int shown = control[i].value_or (value);
            if (value != held[i].value || shown != held[i].value)
                finalState = "field " + std::to_string (f) + ": the device holds " + std::to_string (held[i].value)
                    + ", the model " + std::to_string (value) + ", the host's control " + std::to_string (shown);
        }
    }

    // The program ends: what it still owes goes out while the connection takes it.
    if (ending == EndPhase::no)
    {
        ++steps;
        object.sendRateLimitedNow();
        ending = EndPhase::waiting;
        endingStep = steps;
    }
    runSystem (true);
    clock.now += settleMs;
    runSystem (true);
    if (ending == EndPhase::roundEnded)
    {
        ++steps;
        programGoes();
    }
}

//==============================================================================
// What each write was promised, and the checks.

bool World::deviceHeldIt (const Write& w) const
{
    // Skipping it lost nothing: the device came to hold its value from something
    // older than it (its first value, a change of its own, an older write), and
    // nothing moved it off that value afterwards but a newer write or a change of
    // the device's own that the program had not heard of as it took the write up.
    // (Judged by the device's own order of what it applied, which every order of
    // the world's steps that the search counts as one keeps.)
    const auto device = w.round.deviceIndex();
    if (device == 0)
        return false;
    const auto ordinal = [&] (const Write& x) {
        return x.field == name ? static_cast<Number> (x.takenUpStep) : x.number;
    };
    const auto olderWrite = [&] (int from) {
        const auto& x = writes[static_cast<std::size_t> (from - 1)];
        return &x != &w && x.takenUpStep != never && ordinal (x) < ordinal (w);
    };
    const auto& h = history[device][static_cast<std::size_t> (w.field)];
    std::optional<std::size_t> came;
    for (std::size_t e = 0; e < h.size(); ++e)
        if (h[e].second.value == w.value && (h[e].second.from <= 0 || olderWrite (h[e].second.from)))
            came = e;
    if (! came)
        return false;
    // A change of the device's own that moved it off the value and reached the
    // program before the write was taken up is older than the write: the write
    // had to bring the value back.
    const auto heardBefore = [&] (int from) {
        return std::any_of (heard.begin(), heard.end(), [&] (const Heard& x) {
            return x.from == from && x.field == w.field && x.step < w.takenUpStep;
        });
    };
    for (std::size_t e = *came + 1; e < h.size(); ++e)
    {
        const auto& held = h[e].second;
        if (held.value != w.value && held.from > 0 && olderWrite (held.from))
            return false;
        if (held.value != w.value && held.from < 0 && heardBefore (held.from))
            return false;
    }
    return true;
}

bool World::dueIn (const Write& w, const Pass& pass) const
{
    if (pass.end == never || pass.end < w.takenUpStep || (w.wentOutStep != never && pass.begin > w.wentOutStep))
        return false;
    if (! pass.sendableAtBegin || ! pass.sendableAtEnd)
        return false;
    const auto f = static_cast<std::size_t> (w.field);
    if (pass.inFlightAtBegin[f] || pass.inFlightAtEnd[f])
        return false;
    // Not a pass of another tenure than the write's.
    for (const auto& [step, why] : tenureChanges)
        if (step > w.takenUpStep && step < pass.end)
            return false;
    if (pass.device != w.round.deviceIndex())
        return false;
    const TimeMs takenAt = std::max (w.takenUpAt, TimeMs { 0 });
    if (pass.at < takenAt && pass.begin > w.takenUpStep)
        return false;
    if (w.noRoomAt && pass.at < *w.noRoomAt + WriteRule::roomRetryMs)
        return false;
    if (isRecordField (w.field))
    {
        if (! pass.recordReadAtBegin || ! pass.recordReadAtEnd)
            return false;
        if (! pass.endingAtBegin)
            for (const auto& r : recordsSent)
                if (r.at + recordIntervalMs > pass.at && r.at <= pass.at)
                    return false;
    }
    if (w.origin == Origin::host && ! pass.endingAtBegin)
        for (const auto& h : heard)
            if (h.field == w.field && h.own && h.step < pass.end && h.at + WriteRule::holdMs > pass.at)
                return false;
    return true;
}

Fate World::promise (std::size_t index) const
{
    const auto& w = writes[index];
    if (w.takenUpStep == never)
    {
        // A newer write of its field marked the full queue after it: the mark took it up in its place.
        const bool newerTakenUp = std::any_of (writes.begin(), writes.end(), [&] (const Write& o) {
            return o.field == w.field && w.field != name && o.number > w.number && o.takenUpStep != never
                && o.round.deviceIndex() == w.round.deviceIndex();
        });
        return newerTakenUp ? Fate::replaced : Fate::programEnds;
    }
    // Made for a device whose place another took before it was taken up.
    if (! w.ownAtTakeUp)
        return w.objectDeviceAtTakeUp == 0 ? Fate::givenUp : Fate::otherDevice;
    // It went out, or was due in a pass that ended then and should have sent it:
    // what came after that takes nothing of it.
    auto wentOut = w.wentOutStep;
    if (wentOut == never)
        for (const auto& pass : passes)
            if (dueIn (w, pass))
            {
                wentOut = pass.end;
                break;
            }
    // A newer write of its field, taken up before it went out.
    const auto ordinal = [&] (const Write& x) {
        return x.field == name ? static_cast<Number> (x.takenUpStep) : x.number;
    };
    for (std::size_t j = 0; j < writes.size(); ++j)
    {
        const auto& o = writes[j];
        if (j == index || o.field != w.field || o.takenUpStep == never || ! o.ownAtTakeUp
            || o.round.deviceIndex() != w.round.deviceIndex())
            continue;
        if (ordinal (o) > ordinal (w) && o.takenUpStep < wentOut)
            return Fate::replaced;
    }
    if (w.merged)
        return Fate::replaced;
    // A change of the device's own that reached the program after the write took
    // its number and before it went out (a text is numbered as it is taken up).
    Number number = w.number;
    if (w.field == name)
        number = static_cast<Number> (std::count_if (writes.begin(), writes.end(), [&] (const Write& x) {
            return x.field == name && x.ownAtTakeUp && x.takenUpStep != never && x.takenUpStep <= w.takenUpStep;
        }));
    const auto lastTenureChange = [&] (std::size_t step) {
        std::size_t last = 0;
        for (const auto& [s, why] : tenureChanges)
            if (s <= step)
                last = s;
        return last;
    };
    for (const auto& h : heard)
        if (h.field == w.field && h.step < wentOut && h.takenThen >= number
            && h.step > lastTenureChange (w.takenUpStep))
            return Fate::gaveWay;
    // A host's echo of a value the device sent within the hold it was taken up in.
    const bool endedBefore = endingStep != never && endingStep < w.takenUpStep;
    if (w.origin == Origin::host && ! endedBefore)
        for (const auto& h : heard)
            if (h.field == w.field && h.own && h.value == w.value && h.step < w.takenUpStep
                && h.at + WriteRule::holdMs > w.takenUpAt && h.step > lastTenureChange (w.takenUpStep))
                return Fate::gaveWay;
    if (w.wentOutStep != never)
    {
        for (const auto fate : { Fate::connectionEnded, Fate::notSent, Fate::programEnds })
            if (std::find (w.named.begin(), w.named.end(), fate) != w.named.end())
                return fate;   // the I/O thread dropped it
        return Fate::sent;
    }
    if (w.sendFailed)
        return Fate::failed;
    // Never went out: it was due in a pass that should have sent it, or the device
    // held it already, or its device's tenure ended, or the program did.
    if (wentOut != never || deviceHeldIt (w))
        return Fate::sent;
    for (const auto& [step, why] : tenureChanges)
        if (step > w.takenUpStep)
            return why;
    return Fate::programEnds;
}

std::string World::judge (std::size_t index) const
{
    const auto& w = writes[index];
    const auto promised = promise (index);
    const std::string what = std::string (w.echo ? "the host's echo " : "the write ")
        + (w.field == name ? "'" + nameText (w.value).toStdString() + "'" : std::to_string (w.value)) + " of field "
        + std::to_string (w.field);
    if (w.appliedOn && *w.appliedOn != w.round.deviceIndex())
        return what + " reached device " + std::to_string (*w.appliedOn) + ", not its own";
    if (w.named.size() > 1)
        return what + " was named twice";
    std::string outcome;
    bool right = false;
    if (w.appliedOn)
    {
        outcome = "it reached its device";
        right = promised == Fate::sent && w.named.empty();
    }
    else if (! w.named.empty())
    {
        outcome = orders::describe (w.named.front());
        right = promised == w.named.front();
    }
    else
    {
        outcome = "it went nowhere, unnamed";
        right = promised == Fate::replaced || promised == Fate::gaveWay || (promised == Fate::sent && deviceHeldIt (w));
    }
    if (right)
        return {};
    return what + " was promised: " + orders::describe (promised) + "; " + outcome;
}

std::string World::outcome() const
{
    std::string text;
    for (const auto& device : devices)
    {
        for (const auto& held : device)
            text += std::to_string (held.value) + ",";
        text += ";";
    }
    for (int f = 0; f < numFields; ++f)
    {
        if (f == name)
        {
            juce::String shown;
            object.getStringValue (CheckedObject::idOf (name), shown);
            text += shown.toStdString() + ",";
            continue;
        }
        int value = 0;
        object.getValue (CheckedObject::idOf (f), value);
        text += std::to_string (value) + "/" + std::to_string (control[static_cast<std::size_t> (f)].value_or (value))
            + ",";
    }
    for (const auto& w : writes)
    {
        text += ";" + std::to_string (w.wentOutStep != never) + std::to_string (w.appliedOn.value_or (0));
        for (const auto fate : w.named)
            text += orders::describe (fate);
    }
    return text + ";" + wrong();
}

std::string World::wrong() const
{
    if (steps >= maxSteps)
        return "did not settle";
    if (! faults.empty())
        return faults.front();
    for (std::size_t i = 0; i < writes.size(); ++i)
        if (auto why = judge (i); ! why.empty())
            return why;
    // A record goes out at most once a record interval, but at the end.
    for (std::size_t i = 1; i < recordsSent.size(); ++i)
    {
        const auto& a = recordsSent[i - 1];
        const auto& b = recordsSent[i];
        if (a.device == b.device && ! b.ending && b.at < a.at + recordIntervalMs)
            return "a record went out " + std::to_string (b.at - a.at) + " ms after the one before";
    }
    // Nothing is sent that the device was known to hold.
    for (const auto& w : writes)
        if (w.knownHeld && w.appliedOn)
            return "the write " + std::to_string (w.value) + " of field " + std::to_string (w.field)
                + " went out though the device was known to hold it";
    // At the end what is owed goes out at once: no hold, no record interval waits.
    // A write that went out after a pass of the end it was due in waited.
    for (const auto& w : writes)
        if (w.wentOutStep != never)
            for (const auto& pass : passes)
                if (pass.endingAtBegin && pass.end != never && pass.end < w.wentOutStep && dueIn (w, pass))
                    return "the write " + std::to_string (w.value) + " of field " + std::to_string (w.field)
                        + " was due at the end in the pass that began at step " + std::to_string (pass.begin)
                        + ", and went out only later";
    const auto wentOut = std::count_if (writes.begin(), writes.end(),
                                        [] (const Write& w) { return w.wentOutStep != never; });
    if (readsAsked > wentOut + readsFailed)
        return "more reads than writes that went out and reads that failed";
    return finalState;
}
}   // namespace orders
