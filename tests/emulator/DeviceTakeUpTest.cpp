// The tests judge the program by what an emulated device logged, and read the
// device's state once the log shows a transaction: a transaction is logged only
// once the device has taken it up (a write applied, a read's answer made).
#include "support/SanitizerBuild.h"

#include "AsyncDataServer.h"
#include "DeviceParameterTable.h"
#include "EmuWire.h"
#include "VirtualDevice.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

using namespace fhemu;
using namespace std::chrono_literals;

namespace
{
// Every wait for what the server's threads do gives up only after the tests' guard
// against a hang: a loaded machine may keep them off the processor for seconds.
const auto kGuard = fhtest::stretchedForSanitizer (10s);

struct TakeUpCase
{
    std::string name;
    OutgoingTransaction transaction;
    std::function<void (VirtualDevice&)> prepare;
    std::function<bool (VirtualDevice&)> takenUp;
};

OutgoingTransaction trackLevelWrite (std::uint16_t track, std::uint16_t level)
{
    OutgoingTransaction t;
    t.sequence = 1;
    t.command = 0x10;
    t.subType = VirtualProject::kitParameter;
    wire::put16 (t.payload, track);
    wire::put16 (t.payload, static_cast<std::uint16_t> (params::objectTrackLevel));
    wire::put16 (t.payload, level);
    return t;
}

OutgoingTransaction imageRead()
{
    OutgoingTransaction t;
    t.sequence = 1;
    t.command = 0x20;
    t.subType = VirtualProject::totalRecallImage;
    return t;
}

void PrintTo (const TakeUpCase& c, std::ostream* out)
{
    *out << c.name;
}

class DeviceTakeUp : public testing::TestWithParam<TakeUpCase>
{
};

TEST_P (DeviceTakeUp, ATransactionIsLoggedOnlyOnceTheDeviceTookItUp)
{
    const auto& c = GetParam();
    AsyncDataServer server;
    ASSERT_TRUE (server.start (0));
    VirtualDevice device (server);
    if (c.prepare)
        c.prepare (device);

    juce::StreamingSocket client;
    ASSERT_TRUE (client.connect ("127.0.0.1", server.getPort(), 3000));
    ASSERT_TRUE (server.waitForConnection (kGuard));

    // The device is slow to take the transaction up: it stands with the frame read.
    server.holdTransactions();
    const auto frame = wire::frame (encodeChunks (c.transaction).front());
    ASSERT_EQ (client.write (frame.data(), static_cast<int> (frame.size())), static_cast<int> (frame.size()));
    ASSERT_TRUE (server.waitUntilHeld (kGuard));
    EXPECT_EQ (server.received().numTransactions(), 0u) << "logged before the device took it up";
    EXPECT_FALSE (c.takenUp (device));

    server.releaseTransactions();
    ASSERT_TRUE (server.received().waitForTransactions (1, kGuard));
    EXPECT_TRUE (c.takenUp (device)) << "logged, but not taken up";
    server.stop();
}

INSTANTIATE_TEST_SUITE_P (
    Emulator, DeviceTakeUp,
    testing::Values (TakeUpCase { "AWriteIsApplied",
                                  trackLevelWrite (2, 0x1234),
                                  {},
                                  [] (VirtualDevice& d) { return d.getProject().getTrackLevel (2) == 0x1234; } },
                     TakeUpCase {
                         "AHeldReadsAnswerIsMade", imageRead(),
                         [] (VirtualDevice& d) { d.getResponder().holdAnswers (VirtualProject::totalRecallImage); },
                         [] (VirtualDevice& d) { return d.getResponder().numHeldAnswers() == 1; } }),
    [] (const testing::TestParamInfo<TakeUpCase>& info) { return info.param.name; });

TEST (EmulatorDataServer, AStopEndsAHoldOfTransactions)
{
    AsyncDataServer server;
    ASSERT_TRUE (server.start (0));
    VirtualDevice device (server);
    juce::StreamingSocket client;
    ASSERT_TRUE (client.connect ("127.0.0.1", server.getPort(), 3000));
    ASSERT_TRUE (server.waitForConnection (kGuard));
    server.holdTransactions();
    const auto frame = wire::frame (encodeChunks (trackLevelWrite (1, 100)).front());
    ASSERT_EQ (client.write (frame.data(), static_cast<int> (frame.size())), static_cast<int> (frame.size()));
    ASSERT_TRUE (server.waitUntilHeld (kGuard));
    server.stop();   // returns: the reader thread left the hold
    EXPECT_FALSE (server.isListening());
}
}   // namespace
