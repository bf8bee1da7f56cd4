// A parameter edit dropped because another device is opened, or because its
// device is given up, gives the model back what it showed before the edit: the
// value the device was last known to hold, or the default when none is known.
// Listeners are told; nothing of it is sent, to either device.
#include "RecordingDataObject.h"

#include "support/DeviceEvents.h"
#include "support/TransmitLoop.h"

#include "model/DroppedEdits.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace droppededittest
{
using namespace std::chrono_literals;

constexpr std::uint64_t deviceA = 0xa, deviceB = 0xb;
const juce::Identifier levelId ("DropTest_Level");   // a mixer level row of the device parameter table
constexpr int levelRow = 10;

// One data object with the level, its transmit thread running.
class LevelObject
{
public:
    LevelObject()
    {
        object.addTableParameterByIndex (levelId, levelRow, false, 0);
        object.startTransmitThread();
    }

    ~LevelObject() { object.stopTransmitThread(); }

    // Until the transmit thread has taken whatever was queued before.
    bool transmitted() { return fhtest::transmitLoopWentRound (object); }

    Vantu::DroppedEdits open (std::uint64_t device) { return events.opened (device); }

    // Device A opened and read, with value for the level; a host echoes it back
    // within the echo hold.
    bool readAWithAHostsEchoOf (int value)
    {
        open (deviceA);
        events.read();
        int min = 0, max = 0;
        object.setValueFromMachine (levelId, value, false);
        return object.getRange (levelId, min, max) && object.isEchoHeld (levelId)
            && object.setValueFromHost (levelId, (float) (value - min) / (float) (max - min));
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

using DroppedEdits = Vantu::DroppedEdits;
using DroppedEditPutBack = fhtest::AppTest;

TEST_F (DroppedEditPutBack, TheValueShownBeforeTheEditComesBackAndNothingIsSent)
{
    int defaultLevel = 0;
    ASSERT_TRUE (LevelObject().object.getDefaultValue (levelId, defaultLevel));
    constexpr int fromA = 300, edit = 127;

    struct Case
    {
        const char* what;
        std::function<void (LevelObject&)> before;   // then the edit is made
        std::function<DroppedEdits (LevelObject&)> drop;
        int shown;   // after the drop
    };
    // Device A's model read, with the level it holds; then A closed.
    const auto aReadThenClosed = [] (LevelObject& t) {
        t.open (deviceA);
        t.events.read();
        t.object.setValueFromMachine (levelId, fromA, false);
        t.events.closed();
    };
    const auto openB = [] (LevelObject& t) { return t.open (deviceB); };
    const Case cases[] {
        { "made with no device, then a device opened", [] (LevelObject&) {}, openB, defaultLevel },
        { "made while A was closed, then B opened", aReadThenClosed, openB, fromA },
        { "made while A was closed, then A given up", aReadThenClosed,
          [] (LevelObject& t) { return t.events.givenUp (deviceA); }, fromA },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LevelObject t;
        auto& object = t.object;
        c.before (t);
        ASSERT_TRUE (object.setValueFromGui (levelId, edit));
        ASSERT_TRUE (t.transmitted());
        ASSERT_EQ (t.level(), edit);

        const auto dropped = c.drop (t);
        EXPECT_NE (dropped.describe().find ("DropTest_Level = 127"), std::string::npos) << dropped.describe();
        EXPECT_EQ (t.level(), c.shown);
        const auto changes = object.changeRecords();
        ASSERT_FALSE (changes.empty());
        EXPECT_EQ (changes.back().id, levelId);
        EXPECT_EQ (changes.back().value, c.shown) << "the hook is told";

        t.events.read();   // the next device's model is read
        ASSERT_TRUE (t.transmitted());
        EXPECT_EQ (object.sentCount(), 0u);
        EXPECT_EQ (t.level(), c.shown);
    }
}

// A host's echo of a value from the device, kept back by the echo hold, is
// not named as an edit dropped when another device opens within the hold.
TEST_F (DroppedEditPutBack, AHostsEchoOfADeviceValueIsNoDroppedEdit)
{
    LevelObject t;
    ASSERT_TRUE (t.readAWithAHostsEchoOf (300));

    const auto dropped = t.open (deviceB);
    EXPECT_TRUE (dropped.empty()) << dropped.describe();
    EXPECT_EQ (t.level(), 300);
}

// Kept for its own device over a close, the edit goes out when that device comes back.
TEST_F (DroppedEditPutBack, AnEditKeptForADeviceThatComesBackStaysAndGoesOut)
{
    LevelObject t;
    auto& object = t.object;
    t.open (deviceA);
    t.events.read();
    object.setValueFromMachine (levelId, 300, false);
    t.events.closed();
    ASSERT_TRUE (object.setValueFromGui (levelId, 127));
    ASSERT_TRUE (t.transmitted());

    EXPECT_TRUE (t.open (deviceA).empty());
    EXPECT_EQ (t.level(), 127);
    t.events.read();
    ASSERT_TRUE (object.waitForSent (1));
    EXPECT_EQ (object.sentRecords().front().value, 127);
}
// A host's echo of a device value, kept back by the echo hold when the device
// closes, is no edit to send over what the same device holds when it comes back.
TEST_F (DroppedEditPutBack, AHostsEchoKeptOverACloseDoesNotGoOutOverTheReopenedDevicesValue)
{
    LevelObject t;
    auto& object = t.object;
    ASSERT_TRUE (t.readAWithAHostsEchoOf (300));
    ASSERT_TRUE (t.transmitted());
    t.events.closed();   // within the hold

    EXPECT_TRUE (t.open (deviceA).empty());
    object.setValueFromMachine (levelId, 400, false);   // changed on the device meanwhile
    t.events.read();
    ASSERT_TRUE (t.transmitted());
    EXPECT_EQ (object.sentCount(), 0u);
    EXPECT_EQ (t.level(), 400);
}
}   // namespace droppededittest
