/*
 * A counter that registers with its broadcaster when constructed and unregisters when destroyed,
 * so the broadcaster, held by reference, must outlive it; messages from other sources are not
 * counted.
 */
#pragma once

#include "foundation/SafeChangeBroadcaster.h"

namespace uitest
{
// Counts the change messages of one broadcaster.
struct ChangeCounter : SafeChangeListener
{
    explicit ChangeCounter (SafeChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }

    void changeListenerCallback (SafeChangeBroadcaster* source) override
    {
        if (source == &broadcaster)
            ++count;
    }

    SafeChangeBroadcaster& broadcaster;
    int count = 0;
};
}   // namespace uitest
