// A host write made for device A whose writer is held up while B opens: it takes
// its number after the object applied B's open, stores its value in the model
// before B's round is entered, and finds the update queue full when it is queued,
// so that it marks its identifier as a write of a device that is gone. B's read
// answers meanwhile. The model must end on B's value, and A's write named: the
// mark carries the write's own number, by which the decider shows B's value over
// it. Staged step by step: the writer is held at each step while the test moves
// the device on.
#include "RecordingDataObject.h"

#include "model/HostWriteSteps.h"
#include "support/DeviceEvents.h"
#include "support/TestEnvironment.h"
#include "support/TransmitLoop.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace writestoredasanotherdeviceopens
{
using Step = HostWriteSteps::Step;

const juce::Identifier levelId ("StoredAsAnotherOpens_Level");
const juce::Identifier fillerId ("StoredAsAnotherOpens_Filler");

// Holds the writer at each step until the test lets it go on.
class Steps final : public HostWriteSteps
{
public:
    void reached (Step step, const juce::Identifier& id) override
    {
        if (id != levelId)
            return;
        std::unique_lock<std::mutex> lock (mutex);
        at = step;
        changed.notify_all();
        changed.wait (lock, [&] { return goOn; });
        goOn = false;
    }

    // The test: until the writer is at `step`.
    bool waitFor (Step step)
    {
        std::unique_lock<std::mutex> lock (mutex);
        return changed.wait_for (lock, std::chrono::seconds (10), [&] { return at == step; });
    }

    void letGoOn()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        goOn = true;
        at.reset();
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Step> at;
    bool goOn = false;
};

TEST (WriteStoredAsAnotherDeviceOpens, TheModelEndsOnTheNewDevicesValueAndTheWriteIsNamed)
{
    fhtest::ScopedLogCapture log;
    RecordingDataObject object;
    object.addHostRanged (levelId, 0, 0, 32512, 7);
    object.addRanged (fillerId, 0, 0, 127);
    fhtest::DeviceEvents events { { &object } };
    events.openedAndRead (0xa);
    constexpr int writtenForA = 16256, heldByB = 2222;

    Steps steps;
    object.watchHostWrites (&steps);
    std::thread writer ([&] { object.setValueFromHost (levelId, static_cast<float> (writtenForA) / 32512.0f); });
    ASSERT_TRUE (steps.waitFor (Step::stamped)) << "the write belongs to A's round";

    // B's open is applied to the object; its round is not entered yet.
    auto& rounds = object.writeRound();
    const auto opening = rounds.nextOpened (0xb);
    const auto named = object.opened (opening);
    EXPECT_TRUE (named.empty());

    // The write takes its number after the open and stores before B's round is entered.
    steps.letGoOn();
    ASSERT_TRUE (steps.waitFor (Step::numbered));
    steps.letGoOn();
    ASSERT_TRUE (steps.waitFor (Step::stored));
    int value = 0;
    ASSERT_TRUE (object.getValue (levelId, value));
    ASSERT_EQ (value, writtenForA) << "stored while A's round stood";

    // B's round begins, the queue fills with B's writes, and B's read answers.
    rounds.enter (opening);
    for (int i = 0; i < 8192; ++i)
        object.setValueFromGui (fillerId, i % 128);
    ASSERT_TRUE (object.answer (levelId, heldByB));
    object.modelRead();

    // The held write is queued as a write of a device that is gone: the queue is full.
    steps.letGoOn();
    ASSERT_TRUE (steps.waitFor (Step::queued));
    steps.letGoOn();
    writer.join();
    object.watchHostWrites (nullptr);

    object.startTransmitThread();
    ASSERT_TRUE (fhtest::transmitLoopWentRound (object));
    ASSERT_TRUE (object.getValue (levelId, value));
    EXPECT_EQ (value, heldByB) << "the model shows B's value";
    for (const auto& sent : object.sentRecords())
        EXPECT_NE (sent.id, levelId) << "A's write went out to B";
    EXPECT_EQ (log.count (levelId.toString().toStdString() + " = " + std::to_string (writtenForA)), 1)
        << "A's write is named once";
    object.stopTransmitThread();
}
}   // namespace writestoredasanotherdeviceopens
