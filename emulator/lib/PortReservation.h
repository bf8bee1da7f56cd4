#pragma once

// Loopback ports that the emulator's listeners take when asked for any free port.
//
// Emulators of many processes run side by side (the tests), and a client keeps
// trying its engine's port after that engine stopped, until it is restarted there.
// A port handed out afresh by the system could be one that another process's
// client still tries: that client would reach this emulator and open its device.
// So a port taken here is reserved for the whole life of the process that took it
// (a lock on the port's byte of the user's lock file, PortLockFile, which the
// system lets go when the process ends), and no other process's emulator of the
// user takes it meanwhile; this process may listen on it again (a restart on the
// old port). Other users' emulators keep reservations of their own: their clients
// are not this user's.
#include <fcntl.h>
#include <functional>

namespace fhemu
{
// Calls `listen` with the port to listen on (or only to bind) and says whether it
// did. Asked for port 0, it hands `listen` a free port reserved for this process
// (again, a few times, when the port was taken between the look and the bind);
// where no reservation can be made (the lock file cannot be used, or its file
// system takes no record locks) it says why once, verbose log or not
// (sayPortLockFileUnusable), and hands it 0, any free port. A port given
// explicitly (an engine restarted on its old port) is reserved too, where no other
// process holds it, and used either way. Called from any thread.
bool listenOnReservedPort (int port, const std::function<bool (int port)>& listen);

// The call that takes a lock on a port's byte is fcntl (fd, F_SETLK, lock) unless
// a test puts another in its place (one that fails as on a file system without
// record locks); null puts fcntl back. Either way a refusal is said again.
using PortLockCall = int (*) (int fd, struct flock* lock);
void replacePortLockCall (PortLockCall call);
}   // namespace fhemu
