// A write that the sink's queue had no room for waits in its data object, and the
// object's transmit thread tries it again by itself, every few milliseconds, until
// the queue takes it: no later write, device event or drain is needed to send it.
#include "model/Settings.h"

#include "engine/ParameterSink.h"
#include "support/DeviceEvents.h"
#include "support/TestEnvironment.h"
#include "support/TransmitLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace writewaitingforroomtest
{
constexpr std::uint64_t device = 0xc0ffee;

// A sink whose queue has no room for its first `refusals` writes, then takes them.
// Any thread (the data object's transmit thread).
class SinkFullAtFirst : public ParameterSink
{
public:
    explicit SinkFullAtFirst (int refusals) : refusalsLeft (refusals) {}

    SinkAnswer pushParameterChange (std::uint8_t, int, const FhAsyncParamData& data, WriteStamp round,
                                    std::uint64_t) override
    {
        if (! writeRound().isCurrent (round) || ! round.isOpen())
            return SinkAnswer::roundEnded;
        if (refusalsLeft.fetch_sub (1) > 0)
        {
            ++refused;
            return SinkAnswer::noRoom;
        }
        const std::lock_guard<std::mutex> sl (lock);
        taken.push_back (data.value);
        return SinkAnswer::sent;
    }
    RecordWritten sendRecordWrite (std::uint8_t, int, const std::uint8_t*, int, WriteStamp) override
    {
        return { SinkAnswer::sent, 0 };
    }

    std::vector<int> valuesTaken() const
    {
        const std::lock_guard<std::mutex> sl (lock);
        return taken;
    }

    std::atomic<int> refused { 0 };

private:
    std::atomic<int> refusalsLeft;
    mutable std::mutex lock;
    std::vector<int> taken;
};

using WriteWaitingForRoom = fhtest::AppTest;

TEST_F (WriteWaitingForRoom, GoesOutOnceTheQueueHasRoomWithNothingElseWritten)
{
    const auto& level = Vantu::Settings::trackLevelId (0);
    constexpr int edit = 4064;
    for (const int refusals : { 1, 3, 40 })
    {
        SCOPED_TRACE (std::to_string (refusals) + " refusals");
        fhtest::ScopedLogCapture log;
        SinkFullAtFirst sink (refusals);
        Vantu::Settings object (&sink);
        fhtest::DeviceEvents events { { &object } };
        events.openedAndRead (device);
        object.startTransmitThread();

        ASSERT_TRUE (object.setValueFromGui (level, edit));
        EXPECT_TRUE (fhtest::pumpUntil ([&] { return ! sink.valuesTaken().empty(); }, std::chrono::seconds (10)))
            << "refused " << sink.refused.load() << " times, never tried again";
        // The drain that took it has ended (and named the wait).
        ASSERT_TRUE (fhtest::transmitLoopWentRound (object));
        EXPECT_EQ (sink.valuesTaken(), std::vector<int> { edit });
        EXPECT_EQ (sink.refused.load(), refusals);
        EXPECT_EQ (log.count ("wait for room"), 1) << "the wait is named once, not at each try";
        object.stopTransmitThread();
    }
}
}   // namespace writewaitingforroomtest
