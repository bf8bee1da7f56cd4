#include "model/WriteRule.h"

#include <algorithm>
#include <utility>

namespace WriteRule
{
namespace
{
    // Whether the device sent `value` of itself within the last hold's length.
    bool isEcho (const State& s, const Field& f, const FieldValue& value, TimeMs now)
    {
        return std::any_of (f.echoes.begin(), f.echoes.end(), [&] (const Field::Echo& e) {
            return (e.until > now || ! s.clauses.echoForOneHold) && e.value == value;
        });
    }

    // A value the device sent of itself at `now`: an echo of it is one for a hold's
    // length. Those older are forgotten, so a knob the device turns for minutes
    // keeps no more than a second of its values.
    void noteEcho (const State& s, Field& f, const FieldValue& value, TimeMs now)
    {
        f.echoes.erase (std::remove_if (f.echoes.begin(), f.echoes.end(),
                                        [&] (const Field::Echo& e) {
                                            return (e.until <= now && s.clauses.echoForOneHold) || e.value == value;
                                        }),
                        f.echoes.end());
        f.echoes.push_back ({ value, now + holdMs });
    }

    bool heldNow (const State& s, const Field& f, TimeMs now)
    {
        return s.clauses.echoHold && ! (s.ending && s.clauses.endSendsHeld) && f.holding && now < f.holdEnds;
    }

    void endHoldIfOver (Field& f, TimeMs now)
    {
        if (f.holding && now >= f.holdEnds)
        {
            f.holding = false;
            f.echoes.clear();
        }
    }

    // Whether a write (or news) of `round` belongs to the device this object writes
    // to now: made in the rounds of this device since it became the object's.
    bool isOwn (const State& s, WriteStamp round)
    {
        if (! s.clauses.ownDeviceOnly)
            return true;
        return round.number() >= s.tenure && round.deviceIndex() == s.round.deviceIndex();
    }

    // The newest write that has gone out and whose taking by the device no answer
    // has shown yet, if any: a value the device sends meanwhile may have crossed it.
    const FieldValue* goneOut (const Field& f)
    {
        if (f.handing)
            return &f.handing->value;
        if (f.onItsWay)
            return &f.onItsWay->value;
        if (f.went && ! f.went->confirmed)
            return &f.went->value;
        return nullptr;
    }

    // What the model shows of a field when no write of it waits: the newest write
    // that went out, else what the device holds, else its first value.
    FieldValue unwritten (const Field& f)
    {
        if (f.handing)
            return f.handing->value;
        if (f.onItsWay)
            return f.onItsWay->value;
        if (f.device)
            return *f.device;
        return f.initial;
    }

    // Whether the field's waiting write is of the value of the write on its way:
    // that one carries it, unless it is dropped.
    bool ridesOnItsWay (const Field& f)
    {
        const auto& going = f.handing ? f.handing : f.onItsWay;
        return f.pending && going && going->value == f.pending->value;
    }

    // Whether a record waits for its interval now: not at the end.
    bool waitsForInterval (const State& s)
    {
        return s.clauses.recordInterval && ! (s.ending && s.clauses.endSendsRecords);
    }

    // The numbers a field's writes had taken when a device value came: at least
    // those taken up (a text's writes are numbered as they are taken up).
    Number takenBy (const Field& f, Number taken)
    {
        return std::max (taken, f.newest);
    }

    // One event applied to the state at `now`, with what to do gathered in `out`.
    class Step
    {
    public:
        Step (State& state, TimeMs time, Actions& actions) : s (state), now (time), out (actions) {}

        void operator() (const Wrote& e)
        {
            auto& f = field (e.field);
            endHoldIfOver (f, now);
            auto w = e.write;
            if (! isOwn (s, w.round))
            {
                // Made for a device whose place another has taken (or that was given up)
                // before it was taken up: it never goes out there, nor here. It takes
                // no write of this device's place: its number counts for nothing, and
                // the model shows what it showed, over the write if it stored (number 0:
                // it stored nothing).
                out.named.push_back ({ e.field, w.value, w.number, w.round.deviceIndex(), whyNotOwn() });
                if (w.number != 0)
                {
                    f.foreignNewest = std::max (f.foreignNewest, w.number);
                    showOver (e.field, w, f.pending ? f.pending->value : f.shown, std::max (f.newest, w.number));
                }
                return;
            }
            // A write taken up as it is made (a text) takes the next number here.
            if (w.number == 0)
                w.number = f.newest + 1;
            if (s.clauses.newerWriteWins && w.number <= f.newest)
                return;   // a newer write took its place
            f.newest = std::max (f.newest, w.number);
            if (s.clauses.deviceChangeWins && w.number <= f.barrier)
            {
                // Made before a change of the device that reached the program
                // before it went out: the device's value stands.
                showOver (e.field, w, f.pending ? f.pending->value : unwritten (f), w.number);
                return;
            }
            if (w.origin == Origin::host && heldNow (s, f, now))
            {
                if (s.clauses.echoIsNoWrite && isEcho (s, f, w.value, now))
                {
                    // A host's echo of what the device sent: it takes the place of
                    // an older held write, and goes nowhere itself.
                    f.pending.reset();
                    showOver (e.field, w, unwritten (f), w.number);
                    return;
                }
                f.pending = w;   // shown, and out when the hold ends
                show (e.field, w.value, std::max (w.number, f.foreignNewest), false);
                return;
            }
            f.pending = w;
            show (e.field, w.value, std::max (w.number, f.foreignNewest), false);
            if (s.clauses.nothingTwice && (! f.handing || ! s.clauses.handedIsNotHeld) && ! f.onItsWay
                && f.device == w.value)
                f.pending.reset();   // the device holds it
            else
                out.wake = true;
        }

        void operator() (const SentOfItself& e)
        {
            auto& f = field (e.field);
            endHoldIfOver (f, now);
            f.ownSeen = std::max (f.ownSeen, e.sequence);
            if (s.clauses.echoHold)
            {
                f.holding = true;
                f.holdEnds = now + holdMs;
                noteEcho (s, f, e.value, now);
            }
            const auto taken = takenBy (f, e.taken);
            if (s.clauses.deviceChangeWins)
            {
                f.barrier = std::max (f.barrier, taken);
                f.pending.reset();
            }
            if (const auto* write = goneOut (f); write != nullptr && s.clauses.readAfterCrossing)
            {
                // Which of the two the device took last only an answer to a read
                // that follows the write on the connection tells: the model shows
                // the write meanwhile.
                f.crossed = e.value;
                const auto shown = *write;
                if (! f.handing && ! f.onItsWay)
                    askRead (e.field);
                show (e.field, shown, taken, e.tellHost);
                return;
            }
            f.device = e.value;
            show (e.field, e.value, taken, e.tellHost);
        }

        void operator() (const Answered& e) { answered (e.field, e.answer); }

        void operator() (const Reached& e)
        {
            // One that reached a device that is no longer this object's tells nothing.
            if (isOwn (s, e.round))
                reached (e.field, e.number, e.value, e.place);
        }

        void operator() (const Dropped& e)
        {
            auto& f = field (e.field);
            if (! isOwn (s, e.round))
                return;
            // Its news may come before the sink's answer reaches the transmit thread;
            // an older write merged into it on the connection is dropped with it.
            const auto dropped = [&] (const std::optional<Write>& w) {
                if (! w)
                    return false;
                if (! s.clauses.dropByNumber)
                    return w->value == e.value;
                return s.clauses.newsSettlesOlder ? w->number <= e.number : w->number == e.number;
            };
            const bool handed = dropped (f.handing);
            const bool going = dropped (f.onItsWay);
            if (! handed && ! going)
                return;   // an older write: the newer one is still on its way
            if (handed)
                f.handing.reset();
            if (going)
                f.onItsWay.reset();
            neverWentOut (e.field);
        }

        void operator() (const HandedOn& e)
        {
            if (e.order.record >= 0)
            {
                recordHandedOn (e);
                return;
            }
            const auto& write = e.order.write;
            if (! isOwn (s, write.round))
            {
                // Made for a device this object no longer writes to: the I/O thread
                // names what it took; what it did not take is named here.
                if (e.outcome != Outcome::queued && e.outcome != Outcome::written)
                    out.named.push_back ({ e.order.field, write.value, write.number, write.round.deviceIndex(),
                                           e.outcome == Outcome::failed ? Why::failed : whyNotOwn() });
                return;
            }
            auto& f = field (e.order.field);
            if (! f.handing || f.handing->number != write.number)
                return;   // its news came first
            auto handed = std::exchange (f.handing, std::nullopt);
            switch (e.outcome)
            {
                case Outcome::queued:
                case Outcome::written: f.onItsWay = std::move (handed); break;
                case Outcome::noRoom:
                case Outcome::notRead:
                case Outcome::roundEnded: notHandedOn (e.order.field, std::move (*handed), e.outcome); break;
                case Outcome::failed:
                    out.named.push_back (
                        { e.order.field, write.value, write.number, write.round.deviceIndex(), Why::failed });
                    neverWentOut (e.order.field);
                    break;
            }
        }

        void operator() (const RoundBegins& e)
        {
            const bool otherDevice = e.round.deviceIndex() != s.round.deviceIndex();
            s.round = e.round;
            s.read = false;
            awaitOpen();
            if (otherDevice)
                newTenure (whyNotOwn(), e.taken);
            else if (! e.round.isOpen() && ! s.clauses.closeKeepsWrites)
                nameWaiting (Why::otherDevice);
        }

        void operator() (const ModelRead&)
        {
            if (! s.round.isOpen())
                return;
            s.read = true;
            for (auto& r : s.records)
                r.state = RecordState::read;
            out.wake = true;
        }

        void operator() (const RecordRead& e)
        {
            auto& r = s.records[static_cast<std::size_t> (e.record)];
            if (r.state == RecordState::awaitingRead)
            {
                r.state = RecordState::read;
                out.wake = true;
            }
        }

        void operator() (const RecordNotRead& e)
        {
            auto& r = s.records[static_cast<std::size_t> (e.record)];
            ++r.reloads;
            if (r.state == RecordState::read)
                r.state = RecordState::awaitingRead;
        }

        void operator() (const ReadFailed&)
        {
            // A value of the device crossed a write that went out, and the read that
            // was to tell which of the two the device took last failed for good:
            // while the device is open it is read again (the field would otherwise
            // wait for an answer that never comes, deaf to the device's values).
            if (! s.clauses.failedReadSettles || ! s.round.isOpen())
                return;
            for (std::size_t i = 0; i < s.fields.size(); ++i)
            {
                auto& f = s.fields[i];
                if (! f.crossed || ! f.went || ! f.went->readAsked || f.went->confirmed || f.handing || f.onItsWay)
                    continue;
                f.went->readAsked = false;
                askRead (static_cast<int> (i));
                // Named once for the crossing, however many rounds the device refuses.
                if (! std::exchange (f.went->failNamed, true))
                    out.unsettled.push_back ({ static_cast<int> (i), f.went->value, *f.crossed });
            }
        }

        void operator() (const Ending&)
        {
            s.ending = true;
            out.wake = true;
        }

        void operator() (const DropAll&) { nameWaiting (Why::programEnds); }

        void operator() (const TakeSends& e)
        {
            if (! s.round.isOpen() || ! s.read)
                return;
            if (e.field >= 0)
            {
                if (const auto record = field (e.field).record; record >= 0)
                    takeRecord (record);
                else
                    takeField (e.field);
                return;
            }
            for (std::size_t i = 0; i < s.fields.size(); ++i)
                if (s.fields[i].record < 0)
                    takeField (static_cast<int> (i));
            for (std::size_t r = 0; r < s.records.size(); ++r)
                takeRecord (static_cast<int> (r));
        }

    private:
        void takeField (int index)
        {
            auto& f = field (index);
            endHoldIfOver (f, now);
            if (! isDue (f))
                return;
            Order order;
            order.field = index;
            order.write = *f.pending;
            order.round = s.round;
            f.handing = std::exchange (f.pending, std::nullopt);
            out.orders.push_back (std::move (order));
        }

        Field& field (int index) { return s.fields[static_cast<std::size_t> (index)]; }

        Why whyNotOwn() const { return s.round.deviceIndex() == 0 ? Why::givenUp : Why::otherDevice; }

        void show (int index, const FieldValue& value, Number guard, bool tellHost)
        {
            field (index).shown = value;
            out.stores.push_back ({ index, value, guard, tellHost });
        }

        // A write that goes nowhere: the model shows `value` over it, and the
        // writer hears of it where it differs from what it wrote (a host that
        // heard its own value again would write it back, again and again).
        void showOver (int index, const Write& w, const FieldValue& value, Number guard)
        {
            show (index, value, guard, value != w.value);
        }

        void askRead (int index)
        {
            auto& f = field (index);
            if (! s.clauses.readAfterCrossing || ! f.went || f.went->readAsked)
                return;
            f.went->readAsked = true;
            out.reads.push_back (index);
        }

        // A read's answer, placed among the writes that went out and the values the
        // device sent of itself.
        void answered (int index, const Answer& a)
        {
            auto& f = field (index);
            if (s.clauses.answersInPlace)
            {
                if (f.reached > a.place)
                    return;   // its request went out before a write that went out since
                if (f.handing || f.onItsWay)
                {
                    // Placed against the write on its way when its news comes.
                    if (! f.deferred || f.deferred->place <= a.place)
                        f.deferred = a;
                    return;
                }
                // Asked for after the newest write went out on the connection: the
                // device took that write before it answered.
                const bool confirms = f.went && ! f.went->confirmed && a.place >= f.went->place;
                if (confirms)
                    f.went->confirmed = true;
                if (f.ownSeen > a.ownBefore)
                {
                    // A value the device sent of itself came after it, and is newer;
                    // one that crossed the write it confirms is the device's now.
                    if (confirms && f.crossed)
                    {
                        f.device = std::exchange (f.crossed, std::nullopt);
                        if (! f.pending)
                            show (index, *f.device, takenBy (f, a.taken), true);
                    }
                    return;
                }
            }
            applyAnswer (index, a);
        }

        void applyAnswer (int index, const Answer& a)
        {
            auto& f = field (index);
            // One that settles a crossing shows the device's own change at last: the
            // host hears of it, as it would have had nothing crossed it.
            const bool settlesACrossing = std::exchange (f.crossed, std::nullopt).has_value();
            const bool change = f.device.has_value() && *f.device != a.value;
            const auto taken = takenBy (f, a.taken);
            f.device = a.value;
            if (change && s.clauses.deviceChangeWins)
            {
                f.barrier = std::max (f.barrier, taken);
                f.pending.reset();
            }
            if (f.pending)
                return;   // the newer write stands: the device is owed it
            if (const auto* write = goneOut (f))
            {
                // Older than the write still on its way: the model keeps showing it.
                if (f.shown != *write)
                    show (index, *write, f.newest, false);
                return;
            }
            // Over every write made before the device's last change (they stand no
            // more) and every other device's, under a newer one still to be taken up.
            show (index, a.value, change ? taken : std::max ({ f.newest, f.barrier, f.foreignNewest }),
                  settlesACrossing);
        }

        // A write of the field went out on the connection at `place`.
        void reached (int index, Number number, const FieldValue& value, Place place)
        {
            auto& f = field (index);
            f.reached = std::max (f.reached, place);
            f.device = value;
            // Its news may come before the sink's answer reaches the transmit thread.
            // An older write on its way was merged into it on the connection (its own
            // news never comes) or went out before it: either way the device took it.
            const auto settled = [&] (const std::optional<Write>& w) {
                return w && (s.clauses.newsSettlesOlder ? w->number <= number : w->number == number);
            };
            const bool handed = settled (f.handing);
            const bool going = settled (f.onItsWay);
            if (handed)
                f.handing.reset();
            if (going)
                f.onItsWay.reset();
            if (! handed && ! going && f.onItsWay && number < f.onItsWay->number)
                return;   // an older write: the newer one is on its way
            if (! f.went || f.went->place <= place)
                f.went = Field::Went { value, number, place, false, false };
            if (f.crossed)
                askRead (index);
            if (f.deferred && ! f.onItsWay)
                answered (index, *std::exchange (f.deferred, std::nullopt));
            if (! f.pending && f.shown != unwritten (f))
                show (index, unwritten (f), f.newest, true);
            lookAgainAtPending (f);
        }

        // The write on its way never reached the device (dropped, failed).
        void neverWentOut (int index)
        {
            auto& f = field (index);
            if (f.crossed && ! f.handing && ! f.onItsWay)
                f.device = std::exchange (f.crossed, std::nullopt);
            if (f.deferred && ! f.handing && ! f.onItsWay)
                answered (index, *std::exchange (f.deferred, std::nullopt));
            if (! f.pending)
                show (index, unwritten (f), f.newest, true);
            lookAgainAtPending (f);
        }

        // A write that waited on the one on its way (of the same value) is due, or
        // goes nowhere, now that its news came: the transmit thread looks again.
        void lookAgainAtPending (const Field& f)
        {
            if (f.pending)
                out.wake = true;
        }

        // The sink did not take the write: it waits for its device, unless a change
        // of the device came meanwhile (before it went out), or its device is gone.
        void notHandedOn (int index, Write write, Outcome outcome)
        {
            auto& f = field (index);
            if (! isOwn (s, write.round))
            {
                out.named.push_back ({ index, write.value, write.number, write.round.deviceIndex(), whyNotOwn() });
                neverWentOut (index);
                return;
            }
            const bool changed = s.clauses.deviceChangeWins && (f.crossed || write.number <= f.barrier);
            if (! f.pending && ! changed)
                f.pending = std::move (write);
            if (outcome == Outcome::noRoom)
                f.notBefore = now + roomRetryMs;
            neverWentOut (index);
        }

        void recordHandedOn (const HandedOn& e)
        {
            auto& r = s.records[static_cast<std::size_t> (e.order.record)];
            if (e.outcome == Outcome::written)
                r.lastSent = now;
            if (e.outcome == Outcome::noRoom)
                r.notBefore = now + roomRetryMs;
            const bool own = isOwn (s, e.order.round);
            const bool went = e.outcome == Outcome::written || e.outcome == Outcome::queued;
            for (const auto& c : e.order.carried)
            {
                auto& f = field (c.field);
                std::optional<Write> write;
                if (f.handing && f.handing->number == c.number)
                    write = std::exchange (f.handing, std::nullopt);
                if (! own)
                {
                    if (! went && c.number != 0)
                        out.named.push_back ({ c.field, c.value, c.number, e.order.round.deviceIndex(),
                                               e.outcome == Outcome::failed ? Why::failed : whyNotOwn() });
                    continue;
                }
                if (went)
                    reached (c.field, c.number, c.value, e.place);
                else if (write && c.number != 0 && e.outcome == Outcome::failed)
                {
                    out.named.push_back ({ c.field, c.value, c.number, write->round.deviceIndex(), Why::failed });
                    neverWentOut (c.field);
                }
                else if (write && c.number != 0)
                    notHandedOn (c.field, std::move (*write), e.outcome);
                else
                    neverWentOut (c.field);   // carried unedited: nothing waits, an answer may
            }
        }

        // Every write that waits to go out is named, and goes nowhere.
        void nameWaiting (Why why)
        {
            for (std::size_t i = 0; i < s.fields.size(); ++i)
                if (auto& f = s.fields[i]; f.pending)
                {
                    out.named.push_back ({ static_cast<int> (i), f.pending->value, f.pending->number,
                                           f.pending->round.deviceIndex(), why });
                    f.pending.reset();
                }
        }

        // The writes wait for an open that reads the model.
        void awaitOpen()
        {
            for (auto& r : s.records)
                r.state = RecordState::awaitingOpen;
        }

        // Another device (or none) is this object's from now: what the old one held
        // is forgotten, and its writes that never went out are named. A write the
        // sink has not answered for yet is named when it answers, if it has to be.
        void newTenure (Why why, const std::vector<Number>& taken)
        {
            s.tenure = s.round.number();
            for (std::size_t i = 0; i < s.fields.size(); ++i)
            {
                auto& f = s.fields[i];
                // Every write made so far was the old device's: none of them stands
                // over a value of the new one.
                if (s.clauses.barrierAtNewDevice)
                    f.barrier = std::max (f.barrier, takenBy (f, i < taken.size() ? taken[i] : 0));
                // Its pending write is named, and the model shows what the device
                // was known to hold; a write made before (still to be taken up, and
                // named then) may have stored in the model: it shows what it showed.
                const bool untaken = i < taken.size() && taken[i] > f.newest;
                if (f.pending)
                {
                    out.named.push_back ({ static_cast<int> (i), f.pending->value, f.pending->number,
                                           f.pending->round.deviceIndex(), why });
                    f.pending.reset();
                    show (static_cast<int> (i), f.device ? *f.device : f.initial, f.barrier, true);
                }
                else if (untaken)
                    show (static_cast<int> (i), f.shown, f.barrier, true);
                f.handing.reset();
                f.onItsWay.reset();
                f.went.reset();
                f.crossed.reset();
                f.deferred.reset();
                f.device.reset();
                f.reached = 0;
                f.holding = false;
                f.echoes.clear();
                f.notBefore = 0;
            }
            for (auto& r : s.records)
                r.lastSent.reset();
        }

        // Whether a field's write goes out now by itself (or in its record).
        bool isDue (Field& f)
        {
            if (! f.pending || f.handing || ! isOwn (s, f.pending->round) || now < f.notBefore)
                return false;
            if (f.pending->origin == Origin::host && heldNow (s, f, now))
                return false;
            if (s.clauses.nothingTwice && ridesOnItsWay (f))
                return false;   // it goes out after all only if the write on its way is dropped
            if (s.clauses.nothingTwice && (! f.onItsWay || ! s.clauses.heldOnlyIfSettled)
                && f.device == f.pending->value)
            {
                f.pending.reset();   // the device came to hold it meanwhile
                return false;
            }
            return true;
        }

        void takeRecord (int record)
        {
            auto& r = s.records[static_cast<std::size_t> (record)];
            if (s.clauses.recordsWhenRead && r.state != RecordState::read)
                return;
            if (now < r.notBefore || (waitsForInterval (s) && r.lastSent && now < *r.lastSent + r.intervalMs))
                return;
            bool any = false;
            for (auto& f : s.fields)
                if (f.record == record)
                {
                    if (f.handing)
                        return;   // one is being handed on
                    any = isDue (f) || any;
                }
            if (! any)
                return;
            Order order;
            order.record = record;
            order.round = s.round;
            order.reloads = s.records[static_cast<std::size_t> (record)].reloads;
            for (std::size_t i = 0; i < s.fields.size(); ++i)
            {
                auto& f = s.fields[i];
                if (f.record != record)
                    continue;
                Carried c { static_cast<int> (i), f.shown, 0 };
                if (f.pending && isOwn (s, f.pending->round))
                {
                    c.value = f.pending->value;
                    c.number = f.pending->number;
                    f.handing = std::exchange (f.pending, std::nullopt);
                }
                else
                {
                    // Carried unedited, it goes out all the same: on its way as a write is.
                    f.handing = Write { c.value, 0, s.round, Origin::gui };
                }
                order.carried.push_back (std::move (c));
            }
            out.orders.push_back (std::move (order));
        }

        State& s;
        const TimeMs now;
        Actions& out;
    };
}   // namespace

Actions apply (State& state, const Event& event, TimeMs now)
{
    Actions out;
    std::visit (Step (state, now, out), event);
    return out;
}

std::optional<TimeMs> nextDue (const State& s, TimeMs now)
{
    if (! s.round.isOpen() || ! s.read)
        return std::nullopt;
    std::optional<TimeMs> next;
    const auto soonest = [&] (TimeMs t) { next = next ? std::min (*next, t) : t; };
    for (const auto& f : s.fields)
    {
        if (! f.pending || f.handing || ! isOwn (s, f.pending->round) || (s.clauses.nothingTwice && ridesOnItsWay (f)))
            continue;
        auto due = std::max (now, f.notBefore);
        if (f.pending->origin == Origin::host && heldNow (s, f, now))
            due = std::max (due, f.holdEnds);
        if (f.record >= 0)
        {
            const auto& r = s.records[static_cast<std::size_t> (f.record)];
            if (s.clauses.recordsWhenRead && r.state != RecordState::read)
                continue;
            due = std::max (due, r.notBefore);
            if (waitsForInterval (s) && r.lastSent)
                due = std::max (due, *r.lastSent + r.intervalMs);
        }
        soonest (due);
    }
    return next;
}

bool hasWritesToSend (const State& s)
{
    if (! s.round.isOpen() || ! s.read)
        return false;
    return std::any_of (s.fields.begin(), s.fields.end(), [&] (const Field& f) {
        if (f.handing)
            return true;
        if (! f.pending || ! isOwn (s, f.pending->round))
            return false;
        return f.record < 0 || ! s.clauses.recordsWhenRead
            || s.records[static_cast<std::size_t> (f.record)].state == RecordState::read;
    });
}

bool isHeld (const State& s, int field, TimeMs now)
{
    return heldNow (s, s.fields[static_cast<std::size_t> (field)], now);
}
}   // namespace WriteRule
