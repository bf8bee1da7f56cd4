#pragma once

// The device model wired as the processor wires it (the device interface with its
// data objects and their transmit threads, the data worker with its I/O
// processor, on the program's data connection), opened on virtual devices of
// the engine emulator and closed as the processor does when the device client
// tells it. What each open of a device received is read from the emulator. No
// handler hears of a read that failed for good: what the processor does then is
// tested through the processor (tests/processor/CrossingReadRefusedTest.cpp,
// EngineFaultTest.cpp).
#include "DeviceLink.h"
#include "EngineLoopback.h"

#include "model/VantuInterface.h"
#include "processor/DeviceOpenSequence.h"
#include "processor/ProcessorJobPool.h"

#include "AsyncDataServer.h"
#include "VirtualDevice.h"

#include <memory>
#include <utility>
#include <vector>

namespace enginetest
{
// One open of a virtual device: its data port, served from the device's project,
// which outlives its opens.
struct DeviceOpening
{
    explicit DeviceOpening (std::shared_ptr<fhemu::VirtualProject> project) : device (server, std::move (project)) {}

    // The writes (command 0x10) the device received.
    std::vector<fhemu::RecordedTransaction> writes()
    {
        std::vector<fhemu::RecordedTransaction> out;
        for (auto& t : server.received().transactions())
            if (t.header.command == 0x10)
                out.push_back (std::move (t));
        return out;
    }
    std::size_t numWrites() { return writes().size(); }

    fhemu::AsyncDataServer server { 0 };
    fhemu::VirtualDevice device;
};

class ModelOnADevice
{
public:
    ModelOnADevice()
    {
        // As the processor does: the lookup tables exist before any record is read,
        // and the model hears what becomes of the changes the I/O processor takes.
        if (! parameterMapsBuilt())
            buildParameterMaps();
        link.worker.getIoProcessor().setDroppedChangesListener (&device.getQueuedChangesListener());
    }

    ~ModelOnADevice() { stop(); }

    // Every thread that calls into the model stopped (again: it does no harm), for
    // a test whose own parts the model calls to go before the model does.
    void stop()
    {
        pool.shutdown (5000);
        link.connection.stop();
        ThreadStop::stop (link.worker, 5000);                    // it calls the device interface without a lock
        ThreadStop::stop (link.worker.getIoProcessor(), 5000);   // so does the I/O processor
        device.stopDataObjectThreads();
    }

    // The device client has opened the device of uid, whose project `project` is:
    // the open begins to read the model.
    DeviceOpening& open (std::uint64_t uid, std::shared_ptr<fhemu::VirtualProject> project)
    {
        openings.push_back (std::make_unique<DeviceOpening> (std::move (project)));
        auto& opening = *openings.back();
        EXPECT_TRUE (link.connect (opening.server.port()) && opening.server.waitForConnection (10000ms));
        EXPECT_TRUE (waitUntil ([&] { return link.worker.isEngineReady(); }));
        device.awaitModelRead (uid);
        Vantu::runDeviceOpenedSequence (device, link.worker);
        return opening;
    }

    // Every read of the open has ended: the open has read the model. The reads are
    // waited for as long as they move, however slow a loaded machine makes them:
    // only `still` in which no read job or request began or ended is taken for
    // reads that never end.
    bool readModel (std::chrono::milliseconds still = 30s)
    {
        const auto readsLeft = [&] { return std::make_pair (pool.getNumJobs(), link.worker.pendingRequestCount()); };
        for (auto left = readsLeft(); left != std::make_pair (0, 0); left = readsLeft())
            if (! waitUntil ([&] { return readsLeft() != left; }, still))
                return false;
        device.modelRead();
        return true;
    }

    void close()
    {
        link.connection.stop();
        device.awaitReopen();
        pool.removeWaitingJobs();
        link.worker.discardRequests();
        device.stopDataObjectThreads();
    }

    DeviceLink link;
    ProcessorJobPool pool;
    Vantu::VantuInterface device { link.worker, pool };
    std::vector<std::unique_ptr<DeviceOpening>> openings;
};
}   // namespace enginetest
