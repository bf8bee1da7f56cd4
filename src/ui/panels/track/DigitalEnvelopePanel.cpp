/*
 * Runs a filter section with a response display above and an envelope row below, where one
 * DigitalFilterState decides how the upper controls behave. Device values, box moves, type choices
 * and display drags each update the widgets silently, and those made by the user are then written.
 * The equaliser shares controls with the other types: the resonance box becomes a bipolar gain
 * box, and Q travels inside the type parameter. State must therefore be set before
 * applyFilterState, which converts the box to the matching range. The envelope row handles its own
 * widgets and writes through this panel.
 */
#include "ui/panels/track/DigitalEnvelopePanel.h"

namespace
{
const FilterEnvelopeRow::Config digitalEnvelope {
    "Filter Envelope", "Sets the filter envelope sustain time.", 126, "INF", 28, 84, 50,
};
constexpr int bipolarOffset = 0x4000;   // the device value of a bipolar box's 0 (depth, gain)
// The span 0 to 32512 (127 << 8) moved down by bipolarOffset: 0 - 16384 = -16384 and 32512 - 16384
// = 16128.
constexpr double gainMinimum = -16384.0, gainMaximum = 16128.0;
constexpr double resonanceMaximum = 32512.0;
}   // namespace

// The constructor and resized both go through this list, and resized pairs it by index with its
// table of places, so a change of order here must be made there too.
std::array<FilterPanelParts::Column, 4> DigitalEnvelopePanel::columns()
{
    return { { { frequency, frequencyCaption, frequencyBar, "Sets the cutoff frequency of the multimode filter." },
               { resonance, resonanceCaption, resonanceBar, FilterPanelParts::resonanceHelp },
               { qBox, qCaption, qBar, "Sets the filter Q." },
               { depth, depthCaption, depthBar, FilterPanelParts::depthHelp } } };
}

DigitalEnvelopePanel::DigitalEnvelopePanel (PanelContextIfc& context, MachineDataObject* sound, int trackIndex)
    : ParameterPanel (context, sound, trackIndex), envelope (digitalEnvelope, *this)
{
    addAndMakeVisible (envelope);

    for (const auto& column : columns())
        FilterPanelParts::addColumn (*this, column, *this);
    for (auto* box : { &frequency, &resonance, &depth })
        box->boxWidthMode = 2;
    depth.setRange (gainMinimum, gainMaximum, 0.01);
    // Bars count in steps of 256 device units: -16384 / 256 = -64 and 16128 / 256 = 63.
    depthBar.setRange (-64.0, 63.0);
    qBox.setRange (1.0, 5.0, 1.0);
    // The state starts as low pass, which has no Q; updateResonanceMode enables the box when the
    // equaliser is chosen.
    qBox.setEnabled (false);
    qBar.setRange (1.0, 5.0);
    qBar.setValue (qBox.getValue());

    display.setTooltip (
        juce::translate ("Click and drag to change cutoff frequency and resonance of the multimode filter."));
    display.addChangeListener (this);
    addAndMakeVisible (display);
    typeSelector.addChangeListener (this);
    addAndMakeVisible (typeSelector);
    offButton.setClickingTogglesState (false);   // lit by the device's answer only
    offButton.addListener (this);
    addAndMakeVisible (offButton);

    FilterPanelParts::addTitle (*this, title);
    applyFilterState();
}

DigitalEnvelopePanel::~DigitalEnvelopePanel()
{
    // Released first because the callbacks capture this and the row's bindings refer to the row,
    // which is destroyed before the base class.
    releaseBindings();
    offButton.removeListener (this);
    typeSelector.removeChangeListener (this);
    display.removeChangeListener (this);
    for (auto* box : { &frequency, &resonance, &depth })
        box->removeListener (this);
    qBox.removeListener (this);
}

void DigitalEnvelopePanel::setParameterIds (const std::array<juce::Identifier, 10>& ids)
{
    using Row = FilterEnvelopeRow;
    // Covers ids[0] to ids[4] only; the row's sixth field, the delay, comes last in the array, at
    // index 9.
    const Row::Field rowFields[] = { Row::attack, Row::decay, Row::sustain, Row::release, Row::reset };
    for (size_t i = 0; i < 5; ++i)
        envelope.setIdentifier (rowFields[i], ids[i]);
    resonanceId = ids[5];
    frequencyId = ids[6];
    depthId = ids[7];
    typeId = ids[8];
    envelope.setIdentifier (Row::delay, ids[9]);

    // The row's identifiers have to be set by now, because makeBinding reads them when it is
    // called.
    releaseBindings();
    // A null hit component gives the binding an empty component list, as for the type, which has
    // no value box. No default callback is passed; setFilterReturnValues sets the double-click
    // values instead.
    auto boxBinding = [this] (const juce::Identifier& id, juce::Component* hit, std::function<void (int)> show) {
        addBinding (std::make_unique<PanelFunctionBinding> (
            id, hit != nullptr ? std::vector<juce::Component*> { hit } : std::vector<juce::Component*> {},
            std::move (show), nullptr, *this));
    };
    // In the order a right click tests them.
    for (auto field : { Row::attack, Row::decay, Row::sustain, Row::release })
        addBinding (envelope.makeBinding (field));
    boxBinding (resonanceId, &resonance, [this] (int v) { showResonance (v); });
    boxBinding (frequencyId, &frequency, [this] (int v) {
        frequency.setValue (v, juce::dontSendNotification);
        frequencyBar.setValue (v >> 8);
        display.setCutoff ((float) v);
    });
    // The box shows the distance from the middle at full resolution, the bar only the high byte:
    // 24576 gives 8192 in the box and 96 - 64 = 32 on the bar.
    boxBinding (depthId, &depth, [this] (int v) {
        depth.setValue (v - bipolarOffset, juce::dontSendNotification);
        depthBar.setValue ((v >> 8) - 64);
    });
    addBinding (envelope.makeBinding (Row::delay));
    addBinding (envelope.makeBinding (Row::reset));
    boxBinding (typeId, nullptr, [this] (int v) { showType (v); });

    watch ({ ids.begin(), ids.end() });
    applyDefaults();
    setFilterReturnValues (getDataObject());
    start();
}

void DigitalEnvelopePanel::setFilterReturnValues (MachineDataObject* sound)
{
    if (sound == nullptr)
        return;
    const auto alt = juce::ModifierKeys::altModifier;
    int d = 0;
    if (sound->getDefaultValue (frequencyId, d))
        frequency.setDoubleClickReturnValue (true, d, alt);
    if (sound->getDefaultValue (resonanceId, d))
        resonance.setDoubleClickReturnValue (true, d, alt);
    // Moved to the box's bipolar scale, so a default of 16384 returns the box to 0.
    if (sound->getDefaultValue (depthId, d))
        depth.setDoubleClickReturnValue (true, d - bipolarOffset, alt);
}

void DigitalEnvelopePanel::setHue (int newHue)
{
    // Stored before applyFilterState, which compares it with the hue in use.
    ownHue = newHue;
    applyFilterState();
}

void DigitalEnvelopePanel::applyFilterState()
{
    display.setFilterType (state.off ? DigitalFilterState::offType : state.filterType);
    display.setEnabled (! state.off);
    // The qualified call matters: a plain setHue would reach this class's override, which calls
    // applyFilterState again before the hue has changed, without end.
    if (ownHue != hue)
        corvanel::Panel::setHue (ownHue);   // the OFF button is a child and takes it too
    updateResonanceMode();
}

void DigitalEnvelopePanel::updateResonanceMode()
{
    // Read before setRange, which clips a JUCE slider's value to the new limits. The current mode
    // is taken from the box's minimum, not from the state, so the conversion runs once per change
    // of mode.
    const double k = resonance.getValue();
    if (isEqualiser() && ! isInGainMode())
    {
        resonanceCaption.setText (juce::translate ("Gain"), juce::dontSendNotification);
        resonance.setRange (gainMinimum, gainMaximum, 0.01);
        // Set after the range, since the old minimum of 0 would clip a negative gain. A resonance
        // of 24576 becomes a gain of 8192, with the bar at 32; the branch below turns 8192 back
        // into 24576.
        resonance.setValue (k - 16384.0, juce::dontSendNotification);
        resonanceBar.setRange (-64.0, 63.0);
        resonanceBar.setValue ((k - 16384.0) / 256.0);
        qBox.setEnabled (true);
        // A type value outside 2..6 carries no Q: the box keeps its own.
        if (const int q = state.carriedQ(); q > 0)
            qBox.setValue (q, juce::dontSendNotification);
        qBar.setValue (qBox.getValue());
        // In equaliser mode the display's resonance carries Q and its gain carries the box; in the
        // other modes resonance carries the box, so it is set again on the way back.
        display.setResonance ((float) qBox.getValue());
        display.setGain ((float) ((k - 16384.0) / 256.0));
    }
    else if (! isEqualiser() && isInGainMode())
    {
        resonanceCaption.setText (juce::translate ("Resonance"), juce::dontSendNotification);
        resonance.setRange (0.0, resonanceMaximum, 0.01);
        resonance.setValue (k + 16384.0, juce::dontSendNotification);
        resonanceBar.setRange (0.0, 127.0);
        resonanceBar.setValue ((k + 16384.0) / 256.0);
        qBox.setEnabled (false);
        qBar.setValue (qBox.getValue());
        display.setResonance ((float) ((k + 16384.0) / 256.0));
    }
    else
    {
        return;
    }
    display.refresh();
}

void DigitalEnvelopePanel::showType (int value)
{
    const int n = value >> 8;
    // The number is the high byte: 1024 >> 8 = 4, which means the equaliser with Q 3.
    state.setFromTypeValue (n);
    typeSelector.setSelectedType (state.filterType, false);
    offButton.setToggleState (state.off, juce::dontSendNotification);
    display.setFilterType (state.filterType);
    // Converts the resonance box for the new state. When the box is already in gain mode this
    // returns early, so a change of Q alone, say from 3 to 5, reaches the Q box through showQ
    // below.
    applyFilterState();
    if (const int q = state.carriedQ(); q > 0)
        showQ (q);
}

void DigitalEnvelopePanel::showQ (int q)
{
    qBox.setValue (juce::jlimit (1, 5, q), juce::dontSendNotification);
    display.setResonance ((float) qBox.getValue());
    qBar.setValue (qBox.getValue());
}

// Expects the box to be in the mode the state calls for. A value of 20480 shows as 4096 with the
// bar at 16 in equaliser mode, and as 20480 with the bar at 80 otherwise.
void DigitalEnvelopePanel::showResonance (int value)
{
    const int n = value >> 8;
    if (isEqualiser())
    {
        display.setGain ((float) (n - 64));
        resonance.setValue (value - bipolarOffset, juce::dontSendNotification);
        resonanceBar.setValue (n - 64);
        return;
    }
    display.setResonance ((float) n);
    resonance.setValue (value, juce::dontSendNotification);
    resonanceBar.setValue (n);
}

void DigitalEnvelopePanel::sliderValueChanged (juce::Slider* slider)
{
    const double k = slider->getValue();
    if (slider == &resonance)
    {
        resonanceBar.setValue (k / 256.0);
        if (isEqualiser())
        {
            display.setGain ((float) (k / 256.0));
            // Back to the device's scale: the lowest gain, -16384, is written as 0 and the
            // highest, 16128, as 32512. The cast drops the fraction that the 0.01 step allows.
            writeFromGui (resonanceId, (int) k + bipolarOffset);
        }
        else
        {
            display.setResonance ((float) (k / 256.0));
            writeFromGui (resonanceId, (int) k);
        }
    }
    else if (slider == &frequency)
    {
        display.setCutoff ((float) k);
        frequencyBar.setValue (k / 256.0);
        writeFromGui (frequencyId, (int) k);
    }
    else if (slider == &depth)
    {
        depthBar.setValue (k / 256.0);
        writeFromGui (depthId, (int) k + bipolarOffset);
    }
    else if (slider == &qBox)
    {
        display.setResonance ((float) k);
        qBar.setValue (qBox.getValue());
        // Q has no parameter of its own. Q 1 to 5 is written as type 2 to 6, so Q 3 goes out as 4
        // << 8 = 1024.
        writeFromGui (typeId, ((int) k + 1) << 8);
    }
}

void DigitalEnvelopePanel::buttonClicked (juce::Button* button)
{
    if (button != &offButton)
        return;
    // The state changes at once, so the display goes flat and a gain box turns back into a
    // resonance box without waiting for the device. Another click writes off again; choosing a
    // type turns the filter on.
    state.setFromTypeValue (DigitalFilterState::offType);
    applyFilterState();
    writeFromGui (typeId, DigitalFilterState::offType << 8);
}

void DigitalEnvelopePanel::changeListenerCallback (SafeChangeBroadcaster* source)
{
    if (source == &typeSelector)
    {
        // Only the equaliser uses the Q passed here: with the box at 3 it gives 4, while low pass
        // and high pass give 0 and 1.
        const int t = DigitalFilterState::typeValueOf (typeSelector.getSelectedType(), (int) qBox.getValue());
        state.setFromTypeValue (t);
        display.setFilterType (state.filterType);
        offButton.setToggleState (state.off, juce::dontSendNotification);
        writeFromGui (typeId, t << 8);
        applyFilterState();
    }
    else if (source == &display)
    {
        // Frequency and resonance are separate callbacks, so a move can write one parameter
        // without touching the other.
        FilterPanelParts::takeDisplayMessage (
            *this, source->lastMessage, frequencyId, resonanceId,
            [this] {
                const float c = display.cutoff;
                frequency.setValue (c * 256.0f, juce::dontSendNotification);
                frequencyBar.setValue (c);
                writeFromGui (frequencyId, (int) (c * 256.0f));
            },
            [this] {
                const float r = isEqualiser() ? display.gain : display.resonance;
                resonance.setValue (r * 256.0f, juce::dontSendNotification);
                resonanceBar.setValue (r);
                // The display works in units of 256 device steps, and a gain needs the offset as
                // well: -10 becomes -2560 + 16384 = 13824.
                writeFromGui (resonanceId, (int) (r * 256.0f) + (isEqualiser() ? bipolarOffset : 0));
            });
    }
}

void DigitalEnvelopePanel::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = upperHalfHeight();
    // The lower half is never taller than the upper one: a height of 301 gives 150 and 150,
    // leaving one row over, and 303 gives 152 and 151. resized uses the same split, so boxes and
    // widgets line up.
    const int lower = juce::jmin (getHeight() - h, h);
    g.setColour (FilterEnvelopeRow::boxColour (hue));
    g.fillRect (8, 8, w - 16, h - 12);
    g.fillRect (8, h + 4, w - 16, lower - 12);
}

void DigitalEnvelopePanel::resized()
{
    const int w = getWidth();
    const int h = upperHalfHeight();
    const int lower = juce::jmin (getHeight() - h, h);
    const int g = (w - 156) / 2;
    title.setBounds (8, 8, w - 16, 20);
    typeSelector.setBounds (g + 8, 30, 110, 22);
    offButton.setBounds (g + 118, 28, 30, 24);
    // Ends at h - 52, the y handed to placeColumn below, and shrinks to nothing rather than going
    // negative.
    display.setBounds (16, 52, w - 32, juce::jmax (0, h - 104));

    // Frequency, resonance or gain, Q and depth: x, width, bar x, bar width.
    const int resonanceWidth = juce::jmax (0, w - 220);
    // Only the resonance column stretches with the panel; the others stay 68 wide. At w = 400 it
    // is 180 wide and its bar is centred at 88 + (180 - 50) / 2 = 153.
    const int places[4][4] = { { 8, 68, 17, 50 },
                               { 88, resonanceWidth, 88 + (resonanceWidth - 50) / 2, 50 },
                               { w - 134, 68, w - 134 + 21, 26 },
                               { w - 76, 68, w - 76 + 9, 50 } };
    const auto all = columns();
    for (size_t i = 0; i < all.size(); ++i)
        FilterPanelParts::placeColumn (all[i], places[i][0], places[i][1], h - 52, places[i][2], places[i][3], h - 16);
    envelope.setBounds (0, h, w, lower);
}
