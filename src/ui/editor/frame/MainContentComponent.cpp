/*
 * Builds and lays out the editor's main view: a header of controls, a stack of two sections, a
 * band shared by keyboard and pads, and a footer. The plug-in state holds the scale and which of
 * keyboard and pads is open; the button and combo box callbacks write it, and resized reads it to
 * decide what fills the band. The section bar and the volatile state report through
 * changeListenerCallback: switching sections sets the selected track, and the selected tab sets
 * the keyboard's channel. Order matters in the constructor, because restoring the toggles can
 * already run buttonClicked and resized.
 */
#include "ui/editor/frame/MainContentComponent.h"

#include "processor/VantuAudioProcessor.h"
#include "resources/pictures/MakerLogo.h"
#include "ui/editor/frame/EditorSections.h"
#include "ui/editor/frame/StandaloneWindowIfc.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/widgets/CustomTabButtons.h"

namespace
{
const juce::Colour background (0xff1e1e1e);
const juce::Colour headerColour (0xff2b2b2b);
const juce::Colour separatorColour (0xff646464);

constexpr int sectionWidth = 1200;
constexpr int sectionHeight = 728;
constexpr int bandTop = 572;
constexpr int bandHeight = 60;
constexpr int footerHeight = 40;
constexpr int sectionButtonRadioGroup = 3;
}   // namespace

int MainContentComponent::normalisedScale (int stored)
{
    // Out-of-range input goes to the nearer limit first, so 250 is looked up as 140. A value that
    // scales does not list gives 100, not its closest neighbour.
    const int v = juce::jlimit (80, 140, stored);
    for (const int scale : scales)
        if (scale == v)
            return v;
    return 100;
}

MainContentComponent::MainContentComponent (VantuAudioProcessor& processorToUse)
    : processor (processorToUse),
      standalone (processorToUse.wrapperType == juce::AudioProcessor::wrapperType_Standalone),
      totalRecallButton (processorToUse),
      sidechainButton (juce::WeakReference<CommonAudioProcessor> (&processorToUse)),
      captureButton (processorToUse, juce::Colour (accentColour)),
      syncSettings (*processorToUse.getPluginState()),
      deviceSelector (*processorToUse.getPluginState(), *processorToUse.getEngineClient().getDeviceList()),
      footer (processorToUse.getNotificationManager()),
      pads (processorToUse.getKeyboardState(), processorToUse),
      keyboard (processorToUse.getKeyboardState())
{
    auto& state = *processor.getPluginState();
    auto& preferences = *processor.getGlobalPreferences();

    logo.logo = MakerLogo::createDrawable();
    logo.colour = juce::Colour (accent);
    logo.deviceName = processor.getDeviceName();

    if (standalone)
        colourStandaloneWindow();

    deviceSelector.setColour (CorvanelColourIds::actionButtonFillOff, headerColour);
    addAndMakeVisible (deviceSelector);

    // The order of the sections has to agree with kitEditorSection and soundBrowserSection and
    // with the buttons below, because one index serves the bar, the stack and the sections vector.
    addSection (makeKitEditorSection (processor), "KitSoundEditor");
    addSection (makeSoundBrowserSection (processor), {});
    sectionStack.setBounds (0, 0, sectionWidth, sectionHeight);
    sectionStack.setCurrentTab (kitEditorSection);

    addAndMakeVisible (sectionBar);
    sectionBar.allowDeselect = false;
    sectionBar.addChangeListener (this);
    addAndMakeVisible (sectionStack);
    sectionBar.buttons.clear();
    for (const auto& text : { TRANS ("Kit Editor"), TRANS ("Sound Browser") })
    {
        auto* button = new CustomSectionTabButton (text);
        button->setClickingTogglesState (true);
        // JUCE switches off the other buttons of a radio group under the same parent, so turning
        // one section on turns the other off.
        button->setRadioGroupId (sectionButtonRadioGroup);
        button->setComponentID ("SectionBtn");
        button->setConnectedEdges (juce::Button::ConnectedOnBottom);
        sectionBar.addButton (button);
    }
    sectionBar.setSelectedIndex (-1);
    sectionBar.resized();
    sectionBar.setSelectedIndex (kitEditorSection);

    addAndMakeVisible (sidechainButton);
    colourHeaderButton (sidechainButton);
    sidechainButton.margin = 4;

    addAndMakeVisible (syncSettings);
    addAndMakeVisible (totalRecallButton);
    addAndMakeVisible (captureButton);

    addAndMakeVisible (footer);

    keyboardToggle = makeToggle ("r", "Show/hide keyboard");
    // The button must be in its member before its state is set, because buttonClicked recognises
    // it by that pointer. A stored open keyboard triggers the callback, which stores the pads as
    // closed before their state is read below; with both stored as open, the keyboard is restored.
    keyboardToggle->setToggleState (state.getBoolProperty (PluginStateIds::openedKeyboard, false),
                                    juce::sendNotificationSync);
    padsToggle = makeToggle ("C", "Show/hide pads");
    padsToggle->setToggleState (state.getBoolProperty (PluginStateIds::openedPads, false), juce::sendNotificationSync);

    // Added hidden at first; the stored state then decides whether it shows.
    addChildComponent (keyboard);
    keyboard.setVisible (state.getBoolProperty (PluginStateIds::openedKeyboard, false));
    keyboard.setWantsKeyboardFocus (false);
    keyboard.setAvailableRange (0, 127);
    keyboard.setLowestVisibleKey (0);
    // The listener on the volatile state is added further down, so the current tab is applied once
    // by hand.
    followSelectedTab();
    addChildComponent (pads);
    pads.setVisible (state.getBoolProperty (PluginStateIds::openedPads, false));

    addAndMakeVisible (scaleSelector);
    // The item id is the percentage itself, so the selected id can be stored as the scale without
    // a lookup.
    for (const int scale : scales)
        scaleSelector.addItem (juce::String (scale) + "%", scale);
    scaleSelector.addListener (this);
    const int scale = normalisedScale (state.getIntProperty (PluginStateIds::uiScale, 100));

    // Every control that follows the shared wheel value hears of it once more. The
    // value itself is flipped and put back, not the setting: a start writes nothing.
    auto& wheelValue = preferences.getSliderMouseWheelValue();
    const bool wheel = preferences.getSliderMouseWheel();
    wheelValue = ! wheel;
    wheelValue = wheel;

    processor.getVolatileState().addChangeListener (this);

    addAndMakeVisible (logo);
    // Each call puts its component above the earlier ones, so the logo ends on top and must let
    // clicks through to what lies beneath. The welcome screen is added after this and covers them
    // all.
    sectionBar.toFront (false);
    sectionStack.toFront (false);
    logo.toFront (false);
    logo.setInterceptsMouseClicks (false, false);

    if (! standalone && preferences.getShowWelcomeScreen())
    {
        welcomeScreen = std::make_unique<FernhollowWelcomeScreen> (preferences);
        addAndMakeVisible (*welcomeScreen);
    }
    else
    {
        // No welcome screen exists on this path whose Continue button could clear the flag, so it
        // is cleared here.
        preferences.setIsShowingWelcomeScreen (false);
    }

    // The change arrives later in comboBoxChanged, which stores "UIScale"; the
    // editor takes its size from that.
    scaleSelector.setSelectedId (scale, juce::sendNotificationAsync);
    setOpaque (true);
}

MainContentComponent::~MainContentComponent()
{
    welcomeScreen.reset();
    processor.getVolatileState().removeChangeListener (this);
    sectionBar.removeChangeListener (this);
    scaleSelector.removeListener (this);
    if (keyboardToggle != nullptr)
        keyboardToggle->removeListener (this);
    if (padsToggle != nullptr)
        padsToggle->removeListener (this);
}

void MainContentComponent::addSection (std::unique_ptr<MainTabComponent> section, const juce::String& name)
{
    section->setName (name);
    section->setVisible (true);
    section->setSize (sectionWidth, sectionHeight);
    // The section joins the shared wheel value here, ahead of the flip in the constructor, and so
    // is among the controls that hear of it.
    section->referToValue (processor.getGlobalPreferences()->getSliderMouseWheelValue());
    // sections keeps a plain pointer while release hands the object over to the stack's contents.
    // A section taken out of contents would have to leave this vector too.
    sections.push_back (section.get());
    sectionStack.addChildComponent (*section);
    sectionStack.contents.add (section.release());
}

std::unique_ptr<FontButton> MainContentComponent::makeToggle (const juce::String& glyph, const juce::String& tooltip)
{
    auto button = std::make_unique<FontButton> (glyph,
                                                [] (int size) { return getFontCorvanel (static_cast<float> (size)); });
    addAndMakeVisible (*button);
    button->setClickingTogglesState (true);
    button->addListener (this);
    button->setTooltip (tooltip);
    colourHeaderButton (*button);
    return button;
}

void MainContentComponent::colourHeaderButton (FontButton& button)
{
    button.setColour (CorvanelColourIds::fontButtonBackgroundOff, headerColour);
    button.setColour (CorvanelColourIds::fontButtonBackgroundOn, headerColour);
    button.setColour (CorvanelColourIds::fontButtonGlyphOff, juce::Colour (0x57f0f0f0));
    button.setColour (CorvanelColourIds::fontButtonGlyphOn, juce::Colour (0xfff0f0f0));
}

void MainContentComponent::colourStandaloneWindow()
{
    // This runs from the constructor, when the component has no parent yet, so the window is
    // looked for among the desktop's top-level components. The first one that implements
    // StandaloneWindowIfc is coloured; if there is none, nothing happens.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<StandaloneWindowIfc*> (desktop.getComponent (i)))
        {
            auto& main = window->getMainWindow();
            main.setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (accent));
            // JUCE skips what lies behind an opaque component, so the flag has to agree with the
            // alpha of the colour.
            main.setOpaque (juce::Colour (accent).isOpaque());
            main.repaint();
            if (auto* options = window->getOptionsButton())
                options->setColour (juce::TextButton::buttonColourId, juce::Colour (accent));
            return;
        }
}

void MainContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (background);
    g.setColour (headerColour);
    g.fillRect (0, 0, getWidth(), juce::jmin (getHeight(), headerHeight));
    g.setColour (separatorColour);
    g.fillRect (936, 6, 1, 22);
}

void MainContentComponent::resized()
{
    auto header = getLocalBounds().removeFromTop (juce::jmin (getHeight(), headerHeight));

    // The pieces are cut from the header in turn, so a changed width shifts everything taken later
    // from the same side.
    logo.setBounds (header.removeFromLeft (180));
    header.removeFromLeft (8);
    const auto selectorArea = header.removeFromLeft (300);
    // The area spans 188 to 488. Centring gives 189 to 487, and trimming 64 on the left starts the
    // selector at 253, clear of scaleSelector, which ends at 248.
    deviceSelector.setBounds (selectorArea.withSizeKeepingCentre (298, 16).withTrimmedLeft (64));
    scaleSelector.setBounds (188, 8, 60, 16);
    const auto totalRecallArea = header.removeFromLeft (60);
    // The area is cut in both cases; the standalone merely gives the button empty bounds, so
    // nothing else moves.
    totalRecallButton.setBounds (standalone ? juce::Rectangle<int>() : totalRecallArea.withSizeKeepingCentre (60, 16));

    // At a width of 1200 the section bar starts at 1012, the keyboard toggle at 972 and the pads
    // toggle at 934.
    sectionBar.setBounds (header.removeFromRight (188));
    auto toggles = header.removeFromRight (80);
    toggles.removeFromRight (2);
    if (keyboardToggle != nullptr)
        keyboardToggle->setBounds (toggles.removeFromRight (38));
    if (padsToggle != nullptr)
        padsToggle->setBounds (toggles.removeFromRight (38));
    const auto sidechainArea = header.removeFromRight (40);
    sidechainButton.setBounds (sidechainArea.getX() + 2, 2, 32, 28);
    // This strip is cut only in the standalone, which places syncSettings 36 pixels further left
    // there.
    if (standalone)
    {
        const auto captureArea = header.removeFromRight (36);
        captureButton.setBounds (captureArea.getX() + 12, 2, 32, 30);
    }
    else
    {
        captureButton.setBounds ({});
    }
    syncSettings.setBounds (header.removeFromRight (160).translated (8, 0));

    // One pixel wider than 1200 on either side, and ending at 36 + 536 = 572, where the band
    // begins.
    sectionStack.setBounds (-1, 36, 1202, 536);

    auto& state = *processor.getPluginState();
    const bool keyboardOpen = state.getBoolProperty (PluginStateIds::openedKeyboard, false);
    const bool padsOpen = state.getBoolProperty (PluginStateIds::openedPads, false);
    keyboard.setVisible (keyboardOpen);
    pads.setVisible (padsOpen);
    const juce::Rectangle<int> band (0, bandTop, 1200, bandHeight);
    keyboard.setBounds (keyboardOpen ? band : juce::Rectangle<int>());
    // Both share one band. If both are marked open, the keyboard gets it and the pads get empty
    // bounds.
    pads.setBounds (! keyboardOpen && padsOpen ? band : juce::Rectangle<int>());

    // The footer hangs from the bottom edge: at a height of 672 it starts at 632, right below the
    // band.
    footer.setBounds (0, getHeight() - footerHeight, contentWidth, footerHeight);
    if (welcomeScreen != nullptr)
        welcomeScreen->setBounds (getLocalBounds());
}

void MainContentComponent::buttonClicked (juce::Button* button)
{
    auto& state = *processor.getPluginState();
    if (button == keyboardToggle.get())
    {
        // At construction the keyboard's stored state arrives before the pads toggle exists.
        if (padsToggle != nullptr)
            padsToggle->setToggleState (false, juce::dontSendNotification);
        // The click has already flipped the toggle, so this stores the new state. Clicking an open
        // keyboard leaves both closed.
        state.setBoolProperty (PluginStateIds::openedKeyboard, keyboardToggle->getToggleState());
        state.setBoolProperty (PluginStateIds::openedPads, false);
        resized();
    }
    else if (button == padsToggle.get())
    {
        // The other toggle must go off silently. With a notification its own branch would run
        // first and switch the pads toggle off again, so opening the pads over an open keyboard
        // would close both.
        if (keyboardToggle != nullptr)
            keyboardToggle->setToggleState (false, juce::dontSendNotification);
        state.setBoolProperty (PluginStateIds::openedPads, padsToggle->getToggleState());
        state.setBoolProperty (PluginStateIds::openedKeyboard, false);
        resized();
    }
}

void MainContentComponent::comboBoxChanged (juce::ComboBox* box)
{
    // JUCE uses id 0 for no selection, which must not be stored as a scale.
    if (box == &scaleSelector && scaleSelector.getSelectedId() != 0)
        processor.getPluginState()->setIntProperty (PluginStateIds::uiScale, scaleSelector.getSelectedId());
}

void MainContentComponent::changeListenerCallback (SafeChangeBroadcaster* source)
{
    if (source == &sectionBar)
        switchSection();
    else if (source == &processor.getVolatileState())
        followSelectedTab();
}

void MainContentComponent::followSelectedTab()
{
    // The cast turns a negative tab into a very large number, so one comparison rejects both -1
    // and 12 or more. The keyboard then keeps its last channel.
    const int tab = processor.getVolatileState().getSelectedTab();
    if (static_cast<unsigned> (tab) >= 12u)
        return;
    // A new channel first releases the keys the keyboard holds.
    if (keyboard.getMidiChannel() != tab + 1)
        keyboard.setMidiChannel (juce::jlimit (1, 16, tab + 1));
    // Channels count from 1 but the mask from bit 0: tab 9 plays on channel 10 and displays mask
    // 512.
    keyboard.setMidiChannelsToDisplay (1 << tab);
}

void MainContentComponent::switchSection()
{
    if (sections.empty())
        return;
    const int index = sectionBar.getSelectedIndex();
    // The limited copy is for the lookup, where -1 becomes 0; the stack receives the index as the
    // bar reported it.
    const int shown = juce::jlimit (0, static_cast<int> (sections.size()) - 1, index);
    if (shown == kitEditorSection)
    {
        // Returning to the kit editor selects the track of the tab it was left on, provided that
        // tab is one of the first twelve.
        const int tab = sections[static_cast<size_t> (shown)]->getCurrentTabIndex();
        if (tab >= 0 && tab < 12)
            processor.getVolatileState().setSelectedTrack (tab);
    }
    else if (shown == soundBrowserSection)
    {
        // The browser as a whole stands for no single track, so -1 replaces the selection until
        // the kit editor sets one again.
        processor.getVolatileState().setSelectedTrack (-1);
    }
    sectionStack.setCurrentTab (index);
}
