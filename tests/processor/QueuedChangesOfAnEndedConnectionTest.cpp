// A parameter change waiting in the I/O processor's queue when its device's
// connection ends is dropped and named in the log, with its device, by the
// processor as the program builds it, and the footer says that edits were
// dropped. Against the emulator.
#include "EngineStack.h"

#include "foundation/ThreadStop.h"

namespace
{
using namespace processortest;

class QueuedChangesOfAnEndedConnection : public EngineStackTest
{
};

TEST_F (QueuedChangesOfAnEndedConnection, AChangeOfTheEndedConnectionIsNamedWithItsDevice)
{
    startProcessor();
    ASSERT_TRUE (waitForWholeModel());
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return processor->isDeviceModelRead(); }, 10s));
    fhtest::ScopedLogCapture log;

    // The I/O thread is held, so that the change is still queued when the connection ends.
    auto& io = worker().getIoProcessor();
    ThreadStop::stop (io, 5000);
    auto& sound = *model().getKit().getSound (0);
    ASSERT_EQ (sound.sendParameterChange (juce::Identifier ("Sound_AmpAttack"), 1234, sound.writeRound().current(), 0),
               SinkAnswer::sent);

    engine->removeDevice (kUid, true);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! client().isDeviceOpen(); }, 10s));
    io.startThread();

    const std::string line
        = "Edits never sent are dropped (their connection ended): device c0ffee: T1 Sound_AmpAttack = 1234";
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return log.contains (line); }, 10s)) << [&] {
        std::string all;
        for (const auto& l : log.lines())
            all += l + "\n";
        return all;
    }();
    EXPECT_EQ (log.count ("Edits never sent are dropped"), 1);
    // The footer's count is told right after the line is logged, on the dropping thread.
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return processor->getNotificationSource().getEditDrops() > 0; }, 10s));
    EXPECT_EQ (processor->getNotificationSource().getEditDrops(), 1u);
}
}   // namespace
