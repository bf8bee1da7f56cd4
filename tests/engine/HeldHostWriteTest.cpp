// A host write whose thread is held up at one step of its way (its round taken,
// its value stored in the model, its record queued) while its
// device closes and the next device opens and has its model read, with the data
// object's update queue full when the write is queued or not. A write made for
// one device never reaches another device's open, and no control keeps showing
// it there: its drop is named once and the control shows the value it showed
// before; made for the device that opens again, it reaches that device. Against
// two virtual devices of the engine emulator; what each open received is read
// from the emulator. When the next device's own write of the parameter comes
// while the held write waits, that write reaches its device and stays on its
// control, and the held one is named as dropped all the same.
#include "HeldWrite.h"
#include "HeldWriteFixture.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace heldhostwrite
{
using Step = HostWriteSteps::Step;

using enginetest::fillerLevelId;
using enginetest::HeldWrite;
using enginetest::Writer;
using enginetest::writtenLevelId;

// Counts the drops the device model tells of (any thread).
struct CountedDrops : Vantu::DroppedEditsListener
{
    void editsDropped() override { ++count; }
    std::atomic<int> count { 0 };
};

struct Case
{
    Step step;
    bool queueFull;
    bool sameDevice;   // the device that closed opens again
    bool nextWrites;   // the device opened next has the parameter written while the write is held
};

std::string nameOf (const Case& c)
{
    return std::string ("HeldWhen") + enginetest::stepName (c.step) + (c.queueFull ? "QueueFull" : "")
        + (c.sameDevice ? "ThenItsDeviceReopens" : "ThenAnotherDeviceOpens") + (c.nextWrites ? "AndWritesIt" : "");
}

void PrintTo (const Case& c, std::ostream* out)
{
    *out << nameOf (c);
}

// The sound of track 1 on two virtual devices, written by a host thread held at one step.
class HeldHostWrite : public enginetest::HeldWriteFixture, public ::testing::WithParamInterface<Case>
{
protected:
    // The counter goes before the model, which may tell of drops until it is shut down.
    ~HeldHostWrite() override { model.device.setDroppedEditsListener (nullptr); }

    CountedDrops drops;
};

TEST_P (HeldHostWrite, AWriteReachesOnlyItsOwnDeviceAndNoControlShowsItOnAnother)
{
    const auto c = GetParam();
    fhtest::ScopedLogCapture log;
    int min = 0, max = 0, shownBefore = 0;
    ASSERT_TRUE (sound().getRange (writtenLevelId, min, max));
    ASSERT_GE (max - min, 16000);
    // The held write's value, the filler's made for the first device, and for the next one.
    const int written = max - 3, fillsForA = min + 1, fillsForNext = min + 5000, marker = min + 12000,
              byNext = min + 9000;

    model.device.setDroppedEditsListener (&drops);
    model.open (deviceA, projectA);
    ASSERT_TRUE (model.readModel());
    ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
    shownBefore = value (writtenLevelId);
    ASSERT_NE (shownBefore, written);

    HeldWrite held (c.step, writtenLevelId);
    sound().watchHostWrites (&held);
    // Queued last, its record finds the queue full as it is made for the first device.
    if (c.queueFull && c.step == Step::queued)
        fillTheQueue (fillsForA);
    Writer writer { held, std::thread ([&] { writeFromHost (writtenLevelId, written); }) };
    ASSERT_TRUE (held.waitUntilHeld());

    model.close();
    auto& next = openNext (c.sameDevice);
    const bool read = model.readModel();
    if (c.queueFull && (c.step != Step::queued || c.nextWrites))
        fillTheQueue (fillsForNext);
    const bool nextWritten = c.nextWrites && writeFromHost (writtenLevelId, byNext);
    EXPECT_EQ (nextWritten, c.nextWrites && ! c.queueFull) << "queued, or marked when the queue is full";
    held.release();
    writer.thread.join();
    sound().watchHostWrites (nullptr);
    ASSERT_TRUE (read);
    if (! sound().isTransmitThreadRunning())
        sound().startTransmitThread();

    // Whatever the held write left has been taken when a later write reaches the device.
    ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
    ASSERT_TRUE (markerReached (next, marker));

    const auto heldValues = received (next, writtenLevelId);
    const auto named = log.count ("T1 " + writtenLevelId.toString().toStdString() + " = " + std::to_string (written));
    if (c.sameDevice)
    {
        EXPECT_EQ (heldValues, std::vector<int> { written }) << "the write reaches its own device";
        EXPECT_EQ (value (writtenLevelId), written);
        EXPECT_EQ (named, 0) << "nothing of it is dropped";
        EXPECT_EQ (drops.count.load(), 0);
    }
    else if (c.nextWrites)
    {
        EXPECT_EQ (heldValues, std::vector<int> { byNext }) << "the next device's own write reaches it";
        EXPECT_EQ (value (writtenLevelId), byNext) << "and stays on its control";
        EXPECT_EQ (named, 1) << "the held write's drop is named once";
        EXPECT_EQ (drops.count.load(), 1) << "and told once";
    }
    else
    {
        EXPECT_TRUE (heldValues.empty()) << "the device opened next received " << ::testing::PrintToString (heldValues);
        const auto filler = received (next, fillerLevelId);
        EXPECT_TRUE (std::none_of (filler.begin(), filler.end(), [&] (int v) { return v < fillsForNext; }))
            << "writes queued for the first device reached the next: " << ::testing::PrintToString (filler);
        EXPECT_EQ (value (writtenLevelId), shownBefore) << "the control shows what it showed before the write";
        EXPECT_EQ (named, 1) << "its drop is named once";
        EXPECT_EQ (drops.count.load(), 1) << "and told once";
    }
    EXPECT_EQ (log.count ("transmitToMachine failed"), 0);
    model.device.setDroppedEditsListener (nullptr);
}

// Each step, with the queue full or not, before another device (writing the
// parameter itself or not) or the same one.
std::vector<Case> everyCase()
{
    std::vector<Case> out;
    for (const bool queueFull : { false, true })
        for (const auto step : { Step::stamped, Step::stored, Step::queued })
        {
            out.push_back ({ step, queueFull, false, false });
            out.push_back ({ step, queueFull, false, true });
            out.push_back ({ step, queueFull, true, false });
        }
    return out;
}

INSTANTIATE_TEST_SUITE_P (EachStep, HeldHostWrite, ::testing::ValuesIn (everyCase()),
                          [] (const auto& info) { return nameOf (info.param); });
}   // namespace heldhostwrite
