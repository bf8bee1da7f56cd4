// The effects block's filter panel on a detached panel context: the type map
// both ways with OFF for unknown values, device values shown without a write,
// user edits in their encodings, the display drag's frequency kept within its
// range, the global-mode captions, right-click targets and the layout.
#include "../PanelTestSupport.h"
#include "../track/FilterTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/panels/fxblock/MasterAnalogEnvelopePanel.h"

using namespace paneltest;
using R = juce::Rectangle<int>;
using FilterRow = FilterEnvelopeRow;

namespace
{
// One list serves twice: the fixture binds the panel to these ten identifiers and, by default,
// hands the same ten to the recorder, so an edit of a bound parameter shows up among the recorded
// writes.
const std::array<juce::Identifier, 10> masterIds { FX_FilterAttack,    FX_FilterDecay,      FX_FilterSustain,
                                                   FX_FilterRelease,   FX_FilterEnvRestart, FX_FilterResonance,
                                                   FX_FilterFrequency, FX_FilterEnvDepth,   FX_FilterType,
                                                   FX_FilterEnvDelay };

// Polls the panel once before a test begins and then clears the recorder, so what building,
// binding and the first poll may write does not count in the tests. The panel shares the base
// fixture's context and object, which exist before it; row refers into the panel and so has to be
// declared after it.
class MasterFilterTest : public PanelTest
{
protected:
    explicit MasterFilterTest (const std::vector<juce::Identifier>& recorded = { masterIds.begin(), masterIds.end() })
        : PanelTest (12, recorded)
    {
        panel.setParameterIds (masterIds);
        panel.setHue (11);
        panel.setBounds (0, 0, 276, 468);
        poll();
        recorder.clear();
    }

    MasterAnalogEnvelopePanel panel { context, &object, 12 };
    FilterRow& row = panel.getEnvelope();
};

// Position n in typeIds holds the selector's id for the device value n << 8: 0x200 shows type 15,
// and choosing type 15 writes 0x200. The display's curve has to follow the selector on each device
// value.
TEST_F (MasterFilterTest, FilterTypesMapBothWaysAndUnknownValuesShowOff)
{
    const int typeIds[] = { 16, 13, 15, 14, 11, 12, 17, 7 };
    for (int n = 0; n < 8; ++n)
    {
        recorder.showFromDevice (FX_FilterType, n << 8);
        poll();
        EXPECT_EQ (panel.getTypeSelector().getSelectedType(), typeIds[n]) << n;
        EXPECT_EQ (panel.getDisplay().filterType, typeIds[n]) << n;
    }
    // 0x900 would be position 9, past the eight entries, and falls back to 7, the id that 0x700
    // also gives. The pump afterwards gives a late echo the chance to appear before the writes are
    // checked.
    panel.setValueFromDevice (FX_FilterType, 0x900);
    EXPECT_EQ (panel.getTypeSelector().getSelectedType(), 7);
    pump();
    EXPECT_TRUE (recorder.writes().empty());
    // The selector stands at 7 here and neighbouring entries of typeIds differ, so each round
    // selects a type other than the one showing.
    for (int n = 0; n < 8; ++n)
    {
        recorder.clear();
        panel.getTypeSelector().setSelectedType (typeIds[n], true);
        pump();
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { FX_FilterType, n << 8 } })) << n;
    }
}

// Device values go in through a poll and must come back as no write; user edits are then checked
// one by one for the integer they send.
TEST_F (MasterFilterTest, DeviceValuesShowAndEditsWriteTheirEncodings)
{
    recorder.showFromDevice (FX_FilterEnvDepth, 0x2000);
    recorder.showFromDevice (FX_FilterRelease, 0x7F00);
    poll();
    // The depth is centred on 0x4000: the box shows 0x2000 - 0x4000 = -8192, while the bar counts
    // in steps of 256 and shows 32 - 64 = -32.
    EXPECT_EQ (panel.getDepthBox().getValue(), -8192.0);
    EXPECT_EQ (panel.getDepthBar().getValue(), -32.0);
    // A release of 0x7F00 is 127 in the box, the value that switches the Inf toggle on; the box
    // keeps its number as text.
    EXPECT_TRUE (row.getInfiniteToggle (FilterRow::release).getToggleState());
    EXPECT_EQ (row.getBox (FilterRow::release).getDisplayText(), "127");
    pump();
    EXPECT_TRUE (recorder.writes().empty());

    struct Case
    {
        juce::Slider* box;
        double value;
        juce::Identifier id;
        int written;
    };
    // The frequency box already holds the device integer, the depth box needs 0x4000 added, and
    // the envelope boxes are shifted by eight bits, so a delay of 3 is written as 0x300.
    const Case cases[] = {
        { &panel.getFrequencyBox(), 32512, FX_FilterFrequency, 32512 },
        { &panel.getDepthBox(), 0, FX_FilterEnvDepth, 0x4000 },
        { &row.getBox (FilterRow::decay), 127, FX_FilterDecay, 0x7F00 },
        { &row.getBox (FilterRow::delay), 3, FX_FilterEnvDelay, 0x300 },
    };
    for (const auto& c : cases)
    {
        // A slider reports only a real change, so it is first put one below the target without a
        // notification. The synchronous edit that follows is then sure to notify, and its write
        // can be checked without a pump.
        c.box->setValue (c.value - 1, juce::dontSendNotification);
        recorder.clear();
        c.box->setValue (c.value, juce::sendNotificationSync);
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { c.id, c.written } })) << c.id.toString();
    }
    // No poll has run since the edit, so the edit itself must have moved the bar: 32512 / 256 =
    // 127.
    EXPECT_EQ (panel.getFrequencyBar().getValue(), 127.0) << "the frequency bar moves at once";
}

// The display's fields are set as a drag would leave them, and the two messages tell the panel
// which one moved. Both scale by 256: a cutoff of 64.5 gives 16512 and a resonance of 10 gives
// 2560. A cutoff of 128 would give 32768, so it is held at 32512, which is 127 * 256. The writes
// are expected in the order of the messages.
TEST_F (MasterFilterTest, DisplayMovesWriteWithinTheFrequencyRange)
{
    struct Case
    {
        float cutoff, resonance;
        int frequency, written;
    };
    for (const auto& c : { Case { 64.5f, 10.0f, 16512, 2560 }, Case { 128.0f, 127.0f, 32512, 32512 } })
    {
        panel.getDisplay().cutoff = c.cutoff;
        panel.getDisplay().resonance = c.resonance;
        recorder.clear();
        panel.getDisplay().sendChangeMessage (corvanel::FilterResponseDisplay::cutoffMovedMessage);
        panel.getDisplay().sendChangeMessage (corvanel::FilterResponseDisplay::levelMovedMessage);
        pump();
        EXPECT_EQ (recorder.writes(),
                   (std::vector<Write> { { FX_FilterFrequency, c.frequency }, { FX_FilterResonance, c.written } }))
            << c.cutoff;
    }
}

// Only the resonance goes through a host parameter: the data object stores the frequency as written.
class MasterFilterWithoutFrequencyParameterTest : public MasterFilterTest
{
protected:
    // Only the recorded list shrinks; the base constructor still binds the panel to all ten
    // identifiers. The limit on the frequency must therefore hold without a host parameter's own
    // range to help.
    MasterFilterWithoutFrequencyParameterTest() : MasterFilterTest ({ FX_FilterResonance }) {}
};

TEST_F (MasterFilterWithoutFrequencyParameterTest, DisplayDragsWriteWithinTheFrequencyRange)
{
    filtertest::expectDisplayDragsWithinTheFrequencyRange (panel, object, FX_FilterFrequency);
}

// Bit three is the value 8. The masks run on, off, on, so the caption also has to lose the global
// text colour again when only its neighbour, 16, is set.
TEST_F (MasterFilterTest, BitThreeGivesTheCaptionsTheGlobalLook)
{
    for (const auto& [mask, global] : { std::pair { 8, true }, std::pair { 16, false }, std::pair { 0xFF, true } })
    {
        context.getSettings().setValueFromMachine (Settings_GlobalModeMask, mask, false);
        poll();
        EXPECT_EQ (panel.getGlobalMode().isGlobal(), global) << mask;
        EXPECT_EQ (panel.getFrequencyCaption().findColour (CorvanelColourIds::smallLabelText)
                       == juce::Colour (GlobalModeCaptions::onText),
                   global)
            << mask;
    }
}

TEST_F (MasterFilterTest, RightClicksAndLayout)
{
    ShownWindow window;
    window.setSize (276, 468);
    window.addAndMakeVisible (panel);
    // The Inf toggle and the display carry an empty identifier in place of a parameter, unlike the
    // reset toggle and the two boxes.
    filtertest::expectMenuTargets (window, panel,
                                   {
                                       { &row.getResetToggle(), FX_FilterEnvRestart, "reset" },
                                       { &row.getBox (FilterRow::delay), FX_FilterEnvDelay, "delay" },
                                       { &panel.getFrequencyBox(), FX_FilterFrequency, "frequency" },
                                       { &row.getInfiniteToggle (FilterRow::decay), {}, "decay Inf" },
                                       { &panel.getDisplay(), {}, "display" },
                                   });
    // The panel belongs to the fixture and outlives this local window, so it is taken out first.
    // Its bounds stay as they were for the layout checks below.
    window.removeChildComponent (&panel);

    EXPECT_EQ (panel.getDisplay().getBounds(), R (16, 56, 244, 114));
    EXPECT_EQ (panel.getFrequencyBox().getBounds(), R (36, 190, 68, 28));
    EXPECT_EQ (panel.getDepthBar().getBounds(), R (181, 214, 50, 8));
    // The row's children are placed relative to the row. Only its y is added, so the results are
    // panel coordinates as long as the row starts at the panel's left edge.
    const auto inPanel = [&] (juce::Component& c) { return c.getBounds().translated (0, row.getY()); };
    EXPECT_EQ (inPanel (row.getCaption (FilterRow::reset)), R (12, 416, 28, 12));
    EXPECT_EQ (inPanel (row.getResetToggle()), R (18, 434, 16, 8));
    EXPECT_EQ (inPanel (row.getBox (FilterRow::decay)), R (117, 428, 26, 20));
    EXPECT_EQ (inPanel (row.getInfiniteToggle (FilterRow::release)), R (242, 434, 16, 8));
    EXPECT_EQ (inPanel (row.getDash (0)), R (142, 438, 16, 1));
    EXPECT_EQ (inPanel (row.getDash (1)), R (234, 438, 16, 1));
    EXPECT_FALSE (row.getDash (2).isVisible()) << "two dashes only";
}
}   // namespace
