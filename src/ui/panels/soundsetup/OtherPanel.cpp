/*
 * Describes a row of sound setup controls as one constant table and hands it to the
 * SoundSetupPanel base; the class adds no behaviour of its own here. Each column ties a caption
 * and a control to a parameter identifier, with its range, menu items or switch coding alongside.
 */
#include "ui/panels/soundsetup/OtherPanel.h"

#include "model/tables/ParameterIds.h"

namespace
{
using C = SoundSetupColumn;
// The offset keeps the item ids positive, since a juce::ComboBox reserves 0 for no selection:
// octave -5 gets 61 - 60 = 1, and octave 2 gets 61 + 24 = 85.
constexpr int octaveZeroId = 61;   // octave n has the id 61 + 12n and writes 12n semitones
}   // namespace

const SoundSetupTable& OtherPanel::table()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for each panel. The list after the columns names the same six identifiers in
    // another order; keep the two in step when a column is added or removed. The Legato test
    // accepts the value 3 alone, so 2 and any other value fail it.
    static const SoundSetupTable other {
        std::nullopt,
        {
            C { .caption = "Pitch Bend Depth",
                .width = 90,
                .id = &Sound_PitchBendDepth,
                .control = C::Control::knob,
                .help = "Sets how much the pitch bend data from external MIDI devices affects the Kolvane.",
                .kind = ControlKind::fine,
                .minimum = 0.0,
                .maximum = 60.0,
                .editableTextBox = true },
            C { .caption = "Octave",
                .width = 108,
                .id = &Sound_Transpose,
                .control = C::Control::combo,
                .help
                = "Sets the base octave of the Sound. This setting makes Sound locking more practical since you can "
                  "control the octave setting on the Sound and minimize the need to transpose the sequencer notes to "
                  "make two or more Sounds work together.",
                .items = { { "-5", 1 },
                           { "-4", 13 },
                           { "-3", 25 },
                           { "-2", 37 },
                           { "-1", 49 },
                           { "0 ", 61 },
                           { "1", 73 },
                           { "2", 85 },
                           { "3", 97 },
                           { "4", 109 },
                           { "5", 121 } },
                .idOffset = octaveZeroId,
                .startId = octaveZeroId },
            C { .caption = "Velocity To Volume",
                .width = 108,
                .id = &Sound_VelocityVolMode,
                .control = C::Control::combo,
                .help = "Selects how MIDI velocity affects volume when playing the Sound from a MIDI keyboard.",
                .items = { { "Off", 1 }, { "Slow", 2 }, { "Linear", 3 }, { "Fast", 4 } },
                .startId = 3 },
            C { .caption = "Legato",
                .width = 80,
                .id = &Sound_PlayMode,
                .control = C::Control::toggle,
                .coding = SwitchCoding { 3, 2, [] (int v) { return v == 3; } } },
            C { .caption = "Mono Note Priority",
                .width = 108,
                .id = &Sound_MonoNotePriority,
                .control = C::Control::combo,
                .items = { { "Last", 1 }, { "Low", 2 }, { "High", 3 } },
                .noneText = "N/A" },
            C { .caption = "Filter KeyTrack",
                .width = 90,
                .id = &Sound_FilterKeyTracking,
                .control = C::Control::knob,
                .kind = ControlKind::fine,
                .minimum = 0.0,
                .maximum = 100.0,
                .atRightEdge = true },
        },
        { &Sound_PitchBendDepth, &Sound_Transpose, &Sound_VelocityVolMode, &Sound_MonoNotePriority,
          &Sound_FilterKeyTracking, &Sound_PlayMode },
        false,
    };
    return other;
}

// table() is static, so it can be called for the base's argument before this object's own part is
// constructed.
OtherPanel::OtherPanel (PanelContextIfc& context, int trackIndex) : SoundSetupPanel (context, trackIndex, table())
{
}
