#include "model/WriteDecider.h"

#include "model/ValueWord.h"

#include <utility>

namespace
{
constexpr int tagShift = 48;
constexpr std::uint64_t numberMask = (std::uint64_t { 1 } << tagShift) - 1;
}   // namespace

WriteDecider::WriteDecider (ModelStore store) : modelStore (std::move (store))
{
}

WriteDecider::WriteDecider (const WriteDecider& other, ModelStore store)
    : modelStore (std::move (store)), inbox (other.inbox), inboxed (other.inboxed.load())
{
    const std::lock_guard<std::mutex> sl (other.lock);
    state = other.state;
    tagBits.store (other.tagBits.load());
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
    all.wake = (all.wake && state.clauses.everyEventWakes) || actions.wake;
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

WriteDecider::Decided WriteDecider::applyNews (const News& news, WriteRule::TimeMs now)
{
    Decided decided;
    std::unique_lock<std::mutex> held (lock, std::try_to_lock);
    if (! held.owns_lock())
    {
        if (leaveNews (news))
            return decideLeftNews (now);   // the news is in the inbox: decided with it, once
        held.lock();                       // the inbox is full: the news waits its turn
    }
    decideInbox (now, decided);
    decideNewsLocked (news, now, decided);
    release (held, now, decided);
    return decided;
}

bool WriteDecider::leaveNews (const News& news)
{
    // Counted after the push, so that the holder, as it lets the lock go, sees
    // it, or the thread that left it finds the lock free after.
    if (! inbox.push (news))
        return false;
    inboxed.fetch_add (1);
    return true;
}

WriteDecider::Decided WriteDecider::decideLeftNews (WriteRule::TimeMs now)
{
    Decided decided;
    std::unique_lock<std::mutex> held (lock, std::try_to_lock);
    if (held.owns_lock())
    {
        decideInbox (now, decided);
        release (held, now, decided);
    }
    return decided;
}

void WriteDecider::decideNewsLocked (const News& news, WriteRule::TimeMs now, Decided& into)
{
    const auto field = fieldOfTag (news.tag);
    if (field < 0 || field >= numFields())
        return;
    const auto number = numberOfTagLocked (news.tag);
    const auto value = FieldValue::of (news.value);
    if (news.reached)
        applyLocked (WriteRule::Reached { field, number, value, news.round, news.place }, now, into);
    else
        applyLocked (WriteRule::Dropped { field, number, value, news.round }, now, into);
}

void WriteDecider::decideInbox (WriteRule::TimeMs now, Decided& into)
{
    News news;
    while (inboxed.load() > 0 && inbox.pop (news))
    {
        inboxed.fetch_sub (1);
        decideNewsLocked (news, now, into);
    }
}

void WriteDecider::release (std::unique_lock<std::mutex>& held, WriteRule::TimeMs now, Decided& into)
{
    decideInbox (now, into);
    held.unlock();
    // News left after the last look: decided here while the lock is free (else its
    // holder sees them as it lets go).
    while (inboxed.load() > 0 && held.try_lock())
    {
        decideInbox (now, into);
        held.unlock();
    }
}

std::optional<WriteRule::TimeMs> WriteDecider::nextDue (WriteRule::TimeMs now) const
{
    const std::lock_guard<std::mutex> sl (lock);
    return WriteRule::nextDue (state, now);
}

bool WriteDecider::hasWritesToSend() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return WriteRule::hasWritesToSend (state);
}

bool WriteDecider::isHeld (int field, WriteRule::TimeMs now) const
{
    const std::lock_guard<std::mutex> sl (lock);
    return WriteRule::isHeld (state, field, now);
}

bool WriteDecider::isRecordRead (int record) const
{
    const std::lock_guard<std::mutex> sl (lock);
    return state.records[static_cast<std::size_t> (record)].state == WriteRule::RecordState::read;
}

bool WriteDecider::isRecordAsDecided (const WriteRule::Order& order) const
{
    const std::lock_guard<std::mutex> sl (lock);
    const auto& r = state.records[static_cast<std::size_t> (order.record)];
    return r.state == WriteRule::RecordState::read && r.reloads == order.reloads;
}

WriteRule::Number WriteDecider::newest (int field) const
{
    const std::lock_guard<std::mutex> sl (lock);
    return state.fields[static_cast<std::size_t> (field)].newest;
}

std::uint64_t WriteDecider::tagOf (int field, WriteRule::Number number) const
{
    const auto bits = tagBits.load (std::memory_order_relaxed);
    return static_cast<std::uint64_t> (field) << tagShift | (number & ((std::uint64_t { 1 } << bits) - 1));
}

WriteRule::Number WriteDecider::numberOfTag (std::uint64_t tag) const
{
    const std::lock_guard<std::mutex> sl (lock);
    return numberOfTagLocked (tag);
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
    tagBits.store (clauses.wholeTags ? tagShift : 16);
}

WriteRule::Clauses WriteDecider::clauses() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return state.clauses;
}
