#pragma once

#include "ui/panels/engine/ParameterPanel.h"
#include "ui/widgets/LabeledOnOffButton.h"
#include "ui/widgets/Labels.h"
#include "ui/widgets/knobs/BaseKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <utility>
#include <vector>

// One column of a sound-setup page: a caption over one control bound to one
// parameter of the track's sound. Values are plain numbers unless the knob's
// kind says otherwise.
struct SoundSetupColumn
{
    enum class Control
    {
        knob,     // a unipolar knob over [minimum, maximum], step 1, without its value label
        toggle,   // a 24 x 16 switch, centred in the column
        combo,    // a 100 x 29 combo of numbered items
    };

    const char* caption;   // shown untranslated unless the table translates
    int width;             // the most the column takes
    const juce::Identifier* id;
    Control control;
    const char* help = nullptr;   // the tooltip (translated); none when null

    // Knobs.
    ControlKind kind = ControlKind::fine;
    double minimum = 0.0, maximum = 127.0;
    bool editableTextBox = false;   // the slider's own text box right of the dial, 32 x 20

    // Toggles.
    SwitchCoding coding {};

    // Combos: (text, id) items; the id is the device value plus idOffset.
    std::vector<std::pair<const char*, int>> items {};
    int idOffset = 1;
    int startId = 0;                  // selected before the first device value (0: none)
    const char* noneText = nullptr;   // shown while nothing is selected or there are no items

    // The last column sits against the right edge of the page.
    bool atRightEdge = false;
};

// What a page holds: an optional switch before the columns (120 x 20,
// centred vertically, with its own caption and a 16-pixel gap after it), the
// columns from left to right and the order the identifiers are watched in.
struct SoundSetupTable
{
    struct LeadSwitch
    {
        const char* name;   // the switch's own caption
        const juce::Identifier* id;
        const char* help;
        SwitchCoding coding;
    };

    std::optional<LeadSwitch> lead;
    std::vector<SoundSetupColumn> columns;
    std::vector<const juce::Identifier*> watched;
    bool translateCaptions = true;
};

// A page of the track tab's "SOUND SETTINGS" built from a table: the
// settings a player sets once for the track's sound. Every control writes
// through the sound; device values are shown without a write; the knobs'
// highlights fade every 30 ms only while the page is visible. No right-click
// menu, no double-click default, no mouse-wheel edits. Message thread only.
class SoundSetupPanel : public ParameterPanel
{
public:
    static constexpr int pageHue = 14;
    static constexpr int fadeIntervalMs = 30;

    SoundSetupPanel (PanelContextIfc& context, int trackIndex, const SoundSetupTable& table);
    ~SoundSetupPanel() override;

    // The column's control (by column index), null when the column has another kind.
    BaseKnob* getKnob (int column) const;
    LabeledOnOffButton* getToggle (int column) const;
    juce::ComboBox* getCombo (int column) const;
    SmallLabel& getCaption (int column) const { return *built[(size_t) column].caption; }
    LabeledOnOffButton* getLeadSwitch() const { return leadSwitch; }
    int getColumnCount() const { return (int) built.size(); }

    void resized() override;

private:
    struct BuiltColumn
    {
        const SoundSetupColumn* column = nullptr;
        SmallLabel* caption = nullptr;
        juce::Component* control = nullptr;
    };

    const SoundSetupTable& table;
    LabeledOnOffButton* leadSwitch = nullptr;
    std::vector<BuiltColumn> built;
};
