#include "model/WriteDecider.h"

#include "model/ValueWord.h"

#include <utility>

namespace
{
constexpr int tagShift = 48;
constexpr std::uint64_t numberMask = (std::uint64_t { 1 } << tagShift) - 1;
}   // namespace

bool WriteDecider::Decided::isEmpty() const
{
    return actions.stores.empty() && actions.orders.empty() && actions.reads.empty() && actions.named.empty()
        && actions.unsettled.empty() && ! actions.wake;
}

WriteDecider::WriteDecider (ModelStore store, std::size_t inboxSize) : modelStore (std::move (store)), inbox (inboxSize)
{
}

WriteDecider::WriteDecider (const WriteDecider& other, ModelStore store)
    : modelStore (std::move (store)), inbox (other.inbox), inboxed (other.inboxed.load())
{
    const std::lock_guard<std::mutex> sl (other.lock);
    state = other.state;
    faults = other.faults;
}

int WriteDecider::addField (int record, const FieldValue& initial)
{
    WriteRule::Field field;
    field.record = record;
    field.initial = initial;
    field.shown = initial;
    state.fields.push_back (std::move (field));
    return static_cast<int> (state.fields.size()) - 1;
}

int WriteDecider::addRecord (WriteRule::TimeMs intervalMs)
{
    WriteRule::Record record;
    record.intervalMs = intervalMs;
    state.records.push_back (record);
    return static_cast<int> (state.records.size()) - 1;
}

void WriteDecider::putInRecord (int field, int record)
{
    state.fields[static_cast<std::size_t> (field)].record = record;
}

void WriteDecider::applyLocked (const WriteRule::Event& event, WriteRule::TimeMs now, Decided& into)
{
    auto actions = WriteRule::apply (state, event, now);
    for (const auto& store : actions.stores)
        into.stored.push_back (modelStore (store));
    auto& all = into.actions;
    all.stores.insert (all.stores.end(), actions.stores.begin(), actions.stores.end());
    all.orders.insert (all.orders.end(), std::make_move_iterator (actions.orders.begin()),
                       std::make_move_iterator (actions.orders.end()));
    all.reads.insert (all.reads.end(), actions.reads.begin(), actions.reads.end());
    all.named.insert (all.named.end(), actions.named.begin(), actions.named.end());
    all.unsettled.insert (all.unsettled.end(), actions.unsettled.begin(), actions.unsettled.end());
    // A batch wakes the transmit thread when any of its events does.
    all.wake = (all.wake && ! faults.lastEventWakes) || actions.wake;
}

WriteDecider::Decided WriteDecider::apply (const WriteRule::Event& event, WriteRule::TimeMs now)
{
    Decided decided;
    std::unique_lock<std::mutex> held (lock);
    decideInbox (now, decided);
    applyLocked (event, now, decided);
    release (held, now, decided);
    return decided;
}

WriteDecider::Decided WriteDecider::apply (const std::vector<WriteRule::Event>& events, WriteRule::TimeMs now)
{
    Decided decided;
    std::unique_lock<std::mutex> held (lock);
    decideInbox (now, decided);
    for (const auto& event : events)
        applyLocked (event, now, decided);
    release (held, now, decided);
    return decided;
}

std::optional<WriteDecider::Decided> WriteDecider::tryNews (const News& news, WriteRule::TimeMs now)
{
    std::unique_lock<std::mutex> held (lock, std::try_to_lock);
    if (! held.owns_lock())
        return std::nullopt;
    Decided decided;
    decideInbox (now, decided);
    decideNewsLocked (news, now, decided);
    release (held, now, decided);
    return decided;
}

bool WriteDecider::leaveNews (const News& news)
{
    // Counted after the push (a holder takes only news counted, each of them pushed
    // whole), then the fence before the next try of the lock (see the header).
    if (! inbox.push (news))
        return false;
    inboxed.fetch_add (1);
    std::atomic_thread_fence (std::memory_order_seq_cst);
    return true;
}

WriteDecider::Decided WriteDecider::decideLeftNews (WriteRule::TimeMs now)
{
    Decided decided;
    std::unique_lock<std::mutex> held (lock, std::try_to_lock);
    if (held.owns_lock())
        release (held, now, decided);
    return decided;
}

WriteDecider::Decided WriteDecider::applyNews (const News& news, WriteRule::TimeMs now)
{
    Decided decided;
    std::unique_lock<std::mutex> held (lock);
    decideInbox (now, decided);
    decideNewsLocked (news, now, decided);
    release (held, now, decided);
    return decided;
}

void WriteDecider::decideNewsLocked (const News& news, WriteRule::TimeMs now, Decided& into)
{
    const auto field = fieldOfTag (news.tag);
    if (field < 0 || field >= numFields())
        return;
    const auto number = numberOfTagLocked (news.tag);
    const auto value = FieldValue::of (news.value);
    // News decide no order and name nothing (the rule sends only what TakeSends
    // takes): the I/O thread that decides them has no pass to hand an order to.
    if (news.reached)
        applyLocked (WriteRule::Reached { field, number, value, news.round, news.place }, now, into);
    else
        applyLocked (WriteRule::Dropped { field, number, value, news.round }, now, into);
}

bool WriteDecider::decideInbox (WriteRule::TimeMs now, Decided& into)
{
    // Every news counted so far is this holder's: each was pushed whole before it
    // was counted. A pop can still miss, where another thread pushes into an
    // earlier place of the ring and has not counted yet: what is not taken is
    // counted back, and that thread, which counts and tries the lock next, or the
    // holder it finds, decides it.
    auto counted = inboxed.exchange (0);
    for (News news; counted > 0 && inbox.pop (news);)
    {
        --counted;
        decideNewsLocked (news, now, into);
        if (faults.oneNewsALook)
            return true;
    }
    if (counted == 0)
        return true;
    inboxed.fetch_add (counted);
    return false;
}

void WriteDecider::release (std::unique_lock<std::mutex>& held, WriteRule::TimeMs now, Decided& into)
{
    for (;;)
    {
        const bool whole = decideInbox (now, into);
        held.unlock();
        // A news counted before this fence is seen below; one counted after it, its
        // thread's try finds the lock let go (see the header).
        std::atomic_thread_fence (std::memory_order_seq_cst);
        if (! whole || inboxed.load() == 0 || ! held.try_lock())
            return;
    }
}

template <typename Read>
auto WriteDecider::query (Read&& read) const
{
    const std::lock_guard<std::mutex> held (lock);
    return read();
}

std::optional<WriteRule::TimeMs> WriteDecider::nextDue (WriteRule::TimeMs now) const
{
    return query ([&] { return WriteRule::nextDue (state, now); });
}

bool WriteDecider::hasWritesToSend() const
{
    return query ([&] { return WriteRule::hasWritesToSend (state); });
}

bool WriteDecider::isHeld (int field, WriteRule::TimeMs now) const
{
    return query ([&] { return WriteRule::isHeld (state, field, now); });
}

bool WriteDecider::isRecordRead (int record) const
{
    return query (
        [&] { return state.records[static_cast<std::size_t> (record)].state == WriteRule::RecordState::read; });
}

bool WriteDecider::isRecordAsDecided (const WriteRule::Order& order) const
{
    return query ([&] {
        const auto& r = state.records[static_cast<std::size_t> (order.record)];
        return r.state == WriteRule::RecordState::read && r.reloads == order.reloads;
    });
}

std::uint64_t WriteDecider::tagOf (int field, WriteRule::Number number) const
{
    return static_cast<std::uint64_t> (field) << tagShift | (number & numberMask);
}

WriteRule::Number WriteDecider::numberOfTagLocked (std::uint64_t tag) const
{
    const auto field = fieldOfTag (tag);
    if (field < 0 || field >= numFields())
        return 0;
    return ValueWord::widen (tag & numberMask, tagShift, state.fields[static_cast<std::size_t> (field)].newest);
}

void WriteDecider::setClauses (const WriteRule::Clauses& clauses)
{
    const std::lock_guard<std::mutex> sl (lock);
    state.clauses = clauses;
}

void WriteDecider::switchIn (const Faults& switched)
{
    const std::lock_guard<std::mutex> sl (lock);
    faults = switched;
}
