// Parameter changes that the I/O processor dropped, named as the dropped edits
// are: by the parameter of the model that queued them.
#include "model/DroppedQueuedChanges.h"
#include "model/Kit.h"
#include "model/Settings.h"

#include "engine/ParameterSink.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// Keeps each change as the processor would queue it.
class RecordingSink : public ParameterSink
{
public:
    bool pushParameterChange (std::uint8_t dataType, int argument, const FhAsyncParamData& data) override
    {
        auto entry = ParameterChangeEntry::of (dataType, argument, data);
        entry.device = 0xc0ffee;
        changes.push_back (entry);
        return true;
    }
    bool sendRecordWrite (std::uint8_t, int, const std::uint8_t*, int) override { return true; }

    std::vector<ParameterChangeEntry> changes;
};

class DroppedQueuedChangesTest : public fhtest::AppTest
{
protected:
    RecordingSink sink;
    Vantu::Kit kit { &sink };
    Vantu::Settings settings { &sink };
    Vantu::DroppedQueuedChanges naming { kit, settings };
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
            ASSERT_TRUE (owner.object.sendParameterChange (id, 3));
            ASSERT_EQ (sink.changes.size(), 1u);
            EXPECT_EQ (naming.nameOf (sink.changes[0]), owner.where + id.toString().toStdString() + " = 3");
            ++checked;
        }
    }
    EXPECT_GT (checked, 12 * 30);
}

TEST_F (DroppedQueuedChangesTest, ALineNamesTheDroppedChangesOfEachDeviceAndWhy)
{
    fhtest::ScopedLogCapture log;
    ASSERT_TRUE (kit.sendParameterChange (Vantu::Kit::trackPatternMuteId (4), 1));
    ASSERT_EQ (sink.changes.size(), 1u);
    auto unknown = sink.changes[0];
    unknown.dataType = 99;
    unknown.value = 7;
    auto ofAnotherDevice = sink.changes[0];
    ofAnotherDevice.device = 0xbeef;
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
