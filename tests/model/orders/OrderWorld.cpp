#include "OrderWorld.h"

#include <algorithm>

namespace orders
{
using namespace WriteRule;

namespace
{
    constexpr std::size_t maxSteps = 400;   // a world that has not settled by then spins

    FieldValue valueOf (int v)
    {
        return FieldValue::of (v);
    }
}   // namespace

World::World (const Set& set, const Clauses& clauses) : scripts (set.parties), next (set.parties.size(), 0)
{
    rule.clauses = clauses;
    for (int f = 0; f < numFields; ++f)
    {
        Field field;
        field.record = f >= recordFieldsFirst ? 0 : -1;
        field.initial = valueOf (0);
        field.shown = valueOf (0);
        rule.fields.push_back (field);
    }
    Record record;
    record.intervalMs = 1000;
    rule.records.push_back (record);
    lastMadeBy.assign (scripts.size(), -1);
    stampedBy.assign (scripts.size(), std::nullopt);
    devices[deviceA] = set.deviceValues;
    devices[deviceB] = set.deviceValues;
    for (auto& v : devices[deviceB])
        v += 7;

    // Device A is open and its model read before the set's events begin.
    open (deviceA);
    while (openReads > 0 || opening)
    {
        for (int s : { (int) workerSends, (int) deviceTakes, (int) workerReceives, (int) jobApplies, (int) modelRead })
            if (isEnabled (s))
                run (s);
    }
    steps = 0;
}

WriteStamp World::nextRound (std::uint16_t device, bool isOpen)
{
    ++roundNumber;
    return WriteStamp { roundNumber << WriteStamp::numberShift | (isOpen ? std::uint64_t { 1 } << 16 : 0) | device };
}

void World::apply (const Event& event)
{
    const auto actions = WriteRule::apply (rule, event, now);
    if (actions.wake)
        woken = true;
    for (const auto& store : actions.stores)
    {
        auto& word = model[static_cast<std::size_t> (store.field)];
        if (word.number > store.guard)
            continue;
        word = { store.value.asInt(), store.guard };
        // A value the host is not told of (a read's answer) leaves its control to
        // read the model when it looks.
        auto& shown = control[static_cast<std::size_t> (store.field)];
        if (store.tellHost)
            shown = store.value.asInt();
        else if (shown != store.value.asInt())
            shown.reset();
    }
    for (const auto& order : actions.orders)
    {
        if (order.record >= 0 && noticesRead < notices)
            faults.push_back ("a record went out while its values were not the device's");
        handing.push_back (order);
        if (order.record < 0)
        {
            if (auto* w = writeOf (order.field, order.write.number))
                w->decidedAt = steps;
        }
        else
            for (const auto& c : order.carried)
                if (auto* w = c.number != 0 ? writeOf (c.field, c.number) : nullptr)
                    w->decidedAt = steps;
    }
    for (int field : actions.reads)
    {
        (void) field;
        ++readsAsked;
        askRead (false);
    }

    for (const auto& named : actions.named)
        if (auto* w = writeOf (named.field, named.number))
            w->named = true;
}

World::Write* World::writeOf (int field, Number number)
{
    for (auto& w : writes)
        if (w.field == field && w.number == number)
            return &w;
    return nullptr;
}

void World::noteKnown (int field, int value, bool heardChange)
{
    const auto f = static_cast<std::size_t> (field);
    if (heardChange || (known[f] && *known[f] != value))
        heardChanges.push_back ({ field, taken[f], steps, value, now });
    known[f] = value;
}

void World::askRead (bool forOpen)
{
    // Placed among the changes written so far; the worker sends it later.
    if (connected)
        requests.push_back (ReadRequest { written, forOpen, notices });
}

void World::noteAnswer (int field, int value, Place writtenBefore, std::uint64_t ownBefore)
{
    const auto f = static_cast<std::size_t> (field);
    if (writtenBefore < lastWent[f] || ownBefore < lastOwn[f])
        return;   // older than what the program heard since
    noteKnown (field, value, false);
}

void World::open (std::uint16_t device)
{
    const auto before = round.deviceIndex();
    round = nextRound (device, true);
    apply (Opened { round, { taken.begin(), taken.end() } });
    if (device != before)
        for (auto& k : known)
            k.reset();   // what the program knew was another device's
    connected = true;
    opening = true;
    openReads = 1;
    askRead (true);
}

void World::closeConnection()
{
    // What is on its way reaches the device before the connection ends; the
    // device's answers and announcements on their way are lost with it.
    const auto device = round.deviceIndex();
    for (const auto& m : wire)
    {
        if (const auto* c = std::get_if<ParameterChange> (&m))
        {
            devices[device][static_cast<std::size_t> (c->field)] = c->value;
            if (auto* w = writeOf (c->field, c->number))
                w->appliedOn = device;
        }
        else if (const auto* record = std::get_if<RecordWrite> (&m))
            applyRecord (*record);
    }
    wire.clear();
    up.clear();
    jobs.clear();
    requests.clear();
    connected = false;
    opening = false;
    openReads = 0;
}

void World::applyRecord (const RecordWrite& record)
{
    for (int f = recordFieldsFirst; f < numFields; ++f)
    {
        devices[record.device][static_cast<std::size_t> (f)] = record.values[static_cast<std::size_t> (f)];
        const auto n = record.numbers[static_cast<std::size_t> (f - recordFieldsFirst)];
        if (auto* w = n != 0 ? writeOf (f, n) : nullptr)
            w->appliedOn = record.device;
    }
}

void World::make (int party, const Action& a, bool echo)
{
    const auto f = static_cast<std::size_t> (a.field);
    Write w;
    w.field = a.field;
    w.value = echo ? *heard[f] : a.value;
    w.number = ++taken[f];
    w.round = stampedBy[static_cast<std::size_t> (party)].value_or (round);
    stampedBy[static_cast<std::size_t> (party)].reset();
    w.origin = a.origin;
    w.echo = echo;
    // One made for a device whose round another's has taken stores nothing.
    if (model[f].number < w.number && w.round.deviceIndex() == round.deviceIndex())
    {
        model[f] = { w.value, w.number };
        control[f] = w.value;
    }
    writes.push_back (w);
    lastMadeBy[static_cast<std::size_t> (party)] = static_cast<int> (writes.size()) - 1;
}

void World::queueLast (int party)
{
    auto& w = writes[static_cast<std::size_t> (lastMadeBy[static_cast<std::size_t> (party)])];
    w.queued = true;
    updateQueue.push_back ({ w.field, w.value, w.number, w.round });
}

void World::act (int party)
{
    const auto& a = scripts[static_cast<std::size_t> (party)][next[static_cast<std::size_t> (party)]++];
    const auto f = static_cast<std::size_t> (a.field);
    switch (a.act)
    {
        case Act::stamp: stampedBy[static_cast<std::size_t> (party)] = round; break;
        case Act::make: make (party, a, false); break;
        case Act::queue: queueLast (party); break;
        case Act::write:
            make (party, a, false);
            queueLast (party);
            break;
        case Act::deviceChange:
            devices[round.deviceIndex()][f] = a.value;
            if (connected)
                up.push_back (Announce { a.field, a.value });
            break;
        case Act::deviceReload:
            devices[round.deviceIndex()][f] = a.value;
            if (connected)
                up.push_back (RecordChanged {});
            break;
        case Act::hostHears: heard[f] = lastAnnounced[f]; break;
        case Act::hostEcho:
            if (heard[f])
            {
                make (party, a, true);
                queueLast (party);
            }
            break;
        case Act::read: askRead (false); break;
        case Act::readFails: readFailsNext = true; break;
        case Act::close:
            closeConnection();
            round = nextRound (round.deviceIndex(), false);
            apply (Closed { round });
            break;
        case Act::reopen: open (round.deviceIndex() != 0 ? round.deviceIndex() : deviceA); break;
        case Act::openOther:
            // The device client closes the open device first (one step here).
            if (connected)
            {
                closeConnection();
                round = nextRound (round.deviceIndex(), false);
                apply (Closed { round });
            }
            open (round.deviceIndex() == deviceA ? deviceB : deviceA);
            break;
        case Act::giveUp:
            closeConnection();
            round = nextRound (0, false);
            apply (GivenUp { round, { taken.begin(), taken.end() } });
            break;
        case Act::noRoom: noRoomNext = true; break;
        case Act::ioDrop: ioDropNext = true; break;
        case Act::tick: now += a.ms; break;
        case Act::end:
            ending = true;
            apply (Ending {});
            break;
    }
}

bool World::transmitHasWork() const
{
    // The transmit thread hands on what it decided, and hears the sink, first.
    if (! handing.empty() || ! answers.empty())
        return false;
    if (! updateQueue.empty())
        return true;
    const auto due = WriteRule::nextDue (rule, now);
    if (! (hasWritesToSend (rule) && due && *due <= now))
        return false;
    return ! transmitAsleep || (sleepUntil && *sleepUntil <= now);
}

void World::transmitLooks()
{
    const auto due = WriteRule::nextDue (rule, now);
    transmitAsleep = ! (hasWritesToSend (rule) && due && *due <= now);
    sleepUntil = due;
}

bool World::isEnabled (int step) const
{
    if (step < transmit)
    {
        const auto p = static_cast<std::size_t> (step);
        if (next[p] >= scripts[p].size())
            return false;
        // A party acts on its own connection only while it stands.
        return true;
    }
    switch (step)
    {
        case transmit: return transmitHasWork();
        case push: return ! handing.empty();
        case handedOn: return handing.empty() && ! answers.empty();
        case ioWrite: return ! sinkQueue.empty();
        case deviceTakes: return ! wire.empty();
        case workerSends: return ! requests.empty();
        case workerReceives: return ! up.empty();
        case jobApplies: return ! jobs.empty();
        case news: return ! newsQueue.empty();
        case modelRead: return opening && openReads == 0;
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
    for (int s = transmit; s <= modelRead; ++s)
        if (isEnabled (s))
            out.push_back (s);
    return out;
}

void World::run (int step)
{
    ++steps;
    woken = false;
    runStep (step);
    // A decision that wakes the transmit thread: it looks at once, and sleeps on
    // unless something is due.
    if (woken)
        transmitLooks();
}

void World::runStep (int step)
{
    if (step < transmit)
    {
        act (step);
        return;
    }
    switch (step)
    {
        case transmit:
        {
            // One write taken up at a time, and what of it goes out decided at once.
            std::vector<ParameterChange> taking;
            if (! updateQueue.empty())
            {
                taking.push_back (updateQueue.front());
                updateQueue.erase (updateQueue.begin());
            }
            for (const auto& c : taking)
            {
                WriteRule::Write write;
                write.value = valueOf (c.value);
                write.number = c.number;
                write.round = c.round;
                auto* w = writeOf (c.field, c.number);
                write.origin = w != nullptr ? w->origin : Origin::gui;
                if (w != nullptr)
                    w->takenUpAt = now;
                apply (Wrote { c.field, write });
            }
            apply (TakeSends { taking.empty() ? -1 : taking.front().field });
            if (! handing.empty())
                break;   // the pass goes on: the orders are handed on
            if (taking.empty())
            {
                // A pass that took nothing: what is due and did not go out is
                // looked at again a moment later.
                const auto due = WriteRule::nextDue (rule, now);
                transmitAsleep = true;
                sleepUntil = due ? std::optional<TimeMs> (std::max (*due, now + 1)) : std::nullopt;
            }
            else
                transmitLooks();
            break;
        }
        case handedOn:
        {
            const auto answer = answers.front();
            answers.erase (answers.begin());
            apply (answer);
            if (handing.empty() && answers.empty())
                transmitLooks();   // the pass ends
            break;
        }
        case push:
        {
            const auto order = handing.front();
            handing.erase (handing.begin());
            const bool inRound = order.round == round && round.isOpen() && connected;
            if (order.record < 0)
            {
                auto outcome = Outcome::queued;
                if (! inRound)
                    outcome = Outcome::roundEnded;
                else if (noRoomNext)
                {
                    noRoomNext = false;
                    outcome = Outcome::noRoom;
                }
                else
                {
                    sinkQueue.push_back (
                        { order.field, order.write.value.asInt(), order.write.number, order.write.round });
                    if (auto* w = writeOf (order.field, order.write.number))
                        w->pushedAt = steps;
                }
                answers.push_back (HandedOn { order, outcome, 0 });
            }
            else
            {
                if (! inRound)
                {
                    answers.push_back (HandedOn { order, Outcome::roundEnded, 0 });
                    break;
                }
                RecordWrite record;
                record.device = round.deviceIndex();
                for (const auto& c : order.carried)
                {
                    record.values[static_cast<std::size_t> (c.field)] = c.value.asInt();
                    record.numbers.push_back (c.number);
                    if (auto* w = c.number != 0 ? writeOf (c.field, c.number) : nullptr)
                        w->pushedAt = steps;
                }
                wire.emplace_back (std::in_place_type<RecordWrite>, std::move (record));
                ++written;
                for (int f = recordFieldsFirst; f < numFields; ++f)
                    lastWent[static_cast<std::size_t> (f)] = written;
                answers.push_back (HandedOn { order, Outcome::written, written });
            }
            break;
        }
        case ioWrite:
        {
            const auto c = sinkQueue.front();
            sinkQueue.erase (sinkQueue.begin());
            const bool stands = c.round == round && round.isOpen() && connected;
            if (! stands || ioDropNext)
            {
                if (stands)
                    ioDropNext = false;
                // Dropped by the I/O thread, and named there.
                if (auto* w = writeOf (c.field, c.number))
                    w->named = true;
                newsQueue.push_back ({ false, c, 0 });
                break;
            }
            wire.emplace_back (std::in_place_type<ParameterChange>, c);
            newsQueue.push_back ({ true, c, ++written });
            lastWent[static_cast<std::size_t> (c.field)] = written;
            break;
        }
        case workerSends:
        {
            wire.emplace_back (std::in_place_type<ReadRequest>, requests.front());
            requests.erase (requests.begin());
            break;
        }
        case deviceTakes:
        {
            const auto m = wire.front();
            wire.erase (wire.begin());
            if (const auto* c = std::get_if<ParameterChange> (&m))
            {
                const auto device = round.deviceIndex();
                devices[device][static_cast<std::size_t> (c->field)] = c->value;
                if (auto* w = writeOf (c->field, c->number))
                    w->appliedOn = device;
                break;
            }
            if (const auto* record = std::get_if<RecordWrite> (&m))
            {
                applyRecord (*record);
                break;
            }
            const auto& request = std::get<ReadRequest> (m);
            AnswerUp answer;
            answer.values = devices[round.deviceIndex()];
            answer.writtenBefore = request.writtenBefore;
            answer.forOpen = request.forOpen;
            answer.notice = request.notice;
            up.push_back (answer);
            break;
        }
        case workerReceives:
        {
            const auto m = up.front();
            up.erase (up.begin());
            if (const auto* announce = std::get_if<Announce> (&m))
            {
                noteKnown (announce->field, announce->value, true);
                lastOwn[static_cast<std::size_t> (announce->field)] = ownValues + 1;
                apply (SentOfItself { announce->field, valueOf (announce->value), ++ownValues,
                                      taken[static_cast<std::size_t> (announce->field)] });
                // Stored, the host hears of it.
                if (model[static_cast<std::size_t> (announce->field)].value == announce->value)
                    lastAnnounced[static_cast<std::size_t> (announce->field)] = announce->value;
                break;
            }
            if (std::holds_alternative<RecordChanged> (m))
            {
                // The program asks for the record, whose values are not the device's until it comes.
                ++notices;
                apply (RecordNotRead { 0 });
                askRead (false);
                break;
            }
            auto answer = std::get<AnswerUp> (m);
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
                apply (RecordNotRead { 0 });
                break;
            }
            for (int f = 0; f < numFields; ++f)
            {
                const auto value = answer.values[static_cast<std::size_t> (f)];
                noteAnswer (f, value, answer.writtenBefore, answer.ownBefore);
                apply (Answered {
                    f,
                    { valueOf (value), answer.writtenBefore, answer.ownBefore, taken[static_cast<std::size_t> (f)] } });
            }
            apply (RecordRead { 0 });
            noticesRead = std::max (noticesRead, answer.notice);
            if (answer.forOpen)
                --openReads;
            break;
        }
        case news:
        {
            const auto n = newsQueue.front();
            newsQueue.erase (newsQueue.begin());
            if (n.reached)
            {
                if (n.change.round.deviceIndex() == round.deviceIndex())
                    known[static_cast<std::size_t> (n.change.field)] = n.change.value;
                apply (Reached { n.change.field, n.change.number, valueOf (n.change.value), n.change.round, n.place });
            }
            else
                apply (Dropped { n.change.field, n.change.number, valueOf (n.change.value), n.change.round });
            break;
        }
        case modelRead:
            opening = false;
            apply (ModelRead {});
            break;
        default: break;
    }
}

std::string World::describe (int step) const
{
    static const char* const fieldNames[] = { "level", "depth", "tags" };
    if (step < transmit)
    {
        const auto& a = scripts[static_cast<std::size_t> (step)][next[static_cast<std::size_t> (step)]];
        static const char* const acts[] = { "stamp",
                                            "make",
                                            "queue",
                                            "write",
                                            "device changes",
                                            "device reloads",
                                            "host hears",
                                            "host echoes",
                                            "read",
                                            "read fails",
                                            "close",
                                            "reopen",
                                            "open another device",
                                            "give up",
                                            "no room next",
                                            "I/O drops next",
                                            "tick",
                                            "end" };
        std::string out = "party " + std::to_string (step) + ": " + acts[static_cast<int> (a.act)];
        if (a.act == Act::make || a.act == Act::write || a.act == Act::deviceChange || a.act == Act::deviceReload
            || a.act == Act::hostHears || a.act == Act::hostEcho)
            out += std::string (" ") + fieldNames[a.field];
        if (a.act == Act::make || a.act == Act::write || a.act == Act::deviceChange || a.act == Act::deviceReload)
            out += " " + std::to_string (a.value);
        if (a.act == Act::tick)
            out += " " + std::to_string (a.ms) + " ms";
        return out;
    }
    switch (step)
    {
        case transmit: return "transmit thread takes up and decides";
        case push: return "transmit thread hands an order to the sink";
        case handedOn: return "transmit thread hears the sink's answer";
        case ioWrite: return "I/O thread writes a change";
        case deviceTakes: return "the device takes what came next";
        case workerSends: return "the worker sends a read";
        case workerReceives: return "worker receives from the device";
        case jobApplies: return "a job applies an answer";
        case news: return "the I/O thread's news reaches the object";
        case modelRead: return "the open has read the model";
        default: return "?";
    }
}

void World::settle()
{
    now += 2000;   // every hold has ended, and every sleep with an end
    for (std::size_t guard = 0; guard < maxSteps; ++guard)
    {
        const auto steps = enabledSteps();
        const auto system = std::find_if (steps.begin(), steps.end(), [] (int s) { return s >= transmit; });
        if (system == steps.end())
            break;
        run (*system);
    }
    // A world left without its device open ends the program: the writes that
    // waited for a device are named then.
    if (! connected && ! ending)
    {
        ending = true;
        apply (Ending {});
    }
    if (ending)
    {
        closeConnection();
        round = nextRound (round.deviceIndex(), false);
        apply (Closed { round });
        apply (DropAll {});
    }
}

std::string World::wrong() const
{
    if (steps >= maxSteps)
        return "did not settle";
    if (! faults.empty())
        return faults.front();
    const auto device = round.deviceIndex();
    const auto& held = devices[device];
    for (const auto& w : writes)
    {
        if (w.appliedOn && *w.appliedOn != w.round.deviceIndex())
            return "a write of device " + std::to_string (w.round.deviceIndex()) + " reached device "
                + std::to_string (*w.appliedOn);
        if (w.echo && w.pushedAt)
            return "a host's echo of a device value went out";
        if (w.decidedAt)
            for (const auto& h : heardChanges)
                if (h.field == w.field && h.takenWhenHeard >= w.number && h.step < *w.decidedAt)
                    return "a write went out after a change of the device that came before it went out";
        if (w.appliedOn || w.named || w.echo || ! w.queued)
            continue;
        const bool newerTookItsPlace = std::any_of (writes.begin(), writes.end(), [&] (const Write& o) {
            return o.field == w.field && o.number > w.number && o.round.deviceIndex() == w.round.deviceIndex();
        });
        const bool changeTookItsPlace = std::any_of (heardChanges.begin(), heardChanges.end(), [&] (const Heard& h) {
            return h.field == w.field && h.takenWhenHeard >= w.number;
        });
        const bool deviceHadIt = w.round.deviceIndex() != 0
            && devices[w.round.deviceIndex()][static_cast<std::size_t> (w.field)] == w.value;
        // An echo of a value the device sent within the hold it was taken up in.
        const bool heldAsEcho = w.origin == Origin::host
            && std::any_of (heardChanges.begin(), heardChanges.end(), [&] (const Heard& h) {
                                    return h.field == w.field && h.value == w.value && w.takenUpAt >= h.at
                                        && w.takenUpAt < h.at + WriteRule::holdMs;
                                });
        if (! (newerTookItsPlace || changeTookItsPlace || deviceHadIt || heldAsEcho))
            return "write " + std::to_string (w.value) + " of field " + std::to_string (w.field)
                + " neither reached its device nor was named";
    }
    if (readsAsked > static_cast<int> (
            std::count_if (writes.begin(), writes.end(), [] (const Write& w) { return w.pushedAt.has_value(); })))
        return "more reads than writes that went out";
    if (device == 0 || ending || ! connected)
        return {};
    for (int f = 0; f < numFields; ++f)
    {
        const auto i = static_cast<std::size_t> (f);
        if (model[i].value != held[i] || rule.fields[i].shown.asInt() != held[i]
            || control[i].value_or (held[i]) != held[i])
            return "field " + std::to_string (f) + ": the device holds " + std::to_string (held[i]) + ", the model "
                + std::to_string (model[i].value) + " (shown " + std::to_string (rule.fields[i].shown.asInt())
                + ", the control " + std::to_string (control[i].value_or (held[i])) + ")";
    }
    return {};
}
}   // namespace orders
