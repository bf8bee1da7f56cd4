#pragma once

#include "engine/DroppedChangesListener.h"
#include "model/DroppedEdits.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

class MachineDataObject;
class WriteRound;

namespace Vantu
{
class Kit;
class Settings;

// What became of the parameter changes the I/O processor took: each goes back
// to the data object that queued it (the kit, a sound, the effects block or the
// settings), which finds its write by the change's tag. One that went out is
// news that the device holds it (MachineDataObject::changeReachedDevice). One
// that was dropped (its round ended before it went out, or it was never sent, or
// the program ends) takes its write back (MachineDataObject::changeGivenUp) and
// is named in the warning line of dropped edits, with the value it would have
// written, after the device of its round.
class DroppedQueuedChanges : public DroppedChangesListener
{
public:
    // Told of the changes dropped, named, and why; by default they are logged.
    using Report = std::function<void (const DroppedEdits& dropped, const std::string& why)>;

    DroppedQueuedChanges (Kit& kit, Settings& settings, const WriteRound& rounds, Report report = {});

    // DroppedChangesListener, on the "AsyncIoProcessor" thread.
    void queuedChangesDropped (const std::vector<ParameterChangeEntry>& changes, Reason why) override;
    void queuedChangesSent (const std::vector<ParameterChangeEntry>& changes, std::uint64_t written) override;

    // The changes as dropped edits; any thread.
    DroppedEdits name (const std::vector<ParameterChangeEntry>& changes) const;

    // Each change given up as every change the program gives up is; the changes
    // named as dropped edits. Any thread.
    DroppedEdits giveUp (const std::vector<ParameterChangeEntry>& changes) const;

    // "T3 Sound_Level = 5"; a change of no parameter of the model is named by
    // its address ("type 5, argument 2, index 2, object 120 = 5").
    std::string nameOf (const ParameterChangeEntry& change) const;

private:
    // The parameter a change writes, and the value it writes as the model holds it.
    struct Found
    {
        MachineDataObject* object = nullptr;
        juce::Identifier id;
        std::string where;   // "T3 " for a sound's
        int value = 0;
    };
    Found find (const ParameterChangeEntry& change) const;
    // The data object that queued a change (it finds the write by the change's tag).
    MachineDataObject* objectOf (const ParameterChangeEntry& change) const;
    // The value a change writes, as the model holds it; `object` is the change's (null: none).
    static int valueOf (const ParameterChangeEntry& change, const MachineDataObject* object);

    Kit& kit;
    Settings& settings;
    const WriteRound& rounds;
    Report report;
};
}   // namespace Vantu
