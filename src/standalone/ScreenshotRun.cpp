/*
 * Runs the two pictures as steps of one timer, so that the message loop can lay out and draw the
 * window or the dialog between them. The member step tells the callbacks apart: the first saves
 * the window, opens the dialog and restarts the timer with the shorter wait, the second saves the
 * dialog and quits. A picture that fails does not stop the run.
 */
#include "standalone/ScreenshotRun.h"

#include "foundation/Logger.h"
#include "ui/widgets/ComponentSnapshot.h"

#include <iostream>

namespace corvanel
{
ScreenshotRun::ScreenshotRun (StandaloneFilterWindow& mainWindow, const juce::File& target)
    : window (mainWindow), folder (target)
{
    startTimer (kSettleMs);
}

ScreenshotRun::~ScreenshotRun()
{
    stopTimer();
}

bool ScreenshotRun::savePicture (juce::Component& component, const juce::File& file, juce::Component* openGLChild)
{
    if (component.getWidth() <= 0 || component.getHeight() <= 0)
        return false;
    auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    if (openGLChild != nullptr && component.isParentOf (openGLChild))
    {
        juce::Graphics g (image);
        // The scale of 1.0 makes image pixels equal component coordinates, so the child's offset
        // is used as it is: a child at (0, 30) is painted from row 30 down, clipped to its own
        // size.
        g.setOrigin (component.getLocalPoint (openGLChild, juce::Point<int>()));
        g.reduceClipRegion (openGLChild->getLocalBounds());
        openGLChild->paintEntireComponent (g, false);
    }
    // Removes the picture of an earlier run, so that it is not taken for this one's if the write
    // fails.
    file.deleteFile();
    if (juce::String problem; ! writePngFile (image, file, problem))
    {
        FH_LOG (spdlog::level::err, "Could not write the picture {} ({})", file.getFullPathName().toStdString(),
                problem.toStdString());
        return false;
    }
    std::cout << file.getFullPathName() << std::endl;
    return true;
}

void ScreenshotRun::timerCallback()
{
    if (! folder.isDirectory() && ! folder.createDirectory())
    {
        FH_LOG (spdlog::level::err, "Could not create the screenshot folder {}",
                folder.getFullPathName().toStdString());
        stopTimer();
        juce::JUCEApplicationBase::quit();
        return;
    }

    if (step == 0)
    {
        auto* content = dynamic_cast<StandaloneFilterWindow::MainContentComponent*> (window.getContentComponent());
        savePicture (window, folder.getChildFile ("window.png"), content != nullptr ? content->getEditor() : nullptr);
        window.getPluginHolder().showAudioSettingsDialog();
        step = 1;
        startTimer (kDialogSettleMs);
        return;
    }

    // The timer repeats until stopped. If no dialog is modal by now, "settings.png" is left out
    // and the program still quits.
    stopTimer();
    if (auto* dialog = juce::Component::getCurrentlyModalComponent())
    {
        savePicture (*dialog, folder.getChildFile ("settings.png"));
        dialog->exitModalState (0);
    }
    juce::JUCEApplicationBase::quit();
}
}   // namespace corvanel
