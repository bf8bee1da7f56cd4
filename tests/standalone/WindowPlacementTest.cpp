/*
 * Checks titleBarIsReachable against a table of title bar rectangles on two screens side by side.
 * Each row holds a rectangle, the expected answer and a phrase that names the case when it fails.
 * The rows lie on both sides of the limits, 100 against 99 pixels of width and 20 against 19 of
 * height, and go on to both ends of the int range. An empty screen list comes last.
 */
#include "standalone/WindowPlacement.h"

#include <gtest/gtest.h>

namespace
{
using corvanel::titleBarIsReachable;
using R = juce::Rectangle<int>;

TEST (WindowPlacement, ATitleBarIsReachableWhen100By20PixelsLieOnOneScreen)
{
    // The second screen is 176 pixels shorter than the first, so a bar at y 1100 that starts at x
    // 1904 has 16 pixels on the first screen and passes below the second, which ends at 1024.
    const juce::Array<R> screens { R (0, 0, 1920, 1200), R (1920, 0, 1280, 1024) };
    const struct
    {
        R titleBar;
        bool reachable;
        const char* what;
    } cases[] = {
        { R (123, 77, 960, 30), true, "wholly on the first screen" },
        { R (1920 - 16, 1100, 960, 30), false, "16 pixels on the first screen, below the second" },
        { R (1920 + 1280 - 100, 50, 960, 30), true, "exactly 100 pixels on the second screen" },
        { R (1920 + 1280 - 99, 50, 960, 30), false, "99 pixels on the second screen" },
        { R (100, -10, 960, 30), true, "20 pixels of its height below the top" },
        { R (100, -11, 960, 30), false, "19 pixels of its height below the top" },
        { R (100, 1200 - 19, 960, 30), false, "19 pixels above the bottom" },
        { R (-900, 500, 960, 30), false, "60 pixels left of the first screen's edge" },
        { R (3300, 1100, 960, 30), false, "on no screen at all" },
        // Split over two screens: neither part alone is enough.
        { R (1920 - 60, 1000, 120, 30), false, "60 pixels on each of two screens" },
        // Near the integer limit the right and bottom edges lie past it.
        { R (2147483647, 2147483647, 960, 30), false, "at the largest int" },
        { R (2147483000, 100, 960, 30), false, "x near the largest int, y on the screens" },
        { R (100, 2147483000, 960, 30), false, "y near the largest int, x on the screens" },
        { R (-2147483647 - 1, -2147483647 - 1, 960, 30), false, "at the smallest int" },
        { R (-2147483647 - 1, 100, 960, 30), false, "x at the smallest int, y on the screens" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (titleBarIsReachable (c.titleBar, screens), c.reachable) << c.what;

    EXPECT_FALSE (titleBarIsReachable (R (0, 0, 960, 30), {})) << "no screen";
}
}   // namespace
