// An engine that never says it is ready on an open's data connection fails the
// open's reads, all of them, within one wait of four response time-outs: the
// processor's pool asks for the whole model eight reads at a time, and the reads
// it asks for once the first have failed do not wait for a ready of their own.
// The worker's clock is driven: the test counts the time-outs it lets pass.
#include "ProcessorFixture.h"

#include "platform/Clock.h"
#include "support/SpinWait.h"
#include "support/TestEnvironment.h"
#include "support/WholeModelWait.h"

#include <string>

namespace
{
using namespace processortest;

class OpenWithoutTheEnginesReady : public ProcessorTest
{
protected:
    // The processor goes before the clock its worker reads.
    ~OpenWithoutTheEnginesReady() override { owner.reset(); }

    int waitsCounted() const { return logs.count ("has not said it is ready on the data connection"); }
    int readsFailed() const { return logs.count ("failed: no usable answer"); }

    fhtest::ScopedLogCapture logs;
    DrivenClock readClock;
};
}   // namespace

TEST_F (OpenWithoutTheEnginesReady, TheOpensReadsAllFailWithinFourResponseTimeOuts)
{
    // The device's data connection never says it is ready.
    engine->setOpenHook ([] (fhemu::EmulatorSession::OpenDevice& open) { open.dataServer.setConnectionHandler ({}); });
    ASSERT_TRUE (engine->start());
    makeProcessor();
    auto& worker = processor->getAsyncDataWorker();
    worker.setClock (readClock);
    engine->addDevice (fhemu::EmulatorSession::virtualKolvane (kUid));
    // The client connects on the message thread; once the open's reads wait, the
    // message loop rests, so no reopen after the first failure cuts the open short.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return worker.pendingRequestCount() > 0; }, 10s));

    const double timeoutMs = worker.getResponseTimeout() * 1000.0;
    for (int wait = 1; wait <= FhAsyncDataWorker::defaultMaxTries; ++wait)
    {
        const int before = waitsCounted();
        readClock.advanceMs (timeoutMs);
        ASSERT_TRUE (fhtest::spinUntil ([&] { return waitsCounted() > before; }, 10s))
            << "time-out " << wait << " was not counted";
    }

    // No further time-out passes: every read of the open fails now.
    EXPECT_TRUE (fhtest::spinUntil ([&] { return readsFailed() >= fhtest::wholeModelReads; }, 10s))
        << readsFailed() << " of the open's " << fhtest::wholeModelReads << " reads failed";
    EXPECT_TRUE (fhtest::spinUntil ([&] { return worker.pendingRequestCount() == 0; }, 10s));
    EXPECT_EQ (readsFailed(), fhtest::wholeModelReads);
    EXPECT_EQ (logs.count ("The device's model was not read"), 1);
}
