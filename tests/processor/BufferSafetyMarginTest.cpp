/*
 * A parameterised test stores a margin in preferences kept under the fixture's temporary home,
 * reads it back through BufferSafetyMargin::read, and checks both the value used and the log. Two
 * layers can change a stored value: the preferences swap an out-of-range one for their default,
 * and the reader then raises one that is still too low. Only the reader's change is expected in
 * the log, so each row states whether it takes place.
 */
#include "processor/BufferSafetyMargin.h"

#include "foundation/GlobalPreferences.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
struct MarginCase
{
    const char* name;
    int stored;
    int used;
    bool clamped;   // by the reader (the preferences give their default for values outside 1 to 1000)
};

class BufferSafetyMarginRead : public fhtest::AppTest, public ::testing::WithParamInterface<MarginCase>
{
};
}   // namespace

TEST_P (BufferSafetyMarginRead, ClampsTo25To1000PercentAndLogsAClampedValue)
{
    const auto& c = GetParam();
    GlobalPreferences preferences (false, false, 5000,
                                   GlobalPreferencesFiles { tempHome.appDataRoot().getChildFile ("Global.settings"),
                                                            tempHome.home().getChildFile ("common/Global.settings") });
    preferences.setBufferSafetyMargin (c.stored);
    // Capturing starts after the value is stored, so the counts below belong to the read and not
    // to the store.
    fhtest::ScopedLogCapture log;
    EXPECT_EQ (BufferSafetyMargin::read (preferences), c.used);
    EXPECT_EQ (log.count ("Resampler buffer safety margin"), c.clamped ? 1 : 0);
    if (c.clamped)
    {
        EXPECT_EQ (log.count (std::to_string (c.stored) + " is outside 25 to 1000; " + std::to_string (c.used)), 1);
    }
}

// A stored 1 passes the preferences but lies below 25, so it is used as 25 and logged; a stored 0
// comes back as 100 with nothing logged. The row names become part of the test names, so they must
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P (Cases, BufferSafetyMarginRead,
                          ::testing::Values (MarginCase { "Default", 100, 100, false },
                                             MarginCase { "Lowest", 25, 25, false },
                                             MarginCase { "Highest", 1000, 1000, false },
                                             MarginCase { "TooLow", 24, 25, true }, MarginCase { "One", 1, 25, true },
                                             MarginCase { "ZeroGivesTheDefault", 0, 100, false },
                                             MarginCase { "NegativeGivesTheDefault", -50, 100, false },
                                             MarginCase { "AboveTheKeysRangeGivesTheDefault", 1001, 100, false }),
                          [] (const auto& info) { return std::string (info.param.name); });
