/*
 * Tests the knob family: ranges, dragging, typed text, resetting to the default, the placing of
 * labels and drawing. Values come in by two routes that the tests keep apart: the user's gestures
 * and typing, which reach listeners once, and setKnobValue, which reaches them only when asked to
 * notify and is ignored during a drag. Many tests run the same steps on every entry of
 * integerKnobs, while the finer knobs are also checked for how their raw values turn into text and
 * back. Labels are typed into by setting their text with a notification, and once through the real
 * text editor.
 */
#include "KnobTestSupport.h"

#include "ui/widgets/FormatHighResValue256.h"
#include "ui/widgets/knobs/FadeSlider.h"
#include "ui/widgets/knobs/HighResKnobs.h"
#include "ui/widgets/knobs/LeadingInteger.h"
#include "ui/widgets/knobs/ListKnob.h"
#include "ui/widgets/knobs/OscillatorConfigComponent.h"

#include <memory>

namespace
{
using namespace uitest;

class KnobTest : public LookAndFeelTest
{
protected:
    template <typename Knob>
    void attach (Knob& knob)
    {
        knob.addListener (&recorder);
        knob.setBounds (0, 0, 60, 70);
    }

    // A fixture member outlives the knobs, which are locals of the test bodies.
    KnobRecorder recorder;
};

// Every integer knob of the family, built fresh per case.
struct KnobMaker
{
    const char* name;
    // A factory rather than a knob: each case gets untouched state, and no component is created
    // while static objects are being set up.
    std::function<std::unique_ptr<BaseKnob>()> make;
};

// RangesAtConstruction matches its table to this list by index, so a new entry or a changed order
// here needs the same change there. TypedValuesUseTheLeadingInteger finds entries by name.
const std::vector<KnobMaker> integerKnobs {
    { "BaseKnob", [] { return std::make_unique<BaseKnob> ("k"); } },
    { "UnidirectionalKnob", [] { return std::make_unique<UnidirectionalKnob> ("k"); } },
    { "DuodirectionalKnob", [] { return std::make_unique<DuodirectionalKnob> ("k"); } },
    { "ListKnob",
      [] {
          return std::make_unique<ListKnob> (
              "k", 20, [] (double v) { return juce::String (v); }, nullptr);
      } },
    { "FadeSlider", [] { return std::make_unique<FadeSlider> ("k"); } },
    { "OscillatorConfigComponent", [] { return std::make_unique<OscillatorConfigComponent>(); } },
    { "HighResKnob", [] { return std::make_unique<HighResKnob> ("k"); } },
    { "UniHighResKnob", [] { return std::make_unique<UniHighResKnob> ("k"); } },
};

TEST_F (KnobTest, RangesAtConstruction)
{
    struct Case
    {
        const char* name;
        double lo, hi, step;
    };
    // An interval of 0 means the value is not snapped to steps. 32512 is 127 * 256.
    const Case cases[] = { { "BaseKnob", -128, 127, 1 },         { "UnidirectionalKnob", 0, 127, 1 },
                           { "DuodirectionalKnob", -64, 63, 1 }, { "ListKnob", 0, 20, 1 },
                           { "FadeSlider", -64, 63, 1 },         { "OscillatorConfigComponent", 0, 127, 1 },
                           { "HighResKnob", 0, 32766, 0 },       { "UniHighResKnob", 0, 32512, 0 } };
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        auto knob = integerKnobs[i].make();
        SCOPED_TRACE (cases[i].name);
        EXPECT_EQ (knob->getMinimum(), cases[i].lo);
        EXPECT_EQ (knob->getMaximum(), cases[i].hi);
        EXPECT_EQ (knob->getInterval(), cases[i].step);
        EXPECT_EQ (knob->getDoubleClickReturnValue(), 0.0);
        EXPECT_FALSE (knob->isScrollWheelEnabled());
        EXPECT_EQ (knob->highlightLevel, 0.0f);
    }
}

TEST_F (KnobTest, UserDragReachesListenersOnceDeviceValuesNever)
{
    for (const auto& maker : integerKnobs)
    {
        SCOPED_TRACE (maker.name);
        auto knob = maker.make();
        KnobRecorder rec;
        knob->addListener (&rec);
        knob->addListener (&rec);   // no duplicate
        knob->setBounds (0, 0, 60, 70);

        // Starting in the middle leaves room to move up, so the drag cannot be swallowed by the
        // end of the range.
        const double middle = (knob->getMinimum() + knob->getMaximum()) / 2.0;
        knob->setKnobValue (middle, juce::dontSendNotification);
        EXPECT_TRUE (rec.calls.empty());

        pressAndDrag (*knob, 30.0f);
        // One drag event gives one call, even though the same listener was added twice.
        ASSERT_EQ (rec.calls.size(), 1u);
        EXPECT_EQ (rec.calls[0].first, knob.get());
        EXPECT_EQ (rec.calls[0].second, knob->getValue());
        EXPECT_GT (knob->getValue(), middle);
        release (*knob);
        // The release adds no call of its own.
        EXPECT_EQ (rec.calls.size(), 1u);
        knob->removeListener (&rec);
    }
}

TEST_F (KnobTest, DeviceValueDuringDragIsDropped)
{
    UnidirectionalKnob knob ("k");
    attach (knob);
    knob.setKnobValue (10, juce::dontSendNotification);
    // Going from 0 to 10 raises the highlight, so it is cleared for the check during the drag.
    knob.highlightLevel = 0.0f;

    pressAndDrag (knob, 20.0f);
    const auto dragged = knob.getValue();
    const auto label = knob.getValueLabel().getText();
    // While the button is down the incoming value is dropped entirely: value, label and highlight
    // all stay as they are. It is not applied later either, so the test sends it again after the
    // release.
    knob.setKnobValue (100, juce::dontSendNotification);
    EXPECT_EQ (knob.getValue(), dragged);
    EXPECT_EQ (knob.getValueLabel().getText(), label);
    EXPECT_EQ (knob.highlightLevel, 0.0f);
    release (knob);

    knob.setKnobValue (100, juce::dontSendNotification);
    EXPECT_EQ (knob.getValue(), 100.0);
    EXPECT_EQ (knob.getValueLabel().getText(), "100");
    // The single call comes from the drag; neither device value adds one.
    EXPECT_EQ (recorder.calls.size(), 1u);
}

TEST_F (KnobTest, HighlightRisesWhenRawDeviceValueDiffers)
{
    UnidirectionalKnob knob ("k");
    attach (knob);
    // 200 is clamped to 127 for both value and label.
    knob.setKnobValue (200, juce::dontSendNotification);
    EXPECT_EQ (knob.getValue(), 127.0);
    EXPECT_EQ (knob.getValueLabel().getText(), "127");
    EXPECT_EQ (knob.highlightLevel, 1.0f);

    knob.highlightLevel = 0.5f;   // the raw value is compared before clamping
    knob.setKnobValue (200, juce::dontSendNotification);
    EXPECT_EQ (knob.highlightLevel, 1.0f);

    knob.highlightLevel = 0.5f;
    // 127 equals the value held, so the highlight is left at 0.5, neither raised nor cleared.
    knob.setKnobValue (127, juce::dontSendNotification);
    EXPECT_EQ (knob.highlightLevel, 0.5f);
    EXPECT_TRUE (recorder.calls.empty());
}

TEST_F (KnobTest, DeviceValueWithNotificationReachesListeners)
{
    DuodirectionalKnob knob ("k");
    attach (knob);
    // Asking for a notification makes a device value reach listeners just as a user's change does.
    knob.setKnobValue (-5, juce::sendNotificationSync);
    ASSERT_EQ (recorder.calls.size(), 1u);
    EXPECT_EQ (recorder.calls[0].second, -5.0);
}

struct TypedCase
{
    const char* name;
    const char* text;
    double expected;
};

TEST_F (KnobTest, TypedValuesUseTheLeadingInteger)
{
    // Text is parsed first and clamped to the knob's range afterwards: "64" becomes 63 and "25"
    // becomes 20 on a list of 0 to 20. Text without a leading number counts as 0, and anything
    // after the digits is ignored, so "1.5" gives 1.
    const TypedCase cases[] = {
        { "DuodirectionalKnob", "64", 63 }, { "DuodirectionalKnob", "-70", -64 },
        { "DuodirectionalKnob", "abc", 0 }, { "DuodirectionalKnob", "  -12dB", -12 },
        { "UnidirectionalKnob", "1.5", 1 }, { "UnidirectionalKnob", "+7", 7 },
        { "BaseKnob", "99999999999", 127 }, { "FadeSlider", "-30", -30 },
        { "ListKnob", "25", 20 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " '" + c.text + "'");
        // The result is dereferenced without a check, so every name in the table has to exist in
        // integerKnobs.
        const auto& maker = *std::find_if (integerKnobs.begin(), integerKnobs.end(),
                                           [&c] (const KnobMaker& m) { return juce::String (m.name) == c.name; });
        auto knob = maker.make();
        KnobRecorder rec;
        knob->addListener (&rec);
        int callbacks = 0;
        knob->onValueChange = [&callbacks] { ++callbacks; };
        // 3 lies in the range of every knob used here and differs from every expected value, so
        // each case is a real change and has to notify.
        knob->setKnobValue (3, juce::dontSendNotification);

        knob->getValueLabel().setText (c.text, juce::sendNotificationSync);
        EXPECT_EQ (knob->getValue(), c.expected);
        ASSERT_EQ (rec.calls.size(), 1u);
        EXPECT_EQ (rec.calls[0].second, c.expected);
        EXPECT_EQ (callbacks, 1);

        // No late second delivery from the slider's asynchronous notification.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_EQ (rec.calls.size(), 1u);
    }
}

TEST_F (KnobTest, LeadingIntegerParse)
{
    // The number may follow white space and a sign; parsing stops at the first other character. A
    // sign alone gives 0, and a number too large for int ends at the limit instead of wrapping
    // round.
    const std::pair<const char*, int> cases[] = { { "", 0 },
                                                  { "12", 12 },
                                                  { " \t-3x", -3 },
                                                  { "+", 0 },
                                                  { "4 5", 4 },
                                                  { "x5", 0 },
                                                  { "-99999999999", std::numeric_limits<int>::min() } };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (parseLeadingInteger (text), expected) << text;
}

TEST_F (KnobTest, DoubleClickAndAltClickReturnToDefault)
{
    for (const auto& maker : integerKnobs)
    {
        SCOPED_TRACE (maker.name);
        for (const bool alt : { false, true })
        {
            // A fresh knob for each gesture, so that the second does not start from the default
            // the first one set.
            auto knob = maker.make();
            KnobRecorder rec;
            knob->addListener (&rec);
            knob->setBounds (0, 0, 60, 70);
            // Minimum plus 7 is not 0 for any of these knobs (for example -128 + 7 = -121), so
            // returning to 0 is always a change that must be reported.
            knob->setKnobValue (knob->getMinimum() + 7, juce::dontSendNotification);
            if (alt)
                click (*knob, altLeftMouse);
            else
                knob->mouseDoubleClick (mouseEvent (*knob, leftMouse));
            EXPECT_EQ (knob->getValue(), 0.0);
            ASSERT_EQ (rec.calls.size(), 1u);
            EXPECT_EQ (rec.calls[0].second, 0.0);
        }
    }
}

TEST_F (KnobTest, DefaultOutsideTheRangeIsNotApplied)
{
    UnidirectionalKnob knob ("k");
    attach (knob);
    // The new range leaves the default of 0 outside. Both gestures then do nothing; they do not
    // move the value to the nearest end, 10.
    knob.setRange (10, 20, 1);
    knob.setKnobValue (15, juce::dontSendNotification);
    click (knob, altLeftMouse);
    knob.mouseDoubleClick (mouseEvent (knob, leftMouse));
    EXPECT_EQ (knob.getValue(), 15.0);
    EXPECT_TRUE (recorder.calls.empty());
}

TEST_F (KnobTest, RightButtonNeverChangesTheValue)
{
    for (const auto& maker : integerKnobs)
    {
        SCOPED_TRACE (maker.name);
        auto knob = maker.make();
        KnobRecorder rec;
        knob->addListener (&rec);
        knob->setBounds (0, 0, 60, 70);
        knob->setKnobValue (knob->getMinimum() + 5, juce::dontSendNotification);
        const auto before = knob->getValue();

        pressAndDrag (*knob, 30.0f, rightMouse);
        // The right button must not even begin a drag, or device values would be dropped until it
        // ended.
        EXPECT_FALSE (knob->isBeingDragged());
        release (*knob, rightMouse);
        knob->mouseDoubleClick (mouseEvent (*knob, rightMouse));
        click (*knob, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::altModifier));

        // After a left drag has ended, a right drag must not move the knob either.
        pressAndDrag (*knob, 5.0f);
        release (*knob);
        // The value is taken after the left drag, so whatever the right drag does next shows as a
        // difference.
        const auto afterLeft = knob->getValue();
        pressAndDrag (*knob, 30.0f, rightMouse);
        EXPECT_EQ (knob->getValue(), afterLeft);
        EXPECT_NE (before, -1000.0);
        // A left drag of 5 pixels may be too short to move some knobs, so a call is expected only
        // if the value changed. None of the right-button gestures may add to it.
        EXPECT_EQ (rec.calls.size(), afterLeft == before ? 0u : 1u);
    }
}

TEST_F (KnobTest, ListenerMayRemoveItselfDuringTheCall)
{
    UnidirectionalKnob knob ("k");
    struct SelfRemover : BaseKnob::Listener
    {
        void knobValueChanged (BaseKnob* k, double) override
        {
            ++calls;
            // Removes itself while the knob is still going through its listeners, which must
            // neither skip nor repeat the others.
            k->removeListener (this);
        }
        int calls = 0;
    } first, last;
    KnobRecorder middle;
    knob.addListener (&first);
    knob.addListener (&middle);
    knob.addListener (&last);
    // A null listener is accepted and must not disturb the calls that follow.
    knob.addListener (static_cast<BaseKnob::Listener*> (nullptr));

    knob.setKnobValue (5, juce::sendNotificationSync);
    knob.setKnobValue (6, juce::sendNotificationSync);
    // The first value reaches all three. By the second, first and last have gone, leaving only
    // middle with two calls.
    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (last.calls, 1);
    EXPECT_EQ (middle.calls.size(), 2u);
}

struct LabelBoundsCase
{
    int width, height, position;
    bool compact;
    juce::Rectangle<int> expected;
};

TEST_F (KnobTest, ValueLabelBounds)
{
    // The label measures 42 x 18. It is centred at x (60 - 42) / 2 = 9, and flush right at x 100 -
    // 42 = 58 with y (40 - 18) / 2 = 11. On a knob narrower than the label x goes negative: (30 -
    // 42) / 2 = -6. When compact, a height of 120 gives the same y as 70, namely 70 - 18 = 52.
    // Position 12 yields an empty rectangle.
    const LabelBoundsCase cases[] = {
        { 60, 70, 20, true, { 9, 52, 42, 18 } },   { 60, 120, 20, true, { 9, 52, 42, 18 } },
        { 60, 120, 20, false, { 9, 82, 42, 18 } }, { 60, 10, 20, true, { 9, -4, 42, 18 } },
        { 100, 40, 34, true, { 58, 11, 42, 18 } }, { 30, 40, 34, true, { -6, 11, 42, 18 } },
        { 60, 40, 36, true, { 9, 11, 42, 18 } },   { 60, 40, 12, true, {} },
    };
    for (const auto& c : cases)
    {
        UnidirectionalKnob knob ("k");
        knob.setCompact (c.compact ? 1 : 0);
        knob.setLabelPosition (c.position);
        knob.setBounds (0, 0, c.width, c.height);
        EXPECT_EQ (knob.getValueLabelBounds(), c.expected) << c.width << "x" << c.height << " at " << c.position;
        // The label component has to sit where the calculation says, not merely be reported there.
        EXPECT_EQ (knob.getValueLabel().getBounds(), c.expected);
    }

    UnidirectionalKnob knob ("k");
    knob.setLabelPosition (juce::Justification::centredRight);
    EXPECT_EQ (knob.getLabelPosition(), 34);
    // The text is aligned towards the dial: a label on the right side starts at its left edge.
    EXPECT_EQ (knob.getValueLabel().getJustificationType(), juce::Justification::centredLeft);
}

TEST_F (KnobTest, HiddenValueLabelReturnsWithEnablement)
{
    juce::Component parent;
    UnidirectionalKnob knob ("k");
    parent.addAndMakeVisible (knob);
    knob.hideValueLabel();
    EXPECT_FALSE (knob.getValueLabel().isVisible());
    knob.setEnabled (false);
    EXPECT_FALSE (knob.getValueLabel().isVisible());
    // Hiding does not last: enabling the knob shows the label again. ListKnob differs, see
    // ListKnobShowsItsText.
    knob.setEnabled (true);
    EXPECT_TRUE (knob.getValueLabel().isVisible());
}

TEST_F (KnobTest, TooltipReachesTheLabels)
{
    HighResKnob knob ("k");
    knob.setTooltip ("Sets the cutoff.");
    EXPECT_EQ (knob.getTooltip(), "Sets the cutoff.");
    EXPECT_EQ (knob.getValueLabel().getTooltip(), "Sets the cutoff.");
    // This knob has a second label of its own for the fine value, and it needs the tooltip as
    // well.
    EXPECT_EQ (knob.getOwnLabel().getTooltip(), "Sets the cutoff.");
}

TEST_F (KnobTest, HighResKnobTexts)
{
    HighResKnob knob ("k");
    // The text is (value - 16384) / 128 with two decimals: 16448 gives 64 / 128 = 0.50, and 16385
    // gives 0.0078, shown as 0.01. 16255 gives -129 / 128 = -1.0078, shown as -1.00.
    const std::pair<double, const char*> cases[] = { { 0, "-128.00" },   { 16384, "0.00" },   { 16385, "0.01" },
                                                     { 16383, "-0.01" }, { 32766, "127.98" }, { 16448, "0.50" },
                                                     { 16255, "-1.00" } };
    for (const auto& [value, text] : cases)
        EXPECT_EQ (knob.getTextFromValue (value), text) << value;

    knob.setHighResValue (16448);
    EXPECT_EQ (knob.getOwnLabel().getText(), "0.50");
    // With a scale of 1 there is no offset and 256 steps make one unit: 384 / 256 = 1.50.
    knob.scale = 1.0;
    EXPECT_EQ (knob.getTextFromValue (384), "1.50");
}

TEST_F (KnobTest, FineKnobsTypedValues)
{
    struct Case
    {
        bool uni;
        const char* text;
        double expected;
        const char* shown;
    };
    // Typed text is turned back into raw steps. On the two-sided knob "1" is 16384 + 128 = 16512,
    // while "-1" gives 16255, one step below 16384 - 128, and still reads -1.00. The one-sided
    // knob keeps fractions: 1.5 * 256 = 384. Values out of range stop at the ends, and junk counts
    // as 0.
    const Case cases[] = {
        { false, "0", 16384, "0.00" },     { false, "1", 16512, "1.00" },    { false, "-1", 16255, "-1.00" },
        { false, "500", 32766, "127.98" }, { false, "junk", 16384, "0.00" }, { true, "1.5", 384, "1.50" },
        { true, "200", 32512, "127.00" },  { true, "-4", 0, "0.00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.uni ? "uni " : "bi ") + c.text);
        std::unique_ptr<BaseKnob> knob;
        // Taken from the concrete type before the knob is moved into the base pointer. The move
        // hands over ownership only, so the address stays valid.
        juce::Label* label;
        if (c.uni)
        {
            auto k = std::make_unique<UniHighResKnob> ("k");
            label = &k->getOwnLabel();
            knob = std::move (k);
        }
        else
        {
            auto k = std::make_unique<HighResKnob> ("k");
            label = &k->getOwnLabel();
            knob = std::move (k);
        }
        KnobRecorder rec;
        knob->addListener (&rec);
        label->setText (c.text, juce::sendNotificationSync);
        EXPECT_EQ (knob->getValue(), c.expected);
        // The label is rewritten with the value actually reached, so "500" turns into 127.98.
        EXPECT_EQ (label->getText(), c.shown);
        ASSERT_EQ (rec.calls.size(), 1u);
        EXPECT_EQ (rec.calls[0].second, c.expected);
    }
}

TEST_F (KnobTest, HighResKnobDefaultIsZeroNotTheCentre)
{
    HighResKnob knob ("k");
    attach (knob);
    knob.setHighResValue (16384);
    knob.mouseDoubleClick (mouseEvent (knob, leftMouse));
    // The default is raw 0, the bottom of this knob's scale, although its text reads 0.00 at
    // 16384.
    EXPECT_EQ (knob.getValue(), 0.0);
    EXPECT_EQ (knob.getOwnLabel().getText(), "-128.00");
    EXPECT_EQ (recorder.calls.size(), 1u);
}

TEST_F (KnobTest, FineKnobDragShowsTheFineValue)
{
    UniHighResKnob knob ("k");
    attach (knob);
    knob.setHighResValue (256);
    EXPECT_EQ (knob.getOwnLabel().getText(), "1.00");
    EXPECT_TRUE (recorder.calls.empty());
    pressAndDrag (knob, 10.0f);
    release (knob);
    // The label has to follow the dragged value, which can have a fraction here because the
    // interval is 0; the cast drops it before formatting.
    EXPECT_EQ (knob.getOwnLabel().getText(), formatHighResValue256 ((int) knob.getValue()));
    EXPECT_EQ (recorder.calls.size(), 1u);
    // The fine value has its own label, so the ordinary value label stays hidden.
    EXPECT_FALSE (knob.getValueLabel().isVisible());
}

TEST_F (KnobTest, FadeShapeEnds)
{
    FadeSlider slider ("fade");
    slider.setBounds (0, 0, 30, 18 + 4);   // shape moved by (0, (22 - 18) / 2 - 2) = (0, 0)
    // At -64 the shape spans the full width of 30 and rises from y 18 to 9.
    const auto ramp = slider.makeFadeShape (-64).getBounds();
    EXPECT_NEAR (ramp.getX(), 0.0f, 0.01f);
    EXPECT_NEAR (ramp.getBottom(), 18.0f, 0.01f);
    EXPECT_NEAR (ramp.getRight(), 30.0f, 0.01f);
    EXPECT_NEAR (ramp.getY(), 9.0f, 0.01f);

    // At 63 the shape reaches only half the width, x 15, and has the same bottom edge. At 0 it is
    // flat, with no height.
    const auto falling = slider.makeFadeShape (63).getBounds();
    EXPECT_NEAR (falling.getRight(), 15.0f, 0.01f);
    EXPECT_NEAR (falling.getBottom(), 18.0f, 0.01f);
    EXPECT_NEAR (slider.makeFadeShape (0).getBounds().getHeight(), 0.0f, 0.01f);
}

TEST_F (KnobTest, OscillatorConfigPictures)
{
    struct Case
    {
        int value;
        const char* mode;
        const char* left;
        const char* right;
        bool underline;
    };
    // 79 and 80 mark an edge: 80 is within the knob's range of 0 to 127, yet gives the mode text
    // "Error" with the same glyphs and underline as 0.
    const Case cases[] = { { 0, "+", "X", "X", true },
                           { 79, "FR", ":", "W", false },
                           { 80, "Error", "X", "X", true },
                           { 22, "R", "X", ";", true },
                           { 57, "F", ":", ":", false } };
    for (const auto& c : cases)
    {
        const auto p = OscillatorConfigComponent::pictureFor (c.value);
        EXPECT_EQ (p.mode, c.mode) << c.value;
        EXPECT_EQ (p.leftGlyph, c.left) << c.value;
        EXPECT_EQ (p.rightGlyph, c.right) << c.value;
        EXPECT_EQ (p.underline, c.underline) << c.value;
    }
    OscillatorConfigComponent osc;
    EXPECT_EQ (osc.getName(), "");
}

TEST_F (KnobTest, ListKnobShowsItsText)
{
    ListKnob knob (
        "Mode", 2, [] (double v) { return juce::String ("item ") + juce::String ((int) v); }, nullptr);
    // The value goes through the function passed to the constructor, so the knob shows "item 2"
    // instead of the number.
    knob.setKnobValue (2, juce::dontSendNotification);
    EXPECT_EQ (knob.getShownText(), "item 2");
    EXPECT_FALSE (knob.getValueLabel().isVisible());
    knob.setEnabled (false);
    knob.setEnabled (true);
    // Enabling shows a hidden value label again on an ordinary knob; here it has to stay hidden,
    // or it would appear beside the list text.
    EXPECT_FALSE (knob.getValueLabel().isVisible());
}

TEST_F (KnobTest, KnobDrawsWithoutThrowingInEveryState)
{
    for (const auto& maker : integerKnobs)
    {
        auto knob = maker.make();
        knob->setBounds (0, 0, 60, 60);
        // Set by hand, so that the highlighted state is drawn without a device value having to
        // arrive first.
        knob->highlightLevel = 1.0f;
        EXPECT_TRUE (isDrawnPicture (render (*knob), 60, 60)) << "enabled, highlighted";
        knob->setEnabled (false);
        EXPECT_TRUE (isDrawnPicture (render (*knob), 60, 60)) << "disabled";
    }
}

TEST_F (KnobTest, KnobBackgroundAndRingColours)
{
    UnidirectionalKnob knob ("k");
    knob.setBounds (0, 0, 60, 60);
    knob.setKnobValue (64, juce::dontSendNotification);
    knob.highlightLevel = 1.0f;
    const auto image = render (knob);
    // The corner lies outside the dial and must show the plain background even at full highlight.
    // The expected colour is looked up through the knob, so the test follows the look and feel in
    // use.
    EXPECT_TRUE (nearColour (pixel (image, 1, 1), knob.findColour (0x2000005).getARGB()));
}
}   // namespace

namespace
{
using namespace uitest;

// Typing into the value label's editor with the keyboard, as a user does.
TEST_F (LookAndFeelTest, KnobValueTypedWithTheKeyboard)
{
    DuodirectionalKnob knob ("k");
    KnobRecorder rec;
    knob.addListener (&rec);
    knob.setBounds (0, 0, 60, 70);
    // Gives the knob a window of its own, so the editor opens on a component that is really on
    // screen.
    knob.addToDesktop (0);
    knob.setVisible (true);

    auto& label = knob.getValueLabel();
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // Clears the text the editor opened with, without sending a change message, so only the typed
    // keys count.
    editor->setText ({}, false);
    for (auto c : juce::String ("-12x"))
        editor->keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c));
    EXPECT_EQ (editor->getText(), "-12x");
    // Return ends the editing and the label disposes of its editor, so the pointer must not be
    // used after this.
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // Waits up to 10 seconds for the first call. The further 50 ms give an unwanted second call
    // time to show up before the count is checked.
    fhtest::pumpUntil ([&rec] { return ! rec.calls.empty(); }, std::chrono::seconds (10));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (knob.getValue(), -12.0);
    ASSERT_EQ (rec.calls.size(), 1u);
    EXPECT_EQ (rec.calls[0].second, -12.0);
    // The editor took the "x", but the label ends up showing only the number that was used.
    EXPECT_EQ (label.getText(), "-12");
    knob.removeFromDesktop();
}
}   // namespace
