#pragma once

// The asynchronous data worker connected to the engine emulator over loopback
// TCP, with the emulator answering its reads.
#include "EngineLoopback.h"

#include "engine/EngineLimits.h"
#include "engine/FhAsyncDataWorker.h"
#include "model/ReadAnswer.h"

#include "EmulatorReadResponder.h"

#include <future>
#include <memory>
#include <utility>

namespace enginetest
{
class WorkerLoopback
{
public:
    WorkerLoopback() : server (0) {}

    // Starts the worker and connects it; true once the emulator has accepted.
    bool start() { return server.isListening() && link.connect (server.port()) && server.waitForConnection (10000ms); }

    // The reads (0x20) the emulator has received so far.
    std::vector<fhemu::RecordedTransaction> reads() const
    {
        std::vector<fhemu::RecordedTransaction> out;
        for (auto& t : const_cast<fhemu::AsyncDataServer&> (server).received().transactions())
            if (t.header.command == 0x20)
                out.push_back (t);
        return out;
    }

    // Where a read asked for now is placed: after every frame sent so far (the
    // emulator has received none that is not counted).
    ReadAnswer::Placement placementNow()
    {
        ReadAnswer::Placement placement;
        placement.writtenBefore = connection.getSocket().framesSent();
        return placement;
    }

    // A read of T through the worker, answered by the emulator from the record set
    // there (the engine says it is ready first): the answer (null when none came in
    // time) and where its request went out, as a read's job places it.
    template <typename T>
    std::pair<std::shared_ptr<T>, ReadAnswer::Placement> readPlaced (FhAsyncDataWorker::ReadArgument argument,
                                                                     int index)
    {
        if (! worker.isEngineReady()
            && ! (responder.sendEngineReady() && waitUntil ([&] { return worker.isEngineReady(); })))
            return {};
        auto place = std::make_shared<FhAsyncDataWorker::AnswerPlace>();
        auto answer = worker.read<T> (argument, index, place);
        if (answer.wait_for (10000ms) != std::future_status::ready)
            return {};
        ReadAnswer::Placement placement;
        placement.writtenBefore = place->framesBefore.load();
        placement.ownValuesBefore = place->ownValuesBefore.load();
        return { answer.get(), placement };
    }

    // As the job applying a read's answer: the values applied on this thread while
    // it lives answer a read asked for now (or placed where `placement` says).
    std::unique_ptr<ReadAnswer::Applying> answerPlacedNow() { return answerPlaced (placementNow()); }
    static std::unique_ptr<ReadAnswer::Applying> answerPlaced (ReadAnswer::Placement placement)
    {
        return std::make_unique<ReadAnswer::Applying> (placement);
    }

    fhemu::AsyncDataServer server;
    fhemu::EmulatorReadResponder responder { server };
    DeviceLink link;
    IpcConnectionAsyncData& connection = link.connection;
    FhAsyncDataWorker& worker = link.worker;
};

// Waits for a future with a generous limit; false when it did not become ready.
template <typename F>
bool ready (F& future, std::chrono::milliseconds timeout = 10000ms)
{
    return future.wait_for (timeout) == std::future_status::ready;
}
}   // namespace enginetest
