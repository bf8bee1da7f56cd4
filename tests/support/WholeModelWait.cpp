/*
 * Polls the emulator and the processor together until both show the model read, keeping one
 * snapshot of the last look. The same snapshot decides success and fills the failure text, so the
 * message shows the values that the last check was judged by.
 */
#include "support/WholeModelWait.h"

#include "processor/VantuAudioProcessor.h"
#include "support/TestEnvironment.h"

#include "EmulatorSession.h"

namespace fhtest
{
::testing::AssertionResult waitForWholeModel (fhemu::EmulatorSession& engine, std::uint64_t uid,
                                              VantuAudioProcessor& processor, std::chrono::milliseconds timeout,
                                              bool modelRead)
{
    constexpr std::uint8_t readCommand = 0x20;
    // Lives outside the lambda, which fills it by reference, so that the values outlast the wait.
    struct Seen
    {
        bool emulatorOpened = false, clientOpen = false, engineReady = false, modelRead = false;
        int reads = 0, jobs = 0, pending = 0;
    } seen;
    const bool ready = pumpUntil (
        [&] {
            auto* open = engine.openDevice (uid);
            // Starts each look from zero; otherwise the reads, counted over all transactions
            // received, would add up from one look to the next.
            seen = {};
            seen.emulatorOpened = open != nullptr;
            seen.clientOpen = processor.getEngineClient().isDeviceOpen();
            seen.engineReady = processor.getAsyncDataWorker().isEngineReady();
            if (open != nullptr)
                for (const auto& t : open->dataServer.received().transactions())
                    seen.reads += t.header.command == readCommand ? 1 : 0;
            seen.modelRead = processor.isDeviceModelRead();
            seen.jobs = processor.getNumDeviceJobs();
            seen.pending = static_cast<int> (processor.getAsyncDataWorker().pendingRequestCount());
            // No jobs and no requests also holds before the first read goes out, so the read count
            // is needed too: 35 reads with nothing pending still waits. With the parameter
            // modelRead false, the processor's own verdict is not required. Whether the engine is
            // ready is not tested here, only reported.
            return seen.emulatorOpened && seen.clientOpen && seen.reads >= wholeModelReads
                && (seen.modelRead || ! modelRead) && seen.jobs == 0 && seen.pending == 0;
        },
        timeout);
    if (ready)
        return ::testing::AssertionSuccess();
    const auto yesNo = [] (bool b) { return b ? "yes" : "no"; };
    // With 20 reads in and two jobs left, this says "reads received: 20 of 36" and "device jobs:
    // 2". The last two figures are asked of the engine now, not taken from the snapshot.
    return ::testing::AssertionFailure() << "the virtual Kolvane's model was not read in time (opened by the emulator: "
                                         << yesNo (seen.emulatorOpened)
                                         << ", open for the processor: " << yesNo (seen.clientOpen)
                                         << ", engine ready on the data connection: " << yesNo (seen.engineReady)
                                         << ", reads received: " << seen.reads << " of " << wholeModelReads
                                         << ", model read: " << yesNo (seen.modelRead) << ", device jobs: " << seen.jobs
                                         << ", pending requests: " << seen.pending
                                         << ", connection requests answered: " << engine.numConnectionRequests()
                                         << ", of them refused as the device was open for another client: "
                                         << engine.numRefusedForAnotherClient() << ")";
}
}   // namespace fhtest
