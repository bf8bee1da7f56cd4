// A write of the value already on its way is not sent: it rides on that one, and
// goes out after all if that one is dropped. Here the I/O thread reports the
// first one dropped just as the transmit thread takes up the second and ends its
// pass, while another thread keeps asking the object whether writes wait to go
// out, as the end's wait does (each look holds the decider's lock to read). The
// news of the drop may find the lock held by either, and be left in the decider's
// inbox: the transmit thread, told of it, decides it in a pass of its own, and the
// riding write goes out.
// The program's own data object, decider and transmit thread, a thousand times;
// the sink and the I/O thread are stand-ins.
#include "RecordingDataObject.h"

#include "support/DeviceEvents.h"
#include "support/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace writeridingonadroppedone
{
const juce::Identifier levelId ("RidingOnADroppedOne_Level");
constexpr int value = 64;
constexpr int trials = 1000;

// Hands its parameter changes to the test as the I/O processor's queue takes them.
class Object final : private OwnRounds, public Vantu::VantuDataObject
{
public:
    struct Change
    {
        int value = 0;
        WriteStamp round;
        std::uint64_t tag = 0;
    };

    // takenUp: called on the transmit thread as it takes up each write.
    explicit Object (std::function<void (int)> takenUp) : VantuDataObject (&ownSink, {}), onTakeUp (std::move (takenUp))
    {
        addParameter (levelId, 0, { 0, 127 }, -1, -1, 0);
    }
    ~Object() override { stopTransmitThread(); }

    SinkAnswer sendParameterChange (const juce::Identifier&, int v, WriteStamp round, std::uint64_t tag) override
    {
        const std::lock_guard<std::mutex> sl (lock);
        changes.push_back ({ v, round, tag });
        changed.notify_all();
        return SinkAnswer::sent;
    }

    // The change handed on `count`-th, once it was (none: it was not, within a
    // hang guard far beyond any wait this needs).
    std::optional<Change> waitForChange (std::size_t count)
    {
        std::unique_lock<std::mutex> sl (lock);
        if (! changed.wait_for (sl, fhtest::stretchedForSanitizer (std::chrono::seconds (20)),
                                [&] { return changes.size() >= count; }))
            return std::nullopt;
        return changes[count - 1];
    }

protected:
    void writeTakenUp (const WriteRule::Wrote&) override { onTakeUp (++takenUp); }

private:
    const std::function<void (int)> onTakeUp;
    int takenUp = 0;   // the transmit thread's
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Change> changes;
};

TEST (WriteRidingOnADroppedOne, GoesOutWhenTheDropsNewsComesAsThePassEndsWhileAnotherThreadLooks)
{
    std::mt19937 random (113);
    for (int trial = 0; trial < trials; ++trial)
    {
        SCOPED_TRACE (trial);
        std::atomic<bool> secondTakenUp { false }, stop { false };
        Object object ([&] (int count) {
            if (count == 2)
                secondTakenUp.store (true);
        });
        fhtest::DeviceEvents events { { &object } };
        events.openedAndRead (0xa);
        object.startTransmitThread();

        // As the end's wait asks, but without pausing.
        std::thread looker ([&] {
            while (! stop.load())
                object.hasUpdatesQueued();
        });
        // The I/O thread drops the first change a moment after the second write
        // is taken up: at once, or up to some microseconds later, so that its news
        // meets the rest of the pass, the pass's end and the sleep.
        std::optional<Object::Change> first;
        std::atomic<bool> firstHandedOn { false };
        const auto delay = std::chrono::nanoseconds (std::uniform_int_distribution<int> (0, 30000) (random));
        std::thread io ([&] {
            while (! secondTakenUp.load() && ! stop.load())
                std::this_thread::yield();
            if (stop.load() || ! firstHandedOn.load())
                return;
            for (const auto until = std::chrono::steady_clock::now() + delay; std::chrono::steady_clock::now() < until;)
            {
            }
            object.changeGivenUp (first->tag, first->value, first->round);
        });
        const auto finish = [&] {
            stop.store (true);
            io.join();
            looker.join();
        };

        ASSERT_TRUE (object.setValueFromGui (levelId, value));
        first = object.waitForChange (1);
        firstHandedOn.store (first.has_value());
        if (! first)
            finish();
        ASSERT_TRUE (first) << "the first write was not handed on";
        // The same value while the first is on its way: it waits for that one's news.
        ASSERT_TRUE (object.setValueFromGui (levelId, value));
        const auto second = object.waitForChange (2);
        finish();
        ASSERT_TRUE (second) << "the write that rode on the dropped one never went out";
        EXPECT_EQ (second->value, value);
    }
}
}   // namespace writeridingonadroppedone
