/*
 * Runs a reader loop that hands each frame to the derived class, and a stop that ends it. Both
 * report a loss through one flag, so whichever comes first notifies the listeners.
 */
#include "engine/IpcSocketConnection.h"

#include "engine/EngineLimits.h"
#include "foundation/ThreadStop.h"

IpcSocketConnection::IpcSocketConnection (const juce::String& threadName, std::unique_ptr<IpcSocket> s)
    : juce::Thread (threadName), socket (std::move (s))
{
    jassert (socket != nullptr);
    receiveBuffer.reserve (16384);
}

IpcSocketConnection::~IpcSocketConnection()
{
    // Derived classes call stop() in their own destructors, before their parts go.
    stop();
}

void IpcSocketConnection::reportConnectionLost()
{
    if (! lossReported.exchange (true))
        notifyConnectionLost();
}

void IpcSocketConnection::stop()
{
    signalThreadShouldExit();

    // Must precede the close: afterwards this test would fail, and the signalled reader may leave
    // its loop without reporting.
    if (socket->isConnected())
        reportConnectionLost();

    socket->close();

    // The reader thread cannot wait for its own end.
    if (juce::Thread::getCurrentThreadId() != getThreadId())
        ThreadStop::stop (*this, EngineLimits::connectionStopTimeoutMs);

    // The next connection may be lost again.
    lossReported = false;
}

void IpcSocketConnection::run()
{
    lossReported = false;

    while (! threadShouldExit())
    {
        if (! socket->isConnected())
        {
            reportConnectionLost();
            return;
        }

        // A failed read need not mean a lost connection: a bad header or zero length leaves it
        // standing.
        if (socket->readMessage (receiveBuffer))
            frameReceived (receiveBuffer);
        else
            wait (1);
    }
}
