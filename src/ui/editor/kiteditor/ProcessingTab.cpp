/*
 * Builds the page of the effects block and lays it out in three columns. The constructor creates
 * the panels and hands them to their sections; after that the tab itself only fills its
 * background, places its children and lets polls catch up when its visibility changes. The mask
 * switches are children of the tab and not of the sections, so resized() derives their places from
 * the section rectangles. It uses them unchecked, so the tab may be given a size only once the
 * constructor has made them.
 */
#include "ui/editor/kiteditor/ProcessingTab.h"

#include "model/Kit.h"
#include "model/tables/ParameterIds.h"
#include "ui/editor/kiteditor/TabLayout.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/panels/engine/ShownGate.h"
#include "ui/panels/fxblock/MasterAnalogEnvelopePanel.h"
#include "ui/panels/fxblock/MasterOverdrivePanel.h"
#include "ui/panels/fxblock/ProcessingAmpEnvelopePanel.h"
#include "ui/panels/fxblock/TrackRoutingPanel.h"
#include "ui/panels/modulation/LfoPanel.h"

namespace
{
constexpr int routingHue = 13;
constexpr int driveHue = 14;

// The top row and the modulation section below it add up to 346 + 150 = 496, the height of the
// filter and amp columns, so all columns end level.
constexpr int leftWidth = 680;
constexpr int topRowHeight = 346;
constexpr int driveWidth = 122;
constexpr int modulationHeight = 150;
constexpr int filterWidth = 280;
constexpr int filterHeight = 496;
constexpr int ampHeight = 496;
constexpr int driveSwitchRoom = 54;
constexpr int pageButtonsRoom = 80;

// In the order of ProcessingTab::Switch.
const GlobalModeSwitches::Switch processingSwitchSpecs[] = {
    { "Global Mode", 4, "Switch between Pattern Fx Track Amp Settings or Global Fx Track Amp Settings Settings" },
    { "Global Mode", 5, "Switch between Pattern Fx Track LFO Settings Levels or Global Fx Track LFO Settings" },
    { "Global Mode", 3, "Switch between Pattern Fx Track Filter Settings or Global Fx Track Filter Settings" },
    { "GM", 2, "Switch between Pattern Fx Track Syn Settings or Global Fx Track Syn Settings" },
};

// The block's two LFOs: speed, multiplier, fade, trigger, start phase, waveform, destination, depth.
const juce::Identifier* const lfoIds[2][8] = {
    { &FX_Lfo1Speed, &FX_Lfo1Mult, &FX_Lfo1Fade, &FX_Lfo1Trig, &FX_Lfo1Start, &FX_Lfo1Waveform, &FX_Lfo1Dest,
      &FX_Lfo1Depth },
    { &FX_Lfo2Speed, &FX_Lfo2Mult, &FX_Lfo2Fade, &FX_Lfo2Trig, &FX_Lfo2Start, &FX_Lfo2Waveform, &FX_Lfo2Dest,
      &FX_Lfo2Depth },
};

// Returns its argument, so that a new panel can get its hue inside a showSection() call.
corvanel::Panel* withHue (corvanel::Panel* panel, int hue)
{
    panel->setHue (hue);
    return panel;
}

void showSection (juce::Component& tab, Corvanel::StaticPanel& section, const char* heading, corvanel::Panel* content)
{
    tab.addAndMakeVisible (section);
    section.setHeading (juce::translate (heading));
    section.setContent (content);
}

// A switch at the right end of a heading, `room` wide with 8 to spare, `offset` left of the end.
juce::Rectangle<int> switchBounds (juce::Rectangle<int> section, int room, int offset = 0)
{
    // At full size the drive section ends at x = 682: a room of 54 puts its switch at x = 628 with
    // a width of 46. Without an offset, a section narrower than the room has its switch start at
    // its left edge, and jmax keeps the width from going below zero.
    const int b = juce::jmin (section.getWidth(), room);
    return { section.getRight() - b - offset, section.getY(), juce::jmax (0, b - 8),
             juce::jmin (section.getHeight(), 24) };
}
}   // namespace

int ProcessingTab::maskBit (Switch which)
{
    // ampSwitch is entry 0 with bit 4, which gives 16. The index is not checked, so it must be
    // below switchCount.
    return 1 << processingSwitchSpecs[static_cast<std::size_t> (which)].bit;
}

ProcessingTab::ProcessingTab (PanelContextIfc& context)
{
    auto* filter = new MasterAnalogEnvelopePanel (context, &context.getKit().getFx(), tablayout::effectsTrack);
    filter->setParameterIds ({ FX_FilterAttack, FX_FilterDecay, FX_FilterSustain, FX_FilterRelease, FX_FilterEnvRestart,
                               FX_FilterResonance, FX_FilterFrequency, FX_FilterEnvDepth, FX_FilterType,
                               FX_FilterEnvDelay });
    showSection (*this, filterSection, "ANALOG MULTI-MODE FILTER", withHue (filter, tablayout::filterHue));
    auto* ampPanel = new ProcessingAmpEnvelopePanel (context, &context.getKit().getFx(), tablayout::effectsTrack);
    ampPanel->setParameterIds();
    showSection (*this, ampSection, "AMP", withHue (ampPanel, tablayout::ampHue));
    addAndMakeVisible (modulationSection);
    modulationSection.setHeading (juce::translate ("MODULATION"));
    for (int lfo = 0; lfo < 2; ++lfo)
    {
        const auto& ids = lfoIds[lfo];
        auto* page = new LfoPanel (context, &context.getKit().getFx(),
                                   LfoPanel::lfoIndexFor (tablayout::effectsTrack, lfo), tablayout::effectsTrack);
        // The columns of lfoIds stand in the argument order of setParameterIds(), so moving an
        // entry there ties a control to another parameter.
        page->setParameterIds (*ids[0], *ids[1], *ids[2], *ids[3], *ids[4], *ids[5], *ids[6], *ids[7]);
        page->setHue (tablayout::modulationHue);
        page->enableGlobalMode();
        modulationSection.addTab (juce::translate (lfo == 0 ? "LFO1" : "LFO2"), page);
    }
    modulationSection.selectFirstTab();
    showSection (*this, routingSection, "GLOBAL TRACK ROUTING", withHue (new TrackRoutingPanel (context), routingHue));
    showSection (*this, driveSection, "DRIVE", withHue (new MasterOverdrivePanel (context), driveHue));

    switches.emplace (
        *this, context,
        std::vector<GlobalModeSwitches::Switch> (std::begin (processingSwitchSpecs), std::end (processingSwitchSpecs)));
    // An opaque component must cover its whole area itself, which the fillAll() in paint() does.
    setOpaque (true);
}

// Members are destroyed in reverse order of declaration, so the switches go first, while the
// sections and the component they are children of still exist.
ProcessingTab::~ProcessingTab() = default;

// The filter shares its branch with sectionCount and values outside the enum, so every input gives
// a reference to an existing section.
Corvanel::StaticPanel& ProcessingTab::getSection (Section section)
{
    switch (section)
    {
        case amp: return ampSection;
        case modulation: return modulationSection;
        case routing: return routingSection;
        case drive: return driveSection;
        case filter:
        case sectionCount:
        default: return filterSection;
    }
}

void ProcessingTab::paint (juce::Graphics& g)
{
    g.fillAll (findColour (CorvanelColourIds::staticPanelBody));
}

void ProcessingTab::resized()
{
    constexpr int left = 4;
    constexpr int top = 2;
    // Leaves 4 pixels free at each side and 2 above and below; a smaller tab gives 0, not a
    // negative size.
    const int width = juce::jmax (0, getWidth() - 8);
    const int height = juce::jmax (0, getHeight() - 4);

    // Width is dealt out from the left: up to 680 for the left column, up to 280 of what remains
    // for the filter, the rest for the amp. A tab 1208 wide gives 680, 280 and 240; one 800 wide
    // gives 680, 112 and 0.
    const int l = juce::jmin (width, leftWidth);
    const int r1 = juce::jmin (height, topRowHeight);
    const int d = juce::jmin (l, driveWidth);
    const int f = juce::jmin (width - l, filterWidth);

    const auto routingArea = tablayout::sectionBounds ({ left, top, l - d, r1 });
    const auto driveArea = tablayout::sectionBounds ({ left + l - d, top, d, r1 });
    const auto modulationArea = tablayout::sectionBounds (
        { left, top + r1, l, juce::jmin (height - r1, modulationHeight) });
    const auto filterArea = tablayout::sectionBounds ({ left + l, top, f, filterHeight });
    const auto ampArea = tablayout::sectionBounds (
        { left + l + f, top, width - l - f, juce::jmin (height, ampHeight) });

    routingSection.setBounds (routingArea);
    driveSection.setBounds (driveArea);
    modulationSection.setBounds (modulationArea);
    filterSection.setBounds (filterArea);
    ampSection.setBounds (ampArea);

    switches->get (ampSwitch).setBounds (switchBounds (ampArea, tablayout::switchRoom));
    switches->get (filterSwitch).setBounds (switchBounds (filterArea, tablayout::switchRoom));
    switches->get (driveSwitch).setBounds (switchBounds (driveArea, driveSwitchRoom));
    // The offset keeps 80 pixels free at the right end of this heading. With the section ending at
    // x = 682 the switch starts at 682 - 97 - 80 = 505 and is 89 wide.
    switches->get (modulationSwitch).setBounds (switchBounds (modulationArea, tablayout::switchRoom, pageButtonsRoom));
}

void ProcessingTab::visibilityChanged()
{
    catchUpShownPolls (*this);
}
