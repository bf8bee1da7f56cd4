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
    all.wake = all.wake || actions.wake;
}

WriteDecider::Decided WriteDecider::apply (const WriteRule::Event& event, WriteRule::TimeMs now)
{
    Decided decided;
    const std::lock_guard<std::mutex> sl (lock);
    applyLocked (event, now, decided);
    return decided;
}

WriteDecider::Decided WriteDecider::apply (const std::vector<WriteRule::Event>& events, WriteRule::TimeMs now)
{
    Decided decided;
    const std::lock_guard<std::mutex> sl (lock);
    for (const auto& event : events)
        applyLocked (event, now, decided);
    return decided;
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

WriteRule::Number WriteDecider::newest (int field) const
{
    const std::lock_guard<std::mutex> sl (lock);
    return state.fields[static_cast<std::size_t> (field)].newest;
}

std::uint64_t WriteDecider::tagOf (int field, WriteRule::Number number)
{
    return static_cast<std::uint64_t> (field) << tagShift | (number & numberMask);
}

WriteRule::Number WriteDecider::numberOfTag (std::uint64_t tag) const
{
    const auto field = fieldOfTag (tag);
    if (field < 0 || field >= numFields())
        return 0;
    return ValueWord::widen (tag & numberMask, tagShift, newest (field));
}

void WriteDecider::setClauses (const WriteRule::Clauses& clauses)
{
    const std::lock_guard<std::mutex> sl (lock);
    state.clauses = clauses;
}
