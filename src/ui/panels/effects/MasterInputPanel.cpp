/*
 * Ties the external input's level, balance and two sends to the effects parameters through
 * bindings, and picks its help texts by the input's mode. That mode belongs to the settings, so a
 * separate watch reports it and calls applyStereoTexts. The constructor prepares the controls;
 * setParameterIds then adds the bindings and watches and starts the panel.
 */
#include "ui/panels/effects/MasterInputPanel.h"

#include "model/tables/ParameterIds.h"

namespace
{
struct InputTexts
{
    const char* level;
    const char* pan;
    const char* reverb;
    const char* delay;
    const char* panCaption;
};

const InputTexts stereoTexts { "Level of the stereo input signal.", "Balance of the input stereo signal.",
                               "Amount to send to the reverb effect for the external stereo input signal.",
                               "Amount to send to the delay effect for the external stereo input signal.",
                               "Balance LR" };
const InputTexts monoTexts { "Level of the external mono inputs.", "Pan for the external mono inputs.",
                             "Amount to send to the reverb effect for external mono inputs.",
                             "Amount to send to the delay effect for external mono inputs.", "Pan LR" };

constexpr int sendWidth = 58;
constexpr int sendHeight = 56;
}   // namespace

// modeWatch is the last member, so the flag and the widgets that its callback touches are built
// before it and destroyed after it.
MasterInputPanel::MasterInputPanel (PanelContextIfc& context, int track)
    : ParameterPanel (context, track, true, false),
      levelKnob (juce::translate ("Stereo Level")),
      panKnob (juce::translate ("Stereo Pan")),
      globalMode (context, globalModeBit, { &inputCaption, &panCaption, &reverbCaption, &delayCaption }),
      modeWatch (context, &context.getSettings(), [this] (const juce::Identifier& id, int value) {
          if (id == Settings_ExternalInMonoStereoMode)
          {
              stereo = value != 0;
              applyStereoTexts();
          }
      })
{
    // The stereo flag starts as true, so the stereo texts stand until the settings report a mode.
    applyStereoTexts();

    for (DialSlider* send : { static_cast<DialSlider*> (&delaySend), static_cast<DialSlider*> (&reverbSend) })
    {
        addAndMakeVisible (send);
        // 32512 is 127 * 256, the top whole step in raw units.
        send->setRange (0.0, 32512.0, 0.01);
        send->referToValue (preferences.getSliderMouseWheelValue());
    }
    for (BaseKnob* knob : { static_cast<BaseKnob*> (&levelKnob), static_cast<BaseKnob*> (&panKnob) })
    {
        addAndMakeVisible (knob);
        knob->referToValue (preferences.getSliderMouseWheelValue());
    }
    for (auto* caption : { &inputCaption, &panCaption, &reverbCaption, &delayCaption })
    {
        addAndMakeVisible (caption);
        caption->setJustificationType (juce::Justification::centredTop);
    }
}

MasterInputPanel::~MasterInputPanel()
{
    // Bindings refer to knobs and sends that are destroyed before the base class, so they are
    // released here first.
    releaseBindings();
}

void MasterInputPanel::setParameterIds()
{
    // In the order a right click tests them.
    addBinding (std::make_unique<UniFineKnobBinding> (levelKnob, FX_ExtInInputLevel, 0, *this));
    addBinding (std::make_unique<KnobBinding> (panKnob, FX_ExtInInputBalance, ControlKind::bipolar, *this));
    addBinding (std::make_unique<DialBinding> (delaySend, FX_ExtInDelaySend, ControlKind::fine, true, *this));
    addBinding (std::make_unique<DialBinding> (reverbSend, FX_ExtInReverbSend, ControlKind::fine, true, *this));

    watch ({ FX_ExtInInputLevel, FX_ExtInInputBalance, FX_ExtInDelaySend, FX_ExtInReverbSend });
    // The mode is a settings value, so it goes to the settings watch and not into the panel's own
    // list above.
    modeWatch.addIdentifiers ({ Settings_ExternalInMonoStereoMode });
    applyDefaults();
    start();
}

void MasterInputPanel::applyStereoTexts()
{
    const auto& texts = stereo ? stereoTexts : monoTexts;
    levelKnob.setTooltip (juce::translate (texts.level));
    panKnob.setTooltip (juce::translate (texts.pan));
    reverbSend.setTooltip (juce::translate (texts.reverb));
    delaySend.setTooltip (juce::translate (texts.delay));
    // The pan caption is the only caption that changes with the mode; no notification is sent,
    // since this is display only.
    panCaption.setText (juce::translate (texts.panCaption), juce::dontSendNotification);
}

void MasterInputPanel::resized()
{
    const int iw = juce::jmax (getWidth() - 8, 0);
    const int ih = juce::jmax (getHeight() - 32, 0);
    // Two equal columns: at width 208, iw is 200 and both get 100. An odd iw leaves its spare
    // pixel at the right.
    const int c1 = iw / 2;
    const int c2 = juce::jmin (iw - c1, iw / 2);

    // Each row is up to 72 high with 16 for the caption, and the upper row is served first. At
    // height 208, ih is 176: the level knob gets 32 to 88, and after a gap of 20 the lower row
    // starts at 108.
    const int a = juce::jmin (ih, 72);
    const int cap = juce::jmin (a, 16);
    const int cy = (juce::jmax (cap - 4, 0) - 14) / 2;
    inputCaption.setBounds (4 + (c1 - 60) / 2, 16 + cy, 60, 14);
    levelKnob.setBounds (4, 16 + cap, c1, a - cap);
    panCaption.setBounds (c1 + 4 + (c2 - 60) / 2, 16 + cy, 60, 14);
    panKnob.setBounds (c1 + 4, 16 + cap, c2, a - cap);

    const int g = juce::jmin (ih - a, 20);
    const int y2 = 16 + a + g;
    const int b = juce::jmin (ih - a - g, 72);
    const int cap2 = juce::jmin (b, 16);
    const int cy2 = (juce::jmax (cap2 - 4, 0) - 14) / 2;
    delayCaption.setBounds (4 + (c1 - 60) / 2, y2 + cy2, 60, 14);
    delaySend.setBounds (4, y2 + cap2, c1, b - cap2);
    reverbCaption.setBounds (c1 + 4 + (c2 - 60) / 2, y2 + cy2, 60, 14);
    // This send keeps its fixed size and is centred, while the delay send fills its cell. In a
    // column of 100 it sits 21 pixels in; in a cell lower than 56 it overlaps evenly above and
    // below.
    reverbSend.setBounds (c1 + 4 + (c2 - sendWidth) / 2, y2 + cap2 + (b - cap2 - sendHeight) / 2, sendWidth,
                          sendHeight);
}
