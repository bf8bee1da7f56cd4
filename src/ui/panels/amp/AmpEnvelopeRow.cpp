/*
 * Keeps the value boxes, bars, toggles and two drawings of an amp envelope in agreement and turns
 * the user's edits into parameter writes. Device values enter through showDeviceValue and are
 * shown silently, so they are not written back. Edits enter through the listener methods and the
 * drawings' callbacks, and leave through write. Times are steps here and are shifted left by 8 for
 * the device, so step 64 is 16384. The mode group holds the chosen mode, while shownMode records
 * the one laid out, which is how repeated change messages are recognised.
 */
#include "ui/panels/amp/AmpEnvelopeRow.h"

#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/HuePalette.h"

namespace
{
// Caption and tooltip of one time, found by its Field value, so the table has to keep the enum's
// order.
struct TimeColumn
{
    const char* caption;
    const char* help;
};

// attack, hold, decay, sustain, release
const TimeColumn timeColumns[AmpEnvelopeRow::numTimes] = {
    { "Attack", "Sets the attack time." },
    { "Hold", "Sets the hold time. Auto setting means the hold phase lasts as long as the note on event lasts." },
    { "Decay", "Sets the decay time." },
    { "Sustain", "Sets the sustain time." },
    { "Release", "Sets the release time." },
};

constexpr const char* graphHelp = "Click and drag the points to change the envelope settings.";
// The step at which hold and decay stand for their toggle's setting instead of a time; showTime
// disables the box and switches the toggle on for it.
constexpr int infinite = 127;
}   // namespace

AmpEnvelopeRow::AmpEnvelopeRow (Config configToUse, std::unique_ptr<AmpModeButtonGroup> modeGroupToUse,
                                ParameterWriter& writerToUse)
    : config (std::move (configToUse)),
      writer (writerToUse),
      modeGroup (std::move (modeGroupToUse)),
      title (juce::translate ("Amp Envelope")),
      noteCaption (juce::translate ("Note")),
      infCaption (juce::translate ("Inf"))
{
    // A mode group is required: the row reads the mode from it while still being constructed and
    // does not test for null.
    jassert (modeGroup != nullptr);
    const auto& shades = HuePalette::shades (paletteEntry);

    holdGraph.setTooltip (juce::translate (graphHelp));
    holdGraph.holdAutoValue = 1.0f;
    holdGraph.setAutoLabel ("Note");
    holdGraph.flipped = config.flipFirstMode;
    holdGraph.attackCallback = [this] { holdGraphDragged (attack); };
    holdGraph.holdCallback = [this] { holdGraphDragged (hold); };
    holdGraph.decayCallback = [this] { holdGraphDragged (decay); };
    holdGraph.letGoCallback = [this] (int handle) {
        // A handle that is neither attack nor hold counts as decay.
        holdGraphLetGo (handle == holdGraph.attackIndex ? attack : handle == holdGraph.holdIndex ? hold : decay);
    };
    addAndMakeVisible (holdGraph);

    sustainGraph.setTooltip (juce::translate (graphHelp));
    sustainGraph.attackCallback = [this] { sustainGraphDragged (attack); };
    sustainGraph.decayCallback = [this] { sustainGraphDragged (decay); };
    sustainGraph.sustainCallback = [this] { sustainGraphDragged (sustain); };
    sustainGraph.releaseCallback = [this] { sustainGraphDragged (release); };
    sustainGraph.letGoCallback = [this] (int handle) {
        // Its hidden delay handle takes no press.
        const Field fields[] = { attack, decay, sustain, release };   // attackHandle .. releaseHandle
        // The range test has to precede the lookup, because the difference indexes the four
        // entries: a handle two above attackHandle selects sustain.
        if (handle >= EnvelopePath::attackHandle && handle <= EnvelopePath::releaseHandle)
            showModelValue (fields[handle - EnvelopePath::attackHandle]);
    };
    addAndMakeVisible (sustainGraph);

    for (int i = 0; i < numTimes; ++i)
        captions[(size_t) i].setText (juce::translate (timeColumns[i].caption), juce::dontSendNotification);
    captions[reset].setText (juce::translate ("Reset"), juce::dontSendNotification);
    for (auto* caption : { &captions[attack], &captions[hold], &captions[decay], &noteCaption, &infCaption,
                           &captions[reset], &captions[sustain], &captions[release] })
    {
        caption->setJustificationType (juce::Justification::centredTop);
        addAndMakeVisible (*caption);
    }

    holdToggle.setTooltip (
        juce::translate ("Auto setting means the hold phase lasts as long as the note on event lasts."));
    decayToggle.setTooltip (juce::translate ("Infinite setting means there is no decay."));
    for (auto* toggle : { &holdToggle, &decayToggle })
    {
        toggle->addListener (this);
        addAndMakeVisible (*toggle);
    }
    resetToggle.setTooltip (juce::translate ("Toggle if the envelope should restart when triggered."));
    // The toggle state is taken as the new one. Both drawings are updated here at once, without
    // waiting for the device to report the change.
    resetToggle.onClick = [this] {
        const bool on = resetToggle.getToggleState();
        showReset (on);
        write (reset, on ? 256 : 0);
    };
    addAndMakeVisible (resetToggle);

    modeGroup->addChangeListener (this);
    addAndMakeVisible (*modeGroup);

    for (int i = 0; i < numTimes; ++i)
    {
        auto& box = boxes[(size_t) i];
        box.setTooltip (juce::translate (timeColumns[i].help));
        box.addListener (this);
        addAndMakeVisible (box);
    }
    boxes[hold].setDisabledText ("Not");
    boxes[hold].setRange (0.0, 127.0, 1.0);
    boxes[decay].setDisabledText ("Inf");
    boxes[decay].setRange (0.0, 126.0, 1.0);   // 127 only through "Inf"

    for (auto& bar : bars)
    {
        bar.dotColour = shades.darkest;
        addAndMakeVisible (bar);
    }

    title.setJustificationType (juce::Justification::centredBottom);
    title.setColour (CorvanelColourIds::smallLabelText, shades.bright);
    addAndMakeVisible (title);

    for (auto& dash : dashes)
    {
        dash.setColour (RectangleWidget::colourId, shades.dark);
        dash.setOpaque (true);
        // Lets clicks on a dash reach the value box under it.
        dash.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (dash);
        dash.toBack();
    }
    // Sent back after the dashes, so the boxes end up behind them. In the track panel's layout the
    // dashes reach over their boxes: a 20 pixel attack dash ends 6 pixels beyond the box's edge
    // and covers its last 14.
    for (auto field : { hold, decay, attack })
        boxes[(size_t) field].toBack();

    // This already calls config.layout through resized, so a layout function has to cope with a
    // row that has no size yet.
    updateModeVisibility();
}

AmpEnvelopeRow::~AmpEnvelopeRow()
{
    modeGroup->removeChangeListener (this);
    for (auto* toggle : { &holdToggle, &decayToggle })
        toggle->removeListener (this);
    for (auto& box : boxes)
        box.removeListener (this);
}

// The field's identifier must be set beforehand. The two functions capture the row, so the binding
// must not be used after the row is gone.
std::unique_ptr<ControlBinding> AmpEnvelopeRow::makeBinding (Field field, ParameterWriter& panelWriter)
{
    auto* hit = getHitComponent (field);
    return std::make_unique<PanelFunctionBinding> (
        getIdentifier (field),
        hit != nullptr ? std::vector<juce::Component*> { hit } : std::vector<juce::Component*> {},
        [this, field] (int v) { showDeviceValue (field, v); }, [this, field] (int d) { setDefaultValue (field, d); },
        panelWriter);
}

juce::Component* AmpEnvelopeRow::getHitComponent (Field field)
{
    // Relies on the times standing first in Field: attack to release are 0 to 4, while mode and
    // reset lie beyond the boxes.
    return field < numTimes ? &boxes[(size_t) field] : nullptr;
}

// Takes a device value: callers have already shifted a step, or pass 0 or 256 for the reset
// switch.
void AmpEnvelopeRow::write (Field field, int value)
{
    writer.writeFromGui (ids[(size_t) field], value);
}

// Takes a step, not a device value. Fields shared by the two drawings go to the hidden one as
// well, so it is up to date when the mode changes.
void AmpEnvelopeRow::setGraphs (Field field, int value)
{
    const auto v = (float) value;
    switch (field)
    {
        case attack:
            holdGraph.setAttack (v);
            sustainGraph.setAttack (value);
            break;
        case hold: holdGraph.setHold (v); break;
        case decay:
            holdGraph.setDecay (v);
            sustainGraph.setDecay (value);
            break;
        case sustain: sustainGraph.setSustain (value); break;
        case release: sustainGraph.setRelease (value); break;
        default: break;
    }
}

// Shows step n without notifications; otherwise the box and the toggle would call the row back and
// the value would be written to the device again.
void AmpEnvelopeRow::showTime (Field field, int n)
{
    auto& box = boxes[(size_t) field];
    bars[(size_t) field].setValue (n);
    if (field == hold || field == decay)
    {
        // The state keeps the step apart from the box, whose range may not hold it: a decay of 127
        // leaves 126 in the box but 127 in the state and the bar.
        getTimeState (field).value = n;
        box.setValue (n, juce::dontSendNotification);
        box.setEnabled (n != infinite);
        (field == hold ? holdToggle : decayToggle).setToggleState (n == infinite, juce::dontSendNotification);
    }
    else
    {
        box.setValue (n, juce::dontSendNotification);
    }
    setGraphs (field, n);
}

void AmpEnvelopeRow::showReset (bool on)
{
    holdGraph.setReset (on);
    sustainGraph.setReset (on);
    holdGraph.repaint();
    sustainGraph.repaint();
}

void AmpEnvelopeRow::showDeviceValue (Field field, int value)
{
    if (field == mode)
    {
        // Updating shownMode along with the group means that a change message arriving for this
        // mode finds nothing new and writes nothing.
        modeGroup->showMode (value >> 8);
        updateModeVisibility();
    }
    else if (field == reset)
    {
        // Any value other than zero counts as on, while the row itself writes 256.
        resetToggle.setToggleState (value != 0, juce::dontSendNotification);
        showReset (value != 0);
    }
    else if (field < numTimes)
    {
        showTime (field, value >> 8);
    }
}

void AmpEnvelopeRow::setDefaultValue (Field field, int value)
{
    // The default comes in device units and is shifted down to the box's steps, so 16384 becomes
    // 64.
    if (field < numTimes)
        boxes[(size_t) field].setDoubleClickReturnValue (true, value >> 8, juce::ModifierKeys::altModifier);
}

void AmpEnvelopeRow::sliderValueChanged (juce::Slider* slider)
{
    for (int i = 0; i < numTimes; ++i)
    {
        if (slider != &boxes[(size_t) i])
            continue;
        const auto field = static_cast<Field> (i);
        const int k = static_cast<int> (slider->getValue());
        // Keeps the state level with the box, because the toggles work from the state and not from
        // what the box shows.
        if (field == hold || field == decay)
            getTimeState (field).value = k;
        write (field, k << 8);
        setGraphs (field, k);
        bars[(size_t) i].setValue (k);
    }
}

void AmpEnvelopeRow::holdGraphDragged (Field field)
{
    const float stored = field == attack ? holdGraph.attack : (field == hold ? holdGraph.hold : holdGraph.decay);
    // Cuts off the fraction, so a point at 63.7 counts as step 63.
    const int v = static_cast<int> (stored);
    auto& box = boxes[(size_t) field];
    if (config.holdGraphWritesThroughBoxes)
    {
        // The box takes the step within its range and, one message later,
        // writes it and moves both drawings as its own edit does. The step is
        // taken now: a device value shown on the box meanwhile is not the user's.
        const auto shown = box.getValue();
        box.setValue (v, juce::dontSendNotification);
        // Read back from the box because its range may have limited the step: decay dragged to 127
        // becomes 126, which leaves 127 to the toggle.
        const int step = static_cast<int> (box.getValue());
        // Attack has no time state, and getTimeState would return decay's for it.
        if (field != attack)
            getTimeState (field).value = step;
        bars[(size_t) field].setValue (field == attack ? stored : v);
        // Movement within one step posts nothing. The safe pointer turns null if the row is
        // deleted before the message runs.
        if (step != static_cast<int> (shown))
            juce::MessageManager::callAsync ([row = juce::Component::SafePointer<AmpEnvelopeRow> (this), field, step] {
                if (row != nullptr)
                    row->writeBoxStep (field, step);
            });
        return;
    }
    // Only the box and the bar follow during a direct drag. The time state and the other drawing
    // catch up on release, when showModelValue passes the model's value through showTime.
    box.setValue (v, juce::dontSendNotification);
    bars[(size_t) field].setValue (v);
    write (field, v << 8);
}

void AmpEnvelopeRow::writeBoxStep (Field field, int step)
{
    // The step is shown again, since a device value may have changed the box after the drag posted
    // this message.
    showTime (field, step);
    write (field, step << 8);
}

// Reads the step that the drawing has already stored in its data and writes it at once. The box is
// set silently, so sliderValueChanged does not write it a second time.
void AmpEnvelopeRow::sustainGraphDragged (Field field)
{
    const auto& data = sustainGraph.data;
    const int v = field == attack ? data.attack
        : field == decay          ? data.decay
        : field == sustain        ? data.sustain
                                  : data.release;
    boxes[(size_t) field].setValue (v, juce::dontSendNotification);
    bars[(size_t) field].setValue (v);
    write (field, v << 8);
}

void AmpEnvelopeRow::holdGraphLetGo (Field field)
{
    if (! config.holdGraphWritesThroughBoxes)
    {
        showModelValue (field);
        return;
    }
    // The drag's last step is written one message later: the model is read
    // after that write.
    juce::MessageManager::callAsync ([row = juce::Component::SafePointer<AmpEnvelopeRow> (this), field] {
        if (row != nullptr)
            row->showModelValue (field);
    });
}

// Passes the value on as if the device had reported it, so nothing is written. If the writer has
// no value for the identifier, the controls stay as they are.
void AmpEnvelopeRow::showModelValue (Field field)
{
    // The drawing dropped what the device sent while the point was held, and
    // the poll reports it no more.
    if (const auto value = writer.readModelValue (ids[(size_t) field]))
        showDeviceValue (field, *value);
}

void AmpEnvelopeRow::buttonClicked (juce::Button* button)
{
    const auto field = button == &holdToggle ? hold : decay;
    // Decay is only a provisional choice above; a button that is neither toggle leaves before any
    // state is touched.
    if (button != &holdToggle && button != &decayToggle)
        return;

    auto& state = getTimeState (field);
    const bool on = button->getToggleState();
    // The state decides the new step, and the box, the bar and the device all receive it. The box
    // could not supply it, as decay's range ends at 126.
    state.setInfinite (on);
    auto& box = boxes[(size_t) field];
    box.setEnabled (! on);
    box.setValue (state.value, juce::dontSendNotification);
    box.repaint();
    bars[(size_t) field].setValue (state.value);
    write (field, state.value << 8);
}

void AmpEnvelopeRow::changeListenerCallback (SafeChangeBroadcaster* source)
{
    // A switch arrives as two messages (the previous button's click off, then
    // the new one's); by then the group holds the new mode, written once.
    if (source != modeGroup.get() || modeGroup->getMode() == shownMode)
        return;
    // Going from mode 0 to 1, the first message writes 256 and updateModeVisibility sets shownMode
    // to 1, so the second message returns above.
    write (mode, modeGroup->getMode() << 8);
    updateModeVisibility();
}

// Switches only the parts that belong to one kind of mode; attack, decay and reset stay visible in
// both.
void AmpEnvelopeRow::updateModeVisibility()
{
    shownMode = getMode();
    const bool sustainShown = showsSustain();
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &holdGraph, &captions[hold], &boxes[hold], &bars[hold], &dashes[holdDash], &noteCaption, &holdToggle })
        c->setVisible (! sustainShown);
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { &sustainGraph, &captions[sustain], &boxes[sustain], &bars[sustain],
                                                   &captions[release], &boxes[release], &bars[release] })
        c->setVisible (sustainShown);

    if (config.flipFirstMode)
    {
        // Modes below firstSustainMode share this drawing, so the flip is set on each mode change:
        // if that limit is 2, mode 0 is drawn upside down and mode 1 upright.
        holdGraph.flipped = getMode() == 0;
        holdGraph.repaint();
    }
    // Called directly because the columns depend on the mode, and a mode change alone does not
    // alter the row's size.
    resized();
}

void AmpEnvelopeRow::resized()
{
    // The layout is optional, and calling an empty std::function would throw.
    if (config.layout)
        config.layout (*this);
}
