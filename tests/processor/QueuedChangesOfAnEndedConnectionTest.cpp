// A parameter change waiting in the I/O processor's queue when its device's
// connection ends is dropped and named in the log, with its device, by the
// processor as the program builds it, and the footer says that edits were
// dropped: one line for each end, however many changes it drops. Against the
// emulator.
#include "EngineStack.h"

#include "foundation/ThreadStop.h"

#include <map>
#include <set>

namespace
{
using namespace processortest;

constexpr const char* droppedLine = "Edits never sent are dropped (their connection ended): device c0ffee: ";

class QueuedChangesOfAnEndedConnection : public EngineStackTest
{
protected:
    // With the I/O thread held, a change of `value` to each parameter of every
    // sound that the device is written by its number ("T1 Sound_AmpAttack = 5");
    // the device leaves (its connection ends) and the thread goes on. Their names.
    std::vector<std::string> queueAChangeOfEachSoundParameterAndLoseTheDevice (int value)
    {
        auto& io = worker().getIoProcessor();
        ThreadStop::stop (io, 5000);
        std::vector<std::string> queued;
        for (int t = 0; t < Vantu::Kit::numTracks; ++t)
        {
            auto& sound = *model().getKit().getSound (t);
            std::set<int> objectIds;
            for (const auto& id : sound.getRegistrationOrder())
            {
                const auto* info = sound.getParameterInfos().find (id);
                if (info == nullptr || info->tableIndex <= 0 || info->objectId <= 0 || ! info->isHostParameter
                    || ! objectIds.insert (info->objectId).second)
                    continue;
                EXPECT_EQ (sound.sendParameterChange (id, value, sound.writeRound().current(), 0), SinkAnswer::sent);
                queued.push_back ("T" + std::to_string (t + 1) + " " + id.toString().toStdString() + " = "
                                  + std::to_string (value));
            }
        }
        engine->removeDevice (kUid, true);
        EXPECT_TRUE (fhtest::pumpUntil ([&] { return ! client().isDeviceOpen(); }, 10s));
        io.startThread();
        return queued;
    }

    // Each line that names dropped edits, by the count of each name in it.
    static std::vector<std::map<std::string, int>> droppedLines (const fhtest::ScopedLogCapture& log)
    {
        std::vector<std::map<std::string, int>> lines;
        for (const auto& line : log.lines())
        {
            auto pos = line.find (droppedLine);
            if (pos == std::string::npos)
                continue;
            auto& names = lines.emplace_back();
            pos += std::string (droppedLine).size();
            for (auto end = line.find (", ", pos);; end = line.find (", ", pos))
            {
                ++names[line.substr (pos, end == std::string::npos ? std::string::npos : end - pos)];
                if (end == std::string::npos)
                    break;
                pos = end + 2;
            }
        }
        return lines;
    }

    static std::map<std::string, int> eachOnce (const std::vector<std::string>& names)
    {
        std::map<std::string, int> once;
        for (const auto& name : names)
            once[name] = 1;
        return once;
    }
};

TEST_F (QueuedChangesOfAnEndedConnection, AChangeOfTheEndedConnectionIsNamedWithItsDevice)
{
    startProcessor();
    ASSERT_TRUE (waitForWholeModel());
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return processor->isDeviceModelRead(); }, 10s));
    fhtest::ScopedLogCapture log;

    // The I/O thread is held, so that the change is still queued when the connection ends.
    auto& io = worker().getIoProcessor();
    ThreadStop::stop (io, 5000);
    auto& sound = *model().getKit().getSound (0);
    ASSERT_EQ (sound.sendParameterChange (juce::Identifier ("Sound_AmpAttack"), 1234, sound.writeRound().current(), 0),
               SinkAnswer::sent);

    engine->removeDevice (kUid, true);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! client().isDeviceOpen(); }, 10s));
    io.startThread();

    const std::string line
        = "Edits never sent are dropped (their connection ended): device c0ffee: T1 Sound_AmpAttack = 1234";
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return log.contains (line); }, 10s)) << [&] {
        std::string all;
        for (const auto& l : log.lines())
            all += l + "\n";
        return all;
    }();
    EXPECT_EQ (log.count ("Edits never sent are dropped"), 1);
    // The footer's count is told right after the line is logged, on the dropping thread.
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return processor->getNotificationSource().getEditDrops() > 0; }, 10s));
    EXPECT_EQ (processor->getNotificationSource().getEditDrops(), 1u);
}

// Far more changes than the I/O thread writes in one pass are queued when the
// connection ends: one line names each of them once. The device comes back and
// leaves again with changes queued: a line of its own names those.
TEST_F (QueuedChangesOfAnEndedConnection, EachEndIsNamedInOneLine)
{
    startProcessor();
    ASSERT_TRUE (waitForWholeModel());
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return processor->isDeviceModelRead(); }, 10s));
    fhtest::ScopedLogCapture log;

    const auto first = queueAChangeOfEachSoundParameterAndLoseTheDevice (1);
    ASSERT_GT (first.size(), 5u * AsyncIoProcessor::maxEntriesPerPass);
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return processor->getNotificationSource().getEditDrops() > 0; }, 10s));
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! worker().getIoProcessor().hasChangesToSend(); }, 10s));
    auto lines = droppedLines (log);
    ASSERT_EQ (lines.size(), 1u) << log.count ("Edits never sent are dropped") << " lines";
    EXPECT_EQ (lines[0], eachOnce (first));

    engine->addDevice (fhemu::EmulatorSession::virtualKolvane (kUid), true);
    ASSERT_TRUE (waitForWholeModel());
    const auto second = queueAChangeOfEachSoundParameterAndLoseTheDevice (2);
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return droppedLines (log).size() > 1; }, 10s));
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! worker().getIoProcessor().hasChangesToSend(); }, 10s));
    lines = droppedLines (log);
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_EQ (lines[1], eachOnce (second));
    EXPECT_EQ (log.count ("Edits never sent are dropped"), 2);
    EXPECT_EQ (processor->getNotificationSource().getEditDrops(), 2u);
}
}   // namespace
