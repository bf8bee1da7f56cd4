#pragma once

#include <juce_core/juce_core.h>

// Watches a host write on its way through MachineDataObject::setValueFromHost
// (and a GUI write stored by MachineDataObject::setValueFromGui, which takes
// the same steps):
// told on the writing thread at each step, so that a test can hold the write
// there while the device changes. Nothing watches in the program.
class HostWriteSteps
{
public:
    enum class Step
    {
        stamped,   // the write has taken its round
        stored,    // the value is in the model (a text: decided)
        queued,    // the record is in the update queue, or its identifier marked
        numbered   // between stamped and stored: the write has taken its number and read the word it
                   // would replace, and stores next
    };

    virtual ~HostWriteSteps() = default;

    // The writing thread, at `step` of a write of id.
    virtual void reached (Step step, const juce::Identifier& id) = 0;
};
