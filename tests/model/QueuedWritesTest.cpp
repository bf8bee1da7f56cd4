// What a data object's transmit thread sends of the writes queued for it: only
// those of the current round, each with its own value, so that what the device
// receives last is the model's value.
#include "RecordingDataObject.h"

#include "support/DeviceEvents.h"
#include "support/TransmitLoop.h"

#include <gtest/gtest.h>

#include <functional>

namespace queuedwritestest
{
using namespace std::chrono_literals;

const juce::Identifier levelId ("QueuedWrites_Level");   // a mixer level row, without a host parameter
constexpr int levelRow = 10;

class QueuedWrites : public fhtest::AppTest
{
protected:
    QueuedWrites() { object.addTableParameterByIndex (levelId, levelRow, false, 0); }
    ~QueuedWrites() override { object.stopTransmitThread(); }

    // The device opens and its model is read.
    void openAndRead (std::uint64_t device) { events.openedAndRead (device); }

    // Until the transmit thread has taken whatever was queued before.
    bool transmitted() { return fhtest::transmitLoopWentRound (object); }

    std::vector<int> valuesSent() const
    {
        std::vector<int> out;
        for (const auto& s : object.sentRecords())
            out.push_back (s.value);
        return out;
    }

    int level() const
    {
        int value = -1;
        object.getValue (levelId, value);
        return value;
    }

    RecordingDataObject object;
    fhtest::DeviceEvents events { { &object } };
};

// A write of device A still queued when B opens goes nowhere, even once B's own
// edit of the parameter is kept and B's model is read: only B's write reaches B.
TEST_F (QueuedWrites, AWriteOfAnEndedRoundGoesNowhereWhenTheNextDeviceKeepsAnEditOfItsOwn)
{
    openAndRead (0xa);
    ASSERT_TRUE (object.setValueFromGui (levelId, 500));   // queued; the transmit thread has not started
    events.closed();
    openAndRead (0xb);
    ASSERT_TRUE (object.setValueFromGui (levelId, 700));

    object.startTransmitThread();
    ASSERT_TRUE (transmitted());
    EXPECT_EQ (valuesSent(), std::vector<int> { 700 });
    EXPECT_EQ (level(), 700);
}

// A row without a host parameter, written v1, v2, then v1 again while the
// transmit thread sends the first write: the device ends on the model's value.
TEST_F (QueuedWrites, EachWriteOfARowSendsItsOwnValueAndTheLastSentIsTheModels)
{
    openAndRead (0xa);
    ASSERT_TRUE (object.setValueFromGui (levelId, 100));
    ASSERT_TRUE (object.setValueFromGui (levelId, 200));
    object.duringNextSend = [this] { object.setValueFromGui (levelId, 100); };

    object.startTransmitThread();
    ASSERT_TRUE (transmitted());
    const auto sent = valuesSent();
    ASSERT_FALSE (sent.empty());
    EXPECT_EQ (level(), 100);
    EXPECT_EQ (sent.back(), 100) << "the device keeps what was sent last";
}

// Writes of a value without a row go out as the model's value in the round of
// the send. The round ends while the transmit thread sends the first of two
// writes queued in it (the device given up, or closed and another opened): the
// second, and the model's value it would follow up with, go nowhere, neither
// to no device nor to the one opened next.
TEST (QueuedWritesOfARoundThatEnds, WhatTheTransmitThreadHadStillToSendOfThemGoesNowhere)
{
    const juce::Identifier plainId ("QueuedWrites_Plain");
    struct Case
    {
        const char* what;
        std::function<void (fhtest::DeviceEvents&)> endTheRound;
    };
    const Case cases[] {
        { "the device given up", [] (fhtest::DeviceEvents& events) { events.givenUp (0xa); } },
        { "the device closed, another opened",
          [] (fhtest::DeviceEvents& events) {
              events.closed();
              events.opened (0xb);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RecordingDataObject object;
        object.addRanged (plainId, 0, 0, 127);
        fhtest::DeviceEvents events { { &object } };
        events.openedAndRead (0xa);
        ASSERT_TRUE (object.setValueFromGui (plainId, 1));
        ASSERT_TRUE (object.setValueFromGui (plainId, 2));
        object.duringNextSend = [&] { c.endTheRound (events); };

        object.startTransmitThread();
        ASSERT_TRUE (fhtest::transmitLoopWentRound (object));
        EXPECT_EQ (object.sentCount(), 1u) << "only the send under way as the round ended";
    }
}

// A write of device A still queued when B opens, and B's write of the same value
// made once the queue was full (its identifier marked instead): B's write goes out
// to B, however the write of A's round ahead of it in the queue is met.
TEST (QueuedWritesOfARoundThatEnds, AWriteOfTheNextRoundThatFoundTheQueueFullStillGoesOut)
{
    const juce::Identifier plainId ("QueuedWrites_Plain"), fillId ("QueuedWrites_Fill");
    fhtest::ScopedLogCapture log;
    RecordingDataObject object;
    object.addRanged (plainId, 0, 0, 127);
    object.addRanged (fillId, 0, 0, 127);
    fhtest::DeviceEvents events { { &object } };
    events.openedAndRead (0xa);
    ASSERT_TRUE (object.setValueFromGui (plainId, 1));   // queued in A's round
    events.closed();
    events.openedAndRead (0xb);
    for (int i = 0; i < 2 * 8192; ++i)
        ASSERT_TRUE (object.setValueFromGui (fillId, i % 2));
    ASSERT_TRUE (object.setValueFromGui (plainId, 2));   // the queue is full: marked

    object.startTransmitThread();
    ASSERT_TRUE (fhtest::transmitLoopWentRound (object));
    EXPECT_TRUE (log.contains ("found the queue full"));
    std::vector<int> plainSent;
    for (const auto& s : object.sentRecords())
        if (s.id == plainId)
            plainSent.push_back (s.value);
    EXPECT_EQ (plainSent, std::vector<int> { 2 });
}

// A write refused because its round ended on its way out (another device's open
// began, and the sink took no write of the ended round) is no failure: it goes
// nowhere, as a write of an ended round does, and nothing is logged as an error.
TEST (QueuedWritesOfARoundThatEnds, AWriteRefusedAsItsRoundEndedOnItsWayOutIsNoFailure)
{
    fhtest::ScopedLogCapture log;
    RecordingDataObject object;
    object.addTableParameterByIndex (levelId, levelRow, false, 0);
    fhtest::DeviceEvents events { { &object } };
    events.openedAndRead (0xa);
    ASSERT_TRUE (object.setValueFromGui (levelId, 500));
    object.duringNextSend = [&object] {
        object.writeRound().opened (0xb);
        object.failSends = true;
    };

    object.startTransmitThread();
    ASSERT_TRUE (fhtest::transmitLoopWentRound (object));
    EXPECT_EQ (object.sentCount(), 0u);
    EXPECT_FALSE (log.contains ("failed"));
}
}   // namespace queuedwritestest
