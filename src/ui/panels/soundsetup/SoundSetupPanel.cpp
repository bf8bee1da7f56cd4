/*
 * Turns a constant table into a working page: each column becomes a caption, a control and a
 * binding, and a lead switch may come before them. The constructor does all the building, then
 * watches the table's identifiers, so the bindings exist before values are asked for. Afterwards
 * the bindings carry edits and device values, and this class only looks up controls and lays them
 * out. The list of built columns runs parallel to the table's columns, and both the lookups and
 * the layout rely on that.
 */
#include "ui/panels/soundsetup/SoundSetupPanel.h"

#include <algorithm>

namespace
{
constexpr int comboWidth = 100;
constexpr int comboHeight = 29;
// The combo's 100 pixels plus 4 on either side.
constexpr int comboColumn = 108;
constexpr int leadWidth = 120;
constexpr int leadHeight = 20;
constexpr int leadGap = 16;
}   // namespace

// Only a reference to the table is stored, and the built columns point into it, so the table must
// outlive the panel unchanged.
SoundSetupPanel::SoundSetupPanel (PanelContextIfc& context, int trackIndex, const SoundSetupTable& tableToUse)
    : ParameterPanel (context, trackIndex), table (tableToUse)
{
    auto text = [this] (const char* t) { return table.translateCaptions ? juce::translate (t) : juce::String (t); };

    if (table.lead)
    {
        // The lead caption is translated whatever translateCaptions says; that flag governs the
        // column captions only.
        auto& button = adopt (std::make_unique<LabeledOnOffButton> (juce::translate (table.lead->name)));
        button.setTooltip (juce::translate (table.lead->help));
        addAndMakeVisible (button);
        addBinding (std::make_unique<SwitchBinding> (button, *table.lead->id, table.lead->coding, *this));
        leadSwitch = &button;
    }

    for (const auto& column : table.columns)
    {
        BuiltColumn b;
        b.column = &column;
        b.caption = &adopt (std::make_unique<SmallLabel> (text (column.caption)));
        b.caption->setJustificationType (juce::Justification::centredTop);
        addAndMakeVisible (*b.caption);

        std::unique_ptr<ControlBinding> binding;
        switch (column.control)
        {
            case SoundSetupColumn::Control::knob:
            {
                auto& knob = adopt (std::make_unique<UnidirectionalKnob> (juce::String()));
                // A range that starts above 0 moves the return value set next: with 1 to 128 the
                // limit turns 0 into 1.
                knob.setRange (column.minimum, column.maximum, 1.0);
                // The family's return value 0, within the knob's range.
                knob.setDoubleClickReturnValue (true, juce::jlimit (column.minimum, column.maximum, 0.0),
                                                juce::ModifierKeys::altModifier);
                if (column.editableTextBox)
                    knob.setTextBoxStyle (juce::Slider::TextBoxRight, false, 32, 20);
                else
                    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
                knob.hideValueLabel();
                binding = std::make_unique<KnobBinding> (knob, *column.id, column.kind, *this);
                b.control = &knob;
                break;
            }
            case SoundSetupColumn::Control::toggle:
            {
                auto& button = adopt (std::make_unique<LabeledOnOffButton> (juce::String()));
                binding = std::make_unique<SwitchBinding> (button, *column.id, column.coding, *this);
                b.control = &button;
                break;
            }
            case SoundSetupColumn::Control::combo:
            {
                auto& combo = adopt (std::make_unique<juce::ComboBox> (juce::String()));
                if (column.noneText != nullptr)
                {
                    combo.setTextWhenNothingSelected (column.noneText);
                    combo.setTextWhenNoChoicesAvailable (column.noneText);
                }
                // JUCE reserves item id 0 for "nothing selected", so the ids must not be 0; an
                // idOffset of 1 lets device value 0 have an item.
                for (const auto& [itemText, itemId] : column.items)
                    combo.addItem (itemText, itemId);
                // Selected silently, so that a mere starting display is not taken for a user's
                // edit.
                if (column.startId != 0)
                    combo.setSelectedId (column.startId, juce::dontSendNotification);
                binding = std::make_unique<ComboBinding> (combo, *column.id, column.idOffset, *this);
                b.control = &combo;
                break;
            }
        }
        if (column.help != nullptr)
            if (auto* tooltipClient = dynamic_cast<juce::SettableTooltipClient*> (b.control))
                tooltipClient->setTooltip (juce::translate (column.help));
        addAndMakeVisible (b.control);
        // Must come before the move below, which leaves binding empty.
        binding->setOpensMenu (false);
        addBinding (std::move (binding));
        built.push_back (b);
    }

    // The table holds pointers to identifiers while watch() takes the identifiers themselves, in
    // the table's own order, which may differ from the column order.
    std::vector<juce::Identifier> ids;
    for (const auto* id : table.watched)
        ids.push_back (*id);
    watch (ids);
    setHue (pageHue);
    startFadingWhileVisible (fadeIntervalMs);
}

SoundSetupPanel::~SoundSetupPanel()
{
    // Released first, while the panel the bindings were given is still whole.
    releaseBindings();
}

BaseKnob* SoundSetupPanel::getKnob (int column) const
{
    // The index must lie between 0 and getColumnCount() - 1; it is not checked. The cast gives
    // null for a toggle or combo column.
    return dynamic_cast<BaseKnob*> (built[(size_t) column].control);
}

LabeledOnOffButton* SoundSetupPanel::getToggle (int column) const
{
    return dynamic_cast<LabeledOnOffButton*> (built[(size_t) column].control);
}

juce::ComboBox* SoundSetupPanel::getCombo (int column) const
{
    return dynamic_cast<juce::ComboBox*> (built[(size_t) column].control);
}

void SoundSetupPanel::resized()
{
    const int w = std::max (0, getWidth() - 32);
    const int h = std::max (0, getHeight() - 32);
    const int l = std::min (h, 16);
    const int b = h - l;
    const int e = std::max (0, std::min (b, 32));
    const int comboY = l + 20 + (b - 50) / 2;
    const int toggleY = l + 16 + (e - 16) / 2;

    int x = 16;
    int rest = w;
    if (leadSwitch != nullptr)
    {
        // With less than 120 pixels the switch keeps its size and shifts left by half the
        // shortfall: w = 100 gives x = 6, still centred on the space.
        leadSwitch->setBounds (16 + std::min (w - leadWidth, 0) / 2, l + (b - 4) / 2, leadWidth, leadHeight);
        // The gap shrinks before the columns get nothing: w = 130 takes 120 + 10, and rest never
        // drops below 0.
        const int taken = std::min (w, leadWidth) + std::max (0, std::min (w - leadWidth, leadGap));
        x += taken;
        rest -= taken;
    }

    for (const auto& b2 : built)
    {
        const auto& column = *b2.column;
        const int width = std::max (0, std::min (rest, column.width));
        // A right-edge column ignores x: with w = 668 and a width of 40 it starts at 644 and ends
        // at the margin, 684.
        const int columnX = column.atRightEdge ? 16 + w - width : x;
        b2.caption->setBounds (columnX, 16, width, l);
        switch (column.control)
        {
            case SoundSetupColumn::Control::knob:
                // The bounds have to be set before the text box is placed, as that layout works
                // from the slider's current size.
                b2.control->setBounds (columnX, l + 16, width, e);
                // The knob family lays out only its own label; the slider's text box is placed here.
                if (column.editableTextBox)
                    if (auto* slider = dynamic_cast<juce::Slider*> (b2.control))
                        slider->juce::Slider::resized();
                break;
            case SoundSetupColumn::Control::toggle:
                b2.control->setBounds (columnX + (width - 24) / 2, toggleY, 24, 16);
                break;
            case SoundSetupColumn::Control::combo:
                // Uses rest before this column is subtracted: with 88 pixels left the combo keeps
                // its size and moves 10 to the left.
                b2.control->setBounds (columnX + 4 + std::min (rest - comboColumn, 0) / 2, comboY, comboWidth,
                                       comboHeight);
                break;
        }
        x += width;
        rest -= width;
    }
}
