/*
 * Ties the plug-in holder, the editor and the stored window position together. The holder is made
 * first, because the content takes both its editor and its "no output device" value from it; on
 * the way out the content goes before the holder. Sizes travel upwards: the editor's size sets the
 * content's size, and the window follows the content. The title bar button and the keyboard
 * command both end in the holder's settings dialog.
 */
#include "standalone/StandaloneFilterWindow.h"

#include "foundation/Logger.h"
#include "foundation/StandaloneSettingsFile.h"
#include "standalone/WindowPlacement.h"

namespace corvanel
{
namespace
{
    constexpr juce::uint32 optionsTextColour = 0xFF1E1E1E;
}   // namespace

StandaloneFilterWindow::StandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour,
                                                juce::PropertySet* settings,
                                                const juce::String& preferredDefaultDeviceName,
                                                const int* maxBufferSize)
    : juce::DocumentWindow (title, backgroundColour,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (false);
    setTitleBarButtonsRequired (juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);

    // Calls getAllCommands and getCommandInfo on this window, which is how Ctrl+"," gets into the
    // key mappings that the last line of the constructor listens with.
    commandManager.registerAllCommandsForTarget (this);
    commandManager.setFirstCommandTarget (this);

    juce::Component::addAndMakeVisible (optionsButton);
    optionsButton.addListener (this);
    optionsButton.setTriggeredOnMouseDown (true);
    optionsButton.setColour (juce::TextButton::buttonColourId, backgroundColour);
    optionsButton.setColour (juce::TextButton::textColourOffId, juce::Colour (optionsTextColour));

    // Audio is set up and the stored plug-in state is loaded inside this call, before there is an
    // editor to show it.
    pluginHolder = std::make_unique<StandalonePluginHolder> (settings, preferredDefaultDeviceName, nullptr,
                                                             maxBufferSize);

    // The true fits the window to the content, so getWidth() and getHeight() below already hold
    // the size that the position is checked and applied with.
    setContentOwned (new MainContentComponent (*this), true);

    const int x = settings->getIntValue (StandaloneSettingsFile::Keys::windowX, kCentred);
    const int y = settings->getIntValue (StandaloneSettingsFile::Keys::windowY, kCentred);
    // Either coordinate at -100 is enough to centre, which covers a first start with neither key
    // stored. A real position is tested against the present screens, since one may have gone since
    // it was saved.
    if (x == kCentred || y == kCentred || ! storedPositionIsReachable (x, y))
        centreWithSize (getWidth(), getHeight());
    else if (auto* constrainer = getConstrainer())
        constrainer->setBoundsForComponent (this, { x, y, getWidth(), getHeight() }, false, false, false, false);
    else
        setBounds (x, y, getWidth(), getHeight());

    addKeyListener (commandManager.getKeyMappings());
}

bool StandaloneFilterWindow::storedPositionIsReachable (int x, int y) const
{
    juce::Array<juce::Rectangle<int>> screens;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        screens.add (display.userArea);
    // Tests only the title bar's strip, at least 20 pixels high, because that is what the user
    // drags the window by.
    const int titleBarHeight = juce::jmax (getTitleBarHeight(), 20);
    const bool reachable = titleBarIsReachable ({ x, y, getWidth(), titleBarHeight }, screens);
    if (! reachable)
        FH_LOG (spdlog::level::info, "The stored window position {}, {} is off the screens; the window is centred", x,
                y);
    return reachable;
}

StandaloneFilterWindow::~StandaloneFilterWindow()
{
    // The settings are reached through the holder, so the position is stored while it still
    // exists. The plug-in state is not stored here: that is left to storeProcessorState, before
    // the quit.
    auto& settings = pluginHolder->getSettings();
    settings.setValue (StandaloneSettingsFile::Keys::windowX, getX());
    settings.setValue (StandaloneSettingsFile::Keys::windowY, getY());
    pluginHolder->stopPlaying();
    // Deletes the editor while its processor is still alive; the holder, which owns the processor,
    // goes next.
    clearContentComponent();
    pluginHolder.reset();
    optionsButton.removeListener (this);
}

void StandaloneFilterWindow::closeButtonPressed()
{
    storeProcessorState();
    juce::JUCEApplicationBase::quit();
}

void StandaloneFilterWindow::storeProcessorState()
{
    // Without a processor the state stored earlier stays as it is. The Base64 text is what the
    // holder's reloadPluginState decodes at the next start.
    if (auto* processor = pluginHolder->getProcessor())
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);   // runs the total-recall sync
        pluginHolder->getSettings().setValue (StandaloneSettingsFile::Keys::filterState, state.toBase64Encoding());
    }
}

void StandaloneFilterWindow::resized()
{
    juce::DocumentWindow::resized();
    // Keeps the button inside a very low window. With a title bar of 26 the button is 18 high,
    // from y 6 to 24; in a window only 20 high the minimum is 16 and the button 8.
    const int titleBarHeight = std::min (getTitleBarHeight(), getHeight() - 4);
    optionsButton.setBounds (8, 6, 60, titleBarHeight - 8);
}

void StandaloneFilterWindow::buttonClicked (juce::Button*)
{
    pluginHolder->showAudioSettingsDialog();
}

juce::ApplicationCommandTarget* StandaloneFilterWindow::getNextCommandTarget()
{
    // A top-level window has no parent component, so the search for a command target ends here.
    return findFirstTargetParentComponent();
}

void StandaloneFilterWindow::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (showAudioOptions);
}

void StandaloneFilterWindow::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (commandID != showAudioOptions)
        return;
    result.setInfo ("Audio Options", "Show the audio settings", "Settings", 0);
    result.addDefaultKeypress (',', juce::ModifierKeys::ctrlModifier);
}

bool StandaloneFilterWindow::perform (const InvocationInfo& info)
{
    // false lets the command manager go on looking for another target; true marks the command as
    // handled.
    if (info.commandID != showAudioOptions)
        return false;
    pluginHolder->showAudioSettingsDialog();
    return true;
}

//==============================================================================
StandaloneFilterWindow::MainContentComponent::MainContentComponent (StandaloneFilterWindow& window) : owner (window)
{
    if (auto* processor = owner.pluginHolder->getProcessor())
        editor.reset (processor->createEditorIfNeeded());
    // Shares the holder's value instead of copying it, so each update by the holder reaches
    // valueChanged.
    noOutputValue.referTo (owner.pluginHolder->getNoOutputDeviceValue());

    if (editor != nullptr)
    {
        editor->addComponentListener (this);
        addAndMakeVisible (*editor);
    }
    addChildComponent (noOutputNotification);

    noOutputValue.addListener (this);
    // The listener hears only later changes, so the present state is read once here, before the
    // first sizeToFit.
    showNoOutputNotification = static_cast<bool> (noOutputValue.getValue());
    noOutputNotification.setVisible (showNoOutputNotification);
    sizeToFit();
}

StandaloneFilterWindow::MainContentComponent::~MainContentComponent()
{
    // Both listeners are removed before the editor is deleted, so that no late callback works on a
    // content that is going away.
    noOutputValue.removeListener (this);
    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        // The editor tells its processor that it goes (the processor's active editor is cleared).
        editor.reset();
    }
}

void StandaloneFilterWindow::MainContentComponent::sizeToFit()
{
    const int width = editor != nullptr ? editor->getWidth() : 0;
    const int height = editor != nullptr ? editor->getHeight() : 0;
    // An 800 x 600 editor with the strip gives a content of 800 x 630. resized() then takes 30 off
    // the top and hands the editor 800 x 600 again; its size has not changed, so
    // componentMovedOrResized does not start another round.
    setSize (width, height + (showNoOutputNotification ? kStripHeight : 0));
}

void StandaloneFilterWindow::MainContentComponent::resized()
{
    auto area = getLocalBounds();
    // removeFromTop also shrinks area, so the editor gets what is left. The minimum keeps the
    // strip within a content lower than 30 pixels.
    if (showNoOutputNotification)
        noOutputNotification.setBounds (area.removeFromTop (std::min (area.getHeight(), kStripHeight)));
    if (editor != nullptr)
        editor->setBounds (area);
}

void StandaloneFilterWindow::MainContentComponent::valueChanged (juce::Value& value)
{
    if (! value.refersToSameSourceAs (noOutputValue))
        return;
    showNoOutputNotification = static_cast<bool> (value.getValue());
    noOutputNotification.setVisible (showNoOutputNotification);
    sizeToFit();
    // setSize lays the children out only when the size really changes; this call places the strip
    // and the editor in either case.
    resized();
}

void StandaloneFilterWindow::MainContentComponent::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // A mere move, such as the editor shifting down for the strip, needs no new size.
    if (wasResized && editor != nullptr)
        sizeToFit();
}

//==============================================================================
StandaloneFilterWindow::MainContentComponent::NotificationArea::NotificationArea (const juce::String& message)
{
    // Promises that paint covers every pixel, which its two rectangles do: at a height of 30, rows
    // 0 to 28 are fill and row 29 is the line.
    setOpaque (true);
    label.setText (message, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, juce::Colours::black);
    addAndMakeVisible (label);
}

void StandaloneFilterWindow::MainContentComponent::NotificationArea::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (kBottomLine));
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
    g.setColour (juce::Colour (kFill));
    g.fillRect (0, 0, getWidth(), getHeight() - 1);
}

void StandaloneFilterWindow::MainContentComponent::NotificationArea::resized()
{
    // Five pixels are kept free on each side, so a strip of 30 has a label of 20; the maximum
    // keeps a smaller strip from giving a negative size.
    label.setBounds (5, 5, std::max (0, getWidth() - 10), std::max (0, getHeight() - 10));
}
}   // namespace corvanel
