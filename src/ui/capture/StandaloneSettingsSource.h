#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the standalone program's shell offers to the windows that the editor
// opens: its one settings object (the standalone settings file), so that every
// key written there survives a save by anyone else. The shell's main window
// implements it; the capture panel finds it among the desktop's windows.
// Message thread.
class StandaloneSettingsSource
{
public:
    virtual ~StandaloneSettingsSource() = default;

    // The shell's settings; null while it has none.
    virtual juce::PropertySet* getStandaloneSettings() = 0;

    // The settings of the first window on the desktop that offers them; null
    // when none does (a plug-in wrapper, or before the main window exists).
    static juce::PropertySet* find();
};
