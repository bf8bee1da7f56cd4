/*
 * Checks how the two filter displays turn device values and mouse drags into curves, Q values and
 * change messages. Device cutoffs arrive in 256ths of a step, while the resonance becomes a Q
 * through a table chosen by the filter type. The value setters rebuild responsePath, and a rebuild
 * that fails leaves the old one in place. Drags go through the display's controlPoint member,
 * which changes the values and tells the listener. While a drag is in progress device values are
 * dropped, so a test has to release before it can set values again.
 */
#include "GraphTestSupport.h"

#include "ui/widgets/graphs/FilterCurves.h"
#include "ui/widgets/graphs/MasterFilterComponent.h"
#include "ui/widgets/graphs/MultimodeFilterComponent.h"

#include <cmath>

using namespace graphtest;
using corvanel::MasterFilterComponent;
using corvanel::MultimodeFilterComponent;

namespace
{
class FilterResponseDisplays : public uitest::LookAndFeelTest
{
};

// Copies each message as it arrives, because the source's lastMessage holds just the latest one.
// Joining the list lets a test check the order of the messages as well as their number.
struct DisplayMessageCounter : SafeChangeListener
{
    int count = 0;
    juce::StringArray messages;
    void changeListenerCallback (SafeChangeBroadcaster* source) override
    {
        ++count;
        messages.add (source->lastMessage);
    }
};

// Presses on the display after a move inside and drags by (dx, dy) pixels
// through the display's invisible drag surface.
template <typename Display>
void dragControlPoint (Display& display, float dx, float dy)
{
    // The press point can be anywhere, since values move by the distance dragged and do not jump
    // to the mouse. With a cutoff of 64 on a 128-pixel display, pressing at x 20 and dragging 10
    // to the right gives 74, not 30. A negative dy is upward and raises the value.
    const juce::Point<float> down { 20.0f, 60.0f };
    display.controlPoint.mouseMove (at (display, down));
    display.controlPoint.mouseDown (at (display, down));
    display.controlPoint.mouseDrag (at (display, down + juce::Point<float> (dx, dy), down));
}

// Ends the drag so that the setters take device values again. The mouse is let go at the press
// point, not where the drag ended, yet the listener then gets just "letGo", so the release itself
// moves no value.
template <typename Display>
void releaseControlPoint (Display& display)
{
    display.controlPoint.mouseUp (at (display, { 20.0f, 60.0f }));
}
}   // namespace

// The breakpoints are 0, 15 and then every 16 up to 127, so the first segment is one step shorter
// than the others. 120 lies 9 above 111, which is position 7, hence 7 + 9/16. Values beyond the
// ends stop there, and NaN counts as 0.
TEST (ResonanceTables, PositionsOnTheBreakpoints)
{
    EXPECT_FLOAT_EQ (corvanel::resonanceTablePosition (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (corvanel::resonanceTablePosition (15.0f), 1.0f);
    EXPECT_FLOAT_EQ (corvanel::resonanceTablePosition (120.0f), 7.0f + 9.0f / 16.0f);
    EXPECT_FLOAT_EQ (corvanel::resonanceTablePosition (127.0f), 8.0f);
    EXPECT_FLOAT_EQ (corvanel::resonanceTablePosition (300.0f), 8.0f);
    EXPECT_FLOAT_EQ (corvanel::resonanceTablePosition (-4.0f), 0.0f);
    EXPECT_FLOAT_EQ (corvanel::resonanceTablePosition (std::nanf ("")), 0.0f);

    EXPECT_FLOAT_EQ (MultimodeFilterComponent::resonanceToQ (0.0f), 0.51f);
    EXPECT_FLOAT_EQ (MultimodeFilterComponent::resonanceToQ (15.0f), 1.0f);
    // 20 is 5 past the breakpoint 15, so Q goes 5/16 of the way from 1.0 to the next entry, 2.5,
    // which makes 1.46875.
    EXPECT_FLOAT_EQ (MultimodeFilterComponent::resonanceToQ (20.0f), 1.0f + 1.5f * 5.0f / 16.0f);
    EXPECT_FLOAT_EQ (MultimodeFilterComponent::resonanceToQ (127.0f), 70.0f);
}

TEST (FilterCurves, AttenuationAtChosenFrequencies)
{
    // Positive dB is attenuation and negative dB a boost. A position runs from 0 at the left to 1
    // at the right, with cutoff 64 at 0.5. At its cutoff the low pass gives 3.010 - 20 log10 Q:
    // 8.859 for Q 0.51 and -33.892 for Q 70.
    const struct
    {
        int type;
        float cutoff, q, position, gain;
        float dB;
    } cases[] = {
        { 0, 64, 0.51f, 0.0f, 0, 3.0727f },     // low pass: the numerator's 0.5 is 3 dB
        { 0, 64, 0.51f, 0.5f, 0, 8.8589f },     // at the cutoff
        { 0, 64, 70.0f, 0.5f, 0, -33.8917f },   // resonance peak
        { 0, 64, 0.51f, 1.0f, 0, 45.2169f },    // three octaves above
        { 4, 64, 0.51f, 0.0f, 0, 45.2169f },    // high pass mirrors it
        { 16, 64, 0.7f, 0.75f, 0, 42.7940f },   // four-pole low pass
        { 8, 64, 2.3f, 0.5f, 32, -5.625f },     // equaliser centre: -20 log10 G
        { 8, 64, 2.3f, 0.5f, -32, 5.625f },   { 99, 64, 0.51f, 0.5f, 0, 8.8589f },   // unknown types draw as type 0
    };
    for (const auto& c : cases)
        EXPECT_NEAR (corvanel::filterCurveForType (c.type) (c.cutoff, c.q, c.position, c.gain), c.dB, 1e-3f)
            << "type " << c.type;

    // The off type ignores the passed Q.
    const auto off = corvanel::filterCurveForType (7);
    EXPECT_FLOAT_EQ (off (64, 0.51f, 0.3f, 0), off (64, 70.0f, 0.3f, 0));
}

TEST_F (FilterResponseDisplays, MultimodeCurveSitsBelowTheZeroLineAndSpansTheWidth)
{
    MultimodeFilterComponent display;
    display.setSize (200, 100);
    EXPECT_TRUE (display.responsePath.isEmpty());

    // Setting the size has drawn nothing so far; the value setters build the path. 16384 is 64
    // steps of 256.
    display.setCutoff (64.0f * 256.0f);
    display.setResonance (0.0f);
    EXPECT_FLOAT_EQ (display.q, 0.51f);
    EXPECT_FLOAT_EQ (display.controlPoint.x, 64.0f);

    // The shape reaches 2 pixels past the left and bottom edges and about 3 past the right one
    // (203.02 on a width of 200), so its closing edges fall outside the visible area.
    const auto bounds = display.responsePath.getBounds();
    EXPECT_NEAR (bounds.getX(), -2.0f, 1e-3f);
    EXPECT_NEAR (bounds.getRight(), 1.02f * 201.0f - 2.0f, 1e-3f);
    EXPECT_NEAR (bounds.getBottom(), 102.0f, 1e-3f);
    // The first drawn sample, about 6 pixels below the zero line (3 dB).
    const auto first = elements (display.responsePath).front().point;
    EXPECT_NEAR (first.y, 6.15f, 0.05f);
    EXPECT_NEAR (first.x, -2.0f, 1e-3f);
}

TEST_F (FilterResponseDisplays, ResonanceChoosesTheTableOfTheType)
{
    MultimodeFilterComponent display;
    display.setSize (128, 64);
    display.setResonance (127.0f);
    EXPECT_FLOAT_EQ (display.q, 70.0f);
    EXPECT_FLOAT_EQ (display.controlPoint.y, 127.0f);

    display.setFilterType (14);
    // 63 is 15 + 3 * 16, exactly position 4, so the expected Q is a table entry with no
    // interpolation in it.
    display.setResonance (63.0f);
    EXPECT_FLOAT_EQ (display.q, 1.2f);
    EXPECT_FLOAT_EQ (display.controlPoint.y, 127.0f);   // only the general table moves the point

    // The equaliser's five steps; values outside 1 .. 5 take the nearest step.
    display.setFilterType (MultimodeFilterComponent::equaliserType);
    const struct
    {
        float step, q;
    } steps[] = { { 1, 0.77f }, { 2, 2.3f },  { 3.9f, 5.3f },           { 5, 10 }, { 0, 0.77f }, { -3, 0.77f },
                  { 6, 10 },    { 1e9f, 10 }, { std::nanf (""), 0.77f } };
    // 3.9 goes to step 4 and is not cut down to 3. NaN has no nearest step and takes the first
    // one.
    for (const auto& s : steps)
    {
        display.setResonance (s.step);
        EXPECT_FLOAT_EQ (display.q, s.q) << s.step;
    }
}

TEST_F (FilterResponseDisplays, RebuildWithNonNormalSamplesKeepsThePreviousPath)
{
    MultimodeFilterComponent display;
    display.setSize (128, 64);
    display.setFilterType (11);   // notch, sampled every half pixel
    // With samples every half pixel, 60.25 falls between 60 and 60.5, so the attenuation stays
    // finite and there is a valid path to compare with. A cutoff of 60 or 60.5 would put a sample
    // on the notch.
    display.setCutoff (60.25f * 256.0f);
    const auto before = display.responsePath;
    ASSERT_FALSE (before.isEmpty());

    // Cutoff 64 on a 128-pixel display puts the notch exactly on the sample at
    // x 64: an infinite attenuation, so the whole rebuild is rejected.
    display.setCutoff (64.0f * 256.0f);
    EXPECT_EQ (display.responsePath, before);

    display.setCutoff (64.25f * 256.0f);
    EXPECT_NE (display.responsePath, before);

    // A display without width keeps its path too.
    const auto kept = display.responsePath;
    display.setSize (0, 64);
    display.setCutoff (20.0f * 256.0f);
    EXPECT_EQ (display.responsePath, kept);
}

TEST_F (FilterResponseDisplays, EqualiserAtZeroGainIsAFlatLine)
{
    MultimodeFilterComponent display;
    display.setSize (128, 64);
    display.setFilterType (MultimodeFilterComponent::equaliserType);
    display.setResonance (3.0f);
    // The gain is raised first so that the later comparison proves that going back to 0 redraws
    // the curve.
    display.setGain (20.0f);
    const auto raised = display.responsePath;

    display.setGain (0.0f);
    EXPECT_FLOAT_EQ (display.controlPoint.y, 64.0f);
    EXPECT_NE (display.responsePath, raised);
    // Only the curve's top edge matters: it lies on the zero line.
    EXPECT_NEAR (display.responsePath.getBounds().getY(), 0.0f, 1e-3f);
}

TEST_F (FilterResponseDisplays, DragReachesTheListenerWithCutoffAndResonance)
{
    MultimodeFilterComponent display;
    display.setSize (128, 128);   // one value step per pixel
    display.setCutoff (64.0f * 256.0f);
    display.setResonance (0.0f);
    DisplayMessageCounter listener;
    display.addChangeListener (&listener);

    // 128 pixels cover 128 steps: the cutoff goes from 64 to 74 and the resonance from 0 to 20.
    // Each value that changed has its own message, the cutoff's first.
    dragControlPoint (display, 10.0f, -20.0f);
    // While the drag is in progress device values are dropped.
    display.setCutoff (100.0f * 256.0f);
    display.setResonance (90.0f);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.count >= 2; }, std::chrono::seconds (10)));
    EXPECT_EQ (listener.messages.joinIntoString (","), "cutoff,level");
    EXPECT_FLOAT_EQ (display.cutoff, 74.0f);
    EXPECT_FLOAT_EQ (display.resonance, 20.0f);
    EXPECT_FLOAT_EQ (display.q, MultimodeFilterComponent::resonanceToQ (20.0f));
    releaseControlPoint (display);

    display.setCutoff (100.0f * 256.0f);
    EXPECT_FLOAT_EQ (display.cutoff, 100.0f);

    // Each move and the let-go reach the listener at once, before any message runs.
    listener.messages.clear();
    // This drag starts from the 100 set after the release, so 30 pixels to the left give 70.
    dragControlPoint (display, -30.0f, 0.0f);
    EXPECT_FLOAT_EQ (display.cutoff, 70.0f);
    EXPECT_EQ (listener.messages.joinIntoString (","), "cutoff") << "a sideways move names only the cutoff";
    releaseControlPoint (display);
    EXPECT_EQ (listener.messages.joinIntoString (","), "cutoff,letGo");
    // The listener is declared after the display and is destroyed before it, so it is removed
    // while both still exist.
    display.removeChangeListener (&listener);
}

TEST_F (FilterResponseDisplays, EqualiserDragChangesTheGain)
{
    MultimodeFilterComponent display;
    display.setSize (128, 128);
    display.setFilterType (MultimodeFilterComponent::equaliserType);
    display.setResonance (2.0f);
    display.setGain (0.0f);
    display.setCutoff (32.0f * 256.0f);
    DisplayMessageCounter listener;
    display.addChangeListener (&listener);

    // With the equaliser type a vertical drag changes the gain where the other types change the
    // resonance. Q therefore stays at 2.3, the entry for step 2.
    dragControlPoint (display, 0.0f, -10.0f);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.count >= 1; }, std::chrono::seconds (10)));
    EXPECT_EQ (display.lastMessage, juce::String (MultimodeFilterComponent::levelMovedMessage))
        << "an upward move names only the gain";
    EXPECT_FLOAT_EQ (display.gain, 10.0f);
    EXPECT_FLOAT_EQ (display.resonance, 2.0f);
    EXPECT_FLOAT_EQ (display.q, 2.3f);
    releaseControlPoint (display);
    display.removeChangeListener (&listener);
}

TEST_F (FilterResponseDisplays, DisabledDisplayIgnoresDrags)
{
    juce::Component parent;
    MultimodeFilterComponent display;
    parent.addAndMakeVisible (display);
    display.setSize (128, 128);
    display.setCutoff (64.0f * 256.0f);
    // Only the parent is disabled: in JUCE a component counts as enabled only if its parents are
    // too. A drag that got through would leave the cutoff at 74, and the short wait gives a late
    // message time to show up.
    parent.setEnabled (false);
    DisplayMessageCounter listener;
    display.addChangeListener (&listener);

    dragControlPoint (display, 10.0f, 0.0f);
    fhtest::pumpFor (std::chrono::milliseconds (50));
    EXPECT_EQ (listener.count, 0);
    EXPECT_FLOAT_EQ (display.cutoff, 64.0f);
    releaseControlPoint (display);
    display.removeChangeListener (&listener);
}

TEST_F (FilterResponseDisplays, MasterMixCoefficientsByType)
{
    MasterFilterComponent display;
    display.setSize (200, 100);
    EXPECT_EQ (display.filterType, 13);
    EXPECT_EQ (display.c2, 0.0);
    EXPECT_TRUE (display.responsePath.isEmpty());

    display.setFilterType (12);   // double notch; resonance 0 gives Q 0.1
    EXPECT_FLOAT_EQ (display.q, 0.1f);
    EXPECT_DOUBLE_EQ (display.t0, 1.0);
    EXPECT_NEAR (display.t1, -0.1, 1e-6);
    EXPECT_NEAR (display.t2, 5.8, 1e-6);
    EXPECT_NEAR (display.t3, -0.1, 1e-6);
    EXPECT_DOUBLE_EQ (display.t4, 1.0);

    // Types without a mix keep the previous coefficients.
    for (int type : { 8, 9, 10 })
    {
        // 4 and 8 are still the double notch's values, so what these types leave in the
        // coefficients depends on the type chosen before them.
        display.setFilterType (type);
        EXPECT_EQ (display.c1, 4.0) << type;
        EXPECT_EQ (display.c4, 8.0) << type;
    }

    display.setFilterType (17);
    display.setResonance (127.0f);
    EXPECT_FLOAT_EQ (display.q, 1.995f);
    // Changing the type looks up the stored resonance of 127 again in the new type's table, so Q
    // changes without another setResonance.
    display.setFilterType (11);
    EXPECT_FLOAT_EQ (display.q, 1.0f);
    display.setFilterType (14);
    EXPECT_FLOAT_EQ (display.q, 1.991f);
}

TEST_F (FilterResponseDisplays, MasterResponseAtChosenFrequencies)
{
    MasterFilterComponent display;
    display.setSize (200, 100);
    display.setCutoff (64.0f * 256.0f);
    display.setFilterType (13);
    // The arguments are a pixel and the width it belongs to, so 100 of 200 is the middle, where
    // cutoff 64 lies. As in the curve functions, positive is attenuation: full resonance turns
    // 1.76 dB of loss there into a boost of 20.46 dB.
    EXPECT_NEAR (display.computeResponse (0.0f, 200.0f), -0.01673f, 1e-4f);
    EXPECT_NEAR (display.computeResponse (100.0f, 200.0f), 1.76091f, 1e-4f);
    display.setResonance (127.0f);
    EXPECT_NEAR (display.computeResponse (100.0f, 200.0f), -20.45757f, 1e-3f);
    display.setResonance (0.0f);
    display.setFilterType (16);
    EXPECT_NEAR (display.computeResponse (150.0f, 200.0f), 42.71893f, 1e-3f);
    display.setFilterType (14);
    EXPECT_NEAR (display.computeResponse (50.0f, 200.0f), 20.91115f, 1e-3f);
    EXPECT_FALSE (display.responsePath.isEmpty());
}

TEST_F (FilterResponseDisplays, MasterDragMovesCutoffAndResonance)
{
    MasterFilterComponent display;
    display.setSize (256, 128);   // half a step per pixel sideways
    display.setFilterType (17);
    display.setCutoff (40.0f * 256.0f);
    display.setResonance (10.0f);
    DisplayMessageCounter listener;
    display.addChangeListener (&listener);

    // 40 pixels at half a step each move the cutoff from 40 to 60, and 15 upward take the
    // resonance from 10 to 25. That is 10 past the breakpoint 15, so Q lies 10/16 of the way from
    // 1.1 to 1.3, at 1.225.
    dragControlPoint (display, 40.0f, -15.0f);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.count >= 2; }, std::chrono::seconds (10)));
    EXPECT_FLOAT_EQ (display.cutoff, 60.0f);
    EXPECT_FLOAT_EQ (display.resonance, 25.0f);
    EXPECT_FLOAT_EQ (display.q, 1.1f + 0.2f * 10.0f / 16.0f);
    releaseControlPoint (display);
    display.removeChangeListener (&listener);
}

TEST_F (FilterResponseDisplays, MasterOffDrawsAFlatLine)
{
    MasterFilterComponent display;
    display.setSize (100, 60);
    display.setFilterType (MasterFilterComponent::offType);
    const auto image = uitest::render (display);
    const auto bright = lookAndFeel.getHueColours (9).bright.getARGB();
    // The line runs through the middle of the 60-pixel height. The second pixel, 20 above it, has
    // to show the background, so a display filled with the bright colour would fail.
    EXPECT_TRUE (uitest::nearColour (uitest::pixel (image, 50, 30), bright, 4));
    EXPECT_TRUE (
        uitest::nearColour (uitest::pixel (image, 50, 10), lookAndFeel.getHueColours (9).darkest.getARGB(), 2));
}
