/*
 * Describes the portamento settings as one constant table and hands it to the shared page class,
 * which builds the controls, bindings and layout from it. There is no drawing or event handling
 * here: edits and device values pass through bindings made from the identifiers and codings in the
 * table. The panels of this class share a single copy, created on first use. The order of the
 * columns is part of the interface, because the header's Column values are used as indexes into
 * them.
 */
#include "ui/panels/soundsetup/PortamentoPanel.h"

#include "model/tables/ParameterIds.h"

namespace
{
using C = SoundSetupColumn;
// The two written values are 256 apart, 16384 and 16128. The read test is v > enabledOff, so 16128
// itself reads as off and 16129 already reads as on.
constexpr int enabledOn = 0x4000;
constexpr int enabledOff = 0x3f00;
}   // namespace

const SoundSetupTable& PortamentoPanel::table()
{
    // Columns must stay in the order of the Column enum, or getKnob() and its siblings return the
    // wrong control. The combos keep the default idOffset of 1, so device value 0 selects item 1,
    // "Glide" or "Const. Rate". "Legato Only" reads as on for 2 alone; a 1 shows as off.
    static const SoundSetupTable portamento {
        SoundSetupTable::LeadSwitch { "Portamento On/Off", &Sound_Portamento_Enabled, "Enable or disable portamento.",
                                      SwitchCoding { enabledOn, enabledOff, [] (int v) { return v > enabledOff; } } },
        {
            C { .caption = "Time",
                .width = 50,
                .id = &Sound_Portamento_Time,
                .control = C::Control::knob,
                .help = "Sets the time for the portamento.",
                .kind = ControlKind::fromOne,
                .minimum = 1.0,
                .maximum = 128.0 },
            C { .caption = "Amount",
                .width = 50,
                .id = &Sound_Portamento_Amount,
                .control = C::Control::knob,
                .help
                = "This setting enables partial glides where just the final part of the interval is included in the "
                  "glide. For example, a setting of 100 gives a full glide from start to finish. Lower values start "
                  "the glide closer to the goal pitch. With polyphonic portamento on chords, this can result in a "
                  "shorter and less messy glide.",
                .kind = ControlKind::fine,
                .minimum = 0.0,
                .maximum = 100.0 },
            C { .caption = "Legato Only",
                .width = 100,
                .id = &Sound_Portamento_Type,
                .control = C::Control::toggle,
                .help
                = "OFF. When you play notes, the pitch glides from the pitch of the last note played to the next new "
                  "note played on the track. ON. When you play notes, the pitch glides from the pitch of the last note "
                  "played and held (the last key pressed down and not yet released) to the pitch of the next new note "
                  "played on the track.",
                .coding = SwitchCoding { 2, 0, [] (int v) { return v == 2; } } },
            C { .caption = "Style",
                .width = 108,
                .id = &Sound_Portamento_Style,
                .control = C::Control::combo,
                .help = "GLIDE Ordinary continuous portamento. GLISSANDO Quantizes the portamento to semitones.",
                .items = { { "Glide", 1 }, { "Glissando", 2 } } },
            C { .caption = "Slope",
                .width = 108,
                .id = &Sound_Portamento_Slope,
                .control = C::Control::combo,
                .help
                = "CONSTANT RATE. The pitch glides linearly at a constant rate. Longer glides take longer time to "
                  "complete. CONSTANT TIME The pitch glides linearly, but the glide is completed in a specific time, "
                  "regardless of the interval between the start and end notes. Glides over wider note intervals, "
                  "therefore, have a higher rate.",
                .items = { { "Const. Rate", 1 }, { "Const. Time", 2 } } },
            C { .caption = "Gating",
                .width = 40,
                .id = &Sound_Portamento_Gating,
                .control = C::Control::toggle,
                .help
                = "OFF The glide continues after the key is released. ON The glide stops when the key is released.",
                .coding = SwitchCoding { 1, 0, [] (int v) { return v == 1; } },
                .atRightEdge = true },
        },
        { &Sound_Portamento_Enabled, &Sound_Portamento_Time, &Sound_Portamento_Type, &Sound_Portamento_Slope,
          &Sound_Portamento_Amount, &Sound_Portamento_Style, &Sound_Portamento_Gating },
        true,
    };
    // The base class keeps this reference and pointers to the single columns, so the table has to
    // outlive the panels; a local without static would leave them dangling.
    return portamento;
}

// table() is static and can therefore run before the base is constructed. Inside this class the
// name means the function, which hides the base's member of the same name.
PortamentoPanel::PortamentoPanel (PanelContextIfc& context, int trackIndex)
    : SoundSetupPanel (context, trackIndex, table())
{
}
