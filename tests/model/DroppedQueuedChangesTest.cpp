// Parameter changes that the I/O processor dropped, named as the dropped edits
// are (by the parameter of the model that queued them), and given up as they are.
#include "model/DroppedQueuedChanges.h"
#include "model/Kit.h"
#include "model/Settings.h"
#include "model/tables/ParameterIds.h"

#include "engine/ParameterSink.h"
#include "support/DeviceEvents.h"
#include "support/TestEnvironment.h"
#include "support/TransmitLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Keeps each change as the processor would queue it.
class RecordingSink : public ParameterSink
{
public:
    SinkAnswer pushParameterChange (std::uint8_t dataType, int argument, const FhAsyncParamData& data, WriteStamp round,
                                    std::uint64_t tag) override
    {
        auto entry = ParameterChangeEntry::of (dataType, argument, data);
        entry.round = round;
        entry.tag = tag;
        std::function<void (const ParameterChangeEntry&)> during;
        {
            const std::lock_guard<std::mutex> sl (lock);
            changes.push_back (entry);
            during = std::exchange (duringNextPush, nullptr);
        }
        if (during)
            during (entry);
        return SinkAnswer::sent;
    }

    // Runs once, on the pushing thread, when the next change has been taken and
    // before its pusher learns so (as the I/O thread may drop it at once).
    void onNextPush (std::function<void (const ParameterChangeEntry&)> hook)
    {
        const std::lock_guard<std::mutex> sl (lock);
        duringNextPush = std::move (hook);
    }
    RecordWritten sendRecordWrite (std::uint8_t, int, const std::uint8_t*, int, WriteStamp) override
    {
        return { SinkAnswer::sent, 0 };
    }

    // Until a change of `value` has been queued after the first `after` changes (a
    // transmit thread queues); the change.
    std::optional<ParameterChangeEntry> waitForChange (std::uint16_t value, std::size_t after = 0)
    {
        std::optional<ParameterChangeEntry> found;
        fhtest::pumpUntil (
            [&] {
                const std::lock_guard<std::mutex> sl (lock);
                for (auto i = after; i < changes.size() && ! found; ++i)
                    if (changes[i].value == value)
                        found = changes[i];
                return found.has_value();
            },
            std::chrono::seconds (10));
        return found;
    }

    std::size_t numChanges() const
    {
        const std::lock_guard<std::mutex> sl (lock);
        return changes.size();
    }

    std::vector<ParameterChangeEntry> changes;   // by the test's thread alone while no transmit thread runs

private:
    mutable std::mutex lock;
    std::function<void (const ParameterChangeEntry&)> duringNextPush;
};

class DroppedQueuedChangesTest : public fhtest::AppTest
{
protected:
    RecordingSink sink;
    // A round of each device; the changes are made in the second.
    const WriteStamp ofBeef = sink.writeRound().opened (0xbeef);
    const WriteStamp ofC0ffee = sink.writeRound().opened (0xc0ffee);
    Vantu::Kit kit { &sink };
    Vantu::Settings settings { &sink };
    Vantu::DroppedQueuedChanges naming { kit, settings, sink.writeRound() };
};
}   // namespace

// Every parameter the objects write as a single change comes back by its own
// name: no two share an address, and none is named by another's.
TEST_F (DroppedQueuedChangesTest, EachParameterWrittenIsNamedByItself)
{
    struct Owner
    {
        MachineDataObject& object;
        std::string where;
    };
    std::vector<Owner> owners { { kit, "" }, { kit.getFx(), "" }, { settings, "" } };
    for (int t = 0; t < Vantu::Kit::numTracks; ++t)
        owners.push_back ({ *kit.getSound (t), "T" + std::to_string (t + 1) + " " });

    int checked = 0;
    for (const auto& owner : owners)
    {
        for (const auto& id : owner.object.getRegistrationOrder())
        {
            const auto* info = owner.object.getParameterInfos().find (id);
            if (info == nullptr || info->tableIndex <= 0 || info->objectId <= 0)
                continue;   // no object of the device: never written as a change of its own
            sink.changes.clear();
            ASSERT_EQ (owner.object.sendParameterChange (id, 3, ofC0ffee, 0), SinkAnswer::sent);
            ASSERT_EQ (sink.changes.size(), 1u);
            EXPECT_EQ (naming.nameOf (sink.changes[0]), owner.where + id.toString().toStdString() + " = 3");
            ++checked;
        }
    }
    EXPECT_GT (checked, 12 * 30);
}

// A change of an LFO's destination carries it in the device's numbering; the
// value it is named with, and its news carries back to the write, is the one
// the model held: the runtime slot the destination box wrote.
TEST_F (DroppedQueuedChangesTest, ADestinationsChangeIsNamedWithTheValueTheModelHeld)
{
    constexpr int destination = 9 * 256;   // the runtime slot 9, the device's number 2
    struct Case
    {
        MachineDataObject& object;
        std::string where;
        const juce::Identifier& id;
    };
    std::vector<Case> cases { { kit.getFx(), "", FX_Lfo1Dest }, { kit.getFx(), "", FX_Lfo2Dest } };
    for (int t = 0; t < Vantu::Kit::numTracks; ++t)
        for (const auto* id : { &Sound_Lfo1Dest, &Sound_Lfo2Dest })
            cases.push_back ({ *kit.getSound (t), "T" + std::to_string (t + 1) + " ", *id });

    for (const auto& c : cases)
    {
        sink.changes.clear();
        ASSERT_EQ (c.object.sendParameterChange (c.id, destination, ofC0ffee, 0), SinkAnswer::sent);
        ASSERT_EQ (sink.changes.size(), 1u);
        EXPECT_EQ (sink.changes[0].value, 2 * 256) << c.where << c.id.toString();
        EXPECT_EQ (naming.nameOf (sink.changes[0]),
                   c.where + c.id.toString().toStdString() + " = " + std::to_string (destination));
    }
}

TEST_F (DroppedQueuedChangesTest, ALineNamesTheDroppedChangesOfEachDeviceAndWhy)
{
    fhtest::ScopedLogCapture log;
    ASSERT_EQ (kit.sendParameterChange (Vantu::Kit::trackPatternMuteId (4), 1, ofC0ffee, 0), SinkAnswer::sent);
    ASSERT_EQ (sink.changes.size(), 1u);
    auto unknown = sink.changes[0];
    unknown.dataType = 99;
    unknown.value = 7;
    auto ofAnotherDevice = sink.changes[0];
    ofAnotherDevice.round = ofBeef;
    sink.changes.push_back (unknown);
    sink.changes.push_back (ofAnotherDevice);

    naming.queuedChangesDropped (sink.changes, DroppedChangesListener::Reason::connectionEnded);
    naming.queuedChangesDropped ({ ofAnotherDevice }, DroppedChangesListener::Reason::notSent);

    EXPECT_EQ (log.count ("Edits never sent are dropped"), 2);
    EXPECT_TRUE (log.contains ("Edits never sent are dropped (their connection ended): device beef: "
                               "Kit_TrackPatternMute5 = 1; device c0ffee: Kit_TrackPatternMute5 = 1, "
                               "type 99, argument 0, index 4, object "))
        << log.lines().back();
    EXPECT_TRUE (log.contains ("Edits never sent are dropped (they could not be sent): device beef: "
                               "Kit_TrackPatternMute5 = 1"));
}

// A change the I/O processor dropped on its way out is given up as every edit
// dropped is: named; its control shows again the value the device was last known
// to hold (received, or written on its connection), or the default, unless a
// later write changed it since; and it no longer counts as sent: after the
// device's reopen, the same value written again is queued.
TEST_F (DroppedQueuedChangesTest, AChangeDroppedOnItsWayOutIsGivenUpAndWrittenAgainGoesOut)
{
    const auto& level = Vantu::Settings::trackLevelId (0);   // read from no record of the device
    constexpr int held = 8128, earlier = 4064, edit = 16256, later = 20000;
    struct Case
    {
        const char* what;
        std::optional<int> deviceHolds;
        std::optional<int> sentBefore;   // written on the connection before the edit
        bool writtenSince;
        std::optional<int> shown;          // none: the default
        bool droppedAsItIsTaken = false;   // before its transmit thread learns it was taken
    };
    const Case cases[] {
        { "the device's value was received", held, {}, false, held },
        { "a value went out before", held, earlier, false, earlier },
        { "nothing is known of the device", {}, {}, false, {} },
        { "written again since", held, {}, true, later },
        { "dropped the moment it is taken", held, {}, false, held, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fhtest::ScopedLogCapture log;
        Vantu::Settings object (&sink);
        int defaultLevel = 0;
        ASSERT_TRUE (object.getDefaultValue (level, defaultLevel));
        Vantu::DroppedQueuedChanges changes (kit, object, sink.writeRound());
        fhtest::DeviceEvents events { kit, { &object } };
        events.openedAndRead (0xc0ffee);
        object.startTransmitThread();

        if (c.deviceHolds)
            object.setValueFromMachine (level, *c.deviceHolds, false);
        if (c.sentBefore)
        {
            const auto before = sink.numChanges();
            ASSERT_TRUE (object.setValueFromGui (level, *c.sentBefore));
            const auto went = sink.waitForChange (static_cast<std::uint16_t> (*c.sentBefore), before);
            ASSERT_TRUE (went);
            changes.queuedChangesSent ({ *went }, 1);
        }
        if (c.droppedAsItIsTaken)
            sink.onNextPush ([&changes] (const ParameterChangeEntry& taken) {
                changes.queuedChangesDropped ({ taken }, DroppedChangesListener::Reason::connectionEnded);
            });
        const auto beforeEdit = sink.numChanges();
        ASSERT_TRUE (object.setValueFromGui (level, edit));   // the user's edit, queued
        const auto queued = sink.waitForChange (edit, beforeEdit);
        ASSERT_TRUE (queued);
        if (c.writtenSince)
        {
            const auto before = sink.numChanges();
            ASSERT_TRUE (object.setValueFromGui (level, later));
            ASSERT_TRUE (sink.waitForChange (later, before));
        }
        // The connection ends before it goes out.
        if (! c.droppedAsItIsTaken)
            changes.queuedChangesDropped ({ *queued }, DroppedChangesListener::Reason::connectionEnded);
        else
            ASSERT_TRUE (fhtest::pumpUntil ([&] { return log.contains ("Settings_TrackLevel1 = 16256"); },
                                            std::chrono::seconds (10)));
        EXPECT_TRUE (log.contains (
            "Edits never sent are dropped (their connection ended): device c0ffee: Settings_TrackLevel1 = 16256"));

        events.closed();   // the same device opens again, its model read
        events.openedAndRead (0xc0ffee);
        int shown = -1;
        ASSERT_TRUE (object.getValue (level, shown));
        EXPECT_EQ (shown, c.shown.value_or (defaultLevel));

        const auto beforeAgain = sink.numChanges();
        ASSERT_TRUE (object.setValueFromGui (level, edit));
        EXPECT_TRUE (sink.waitForChange (edit, beforeAgain)) << "written again, it is queued";
        object.stopTransmitThread();
    }
}

// A write of the value already on its way waits for that one's news: when it
// comes, the transmit thread looks again without another event. Dropped, the
// write that waited goes out; written, it is not sent twice.
TEST_F (DroppedQueuedChangesTest, AWriteWaitingOnTheSameValueOnItsWayIsTakenUpWhenTheNewsComes)
{
    const auto& level = Vantu::Settings::trackLevelId (0);
    constexpr std::uint16_t edit = 16256;
    for (const bool dropped : { true, false })
    {
        SCOPED_TRACE (dropped ? "the first dropped" : "the first written");
        fhtest::ScopedLogCapture log;
        Vantu::Settings object (&sink);
        Vantu::DroppedQueuedChanges changes (kit, object, sink.writeRound());
        fhtest::DeviceEvents events { kit, { &object } };
        events.openedAndRead (0xc0ffee);
        object.startTransmitThread();

        const auto before = sink.numChanges();
        ASSERT_TRUE (object.setValueFromGui (level, edit));
        const auto first = sink.waitForChange (edit, before);
        ASSERT_TRUE (first);
        ASSERT_TRUE (object.setValueFromGui (level, edit));   // the same value, while the first is on its way
        ASSERT_TRUE (fhtest::transmitLoopWentRound (object));
        ASSERT_TRUE (object.hasUpdatesQueued()) << "the second write waits for the first one's news";
        EXPECT_EQ (sink.numChanges(), before + 1);

        if (dropped)
            changes.queuedChangesDropped ({ *first }, DroppedChangesListener::Reason::connectionEnded);
        else
            changes.queuedChangesSent ({ *first }, 1);
        EXPECT_TRUE (fhtest::pumpUntil ([&] { return ! object.hasUpdatesQueued(); }, std::chrono::seconds (10)))
            << "the transmit thread never looked again";
        EXPECT_EQ (sink.numChanges(), before + (dropped ? 2 : 1));
        object.stopTransmitThread();
    }
}
