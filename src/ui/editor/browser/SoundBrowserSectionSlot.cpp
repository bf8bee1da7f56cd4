/*
 * Supplies the sound browser as an editor section; the caller owns the returned component.
 */
#include "ui/editor/frame/EditorSections.h"

#include "processor/VantuAudioProcessor.h"
#include "ui/editor/browser/SoundBrowser.h"

// The "Sound Browser" section.
std::unique_ptr<MainTabComponent> makeSoundBrowserSection (VantuAudioProcessor& processor)
{
    return std::make_unique<SoundBrowser> (processor);
}
