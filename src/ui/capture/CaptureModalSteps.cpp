/*
 * Runs each step through a slot holding a std::function: a filled slot takes the call, an empty
 * one lets the real JUCE or desktop step run. The slots start empty and are shared by the whole
 * program, so a replacement stays in force until another call to its replace function.
 */
#include "ui/capture/CaptureModalSteps.h"

#include "foundation/DesktopOpening.h"

#include <memory>

namespace CaptureModalSteps
{
namespace
{
    FolderChooser& folderChooser()
    {
        // A function-local static is built on first use, so a replacement can be installed even
        // while other globals are still being initialised.
        static FolderChooser step;
        return step;
    }

    Alert& alert()
    {
        static Alert step;
        return step;
    }

    FolderOpener& folderOpener()
    {
        static FolderOpener step;
        return step;
    }

    // Hands the old step back to the caller, who can pass it in again later to undo the
    // replacement. An empty one makes the slot test false, which brings the real step back.
    template <typename Step>
    Step replaceStep (Step& slot, Step replacement)
    {
        auto previous = std::move (slot);
        slot = std::move (replacement);
        return previous;
    }
}   // namespace

void chooseFolder (const juce::String& title, const juce::File& start, std::function<void (const juce::File&)> done)
{
    if (folderChooser())
    {
        folderChooser() (title, start, std::move (done));
        return;
    }
    // One chooser at a time; it lives until the next one replaces it.
    static std::unique_ptr<juce::FileChooser> chooser;
    chooser = std::make_unique<juce::FileChooser> (title, start);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                          [done = std::move (done)] (const juce::FileChooser& c) {
                              // Message thread.
                              const auto results = c.getResults();
                              // Cancelling gives an empty array, so the first element is read only
                              // when there is one. `done` is called either way and must not be an
                              // empty function.
                              done (results.isEmpty() ? juce::File() : results.getReference (0));
                          });
}

void showAlert (const juce::String& title, const juce::String& message, juce::Component* owner)
{
    if (alert())
    {
        alert() (title, message, owner);
        return;
    }
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, {}, owner);
}

void openFolder (const juce::File& folder, std::function<void (const juce::String& why)> failed)
{
    if (folderOpener())
    {
        folderOpener() (folder, std::move (failed));
        return;
    }
    DesktopOpening::open (folder.getFullPathName(), std::move (failed));
}

FolderChooser replaceFolderChooser (FolderChooser replacement)
{
    return replaceStep (folderChooser(), std::move (replacement));
}

Alert replaceAlert (Alert replacement)
{
    return replaceStep (alert(), std::move (replacement));
}

FolderOpener replaceFolderOpener (FolderOpener replacement)
{
    return replaceStep (folderOpener(), std::move (replacement));
}
}   // namespace CaptureModalSteps
