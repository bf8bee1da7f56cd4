// What the console client prints of an engine session whose model could not be
// read: the engine answers every read of an open unusably until they have failed,
// then well. In-process, with the data worker's deadline shortened (the program
// itself waits 30 s for each answer), against the engine emulator.
#include "standalone/EngineSessionMonitor.h"

#include "processor/ProcessorFixture.h"

#include <atomic>
#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace
{
using Behaviour = fhemu::EmulatorReadResponder::Behaviour;
using processortest::kUid;

class EngineSessionConsoleTest : public processortest::ProcessorTest
{
protected:
    ~EngineSessionConsoleTest() override { console.reset(); }

    // Pumps the message loop, the console printing, until the condition holds.
    bool printUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
    {
        return fhtest::pumpUntil (
            [&] {
                console->tick();
                return condition();
            },
            timeout);
    }

    int countLines (const juce::String& start) const
    {
        int n = 0;
        for (const auto& line : printed)
            n += line.startsWith (start) ? 1 : 0;
        return n;
    }

    juce::String output() const { return printed.joinIntoString ("\n"); }

    std::unique_ptr<EngineSessionConsole> console;
    juce::StringArray printed;
};

// No model is printed while the open's reads fail: the read that failed is named.
// The device is opened again after the reopen back-off's first wait, and the
// engine's model is printed then, once; the defaults never are.
TEST_F (EngineSessionConsoleTest, AModelThatWasNotReadIsNeverPrintedAndIsPrintedOnceAReopenReadsIt)
{
    auto faultyOpens = std::make_shared<std::atomic<int>> (1);
    engine->setOpenHook ([faultyOpens] (fhemu::EmulatorSession::OpenDevice& open) {
        if (faultyOpens->fetch_sub (1) > 0)
            open.device->getResponder().answerUnusably (
                { Behaviour::wrongType, Behaviour::corruptCompressed, Behaviour::emptyCompressed }, 1h);
    });
    ASSERT_TRUE (engine->start());
    makeProcessor();
    // The unusable answers fail their reads quickly; the reopen's reads, answered well,
    // get the usual time (a loaded machine can take longer than the short one).
    auto& worker = processor->getAsyncDataWorker();
    const auto usualTimeout = worker.getResponseTimeout();
    worker.setResponseTimeout (0.3);
    console = std::make_unique<EngineSessionConsole> (*processor, engine->getMessagePort(),
                                                      [this] (const juce::String& text) { printed.addLines (text); });
    // Listed once the worker waits briefly; the faulty open reads no kit, the next one this.
    engine->addDevice (fhemu::EmulatorSession::virtualKolvane (kUid), true);
    engine->projectOf (kUid)->renameKit ("ENGINE KIT");

    const juce::String failure = "The Kolvane's model could not be read: the read of ";
    ASSERT_TRUE (printUntil ([&] { return countLines (failure) == 1; }, 20s)) << output();
    worker.setResponseTimeout (usualTimeout);
    EXPECT_EQ (countLines ("Kit '"), 0) << output();

    ASSERT_TRUE (printUntil ([&] { return countLines ("Kit 'ENGINE KIT'") == 1; }, 20s)) << output();
    ASSERT_TRUE (printUntil ([&] { return countLines ("Following changes (Ctrl+C stops)") == 1; }, 5s)) << output();
    EXPECT_EQ (countLines ("Kit '"), 1) << output();
    EXPECT_EQ (countLines (failure), 1) << output();
    EXPECT_EQ (countLines ("Kolvane closed: waiting for it to open again"), 1) << output();
    EXPECT_FALSE (output().contains ("'NEW KIT'")) << output();
    EXPECT_FALSE (output().contains ("'NEW SOUND'")) << output();
    EXPECT_EQ (engine->numConnectionRequests(), 2);
}
}   // namespace
