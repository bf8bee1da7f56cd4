#pragma once

#include "foundation/SafeChangeBroadcaster.h"
#include "processor/CallOutParentIfc.h"
#include "ui/editor/frame/MainContentComponent.h"
#include "ui/editor/frame/OpenGLRendererParent.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <memory>

class DriverMemoryRelease;
class VantuAudioProcessor;

// The processor's editor: installs the program's look and feel, owns the main
// content, runs the data-update timer that drives every value listener of the
// GUI, renders through OpenGL unless "DisableOpenGL" is set (the context is
// attached once the editor has been painted on the screen, so the window shows
// without waiting for the context to come up), keeps its aspect,
// scales the content by the plug-in state's "UIScale", saves a picture of
// itself on Ctrl+Shift+End and closes open pop-up menus and call-out boxes
// when its place on the screen changes. Message thread only.
class PluginAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   private SafeChangeListener,
                                   public OpenGLRendererParent,
                                   public CallOutParentIfc,
                                   private juce::Timer
{
public:
    static constexpr int baseWidth = 1200;
    static constexpr int baseHeight = 612;
    static constexpr int bandHeight = 60;
    static constexpr int positionCheckMs = 1000;
    static constexpr const char* snapshotName = "Kolvane Fernhollow Plugin";
    static constexpr float snapshotWidth = 7680.0f;

    explicit PluginAudioProcessorEditor (VantuAudioProcessor& processor);
    ~PluginAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    // Message thread while the editor paints in software; on the OpenGL context's
    // thread, under the message lock, once the context is attached.
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

    // The size for the current "UIScale" and band.
    void updateSize();

    // The unscaled height: 612, or 672 with the keyboard or pads band open.
    int getBaseHeight() const;

    // How many times the heap memory that the OpenGL driver freed has been
    // handed back to the system (see DriverMemoryRelease).
    int getDriverMemoryReleaseCount() const;

    // juce::Timer (message thread, every second): closes pop-up menus and
    // call-out boxes when the editor's screen rectangle changed (the first
    // tick counts as a change). Public for tests.
    void timerCallback() override;
    // Stops the ticks, for tests that drive timerCallback themselves.
    void stopPositionChecks() { stopTimer(); }

    MainContentComponent& getContent() { return *content; }
    // CallOutParentIfc (message thread): the panels' call-out boxes show on the main content.
    juce::Component& getCallOutParent() override { return *content; }
    juce::OpenGLContext& getOpenGLContext() { return openGLContext; }

private:
    // SafeChangeListener (message thread): every plug-in state change resizes.
    void changeListenerCallback (SafeChangeBroadcaster* source) override;

    VantuAudioProcessor& vantu;
    std::unique_ptr<LookAndFeelCorvanel> lookAndFeel;
    std::unique_ptr<MainContentComponent> content;
    juce::OpenGLContext openGLContext;
    bool openGLWanted = false;
    std::atomic<bool> openGLAttachRequested { false };
    std::unique_ptr<DriverMemoryRelease> driverMemoryRelease;
    juce::Rectangle<int> lastScreenBounds;
    bool screenBoundsKnown = false;
};

// Makes the processor's editor this one (the program calls it once at start).
void installPluginEditor();
