#include "ui/editor/kiteditor/VantuKitSoundEditor.h"

#include "model/tables/ParameterIds.h"
#include "processor/VantuAudioProcessor.h"
#include "ui/editor/kiteditor/FxTab.h"
#include "ui/editor/kiteditor/ProcessingTab.h"
#include "ui/editor/kiteditor/TrackTab.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"
#include "ui/panels/engine/ShownGate.h"

VantuKitSoundEditor::VantuKitSoundEditor (VantuAudioProcessor& processor)
    : VantuKitSoundEditor (processor, processor.getVolatileState())
{
}

VantuKitSoundEditor::VantuKitSoundEditor (PanelContextIfc& contextToUse, PluginVolatileState& volatileStateToUse)
    : MachineDataObject::Listener<int, Vantu::Settings> (&contextToUse.getUpdateTimerProvider(),
                                                         &contextToUse.getSettings(), {}),
      context (contextToUse),
      volatileState (volatileStateToUse),
      tabs (std::make_unique<MyTabbedComponent>())
{
    addAndMakeVisible (*tabs);

    // Only the program's look and feel gets the tabs; under any other the
    // section stays empty.
    if (dynamic_cast<LookAndFeelCorvanel*> (&getLookAndFeel()) != nullptr)
        addTabs();

    tabs->setTabBarDepth (tabBarDepth);
    tabs->getTabbedButtonBar().addChangeListener (this);

    // The first poll reports the active edit track, so the section opens on it.
    addIdentifiers ({ Settings_ActiveEditTrack });
}

VantuKitSoundEditor::~VantuKitSoundEditor()
{
    tabs->getTabbedButtonBar().removeChangeListener (this);
    tabs.reset();
}

void VantuKitSoundEditor::addTabs()
{
    auto& lookAndFeel = dynamic_cast<LookAndFeelCorvanel&> (getLookAndFeel());
    const auto colour = lookAndFeel.getCorvanelColourScheme().getUIColour (
        juce::LookAndFeel_V4::ColourScheme::widgetBackground);

    // The first tab added is shown, and so built, at once.
    for (int track = 0; track < Vantu::Kit::numTracks; ++track)
        tabs->addTab (Vantu::Kit::trackName (track), colour, [this, track] { return buildTrackTab (track); });
    tabs->addTab ("ANALOG FX BLOCK", colour, new ProcessingTab (context));
    tabs->addTab ("EFFECTS", colour, new FxTab (context, context.findSamplePublisher()));

    // The first poll selects the device's active edit track: its tab is ready by then.
    int activeTrack = -1;
    if (context.getSettings().getValue (Settings_ActiveEditTrack, activeTrack)
        && juce::isPositiveAndBelow (activeTrack, Vantu::Kit::numTracks))
        tabs->buildTabContent (activeTrack);
}

std::unique_ptr<juce::Component> VantuKitSoundEditor::buildTrackTab (int trackIndex)
{
    std::unique_ptr<juce::Component> tab;
    const auto area = tabs->getContentArea();
    const auto build = [&] {
        tab = std::make_unique<TrackTab> (context, trackIndex, context.getKit().getSound (trackIndex));
        tab->setBounds (area);
    };

    // Built once the section is laid out (a click, the device's active edit
    // track): its listeners report the current values at once, to the laid-out
    // panels, so the tab never shows a default for a tick. Built before that
    // (while the editor opens), the first tick reports them after the layout.
    auto* timer = context.getUpdateTimerProvider().getMachineDataUpdateTimer();
    if (timer != nullptr && ! area.isEmpty())
        timer->pollClientsAddedBy (build);
    else
        build();
    return tab;
}

TrackTab* VantuKitSoundEditor::getTrackTab (int trackIndex) const
{
    if (! juce::isPositiveAndBelow (trackIndex, Vantu::Kit::numTracks))
        return nullptr;
    return dynamic_cast<TrackTab*> (tabs->getTabContentComponent (trackIndex));
}

void VantuKitSoundEditor::valueChanged (Vantu::Settings*, const juce::Identifier& id, int value)
{
    // Compared unsigned: negative values are out of range too.
    if (id == Settings_ActiveEditTrack && static_cast<unsigned> (value) <= static_cast<unsigned> (effectsBlockTab))
        tabs->getTabbedButtonBar().setCurrentTabIndex (value);
}

void VantuKitSoundEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const int index = tabs->getCurrentTabIndex();
    volatileState.setSelectedTrack (juce::isPositiveAndBelow (index, Vantu::Kit::numTracks) ? index : -1);
    volatileState.setSelectedTab (index);
}

void VantuKitSoundEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void VantuKitSoundEditor::resized()
{
    tabs->setBounds (0, topStrip, getWidth(), juce::jmax (0, getHeight() - topStrip));
}

void VantuKitSoundEditor::lookAndFeelChanged()
{
    auto* lookAndFeel = dynamic_cast<LookAndFeelCorvanel*> (&getLookAndFeel());
    if (lookAndFeel == nullptr || tabs == nullptr)
        return;

    const auto colour = lookAndFeel->getCorvanelColourScheme().getUIColour (
        juce::LookAndFeel_V4::ColourScheme::widgetBackground);
    for (int i = 0; i < tabs->getNumTabs(); ++i)
        tabs->setTabBackgroundColour (i, colour);   // repaints only where the colour changes
}

void VantuKitSoundEditor::visibilityChanged()
{
    catchUpShownPolls (*this);
}
