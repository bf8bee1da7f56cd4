/*
 * Builds the page of one track and keeps its machine selector in step with the sound's machine
 * type. trackGroup() decides which machines are offered and which filter panels are made; the
 * constructor fills the sections and registers for the machine type near its end. Values then flow
 * two ways: a polled type enters through valueChanged(), which updates the selector without
 * notification, and a pick enters through comboBoxChanged(), which records it and writes it to the
 * sound. Both share shownMachine, so a polled type that is already on show is not handled again.
 */
#include "ui/editor/kiteditor/TrackTab.h"

#include "model/tables/MachineTables.h"
#include "model/tables/ParameterIds.h"
#include "processor/CommonAudioProcessor.h"
#include "ui/editor/kiteditor/TabLayout.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/panels/amp/AmpEnvelopePanel.h"
#include "ui/panels/modulation/LfoPanel.h"
#include "ui/panels/modulation/ModulationTabContent.h"
#include "ui/panels/presets/SoundNamePanel.h"
#include "ui/panels/soundsetup/OtherPanel.h"
#include "ui/panels/soundsetup/PortamentoPanel.h"
#include "ui/panels/track/AnalogEnvelopePanel.h"
#include "ui/panels/track/BaseWidthFilterPanel.h"
#include "ui/panels/track/DigitalEnvelopePanel.h"
#include "ui/panels/track/SynthPanel.h"
#include "ui/panels/track/TrackGroup.h"

#include <algorithm>

namespace
{
constexpr int synthHue = 14;
constexpr juce::uint32 selectorBackground = 0xFF323232;

// One entry of the selector. The type is the value of the machine type parameter, not a row
// number: "Dual VCO" is the fifteenth drum entry but has type 20, and so item id 21.
struct MachineItem
{
    const char* text;
    int type;
};

// The selector's items per group, in the order the selector offers them.
const std::vector<MachineItem>& machineItems (int group)
{
    // Built on the first call and kept, so the returned reference stays valid. Types may repeat
    // between groups: 35 is in all three lists, while 32, 33 and 34 are in the two analog ones.
    static const std::vector<MachineItem> analogDrums {
        { "Bass Drum Hard", 8 },
        { "Bass Drum Classic", 9 },
        { "Bass Drum FM", 10 },
        { "Bass Drum Plastic", 11 },
        { "Bass Drum Silky", 12 },
        { "Bass Drum Sharp", 13 },
        { "Snare Drum Hard", 14 },
        { "Snare Drum Classic", 15 },
        { "Snare Drum FM", 16 },
        { "Snare Drum Natural", 17 },
        { "Rimshot Drum Hard", 18 },
        { "Rimshot Drum Classic", 19 },
        { "Noise Gen", 32 },
        { "Impulse", 33 },
        { "Dual VCO", 20 },
        { "SY Raw", 39 },
        { "MIDI", 35 },
        { "Disable", 34 },
    };
    static const std::vector<MachineItem> analogHats {
        { "Closed Hihat Classic", 22 },
        { "Open Hihat Classic", 23 },
        { "Closed Hihat Metallic", 26 },
        { "Open Hihat Metallic", 27 },
        { "Hihat Basic", 31 },
        { "Cymbal Classic", 24 },
        { "Cymbal Metallic", 28 },
        { "Cymbal Ride", 30 },
        { "Cowbell Classic", 25 },
        { "Cowbell Metallic", 29 },
        { "Noise Gen", 32 },
        { "Impulse", 33 },
        { "MIDI", 35 },
        { "Disable", 34 },
    };
    static const std::vector<MachineItem> digital {
        { "BD Modern", 0 },  { "SD Basic", 1 }, { "SD Vintage", 6 }, { "PC Carbon", 3 },
        { "CP Vintage", 7 }, { "CY Alloy", 2 }, { "SY Bits", 37 },   { "SY Chord", 5 },
        { "SY Tone", 4 },    { "SY Toy", 36 },  { "SY Swarm", 38 },  { "MIDI", 35 },
    };

    if (group == 0)
        return analogDrums;
    if (group == 1)
        return analogHats;
    // Any group other than 0 and 1 gets the digital list.
    return digital;
}

// The MIDI sources of the modulation pages, in page order.
struct ModulationTabSpec
{
    ModulationTabContent::SlotIdentifier destinationId;
    ModulationTabContent::SlotIdentifier depthId;
    const char* title;
};

const std::vector<ModulationTabSpec>& modulationTabSpecs()
{
    static const std::vector<ModulationTabSpec> specs {
        { Vantu::Sound::pitchBendDestinationId, Vantu::Sound::pitchBendDepthId, "PITCH BEND" },
        { Vantu::Sound::velocityDestinationId, Vantu::Sound::velocityDepthId, "VELOCITY" },
        { Vantu::Sound::modWheelDestinationId, Vantu::Sound::modWheelDepthId, "MOD WHEEL" },
        { Vantu::Sound::breathDestinationId, Vantu::Sound::breathDepthId, "BREATH" },
        { Vantu::Sound::aftertouchDestinationId, Vantu::Sound::aftertouchDepthId, "AFTERTOUCH" },
    };
    return specs;
}

// A panel of a page or section whose controls come later: it only takes a hue.
std::unique_ptr<corvanel::Panel> emptyPanel (int hue = HasHue::defaultHue)
{
    auto panel = std::make_unique<corvanel::Panel>();
    panel->setHue (hue);
    return panel;
}

// release() gives the panel up to the section, so the caller's unique_ptr is empty afterwards. A
// panel that is needed later must be kept as a plain pointer first, as the constructor does with
// synthPanel.
void showSection (juce::Component& parent, Corvanel::StaticPanel& section, const char* heading,
                  std::unique_ptr<corvanel::Panel> content)
{
    section.setHeading (juce::translate (heading));
    section.setContent (content.release());
    parent.addAndMakeVisible (section);
}

}   // namespace

// The base class is built before the member machineTypeId, so it gets an empty id list here; the
// id is added near the end of the body.
TrackTab::TrackTab (PanelContextIfc& context, int trackIndexToUse, Vantu::Sound* soundToUse)
    : ShownListener<int, MachineDataObject> (*this, &context.getUpdateTimerProvider(), soundToUse, {}),
      trackIndex (trackIndexToUse),
      sound (soundToUse),
      machineTypeId (Sound_MachineType)
{
    soundSettings.setHeading (juce::translate ("SOUND SETTINGS"));
    // The temporary vector lives until the loop ends. release() empties each page pointer in it,
    // so the panels handed to the tab set are not deleted along with the vector.
    for (auto& [title, page] : createSoundSettingsPages (context, trackIndex))
        soundSettings.addTab (juce::translate (title), page.release());
    addAndMakeVisible (soundSettings);
    soundSettings.selectFirstTab();

    auto host = std::make_unique<SynthPanel> (context, sound, trackIndex);
    synthPanel = host.get();
    showSection (*this, synth, "SYNTH", std::move (host));
    synthPanel->setMachineTypeIdentifier (machineTypeId);
    synthPanel->setHue (synthHue);

    buildFilterSections (context);
    auto ampPanel = std::make_unique<AmpEnvelopePanel> (context, sound, trackIndex);
    ampPanel->setParameterIds();
    ampPanel->setHue (tablayout::ampHue);
    showSection (*this, amp, "AMP", std::move (ampPanel));
    buildModulationPages (context);

    // Added after the synth section, so that selector and label lie above its heading, where
    // resized() puts them.
    addAndMakeVisible (machineSelector);
    addAndMakeVisible (machineLabel);
    // The list must be filled before a machine type is reported, because valueChanged() drops
    // types that are not in machineList.
    populateMachineList();
    machineSelector.addListener (this);
    // Opaque is allowed here because selectorBackground has full alpha (FF).
    machineSelector.setOpaque (true);
    machineSelector.setColour (juce::ComboBox::backgroundColourId, juce::Colour (selectorBackground));

    addIdentifiers ({ machineTypeId });
    setOpaque (true);
}

TrackTab::~TrackTab()
{
    machineSelector.removeListener (this);
}

std::vector<TrackTab::Page> TrackTab::createSoundSettingsPages (PanelContextIfc& context, int trackIndex)
{
    std::vector<Page> pages;
    // The presets need the device's library, pool and commands: only a processor has them.
    if (auto* processor = dynamic_cast<CommonAudioProcessor*> (&context))
    {
        auto presets = std::make_unique<SoundNamePanel> (*processor, trackIndex);
        presets->setNameIdentifier (Sound_Name);
        pages.emplace_back ("Presets", std::move (presets));
    }
    else
    {
        // The cast gives null for a context that is not a processor; the empty page then keeps
        // "Portamento" and "Other" at their usual tab positions.
        pages.emplace_back ("Presets", emptyPanel());
    }
    pages.emplace_back ("Portamento", std::make_unique<PortamentoPanel> (context, trackIndex));
    pages.emplace_back ("Other", std::make_unique<OtherPanel> (context, trackIndex));
    return pages;
}

void TrackTab::buildFilterSections (PanelContextIfc& context)
{
    // Both arrangements exist on every track; only the track's own is shown.
    addChildComponent (analogFilter);
    // addChildComponent() adds a section without showing it; showSection() later makes the chosen
    // ones visible and the others stay without content. resized() can therefore place all three
    // without asking for the group.
    addChildComponent (baseWidthFilter);
    addChildComponent (multimodeFilter);

    // Groups 0 and 1 get the single analog filter, group 2 the base-width and multimode pair.
    if (trackGroup (trackIndex) != 2)
    {
        auto panel = std::make_unique<AnalogEnvelopePanel> (context, sound, trackIndex);
        // The restart id comes last here but fifth in the DigitalEnvelopePanel list below, so the
        // two lists cannot be exchanged.
        panel->setParameterIds ({ Sound_FilterAttack, Sound_FilterDecay, Sound_FilterSustain, Sound_FilterRelease,
                                  Sound_FilterResonance, Sound_FilterFrequency, Sound_FilterEnvDepth,
                                  Sound_AnalogFilterType, Sound_FilterEnvDelay, Sound_FilterEnvRestart });
        panel->setHue (tablayout::filterHue);
        showSection (*this, analogFilter, "ANALOG MULTI-MODE FILTER", std::move (panel));
        return;
    }
    auto baseWidth = std::make_unique<BaseWidthFilterPanel> (context, sound, trackIndex);
    baseWidth->setParameterIds (Sound_FilterBase, Sound_FilterWidth);
    baseWidth->setHue (tablayout::filterHue);
    showSection (*this, baseWidthFilter, "1. BASE-WIDTH FILTER", std::move (baseWidth));
    auto multimode = std::make_unique<DigitalEnvelopePanel> (context, sound, trackIndex);
    multimode->setParameterIds ({ Sound_FilterAttack, Sound_FilterDecay, Sound_FilterSustain, Sound_FilterRelease,
                                  Sound_FilterEnvRestart, Sound_FilterResonance, Sound_FilterFrequency,
                                  Sound_FilterEnvDepth, Sound_DigitalFilterType, Sound_FilterEnvDelay });
    multimode->setHue (tablayout::filterHue);
    showSection (*this, multimodeFilter, "2. MULTIMODE FILTER", std::move (multimode));
}

void TrackTab::buildModulationPages (PanelContextIfc& context)
{
    const bool digitalTrack = trackGroup (trackIndex) == 2;

    modulation.setHeading (juce::translate ("MODULATION"));
    // One row per LFO, in the argument order of setParameterIds().
    const juce::Identifier* lfoIds[2][8] = {
        { &Sound_Lfo1Speed, &Sound_Lfo1Mult, &Sound_Lfo1Fade, &Sound_Lfo1Trig, &Sound_Lfo1Start, &Sound_Lfo1Waveform,
          &Sound_Lfo1Dest, &Sound_Lfo1Depth },
        { &Sound_Lfo2Speed, &Sound_Lfo2Mult, &Sound_Lfo2Fade, &Sound_Lfo2Trig, &Sound_Lfo2Start, &Sound_Lfo2Waveform,
          &Sound_Lfo2Dest, &Sound_Lfo2Depth },
    };
    for (int lfo = 0; lfo < 2; ++lfo)
    {
        const auto& ids = lfoIds[lfo];
        auto page = std::make_unique<LfoPanel> (context, sound, LfoPanel::lfoIndexFor (trackIndex, lfo), trackIndex);
        page->setParameterIds (*ids[0], *ids[1], *ids[2], *ids[3], *ids[4], *ids[5], *ids[6], *ids[7]);
        page->setHue (tablayout::modulationHue);
        modulation.addTab (juce::translate (lfo == 0 ? "LFO1" : "LFO2"), page.release());
    }

    // These pages follow the two LFO pages, which makes seven tabs, in the order of the specs.
    for (const auto& spec : modulationTabSpecs())
    {
        auto page = std::make_unique<ModulationTabContent> (context, sound, spec.destinationId, spec.depthId,
                                                            digitalTrack ? 0 : 1);
        page->setHue (tablayout::modulationHue);
        modulation.addTab (juce::translate (spec.title), page.release());
    }
    addAndMakeVisible (modulation);
    modulation.selectFirstTab();
}

// Appends without clearing, so it should run once per tab, as it does in the constructor: a second
// run would add the same item ids again, and juce::ComboBox expects them to be unique.
void TrackTab::populateMachineList()
{
    for (const auto& item : machineItems (trackGroup (trackIndex)))
        addMachineItem (item.type, juce::translate (item.text));
}

// machineList and machineNames grow together, so one index serves both; a type unknown to the
// tables therefore gets the name "ERROR" instead of being left out. The stored name comes from the
// tables and not from itemText.
void TrackTab::addMachineItem (int machineType, juce::String itemText)
{
    machineList.push_back (machineType);
    machineNames.add (ModelTables::isMachineType (machineType) ? juce::String (machineDisplayName (machineType))
                                                               : juce::String ("ERROR"));

    // JUCE keeps item id 0 for "nothing selected", while type 0 is a real machine, hence the shift
    // by one: "BD Modern" has type 0 and id 1. Type -1 would land on the reserved 0.
    if (itemText.isNotEmpty() && machineType != -1)
        machineSelector.addItem (itemText, machineType + 1);
}

void TrackTab::valueChanged (MachineDataObject*, const juce::Identifier& id, int value)
{
    // A type outside the track's own list is ignored: type 0 reported on a group 0 track leaves
    // the selector and shownMachine as they were.
    if (id != machineTypeId || value == shownMachine
        || std::find (machineList.begin(), machineList.end(), value) == machineList.end())
        return;

    shownMachine = value;
    // The item is looked up by display name, so of two listed types with the same name the first
    // one's item is shown. Type 32, if no earlier entry shares its name, gives id 33. A name that
    // is not found gives id 0, which clears the selection.
    const int index = machineNames.indexOf (machineDisplayName (value));
    const int itemId = index >= 0 ? machineList[(size_t) index] + 1 : 0;
    // A notification would call comboBoxChanged() and write the polled value back to the sound.
    machineSelector.setSelectedId (itemId, juce::dontSendNotification);
}

void TrackTab::comboBoxChanged (juce::ComboBox* box)
{
    const int itemId = box->getSelectedId();
    // The selected id is 0 when nothing is selected, and without a sound there is nothing to write
    // to.
    if (machineTypeId.isNull() || sound == nullptr || itemId <= 0)
        return;

    // The selector shows the user's machine until the next poll reports the
    // model's (userEdited), which it takes where the two differ.
    shownMachine = itemId - 1;
    userEdited (machineTypeId);
    // The machine type is a plain number, written unshifted.
    sound->setValueFromGui (machineTypeId, itemId - 1);
}

void TrackTab::paint (juce::Graphics& g)
{
    g.fillAll (findColour (CorvanelColourIds::staticPanelBody));
}

// Cuts three columns from the left: 640 for sound settings, synth and modulation, 280 for the
// filters, the rest for the amp. 120 + 226 + 150 and 156 + 340 both come to 496, the height of the
// amp, so the columns end level. Each cut shrinks the rectangle it is taken from, so the order of
// the cuts is the layout.
void TrackTab::resized()
{
    auto area = getLocalBounds();
    area.removeFromLeft (juce::jmin (area.getWidth(), 2));
    area.removeFromTop (juce::jmin (area.getHeight(), 4));

    auto left = area.removeFromLeft (juce::jmin (area.getWidth(), 640));
    soundSettings.setBounds (tablayout::sectionBounds (left.removeFromTop (juce::jmin (left.getHeight(), 120))));
    const auto synthArea = tablayout::sectionBounds (left.removeFromTop (juce::jmin (left.getHeight(), 226)));
    synth.setBounds (synthArea);
    modulation.setBounds (tablayout::sectionBounds (left.removeFromTop (juce::jmin (left.getHeight(), 150))));

    // The strip is a copy, so cutting it leaves synthArea whole. With the left column at its full
    // 640, synthArea runs from x = 4 to 640: the selector gets 500 to 640, less 2 on every side,
    // and the label 452 to 500.
    auto strip = synthArea.withHeight (juce::jmin (synthArea.getHeight(), 24));
    const auto selectorArea = strip.removeFromRight (juce::jmin (strip.getWidth(), 140));
    machineSelector.setBounds (selectorArea.reduced (2));
    machineLabel.setBounds (strip.removeFromRight (juce::jmin (strip.getWidth(), 48)));

    auto middle = area.removeFromLeft (juce::jmin (area.getWidth(), 280));
    // Taken before the two cuts below, which move the top of the middle column down; withHeight()
    // returns a copy and leaves the column as it is.
    analogFilter.setBounds (tablayout::sectionBounds (middle.withHeight (496)));
    baseWidthFilter.setBounds (tablayout::sectionBounds (middle.removeFromTop (juce::jmin (middle.getHeight(), 156))));
    multimodeFilter.setBounds (tablayout::sectionBounds (middle.removeFromTop (juce::jmin (middle.getHeight(), 340))));

    amp.setBounds (tablayout::sectionBounds (area.removeFromTop (juce::jmin (area.getHeight(), 496))));
}

void TrackTab::visibilityChanged()
{
    catchUpShownPolls (*this);
}
