#include "ui/panels/fxblock/MasterAnalogEnvelopePanel.h"

#include <algorithm>

namespace
{
// Reset, delay, attack, decay with "Inf", sustain, release with "Inf"; two dashes.
const FilterEnvelopeRow::BottomRow masterBottomRow {
    { { 40, 36, 40, 36, 46 }, { 76, 36, 76, 36, 82 }, { 112, 36, 117, 26, 118 }, { 168, 36, 168, 36, 174 },
      { 200, 44, 209, 26, 210 } },
    { { 148, 20, 150 }, { 240, 20, 242 }, { 12, 28, 18 } },
    2,
    8,
};
const FilterEnvelopeRow::Config masterEnvelope {
    "Filter envelope", "Sets the filter envelope sustain level.", 127, "", 36, 96, 52, &masterBottomRow,
};
constexpr int depthOffset = 0x4000;
} // namespace

int MasterAnalogEnvelopePanel::typeIdOfValue (int n)
{
    return juce::isPositiveAndBelow (n, (int) filterTypes.size()) ? filterTypes[(size_t) n] : corvanel::MasterFilterComponent::offType;
}

int MasterAnalogEnvelopePanel::valueOfTypeId (int typeId)
{
    const auto found = std::find (filterTypes.begin(), filterTypes.end(), typeId);
    return found == filterTypes.end() ? 7 : (int) (found - filterTypes.begin());
}

std::array<FilterPanelParts::Column, 3> MasterAnalogEnvelopePanel::columns()
{
    return { { { frequency, frequencyCaption, frequencyBar, "Sets the cutoff frequency of the multi-mode filter." },
               { resonance, resonanceCaption, resonanceBar, FilterPanelParts::resonanceHelp },
               { depth, depthCaption, depthBar, FilterPanelParts::depthHelp } } };
}

MasterAnalogEnvelopePanel::MasterAnalogEnvelopePanel (PanelContextIfc& context, MachineDataObject* fx, int trackIndex)
    : ParameterPanel (context, fx, trackIndex, true, false), envelope (masterEnvelope, *this)
{
    addAndMakeVisible (envelope);
    for (const auto& column : columns())
    {
        FilterPanelParts::addColumn (*this, column, *this);
        column.box.boxWidthMode = 2;
    }
    depth.setRange (-16384.0, 16128.0, 0.01);
    depthBar.setRange (-64.0, 63.0);

    display.setTooltip (juce::translate ("Click and drag to change cutoff frequency and resonance of the multi-mode filter."));
    display.addChangeListener (this);
    addAndMakeVisible (display);
    typeSelector.addChangeListener (this);
    addAndMakeVisible (typeSelector);
    FilterPanelParts::addTitle (*this, title);

    using Row = FilterEnvelopeRow;
    globalMode.emplace (context, globalModeBit,
                        std::vector<SmallLabel*> { &envelope.getCaption (Row::attack), &envelope.getCaption (Row::decay),
                                                   &envelope.getCaption (Row::sustain), &envelope.getCaption (Row::release),
                                                   &frequencyCaption, &resonanceCaption, &depthCaption,
                                                   &envelope.getCaption (Row::delay), &envelope.getInfiniteCaption (Row::decay),
                                                   &envelope.getInfiniteCaption (Row::release), &envelope.getCaption (Row::reset) });
}

MasterAnalogEnvelopePanel::~MasterAnalogEnvelopePanel()
{
    releaseBindings();
    typeSelector.removeChangeListener (this);
    display.removeChangeListener (this);
    for (auto* box : { &frequency, &resonance, &depth })
        box->removeListener (this);
}

void MasterAnalogEnvelopePanel::setParameterIds (const std::array<juce::Identifier, 10>& ids)
{
    using Row = FilterEnvelopeRow;
    const Row::Field rowFields[] = { Row::attack, Row::decay, Row::sustain, Row::release, Row::reset };
    for (size_t i = 0; i < 5; ++i)
        envelope.setIdentifier (rowFields[i], ids[i]);
    resonanceId = ids[5];
    frequencyId = ids[6];
    depthId = ids[7];
    typeId = ids[8];
    envelope.setIdentifier (Row::delay, ids[9]);

    releaseBindings();
    const auto alt = juce::ModifierKeys::altModifier;
    auto boxBinding = [this] (const juce::Identifier& id, juce::Component* hit, std::function<void (int)> show,
                              std::function<void (int)> useDefault) {
        addBinding (std::make_unique<PanelFunctionBinding> (
            id, hit != nullptr ? std::vector<juce::Component*> { hit } : std::vector<juce::Component*> {}, std::move (show),
            std::move (useDefault), *this));
    };
    // In the order a right click tests them.
    for (auto field : { Row::attack, Row::decay, Row::sustain, Row::release })
        addBinding (envelope.makeBinding (field));
    boxBinding (
        resonanceId, &resonance,
        [this] (int v) {
            display.setResonance ((float) (v >> 8));
            resonance.setValue (v, juce::dontSendNotification);
            resonanceBar.setValue (v >> 8);
        },
        [this, alt] (int d) { resonance.setDoubleClickReturnValue (true, d, alt); });
    boxBinding (
        frequencyId, &frequency,
        [this] (int v) {
            frequency.setValue (v, juce::dontSendNotification);
            frequencyBar.setValue (v >> 8);
            display.setCutoff ((float) v);
        },
        [this, alt] (int d) { frequency.setDoubleClickReturnValue (true, d, alt); });
    boxBinding (
        depthId, &depth,
        [this] (int v) {
            depth.setValue (v - depthOffset, juce::dontSendNotification);
            depthBar.setValue ((v >> 8) - 64);
        },
        [this, alt] (int d) { depth.setDoubleClickReturnValue (true, d - depthOffset, alt); });
    addBinding (envelope.makeBinding (Row::delay));
    addBinding (envelope.makeBinding (Row::reset));
    boxBinding (
        typeId, nullptr,
        [this] (int v) {
            const int type = typeIdOfValue (v >> 8);
            typeSelector.setSelectedType (type, false);
            display.setFilterType (type);
        },
        {});

    watch ({ ids.begin(), ids.end() });
    applyDefaults();
    start();
}

void MasterAnalogEnvelopePanel::sliderValueChanged (juce::Slider* slider)
{
    const int k = static_cast<int> (slider->getValue());
    if (slider == &resonance)
    {
        display.setResonance ((float) (k >> 8));
        writeFromGui (resonanceId, k);
    }
    else if (slider == &frequency)
    {
        display.setCutoff ((float) slider->getValue());
        frequencyBar.setValue (k >> 8);
        writeFromGui (frequencyId, k);
    }
    else if (slider == &depth)
    {
        writeFromGui (depthId, k + depthOffset);
    }
}

void MasterAnalogEnvelopePanel::changeListenerCallback (SafeChangeBroadcaster* source)
{
    if (source == &typeSelector)
    {
        const int type = typeSelector.getSelectedType();
        display.setFilterType (type);
        writeFromGui (typeId, valueOfTypeId (type) << 8);
    }
    else if (source == &display)
    {
        // The display's cutoff reaches 128: the write stays within the parameter's range.
        const float c = display.cutoff;
        const float r = display.resonance;
        frequency.setValue (c * 256.0f, juce::dontSendNotification);
        frequencyBar.setValue (c);
        writeFromGui (frequencyId, limitToRange (frequencyId, (int) (c * 256.0f)));
        resonance.setValue (r * 256.0f, juce::dontSendNotification);
        resonanceBar.setValue (r);
        writeFromGui (resonanceId, (int) (r * 256.0f));
    }
}

void MasterAnalogEnvelopePanel::paint (juce::Graphics& g)
{
    const int w = juce::jmax (0, getWidth() - 16);
    const int h = upperHalfHeight();
    g.setColour (FilterEnvelopeRow::boxColour (hue));
    g.fillRect (8, 8, w, juce::jmax (0, h - 12));
    g.fillRect (8, getHeight() - h + 4, w, juce::jmax (0, h - 16) + 4);
}

void MasterAnalogEnvelopePanel::resized()
{
    const int w = getWidth();
    const int h = upperHalfHeight();
    title.setBounds (8, 8, juce::jmax (0, w - 16), 20);
    typeSelector.setBounds (8, 36, juce::jmax (0, w - 16), 12);
    display.setBounds (16, 56, juce::jmax (0, w - 32), juce::jmax (0, h - 120));

    const int x0 = 8 + (w - 16 - 204) / 2;
    const int y0 = h - 56;
    const auto all = columns();
    for (int i = 0; i < 3; ++i)
    {
        const int x = x0 + 68 * i;
        const int d = i < 2 ? 68 : juce::jmin (68, (w - 16) / 3);
        FilterPanelParts::placeColumn (all[(size_t) i], x, d, y0, x + (d - 50) / 2, 50, y0 + 36);
    }
    envelope.setBounds (0, getHeight() - h, w, h);
}
