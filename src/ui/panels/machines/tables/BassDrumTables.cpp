/*
 * Describes the panels of six bass drums as constant tables of eight columns each. A plain row
 * names a caption, a parameter, a control kind and a help text; columns that need a special widget
 * carry a factory function instead of a finished control, so the shared table owns no widgets. The
 * factories create the controls and translate their help texts when they are called. The last
 * column of each table is captioned "Overdrive" but edits the parameter whose id ends in Level.
 */
#include "model/tables/ParameterIds.h"
#include "ui/panels/machines/controls/SelectorControls.h"
#include "ui/panels/machines/controls/TransientControl.h"
#include "ui/panels/machines/tables/MachinePanelTables.h"

// The bass drums of tracks T9 to T11.

namespace
{
constexpr const char* waveformHelp = "Sets the oscillator waveform to sine, asymmetric sine or triangle.";

// Shared by the hard and classic drums. Every call makes a new control, because a JUCE component
// can have only one parent at a time.
std::unique_ptr<CustomColumnControl> makeWaveformSelector()
{
    // Translating here rather than in the table picks up the language in effect when the control
    // is made; the table is built once and keeps the untranslated text.
    return std::make_unique<WaveformSelectorControl> (juce::translate (waveformHelp));
}

// The plastic drum's modulation types A and B as the buttons "0" and "1".
std::unique_ptr<CustomColumnControl> makeModulationTypeSelector()
{
    // Filled by push_back because unique_ptr cannot be copied out of an initializer list. The
    // order matters: a button's position is the index that is written, so "0" stands for type A
    // and "1" for type B.
    std::vector<std::unique_ptr<ActionButton>> buttons;
    buttons.push_back (std::make_unique<ColorfulActionButton> ("0", juce::String()));
    buttons.push_back (std::make_unique<ColorfulActionButton> ("1", juce::String()));
    // Ownership passes from the buttons to the row and from the row to the control. The place
    // function gives the row the column's full width, from 28 to 92 pixels below its top.
    return std::make_unique<ButtonRowControl> (
        std::make_unique<ButtonRowSelector> (std::move (buttons), 1),
        juce::translate ("The first (A) is linear Frequency Modula- tion between the oscillators. The second (B) is FM "
                         "combined with ring modulation."),
        [] (const ColumnCell& c) { return juce::Rectangle<int> (c.x, c.top + 28, c.width, 64); });
}
}   // namespace

// Returns a reference to a function-local static: the first call builds the table, C++ guarantees
// that this happens once even with concurrent callers, and the reference stays valid until the
// program's statics are destroyed. The other functions below work the same way.
const MachinePanelTable& MachinePanelTables::bassDrumHard()
{
    // The waveform column has an empty caption because its selector brings its own. Its help text
    // is given to the column and, through the factory, to the control, both from the one constant.
    static const MachinePanelTable table {
        8,
        &analogFamily,
        {
            { "Tune", Sound_BdHardTune, ControlKind::tune, "Sets the pitch of the oscillator." },
            { "Sweep Time", Sound_BdHardSweepTime, ControlKind::unipolar,
              "Sets the pitch sweep time. The depth of the sweep is fixed." },
            { "Snap Amount", Sound_BdHardSnapAmount, ControlKind::unipolar, "Sets the snap transient level." },
            { "Decay Time", Sound_BdHardDecayTime, ControlKind::unipolar, "Sets the length of the decay phase." },
            MachineColumn ("", Sound_BdHardWaveform, ControlKind::custom, waveformHelp)
                .withCustom (makeWaveformSelector),
            { "Hold Time", Sound_BdHardHoldTime, ControlKind::unipolar,
              "Sets the hold time, the time before the decay phase starts." },
            { "Tick Level", Sound_BdHardTickLevel, ControlKind::unipolar, "Sets the level of transient tick." },
            { "Overdrive", Sound_BdHardLevel, ControlKind::overdrive, overdriveHelp },
        },
    };
    return table;
}

const MachinePanelTable& MachinePanelTables::bassDrumClassic()
{
    // Two columns are custom here: the waveform, made by the shared factory, and the transient,
    // where one parameter holds both a sound choice and a level and so needs a combo and a fader
    // together.
    static const MachinePanelTable table {
        9,
        &analogFamily,
        {
            { "Tune", Sound_BdClassicTune, ControlKind::tune, "Sets the pitch of the oscillator." },
            { "Sweep Time", Sound_BdClassicSweepTime, ControlKind::unipolar,
              "Sets the pitch sweep time. Low values result in a short sweep." },
            { "Sweep Depth", Sound_BdClassicSweepDepth, ControlKind::unipolar, "Sets the depth of the pitch sweep." },
            { "Decay Time", Sound_BdClassicDecayTime, ControlKind::unipolar, "Sets the length of the decay phase." },
            MachineColumn ("", Sound_BdClassicWaveform, ControlKind::custom, waveformHelp)
                .withCustom (makeWaveformSelector),
            { "Hold Time", Sound_BdClassicHoldTime, ControlKind::unipolar,
              "Sets the hold time, the time before the decay phase starts." },
            MachineColumn ("Transient", Sound_BdClassicTransient, ControlKind::custom,
                           "Sets the level of the tick or noise transient sound.")
                .withCustom ([] {
                    // The same sentence is also the column's own help text above; there is no
                    // shared constant, so edit both together.
                    return std::make_unique<TransientControl> (
                        juce::translate ("Sets the level of the tick or noise transient sound."));
                }),
            { "Overdrive", Sound_BdClassicLevel, ControlKind::overdrive, overdriveHelp },
        },
    };
    return table;
}

const MachinePanelTable& MachinePanelTables::bassDrumFM()
{
    // No column needs a custom control, only layout adjustments for the longer FM captions. The
    // width deltas of "FM Sweep Time" (+4) and "FM Amount" (-4) add up to zero, so what one column
    // gains its neighbour gives up; change them as a pair to keep the total width.
    static const MachinePanelTable table {
        10,
        &analogFamily,
        {
            { "Tune", Sound_BdFmTune, ControlKind::tune, "Sets the pitch of the first (modulated) oscillator." },
            { "Sweep Time", Sound_BdFmSweepTime, ControlKind::unipolar,
              "Sets the pitch sweep time of the first (modulated) oscillator." },
            MachineColumn ("FM Decay Time", Sound_BdFmFmDecayTime, ControlKind::unipolar,
                           "Sets the decay time of the second (modulating) oscillator.")
                .withCaptionWiden (8),
            { "Decay Time", Sound_BdFmDecayTime, ControlKind::unipolar,
              "Sets the length of the decay phase of the first (modulated) oscillator and, consequently, the whole "
              "drum sound." },
            { "FM Tune", Sound_BdFmFmTune, ControlKind::bipolar,
              "Sets the pitch of the second (modulating) oscillator." },
            MachineColumn ("FM Sweep Time", Sound_BdFmFmSweepTime, ControlKind::unipolar,
                           "Sets the pitch sweep time of the second (modulating) oscillator.")
                .withWidthDelta (4),
            MachineColumn ("FM Amount", Sound_BdFmFmAmount, ControlKind::unipolar,
                           "Sets the amount of frequency modulation from the second oscillator to the first.")
                .withWidthDelta (-4),
            { "Overdrive", Sound_BdFmLevel, ControlKind::overdrive, overdriveHelp },
        },
    };
    return table;
}

const MachinePanelTable& MachinePanelTables::bassDrumPlastic()
{
    // The modulation columns depart from the standard layout: the type column uses the two-button
    // factory and a wider caption, and the level column places its caption and control itself. The
    // help text of the type column is repeated in makeModulationTypeSelector, so a change of
    // wording has to be made in both places.
    static const MachinePanelTable table {
        11,
        &analogFamily,
        {
            { "Tune", Sound_BdPlasticTune, ControlKind::tune, "Sets the pitch of the two interacting oscillator." },
            { "Sweep Time", Sound_BdPlasticSweepTime, ControlKind::unipolar,
              "Sets the pitch sweep time of the two interacting oscillators." },
            { "Sweep Depth", Sound_BdPlasticSweepDepth, ControlKind::unipolar, "Sets the depth of the pitch sweep." },
            MachineColumn ("Decay Time", Sound_BdPlasticDecayTime, ControlKind::unipolar,
                           "Sets the length of the decay phase.")
                .withCaptionWiden (-2),
            MachineColumn ("Modulation Type", Sound_BdPlasticModulationType, ControlKind::custom,
                           "The first (A) is linear Frequency Modula- tion between the oscillators. The second (B) is "
                           "FM combined with ring modulation.")
                .withCustom (makeModulationTypeSelector)
                .withCaptionWiden (4),
            MachineColumn ("Modulation Level", Sound_BdPlasticModulationLevel, ControlKind::unipolar,
                           "Sets the modulation depth. Both types of modulation (A,B) produce distinctive harmonics "
                           "and the plastic buoyancy.")
                .withCaptionPlace ([] (const ColumnCell& c) {
                    // For a 60-pixel column this gives a caption 48 + 22 = 70 wide, from 3 to 73,
                    // which runs 13 pixels past the right edge. The max applies before the 22 is
                    // added, so even a very narrow column keeps a 22-pixel caption.
                    return juce::Rectangle<int> (c.x + 3, c.top, std::max (c.width - 12, 0) + 22, 20);
                })
                .withControlPlace ([] (const ColumnCell& c) {
                    // Starts 20 pixels down, exactly where the 20-pixel caption ends. In a
                    // 60-pixel column it spans 14 to 62, 2 past the edge; at 12 pixels or less the
                    // width is 0 instead of negative.
                    return juce::Rectangle<int> (c.x + 14, c.top + 20, std::max (c.width - 12, 0), 54);
                }),
            MachineColumn ("Tick Level", Sound_BdPlasticTickLevel, ControlKind::unipolar,
                           "Sets the level of the transient tick volume.")
                .withCaptionWiden (-2),
            { "Overdrive", Sound_BdPlasticLevel, ControlKind::overdrive, overdriveHelp },
        },
    };
    return table;
}

const MachinePanelTable& MachinePanelTables::bassDrumSilky()
{
    // Uses plain rows only, without custom controls or layout adjustments, which makes it the
    // simplest pattern to follow for a drum whose parameters each need just one standard control.
    static const MachinePanelTable table {
        12,
        &analogFamily,
        {
            { "Tune", Sound_BdSilkyTune, ControlKind::tune, "Sets the pitch of the oscillator." },
            { "Sweep Time", Sound_BdSilkySweepTime, ControlKind::unipolar, "Sets the pitch sweep time." },
            { "Sweep Depth", Sound_BdSilkySweepDepth, ControlKind::unipolar, "Sets the depth of the pitch sweep." },
            { "Decay Time", Sound_BdSilkyDecayTime, ControlKind::unipolar, "Sets the length of the decay phase." },
            { "Dust Level", Sound_BdSilkyDustLevel, ControlKind::unipolar,
              "Sets the level of subtle tape-like static." },
            { "Hold Time", Sound_BdSilkyHoldTime, ControlKind::unipolar, "Sets the length of the hold phase." },
            { "VCO Click", Sound_BdSilkyVCOClick, ControlKind::unipolar,
              "Sets the soft, oscillator-generated click level." },
            { "Overdrive", Sound_BdSilkyLevel, ControlKind::overdrive, overdriveHelp },
        },
    };
    return table;
}

const MachinePanelTable& MachinePanelTables::bassDrumSharp()
{
    // Being static, the text can be used inside the lambda below without a capture, and the column
    // and its control share a single wording.
    static constexpr const char* sharpWaveformHelp
        = "Sets the waveform. There are five waveforms to choose from (Sine, Asymmetric Sine, Triangle, Sinetooth and "
          "Sawtooth), and there is a choice between letting the oscillator run freely, or have it reset each time the "
          "sound is trigged.";
    // The waveform column has a visible caption here, unlike the hard and classic drums, and uses
    // its own control, since the parameter also carries the oscillator reset choice.
    static const MachinePanelTable table {
        13,
        &analogFamily,
        {
            { "Tune", Sound_BdSharpTune, ControlKind::tune, "Sets the pitch of the oscillator." },
            { "Sweep Time", Sound_BdSharpSweepTime, ControlKind::unipolar, "Sets the pitch sweep time." },
            { "Sweep Depth", Sound_BdSharpSweepDepth, ControlKind::unipolar, "Sets the depth of the pitch sweep." },
            { "Decay Time", Sound_BdSharpDecayTime, ControlKind::unipolar, "Sets the length of the decay phase." },
            MachineColumn ("Waveform", Sound_BdSharpWaveform, ControlKind::custom, sharpWaveformHelp).withCustom ([] {
                // Five waveforms times two switch positions give steps 0 to 9: step 0 is the first
                // waveform with reset on, step 9 the fifth with reset off, written as 9 * 256 =
                // 2304.
                return std::make_unique<SharpWaveformControl> (juce::translate (sharpWaveformHelp));
            }),
            { "Hold Time", Sound_BdSharpHoldTime, ControlKind::unipolar, "Sets the length of the hold phase." },
            { "Tick Level", Sound_BdSharpTickLevel, ControlKind::unipolar, "Sets the level of the transient tick." },
            { "Overdrive", Sound_BdSharpLevel, ControlKind::overdrive, overdriveHelp },
        },
    };
    return table;
}
