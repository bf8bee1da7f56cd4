/*
 * Checks that sliders switch their wheel handling on and off with a shared juce::Value, first with
 * a plain value and then with the one from GlobalPreferences. Tying a control with referToValue
 * applies the current state immediately, while later changes arrive through the message loop, so
 * tests pump before they look. A call counter on the slider tells a state that was passed on from
 * one that was there since construction.
 */
#include "UiTestSupport.h"

#include "foundation/GlobalPreferences.h"
#include "ui/widgets/MouseWheelValueChangeEnabler.h"

#include <memory>

namespace
{
// A slider whose wheel follows the shared preference, as the knobs' does.
struct WheelSlider : juce::Slider, MouseWheelValueChangeEnabler
{
    WheelSlider()
    {
        setRange (0.0, 127.0, 1.0);
        setValue (64.0, juce::dontSendNotification);
        setSize (40, 40);
        // The qualified call goes past the override below, so calls is still 0 after construction
        // and the wheel starts off, although a juce::Slider has it on by default.
        juce::Slider::setScrollWheelEnabled (false);
    }

    void setScrollWheelEnabled (bool enabled) override
    {
        ++calls;
        // The class name is required here: the unqualified name would call this override again
        // without end.
        juce::Slider::setScrollWheelEnabled (enabled);
    }

    // Hands the event straight to the slider, with a vertical movement of 0.5, so no real mouse or
    // window is involved.
    void turnWheel()
    {
        juce::MouseWheelDetails wheel { 0.0f, 0.5f, false, false, false };
        mouseWheelMove (uitest::mouseEvent (*this, {}), wheel);
    }

    int calls = 0;
};

class MouseWheelTest : public fhtest::AppTest
{
protected:
    // GoogleTest builds a new fixture for each test, so each one starts with the preference off.
    juce::Value preference { juce::var (false) };
};

TEST_F (MouseWheelTest, ControlTakesTheCurrentStateAtOnce)
{
    preference = true;
    WheelSlider slider;
    EXPECT_FALSE (slider.isScrollWheelEnabled());

    slider.referToValue (preference);
    // No messages are pumped in between, so the state must have been taken inside referToValue,
    // and with exactly one call.
    EXPECT_TRUE (slider.isScrollWheelEnabled());
    EXPECT_EQ (slider.calls, 1);
}

TEST_F (MouseWheelTest, EveryTiedControlFollowsThePreference)
{
    // Held by pointer so that it can be destroyed in the middle of the test while the other two
    // stay tied.
    auto first = std::make_unique<WheelSlider>();
    WheelSlider second, third;
    for (auto* slider : { first.get(), &second, &third })
        slider->referToValue (preference);

    preference = true;
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return second.isScrollWheelEnabled() && third.isScrollWheelEnabled(); },
                                    std::chrono::seconds (10)));
    EXPECT_TRUE (first->isScrollWheelEnabled());

    // The wheel changes the value only while the preference is on.
    second.turnWheel();
    EXPECT_NE (second.getValue(), 64.0);

    // One control going away leaves the others tied.
    first.reset();
    preference = false;
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! second.isScrollWheelEnabled() && ! third.isScrollWheelEnabled(); },
                                    std::chrono::seconds (10)));

    // The third slider is used because its wheel has not been turned yet and it still holds 64;
    // the second one has already moved.
    third.turnWheel();
    EXPECT_EQ (third.getValue(), 64.0);
}

TEST_F (MouseWheelTest, UntiedControlKeepsItsConstructionState)
{
    WheelSlider slider;
    preference = true;
    // There is no event to wait for when nothing should happen, so a short fixed time gives a
    // stray notification the chance to arrive.
    fhtest::pumpFor (std::chrono::milliseconds (50));
    EXPECT_FALSE (slider.isScrollWheelEnabled());
    EXPECT_EQ (slider.calls, 0);
}

TEST_F (MouseWheelTest, DestroyedControlLeavesOtherListenersOfTheSource)
{
    struct Counter : juce::Value::Listener
    {
        void valueChanged (juce::Value&) override { ++changes; }
        int changes = 0;
    } counter;
    preference.addListener (&counter);

    {
        // This slider lives only for the block, so its destructor has already untied it when the
        // preference changes below. The counter was registered first and must still be told.
        WheelSlider slider;
        slider.referToValue (preference);
    }

    preference = true;
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return counter.changes > 0; }, std::chrono::seconds (10)));
    // The preference is a fixture member and outlives the local counter, so the listener has to be
    // taken off before the counter goes.
    preference.removeListener (&counter);
}
// Tied to the real "SliderMouseWheel" preference, as the panels tie their knobs.
TEST_F (MouseWheelTest, ControlsFollowTheGlobalPreference)
{
    // Declared before the controls, so it is destroyed after those that are tied to its value.
    GlobalPreferences preferences (true, false);
    ASSERT_FALSE (preferences.getSliderMouseWheel());

    WheelSlider knob, slider;
    knob.referToValue (preferences.getSliderMouseWheelValue());
    slider.referToValue (preferences.getSliderMouseWheelValue());
    EXPECT_FALSE (knob.isScrollWheelEnabled());

    preferences.setSliderMouseWheel (true);
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return knob.isScrollWheelEnabled() && slider.isScrollWheelEnabled(); },
                                    std::chrono::seconds (10)));

    preferences.setSliderMouseWheel (false);
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return ! knob.isScrollWheelEnabled() && ! slider.isScrollWheelEnabled(); },
                                    std::chrono::seconds (10)));

    // A control tied while the preference is on takes it at once.
    preferences.setSliderMouseWheel (true);
    WheelSlider late;
    late.referToValue (preferences.getSliderMouseWheelValue());
    EXPECT_TRUE (late.isScrollWheelEnabled());
}
}   // namespace
