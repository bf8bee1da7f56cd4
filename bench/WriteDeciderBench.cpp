// What the decider costs the threads that bring it events, with its lock and its
// stores into a model word: a write's whole way on the transmit thread (taken
// up, taken to send, handed to the sink, its news), a value the device sent of
// itself on the job thread, and the transmit thread's look for what fell due over
// every field, with a sound's worth of fields (range(0)) of an open device that
// has read the model. ns_per_event is per event applied.
#include "model/WriteDecider.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

namespace
{
constexpr WriteStamp openRound { std::uint64_t { 1 } << WriteStamp::numberShift | std::uint64_t { 1 } << 16 | 1 };

struct OpenObject
{
    explicit OpenObject (int fields)
        : words (static_cast<std::size_t> (fields)), decider ([this] (const WriteRule::Store& s) {
              words[static_cast<std::size_t> (s.field)].store (s.value.asInt(), std::memory_order_relaxed);
              return true;
          })
    {
        for (int f = 0; f < fields; ++f)
            decider.addField (-1, FieldValue::of (0));
        decider.apply (WriteRule::RoundBegins { openRound, {} }, now);
        decider.apply (WriteRule::ModelRead {}, now);
    }

    std::vector<std::atomic<int>> words;
    WriteDecider decider;
    WriteRule::TimeMs now = 1000;
};

void BM_DeciderWriteOnItsWay (benchmark::State& state)
{
    const int fields = static_cast<int> (state.range (0));
    OpenObject object (fields);
    std::vector<WriteRule::Number> numbers (static_cast<std::size_t> (fields));
    WriteRule::Place place = 0;
    int value = 0;
    for (auto _ : state)
    {
        const int field = value % fields;
        WriteRule::Write write;
        write.value = FieldValue::of (++value & 0x7FFF);
        write.number = ++numbers[static_cast<std::size_t> (field)];
        write.round = openRound;
        write.origin = WriteRule::Origin::host;
        object.decider.apply (WriteRule::Wrote { field, write }, object.now);
        auto taken = object.decider.apply (WriteRule::TakeSends { field }, object.now);
        for (auto& order : taken.actions.orders)
        {
            object.decider.apply (WriteRule::HandedOn { order, WriteRule::Outcome::queued, 0 }, object.now);
            object.decider.apply (
                WriteRule::Reached { field, order.write.number, order.write.value, openRound, ++place }, object.now);
        }
        object.now += 1;
    }
    state.counters["ns_per_event"] = benchmark::Counter (static_cast<double> (state.iterations()) * 4,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DeciderDeviceValue (benchmark::State& state)
{
    const int fields = static_cast<int> (state.range (0));
    OpenObject object (fields);
    std::uint64_t sequence = 0;
    for (auto _ : state)
    {
        const int field = static_cast<int> (sequence % static_cast<std::uint64_t> (fields));
        object.decider.apply (
            WriteRule::SentOfItself { field, FieldValue::of (static_cast<int> (sequence & 0x7FFF)), ++sequence, 0 },
            object.now);
        object.now += 2;   // 500 values a second: each begins a hold
    }
    state.counters["ns_per_event"] = benchmark::Counter (static_cast<double> (state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DeciderLookForWhatFellDue (benchmark::State& state)
{
    OpenObject object (static_cast<int> (state.range (0)));
    for (auto _ : state)
    {
        auto decided = object.decider.apply (WriteRule::TakeSends {}, object.now);
        benchmark::DoNotOptimize (decided);
        benchmark::DoNotOptimize (object.decider.nextDue (object.now));
        object.now += 1;
    }
    state.counters["ns_per_event"] = benchmark::Counter (static_cast<double> (state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
}   // namespace

BENCHMARK (BM_DeciderWriteOnItsWay)->Arg (16)->Arg (256);
BENCHMARK (BM_DeciderDeviceValue)->Arg (16)->Arg (256);
BENCHMARK (BM_DeciderLookForWhatFellDue)->Arg (16)->Arg (256);
