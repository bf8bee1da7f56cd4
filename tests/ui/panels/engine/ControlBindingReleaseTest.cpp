// What a bound control shows once the user lets go of it, for every kind of
// control a binding drops device values for while it is dragged (knobs, fine
// knobs, dials, the reverb's decay): the model's value, mapped from its integer
// as a device value is, whether the device changed it during the drag or it
// holds the user's edit; the release writes nothing.
#include "../PanelTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/panels/amp/AmpEnvelopePanel.h"
#include "ui/panels/effects/ReverbPanel.h"
#include "ui/panels/machines/AnalogMachinePanels.h"
#include "ui/panels/modulation/LfoPanel.h"

#include <cmath>
#include <functional>

// A named namespace: the helpers' names recur in other files of the test
// program's batches.
namespace bindingrelease
{
using namespace paneltest;

constexpr int analogTrack = 8;   // T9
constexpr int effects = Vantu::Kit::numTracks;

float& highlightOf (juce::Slider& control)
{
    if (auto* knob = dynamic_cast<BaseKnob*> (&control))
        return knob->highlightLevel;
    if (auto* dial = dynamic_cast<DialSlider*> (&control))
        return dial->highlightLevel;
    return dynamic_cast<ReverbDecayKnob&> (control).highlightLevel;
}

// The text a fine knob's own label shows, and the text its value gives; empty
// for the other controls.
std::pair<juce::String, juce::String> fineLabelOf (juce::Slider& control)
{
    if (auto* fine = dynamic_cast<UniHighResKnob*> (&control))
        return { fine->getOwnLabel().getText(), fine->getTextFromValue (fine->getValue()) };
    if (auto* fine = dynamic_cast<HighResKnob*> (&control))
        return { fine->getOwnLabel().getText(), fine->getTextFromValue (fine->getValue()) };
    return {};
}

// One bound control on the panel that holds it in the program.
struct Case
{
    const char* what;
    bool onEffects;   // the effects block's object, else T9's sound
    juce::Identifier id;
    std::function<std::unique_ptr<ParameterPanel> (DetachedPanelContext&, MachineDataObject&)> makePanel;
    std::function<juce::Slider&(ParameterPanel&)> control;
    std::function<double (int)> shown;   // the control value of a device value
    int start;                           // the device's value before the drag
    int device;                          // the device's value during the drag
    bool fractional;                     // a drag leaves the control between two integers
};

std::unique_ptr<ParameterPanel> makeMachinePanel (DetachedPanelContext& context, MachineDataObject&)
{
    auto panel = std::make_unique<SnareDrumClassicPanel> (context, analogTrack);
    panel->setBounds (0, 0, 800, 200);
    return panel;
}

std::function<juce::Slider&(ParameterPanel&)> machineColumn (size_t column)
{
    return [column] (ParameterPanel& panel) -> juce::Slider& {
        return *dynamic_cast<juce::Slider*> (dynamic_cast<MachinePanel&> (panel).getControlComponents (column).at (0));
    };
}

std::unique_ptr<ParameterPanel> makeAmpPanel (DetachedPanelContext& context, MachineDataObject& sound)
{
    auto panel = std::make_unique<AmpEnvelopePanel> (context, &sound, analogTrack);
    panel->setParameterIds();
    panel->setBounds (0, 0, 269, 465);
    return panel;
}

std::unique_ptr<ParameterPanel> makeLfoPanel (DetachedPanelContext& context, MachineDataObject& sound)
{
    auto panel = std::make_unique<LfoPanel> (context, &sound, LfoPanel::lfoIndexFor (analogTrack, 0), analogTrack);
    panel->setParameterIds (Sound_Lfo1Speed, Sound_Lfo1Mult, Sound_Lfo1Fade, Sound_Lfo1Trig, Sound_Lfo1Start,
                            Sound_Lfo1Waveform, Sound_Lfo1Dest, Sound_Lfo1Depth);
    panel->setBounds (0, 0, 632, 115);
    return panel;
}

std::unique_ptr<ParameterPanel> makeReverbPanel (DetachedPanelContext& context, MachineDataObject&)
{
    auto panel = std::make_unique<ReverbPanel> (context, effects);
    panel->setParameterIds (FX_ReverbPreDelay, FX_ReverbDecayTime, FX_ReverbShelvingFrequency, FX_ReverbShelvingGain,
                            FX_ReverbLpFilter, FX_ReverbHpFilter, FX_ReverbVolume);
    panel->setBounds (0, 0, 700, 240);
    return panel;
}

const auto shifted = [] (int v) { return static_cast<double> (v >> 8); };
const auto unshifted = [] (int v) { return static_cast<double> (v); };

std::vector<Case> boundControls()
{
    return {
        { "knob", false, Sound_SdClassicDetune, makeMachinePanel, machineColumn (1), shifted, 0x2000, 0x1100, false },
        { "bipolar knob", false, Sound_SdClassicOscBalance, makeMachinePanel, machineColumn (2),
          [] (int v) { return static_cast<double> ((v >> 8) - 64); }, 0x4000, 0x2C00, false },
        { "tune knob", false, Sound_SdClassicTune, makeMachinePanel, machineColumn (0),
          [] (int v) { return static_cast<double> (v - 0x4000); }, 0x4000, 0x3E00, true },
        { "overdrive dial", false, Sound_SdClassicLevel, makeMachinePanel, machineColumn (7), shifted, 0x4000, 0x1100,
          true },
        { "fine knob", false, Sound_AmpVolume, makeAmpPanel,
          [] (ParameterPanel& p) -> juce::Slider& { return dynamic_cast<AmpEnvelopePanel&> (p).getVolumeKnob(); },
          unshifted, 0x3000, 0x1234, true },
        { "fine send dial", false, Sound_AmpDelaySend, makeAmpPanel,
          [] (ParameterPanel& p) -> juce::Slider& { return dynamic_cast<AmpEnvelopePanel&> (p).getDelaySend(); },
          unshifted, 0x3000, 0x0800, true },
        { "fine bipolar knob", false, Sound_Lfo1Depth, makeLfoPanel,
          [] (ParameterPanel& p) -> juce::Slider& { return dynamic_cast<LfoPanel&> (p).getDepthKnob(); }, unshifted,
          0x4000, 5000, true },
        { "reverb decay", true, FX_ReverbDecayTime, makeReverbPanel,
          [] (ParameterPanel& p) -> juce::Slider& { return dynamic_cast<ReverbPanel&> (p).getDecayKnob(); },
          [] (int v) { return static_cast<double> ((v >> 8) + 1); }, 40 * 256, 10 * 256, false },
    };
}

// T9's sound with the fixture's recorder, and the effects block with one of its own.
class ControlReleaseTest : public TrackAndEffectsTest<Case>
{
protected:
    ControlReleaseTest() : TrackAndEffectsTest (analogTrack) {}

    // The panel of the case, showing the device's start value.
    std::unique_ptr<ParameterPanel> showStart (const Case& c)
    {
        recorderOf (c).showFromDevice (c.id, c.start);
        auto panel = c.makePanel (context, objectOf (c));
        poll();
        return panel;
    }
};

// The device changes the parameter while the user holds the control still: the
// poll reports it once and the drag drops it. Let go, the control shows it, lit
// as a device change, and the user's value is not written back over it.
TEST_F (ControlReleaseTest, AValueTheDeviceSentDuringADragShowsOnceTheUserLetsGo)
{
    for (const auto& c : boundControls())
    {
        SCOPED_TRACE (c.what);
        auto panel = showStart (c);
        auto& control = c.control (*panel);
        ASSERT_EQ (control.getValue(), c.shown (c.start));

        edit::pressAndDrag (control, 20.0f);
        const double dragged = control.getValue();
        ASSERT_NE (dragged, c.shown (c.start));
        ASSERT_NE (dragged, c.shown (c.device));
        recorderOf (c).showFromDevice (c.id, c.device);
        poll();
        ASSERT_EQ (control.getValue(), dragged) << "the drag wins while it lasts";

        recorderOf (c).clear();
        highlightOf (control) = -0.01f;
        edit::release (control);
        poll();
        EXPECT_EQ (control.getValue(), c.shown (c.device));
        EXPECT_EQ (highlightOf (control), 1.0f) << "the device's change lights the control";
        const auto [label, text] = fineLabelOf (control);
        EXPECT_EQ (label, text) << "the fine knob's label shows its value";

        poll();
        pump();
        EXPECT_EQ (control.getValue(), c.shown (c.device));
        EXPECT_EQ (modelValue (c), c.device);
        EXPECT_TRUE (recorderOf (c).writes().empty()) << "nothing goes back to the device";
    }
}

// A drag leaves a fine control between two integers; the model holds the
// integer the drag wrote. Let go, the control shows that integer, without a
// write and without lighting what the user's own edit did not light.
TEST_F (ControlReleaseTest, ReleasingADragShowsTheModelsIntegerValueAndWritesNothing)
{
    for (const auto& c : boundControls())
    {
        SCOPED_TRACE (c.what);
        auto panel = showStart (c);
        auto& control = c.control (*panel);
        highlightOf (control) = -0.01f;

        recorderOf (c).clear();
        edit::pressAndDrag (control, 17.0f);
        ASSERT_FALSE (recorderOf (c).writes().empty());
        if (c.fractional)
        {
            ASSERT_NE (control.getValue(), std::floor (control.getValue())) << "the drag stops between two integers";
        }
        poll();   // reports the model's value, the user's edit, and the drag drops it

        const auto writes = recorderOf (c).writes().size();
        const float lit = highlightOf (control);
        edit::release (control);
        poll();
        EXPECT_EQ (control.getValue(), c.shown (modelValue (c)));
        EXPECT_EQ (highlightOf (control), lit) << "the user's own value lights nothing";
        const auto [label, text] = fineLabelOf (control);
        EXPECT_EQ (label, text) << "the fine knob's label shows its value";

        poll();
        pump();
        EXPECT_EQ (control.getValue(), c.shown (modelValue (c)));
        EXPECT_EQ (recorderOf (c).writes().size(), writes) << "the release writes nothing";
    }
}
}   // namespace bindingrelease
