#pragma once

// A loopback port for a client that is to find no engine.
namespace fhtest
{
// A loopback port held, without listening, for the object's lifetime: a client
// pointed at it is refused, as by a port where nothing listens, and no other
// socket on the machine can take it meanwhile. Tests run side by side, each
// emulator on a free port; a port only looked up and let go again could be taken
// by another test's emulator while a client here still tries it, and the client
// would open that test's device.
class HeldPort
{
public:
    HeldPort();
    ~HeldPort();

    HeldPort (const HeldPort&) = delete;
    HeldPort& operator= (const HeldPort&) = delete;

    // 0 when no port could be had.
    int number() const noexcept { return port; }

private:
    int descriptor = -1;
    int port = 0;
};
}   // namespace fhtest
