// What an emulated engine's stop waits for: a block posted to a client that is gone
// (a test's processor ended before its emulator) is given up at the stop, not at the
// end of the answer's time-out.
#include "EmulatorAudioStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
TEST (EmulatorAudioStreamStop, AStopEndsTheWaitForAnAnswerNobodyGives)
{
    using namespace std::chrono_literals;
    fhemu::EmulatorAudioStream::Settings settings;
    settings.pacing = fhemu::EmulatorAudioStream::Pacing::asFastAsAnswered;
    settings.answerTimeoutMs = 600000;
    fhemu::EmulatorAudioStream stream ("fh_stop_test_" + std::to_string (::getpid()), settings);
    ASSERT_TRUE (stream.create());
    stream.start();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (stream.statistics().posted == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (1ms);
    ASSERT_EQ (stream.statistics().posted, 1u) << "the stream posted no block";

    // The bound only tells a stop that waited out the ten-minute time-out from one that did not.
    auto stopped = std::async (std::launch::async, [&stream] { stream.stop(); });
    ASSERT_EQ (stopped.wait_for (60s), std::future_status::ready) << "the stop waits for the answer's time-out";
    // Given up, not left unanswered: the block's wait was cut short.
    EXPECT_EQ (stream.statistics().unanswered, 0u);
    EXPECT_EQ (stream.statistics().answered, 0u);
}
}   // namespace
