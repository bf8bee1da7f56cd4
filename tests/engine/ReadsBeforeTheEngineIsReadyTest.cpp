// A read waits unsent until the engine says it is ready on the data connection,
// but not for ever: each response time-out it waits counts as a transmission that
// brought no answer, so an engine that never says it is ready fails the read as
// one that never answers does (the open then says the model was not read), and a
// ready that comes late still sends the read at once. The reads of an open wait
// for the ready together: those asked for late in the wait, as the processor's
// pool asks for its next reads once the first have failed, fail with the first.
// Against the engine emulator, which says nothing until the test makes it; the
// worker's clock is driven, so only the waits the test counts pass.
#include "WorkerLoopback.h"

#include "engine/AsyncDataType.h"
#include "model/storage/RecordReadTraits.h"
#include "platform/Clock.h"
#include "support/TestEnvironment.h"

#include "EmulatorRecords.h"

#include <atomic>
#include <cstdint>
#include <future>
#include <ostream>
#include <string>

namespace readsbeforetheengineisready
{
using namespace enginetest;

constexpr double timeoutSeconds = 30.0;

struct Case
{
    const char* name;
    int waitsBeforeReady;   // -1: the engine never says it is ready
};

void PrintTo (const Case& c, std::ostream* out)
{
    *out << c.name;
}

class WorkerBeforeTheReady : public fhtest::AppTest
{
protected:
    void SetUp() override
    {
        loop.responder.setRecord (AsyncDataType::kit, 0, fhemu::records::kit (7, "MY KIT"));
        loop.worker.setClock (clock);
        loop.worker.setResponseTimeout (timeoutSeconds);
        loop.worker.setFailedReadHandler ([this] (std::uint8_t dataType, int) {
            if (dataType == AsyncDataType::kit)
                ++failedReads;
        });
        ASSERT_TRUE (loop.start());
    }

    int waitsCounted() const { return logs.count ("has not said it is ready on the data connection"); }

    // A response time-out passes, and the worker counts the read's wait.
    bool oneWaitPasses()
    {
        const auto before = waitsCounted();
        clock.advanceMs (timeoutSeconds * 1000.0);
        return waitUntil ([&] { return waitsCounted() > before; });
    }

    fhtest::ScopedLogCapture logs;
    DrivenClock clock;
    WorkerLoopback loop;
    std::atomic<int> failedReads { 0 };   // of the kit
};

class ReadsBeforeTheEngineIsReady : public WorkerBeforeTheReady, public ::testing::WithParamInterface<Case>
{
};

TEST_P (ReadsBeforeTheEngineIsReady, EachTimeOutItWaitsCountsATransmissionAndAReadyStillSendsItAtOnce)
{
    const auto c = GetParam();
    auto kit = loop.worker.read<Vantu::kitStorageContainer_t>();
    ASSERT_TRUE (waitUntil ([&] { return loop.worker.pendingRequestCount() == 1; }));

    const int waits = c.waitsBeforeReady < 0 ? FhAsyncDataWorker::defaultMaxTries : c.waitsBeforeReady;
    for (int i = 0; i < waits; ++i)
        ASSERT_TRUE (oneWaitPasses()) << "wait " << i + 1 << " was not counted";
    EXPECT_TRUE (loop.reads().empty()) << "a read went out before the engine said it was ready";

    if (c.waitsBeforeReady < 0)
    {
        // The fourth wait was its last transmission: it failed for good, as one unanswered does.
        ASSERT_TRUE (ready (kit)) << "the read still waits";
        EXPECT_THROW (kit.get(), std::future_error);
        EXPECT_EQ (failedReads.load(), 1);
        EXPECT_EQ (loop.worker.pendingRequestCount(), 0);
        EXPECT_EQ (waitsCounted(), FhAsyncDataWorker::defaultMaxTries) << "one line a wait";
        return;
    }

    ASSERT_TRUE (loop.responder.sendEngineReady());
    ASSERT_TRUE (ready (kit)) << "the read was not sent at the ready";
    const auto record = kit.get();
    ASSERT_NE (record, nullptr);
    EXPECT_EQ (record->version, 7u);
    EXPECT_EQ (loop.reads().size(), 1u);
    EXPECT_EQ (failedReads.load(), 0);
}

INSTANTIATE_TEST_SUITE_P (Engines, ReadsBeforeTheEngineIsReady,
                          ::testing::Values (Case { "ReadyAtOnce", 0 }, Case { "ReadyAfterTwoTimeOuts", 2 },
                                             Case { "ReadyAfterThreeTimeOuts", 3 }, Case { "NeverReady", -1 }),
                          [] (const auto& info) { return std::string (info.param.name); });

// An engine that never says it is ready: the reads asked for after the first wait
// only for what is left of the open's wait, those asked for once it has run out
// fail at the next pass, and the next open (its discard) has a wait of its own.
// The test counts the waits: four response time-outs from the open's start.
TEST_F (WorkerBeforeTheReady, AnOpensReadsAllFailWithinOneWaitOfFourTimeOuts)
{
    auto first = loop.worker.read<Vantu::kitStorageContainer_t>();
    ASSERT_TRUE (waitUntil ([&] { return loop.worker.pendingRequestCount() == 1; }));
    ASSERT_TRUE (oneWaitPasses());
    ASSERT_TRUE (oneWaitPasses());

    // Asked for halfway through the wait, as a pool's next job asks.
    auto late = loop.worker.read<Vantu::kitStorageContainer_t>();
    ASSERT_TRUE (waitUntil ([&] { return loop.worker.pendingRequestCount() == 2; }));
    ASSERT_TRUE (oneWaitPasses());
    EXPECT_EQ (loop.worker.pendingRequestCount(), 2) << "three waits: no read has failed yet";
    ASSERT_TRUE (oneWaitPasses());
    ASSERT_TRUE (ready (first));
    ASSERT_TRUE (ready (late)) << "the read asked for late still waits: the open's wait is one per batch of reads";
    EXPECT_THROW (first.get(), std::future_error);
    EXPECT_THROW (late.get(), std::future_error);

    // Asked for once the wait has run out: it fails without another time-out.
    auto afterwards = loop.worker.read<Vantu::kitStorageContainer_t>();
    ASSERT_TRUE (ready (afterwards)) << "a read asked for after the wait ran out waits a wait of its own";
    EXPECT_THROW (afterwards.get(), std::future_error);
    EXPECT_EQ (failedReads.load(), 3);
    EXPECT_TRUE (loop.reads().empty());

    // The next open waits afresh: its read fails at the fourth time-out, not before.
    loop.worker.discardRequests();
    auto nextOpens = loop.worker.read<Vantu::kitStorageContainer_t>();
    ASSERT_TRUE (waitUntil ([&] { return loop.worker.pendingRequestCount() == 1; }));
    for (int i = 0; i < FhAsyncDataWorker::defaultMaxTries - 1; ++i)
        ASSERT_TRUE (oneWaitPasses());
    EXPECT_EQ (loop.worker.pendingRequestCount(), 1) << "the next open's read failed before its fourth time-out";
    ASSERT_TRUE (oneWaitPasses());
    ASSERT_TRUE (ready (nextOpens));
    EXPECT_THROW (nextOpens.get(), std::future_error);
    EXPECT_EQ (failedReads.load(), 4);
}
}   // namespace readsbeforetheengineisready
