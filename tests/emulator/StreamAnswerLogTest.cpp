// The stream thread hands what it keeps to the log's readers without waiting for
// them while they let go of the log in time. A reader that holds the log for a
// full queue (as one the system takes off the processor inside it does) is waited
// for, counted, and nothing the stream added is lost either way.
#include "AudioBlockLayout.h"
#include "StreamAnswerLog.h"

#include "support/AudioThreadChecks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{
// A log whose first reader stays inside it, holding it, until the test lets it go.
class HeldLog : public fhemu::StreamAnswerLog
{
public:
    HeldLog() : StreamAnswerLog (0, 0, 4) {}

    void waitForReaderInside() const { inside.wait (false); }
    void letReaderGo()
    {
        released = true;
        released.notify_all();
    }

protected:
    void readerHolds() const noexcept override
    {
        if (! held.exchange (false))
            return;
        inside = true;
        inside.notify_all();
        released.wait (false);
    }

private:
    mutable std::atomic<bool> held { true }, inside { false };
    std::atomic<bool> released { false };
};

using Log = fhemu::StreamAnswerLog;
}   // namespace

TEST (StreamAnswerLog, TheStreamThreadWaitsOnlyForAReaderThatHeldTheLogForAFullQueue)
{
    struct Case
    {
        const char* what;
        bool stalls;   // adds stalls; answers otherwise
        int added;     // while the reader holds the log
        std::uint64_t waits;
    };
    const Case cases[] = {
        { "one answer", false, 1, 0 },
        { "a full queue of answers", false, Log::kPendingAnswers, 0 },
        { "one answer past a full queue", false, Log::kPendingAnswers + 1, 1 },
        { "answers well past a full queue", false, 3 * Log::kPendingAnswers, 1 },
        { "a full queue of stalls", true, Log::kPendingStalls, 0 },
        { "one stall past a full queue", true, Log::kPendingStalls + 1, 1 },
    };
    std::vector<std::uint8_t> block (fhemu::AudioBlockLayout::totalBytes, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        HeldLog log;
        std::thread reader ([&log] { (void) log.answerTimes(); });
        log.waitForReaderInside();

        // Lets the reader go once the stream thread waits for it, or once the stream
        // added all it adds without waiting (a guard against a hang after ten seconds).
        std::atomic<bool> addedAll { false };
        std::thread releaser ([&] {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (10);
            while (log.readerWaits() == 0 && ! addedAll && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            log.letReaderGo();
        });
        const auto calls = fhtest::callsOnAudioThread ([&] {
            for (int i = 0; i < c.added; ++i)
            {
                if (c.stalls)
                    log.addStall ({ static_cast<double> (i), 1.0 });
                else
                    log.addAnswer (block.data(), 16, 1, static_cast<double> (i));
            }
        });
        addedAll = true;
        releaser.join();
        reader.join();
        log.finish();

        EXPECT_EQ (calls.heap, 0u) << calls;
        EXPECT_EQ (calls.mutexWaits, c.waits) << calls;
        EXPECT_EQ (log.readerWaits(), c.waits);
        std::vector<double> added;
        if (c.stalls)
            for (const auto& stall : log.stalls())
                added.push_back (stall.startMs);
        else
            added = log.answerTimes();
        ASSERT_EQ (added.size(), static_cast<std::size_t> (c.added));
        for (int i = 0; i < c.added; ++i)
            EXPECT_EQ (added[static_cast<std::size_t> (i)], static_cast<double> (i)) << "at " << i;
    }
}
