/*
 * Drives an envelope graph together with five time boxes, their bars and three toggles, so that a
 * change in one shows in the others. Device values come in through the bindings from makeBinding
 * and are only shown, while box moves, graph drags and toggle clicks end in write, which passes
 * them to the owner's ParameterWriter. Times use the high byte of the device value. Decay and
 * release also keep a time state beside the box, which lets an "Inf" toggle switch between
 * infinite and a finite time. Identifiers must be set before bindings are made or anything is
 * written.
 */
#include "ui/panels/track/FilterEnvelopeRow.h"

#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/HuePalette.h"

namespace
{
constexpr int paletteEntry = 11;

// delay, attack, decay, sustain, release: caption and help (null: the row's configured sustain text)
const char* const timeCaptions[FilterEnvelopeRow::numTimes][2] = {
    { "Delay", "Sets the filter envelope delay time." }, { "A", "Sets the filter envelope attack time." },
    { "D", "Sets the filter envelope decay time." },     { "S", nullptr },
    { "R", "Sets the filter envelope release time." },
};
}   // namespace

// Each time entry holds caption x and width, box x and width, then bar x, in Field order. Each
// toggle entry holds caption x and width, then toggle x, for decay "Inf", release "Inf" and reset.
const FilterEnvelopeRow::BottomRow FilterEnvelopeRow::trackBottomRow {
    { { 12, 36, 12, 36, 18 },
      { 48, 30, 48, 30, 51 },
      { 106, 38, 111, 28, 113 },
      { 164, 36, 164, 36, 170 },
      { 196, 46, 205, 28, 207 } },
    { { 144, 20, 146 }, { 238, 20, 240 }, { 78, 28, 84 } },
    3,
    9,
};

FilterEnvelopeRow::FilterEnvelopeRow (const Config& configToUse, ParameterWriter& writerToUse)
    : config (configToUse), writer (writerToUse), title (juce::translate (configToUse.title))
{
    const auto& shades = HuePalette::shades (paletteEntry);

    graph.showDelayPoint = true;
    graph.setTooltip (juce::translate ("Click and drag to edit the control points of the envelope."));
    graph.delayCallback = [this] { pointDragged (delay); };
    graph.attackCallback = [this] { pointDragged (attack); };
    graph.decayCallback = [this] { pointDragged (decay); };
    graph.sustainCallback = [this] { pointDragged (sustain); };
    graph.releaseCallback = [this] { pointDragged (release); };
    // The graph's handle number is cast straight to a Field, so both have to count the points in
    // the same order.
    graph.letGoCallback = [this] (int handle) { pointLetGo (static_cast<Field> (handle)); };
    addAndMakeVisible (graph);

    for (int i = 0; i < numTimes; ++i)
    {
        const auto* help = timeCaptions[i][1];
        auto& box = boxes[(size_t) i];
        box.setTooltip (juce::translate (help != nullptr ? help : config.sustainHelp));
        box.addListener (this);
        addAndMakeVisible (box);
        addAndMakeVisible (bars[(size_t) i]);
        captions[(size_t) i].setText (juce::translate (timeCaptions[i][0]), juce::dontSendNotification);
    }
    // The reset has a caption but no box or bar, so the loop over the times does not cover it.
    captions[reset].setText (juce::translate ("Reset"), juce::dontSendNotification);
    for (auto field : { decay, release })
    {
        boxes[(size_t) field].setRange (0.0, (double) config.decayReleaseMaximum, 1.0);
        boxes[(size_t) field].setDisabledText (config.disabledText);
    }

    for (auto* toggle : { &decayInfinite, &releaseInfinite, &resetToggle })
    {
        toggle->setClickingTogglesState (true);
        addAndMakeVisible (*toggle);
    }
    // JUCE flips the toggle before it calls onClick, so the handlers read the new state.
    decayInfinite.onClick = [this] { infiniteToggled (decay); };
    releaseInfinite.onClick = [this] { infiniteToggled (release); };
    resetToggle.onClick = [this] {
        graph.setReset (resetToggle.getToggleState());
        graph.repaint();
        // On is written as 1 << 8 = 256; when read back, showDeviceValue takes any value other
        // than 0 as on.
        write (reset, resetToggle.getToggleState() ? 256 : 0);
    };

    for (auto* caption : { &captions[0], &captions[1], &captions[2], &captions[3], &captions[4], &captions[5],
                           &decayInfiniteCaption, &releaseInfiniteCaption })
    {
        caption->setJustificationType (juce::Justification::centredTop);
        addAndMakeVisible (*caption);
    }
    title.setJustificationType (juce::Justification::centredBottom);
    title.setColour (CorvanelColourIds::smallLabelText, shades.bright);
    addAndMakeVisible (title);

    for (size_t i = 0; i < dashes.size(); ++i)
    {
        auto& dash = dashes[i];
        dash.setColour (RectangleWidget::colourId, shades.dark);
        dash.setOpaque (true);
        // Added hidden; the configured dash count then decides which of the dashes appear.
        addChildComponent (dash);
        dash.setVisible ((int) i < config.bottomRow->dashCount);
        dash.toBack();
    }
    // Each call puts its box behind everything else, so attack ends up rearmost, then decay, then
    // release, with the dashes in front of them.
    for (auto field : { release, decay, attack })
        boxes[(size_t) field].toBack();
}

FilterEnvelopeRow::~FilterEnvelopeRow()
{
    for (auto& box : boxes)
        box.removeListener (this);
}

juce::Component& FilterEnvelopeRow::getHitComponent (Field field)
{
    if (field == reset)
        return resetToggle;
    return boxes[(size_t) field];
}

// The identifier is read now, so it must already be set. The callbacks capture this row, so its
// owner has to release the binding before the row is destroyed.
std::unique_ptr<ControlBinding> FilterEnvelopeRow::makeBinding (Field field)
{
    return std::make_unique<PanelFunctionBinding> (
        getIdentifier (field), std::vector<juce::Component*> { &getHitComponent (field) },
        [this, field] (int v) { showDeviceValue (field, v); }, [this, field] (int d) { setDefaultValue (field, d); },
        writer);
}

void FilterEnvelopeRow::write (Field field, int value)
{
    writer.writeFromGui (ids[(size_t) field], value);
}

int FilterEnvelopeRow::graphValue (Field field) const
{
    switch (field)
    {
        case delay: return graph.data.delay;
        case attack: return graph.data.attack;
        case decay: return graph.data.decay;
        case sustain: return graph.data.sustain;
        case release: return graph.data.release;
        default: return 0;
    }
}

void FilterEnvelopeRow::setGraphValue (Field field, int value)
{
    switch (field)
    {
        case delay: graph.setDelay (value); break;
        case attack: graph.setAttack (value); break;
        case decay: graph.setDecay (value); break;
        case sustain: graph.setSustain (value); break;
        case release: graph.setRelease (value); break;
        default: break;
    }
}

void FilterEnvelopeRow::showTime (Field field, int n)
{
    auto& box = boxes[(size_t) field];
    if (field == decay || field == release)
    {
        auto& state = getTimeState (field);
        // The state keeps the number as received, because the box may clip it to its configured
        // maximum. Whether the time is infinite is therefore asked of the state and not of the
        // box.
        state.value = n;
        bars[(size_t) field].setValue (n);
        setGraphValue (field, n);
        box.setValue (state.value, juce::dontSendNotification);
        getInfiniteToggle (field).setToggleState (state.isInfinite(), juce::dontSendNotification);
        // An infinite time disables the box, which has been given its own text for that; a finite
        // one enables it again.
        box.setEnabled (! state.isInfinite());
        return;
    }
    setGraphValue (field, n);
    box.setValue (n, juce::dontSendNotification);
    // Taken from the box, so the bar shows the value after any clipping to the box's range.
    bars[(size_t) field].setValue (box.getValue());
}

void FilterEnvelopeRow::showDeviceValue (Field field, int value)
{
    if (field == reset)
    {
        graph.setReset (value != 0);
        graph.repaint();
        resetToggle.setToggleState (value != 0, juce::dontSendNotification);
        return;
    }
    // Drops the low byte: 10752 >> 8 = 42.
    showTime (field, value >> 8);
}

// The reset is skipped because it is a toggle and has no double-click value.
void FilterEnvelopeRow::setDefaultValue (Field field, int value)
{
    if (field != reset)
        boxes[(size_t) field].setDoubleClickReturnValue (true, value >> 8, juce::ModifierKeys::altModifier);
}

void FilterEnvelopeRow::sliderValueChanged (juce::Slider* slider)
{
    for (int i = 0; i < numTimes; ++i)
    {
        if (slider != &boxes[(size_t) i])
            continue;
        const auto field = static_cast<Field> (i);
        const int k = static_cast<int> (slider->getValue());
        if (field == decay || field == release)
            getTimeState (field).value = k;
        // For decay and release the state was updated just above, so an "Inf" toggle works from
        // the time the user set last.
        setGraphValue (field, k);
        bars[(size_t) i].setValue (k);
        write (field, k << 8);
    }
}

void FilterEnvelopeRow::pointDragged (Field field)
{
    // The graph already holds the dragged value, so it is read here and not set again.
    const int value = graphValue (field);
    boxes[(size_t) field].setValue (value, juce::dontSendNotification);
    bars[(size_t) field].setValue (value);
    if (field == decay || field == release)
    {
        // The dragged time is the one an "Inf" toggle returns to.
        getTimeState (field).value = value;
        // Dragging to 127, the top of the range, lights the "Inf" toggle, and dragging below it
        // puts it out. No click is sent, so infiniteToggled does not run and write a second time.
        getInfiniteToggle (field).setToggleState (value == 127, juce::dontSendNotification);
    }
    write (field, value << 8);
}

// When the writer has no value to give, the point and its box stay where the drag left them.
void FilterEnvelopeRow::pointLetGo (Field field)
{
    // The drawing dropped what the device sent while the point was held, and
    // the poll reports it no more: the point and its box show the model's value.
    if (const auto value = writer.readModelValue (ids[(size_t) field]))
        showDeviceValue (field, *value);
}

void FilterEnvelopeRow::infiniteToggled (Field field)
{
    auto& state = getTimeState (field);
    const bool on = getInfiniteToggle (field).getToggleState();
    // Updates the state first; the graph and the device are then both given state.value, so they
    // agree.
    state.setInfinite (on);
    auto& box = boxes[(size_t) field];
    box.setEnabled (! on);
    box.repaint();
    setGraphValue (field, state.value);
    write (field, state.value << 8);
}

int FilterEnvelopeRow::upperHalfHeight (int panelHeight)
{
    // Rounds half an odd height to the even neighbour: 301 gives 150 and 303 gives 152. An even
    // height is simply halved, so 302 gives 151.
    return panelHeight / 2 + ((panelHeight % 2 != 0 && (panelHeight / 2) % 2 != 0) ? 1 : 0);
}

juce::Colour FilterEnvelopeRow::boxColour (int hue)
{
    // A hue above 16 falls back to entry 15; 16 itself is used as it is.
    return HuePalette::shades (hue > 16 ? 15 : hue).darkest;
}

void FilterEnvelopeRow::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    title.setBounds (8, 8, w - 16, 20);
    graph.setBounds (16, config.graphTop, w - 32, juce::jmax (0, h - config.graphShorter));

    // The offsets stack: the box runs from captionY + 12 to + 32, where the bar begins. The
    // toggle, 8 high from + 18, shares the box's centre line at + 22.
    const int captionY = h - config.bottomLift;
    const int boxY = captionY + 12;
    const int barY = captionY + 32;
    const int toggleY = captionY + 18;
    const auto& layout = *config.bottomRow;
    for (int i = 0; i < numTimes; ++i)
    {
        const auto* place = layout.times[i];
        captions[(size_t) i].setBounds (place[0], captionY, place[1], 12);
        boxes[(size_t) i].setBounds (place[2], boxY, place[3], 20);
        bars[(size_t) i].setBounds (place[4], barY, 24, 8);
    }
    // Both arrays follow the order of layout.toggles, so the three must be changed together.
    SmallLabel* toggleCaptions[3] = { &decayInfiniteCaption, &releaseInfiniteCaption, &captions[reset] };
    LabeledOnOffButton* toggles[3] = { &decayInfinite, &releaseInfinite, &resetToggle };
    for (size_t i = 0; i < 3; ++i)
    {
        const auto* place = layout.toggles[i];
        toggleCaptions[i]->setBounds (place[0], captionY, place[1], 12);
        toggles[i]->setBounds (place[2], toggleY, 16, 8);
        // The dash sits to the left of its toggle by the layout's lead, on that centre line.
        // Hidden dashes are placed too, which does no more than set their bounds.
        dashes[i].setBounds (place[2] - layout.dashLead, toggleY + 4, 16, 1);
    }
}
