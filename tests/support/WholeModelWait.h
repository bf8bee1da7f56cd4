#pragma once

// The wait for a processor's first read of the whole model of the emulator's
// virtual Kolvane, saying on failure which condition was unmet.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

class VantuAudioProcessor;
namespace fhemu
{
class EmulatorSession;
}   // namespace fhemu

namespace fhtest
{
// The reads that make the whole model.
inline constexpr int wholeModelReads = 36;

// Message thread, pumping it: until the emulator has opened uid, the processor
// holds it open, the emulator has received every read of the whole model and the
// processor has no device job or request outstanding; with modelRead, until the
// processor also counts the model read (the open's own verdict). A failure names
// what was seen last: the open at both ends, whether the worker has heard the
// engine say it is ready on the data connection, the reads, the model read, the
// jobs, the requests, and the connection requests the emulator answered and
// refused.
::testing::AssertionResult waitForWholeModel (fhemu::EmulatorSession& engine, std::uint64_t uid,
                                              VantuAudioProcessor& processor, std::chrono::milliseconds timeout,
                                              bool modelRead);
}   // namespace fhtest
