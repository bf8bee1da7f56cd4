// The Linux power-plan probe reads a made-up sysfs folder.
#include "platform/PowerPlanProbe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace
{
// Each test gets a folder of its own that stands in for the sysfs root. The helpers take paths
// relative to it, and files stay until the test ends, so later steps build on earlier ones.
class MadeUpSysfs : public ::testing::Test
{
protected:
    MadeUpSysfs()
    {
        // The random suffix keeps test processes that run side by side from deleting each other's
        // files.
        root = fs::temp_directory_path() / ("fh-sysfs-" + std::to_string (std::random_device {}()));
        fs::create_directories (root);
    }
    ~MadeUpSysfs() override { fs::remove_all (root); }

    // Makes the parent folders first, since an ofstream does not create them. Opening truncates,
    // so writing the same path again replaces the value. The newline matches how sysfs ends its
    // values.
    void write (const fs::path& relative, const std::string& text)
    {
        fs::create_directories ((root / relative).parent_path());
        std::ofstream (root / relative) << text << "\n";
    }

    // Frequencies are in kHz, as cpufreq gives them: 3600000 is 3.6 GHz.
    void policy (int n, const std::string& governor, long long minimum, long long maximum, long long hardware)
    {
        const fs::path folder = fs::path ("devices/system/cpu/cpufreq") / ("policy" + std::to_string (n));
        write (folder / "scaling_governor", governor);
        write (folder / "scaling_min_freq", std::to_string (minimum));
        write (folder / "scaling_max_freq", std::to_string (maximum));
        write (folder / "cpuinfo_max_freq", std::to_string (hardware));
    }

    void supply (const std::string& name, const std::string& type, const std::string& key, const std::string& value)
    {
        write (fs::path ("class/power_supply") / name / "type", type);
        write (fs::path ("class/power_supply") / name / key, value);
    }

    // Builds a new probe for each call, so a reading depends on the files as they are now and not
    // on an earlier one.
    PowerPlanProbe::Reading read() const { return LinuxPowerPlanProbe (root).read(); }

    fs::path root;
};
}   // namespace

TEST_F (MadeUpSysfs, AMachineThatTellsNothingIsNotThrottling)
{
    EXPECT_FALSE (read().throttling.has_value());
    EXPECT_EQ (read().source, PowerPlanProbe::PowerSource::unknown);

    // A policy folder with a file missing or unreadable numbers tells nothing either.
    write ("devices/system/cpu/cpufreq/policy0/scaling_governor", "powersave");
    write ("devices/system/cpu/cpufreq/policy0/scaling_min_freq", "800000");
    // The maximum is also left unwritten, so this folder has both faults at once, and the governor
    // alone must not yield an answer.
    write ("devices/system/cpu/cpufreq/policy0/cpuinfo_max_freq", "fast");
    EXPECT_FALSE (read().throttling.has_value());
}

TEST_F (MadeUpSysfs, PoliciesThatLetAProcessorClockDownThrottle)
{
    struct Case
    {
        const char* governor;
        long long minimum, maximum, hardware;
        bool throttles;
    };
    // Under "performance" the maximum is held against the hardware's: 2000000 of 3600000
    // throttles. Under the other governors here a minimum below the maximum is enough, even by 1
    // kHz, as 3599999 shows.
    const Case cases[] = {
        { "performance", 800000, 3600000, 3600000, false },   // pinned at the top
        { "performance", 800000, 2000000, 3600000, true },    // pinned below the top
        { "powersave", 800000, 3600000, 3600000, true },    { "schedutil", 800000, 3600000, 3600000, true },
        { "schedutil", 3600000, 3600000, 3600000, false },   // the minimum is the maximum
        { "ondemand", 3599999, 3600000, 3600000, true },
    };
    for (const auto& c : cases)
    {
        policy (0, c.governor, c.minimum, c.maximum, c.hardware);
        const auto reading = read();
        // Must stop the test here, because the next line dereferences the optional.
        ASSERT_TRUE (reading.throttling.has_value()) << c.governor;
        EXPECT_EQ (*reading.throttling, c.throttles) << c.governor << " " << c.minimum << " " << c.maximum;
    }

    // One throttling policy among several is enough.
    policy (0, "performance", 800000, 3600000, 3600000);
    policy (1, "performance", 800000, 3600000, 3600000);
    EXPECT_FALSE (*read().throttling);
    // This policy's maximum equals its own hardware limit, so it throttles through its governor
    // and low minimum, not through a cap.
    policy (2, "powersave", 400000, 2000000, 2000000);
    EXPECT_TRUE (*read().throttling);
}

TEST_F (MadeUpSysfs, MainsAndBatteryAreToldApart)
{
    supply ("BAT0", "Battery", "status", "Discharging");
    EXPECT_EQ (read().source, PowerPlanProbe::PowerSource::battery);
    supply ("AC", "Mains", "online", "1");
    EXPECT_EQ (read().source, PowerPlanProbe::PowerSource::mains);
    // BAT0 still says "Discharging" from the first step, so the battery decides once the mains are
    // offline.
    supply ("AC", "Mains", "online", "0");
    EXPECT_EQ (read().source, PowerPlanProbe::PowerSource::battery);
    // A charging battery counts as mains even though AC still reads 0.
    supply ("BAT0", "Battery", "status", "Charging");
    EXPECT_EQ (read().source, PowerPlanProbe::PowerSource::mains);
}
