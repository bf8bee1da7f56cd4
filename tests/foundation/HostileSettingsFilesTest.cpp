// Settings files made to break a reader, in each of the program's settings files:
// Global.settings, a program's preferences and the standalone program's file, at
// the start and (Global.settings, the one file read again while running) swapped
// in while an instance runs. Nothing crashes or hangs; a file that is read gives
// its values and a save writes them back; one that is not, or is read but for one
// value, is kept aside byte for byte before a fresh file takes its place; the
// user's other files are untouched.
#include "foundation/ApplicationPreferences.h"
#include "foundation/GlobalPreferences.h"
#include "foundation/StandaloneSettingsFile.h"
#include "helpers/SettingsFileOwner.h"
#include "support/HostileSettingsFiles.h"
#include "support/SanitizerBuild.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
using fhtest::SettingsFileKind;

struct Row
{
    fhtest::HostileSettings file;
    SettingsFileKind target;
};

// Far more than any start takes: a guard against a hang, not a measure of speed
// (bench/ has that). A sanitizer build runs the reader as many times slower.
constexpr auto hangLimit = fhtest::stretchedForSanitizer (std::chrono::seconds (20));

std::vector<Row> rows()
{
    std::vector<Row> all;
    for (const auto target : fhtest::allSettingsFileKinds)
        for (const auto& file : fhtest::hostileSettings)
            all.push_back ({ file, target });
    return all;
}

class HostileSettingsFiles : public fhtest::AppTest, public ::testing::WithParamInterface<Row>
{
protected:
    HostileSettingsFiles()
    {
        EXPECT_TRUE (tempHome.appDataRoot().createDirectory().wasOk());
        EXPECT_TRUE (neighbour().replaceWithText ("<PROPERTIES/>"));
    }

    juce::File neighbour() const { return tempHome.appDataRoot().getChildFile ("Other.settings"); }

    juce::File file() const { return fhtest::settingsFileIn (tempHome.appDataRoot(), GetParam().target); }

    const SettingsFileLimits& limits() const { return fhtest::settingsLimitsOf (GetParam().target); }

    fhtest::HostileSettings::Made place (const juce::File& at) const
    {
        auto made = GetParam().file.make (limits());
        EXPECT_TRUE (at.getParentDirectory().createDirectory().wasOk());
        EXPECT_TRUE (at.replaceWithData (made.bytes.data(), made.bytes.size()));
        return made;
    }

    // After a save of LogLevel = "warn": what was read is written back with it, and
    // what was not read as it is is kept whole beside the fresh file.
    void expectSaved (const fhtest::HostileSettings::Made& made) const
    {
        const auto saved = SettingsFileContents::read (file(), limits());
        ASSERT_TRUE (saved.readable) << saved.problem;
        EXPECT_TRUE (saved.dropped.isEmpty()) << saved.dropped.joinIntoString ("; ");
        EXPECT_EQ (saved.values.getValue ("LogLevel", {}), "warn");
        const auto kept = SettingsFileKeeper::keptCopyName (file(), 0);
        if (made.read())
        {
            auto expected = SettingsFileContents::parse (made.bytes.data(), made.bytes.size(), limits()).values;
            if (! made.readAsItIs())
            {
                EXPECT_FALSE (expected.containsKey ("x")) << "read but for x";
            }
            expected.set ("LogLevel", "warn");
            EXPECT_EQ (saved.values, expected);
        }
        if (made.readAsItIs())
            EXPECT_FALSE (kept.exists());
        else
        {
            juce::MemoryBlock keptBytes;
            ASSERT_TRUE (kept.loadFileAsData (keptBytes));
            EXPECT_TRUE (keptBytes == juce::MemoryBlock (made.bytes.data(), made.bytes.size())) << "kept byte for byte";
        }
        EXPECT_EQ (neighbour().loadFileAsString(), "<PROPERTIES/>");
    }
};
}   // namespace

TEST_P (HostileSettingsFiles, AtTheStart)
{
    const auto made = place (file());
    fhtest::ScopedLogCapture log;
    const auto start = std::chrono::steady_clock::now();
    switch (GetParam().target)
    {
        case SettingsFileKind::global:
        {
            GlobalPreferences prefs (true, false, GlobalPreferences::defaultReloadIntervalMs,
                                     { file(), tempHome.home().getChildFile ("common/Global.settings"),
                                       tempHome.appDataRoot().getChildFile ("Global.settings.lock") });
            EXPECT_LT (std::chrono::steady_clock::now() - start, hangLimit);
            EXPECT_EQ (prefs.getLogLevel(), made.read() ? "info" : "off");
            prefs.setLogLevel ("warn");
            break;
        }
        case SettingsFileKind::program:
        {
            ApplicationPreferences prefs (file(), tempHome.home().getChildFile ("common/Kolvane.settings"));
            EXPECT_LT (std::chrono::steady_clock::now() - start, hangLimit);
            EXPECT_EQ (prefs.getUserSettings()->getValue ("LogLevel"), made.read() ? "info" : "");
            prefs.getUserSettings()->setValue ("LogLevel", "warn");
            break;
        }
        case SettingsFileKind::standalone:
        {
            StandaloneSettingsFile settings (file());
            EXPECT_LT (std::chrono::steady_clock::now() - start, hangLimit);
            EXPECT_EQ (settings.getSettings().getValue ("LogLevel"), made.read() ? "info" : "");
            settings.getSettings().setValue ("LogLevel", "warn");
            break;
        }
    }
    EXPECT_EQ (log.count ("cannot be read"), made.readAsItIs() ? 0 : 1);
    expectSaved (made);
}

namespace
{
class HostileGlobalSettingsWhileRunning : public HostileSettingsFiles
{
};

std::vector<Row> globalRows()
{
    auto all = rows();
    all.erase (
        std::remove_if (all.begin(), all.end(), [] (const Row& row) { return row.target != SettingsFileKind::global; }),
        all.end());
    return all;
}
}   // namespace

// A running instance (its reload thread looking every 50 ms) whose Global.settings,
// the one file read again while a program runs, is replaced whole.
TEST_P (HostileGlobalSettingsWhileRunning, SwappedIn)
{
    fhtest::ScopedLogCapture log;
    GlobalPreferences prefs (true, true, 50,
                             { file(), tempHome.home().getChildFile ("common/Global.settings"),
                               tempHome.appDataRoot().getChildFile ("Global.settings.lock") });
    prefs.setLogLevel ("err");
    prefs.reload();   // saved: nothing of this instance's waits to be written over what comes
    ASSERT_EQ (SettingsFileContents::read (file()).values.getValue ("LogLevel", {}), "err");

    const auto incoming = file().getSiblingFile ("incoming");
    const auto made = place (incoming);
    ASSERT_EQ (std::rename (incoming.getFullPathName().toRawUTF8(), file().getFullPathName().toRawUTF8()), 0);
    const auto deadline = std::chrono::steady_clock::now() + hangLimit;
    const auto expected = made.read() ? "info" : "off";
    // The pass takes the values in, then says what it could not read.
    const int named = made.readAsItIs() ? 0 : 1;
    while ((prefs.getLogLevel() != expected || log.count ("cannot be read") < named)
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    EXPECT_EQ (prefs.getLogLevel(), expected);
    EXPECT_EQ (log.count ("cannot be read"), named);

    prefs.setLogLevel ("warn");
    prefs.reload();
    expectSaved (made);
}

namespace
{
std::string rowName (const ::testing::TestParamInfo<Row>& info)
{
    const char* const targets[] = { "Global", "Program", "Standalone" };
    return std::string (targets[(int) info.param.target]) + info.param.file.name;
}
}   // namespace

INSTANTIATE_TEST_SUITE_P (Files, HostileSettingsFiles, ::testing::ValuesIn (rows()), rowName);
INSTANTIATE_TEST_SUITE_P (Files, HostileGlobalSettingsWhileRunning, ::testing::ValuesIn (globalRows()), rowName);
