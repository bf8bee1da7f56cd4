// Mouse drags on the track filter panels, synthesised through a window's
// peer under the test display as a user's drags arrive: an envelope point of
// each filter panel writes its time or level within the drawing's drag
// limits, and a drag on the response display writes frequency and resonance
// (or the equaliser's gain), while an OFF filter's display takes no drag.
#include "../PanelTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/panels/track/AnalogEnvelopePanel.h"
#include "ui/panels/track/DigitalEnvelopePanel.h"

using namespace paneltest;
using FilterRow = FilterEnvelopeRow;

namespace
{
// The envelope the drags start from, with its points apart.
const std::pair<juce::Identifier, int> startEnvelope[] = { { Sound_FilterEnvDelay, 10 << 8 },
                                                           { Sound_FilterAttack, 20 << 8 },
                                                           { Sound_FilterDecay, 30 << 8 },
                                                           { Sound_FilterSustain, 64 << 8 },
                                                           { Sound_FilterRelease, 30 << 8 } };

struct PointCase
{
    int handle;              // delay, attack, decay, sustain, release
    juce::Point<float> by;   // pixels
    juce::Identifier id;
    int lastWritten;
};

// Far beyond the drawing: each point stops at its drag limit (decay and release at 126, not infinite).
const PointCase pointCases[] = {
    { 0, { -300.0f, 0.0f }, Sound_FilterEnvDelay, 0 },      { 1, { 600.0f, 0.0f }, Sound_FilterAttack, 127 << 8 },
    { 2, { 900.0f, 0.0f }, Sound_FilterDecay, 126 << 8 },   { 3, { 0.0f, -300.0f }, Sound_FilterSustain, 127 << 8 },
    { 4, { 900.0f, 0.0f }, Sound_FilterRelease, 126 << 8 },
};

template <typename Panel>
class FilterDragTest : public PanelTest
{
protected:
    FilterDragTest (int track, int height) : PanelTest (track)
    {
        window.setSize (276, height);
        panel.setBounds (0, 0, 276, height);
        window.addAndMakeVisible (panel);
    }
    ~FilterDragTest() override { window.removeChildComponent (&panel); }

    void showStartEnvelope()
    {
        for (const auto& [id, value] : startEnvelope)
            recorder.showFromDevice (id, value);
        poll();
    }

    // Drags a point of the envelope drawing, then moves the pointer off the drawing.
    void dragPoint (int handle, juce::Point<float> by)
    {
        auto& graph = panel.getEnvelope().getGraph();
        const auto& point = graph.shape.handles[(size_t) handle];
        const auto from = window.getLocalPoint (&graph, juce::Point<float> (point.x, point.y));
        edit::dragThroughPeer (window, from, from + by);
        edit::dragThroughPeer (window, { 1.0f, 1.0f }, { 1.0f, 1.0f }, 0);
        pump();
    }

    void dragDisplay (juce::Point<float> by)
    {
        auto& display = panel.getDisplay();
        const auto from = window.getLocalPoint (&display, display.getLocalBounds().getCentre().toFloat());
        edit::dragThroughPeer (window, from, from + by);
        pump();
    }

    std::vector<Write> writesOf (const juce::Identifier& id) const
    {
        std::vector<Write> out;
        for (const auto& w : recorder.writes())
            if (w.id == id)
                out.push_back (w);
        return out;
    }

    void checkPointDrags()
    {
        auto& row = panel.getEnvelope();
        for (const auto& c : pointCases)
        {
            showStartEnvelope();
            recorder.clear();
            dragPoint (c.handle, c.by);
            const auto written = recorder.writes();
            ASSERT_FALSE (written.empty()) << c.id.toString();
            for (const auto& w : written)
            {
                EXPECT_EQ (w.id, c.id) << "a point writes only its own parameter";
                EXPECT_LE (w.value, c.lastWritten) << c.id.toString();
            }
            EXPECT_EQ (written.back().value, c.lastWritten) << c.id.toString();
            EXPECT_EQ (row.getBox (static_cast<FilterRow::Field> (c.handle)).getValue(), c.lastWritten >> 8)
                << c.id.toString();
        }
        EXPECT_FALSE (row.getInfiniteToggle (FilterRow::decay).getToggleState())
            << "a drag never makes a time infinite";
        EXPECT_FALSE (row.getInfiniteToggle (FilterRow::release).getToggleState());
    }

    // Frequency and resonance written after every move (the drag moves both
    // each step); let go, the display and the boxes show the model's values,
    // the last ones written, as the panel shows device values.
    void checkDisplayDrag (bool gain)
    {
        auto& display = panel.getDisplay();
        const float cutoffBefore = display.cutoff;
        recorder.clear();
        dragDisplay ({ 40.0f, -20.0f });
        const auto frequencies = writesOf (Sound_FilterFrequency);
        const auto resonances = writesOf (Sound_FilterResonance);
        ASSERT_FALSE (frequencies.empty());
        EXPECT_EQ (frequencies.size(), resonances.size()) << "both are written on every move";
        EXPECT_EQ (recorder.writes().size(), frequencies.size() + resonances.size());
        EXPECT_GT (display.cutoff, cutoffBefore) << "a drag to the right raises the cutoff";
        const int frequency = valueOf (Sound_FilterFrequency), level = valueOf (Sound_FilterResonance);
        EXPECT_EQ (frequencies.back().value, frequency);
        EXPECT_EQ (resonances.back().value, level);
        EXPECT_FLOAT_EQ (display.cutoff * 256.0f, (float) frequency);
        EXPECT_FLOAT_EQ (gain ? display.gain : display.resonance, (float) ((level >> 8) - (gain ? 64 : 0)));
        EXPECT_NEAR (panel.getFrequencyBox().getValue(), frequency, 0.5) << "to the box's step";
        EXPECT_NEAR (panel.getResonanceBox().getValue(), level - (gain ? 0x4000 : 0), 0.5);
    }

    ShownWindow window;
    Panel panel { context, &object, trackIndex };
};

class AnalogFilterDrag : public FilterDragTest<AnalogEnvelopePanel>
{
protected:
    AnalogFilterDrag() : FilterDragTest (9, 468)
    {
        panel.setParameterIds ({ Sound_FilterAttack, Sound_FilterDecay, Sound_FilterSustain, Sound_FilterRelease,
                                 Sound_FilterResonance, Sound_FilterFrequency, Sound_FilterEnvDepth,
                                 Sound_AnalogFilterType, Sound_FilterEnvDelay, Sound_FilterEnvRestart });
        recorder.showFromDevice (Sound_FilterFrequency, 0x3000);
        recorder.showFromDevice (Sound_FilterResonance, 0x2000);
        poll();
    }
};

class DigitalFilterDrag : public FilterDragTest<DigitalEnvelopePanel>
{
protected:
    DigitalFilterDrag() : FilterDragTest (0, 312)
    {
        panel.setParameterIds ({ Sound_FilterAttack, Sound_FilterDecay, Sound_FilterSustain, Sound_FilterRelease,
                                 Sound_FilterEnvRestart, Sound_FilterResonance, Sound_FilterFrequency,
                                 Sound_FilterEnvDepth, Sound_DigitalFilterType, Sound_FilterEnvDelay });
        recorder.showFromDevice (Sound_FilterFrequency, 0x3000);
        recorder.showFromDevice (Sound_FilterResonance, 0x2000);
        poll();
    }

    void showType (int t)
    {
        recorder.showFromDevice (Sound_DigitalFilterType, t << 8);
        poll();
    }
};

TEST_F (AnalogFilterDrag, EnvelopePointsWriteWithinTheirDragLimits)
{
    checkPointDrags();
}

TEST_F (DigitalFilterDrag, EnvelopePointsWriteWithinTheirDragLimits)
{
    checkPointDrags();
}

TEST_F (AnalogFilterDrag, ADisplayDragWritesFrequencyAndResonance)
{
    checkDisplayDrag (false);
}

TEST_F (DigitalFilterDrag, ADisplayDragWritesFrequencyAndResonanceOrGain)
{
    showType (1);
    checkDisplayDrag (false);
    showType (4);
    checkDisplayDrag (true);
}

TEST_F (DigitalFilterDrag, AnOffFiltersDisplayTakesNoDrag)
{
    showType (7);
    recorder.clear();
    dragDisplay ({ 40.0f, -20.0f });
    EXPECT_TRUE (recorder.writes().empty());
}
}   // namespace
