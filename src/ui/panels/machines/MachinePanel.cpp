/*
 * Turns each table row into a caption, a control and a binding at construction, and places them
 * from the same row on every resize. buildColumn creates the widgets, hands them to adopt and
 * keeps plain pointers in a BuiltColumn, which the layout reads later. Entry i of columns belongs
 * to row i of table.columns, so both must keep the same length and order. Where the two families
 * differ, the code asks the family record. Layout runs in two passes: cells from left to right,
 * then a correction of the captions.
 */
#include "ui/panels/machines/MachinePanel.h"

#include "model/tables/IdentifierLists.h"
#include "ui/panels/machines/CaptionSpreading.h"
#include "ui/widgets/formatters/ValueFormatters.h"
#include "ui/widgets/knobs/ListKnob.h"

namespace
{
juce::String translatedIf (bool translate, const char* text)
{
    return translate ? juce::translate (text) : juce::String (text);
}

// A list knob over the items with an empty name, built in place by makeListKnob.
std::unique_ptr<ListKnob> makeItemListKnob (const std::vector<std::string>& items)
{
    // Raw memory from the global operator new lets makeListKnob construct the knob in place, and
    // lets the unique_ptr returned below destroy and free it with an ordinary delete.
    auto* storage = static_cast<ListKnob*> (::operator new (sizeof (ListKnob)));
    try
    {
        makeListKnob (storage, {}, items);
    }
    catch (...)
    {
        ::operator delete (storage);
        // When construction throws there is no knob to destroy, so just the memory is given back
        // before the exception travels on.
        throw;
    }
    return std::unique_ptr<ListKnob> (storage);
}

}   // namespace

// The table is held by reference and read again on every resize, so it must outlive the panel and
// keep its rows. A table without a family is treated as analog.
MachinePanel::MachinePanel (PanelContextIfc& context, int trackIndex, const MachinePanelTable& tableToUse)
    : ParameterPanel (context, trackIndex),
      table (tableToUse),
      family (tableToUse.family != nullptr ? *tableToUse.family : analogFamily)
{
    for (const auto& column : table.columns)
        columns.push_back (buildColumn (column));

    // The columns are built before this point, so their bindings are already registered when the
    // defaults are applied and the panel starts.
    watch (machineIdList (table.type));
    applyDefaults();
    start();
    setHue (family.hue);
}

MachinePanel::~MachinePanel()
{
    // The bindings were given references to the controls and to this panel, so they are released
    // while the panel is still whole, before its members and base class are destroyed.
    releaseBindings();
}

// Shared by the ordinary and the tune knobs. The help text is translated whatever the family, and
// the wheel setting is passed as a Value, not as a copied flag.
void MachinePanel::configureKnob (BaseKnob& knob, const MachineColumn& column)
{
    addAndMakeVisible (knob);
    knob.setTooltip (juce::translate (column.help));
    knob.referToValue (preferences.getSliderMouseWheelValue());
    knob.setCompact (true);
}

MachinePanel::BuiltColumn MachinePanel::buildColumn (const MachineColumn& column)
{
    BuiltColumn built;
    const auto& id = *column.id;

    // An empty caption leaves built.caption null; both layout passes test for that.
    if (juce::String (column.caption).isNotEmpty())
    {
        auto& caption = adopt (std::make_unique<SmallLabel> (translatedIf (family.translatesCaptions, column.caption)));
        caption.setJustificationType (juce::Justification::centredTop);
        if (column.captionTooltip)
            caption.setTooltip (juce::translate (column.help));
        addAndMakeVisible (caption);
        built.caption = &caption;
    }

    std::unique_ptr<ControlBinding> binding;

    switch (column.kind)
    {
        case ControlKind::unipolar:
        case ControlKind::bipolar:
        case ControlKind::list:
        {
            // The first match wins: a maker of its own, then a formatter, then the kind. A
            // unipolar column with a formatter therefore gets a ListKnob, and a list column with a
            // maker ignores its items.
            BaseKnob* knob = nullptr;
            if (column.makeKnob != nullptr)
                knob = &adopt (column.makeKnob());
            else if (column.formatter != nullptr)
                knob = &adopt (
                    std::make_unique<ListKnob> (juce::String(), 127, column.formatter, ListKnob::IconFunction {}));
            else if (column.kind == ControlKind::list)
                knob = &adopt (makeItemListKnob (column.items));
            else if (column.kind == ControlKind::bipolar)
                knob = &adopt (std::make_unique<DuodirectionalKnob> (juce::String()));
            else
                knob = &adopt (std::make_unique<UnidirectionalKnob> (juce::String()));

            configureKnob (*knob, column);
            // The binding is given the column's kind, not the knob's class, so a unipolar column
            // keeps its unipolar mapping even when a ListKnob shows it.
            binding = std::make_unique<KnobBinding> (*knob, id, column.kind, *this);
            built.components.push_back (knob);
            break;
        }

        case ControlKind::tune:
        {
            auto& knob = adopt (std::make_unique<UniHighResKnob> (juce::String()));
            configureKnob (knob, column);
            // The range comes from the row, -6144 to 6144 unless withTuneRange changed it, in
            // steps of 0.01.
            knob.setRange (column.tuneMinimum, column.tuneMaximum, 0.01);
            binding = std::make_unique<TuneKnobBinding> (knob, id, *this);
            built.components.push_back (&knob);
            break;
        }

        case ControlKind::overdrive:
        {
            auto& slider = adopt (std::make_unique<OverdriveSlider>());
            addAndMakeVisible (slider);
            slider.setTooltip (juce::translate (column.help));
            if (family.overdriveFollowsWheelPreference)
                slider.referToValue (preferences.getSliderMouseWheelValue());
            binding = std::make_unique<OverdriveBinding> (slider, id, *this);
            built.components.push_back (&slider);
            break;
        }

        case ControlKind::onOff:
        {
            auto& button = adopt (std::make_unique<LabeledOnOffButton> (juce::String()));
            button.setButtonText ({});
            button.vertical = family.uprightSwitch;
            button.setTooltip (translatedIf (family.translatesSwitchHelp, column.help));
            addAndMakeVisible (button);
            // The family's threshold decides which values count as on: a value of 1 lights a
            // digital switch, while an analog one needs 256.
            binding = std::make_unique<SwitchBinding> (button, id, family.onOffThreshold, *this);
            built.components.push_back (&button);
            break;
        }

        case ControlKind::custom:
        {
            // Without a maker the binding stays null and the column has no components, but it
            // still takes up its width and shows its caption.
            if (column.makeCustom == nullptr)
                break;
            auto& custom = adopt (column.makeCustom());
            // Added last to first, so a part in front is also first in hit order.
            const auto parts = custom.getParts();
            for (auto part = parts.rbegin(); part != parts.rend(); ++part)
                addAndMakeVisible (part->component);
            // Stored in the order of getParts, although the parts were added to the panel in
            // reverse.
            for (const auto& part : parts)
                built.components.push_back (part.component);
            binding = std::make_unique<CustomBinding> (custom, id, *this);
            built.custom = &custom;
            break;
        }

        case ControlKind::fine:      // the modulation depth knobs; no machine column uses one
        case ControlKind::fromOne:   // the portamento time; no machine column uses one
            break;
    }

    // Kinds that built no control arrive here with a null binding. The menu flag has to be set
    // before the move, which leaves the pointer empty.
    if (binding != nullptr)
    {
        binding->setOpensMenu (column.rightClickOpensMenu);
        addBinding (std::move (binding));
    }

    return built;
}

// A positive height in the row wins; otherwise tune knobs and the overdrive slider get 57 and the
// other kinds 54.
int MachinePanel::controlHeightOf (const MachineColumn& column) const
{
    if (column.controlHeight > 0)
        return column.controlHeight;
    return column.kind == ControlKind::tune || column.kind == ControlKind::overdrive ? tallControlHeight : knobHeight;
}

// A panel 400 wide and 100 high has eighths of 50 and a band starting at 7. Integer division drops
// the remainder, so at width 405 eight plain columns end at 400.
void MachinePanel::resized()
{
    const int width = getWidth();
    const int eighth = width / 8;
    const int top = (getHeight() - bandHeight) / 2;

    int x = 0;
    for (size_t i = 0; i < columns.size(); ++i)
    {
        const auto& column = table.columns[i];
        const auto& built = columns[i];
        // A column is cut to the room that is left and never becomes negative: at x 390 of 400 a
        // 50-pixel column gets 10, and those after it get 0.
        const int w = juce::jmax (0, juce::jmin (width - x, eighth + column.widthDelta));
        const ColumnCell cell { x, top, w };
        const bool isSwitch = column.kind == ControlKind::onOff;

        if (built.caption != nullptr)
        {
            const int captionH = isSwitch ? family.switchCaptionHeight : captionHeight;
            // A placement function replaces the default bounds entirely, captionWiden included. By
            // default a cell at x 50, 50 wide, with a widening of 4 gives a caption at 46, 58
            // wide.
            built.caption->setBounds (column.placeCaption != nullptr
                                          ? column.placeCaption (cell)
                                          : juce::Rectangle<int> (x - column.captionWiden, top,
                                                                  juce::jmax (0, w + 2 * column.captionWiden),
                                                                  captionH));
        }

        // The row's own placement comes before the custom parts' and the family's, and gives every
        // component of the column the same bounds.
        if (column.placeControl != nullptr)
        {
            for (auto* component : built.components)
                component->setBounds (column.placeControl (cell));
        }
        else if (built.custom != nullptr)
        {
            for (const auto& part : built.custom->getParts())
                part.component->setBounds (part.place != nullptr ? part.place (cell) : captionlessCell (cell));
        }
        else if (isSwitch)
        {
            for (auto* component : built.components)
                component->setBounds (family.placeSwitch (cell));
        }
        else
        {
            for (auto* component : built.components)
                component->setBounds (x, top + captionHeight, w, controlHeightOf (column));
        }

        // Advances by the cell's width alone, so widening a caption lets it reach over its
        // neighbours without moving any column.
        x += w;
    }

    // Needs the final bounds of all captions, hence after the loop.
    spreadCaptionsApart();
}

void MachinePanel::spreadCaptionsApart()
{
    // Both lists skip captionless columns, so their index counts captions, not columns. The result
    // is read with the same index and must hold one rectangle per line, in order.
    std::vector<SmallLabel*> captions;
    std::vector<CaptionLine> lines;
    for (const auto& built : columns)
        if (built.caption != nullptr)
        {
            captions.push_back (built.caption);
            lines.push_back ({ built.caption->getBounds(),
                               built.caption->getFont().getStringWidthFloat (built.caption->getText()) });
        }

    const auto spread = spreadCaptions (lines, getWidth(), captionGap);
    for (size_t i = 0; i < captions.size(); ++i)
        captions[i]->setBounds (spread[i]);
}
