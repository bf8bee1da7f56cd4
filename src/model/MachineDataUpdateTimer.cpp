#include "model/MachineDataUpdateTimer.h"

#include "foundation/Logger.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>

namespace
{
// removeClient calls so far, on every timer: a tick during which none ran
// calls its copy of the clients without looking each one up again.
std::atomic<std::uint64_t> removals { 0 };
}   // namespace

MachineDataUpdateTimer::MachineDataUpdateTimer() = default;

MachineDataUpdateTimer::~MachineDataUpdateTimer()
{
    stopTimer();
}

void MachineDataUpdateTimer::addClient (Client* client)
{
    const std::lock_guard<std::mutex> lock (mutex);
    clients.push_back (client);
    if (addedSink != nullptr)
        addedSink->push_back (client);
}

void MachineDataUpdateTimer::removeClient (Client* client)
{
    const std::lock_guard<std::mutex> lock (mutex);
    clients.erase (std::remove (clients.begin(), clients.end(), client), clients.end());
    removals.fetch_add (1, std::memory_order_relaxed);
}

bool MachineDataUpdateTimer::isClient (Client* client)
{
    const std::lock_guard<std::mutex> lock (mutex);
    return std::find (clients.begin(), clients.end(), client) != clients.end();
}

std::vector<MachineDataUpdateTimer::Client*> MachineDataUpdateTimer::copyClients()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return clients;
}

void MachineDataUpdateTimer::setProcessor (const Processor* newProcessor)
{
    processor = newProcessor;
}

void MachineDataUpdateTimer::start()
{
    startTimer (intervalMs);
}

void MachineDataUpdateTimer::stop()
{
    const std::lock_guard<std::mutex> lock (mutex);
    stopTimer();
}

void MachineDataUpdateTimer::timerCallback()
{
    if (processor == nullptr || ! processor->hasActiveEditor())
    {
        FH_LOG (spdlog::level::info, "audioProcessor {:p}, active editor {:p}", static_cast<const void*> (processor),
                static_cast<const void*> (nullptr));
        stop();
    }

    // A client may be removed (and destroyed) by an earlier client's update:
    // once any client has been removed during the tick, each one is looked up
    // again just before it is called.
    const auto removalsBefore = removals.load (std::memory_order_relaxed);
    for (auto* client : copyClients())
        if (removals.load (std::memory_order_relaxed) == removalsBefore || isClient (client))
            client->update();
}

void MachineDataUpdateTimer::pollClientsAddedBy (const std::function<void()>& build)
{
    std::vector<Client*> added;
    {
        std::vector<Client*>* outer = nullptr;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            outer = std::exchange (addedSink, &added);
        }
        const juce::ScopeGuard restore { [this, outer] {
            const std::lock_guard<std::mutex> lock (mutex);
            addedSink = outer;
        } };
        build();
    }

    for (auto* client : added)
        if (isClient (client))
            client->update();
}
