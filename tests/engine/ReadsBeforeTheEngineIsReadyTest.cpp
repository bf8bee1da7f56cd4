// A read waits unsent until the engine says it is ready on the data connection,
// but not for ever: each response time-out it waits counts as a transmission that
// brought no answer, so an engine that never says it is ready fails the read as
// one that never answers does (the open then says the model was not read), and a
// ready that comes late still sends the read at once. Against the engine
// emulator, which says nothing until the test makes it; the worker's clock is
// driven, so only the waits the test counts pass.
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

class ReadsBeforeTheEngineIsReady : public fhtest::AppTest, public ::testing::WithParamInterface<Case>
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
    std::atomic<int> failedReads { 0 };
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
}   // namespace readsbeforetheengineisready
