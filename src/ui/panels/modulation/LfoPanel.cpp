/*
 * Ties the controls of one LFO to its eight device parameters and to a drawing of the waveform.
 * The constructor only sets up the controls; setParameterIds must follow, since it creates the
 * bindings and names the parameters to watch. Device values come in through valueChanged and the
 * binding callbacks, and selector choices leave through writeFromGui. Shape, trigger mode and
 * start phase are also held in drawing.internalGraph, which serves as the record of the last known
 * choice, so that a selector message without a new choice writes nothing.
 */
#include "ui/panels/modulation/LfoPanel.h"

#include "model/tables/ParameterIds.h"
#include "ui/lookandfeel/HuePalette.h"
#include "ui/panels/modulation/DestinationGroups.h"
#include "ui/panels/track/TrackGroup.h"
#include "ui/widgets/formatters/ValueFormatters.h"

#include <algorithm>

namespace
{
// Same order as the Caption enum, whose values index the captions; a text moved here alone would
// label the wrong control.
const char* const lfoCaptionTexts[] = { "Speed", "Multiplier", "Start Phase", "Fade", "Destination", "Depth" };
constexpr int waveformCount = 7;
constexpr int leftColumnWidth = 162;
}   // namespace

// The effects block is tested first, so trackGroup is not asked about track 12. Any lfo other than
// 0 counts as the second one.
int LfoPanel::lfoIndexFor (int trackIndex, int lfo)
{
    if (trackIndex == Vantu::Kit::numTracks)
        return (lfo == 0 ? DestinationBoxKind::fxLfo1 : DestinationBoxKind::fxLfo2);
    if (trackGroup (trackIndex) == 2)
        return lfo == 0 ? DestinationBoxKind::lfo1Digital : DestinationBoxKind::lfo2Digital;
    return lfo == 0 ? DestinationBoxKind::lfo1Analog : DestinationBoxKind::lfo2Analog;
}

// The destination box starts with Sound_Lfo1Dest whichever LFO this is; setParameterIds then
// points it at the real identifier.
LfoPanel::LfoPanel (PanelContextIfc& contextToUse, MachineDataObject* object, int lfoIndexToUse, int trackIndex)
    : ParameterPanel (contextToUse, object, trackIndex),
      context (contextToUse),
      lfoIndex (lfoIndexToUse),
      speed (juce::translate ("Speed")),
      multiplier ("Multiplier", 23, multiplierFormatter, multiplierIconFormatter),
      startPhase (juce::translate ("Start Phase")),
      destination (contextToUse, object, Sound_Lfo1Dest, trackIndex == Vantu::Kit::numTracks),
      depth (juce::translate ("Depth"))
{
    speed.setTooltip (juce::translate ("Sets the speed of the LFO. The control is bipolar: LFO shape can be played "
                                       "backwards by using negative values."));
    startPhase.setTooltip (juce::translate ("Sets the wave phase where the LFO will start when trigged."));
    multiplier.setTooltip (
        juce::translate ("Sets LFO sync mode, and multiplies the Speed parameter by an integer factor. "
                         "Prefix (x) syncs the LFO to the tempo, while (.) lets the LFO run free."));
    depth.setTooltip (juce::translate ("Sets the amount of effect of the LFO on the targeted parameter."));
    fade.setTooltip (
        juce::translate ("Fades the LFO modulation in or out. Positive values for fade-out, negative values for "
                         "fade-in. Mid position results in no fade in/out."));
    // The knobs differ in type, and a braced list in a range-for needs one element type, hence the
    // casts.
    for (BaseKnob* knob :
         { static_cast<BaseKnob*> (&speed), static_cast<BaseKnob*> (&startPhase), static_cast<BaseKnob*> (&multiplier),
           static_cast<BaseKnob*> (&depth), static_cast<BaseKnob*> (&fade) })
    {
        knob->referToValue (preferences.getSliderMouseWheelValue());
        addAndMakeVisible (*knob);
    }
    speed.setRange (-16384.0, 16382.72, 0.01);
    multiplier.setRange (0.0, 23.0, 1.0);

    destination.setTooltip (juce::translate ("Selects LFO destination."));
    destination.setKind (lfoIndex);
    addAndMakeVisible (destination);

    drawing.playhead = true;
    drawing.internalGraph.guides = false;
    drawing.setTooltip (juce::translate ("Click and drag to change the start phase of the LFO."));
    addAndMakeVisible (drawing);

    waveform.addChangeListener (this);
    addAndMakeVisible (waveform);
    trigger.captionPlacement = RadioButtonSelector::captionHidden;
    trigger.buttonArea = { 0, 0, 33, 12 };
    trigger.gap = 0;
    trigger.addChangeListener (this);
    addAndMakeVisible (trigger);

    addCaptions (captions, lfoCaptionTexts);
}

LfoPanel::~LfoPanel()
{
    // The bindings refer to knobs that are members of this class. Members are destroyed before the
    // ParameterPanel base, so the bindings must go while their controls still exist.
    releaseBindings();
    trigger.removeChangeListener (this);
    waveform.removeChangeListener (this);
}

void LfoPanel::setParameterIds (const juce::Identifier& speedId, const juce::Identifier& multiplierId,
                                const juce::Identifier& fadeId, const juce::Identifier& triggerIdToUse,
                                const juce::Identifier& startId, const juce::Identifier& waveformIdToUse,
                                const juce::Identifier& destinationId, const juce::Identifier& depthId)
{
    triggerId = triggerIdToUse;
    startPhaseId = startId;
    waveformId = waveformIdToUse;
    destination.setDestinationId (destinationId);

    // Drops the bindings of an earlier call, so that a second call does not leave two sets on the
    // same controls.
    releaseBindings();
    // In the order a right click tests them.
    addBinding (std::make_unique<UniFineKnobBinding> (speed, speedId, speedCentre, *this, ControlKind::fine, true));
    addBinding (std::make_unique<KnobBinding> (multiplier, multiplierId, ControlKind::list, *this));
    addBinding (std::make_unique<KnobBinding> (startPhase, startPhaseId, ControlKind::unipolar, *this));
    addBinding (std::make_unique<KnobBinding> (fade, fadeId, ControlKind::bipolar, *this));
    // The box follows its device value itself.
    addBinding (std::make_unique<PanelFunctionBinding> (destinationId, std::vector<juce::Component*> { &destination },
                                                        nullptr, nullptr, *this));
    addBinding (std::make_unique<FineKnobBinding> (depth, depthId, *this));
    // The selector position sits above the low byte of the device value: 768 >> 8 gives shape 3.
    addBinding (std::make_unique<PanelFunctionBinding> (
        waveformId, std::vector<juce::Component*> { &drawing }, [this] (int v) { showWaveform (v >> 8); }, nullptr,
        *this));
    addBinding (std::make_unique<PanelFunctionBinding> (
        triggerId, std::vector<juce::Component*> { &trigger }, [this] (int v) { showTrigger (v >> 8); }, nullptr,
        *this));

    // Comes after the bindings, because all eight values are reported on the next poll and need
    // controls to go to.
    watch ({ speedId, multiplierId, fadeId, triggerId, startPhaseId, waveformId, destinationId, depthId });
    applyDefaults();
    start();
}

void LfoPanel::enableGlobalMode()
{
    // The pointers into captions stay valid because the array is a member with fixed storage, and
    // globalMode, declared last, is destroyed before it.
    globalMode = std::make_unique<GlobalModeCaptions> (context, globalModeBit,
                                                       std::vector<SmallLabel*> { &captions[0], &captions[1],
                                                                                  &captions[2], &captions[3],
                                                                                  &captions[4], &captions[5] });
}

void LfoPanel::redraw()
{
    // Needed after a change to the graph's fields; a repaint alone would draw the old path.
    drawing.internalGraph.updatePath();
    drawing.internalGraph.repaint();
    drawing.repaint();
}

void LfoPanel::showTrigger (int mode)
{
    // A mode without a button lights none; the drawing takes it all the same.
    trigger.setSelectedIndex (mode);
    // Also stops an echo: a change message from the selector arrives later, finds this same mode
    // in changeListenerCallback and is not written back to the device.
    drawing.internalGraph.triggerMode = mode;
    redraw();
}

void LfoPanel::showWaveform (int shape)
{
    // The selector has seven buttons: any other value changes nothing.
    if (! juce::isPositiveAndBelow (shape, waveformCount))
        return;
    waveform.setSelectedWaveform (shape, false);
    drawing.internalGraph.shape = shape;
    redraw();
}

// The start phase has a plain KnobBinding without a callback for the drawing, so the drawing is
// fed here: 16384 >> 8 gives 64.
void LfoPanel::valueChanged (MachineDataObject* object, const juce::Identifier& id, int value)
{
    ParameterPanel::valueChanged (object, id, value);
    if (id.isValid() && id == startPhaseId)
    {
        drawing.internalGraph.startPhase = value >> 8;
        redraw();
    }
}

void LfoPanel::writeFromGui (const juce::Identifier& id, int value)
{
    if (id.isValid() && id == startPhaseId)
    {
        drawing.internalGraph.startPhase = value >> 8;
        redraw();
    }
    ParameterPanel::writeFromGui (id, value);
}

void LfoPanel::changeListenerCallback (SafeChangeBroadcaster* source)
{
    // A switch of the buttons arrives as two messages (the previous button's
    // click off, then the new one's); the choice is written once.
    if (source == &trigger)
    {
        const int mode = trigger.selectedIndex;
        if (mode == drawing.internalGraph.triggerMode)
            return;
        writeFromGui (triggerId, ValueMapping::selectorToDevice (mode));
        drawing.internalGraph.triggerMode = mode;
        redraw();
    }
    else if (source == &waveform)
    {
        const int shape = waveform.getSelectedWaveform();
        // Equal when showWaveform has just set the selector from a device value, so nothing is
        // written back.
        if (shape == drawing.internalGraph.shape)
            return;
        drawing.internalGraph.shape = shape;
        redraw();
        writeFromGui (waveformId, ValueMapping::selectorToDevice (shape));
    }
}

void LfoPanel::paint (juce::Graphics& g)
{
    ParameterPanel::paint (g);
    g.setColour (HuePalette::shades (drawingHue).darkest);
    // The strip behind the left column is at most 168 pixels wide (184 - 16); a narrower panel
    // gets its width less 16, never below 0.
    g.fillRect (8, 8, std::max (0, std::min (getWidth(), 184) - 16), std::max (0, getHeight() - 16));
}

void LfoPanel::resized()
{
    // Most sizes are cut from what is left with std::min, so they shrink to zero in a small panel
    // instead of going negative. The examples below use a panel of 500 by 100, where w is 484 and
    // h is 84.
    const int w = std::max (0, getWidth() - 16);
    const int h = std::max (0, getHeight() - 16);

    // Left column: waveform buttons, the drawing, trigger buttons.
    const int c = std::min (w, leftColumnWidth);
    const int t = std::min (h, 20);
    const int s = std::min (h - t, 20);
    trigger.setBounds (8, 8 + h - t, c + 4, t);
    waveform.setBounds (10, 8, c + 4, s);
    // Keeps 8 pixels from both button rows: in the example it spans y 36 to 64, between waveform
    // buttons ending at 28 and trigger buttons starting at 72.
    drawing.setBounds (16, s + 16, std::max (0, c - 16), std::max (0, h - t - s - 16));

    // Right part: the destination block, then four knob columns.
    const int gap = std::min (w - c, 8);
    const int x0 = 8 + c + gap;
    const int a = w - c - gap;
    const int e = std::min (h, 6);
    const int f = std::min (h - e, 8);
    const int y = 8 + e + f;
    const int b = h - e - f;

    const int d = std::min (a, 192);
    const int l = std::max (0, d - 4);
    const int m = std::min (l, 122);
    const int r = std::min (b, 16);
    captions[destinationCaption].setBounds (x0 + 8, y, std::max (0, m - 4), 12);
    captions[depthCaption].setBounds (x0 + m + 4, y, std::max (0, l - m), 12);
    // The box keeps its size of 122 by 21. When l is below 122, the negative half difference moves
    // it left to stay centred: l of 100 gives -11.
    destination.setBounds (x0 + 4 + std::min (l - 122, 0) / 2, y + r - 13 + (b - r - 21) / 2, 122, 21);
    // In the example b is 70 and r is 16, so (70 - 16 - 61) / 2 is -3 and lifts the fixed-height
    // knob from y 35 to 32.
    depth.setBounds (x0 + 4 + m + (l - m - 40) / 2, y + r - 3 + (b - r - 61) / 2, 40, 61);

    // The example leaves 314 - 192 = 122 pixels, so each of the four columns gets 30 and two
    // pixels stay free at the right.
    const int q = std::max (0, (a - d) / 4);
    int rest = std::max (0, a - d);
    int x = x0 + d;
    const int knobTop = y + std::min (b, 20);
    const struct
    {
        Caption caption;
        juce::Component* knob;
        int height;
    } columns[] = { { startCaption, &startPhase, 59 },
                    { fadeCaption, &fade, 60 },
                    { speedCaption, &speed, 61 },
                    { multiplierCaption, &multiplier, 61 } };
    for (const auto& column : columns)
    {
        const int width = std::min (rest, q);
        rest -= width;
        captions[(size_t) column.caption].setBounds (x, y, width, 12);
        column.knob->setBounds (x, knobTop, width, std::max (0, std::min (b - (knobTop - y), column.height)));
        x += width;
    }
}
