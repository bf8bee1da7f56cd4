/*
 * Builds a track's amp section from an envelope row plus knobs, send dials and an effects switch,
 * and ties them to the sound's parameters. Edits leave through the panel's writer, the row's
 * included, while device values come back through the bindings made in setParameterIds. The height
 * is divided by upperHeight: layOutRow arranges the row in the upper part, and resized places the
 * other controls in a part of equal height at the foot. Both hand out width from left to right and
 * clamp sizes at zero, because layout also runs before the panel has a size.
 */
#include "ui/panels/amp/AmpEnvelopePanel.h"

#include "model/tables/ParameterIds.h"
#include "ui/panels/track/FilterEnvelopeRow.h"

#include <algorithm>

namespace
{
using Row = AmpEnvelopeRow;

// Equal to 127 << 8, so the sends end at the same device value as step 127 of the envelope's hold
// and decay.
constexpr double sendMaximum = 32512.0;
// The order must match the Caption enum, whose values index the captions.
const char* const ampCaptionTexts[] = { "Volume", "Pan", "Delay Send", "Reverb Send", "Routing", "FX Block" };

// One column of the envelope row: caption, value box and bar, and where the
// column has one, a toggle with its caption and dash in its rightmost 28 pixels.
struct RowColumn
{
    SmallLabel* caption;
    juce::Component* box;
    juce::Component* bar;
    SmallLabel* toggleCaption = nullptr;
    juce::Component* toggle = nullptr;
    juce::Component* dash = nullptr;
    // Length of the dash, which runs leftwards from the toggle's left edge.
    int dashLength = 0;
};

constexpr int toggleWidth = 28;

// The width left for the columns of a row, each taking at most what it wants.
struct WidthLeft
{
    int rest;

    // Never returns a negative width and never more than is left. With 100 left, two requests for
    // 72 give 72 and then 28, and later ones give 0.
    int take (int wanted)
    {
        const int taken = std::max (0, std::min (rest, wanted));
        rest -= taken;
        return taken;
    }
};

// x, used width of the column, the box's x and width; y0 the row's top, g the column's height.
void placeColumn (const RowColumn& column, int x, int used, int boxX, int boxWidth, int y0, int g)
{
    used = std::max (0, used);
    int captionWidth = used;
    if (column.toggle != nullptr)
    {
        // The toggle's strip is taken off the right first: a used width of 100 leaves 72 for the
        // caption, and the 16 pixel toggle starts at x + 78. Below 28 the caption vanishes and the
        // toggle's caption shrinks to the used width.
        captionWidth = std::max (0, used - toggleWidth);
        const int toggleArea = x + captionWidth;
        const int toggleX = toggleArea + (toggleWidth - 16) / 2;
        const int toggleY = y0 + 12 + (24 - 8) / 2 - 2;
        column.toggleCaption->setBounds (toggleArea, y0, std::min (used, toggleWidth), 12);
        column.toggle->setBounds (toggleX, toggleY, 16, 8);
        column.dash->setBounds (toggleX - column.dashLength, toggleY + 4, column.dashLength, 1);
    }
    column.caption->setBounds (x, y0, captionWidth, 12);
    // The bar is centred under the caption, not under the whole column. With g = 40 the box spans
    // 12 to 32 below y0 and the bar 30 to 38, so they overlap by two pixels.
    column.bar->setBounds (x + (captionWidth - 24) / 2, y0 + g - 2 - 8, 24, 8);
    column.box->setBounds (boxX, y0 + 12, std::max (0, boxWidth), std::max (0, g - 20));
}
}   // namespace

// Paint and resized both take the split from here, which keeps the painted background and the
// row's bounds in step.
int AmpEnvelopePanel::upperHeight (int panelHeight)
{
    return std::min (panelHeight, FilterEnvelopeRow::upperHalfHeight (panelHeight));
}

// The row's constructor already runs the layout through updateModeVisibility, before the knobs and
// dials below it are built. That is why layOutRow is static and touches only the row it is given.
// In the Config, 1 makes mode 0 the hold mode and the higher modes the sustain ones, and the two
// false flags leave the drawing upright and writing at once.
AmpEnvelopePanel::AmpEnvelopePanel (PanelContextIfc& context, MachineDataObject* sound, int trackIndex)
    : ParameterPanel (context, sound, trackIndex),
      envelope (Row::Config { 1, false, false, &AmpEnvelopePanel::layOutRow },
                std::make_unique<TrackAmpModeButtonGroup>(), *this),
      volume (std::make_unique<UniHighResKnob> (juce::translate ("Amp"))),
      delaySend (std::make_unique<CircleSlider> (true)),
      reverbSend (std::make_unique<CubeSlider> (true)),
      pan (juce::translate ("Pan"))
{
    addAndMakeVisible (envelope);

    addCaptions (captions, ampCaptionTexts);

    delaySend->setTooltip (juce::translate ("Sets the signal level that will be sent to the Delay effect."));
    reverbSend->setTooltip (juce::translate ("Sets the signal level that will be sent to the Reverb effect."));
    for (DialSlider* dial : { static_cast<DialSlider*> (delaySend.get()), static_cast<DialSlider*> (reverbSend.get()) })
    {
        dial->setRange (0.0, sendMaximum, 0.01);
        dial->referToValue (preferences.getSliderMouseWheelValue());
        addAndMakeVisible (*dial);
    }

    volume->setTooltip (
        juce::translate ("Sets the volume of the sound. This parameter is separate from the Track gain level."));
    pan.setTooltip (juce::translate ("Positions the Sound in the stereo field."));
    for (BaseKnob* knob : { static_cast<BaseKnob*> (volume.get()), static_cast<BaseKnob*> (&pan) })
    {
        knob->referToValue (preferences.getSliderMouseWheelValue());
        addAndMakeVisible (*knob);
    }

    // The handler flips the switch itself, so the written value follows from the old state: on
    // before means off now and 256, off before means on now and 0.
    fxToggle.onClick = [this] {
        const bool wasOn = fxToggle.getToggleState();
        fxToggle.setToggleState (! wasOn, juce::dontSendNotification);
        // 0 routes the track through the effects block.
        writeFromGui (Sound_AmpPrePost, wasOn ? 256 : 0);
    };
    addAndMakeVisible (fxToggle);
}

AmpEnvelopePanel::~AmpEnvelopePanel()
{
    // The bindings refer to controls that are members of this class and are destroyed before the
    // base class, so they have to go while those controls still exist.
    releaseBindings();
    fxToggle.onClick = nullptr;
}

void AmpEnvelopePanel::setParameterIds()
{
    // Listed in the order of AmpEnvelopeRow::Field. The identifiers must be set before the row's
    // bindings are made, because makeBinding looks them up.
    envelope.setIdentifiers ({ Sound_AmpAttack, Sound_AmpHold, Sound_AmpDecay, Sound_AmpSustain, Sound_AmpRelease,
                               Sound_AmpMode, Sound_EnvReset });

    // Drops the bindings of an earlier call, so that calling again does not bind a control twice.
    releaseBindings();
    auto rowBinding = [this] (Row::Field field) { addBinding (envelope.makeBinding (field, *this)); };

    // In the order a right click tests them; hidden controls are passed over.
    rowBinding (Row::attack);
    rowBinding (Row::hold);
    rowBinding (Row::decay);
    addBinding (std::make_unique<DialBinding> (*delaySend, Sound_AmpDelaySend, ControlKind::fine, true, *this));
    addBinding (std::make_unique<DialBinding> (*reverbSend, Sound_AmpReverbSend, ControlKind::fine, true, *this));
    auto volumeBinding = std::make_unique<UniFineKnobBinding> (*volume, Sound_AmpVolume, 0, *this);
    volumeBinding->setLightsOnEdit (false);
    addBinding (std::move (volumeBinding));
    auto panBinding = std::make_unique<KnobBinding> (pan, Sound_AmpPan, ControlKind::bipolar, *this);
    panBinding->setLightsOnEdit (false);
    addBinding (std::move (panBinding));
    rowBinding (Row::sustain);
    rowBinding (Row::release);
    rowBinding (Row::mode);
    rowBinding (Row::reset);
    // The empty list leaves the switch without a right-click target, and the null function means
    // it takes no default. The test v == 0 mirrors the click handler, which writes 0 for on.
    addBinding (std::make_unique<PanelFunctionBinding> (
        Sound_AmpPrePost, std::vector<juce::Component*> {},
        [this] (int v) { fxToggle.setToggleState (v == 0, juce::dontSendNotification); }, nullptr, *this));

    watch ({ Sound_AmpAttack, Sound_AmpHold, Sound_AmpDecay, Sound_AmpVolume, Sound_AmpDelaySend, Sound_AmpReverbSend,
             Sound_AmpPan, Sound_AmpPrePost, Sound_AmpSustain, Sound_AmpRelease, Sound_AmpMode, Sound_EnvReset });
    // Comes after the bindings, since they carry the functions that hand each field its default.
    applyDefaults();
    envelope.updateModeVisibility();
    start();
}

void AmpEnvelopePanel::paint (juce::Graphics& g)
{
    ParameterPanel::paint (g);
    const int t = upperHeight (getHeight());
    g.setColour (FilterEnvelopeRow::boxColour (hue));
    // With an upper height of 200 the fill runs from y = 8 to 196, four pixels further down than
    // the 8 pixel margin at the top would give.
    g.fillRect (8, 8, std::max (0, getWidth() - 16), std::max (0, t - 16) + 4);
}

// Works from the bottom up: the value columns get at most 44 pixels at the foot, and the title,
// mode buttons and drawing share what is left. A row of 300 by 200 gives a = 284, e = 184, q = 44,
// y0 = 148, g = 40 and u = 268.
void AmpEnvelopePanel::layOutRow (AmpEnvelopeRow& row)
{
    const int a = std::max (0, row.getWidth() - 16);
    const int e = std::max (0, row.getHeight() - 16);
    const int q = std::min (e, 44);
    const int y0 = 8 + e - q;
    const int g = std::max (0, q - 4);
    const int u = std::max (0, a - 16);

    const RowColumn attackColumn { &row.getCaption (Row::attack), &row.getBox (Row::attack),
                                   &row.getBar (Row::attack),     &row.getCaption (Row::reset),
                                   &row.getResetToggle(),         &row.getDash (Row::resetDash) };
    const RowColumn decayColumn {
        &row.getCaption (Row::decay), &row.getBox (Row::decay), &row.getBar (Row::decay),
        &row.getInfCaption(),         &row.getDecayToggle(),    &row.getDash (Row::decayDash)
    };
    auto withDash = [] (RowColumn column, int length) {
        column.dashLength = length;
        return column;
    };

    int x = 16;
    WidthLeft widthLeft { u };
    auto take = [&widthLeft] (int wanted) { return widthLeft.take (wanted); };

    if (! row.showsSustain())
    {
        // Without sustain, three columns share the width evenly: u = 268 gives 89 each. Hold and
        // decay use four pixels less than they take, which leaves a gap at their right.
        const int t = u / 3;
        const int w1 = take (t);
        placeColumn (withDash (attackColumn, 20), x, w1, x, w1 - toggleWidth, y0, g);
        x += w1;
        const int w2 = take (t);
        const int used2 = std::max (0, w2 - 4);
        // The box is inset by 7 on both sides of the caption's width: 85 used pixels leave 57
        // beside the toggle, and the box gets 43 of them.
        placeColumn (withDash ({ &row.getCaption (Row::hold), &row.getBox (Row::hold), &row.getBar (Row::hold),
                                 &row.getNoteCaption(), &row.getHoldToggle(), &row.getDash (Row::holdDash) },
                               18),
                     x, used2, x + 7, used2 - toggleWidth - 14, y0, g);
        x += w2;
        const int w3 = take (t);
        const int used3 = std::max (0, w3 - 4);
        placeColumn (withDash (decayColumn, 18), x, used3, x + 9, used3 - toggleWidth - 18, y0, g);
    }
    else
    {
        // With sustain the columns have fixed widths, 232 in total, and extra width stays empty at
        // the right. When the row is narrower the last columns lose first: u = 200 leaves 12 for
        // release, whose box then has no width.
        const int w1 = take (72);
        placeColumn (withDash (attackColumn, 16), x, w1, x, w1 - toggleWidth, y0, g);
        x += w1;
        const int w2 = take (72);
        placeColumn (withDash (decayColumn, 16), x, w2, x + 9, w2 - toggleWidth - 18, y0, g);
        x += w2;
        for (auto field : { Row::sustain, Row::release })
        {
            const int w = take (44);
            placeColumn ({ &row.getCaption (field), &row.getBox (field), &row.getBar (field) }, x, w, x + 9, w - 18, y0,
                         g);
            x += w;
        }
    }

    // Above the envelope row: title, mode buttons, the drawings.
    const int left = e - q;
    // The title is served first, then the mode buttons' strip, and the drawing gets the rest. With
    // left = 140 these are 20, 28 and, after a margin of 8 above and below, 76 pixels.
    const int titleHeight = std::min (left, 20);
    const int strip = std::min (left - titleHeight, 28);
    row.getTitle().setBounds (8, 8, a, titleHeight);
    row.getModeGroup().setBounds (8 + (a - 52) / 2, 8 + titleHeight + (strip - 20) / 2, 52, 20);
    const juce::Rectangle<int> graphArea (16, 8 + titleHeight + strip + 8, std::max (0, a - 16),
                                          std::max (0, left - titleHeight - strip - 16));
    // Both drawings get the same bounds, as only one is visible at a time.
    row.getHoldGraph().setBounds (graphArea);
    row.getSustainGraph().setBounds (graphArea);
}

void AmpEnvelopePanel::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    const int t = upperHeight (height);
    envelope.setBounds (0, 0, width, t);

    // The lower controls use a block as high as the upper part, measured from the panel's foot. At
    // 300 by 400 with t = 200 this gives areaY = 208, w = 284, h = 184 and c = 94.
    const int areaY = height - t + 8;
    const int w = std::max (0, width - 16);
    const int h = std::max (0, t - 16);
    const int c = w / 3;

    // Bottom row: pan, volume, the routing switch.
    const int r = std::min (h, 96);
    const int rowY = areaY + h - r;
    const int captionHeight = std::min (r, 20);
    int x = 8;
    WidthLeft widthLeft { w };
    auto take = [&widthLeft] (int wanted) { return widthLeft.take (wanted); };
    const int w1 = take (c);
    captions[panCaption].setBounds (x, rowY, w1, captionHeight);
    pan.setBounds (x, rowY + captionHeight, w1, std::min (r - captionHeight, 56));
    x += w1;
    const int w2 = take (c);
    captions[volumeCaption].setBounds (x, rowY, w2, captionHeight);
    volume->setBounds (x, rowY + captionHeight, w2, std::min (r - captionHeight, 58));
    x += w2;
    const int w3 = take (c);
    const int routingHeight = std::max (0, r - 20);
    const int labelHeight = std::min (routingHeight, 12);
    // The FX caption is placed from the bottom and the routing caption from the top, and the
    // switch fills the space between. With rowY = 296 and r = 96 the switch runs from 315 to the
    // FX caption at 358.
    const int fxCaptionY = rowY + routingHeight - 2 - labelHeight;
    captions[routingCaption].setBounds (x, rowY, w3, labelHeight);
    captions[fxBlockCaption].setBounds (x, fxCaptionY, w3, labelHeight);
    const int toggleY = rowY + labelHeight + 7;
    fxToggle.setBounds (x, toggleY, w3, std::max (0, fxCaptionY - toggleY));

    // The sends, centred above the bottom row.
    const int above = h - r;
    const int s = std::min (above, 96);
    // The sends keep their size when space is short. The 96 pixel block is centred on the s pixels
    // just above the bottom row, so s = 88 moves it up by 4 and lets it overhang equally at both
    // ends.
    const int y = areaY + above - s + (s - 96) / 2;
    const int x0 = (w - 2 * c) / 2 + 8;
    captions[delayCaption].setBounds (x0, y, c, 20);
    delaySend->setBounds (x0, y + 20, c, 59);
    captions[reverbCaption].setBounds (x0 + c, y, c, 16);
    // The caption and dial heights differ from the delay's, yet both dials end at y + 79.
    reverbSend->setBounds (x0 + c + (c - 56) / 2, y + 19, 56, 60);
}
