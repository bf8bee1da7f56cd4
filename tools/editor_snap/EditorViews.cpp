/*
 * Builds the table of named editor states and holds the steps that bring the editor into them. A
 * row has a name and a description, then up to three functions: one changes the harness options,
 * one drives the running editor and one supplies the component to picture in place of the usual
 * one. The steps set model values in two ways: showFromDevice acts on a model object directly and
 * is followed by a tick, while announce sends through the project and is followed by a wait for
 * the values. A step that cannot reach its state throws, so no picture of a wrong state results.
 */
#include "EditorViews.h"
#include "EditsDroppedView.h"
#include "HeaderToolsViews.h"
#include "KitEditorTabs.h"
#include "ModelNotReadViews.h"
#include "PresetsViews.h"
#include "SoundBrowserViews.h"
#include "TrackPanelViews.h"
#include "ViewWaits.h"

#include "foundation/NotificationManager.h"
#include "processor/VantuAudioProcessor.h"
#include "ui/editor/frame/MainContentComponent.h"
#include "ui/editor/kiteditor/FxTab.h"
#include "ui/editor/kiteditor/VantuKitSoundEditor.h"
#include "model/Kit.h"
#include "model/MachineDataObject.h"
#include "model/tables/ParameterIds.h"
#include "ui/panels/fxblock/MasterOverdrivePanel.h"
#include "ui/panels/fxblock/TrackRoutingButton.h"
#include "ui/panels/fxblock/TrackRoutingPanel.h"
#include "ui/widgets/StaticPanel.h"
#include "ui/widgets/meters/PlainLevelMeter.h"

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace editorsnap
{
namespace
{
    // Hands the notification back as a shared pointer, so that the caller can wait for exactly
    // this one in the footer. Without responses the notification carries no answers to choose
    // from; the question view passes two.
    std::shared_ptr<Notification> addNotification (fhtest::EditorHarness& h, const juce::String& text, int severity,
                                                   std::vector<Notification::Response> responses = {})
    {
        auto n = std::make_shared<Notification> (text, severity, std::move (responses), true);
        h.processor().getNotificationManager().addNotification (n, true);
        return n;
    }

    // The kit editor on one of its tabs (0 = T1).
    void showKitEditorTab (fhtest::EditorHarness& h, int tab)
    {
        clickKitEditorTab (h, tab);
    }

    // T1 with its multimode filter set at the device: type value, resonance (or gain) and frequency.
    void showT1Filter (fhtest::EditorHarness& h, int typeValue, int resonance)
    {
        // The tab is opened before the engine is asked for, so a run without an engine still gets
        // T1's page, with the filter values the kit already has.
        showKitEditorTab (h, 0);
        if (! h.hasEngine())
            return;
        auto& sound = *h.processor().getKit().getSound (0);
        // The type sits in the upper byte, so the equaliser's 4 is sent as 0x0400. Resonance and
        // frequency are passed as complete values: 0x3000, 48 in the upper byte, is what the
        // equaliser view describes as gain -16. The identifiers are held by pointer, and one list
        // serves both the sending and the waiting.
        const std::vector<std::pair<const juce::Identifier*, int>> values {
            { &Sound_DigitalFilterType, typeValue << 8 },
            { &Sound_FilterResonance, resonance },
            { &Sound_FilterFrequency, 0x4800 },
        };
        // The project addresses a parameter by its object id, which is looked up in the sound's
        // own table. The result of find is used at once, so an identifier added to the list has to
        // be a parameter of this sound.
        for (const auto& [id, value] : values)
            h.announce (h.project().setSoundParameter (0, sound.getParameterInfos().find (*id)->objectId, value));
        // Sending alone does not mean the sound holds the values yet. Returning without this wait
        // could give a picture with the old filter curve.
        waitForDeviceValues (h, sound, values, "T1's filter type, resonance and frequency");
    }

    // The drive panel in a "DRIVE" section of the effects block's size.
    std::unique_ptr<juce::Component> drivePanelAlone (fhtest::EditorHarness& h)
    {
        // The section is built apart from the editor and returned, so the caller owns it. That is
        // why this view's row has no step that drives the editor, only this function as the source
        // of its picture.
        auto section = std::make_unique<Corvanel::StaticPanel>();
        auto* panel = new MasterOverdrivePanel (h.processor());
        panel->setHue (14);
        section->setHeading ("DRIVE");
        section->setContent (panel);
        section->setSize (118, 342);
        // The tick comes last, when heading, content and size are set, so that whatever it runs
        // meets the finished section.
        h.tick();
        return section;
    }
    // The routing panel in a "GLOBAL TRACK ROUTING" section of the effects block's
    // size: T2, T5 and the reverb past the block, T7 on the MIDI machine.
    std::unique_ptr<juce::Component> trackRoutingAlone (fhtest::EditorHarness& h)
    {
        auto& kit = h.processor().getKit();
        // Every track gets both values, not just the ones that stand out, so the picture does not
        // depend on what the kit held before. Tracks count from 0: index 6 is T7, and indices 1
        // and 4 are T2 and T5.
        for (int t = 0; t < Vantu::Kit::numTracks; ++t)
        {
            fhtest::EditorHarness::showFromDevice (*kit.getSound (t), Sound_MachineType, t == 6 ? 35 : 0);
            // The routing also lives in the upper byte: 256 is 1 << 8 and means past the block, 0
            // means through it.
            fhtest::EditorHarness::showFromDevice (*kit.getSound (t), Sound_AmpPrePost, t == 1 || t == 4 ? 256 : 0);
        }
        // The list holds the addresses of the identifiers, and the reverb is picked by comparing
        // addresses. Copies of the identifiers in this list would never match, and the reverb
        // would be drawn as routed through the block.
        for (const auto* id : { &FX_DelayPrePost, &FX_ReverbPrePost, &FX_ExtInPrePost })
            fhtest::EditorHarness::showFromDevice (kit.getFx(), *id, id == &FX_ReverbPrePost ? 256 : 0);
        auto section = std::make_unique<Corvanel::StaticPanel>();
        auto* panel = new TrackRoutingPanel (h.processor());
        panel->setHue (13);
        section->setHeading ("GLOBAL TRACK ROUTING");
        section->setContent (panel);
        section->setSize (554, 342);
        h.tick();
        return section;
    }

    // The kit editor's "ANALOG FX BLOCK" tab with the block's amp in a mode (0
    // attack-hold-decay upside down, 1 attack-hold-decay, 2 with sustain and release).
    void showEffectsBlock (fhtest::EditorHarness& h, int ampMode)
    {
        // The tab is opened first and the mode arrives afterwards, so the amp display has to
        // follow a change while it is on screen. Mode 2, for example, is stored as 0x0200, and the
        // tick then lets the tab take it in before the picture.
        showKitEditorTab (h, VantuKitSoundEditor::effectsBlockTab);
        fhtest::EditorHarness::showFromDevice (h.processor().getKit().getFx(), FX_AmpMode, ampMode << 8);
        h.tick();
    }

    // The "ANALOG FX BLOCK" tab with T7 on the MIDI machine, T2, T5 and the
    // reverb past the block and every other source through it.
    void showEffectsBlockWithMidiTrack (fhtest::EditorHarness& h)
    {
        auto& kit = h.processor().getKit();
        // Routes are written for all tracks, so that T2 and T5 are the only ones past the block
        // whatever the kit held. The machine type is set for T7 alone; the other tracks keep
        // theirs.
        for (int t = 0; t < Vantu::Kit::numTracks; ++t)
            fhtest::EditorHarness::showFromDevice (*kit.getSound (t), Sound_AmpPrePost,
                                                   t == 1 || t == 4 ? TrackRouting::routedPast : 0);
        fhtest::EditorHarness::showFromDevice (*kit.getSound (6), Sound_MachineType, TrackRouting::midiMachineType);
        for (const auto* id : { &FX_DelayPrePost, &FX_ReverbPrePost, &FX_ExtInPrePost })
            fhtest::EditorHarness::showFromDevice (kit.getFx(), *id,
                                                   id == &FX_ReverbPrePost ? TrackRouting::routedPast : 0);
        // Comes last because it opens the tab and ends with the tick, which covers the routing
        // values set above as well. Amp mode 1 keeps the amp the same as in the view made for that
        // mode.
        showEffectsBlock (h, 1);
    }

    // The kit editor's "EFFECTS" tab with the device's global-mode mask.
    void showEffectsTab (fhtest::EditorHarness& h, int mask)
    {
        // The tab is open before the mask is sent, so its switches have to react to a change. The
        // check at the end makes sure the tab is still the current one afterwards.
        clickKitEditorTab (h, VantuKitSoundEditor::effectsTab);
        if (h.hasEngine())
        {
            // The mask takes the full path through the project, and the wait ends once the
            // settings object holds it. Only then does it make sense to look at the switches,
            // which follow that object.
            h.announce (h.project().setGlobalModeMask (mask));
            waitForDeviceValues (h, h.processor().getSettings(), { { &Settings_GlobalModeMask, mask } },
                                 "the global-mode mask");
        }
        // The tab is searched for after it was clicked. A null result stops the view with a
        // readable message, before the waits below use the pointer.
        auto* tab = h.find<FxTab>();
        if (tab == nullptr)
            throw std::runtime_error ("the kit editor has no \"EFFECTS\" tab");
        waitFor (
            h,
            [&] {
                // Each switch is compared with its own bit, reduced to true or false, so a switch
                // that is on without its bit fails just like one that is off with it. Mask 0 needs
                // all four off. 0xC3 is 1100 0011 in binary, four set bits for the four sections.
                for (auto section : { FxTab::mixer, FxTab::delay, FxTab::reverb, FxTab::externalInput })
                    if (tab->getSwitch (section).getToggleState() != ((mask & FxTab::maskBit (section)) != 0))
                        return false;
                return true;
            },
            "the \"EFFECTS\" tab's switches show the global-mode mask");
        // The mixer's meters have had their first block.
        waitFor (
            h,
            [&] {
                // A meter still at zero holds the picture back only while it is showing; a hidden
                // one is passed over, as it would not be in the picture. With no meters in the tab
                // the condition holds at once.
                for (auto* meter : h.findAll<PlainLevelMeter> (tab))
                    if (meter->getMeterPart().level <= 0.0f && fhtest::EditorHarness::isShowing (*meter))
                        return false;
                return true;
            },
            "the mixer's meters show their first level");
        // The waits above let the editor run, and the arriving mask could make it change tabs.
        // Without this check the view would quietly picture another tab under the name of this
        // one.
        if (kitEditor (h).getCurrentTabIndex() != VantuKitSoundEditor::effectsTab)
            throw std::runtime_error ("the kit editor left its \"EFFECTS\" tab when the global-mode mask arrived");
    }
}   // namespace

// Empty braces in a row mean that the harness options stay as they are, or that nothing is done to
// the editor after it opens; a row may stop before the fifth field when the ordinary picture will
// do. Track arguments count from 0, so the T10 rows pass 9. Rows that differ in one respect share
// a step with different arguments, as the three amp modes do.
const std::vector<EditorView>& editorViews()
{
    // Later parts of the editor add their views here, one row each.
    static const std::vector<EditorView> table {
        { "kit-editor", "the editor as it opens, on the \"Kit Editor\" section (T1)", {}, {} },
        { "kit-editor-t10",
          "the kit editor on T10 (analog filter)",
          {},
          [] (fhtest::EditorHarness& h) { showKitEditorTab (h, 9); } },
        { "kit-editor-t1-low-pass",
          "T1's filters with the multimode filter in low pass",
          {},
          [] (fhtest::EditorHarness& h) { showT1Filter (h, 0, 0x5000); } },
        { "kit-editor-t1-equaliser",
          "T1's filters with the multimode filter as the equaliser (Q 3, gain -16)",
          {},
          [] (fhtest::EditorHarness& h) { showT1Filter (h, 4, 0x3000); } },
        { "kit-editor-t12", "the kit editor on T12", {}, [] (fhtest::EditorHarness& h) { showKitEditorTab (h, 11); } },
        { "analog-fx-block",
          "the kit editor's \"ANALOG FX BLOCK\" tab",
          {},
          [] (fhtest::EditorHarness& h) { showKitEditorTab (h, 12); } },
        { "analog-fx-block-amp-0",
          "the \"ANALOG FX BLOCK\" tab, the amp in mode 0 (attack-hold-decay drawn upside down)",
          {},
          [] (fhtest::EditorHarness& h) { showEffectsBlock (h, 0); } },
        { "analog-fx-block-amp-1",
          "the \"ANALOG FX BLOCK\" tab, the amp in mode 1 (attack-hold-decay)",
          {},
          [] (fhtest::EditorHarness& h) { showEffectsBlock (h, 1); } },
        { "analog-fx-block-amp-2",
          "the \"ANALOG FX BLOCK\" tab, the amp in mode 2 (attack-decay-sustain-release)",
          {},
          [] (fhtest::EditorHarness& h) { showEffectsBlock (h, 2); } },
        { "analog-fx-block-midi-track",
          "the \"ANALOG FX BLOCK\" tab: T7 on the MIDI machine, T2, T5 and REV past the block",
          {},
          showEffectsBlockWithMidiTrack },
        { "drive-panel", "the effects block's drive panel alone", {}, {}, drivePanelAlone },
        { "track-routing",
          "the effects block's routing: T2, T5 and REV past the block, T7 on the MIDI machine",
          {},
          {},
          trackRoutingAlone },
        { "amp-ahd-fx-on",
          "T1's AMP panel alone: attack-hold-decay, routed through the effects block",
          {},
          {},
          [] (fhtest::EditorHarness& h) { return ampPanelAlone (h, false, true); } },
        { "amp-ahd-fx-off",
          "T1's AMP panel alone: attack-hold-decay, routed past the effects block",
          {},
          {},
          [] (fhtest::EditorHarness& h) { return ampPanelAlone (h, false, false); } },
        { "amp-adsr-fx-on",
          "T1's AMP panel alone: attack-decay-sustain-release, through the effects block",
          {},
          {},
          [] (fhtest::EditorHarness& h) { return ampPanelAlone (h, true, true); } },
        { "amp-adsr-fx-off",
          "T1's AMP panel alone: attack-decay-sustain-release, past the effects block",
          {},
          {},
          [] (fhtest::EditorHarness& h) { return ampPanelAlone (h, true, false); } },
        { "lfo1-t3",
          "the kit editor on T3 with its \"LFO1\" page",
          {},
          [] (fhtest::EditorHarness& h) { showTrackPage (h, 2, "LFO1"); } },
        { "lfo2-t3",
          "the kit editor on T3 with its \"LFO2\" page",
          {},
          [] (fhtest::EditorHarness& h) { showTrackPage (h, 2, "LFO2"); } },
        { "lfo1-t10",
          "the kit editor on T10 with its \"LFO1\" page",
          {},
          [] (fhtest::EditorHarness& h) { showTrackPage (h, 9, "LFO1"); } },
        { "lfo2-t10",
          "the kit editor on T10 with its \"LFO2\" page",
          {},
          [] (fhtest::EditorHarness& h) { showTrackPage (h, 9, "LFO2"); } },
        { "velocity-t1",
          "the kit editor on T1 with its \"VELOCITY\" page: four destinations and depths from the device",
          {},
          [] (fhtest::EditorHarness& h) { showVelocityPage (h, 0); } },
        { "velocity-t10",
          "the kit editor on T10 with its \"VELOCITY\" page",
          {},
          [] (fhtest::EditorHarness& h) { showVelocityPage (h, 9); } },
        { "velocity-t1-menu",
          "T1's \"VELOCITY\" page with slot 2's destination menu and its \"Filter\" submenu open",
          {},
          [] (fhtest::EditorHarness& h) { showVelocityBoxMenu (h, 0); },
          editorWithMenus },
        { "portamento",
          "the kit editor on T1 with its \"Portamento\" page",
          {},
          [] (fhtest::EditorHarness& h) { showTrackPage (h, 0, "Portamento"); } },
        { "other",
          "the kit editor on T1 with its \"Other\" page",
          {},
          [] (fhtest::EditorHarness& h) { showTrackPage (h, 0, "Other"); } },
        { "sound-browser", "the \"Sound Browser\" section", {}, showBrowser },
        { "footer-notifications",
          "an error, a warning and an info in the footer",
          {},
          [] (fhtest::EditorHarness& h) {
              // The elements of a braced list are evaluated from left to right, so the error is
              // added first and the info last. The wait receives the three pointers and so looks
              // for these notifications, not for whatever else the footer may hold.
              waitForFooter (
                  h,
                  { addNotification (h, "Cannot reach the device.", Notification::Error),
                    addNotification (h, "The audio buffer is larger than recommended.", Notification::Warning),
                    addNotification (h, "A new total-recall session was started.", Notification::Info) });
          } },
        { "footer-question",
          "a question with its answer buttons in the footer",
          {},
          [] (fhtest::EditorHarness& h) {
              // The two responses are what gives this question its answer buttons. Nothing here
              // answers it, so it is still open when the picture is taken.
              waitForFooter (h,
                             { addNotification (
                                 h, "The device's project differs from the plug-in's. Which one should be kept?",
                                 Notification::Question, { Notification::PluginState, Notification::DeviceState }) });
          } },
        { "sound-browser-filters",
          "the library filtered by the tag \"Kick\" and the voice \"TRK 1\"",
          {},
          showBrowserFiltered },
        { "sound-browser-filters-hidden",
          "the same filters folded away under \"SHOW FILTERS\"",
          {},
          showBrowserFiltersHidden },
        { "sound-browser-protected",
          "bank A at its protected, trackless and empty slots",
          {},
          showBrowserProtectedSlots },
        { "sound-browser-drop-colours",
          "a drum sound held over the track rows: T1 to T8 take it, T9 to T12 do not",
          {},
          showBrowserDropColours },
        { "sound-browser-delete-question",
          "three sounds selected and Delete pressed: the question in the footer",
          {},
          showBrowserDeleteQuestion },
        { "presets-page",
          "T3's \"Presets\" page: the sound's name, its tags and the three buttons",
          {},
          showPresetsPage },
        { "presets-load-menu",
          "the \"Presets\" page with the library menu of \"Load...\" open",
          {},
          showPresetsLoadMenu,
          editorWithMenus },
        { "presets-save-callout",
          "the \"Save...\" call-out: the two saves and the tag buttons",
          {},
          showPresetsSaveCallOut },
        { "presets-saved-to-pool", "a save into the pool and its message in the footer", {}, showPresetsSavedToPool },
        { "pads-band", "the twelve track pads in the band, pad T3 held", openPadsBand, showPadsBand },
        { "keyboard-band", "the on-screen keyboard in the band, on TRK 3's channel with two keys held",
          openKeyboardBand, showKeyboardBand },
        { "effects",
          "the \"EFFECTS\" tab of the kit editor, no section in global mode",
          {},
          [] (fhtest::EditorHarness& h) { showEffectsTab (h, 0); } },
        { "effects-global",
          "the \"EFFECTS\" tab with its four sections in global mode",
          {},
          [] (fhtest::EditorHarness& h) { showEffectsTab (h, 0xC3); } },
        { "sidechain-window",
          "the sidechain routing window with the four input pairs",
          {},
          showSidechainWindow,
          editorWithPopup },
        { "sidechain-window-no-bus",
          "the sidechain routing window where the host gives no input bus",
          {},
          {},
          sidechainWindowWithoutBuses },
        { "instrument-selector",
          "the header's instrument selector open: the virtual Kolvane chosen, a busy and an unnamed device",
          {},
          [] (fhtest::EditorHarness& h) { showInstrumentSelectorMenu (h, true); },
          editorWithOpenSelector },
        { "instrument-selector-none",
          "the instrument selector open with no device chosen and automatic selection off",
          {},
          [] (fhtest::EditorHarness& h) { showInstrumentSelectorMenu (h, false); },
          editorWithOpenSelector },
        { "capture-window", "the standalone program's audio capture window, idle, the meters fed with tones",
          openInStandalone, [] (fhtest::EditorHarness& h) { showCaptureWindow (h, false); }, captureWindowPicture },
        { "capture-window-recording", "the capture window recording Main and \"Individual Tracks\" for a second",
          openInStandalone, [] (fhtest::EditorHarness& h) { showCaptureWindow (h, true); }, captureWindowPicture },
        { "capture-window-on-screen",
          "the whole display: the editor pushed towards its bottom right corner, the capture window opened over it",
          [] (fhtest::EditorHarness::Options& o) {
              // The standalone settings are applied first and the position is then set on top of
              // them, so the position given here is the one that counts.
              openInStandalone (o);
              o.position = { 600, 300 };
          },
          [] (fhtest::EditorHarness& h) { showCaptureWindow (h, false); }, screenWithCaptureWindow },
        { "capture-window-warning-on-screen",
          "the whole display with the capture window opened over the editor, its warning line set",
          [] (fhtest::EditorHarness::Options& o) {
              // Same options as in the view before it, so the two pictures of the display differ
              // in the warning line and not in where the editor stands.
              openInStandalone (o);
              o.position = { 600, 300 };
          },
          showCaptureWindowWithWarning, screenWithCaptureWindow },
        { "total-recall-panel", "the total-recall panel without stored data (plug-in wrappers)", openInPlugin,
          showTotalRecallPanel, editorWithPopup },
        { "total-recall-panel-data", "the total-recall panel after \"ENABLE NOW\": an active session and its data",
          openInPlugin, showTotalRecallPanelWithData, editorWithPopup },
        { "welcome",
          "the welcome screen (plug-in wrappers only)",
          [] (fhtest::EditorHarness::Options& o) { o.showWelcomeScreen = true; },
          {} },
    };
    // The table passes through two functions, first the one for the model that was not read, then
    // the one for dropped edits, and their result is what callers see. Both statics are built
    // once, on the first call, and the table has to come first because this line reads it. The
    // returned reference stays valid until the program ends, so callers may keep it.
    static const auto views = withEditsDroppedView (withModelNotReadViews (table));
    return views;
}
}   // namespace editorsnap
