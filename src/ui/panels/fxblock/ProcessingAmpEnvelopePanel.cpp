/*
 * Builds the amp page of the effects block from a shared envelope row and four controls of its
 * own, and ties them to the parameters of the effects object. The constructor only creates, labels
 * and shows the controls; setParameterIds then gives the row its identifiers, makes one binding
 * per control, registers the watches and starts the panel. Layout is split in two: resized gives
 * the row the upper part and places the knobs below it, while the row's inside is placed by
 * layOutRow, which the row receives as a function pointer in its configuration.
 */
#include "ui/panels/fxblock/ProcessingAmpEnvelopePanel.h"

#include "model/tables/ParameterIds.h"
#include "ui/panels/amp/AmpEnvelopePanel.h"
#include "ui/panels/track/FilterEnvelopeRow.h"

#include <algorithm>

namespace
{
using Row = AmpEnvelopeRow;

constexpr double sendMaximum = 32512.0;
// In the order of the Caption enum, which indexes the labels these texts are paired with. A
// caption added or moved in one has to move in the other.
const char* const fxAmpCaptionTexts[] = { "Volume", "Delay Send", "Balance", "Envelope Depth" };
constexpr const char* stereoHelp = "Positions the Sound in the stereo field.";

// The eleven labels that follow the envelope bit: eight belong to the row and three to the panel.
// The volume caption is left out because it follows a bit of its own. The pointers are not owned,
// so the row and the array must outlive whoever holds them.
std::vector<SmallLabel*> envelopeCaptions (Row& row, std::array<SmallLabel, 4>& own)
{
    using P = ProcessingAmpEnvelopePanel;
    return { &row.getCaption (Row::attack),  &row.getCaption (Row::hold),   &row.getCaption (Row::decay),
             &own[P::depthCaption],          &own[P::balanceCaption],       &own[P::delayCaption],
             &row.getNoteCaption(),          &row.getInfCaption(),          &row.getCaption (Row::reset),
             &row.getCaption (Row::sustain), &row.getCaption (Row::release) };
}

// Places one time or level column. Narrow rows can make a computed box width negative, so it is
// held at zero; the bar has a fixed size and needs only its top left corner.
void placeTime (Row& row, Row::Field field, juce::Rectangle<int> caption, juce::Rectangle<int> box,
                juce::Point<int> bar)
{
    row.getCaption (field).setBounds (caption);
    row.getBox (field).setBounds (box.withWidth (std::max (0, box.getWidth())));
    row.getBar (field).setBounds (bar.x, bar.y, 24, 8);
}

// A toggle with its caption and the dash that ends at its left edge.
void placeToggle (juce::Component& toggle, SmallLabel& caption, RectangleWidget& dash, juce::Rectangle<int> captionArea,
                  juce::Point<int> at, int dashLength)
{
    caption.setBounds (captionArea.withWidth (std::max (0, captionArea.getWidth())));
    toggle.setBounds (at.x, at.y, 16, 8);
    // Four down from the top of a toggle eight high, so the line meets it at half height.
    dash.setBounds (at.x - dashLength, at.y + 4, dashLength, 1);
}
}   // namespace

MasterAmpModeButtonGroup::MasterAmpModeButtonGroup() : AmpModeButtonGroup ({ "E", "?", "<" })
{
}

// Members are built in the order the header declares them, so the row and the captions exist
// before the two global-mode members at the end take pointers to their labels. Those two must stay
// declared after both.
ProcessingAmpEnvelopePanel::ProcessingAmpEnvelopePanel (PanelContextIfc& context, MachineDataObject* fx, int trackIndex)
    : ParameterPanel (context, fx, trackIndex),
      envelope (Row::Config { 2, true, true, &ProcessingAmpEnvelopePanel::layOutRow },
                std::make_unique<MasterAmpModeButtonGroup>(), *this),
      volume (std::make_unique<UniHighResKnob> (juce::translate ("Amp"))),
      delaySend (std::make_unique<CircleSlider> (true)),
      volumeGlobalMode (context, volumeBit, { &captions[volumeCaption] }),
      envelopeGlobalMode (context, envelopeBit, envelopeCaptions (envelope, captions))
{
    addAndMakeVisible (envelope);

    addCaptions (captions, fxAmpCaptionTexts);

    delaySend->setTooltip (juce::translate ("Sets the signal level that will be sent to the Delay effect."));
    delaySend->setRange (0.0, sendMaximum, 0.01);
    delaySend->referToValue (preferences.getSliderMouseWheelValue());
    addAndMakeVisible (*delaySend);

    volume->setTooltip (
        juce::translate ("Sets the volume of the sound. This parameter is separate from the Track gain level."));
    balance.setTooltip (juce::translate (stereoHelp));
    depth.setTooltip (juce::translate (stereoHelp));
    // The casts give the list one element type; the volume knob and the other two are of different
    // classes, and the loop could not deduce a type from them otherwise.
    for (BaseKnob* knob :
         { static_cast<BaseKnob*> (volume.get()), static_cast<BaseKnob*> (&balance), static_cast<BaseKnob*> (&depth) })
    {
        knob->referToValue (preferences.getSliderMouseWheelValue());
        addAndMakeVisible (*knob);
    }
}

ProcessingAmpEnvelopePanel::~ProcessingAmpEnvelopePanel()
{
    // The bindings refer to controls that are members of this class. They are released here
    // because the members are destroyed before the base class is.
    releaseBindings();
}

void ProcessingAmpEnvelopePanel::setParameterIds()
{
    // The row needs its identifiers first: makeBinding below is told only the field, not the
    // parameter.
    envelope.setIdentifiers (
        { FX_AmpAttack, FX_AmpHold, FX_AmpDecay, FX_AmpSustain, FX_AmpRelease, FX_AmpMode, FX_AmpEnvReset });

    // Drops the bindings of an earlier call, so that calling this again does not add a second set
    // for the same controls.
    releaseBindings();
    auto rowBinding = [this] (Row::Field field) { addBinding (envelope.makeBinding (field, *this)); };
    // The flag has to be set before the binding is moved away, as the pointer is null afterwards.
    auto quietKnob = [this] (std::unique_ptr<ControlBinding> binding) {
        binding->setLightsOnEdit (false);
        addBinding (std::move (binding));
    };

    // In the order a right click tests them; hidden controls are passed over.
    rowBinding (Row::attack);
    rowBinding (Row::hold);
    rowBinding (Row::decay);
    addBinding (std::make_unique<DialBinding> (*delaySend, FX_AmpDelay2Send, ControlKind::fine, true, *this));
    quietKnob (std::make_unique<UniFineKnobBinding> (*volume, FX_AmpVolume, 0, *this));
    quietKnob (std::make_unique<KnobBinding> (balance, FX_AmpBalance, ControlKind::bipolar, *this));
    quietKnob (std::make_unique<KnobBinding> (depth, FX_AmpEnvelopeDepth, ControlKind::bipolar, *this));
    rowBinding (Row::sustain);
    rowBinding (Row::release);
    rowBinding (Row::mode);
    rowBinding (Row::reset);

    watch ({ FX_AmpAttack, FX_AmpHold, FX_AmpDecay, FX_AmpVolume, FX_AmpDelay2Send, FX_AmpBalance, FX_AmpEnvelopeDepth,
             FX_AmpSustain, FX_AmpRelease, FX_AmpMode, FX_AmpEnvReset });
    // The defaults come before the visibility update, so the row is arranged for the mode they
    // leave. Starting comes last, once bindings and watches are complete.
    applyDefaults();
    envelope.updateModeVisibility();
    start();
}

void ProcessingAmpEnvelopePanel::paint (juce::Graphics& g)
{
    ParameterPanel::paint (g);
    const int h = AmpEnvelopePanel::upperHeight (getHeight());
    g.setColour (FilterEnvelopeRow::boxColour (hue));
    // The box keeps a height of at least 4. With h = 200 it is 184 + 4 = 188 high and ends at y =
    // 196, just inside the row's lower edge.
    g.fillRect (8, 8, std::max (0, getWidth() - 16), std::max (0, h - 16) + 4);
}

// Coordinates are the row's own. The lower controls hang from the bottom edge, so extra height
// goes to the drawings. Boxes, toggles and dashes share the centre line h - 30: a box covers h -
// 40 to h - 20 and a toggle h - 34 to h - 26.
void ProcessingAmpEnvelopePanel::layOutRow (AmpEnvelopeRow& row)
{
    const int w = row.getWidth();
    const int h = row.getHeight();
    const int captionY = h - 52;
    const int boxY = h - 40;
    const int barY = h - 22;
    const int toggleY = h - 34;

    row.getTitle().setBounds (8, 8, std::max (0, w - 16), 20);
    row.getModeGroup().setBounds (8 + (w - 16 - 80) / 2, 32, 80, 20);
    // Ends at 64 + h - 124 = h - 60, which leaves 8 pixels above the captions.
    const juce::Rectangle<int> graphs (16, 64, std::max (0, w - 32), std::max (0, h - 124));
    row.getHoldGraph().setBounds (graphs);
    row.getSustainGraph().setBounds (graphs);

    if (! row.showsSustain())
    {
        // Three equal columns. For w = 400, t is 128 and they start at 8, 136 and 264. Each toggle
        // starts 20 before its column's end, at 116, 244 and 372.
        const int t = std::max (0, w - 16) / 3;
        const int x2 = t + 8;
        const int x3 = 2 * t + 8;
        placeTime (row, Row::attack, { 8, captionY, t - 24, 12 }, { 8, boxY, t - 24, 20 }, { 8 + (t - 48) / 2, barY });
        placeToggle (row.getResetToggle(), row.getCaption (Row::reset), row.getDash (Row::resetDash),
                     { t - 20, captionY, 32, 12 }, { t - 12, toggleY }, 16);
        // The box is inset by 7 on both sides of the caption's width, and the bar is centred under
        // it: with t = 128 the caption spans 136 to 240, the box 143 to 233 and the bar 176 to
        // 200.
        placeTime (row, Row::hold, { x2, captionY, t - 24, 12 }, { t + 15, boxY, t - 38, 20 },
                   { x2 + (t - 48) / 2, barY });
        placeToggle (row.getHoldToggle(), row.getNoteCaption(), row.getDash (Row::holdDash),
                     { x2 + t - 24, captionY, 24, 12 }, { x2 + t - 20, toggleY }, 15);
        placeTime (row, Row::decay, { x3, captionY, t - 24, 12 }, { x3 + 9, boxY, t - 42, 20 },
                   { x3 + (t - 48) / 2, barY });
        placeToggle (row.getDecayToggle(), row.getInfCaption(), row.getDash (Row::decayDash),
                     { x3 + t - 24, captionY, 24, 12 }, { x3 + t - 20, toggleY }, 16);
        return;
    }

    // Four columns at fixed positions, whatever the row's width; the last one ends at x = 224.
    // Hold has no column here, so its controls keep the bounds they had.
    placeTime (row, Row::attack, { 8, captionY, 44, 12 }, { 8, boxY, 44, 20 }, { 18, barY });
    placeToggle (row.getResetToggle(), row.getCaption (Row::reset), row.getDash (Row::resetDash),
                 { 48, captionY, 28, 12 }, { 54, toggleY }, 11);
    placeTime (row, Row::decay, { 72, captionY, 44, 12 }, { 81, boxY, 26, 20 }, { 82, barY });
    placeToggle (row.getDecayToggle(), row.getInfCaption(), row.getDash (Row::decayDash), { 116, captionY, 20, 12 },
                 { 118, toggleY }, 11);
    placeTime (row, Row::sustain, { 136, captionY, 44, 12 }, { 145, boxY, 26, 20 }, { 146, barY });
    placeTime (row, Row::release, { 180, captionY, 44, 12 }, { 189, boxY, 26, 20 }, { 190, barY });
}

void ProcessingAmpEnvelopePanel::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    const int h = AmpEnvelopePanel::upperHeight (height);
    envelope.setBounds (0, 0, width, h);

    const int t = std::max (0, width - 16) / 3;
    // The lowest 96 pixels of the lower half, and the 96 above them.
    const int y1 = std::max (height - h + 8, height - 104);
    // For a height of 400 and h = 200, y1 is 296 and y2 is max (208, 200) = 208. The first term
    // keeps both rows from climbing higher when the panel is short.
    const int y2 = std::max (height - h + 8, height - 200);
    captions[balanceCaption].setBounds (16, y1, std::max (0, t - 16), 12);
    balance.setBounds (8, y1 + 20, t, 56);
    captions[volumeCaption].setBounds (t + 18, y1, std::max (0, t - 20), 12);
    volume->setBounds (t + 8, y1 + 20, t, 58);
    // The caption has a fixed width and is centred over its knob: with t = 128 the knob spans 264
    // to 392 and the caption 289 to 367.
    captions[depthCaption].setBounds (2 * t + 8 + (t - 78) / 2, y1, 78, 12);
    depth.setBounds (2 * t + 8, y1 + 20, t, 56);
    captions[delayCaption].setBounds (t + 12, y2, std::max (0, t - 8), 12);
    delaySend->setBounds (t + 8, y2 + 20, t, 59);
}
