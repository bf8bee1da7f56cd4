/*
 * Carries audio from the callback to subscribers through one ring per source. The audio side
 * writes under a shared lock it only tries for, while the publisher thread repeatedly drains the
 * rings and then works off queued requests. Since that thread alone changes the tables, it reads
 * them unlocked and takes the exclusive lock only to insert or erase a source.
 */
#include "processor/SamplePublisher.h"

#include "foundation/ThreadStop.h"

#include <algorithm>
#include <mutex>

namespace
{
// Compares ownership, not addresses, so it also recognises a subscriber that has already been
// destroyed, which lock() could not.
bool sameSubscriber (const std::weak_ptr<SampleSubscriberIfc>& a, const std::weak_ptr<SampleSubscriberIfc>& b)
{
    return ! a.owner_before (b) && ! b.owner_before (a);
}
}   // namespace

// The thread starts in the body, after every member it uses has been built.
SamplePublisher::SamplePublisher() : juce::Thread ("SamplePublisher"), scratch (static_cast<std::size_t> (kChunk))
{
    startThread();
}

// The thread has to end before the members go, since it works on the tables and the scratch
// buffer.
SamplePublisher::~SamplePublisher()
{
    ThreadStop::stop (*this, kStopTimeoutMs);
}

void SamplePublisher::publish (int row, int key1, int key2, const float* samples, int numSamples) noexcept
{
    if (row < 0 || row >= kRows || numSamples <= 0)
        return;
    std::shared_lock lock (tableLock, std::try_to_lock);
    if (! lock.owns_lock())
        return;
    // The lock is held until the write is done, which keeps the publisher from erasing this ring
    // meanwhile.
    const auto& table = tables[static_cast<std::size_t> (row)];
    const auto found = table.find (keyOf (key1, key2));
    if (found == table.end())
        return;
    found->second->ring.write (samples, numSamples);
}

bool SamplePublisher::queue (RequestData request)
{
    if (! requests.enqueue (std::move (request)))
        return false;
    // Comes after the enqueue, so that the woken thread finds the request.
    notify();
    return true;
}

bool SamplePublisher::addSubscriber (int key1, int key2, std::weak_ptr<SampleSubscriberIfc> subscriber)
{
    return queue ({ addAction, kOutputRow, key1, key2, std::move (subscriber) });
}

bool SamplePublisher::removeSubscriber (std::weak_ptr<SampleSubscriberIfc> subscriber)
{
    return queue ({ removeAction, 0, 0, 0, std::move (subscriber) });
}

bool SamplePublisher::setSetting (int row, int value)
{
    if (row < 0 || row >= kRows)
        return false;
    // Stored before the request is queued, because the request carries only the row and
    // applySetting reads the value from here.
    settings[static_cast<std::size_t> (row)].store (value);
    return queue ({ settingChangedAction, row, 0, 0, {} });
}

int SamplePublisher::getSetting (int row) const noexcept
{
    return row >= 0 && row < kRows ? settings[static_cast<std::size_t> (row)].load() : 0;
}

int SamplePublisher::getNumSources (int row) const
{
    if (row < 0 || row >= kRows)
        return 0;
    std::shared_lock lock (tableLock);
    return static_cast<int> (tables[static_cast<std::size_t> (row)].size());
}

// "SamplePublisher" thread.
void SamplePublisher::run()
{
    while (! threadShouldExit())
    {
        deliver();
        processRequests();
        // Without a source no sample is kept, so the thread sleeps until a request
        // (which wakes it) adds one. Only this thread changes the tables.
        const bool anySource = std::any_of (tables.begin(), tables.end(), [] (const Table& t) { return ! t.empty(); });
        // A wait of -1 lasts until notify(). A request queued just before the wait is not missed,
        // as the thread's event stays signalled until a wait consumes it.
        wait (anySource ? kPassIntervalMs : -1);
    }
}

// Only this thread changes the tables, so it reads them without the lock.
void SamplePublisher::deliver()
{
    for (auto& table : tables)
    {
        for (auto& [key, entry] : table)
        {
            // Drains the ring completely, at most kChunk samples per round, since scratch holds no
            // more.
            while (entry->ring.available() > 0)
            {
                const int n = entry->ring.read (scratch.data(), kChunk);
                for (const auto& weak : entry->subscribers)
                {
                    // The locked pointer keeps the subscriber alive during the call. An expired
                    // one is only queued for removal, because erasing it here would break the
                    // loops over list and table; processRequests follows in the same pass.
                    if (auto subscriber = weak.lock())
                        subscriber->newSamples (scratch.data(), n);
                    else
                        removeSubscriber (weak);
                }
            }
        }
    }
}

void SamplePublisher::processRequests()
{
    RequestData request;
    // The queue keeps the order of requests from one thread, but not between threads.
    while (requests.try_dequeue (request))
    {
        switch (request.action)
        {
            case addAction: add (request); break;
            case removeAction: remove (request.subscriber); break;
            case settingChangedAction: applySetting (request.row); break;
            default: break;
        }
    }
}

void SamplePublisher::add (const RequestData& request)
{
    if (request.row < 0 || request.row >= kRows)
        return;
    // Makes a repeated subscription a move instead of a duplicate. It may erase table entries, so
    // the lookup has to come after it.
    remove (request.subscriber);
    auto& table = tables[static_cast<std::size_t> (request.row)];
    // Must match the key that publish builds: key1 3 and key2 2 give 3 + 2 * 65536 = 131075.
    const auto key = keyOf (request.key1, request.key2);
    auto found = table.find (key);
    const int delay = getSetting (request.row);
    if (found == table.end())
    {
        // The ring is built and given its delay before the lock is taken, so the audio thread
        // loses few blocks and never meets a half-prepared ring.
        auto entry = std::make_unique<Entry>();
        entry->ring.setReadDelay (delay);
        std::unique_lock lock (tableLock);
        found = table.emplace (key, std::move (entry)).first;
    }
    // Needs no lock, as publish touches only the ring and not this list.
    found->second->subscribers.push_back (request.subscriber);
    if (auto subscriber = request.subscriber.lock())
        subscriber->delayChanged (delay);
}

void SamplePublisher::remove (const std::weak_ptr<SampleSubscriberIfc>& subscriber)
{
    std::vector<std::unique_ptr<Entry>> freed;   // rings are freed outside the lock
    std::unique_lock lock (tableLock);
    for (auto& table : tables)
    {
        for (auto it = table.begin(); it != table.end();)
        {
            auto& list = it->second->subscribers;
            // Expired subscribers go as well, whichever one the request names.
            std::erase_if (list, [&] (const auto& s) { return s.expired() || sameSubscriber (s, subscriber); });
            if (list.empty())
            {
                // Moved out before the erase, so that erasing frees only the table node under the
                // lock.
                freed.push_back (std::move (it->second));
                it = table.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }
    lock.unlock();
}

void SamplePublisher::applySetting (int row)
{
    // Read when applied, not when requested: after 100 and then 200 in quick succession, both
    // requests may apply 200.
    const int delay = getSetting (row);
    for (auto& [key, entry] : tables[static_cast<std::size_t> (row)])
    {
        entry->ring.setReadDelay (delay);
        for (const auto& weak : entry->subscribers)
            if (auto subscriber = weak.lock())
                subscriber->delayChanged (delay);
    }
}
