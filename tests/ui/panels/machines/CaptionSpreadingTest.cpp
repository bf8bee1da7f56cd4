// Captions widened where their text would be cut and moved apart where two
// texts would run together, each as little as it can.
#include "ui/panels/machines/CaptionSpreading.h"

#include <gtest/gtest.h>

namespace
{
using Box = juce::Rectangle<int>;

TEST (CaptionSpreading, WidensCutCaptionsAndMovesCrowdedOnesApartAsLittleAsTheyCan)
{
    struct Case
    {
        const char* what;
        std::vector<CaptionLine> captions;
        int rowWidth;
        std::vector<Box> expected;
    };
    const Case cases[] = {
        { "apart and whole: unchanged",
          { { { 0, 0, 100, 20 }, 40.0f }, { { 100, 0, 100, 20 }, 40.0f } },
          800,
          { { 0, 0, 100, 20 }, { 100, 0, 100, 20 } } },
        { "a cut text widens about its centre", { { { 77, 48, 77, 20 }, 78.2f } }, 620, { { 75, 48, 81, 20 } } },
        // Solved for a pixel more than the gap, so that whole-pixel bounds keep
        // it; halves round to the even neighbour. A moved caption is at least
        // two pixels wider than its text.
        { "two crowded texts move apart by half the shortfall each",
          { { { 100, 0, 100, 20 }, 96.0f }, { { 200, 0, 100, 20 }, 96.0f } },
          800,
          { { 98, 0, 100, 20 }, { 202, 0, 100, 20 } } },
        { "seven pixels apart: unchanged",
          { { { 100, 0, 100, 20 }, 93.0f }, { { 200, 0, 100, 20 }, 93.0f } },
          800,
          { { 100, 0, 100, 20 }, { 200, 0, 100, 20 } } },
        { "a push reaches the next caption: the middle one stays",
          { { { 100, 0, 100, 20 }, 96.0f }, { { 200, 0, 100, 20 }, 96.0f }, { { 300, 0, 100, 20 }, 96.0f } },
          800,
          { { 97, 0, 100, 20 }, { 200, 0, 100, 20 }, { 303, 0, 100, 20 } } },
        { "a short neighbour with room to spare stays",
          { { { 100, 0, 100, 20 }, 20.0f }, { { 200, 0, 100, 20 }, 96.0f }, { { 300, 0, 100, 20 }, 96.0f } },
          800,
          { { 100, 0, 100, 20 }, { 198, 0, 100, 20 }, { 302, 0, 100, 20 } } },
        { "at the row's start the first text stays inside and its neighbour moves",
          { { { 0, 0, 36, 20 }, 36.0f }, { { 36, 0, 36, 20 }, 36.0f } },
          200,
          { { 0, 0, 36, 20 }, { 42, 0, 38, 20 } } },
        { "a row too narrow for its texts keeps its bounds",
          { { { 0, 0, 12, 20 }, 30.0f }, { { 12, 0, 12, 20 }, 30.0f } },
          50,
          { { 0, 0, 12, 20 }, { 12, 0, 12, 20 } } },
        { "the caption's own height and top stay", { { { 200, 57, 100, 16 }, 104.0f } }, 800, { { 197, 57, 106, 16 } } },
        { "nothing to place", {}, 800, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (spreadCaptions (c.captions, c.rowWidth, 6.0f), c.expected) << c.what;
}
}   // namespace
