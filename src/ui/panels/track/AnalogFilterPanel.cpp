/*
 * Keeps the filter's value boxes, bars, type buttons and response display in step with the sound's
 * parameters. Device values arrive through the bindings made in bindParameters() and are shown
 * silently; user edits arrive through the slider and change callbacks and are written with
 * writeFromGui(). Values carry their main step in the high byte, so the bars work on v >> 8 while
 * the boxes keep the full number. Derived panels construct the base with a config, then bind the
 * identifiers before watching them and applying defaults.
 */
#include "ui/panels/track/AnalogFilterPanel.h"

#include <algorithm>

namespace
{
// The depth value that means zero: device 0x4000 shows as 0 in the box.
constexpr int depthOffset = 0x4000;
}   // namespace

int AnalogFilterPanel::typeIdOfValue (const TypeTable& types, int n)
{
    // With the table { 0, 2, 4, 5, 9, 6, 10, 7 }, value 4 gives id 9, while -1 and 8 both fall
    // back to the last entry, 7.
    return types[(size_t) (juce::isPositiveAndBelow (n, (int) types.size()) ? n : offValue)];
}

int AnalogFilterPanel::valueOfTypeId (const TypeTable& types, int typeId)
{
    // The reverse lookup: in the same table id 9 gives 4, and id 3, which is not in it, gives 7.
    // If an id appeared twice, the first position would win.
    const auto found = std::find (types.begin(), types.end(), typeId);
    return found == types.end() ? offValue : (int) (found - types.begin());
}

std::array<FilterPanelParts::Column, 3> AnalogFilterPanel::columns()
{
    // Built anew on each call, but the entries refer to the panel's own widgets, so a change made
    // through a column, as the constructor does with boxWidthMode, lasts.
    return { { { frequency, frequencyCaption, frequencyBar, "Sets the cutoff frequency of the multi-mode filter." },
               { resonance, resonanceCaption, resonanceBar, FilterPanelParts::resonanceHelp },
               { depth, depthCaption, depthBar, FilterPanelParts::depthHelp } } };
}

// The config is held by reference and must outlive the panel. No parameter is bound yet; that
// waits for bindParameters().
AnalogFilterPanel::AnalogFilterPanel (PanelContextIfc& context, MachineDataObject* object, int trackIndex,
                                      const Config& configToUse,
                                      std::unique_ptr<corvanel::FilterResponseDisplay> displayToUse)
    : ParameterPanel (context, object, trackIndex, true, configToUse.midiTargets),
      config (configToUse),
      envelope (configToUse.envelope, *this),
      typeSelector (std::vector<int> (configToUse.filterTypes.begin(), configToUse.filterTypes.end())),
      display (std::move (displayToUse))
{
    addAndMakeVisible (envelope);
    for (const auto& column : columns())
    {
        FilterPanelParts::addColumn (*this, column, *this);
        column.box.boxWidthMode = 2;
    }
    // Device values 0 to 0x7f00 less the offset: 0 - 16384 = -16384 and 32512 - 16384 = 16128. The
    // bar's range is the same divided by 256, -64 to 63.
    depth.setRange (-16384.0, 16128.0, 0.01);
    depthBar.setRange (-64.0, 63.0);

    display->setTooltip (juce::translate (config.displayHelp));
    display->addChangeListener (this);
    addAndMakeVisible (*display);
    typeSelector.addChangeListener (this);
    addAndMakeVisible (typeSelector);
    FilterPanelParts::addTitle (*this, title);
}

AnalogFilterPanel::~AnalogFilterPanel()
{
    // The bindings go first because their functions capture this and touch the boxes, bars and
    // display. The listeners are then removed while those widgets still exist.
    releaseBindings();
    typeSelector.removeChangeListener (this);
    display->removeChangeListener (this);
    for (auto* box : { &frequency, &resonance, &depth })
        box->removeListener (this);
}

void AnalogFilterPanel::bindParameters (const Ids& ids)
{
    using Row = FilterEnvelopeRow;
    resonanceId = ids.resonance;
    frequencyId = ids.frequency;
    depthId = ids.depth;
    typeId = ids.type;
    envelope.setIdentifier (Row::attack, ids.attack);
    envelope.setIdentifier (Row::decay, ids.decay);
    envelope.setIdentifier (Row::sustain, ids.sustain);
    envelope.setIdentifier (Row::release, ids.release);
    envelope.setIdentifier (Row::delay, ids.delay);
    envelope.setIdentifier (Row::reset, ids.reset);

    // Drops the bindings of an earlier call, so binding again does not leave two sets driving the
    // same controls.
    releaseBindings();
    const auto alt = juce::ModifierKeys::altModifier;
    // A null hit gives an empty component list, so the binding has no control of its own for a
    // right click to find.
    auto boxBinding = [this] (const juce::Identifier& id, juce::Component* hit, std::function<void (int)> show,
                              std::function<void (int)> useDefault) {
        addBinding (std::make_unique<PanelFunctionBinding> (
            id, hit != nullptr ? std::vector<juce::Component*> { hit } : std::vector<juce::Component*> {},
            std::move (show), std::move (useDefault), *this));
    };

    // In the order a right click tests them.
    for (auto field : { Row::attack, Row::decay, Row::sustain, Row::release })
        addBinding (envelope.makeBinding (field));
    // The box keeps the full value while the display and bar take whole steps: 0x4080 puts 16512
    // in the box and 64 in the other two. dontSendNotification keeps a device value from coming
    // back through sliderValueChanged() as a write.
    boxBinding (
        resonanceId, &resonance,
        [this] (int v) {
            display->setResonance ((float) (v >> 8));
            resonance.setValue (v, juce::dontSendNotification);
            resonanceBar.setValue (v >> 8);
        },
        [this, alt] (int d) { resonance.setDoubleClickReturnValue (true, d, alt); });
    // Unlike setResonance(), setCutoff() is given the full value, not the high byte.
    boxBinding (
        frequencyId, &frequency,
        [this] (int v) {
            frequency.setValue (v, juce::dontSendNotification);
            frequencyBar.setValue (v >> 8);
            display->setCutoff ((float) v);
        },
        [this, alt] (int d) { frequency.setDoubleClickReturnValue (true, d, alt); });
    // Box and bar are both centred on zero: 0x7f00 shows as 16128 and 63, and 0 as -16384 and -64.
    // The default needs the same offset.
    boxBinding (
        depthId, &depth,
        [this] (int v) {
            depth.setValue (v - depthOffset, juce::dontSendNotification);
            depthBar.setValue ((v >> 8) - 64);
        },
        [this, alt] (int d) { depth.setDoubleClickReturnValue (true, d - depthOffset, alt); });
    addBinding (envelope.makeBinding (Row::delay));
    addBinding (envelope.makeBinding (Row::reset));
    // The type has no default to take, hence the empty function.
    boxBinding (typeId, nullptr, [this] (int v) { showType (v); }, {});
}

void AnalogFilterPanel::showType (int value)
{
    // Only the high byte counts: 0x0400 and 0x04ff both mean type value 4.
    const int type = typeIdOfValue (config.filterTypes, value >> 8);
    typeSelector.setSelectedType (type, false);
    display->setFilterType (type);
}

void AnalogFilterPanel::sliderValueChanged (juce::Slider* slider)
{
    // The boxes step by 0.01 but parameters are whole numbers, so the fraction is cut toward zero:
    // 8192.75 is written as 8192.
    const int k = static_cast<int> (slider->getValue());
    if (slider == &resonance)
    {
        display->setResonance ((float) (k >> 8));
        writeFromGui (resonanceId, k);
    }
    else if (slider == &frequency)
    {
        if (config.frequencyEditMovesBar)
        {
            // Passes the uncut value, so the curve can follow the fraction that k has lost.
            display->setCutoff ((float) slider->getValue());
            frequencyBar.setValue (k >> 8);
        }
        else
        {
            display->setCutoff ((float) k);
        }
        writeFromGui (frequencyId, k);
    }
    else if (slider == &depth)
    {
        // Undoes the shift made for showing: -16384 is written as 0 and 16128 as 0x7f00. The depth
        // bar is left alone here and moves when the binding shows a value.
        writeFromGui (depthId, k + depthOffset);
    }
}

void AnalogFilterPanel::changeListenerCallback (SafeChangeBroadcaster* source)
{
    if (source == &typeSelector)
    {
        const int type = typeSelector.getSelectedType();
        display->setFilterType (type);
        // The position in the type table goes into the high byte, which showType() shifts back: id
        // 9 is at 4 and is written as 0x0400.
        writeFromGui (typeId, valueOfTypeId (config.filterTypes, type) << 8);
    }
    else if (source == display.get())
    {
        // Each function below handles one coordinate of the point; the display's last message goes
        // along to tell what happened.
        FilterPanelParts::takeDisplayMessage (
            *this, source->lastMessage, frequencyId, resonanceId,
            [this] {
                // The display's cutoff reaches 128: the write stays within the parameter's range.
                const float c = display->cutoff;
                // The display's fields count in steps of 256, so 64.5 becomes 16512 in the box. It
                // is set silently, or sliderValueChanged() would write the same move a second
                // time.
                frequency.setValue (c * 256.0f, juce::dontSendNotification);
                frequencyBar.setValue (c);
                writeFromGui (frequencyId, limitToRange (frequencyId, (int) (c * 256.0f)));
            },
            [this] {
                const float r = display->resonance;
                resonance.setValue (r * 256.0f, juce::dontSendNotification);
                // The bar gets the fraction as well here, whereas a device value sets it to a
                // whole step.
                resonanceBar.setValue (r);
                writeFromGui (resonanceId, (int) (r * 256.0f));
            });
    }
}
