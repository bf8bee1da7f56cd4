// A host write that finds the I/O processor's queue full (its thread held up,
// a burst of changes in front) is not lost: its edit stays kept, and once the
// queue has room the write goes out, to the device it was made for only. The
// device that stays open receives it, and so does the same device opened again;
// another device opened meanwhile receives nothing of it, the drop is named
// once and the control shows what it showed before. Against virtual devices of
// the engine emulator; what each open received is read from the emulator.
#include "HeldWriteFixture.h"

#include <ostream>
#include <string>
#include <vector>

namespace writeswhentheioqueueisfull
{
using enginetest::fillerLevelId;
using enginetest::writtenLevelId;

enum class Then
{
    theQueueHasRoom,     // the device stays open
    itsDeviceReopens,    // closed and opened again before the queue has room
    anotherDeviceOpens   // closed, and another device opened in its place
};

std::string nameOf (Then then)
{
    static const char* const names[] = { "TheQueueHasRoom", "ItsDeviceReopens", "AnotherDeviceOpens" };
    return names[static_cast<int> (then)];
}

void PrintTo (Then then, std::ostream* out)
{
    *out << nameOf (then);
}

class WritesWhenTheIoQueueIsFull : public enginetest::HeldWriteFixture, public ::testing::WithParamInterface<Then>
{
protected:
    AsyncIoProcessor& io() { return model.link.worker.getIoProcessor(); }

    // The I/O processor's thread stopped and its queue filled with changes of
    // the filler in the current round: the next change finds no room.
    void fillTheIoQueue (int fillerValue)
    {
        ThreadStop::stop (io(), 5000);
        const auto round = sound().writeRound().current();
        for (std::size_t i = 0; sound().sendParameterChange (fillerLevelId, fillerValue, round, 0) == SinkAnswer::sent;
             ++i)
            ASSERT_LE (i, AsyncIoProcessor::automationQueueSize) << "the queue never filled";
    }
};

TEST_P (WritesWhenTheIoQueueIsFull, TheWriteGoesOutOnceThereIsRoomToItsOwnDeviceOnly)
{
    const auto then = GetParam();
    fhtest::ScopedLogCapture log;
    int min = 0, max = 0;
    ASSERT_TRUE (sound().getRange (writtenLevelId, min, max));
    ASSERT_GE (max - min, 16000);
    auto& first = model.open (deviceA, projectA);
    ASSERT_TRUE (model.readModel());
    ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
    const int shownBefore = value (writtenLevelId);
    const int written = shownBefore != max - 7 ? max - 7 : max - 8;
    const int marker = min + 12000;

    fillTheIoQueue (min + 1);
    ASSERT_TRUE (writeFromHost (writtenLevelId, written));
    // The transmit thread has taken the write and found no room for it.
    ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
    EXPECT_EQ (value (writtenLevelId), written);

    auto* next = &first;
    if (then == Then::theQueueHasRoom)
        io().startThread();
    else
    {
        model.close();
        next = &openNext (then == Then::itsDeviceReopens);
        ASSERT_TRUE (model.readModel());
    }

    // The queue has room; then a later write of another parameter has reached
    // the device: whatever went out before it has been taken by the I/O processor.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! io().hasChangesToSend(); }, std::chrono::seconds (10)));
    ASSERT_TRUE (markerReached (*next, marker));

    const auto named = log.count ("T1 " + writtenLevelId.toString().toStdString() + " = " + std::to_string (written));
    if (then == Then::anotherDeviceOpens)
    {
        ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
        EXPECT_TRUE (received (*next, writtenLevelId).empty())
            << "the device opened next received " << ::testing::PrintToString (received (*next, writtenLevelId));
        EXPECT_EQ (value (writtenLevelId), shownBefore) << "the control shows what it showed before the write";
        EXPECT_EQ (named, 1) << "its drop is named once";
    }
    else
    {
        // Tried again, the write may reach the device after the marker.
        EXPECT_TRUE (
            fhtest::pumpUntil ([&] { return ! received (*next, writtenLevelId).empty(); }, std::chrono::seconds (10)));
        EXPECT_EQ (received (*next, writtenLevelId), std::vector<int> { written }) << "once, to its own device";
        EXPECT_EQ (value (writtenLevelId), written);
        EXPECT_EQ (named, 0) << "nothing of it is dropped";
    }
    EXPECT_EQ (log.count ("wait for room"), 1) << "the wait is named once, not at each try";
    const auto errors = log.linesFrom (spdlog::level::err);
    EXPECT_TRUE (errors.empty()) << errors.size() << " errors, the first: " << ::testing::PrintToString (errors);
}

INSTANTIATE_TEST_SUITE_P (EachWay, WritesWhenTheIoQueueIsFull,
                          ::testing::Values (Then::theQueueHasRoom, Then::itsDeviceReopens, Then::anotherDeviceOpens),
                          [] (const auto& info) { return nameOf (info.param); });
}   // namespace writeswhentheioqueueisfull
