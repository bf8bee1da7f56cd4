/*
 * Checks the bytes that sound and total recall commands put on the wire, and which calls are
 * refused before anything is sent. The fixture connects a loopback to an emulated device, calls go
 * through the sender into the loopback's processor, and the tests read back the transactions the
 * emulator's server received. Arrival is asynchronous, so each of those tests waits for the
 * expected number of transactions before it indexes them. The last test swaps the loopback for a
 * fake transport whose sends fail.
 */
#include "model/DeviceCommandSender.h"

#include "EngineLoopback.h"
#include "FakeTransport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace enginetest;
using Vantu::DeviceCommandSender;
using Area = DeviceCommandSender::Area;

namespace
{
// The sender is built on the loopback's processor, so the loopback has to be declared first. A
// failed connect is fatal in SetUp, and the test body is then skipped.
class DeviceCommandsToEmulator : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (loop.connect()); }

    Loopback loop;
    DeviceCommandSender sender { loop.processor };
};

struct CommandCase
{
    std::string name;
    std::function<bool (DeviceCommandSender&)> call;
    std::uint8_t command;
    std::uint8_t subType;
    // Remove and clear put their position or track here and leave the payload empty; save, load
    // and copy leave it 0 and use the payload.
    std::uint16_t argument;
    std::vector<std::uint8_t> payload;
};
}   // namespace

TEST_F (DeviceCommandsToEmulator, PoolAndLibraryCommandsCarryTheirAreaAndWords)
{
    // Save, load and copy send two big-endian 32-bit words, source first. Saving track 3 to
    // position 127 gives 3, 127, but loading position 17 into track 2 gives 17, 2, the reverse of
    // the call's arguments. A copy's subtype is the area copied from: 30 for the pool, 32 for the
    // library. 2047 is 0x07FF, hence the last bytes 0x07, 0xFF.
    const std::vector<CommandCase> cases {
        { "pool save",
          [] (auto& s) { return s.saveSound (Area::soundPool, 3, 127); },
          0x44,
          30,
          0,
          { 0, 0, 0, 3, 0, 0, 0, 127 } },
        { "pool load",
          [] (auto& s) { return s.loadSound (Area::soundPool, 2, 17); },
          0x43,
          30,
          0,
          { 0, 0, 0, 17, 0, 0, 0, 2 } },
        { "pool remove", [] (auto& s) { return s.removeSound (Area::soundPool, 12); }, 0x42, 30, 12, {} },
        { "library save",
          [] (auto& s) { return s.saveSound (Area::soundLibrary, 11, 2047); },
          0x44,
          32,
          0,
          { 0, 0, 0, 11, 0, 0, 0x07, 0xFF } },
        { "library load",
          [] (auto& s) { return s.loadSound (Area::soundLibrary, 0, 700); },
          0x43,
          32,
          0,
          { 0, 0, 0x02, 0xBC, 0, 0, 0, 0 } },
        { "pool to library",
          [] (auto& s) { return s.copySound (Area::soundPool, 5, 1000); },
          0x45,
          30,
          0,
          { 0, 0, 0, 5, 0, 0, 0x03, 0xE8 } },
        { "library to pool",
          [] (auto& s) { return s.copySound (Area::soundLibrary, 1000, 5); },
          0x45,
          32,
          0,
          { 0, 0, 0x03, 0xE8, 0, 0, 0, 5 } },
        { "library remove", [] (auto& s) { return s.removeSound (Area::soundLibrary, 2047); }, 0x42, 32, 2047, {} },
        { "clear T1", [] (auto& s) { return s.clearSound (0); }, 0x42, 4, 0, {} },
        { "clear T12", [] (auto& s) { return s.clearSound (11); }, 0x42, 4, 11, {} },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (c.call (sender)) << c.name;

    ASSERT_TRUE (loop.server.received().waitForTransactions (cases.size(), 10000ms));
    const auto ts = loop.server.received().transactions();
    ASSERT_EQ (ts.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (cases[i].name);
        EXPECT_EQ (ts[i].header.channelByte, 0xE1);
        // Calls run in table order on a fresh connection, so transaction i belongs to case i and
        // the numbers rise by one without gaps.
        EXPECT_EQ (ts[i].header.sequence, AsyncIoProcessor::firstSequenceNumber + i);
        EXPECT_EQ (ts[i].header.command, cases[i].command);
        EXPECT_EQ (ts[i].header.subType, cases[i].subType);
        EXPECT_EQ (ts[i].header.argument, cases[i].argument);
        EXPECT_EQ (ts[i].payload, cases[i].payload);
        EXPECT_TRUE (ts[i].checksumOk);
    }
}

TEST_F (DeviceCommandsToEmulator, TotalRecallCommandCarriesTypeAndBigEndianSessionId)
{
    sender.sendTotalRecallCommand (TotalRecallCommand { 2, 0x01020304 });
    // A negative id shows the sign survives: -2 goes out as FF FF FF FE after the single type
    // byte.
    sender.sendTotalRecallCommand (TotalRecallCommand { 7, -2 });
    ASSERT_TRUE (loop.server.received().waitForTransactions (2, 10000ms));

    const auto ts = loop.server.received().transactions();
    EXPECT_EQ (ts[0].header.command, 0x50);
    EXPECT_EQ (ts[0].header.subType, 0);
    EXPECT_EQ (ts[0].header.argument, 0);
    EXPECT_EQ (ts[0].payload, (std::vector<std::uint8_t> { 2, 1, 2, 3, 4 }));
    EXPECT_EQ (ts[1].payload, (std::vector<std::uint8_t> { 7, 0xFF, 0xFF, 0xFF, 0xFE }));
    EXPECT_EQ (ts[1].header.sequence, ts[0].header.sequence + 1);
}

TEST_F (DeviceCommandsToEmulator, CommandsForTracksPositionsOrSlotsThatDoNotExistAreLoggedAndNotSent)
{
    fhtest::ScopedLogCapture log;
    // Each call is just outside a limit or negative: tracks run 0 to 11, pool positions 0 to 127,
    // library positions 0 to 2047. The copies check the destination against the other area, so 128
    // is refused when copying from the library.
    EXPECT_FALSE (sender.saveSound (Area::soundPool, 3, 128));
    EXPECT_FALSE (sender.saveSound (Area::soundLibrary, 12, 0));
    EXPECT_FALSE (sender.loadSound (Area::soundLibrary, 0, 2048));
    EXPECT_FALSE (sender.loadSound (Area::soundPool, -1, 0));
    EXPECT_FALSE (sender.copySound (Area::soundPool, 0, 2048));
    EXPECT_FALSE (sender.copySound (Area::soundLibrary, 0, 128));
    EXPECT_FALSE (sender.removeSound (Area::soundLibrary, -5));
    EXPECT_FALSE (sender.removeSound (Area::soundPool, 128));
    EXPECT_FALSE (sender.clearSound (12));
    EXPECT_FALSE (sender.clearSound (-1));
    EXPECT_EQ (log.count ("does not exist"), 10);

    // The next valid command is the first thing the emulator sees.
    EXPECT_TRUE (sender.removeSound (Area::soundPool, 127));
    ASSERT_TRUE (loop.server.received().waitForTransactions (1, 10000ms));
    // The wait returns at the first transaction; the pause lets a wrongly sent one arrive too, so
    // that the size check catches it.
    std::this_thread::sleep_for (50ms);
    const auto ts = loop.server.received().transactions();
    ASSERT_EQ (ts.size(), 1u);
    EXPECT_EQ (ts[0].header.argument, 127);
}

TEST (DeviceCommandsWithoutConnection, FailedSendsReportFalse)
{
    FakeTransport transport;
    CountingArrivalListener arrivals;
    AsyncIoProcessor processor (&transport, &arrivals);
    DeviceCommandSender sender (processor);
    transport.failNext (1000);
    EXPECT_FALSE (sender.saveSound (Area::soundPool, 0, 0));
    EXPECT_FALSE (sender.removeSound (Area::soundLibrary, 3));
    EXPECT_FALSE (sender.clearSound (3));
    sender.sendTotalRecallCommand ({});   // not reported, must not throw
    EXPECT_TRUE (transport.sent().empty());
}
