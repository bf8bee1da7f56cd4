/*
 * Plays the service that lists devices and opens them for clients. The channel calls back into
 * makeDeviceList and answerConnection; the latter opens a device with its own servers and audio
 * stream, then returns the ports and stream name. `mutex` guards the table and the maps of open
 * devices, holders and projects, and is released before devices are closed or changes are
 * reported. requestMutex is taken before `mutex`, and keeps connection requests from opening
 * devices at the same time. Replaced or removed devices are closed but kept until stop(), so
 * pointers handed out earlier stay valid until then.
 */
#include "EmulatorSession.h"

#include "EmuLog.h"
#include "SharedFolder.h"

#include <cstdio>
#include <thread>
#include <unistd.h>

namespace fhemu
{
EmulatorSession::EmulatorSession (Settings s) : settings (s), audioSettings (s.audio)
{
    // Both callbacks capture `this`, so the session must stay at its address and outlive their
    // use; the destructor stops the channel first.
    channel.setListResponder ([this] { return makeDeviceList(); });
    channel.setConnectionResponder ([this] (std::uint64_t uid, const EmulatorFramedServer::ConnectionPtr& requester) {
        return answerConnection (uid, requester);
    });
}

EmulatorSession::~EmulatorSession()
{
    stop();
}

bool EmulatorSession::start()
{
    return channel.start (settings.messagePort);
}

void EmulatorSession::stop()
{
    // The channel stops before the devices are taken away, as its requests are what open new ones.
    // The maps are swapped out under the lock so the devices are destroyed without holding it.
    // Entries left in openedFor do no harm, because isOpenForAnotherClient also looks for the uid
    // in `opened`.
    channel.stop();
    std::map<std::uint64_t, std::unique_ptr<OpenDevice>> closing;
    std::vector<std::unique_ptr<OpenDevice>> closed;
    {
        std::lock_guard lock (mutex);
        closing.swap (opened);
        closed.swap (closedDevices);
    }
    closing.clear();
    closed.clear();
}

void EmulatorSession::OpenDevice::close()
{
    dataServer.stop();
    signallingServer.stop();
    if (audio != nullptr)
        audio->stop();
}

// Accepts null, which callers pass when nothing was open. Closing comes before the lock, so other
// calls are not held up while the servers stop. The object itself is parked, since openDevice and
// open give out raw pointers to it.
void EmulatorSession::keepClosed (std::unique_ptr<OpenDevice> device)
{
    if (device == nullptr)
        return;
    device->close();
    std::lock_guard lock (mutex);
    closedDevices.push_back (std::move (device));
}

EmulatorDevice EmulatorSession::virtualKolvane (std::uint64_t uid)
{
    EmulatorDevice d;
    d.uid = uid;
    return d;
}

void EmulatorSession::addDevice (const EmulatorDevice& device, bool report)
{
    {
        std::lock_guard lock (mutex);
        table.push_back (device);
    }
    // Reported after the lock is released, as makeDeviceList needs the same mutex when the list is
    // asked for. The codes used here are 2 for an added device, 3 for a removed one and 6 for a
    // changed one.
    if (report)
        channel.reportDevice (2, device.uid);
}

// Unlists the device and closes it if it is open. Its entry in `projects` stays, so a device added
// again under this uid finds its old project contents.
void EmulatorSession::removeDevice (std::uint64_t uid, bool report)
{
    std::unique_ptr<OpenDevice> closing;
    {
        std::lock_guard lock (mutex);
        std::erase_if (table, [uid] (const EmulatorDevice& d) { return d.uid == uid; });
        if (auto it = opened.find (uid); it != opened.end())
        {
            closing = std::move (it->second);
            opened.erase (it);
        }
        openedFor.erase (uid);
    }
    keepClosed (std::move (closing));
    if (report)
        channel.reportDevice (3, uid);
}

// Drops the device from the list alone: if open, it keeps running, but open() refuses the uid from
// now on.
void EmulatorSession::unlistDevice (std::uint64_t uid)
{
    std::lock_guard lock (mutex);
    std::erase_if (table, [uid] (const EmulatorDevice& d) { return d.uid == uid; });
}

// A uid that is not in the table changes nothing, though the report still goes out when asked for.
void EmulatorSession::updateDevice (const EmulatorDevice& device, bool report)
{
    {
        std::lock_guard lock (mutex);
        for (auto& d : table)
            if (d.uid == device.uid)
                d = device;
    }
    if (report)
        channel.reportDevice (6, device.uid);
}

std::vector<EmulatorDevice> EmulatorSession::devices() const
{
    std::lock_guard lock (mutex);
    return table;
}

std::vector<std::uint8_t> EmulatorSession::makeDeviceList() const
{
    // Works on one copy, so the count written first matches the entries that follow even if the
    // table changes meanwhile.
    const auto list = devices();
    std::vector<std::uint8_t> p;
    appendU32 (p, 5);
    appendU64 (p, list.size());
    for (const auto& d : list)
    {
        appendU64 (p, d.uid);
        appendU32 (p, d.productId);
        appendString (p, d.name);
        appendU16 (p, d.protocolVersion);
        appendU16 (p, d.asyncClients);
        appendU16 (p, d.audioClients);
    }
    return p;
}

EmulatorSession::OpenDevice* EmulatorSession::openDevice (std::uint64_t uid)
{
    std::lock_guard lock (mutex);
    auto it = opened.find (uid);
    return it == opened.end() ? nullptr : it->second.get();
}

// Creates the project at the first request and returns the same one later, so its contents outlast
// closing and reopening the device.
std::shared_ptr<VirtualProject> EmulatorSession::projectOf (std::uint64_t uid)
{
    std::lock_guard lock (mutex);
    auto& project = projects[uid];
    if (project == nullptr)
        project = std::make_shared<VirtualProject>();
    return project;
}

EmulatorSession::OpenDevice* EmulatorSession::open (std::uint64_t uid)
{
    bool known = false;
    {
        std::lock_guard lock (mutex);
        for (auto& d : table)
            known = known || d.uid == uid;
    }
    if (! known)
        return nullptr;

    auto device = std::make_unique<OpenDevice>();
    device->device = std::make_unique<VirtualDevice> (device->dataServer, projectOf (uid));
    // The counter gives each opening its own name, needed because the previous stream for this uid
    // is closed only after the new one is running.
    const auto name = makeStreamName (::getpid(), ++streamCounter, static_cast<unsigned long long> (uid));
    EmulatorAudioStream::Settings audio;
    {
        std::lock_guard lock (mutex);
        audio = audioSettings;
    }
    device->audio = std::make_unique<EmulatorAudioStream> (name, audio);
    // Port 0 lets the system choose a free port, which getPort reports later. If a step fails, the
    // new device is dropped and one already open for the uid stays in place.
    if (! device->dataServer.start (0) || ! device->signallingServer.start (0) || ! device->audio->create())
        return nullptr;
    device->audio->start();

    auto* opened = device.get();
    std::unique_ptr<OpenDevice> previous;
    {
        std::lock_guard lock (mutex);
        // The new device takes the slot before the old one is closed, so openDevice does not find
        // the uid missing in between. The old holder is forgotten, and answerConnection records
        // the next one.
        previous = std::move (this->opened[uid]);
        this->opened[uid] = std::move (device);
        openedFor.erase (uid);
    }
    keepClosed (std::move (previous));
    return opened;
}

void EmulatorSession::setAudioSettings (const EmulatorAudioStream::Settings& audio)
{
    std::lock_guard lock (mutex);
    audioSettings = audio;
}

void EmulatorSession::setOpenHook (std::function<void (OpenDevice&)> hook)
{
    std::lock_guard lock (mutex);
    openHook = std::move (hook);
}

// True only while a different connection that is still open holds the device. The same client may
// ask again and gets it reopened, and a holder that has gone away no longer blocks others.
bool EmulatorSession::isOpenForAnotherClient (std::uint64_t uid,
                                              const EmulatorFramedServer::ConnectionPtr& requester) const
{
    std::lock_guard lock (mutex);
    const auto it = openedFor.find (uid);
    if (it == openedFor.end() || opened.count (uid) == 0)
        return false;
    const auto holder = it->second.lock();
    return holder != nullptr && holder != requester && holder->isOpen();
}

std::vector<std::uint8_t> EmulatorSession::answerConnection (std::uint64_t uid,
                                                             const EmulatorFramedServer::ConnectionPtr& requester)
{
    ++connectionRequests;
    // Sleeps before taking a lock, so a delayed answer does not hold up other users of the
    // session.
    if (const int delay = connectionDelayMs.load(); delay > 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (delay));

    std::vector<std::uint8_t> p;
    appendU32 (p, 8);
    if (malformedConnectionAnswers.load() > 0)
    {
        --malformedConnectionAnswers;
        appendU32 (p, 0);   // the ports and the stream name are missing
        return p;
    }
    OpenDevice* device = nullptr;
    {
        // One request at a time: of two clients that ask at once, one opens the device.
        std::lock_guard requests (requestMutex);
        if (isOpenForAnotherClient (uid, requester))
        {
            char text[96];
            std::snprintf (text, sizeof (text), "device %llx is open for another client; not opened for this one",
                           static_cast<unsigned long long> (uid));
            log (LogLevel::info, text);
            ++refusedForAnotherClient;
        }
        else if ((device = open (uid)) != nullptr)
        {
            std::lock_guard lock (mutex);
            openedFor[uid] = requester;
        }
    }
    if (device != nullptr)
    {
        std::function<void (OpenDevice&)> hook;
        {
            std::lock_guard lock (mutex);
            // Copied so that it runs without the mutex and may call the session itself. It
            // finishes before the answer is returned, so its changes are in place before the
            // client learns the ports.
            hook = openHook;
        }
        if (hook)
            hook (*device);
    }
    if (device == nullptr)
    {
        // An unknown uid, a failed start and a device held by another client get the same answer,
        // with the same fields in the same order as a successful one.
        appendU32 (p, 0);
        appendU32 (p, 0);
        appendU32 (p, static_cast<std::uint32_t> (-1));
        appendString (p, "");
        return p;
    }

    appendU32 (p, static_cast<std::uint32_t> (device->dataServer.getPort()));
    appendU32 (p, 0);
    appendU32 (p, static_cast<std::uint32_t> (device->signallingServer.getPort()));
    appendString (p, device->audio->getName());
    return p;
}
}   // namespace fhemu
