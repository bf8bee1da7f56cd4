#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The capture panel's steps that leave the program: the folder chooser, the
// warning alert and showing a folder in the system's file browser. Each is one
// replaceable function, so that tests can answer the chooser, see the alert
// and keep the file browser closed. Message thread.
namespace CaptureModalSteps
{
// Shows a folder chooser starting at `start` and calls `done` on the message
// thread with the chosen folder, or juce::File() when nothing was chosen.
using FolderChooser = std::function<void (const juce::String& title, const juce::File& start,
                                          std::function<void (const juce::File&)> done)>;
// Shows a warning alert with one default button over `owner` and returns at once.
using Alert = std::function<void (const juce::String& title, const juce::String& message, juce::Component* owner)>;
// Shows a folder in the system's file browser; `failed` is called on the message
// thread, with why, when it could not be shown (DesktopOpening).
using FolderOpener
    = std::function<void (const juce::File& folder, std::function<void (const juce::String& why)> failed)>;

void chooseFolder (const juce::String& title, const juce::File& start, std::function<void (const juce::File&)> done);
void showAlert (const juce::String& title, const juce::String& message, juce::Component* owner);
void openFolder (const juce::File& folder, std::function<void (const juce::String& why)> failed);

// Install a replacement (an empty function restores the real step) and return the one replaced.
FolderChooser replaceFolderChooser (FolderChooser replacement);
Alert replaceAlert (Alert replacement);
FolderOpener replaceFolderOpener (FolderOpener replacement);
}   // namespace CaptureModalSteps
