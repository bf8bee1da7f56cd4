/*
 * Ties the main content's fixed-unit layout to a window of changing size. A change in the plug-in
 * state leads to updateSize, which turns the stored scale and open band into a window size; the
 * resulting resized call derives the content's transform back from the width. Painting also starts
 * OpenGL: the first software paint posts one request that attaches the context later. The state
 * listener, data-update timer and look and feel are set up in the constructor and undone in the
 * destructor.
 */
#include "ui/editor/frame/PluginAudioProcessorEditor.h"

#include "foundation/Logger.h"
#include "processor/PluginEditorFactory.h"
#include "processor/VantuAudioProcessor.h"
#include "ui/editor/frame/DriverMemoryRelease.h"
#include "ui/widgets/ComponentSnapshot.h"
#include "ui/widgets/modal/ModalDismissal.h"

PluginAudioProcessorEditor::PluginAudioProcessorEditor (VantuAudioProcessor& processor)
    : juce::AudioProcessorEditor (processor), vantu (processor)
{
    // The look and feel goes in before the content is built, so child constructors that ask for
    // fonts or colours already get it. The default one also serves components outside the editor's
    // tree, such as pop-up menus.
    lookAndFeel = std::make_unique<LookAndFeelCorvanel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    setLookAndFeel (lookAndFeel.get());

    content = std::make_unique<MainContentComponent> (vantu);
    addAndMakeVisible (*content);

    vantu.getMachineDataUpdateTimer()->start();
    vantu.getPluginState()->addChangeListener (this);

    // The sample publisher runs for the processor's whole life; the editor
    // neither starts nor stops it.

    // The context is attached after the first paint (paintOverChildren): making it
    // takes a good part of the program's start-up, which the window need not wait for.
    openGLWanted = ! vantu.getGlobalPreferences()->getDisableOpenGL();
    if (! openGLWanted)
        FH_LOG (spdlog::level::info, "OpenGL is disabled.");

    // The content must exist by now: setSize calls resized, which returns at once without it.
    const int height = getBaseHeight();
    setResizable (false, false);
    getConstrainer()->setFixedAspectRatio (static_cast<double> (baseWidth) / height);
    setSize (baseWidth, height);

    startTimer (positionCheckMs);
}

PluginAudioProcessorEditor::~PluginAudioProcessorEditor()
{
    stopTimer();
    // Detaching comes before the content goes, because the context's render thread draws the
    // component tree. The memory release object outlives the attachment.
    if (openGLContext.isAttached())
        openGLContext.detach();
    driverMemoryRelease.reset();
    vantu.getPluginState()->removeChangeListener (this);
    vantu.getMachineDataUpdateTimer()->stop();
    // The content's components use the look and feel, so they go first and the object itself is
    // freed last, after both references to it are cleared.
    content.reset();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
    lookAndFeel.reset();
}

int PluginAudioProcessorEditor::getBaseHeight() const
{
    auto& state = *vantu.getPluginState();
    // A missing property counts as closed. The band is added once even if both flags are set: 612
    // + 60 = 672.
    const bool band = state.getBoolProperty (PluginStateIds::openedPads, false)
        || state.getBoolProperty (PluginStateIds::openedKeyboard, false);
    return band ? baseHeight + bandHeight : baseHeight;
}

void PluginAudioProcessorEditor::updateSize()
{
    const int height = getBaseHeight();
    getConstrainer()->setFixedAspectRatio (static_cast<double> (baseWidth) / height);
    const auto scale = static_cast<float> (vantu.getPluginState()->getIntProperty (PluginStateIds::uiScale, 100))
        / 100.0f;
    // Rounds outwards to whole pixels: at scale 80 without a band, 1200 x 612 becomes 960 x 489.6,
    // so the window is 960 x 490.
    const auto area = juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (baseWidth), static_cast<float> (height))
                          .transformedBy (juce::AffineTransform::scale (scale))
                          .getSmallestIntegerContainer();
    // Hiding the content drops its repaints during the resize; its layout still runs, since JUCE
    // calls resized on hidden components too.
    content->setVisible (false);
    setSize (area.getWidth(), area.getHeight());
    content->setVisible (true);
}

void PluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (0x2000100));
}

void PluginAudioProcessorEditor::paintOverChildren (juce::Graphics&)
{
    if (! openGLWanted)
        return;
    // The first test is true when OpenGL itself is painting. The exchange lets a single request
    // through for the editor's lifetime, whichever thread paints.
    if (juce::OpenGLContext::getCurrentContext() == &openGLContext || openGLAttachRequested.exchange (true))
        return;
    // Not while painting: the context is attached from the message loop, once the
    // window's first picture is on the screen.
    juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<PluginAudioProcessorEditor> (this)] {
        // The editor may be deleted before the message arrives; the safe pointer is then null.
        if (editor == nullptr || editor->openGLContext.isAttached())
            return;
        editor->driverMemoryRelease = std::make_unique<DriverMemoryRelease>();
        editor->openGLContext.attachTo (*editor);
    });
}

int PluginAudioProcessorEditor::getDriverMemoryReleaseCount() const
{
    // Stays 0 with OpenGL disabled and until the posted attach has run.
    return driverMemoryRelease != nullptr ? driverMemoryRelease->getReleaseCount() : 0;
}

void PluginAudioProcessorEditor::resized()
{
    if (content == nullptr)
        return;
    const int height = getBaseHeight();
    getConstrainer()->setFixedAspectRatio (static_cast<double> (baseWidth) / height);
    // Only the width sets the scale: 960 / 1200 = 0.8, applied to both axes.
    const auto scale = static_cast<float> (getWidth()) / static_cast<float> (baseWidth);
    content->setTransform (juce::AffineTransform::scale (scale));
    // Bounds are in unscaled units, before the transform. The content spans -1 to 1208, so one
    // unit on the left and eight on the right fall outside the 1200 shown.
    content->setBounds (-1, 0, MainContentComponent::contentWidth, height);
}

bool PluginAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    if (isCtrlShiftKey (key, juce::KeyPress::endKey))
    {
        saveComponentSnapshot (*this, snapshotName, snapshotWidth);
        return true;
    }
    return false;
}

void PluginAudioProcessorEditor::changeListenerCallback (SafeChangeBroadcaster* source)
{
    if (source == vantu.getPluginState().get())
        updateSize();
}

void PluginAudioProcessorEditor::timerCallback()
{
    // Compares screen coordinates, as a host can move its window without changing the editor's own
    // bounds.
    const auto bounds = getScreenBounds();
    if (screenBoundsKnown && bounds == lastScreenBounds)
        return;
    screenBoundsKnown = true;
    lastScreenBounds = bounds;
    juce::PopupMenu::dismissAllActiveMenus();
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* component = desktop.getComponent (i))
            ModalDismissal::postDismiss (*component);
    // Call-out boxes live inside the main content, not on the desktop: every
    // modal component gets the command too (those already told answer once).
    auto* modal = juce::ModalComponentManager::getInstance();
    // Desktop components were handled above, so this pass takes just the modal ones nested in
    // other components.
    for (int i = 0; i < modal->getNumModalComponents(); ++i)
        if (auto* component = modal->getModalComponent (i); component != nullptr && ! component->isOnDesktop())
            ModalDismissal::postDismiss (*component);
}

void installPluginEditor()
{
    setPluginEditorFactory ([] (VantuAudioProcessor& processor) -> juce::AudioProcessorEditor* {
        return new PluginAudioProcessorEditor (processor);
    });
}
