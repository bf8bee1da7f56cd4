#pragma once

#include "engine/DroppedChangesListener.h"
#include "model/DroppedEdits.h"

#include <string>
#include <vector>

namespace Vantu
{
class Kit;
class Settings;

// Names the parameter changes that the I/O processor dropped (queued for a
// connection that ended before they went out, or never sent) in the warning
// line of dropped edits: each by its parameter of the kit, a sound, the
// effects block or the settings, with the value it would have written, after
// the device whose connection it was queued for.
class DroppedQueuedChanges : public DroppedChangesListener
{
public:
    DroppedQueuedChanges (Kit& kit, Settings& settings);

    // DroppedChangesListener, on the "AsyncIoProcessor" thread: one warning line.
    void queuedChangesDropped (const std::vector<ParameterChangeEntry>& changes, Reason why) override;

    // The changes as dropped edits; any thread.
    DroppedEdits name (const std::vector<ParameterChangeEntry>& changes) const;

    // "T3 Sound_Level = 5"; a change of no parameter of the model is named by
    // its address ("type 5, argument 2, index 2, object 120 = 5").
    std::string nameOf (const ParameterChangeEntry& change) const;

private:
    Kit& kit;
    Settings& settings;
};
}   // namespace Vantu
