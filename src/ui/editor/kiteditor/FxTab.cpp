/*
 * Builds the effects tab from four sections, each with a content panel and a "Global Mode" switch.
 * The section number ties everything together: it indexes the spec table, the sections, the
 * switches and the rectangles in resized, so all of them must keep the order of FxTab::Section.
 * The constructor creates the parts, and resized places them in two rows.
 */
#include "ui/editor/kiteditor/FxTab.h"

#include "model/Kit.h"
#include "model/tables/ParameterIds.h"
#include "ui/editor/kiteditor/TabLayout.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/panels/effects/DelayPanel.h"
#include "ui/panels/effects/MasterInputPanel.h"
#include "ui/panels/effects/MixerPanel.h"
#include "ui/panels/effects/ReverbPanel.h"
#include "ui/panels/engine/ShownGate.h"

namespace
{
// Upper limits, not fixed sizes: resized cuts them down when the tab is smaller. The reverb
// section has no limit of its own and takes what the delay section leaves.
constexpr int rowHeight = 246;
constexpr int delayWidth = 522;
constexpr int inputWidth = 216;
constexpr int mixerWidth = 979;

struct SectionSpec
{
    const char* heading;
    int bit;
    int hue;
    const char* tooltip;
};

// In construction order (the order of FxTab::Section).
const SectionSpec sectionSpecs[] = {
    { "MIXER", 0, 9, "Switch between Pattern Mix Levels or Global Mix Levels" },
    { "DELAY", 6, 11, "Switch between Pattern Delay Settings or Global Delay Settings" },
    { "REVERB", 7, 14, "Switch between Pattern Reverb Settings or Global Reverb Settings" },
    { "EXT-IN MIXER", 1, 14, "Switch between Pattern External Input Settings or Global External Input Settings" },
};

corvanel::Panel* makeContent (FxTab::Section section, PanelContextIfc& context, SamplePublisher* publisher)
{
    switch (section)
    {
        case FxTab::mixer: return new MixerPanel (context, publisher);
        case FxTab::delay:
        {
            auto* panel = new DelayPanel (context, tablayout::effectsTrack);
            panel->setParameterIds (FX_DelayTime, FX_DelayFeedback, FX_DelayHpFilter, FX_DelayLpFilter, FX_DelayWidth,
                                    FX_DelayPingPong, FX_DelayReverbSend, FX_DelayVolume, FX_None);
            return panel;
        }
        case FxTab::reverb:
        {
            auto* panel = new ReverbPanel (context, tablayout::effectsTrack);
            panel->setParameterIds (FX_ReverbPreDelay, FX_ReverbDecayTime, FX_ReverbShelvingFrequency,
                                    FX_ReverbShelvingGain, FX_ReverbLpFilter, FX_ReverbHpFilter, FX_ReverbVolume);
            return panel;
        }
        case FxTab::externalInput:
        {
            auto* panel = new MasterInputPanel (context, tablayout::effectsTrack);
            panel->setParameterIds();
            return panel;
        }
        case FxTab::sectionCount:
        // An empty panel instead of null, because the constructor uses the result without a check.
        default: return new corvanel::Panel();
    }
}

std::vector<GlobalModeSwitches::Switch> fxSwitchSpecs()
{
    std::vector<GlobalModeSwitches::Switch> out;
    for (const auto& spec : sectionSpecs)
        out.push_back ({ "Global Mode", spec.bit, spec.tooltip });
    return out;
}
}   // namespace

// The bit comes from the table, not from the section number: delay is section 1 in the table but
// has bit 6, which gives 64. The section must be below sectionCount.
int FxTab::maskBit (Section section)
{
    return 1 << sectionSpecs[static_cast<size_t> (section)].bit;
}

FxTab::FxTab (PanelContextIfc& context, SamplePublisher* publisher)
{
    for (int s = 0; s < sectionCount; ++s)
    {
        const auto& spec = sectionSpecs[s];
        auto& section = sections[static_cast<size_t> (s)];
        addAndMakeVisible (section);
        // The table holds plain literals, so headings are translated when the tab is built.
        section.setHeading (juce::translate (spec.heading));
        auto* content = makeContent (static_cast<Section> (s), context, publisher);
        content->setHue (spec.hue);
        section.setContent (content);
    }
    switches.emplace (*this, context, fxSwitchSpecs());
    // JUCE then skips painting what lies behind, which requires paint to fill the whole area.
    setOpaque (true);
}

FxTab::~FxTab() = default;

void FxTab::paint (juce::Graphics& g)
{
    g.fillAll (findColour (CorvanelColourIds::staticPanelBody));
}

// The upper row gets its height first. A tab of 1200 by 400 leaves 1198 by 392: the upper row is
// 246 high and the lower one 146, the delay section is 522 wide and the reverb section 676. These
// are the values before sectionBounds is applied.
void FxTab::resized()
{
    const int width = juce::jmax (0, getWidth() - 4) + 2;
    const int height = juce::jmax (0, getHeight() - 8);
    constexpr int left = 2;
    constexpr int top = 4;

    const int r1 = juce::jmin (height, rowHeight);
    const int delayW = juce::jmin (width, delayWidth);
    const int r2 = juce::jmin (height - r1, rowHeight);
    const int inputW = juce::jmin (width, inputWidth);

    // Listed in section order, not by position on screen: the mixer comes first but lies in the
    // lower row, right of the external input.
    const juce::Rectangle<int> rects[sectionCount] = {
        tablayout::sectionBounds (
            { left + inputW, top + r1, juce::jmin (width - inputWidth, mixerWidth), r2 }),   // mixer
        tablayout::sectionBounds ({ left, top, delayW, r1 }),                                // delay
        tablayout::sectionBounds ({ left + delayW, top, width - delayW, r1 }),               // reverb
        tablayout::sectionBounds ({ left, top + r1, inputW, r2 }),                           // external input
    };

    for (int s = 0; s < sectionCount; ++s)
    {
        const auto r = rects[s];
        sections[static_cast<size_t> (s)].setBounds (r);
        // The switch sits in the section's top right corner and ends 8 before the edge at full
        // size. A section narrower than switchRoom gives it the whole width less 8.
        const int b = juce::jmin (r.getWidth(), tablayout::switchRoom);
        switches->get (s).setBounds (r.getRight() - b, r.getY(), juce::jmax (0, b - 8), juce::jmin (r.getHeight(), 24));
    }
}

// JUCE calls this on hiding as well as on showing, and both are passed on alike.
void FxTab::visibilityChanged()
{
    catchUpShownPolls (*this);
}
