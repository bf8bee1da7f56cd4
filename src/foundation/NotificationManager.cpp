/*
 * Keeps a list of shared notifications that is extended under a write lock and ticked, sorted and
 * pruned by a timer. Each listed notification has the manager as its listener, so its change texts
 * come back through changeListenerCallback and leave as the manager's own. The getters hand out
 * copies of the list, whose pointers keep a notification alive even after a tick has dropped it.
 */
#include "foundation/NotificationManager.h"

#include <algorithm>

NotificationManager::NotificationManager()
{
    startTimer (tickIntervalMs);
}

NotificationManager::~NotificationManager()
{
    stopTimer();

    // Swapped out so that the last references go after the lock is released, and no notification
    // is destroyed under it.
    std::vector<std::shared_ptr<Notification>> released;
    {
        const juce::ScopedWriteLock lock (notificationsLock);
        released.swap (notifications);
    }
}

void NotificationManager::appendLocked (const std::shared_ptr<Notification>& notification, bool activateNow)
{
    // Listening starts before activation, so that the activation text is relayed. A notification
    // that is already active posts none when listed.
    notification->addChangeListener (this);
    // New entries go to the end whatever their severity; an Error added after an Info stands
    // behind it until the next tick sorts them.
    notifications.push_back (notification);

    if (activateNow)
        notification->activate();
}

// A notification added hidden and without keepWhenInactive is dropped at the next tick, unless its
// timer function activates it in that same tick.
void NotificationManager::addNotification (std::shared_ptr<Notification> notification, bool activateNow)
{
    if (notification == nullptr)
        return;

    const juce::ScopedWriteLock lock (notificationsLock);
    appendLocked (notification, activateNow);
}

// If the notification is destroyed unanswered, for example hidden and then dropped here as its
// last owner, the future reports a broken promise.
std::shared_ptr<std::future<Notification::Response>> NotificationManager::addNotificationWithResponse (
    std::shared_ptr<Notification> notification)
{
    if (notification == nullptr)
        return {};

    std::future<Notification::Response> future;
    {
        // One lock for the check and the add: two threads offering the same
        // notification at once cannot both list it.
        const juce::ScopedWriteLock lock (notificationsLock);

        if (std::find (notifications.begin(), notifications.end(), notification) != notifications.end())
            return {};

        // Renewed only after the duplicate check, so that a refused call leaves an earlier
        // waiter's promise whole, and before activation, so that the answer finds the new promise.
        future = notification->renewPromise();
        appendLocked (notification, true);
    }

    if (! future.valid())
        return {};

    return std::make_shared<std::future<Notification::Response>> (std::move (future));
}

std::vector<std::shared_ptr<Notification>> NotificationManager::getNotifications() const
{
    const juce::ScopedReadLock lock (notificationsLock);
    return notifications;
}

std::vector<std::shared_ptr<Notification>> NotificationManager::getActiveNotifications() const
{
    std::vector<std::shared_ptr<Notification>> shown;
    const juce::ScopedReadLock lock (notificationsLock);

    std::copy_if (notifications.begin(), notifications.end(), std::back_inserter (shown),
                  [] (const auto& n) { return n->isActive(); });
    return shown;
}

void NotificationManager::changeListenerCallback (SafeChangeBroadcaster* source)
{
    // Only the text is passed on, not which notification sent it.
    sendChangeMessage (source->lastMessage);
}

void NotificationManager::timerCallback()
{
    // Declared before both locks and therefore destroyed after them: the dropped notifications are
    // released with the list unlocked.
    std::vector<std::shared_ptr<Notification>> dropped;

    const juce::ScopedReadLock readLock (notificationsLock);

    // By index, holding a reference of our own: the list must stay walkable even
    // if a timer function breaks the rule and adds to this manager.
    for (size_t i = 0; i < notifications.size(); ++i)
    {
        const auto n = notifications[i];

        if (! n->timerFunction)
            continue;

        // Activate and Deactivate may be returned at every tick, as they post only on a change;
        // Update posts each time.
        switch (n->timerFunction())
        {
            case Notification::NoChange: break;
            case Notification::Activate: n->activate(); break;
            case Notification::Update: n->sendChangeMessage (NotificationMessages::update.toString()); break;
            case Notification::Deactivate: n->deactivate(); break;
        }
    }

    // This thread holds the only read lock it needs; the framework's lock lets
    // the sole reader become the writer.
    const juce::ScopedWriteLock writeLock (notificationsLock);

    // Stable, so equal severities keep their order: Info A, Error B, Info C becomes B, A, C.
    std::stable_sort (notifications.begin(), notifications.end(),
                      [] (const auto& a, const auto& b) { return a->severity < b->severity; });

    auto firstDropped = std::stable_partition (notifications.begin(), notifications.end(),
                                               [] (const auto& n) { return n->isActive() || n->keepWhenInactive; });
    // Moving the pointers out leaves empty ones for erase, which then destroys no notification
    // under the lock.
    dropped.assign (std::make_move_iterator (firstDropped), std::make_move_iterator (notifications.end()));
    notifications.erase (firstDropped, notifications.end());
}
