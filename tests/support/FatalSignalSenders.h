#pragma once

// Names who ended a test program by a signal. A test program killed by a signal
// sent from outside (another process's kill, a reused process id) ends without a
// word of its own; CTest then shows only the signal's number.
namespace fhtest
{
// For the signals whose default action ends the process, that another process
// sends (hang-up, interrupt, quit, termination, the two user signals, the
// timers', I/O, power) and that nothing handles yet: a handler that writes one line
// to stderr naming the signal, the sending process's id, its command name as
// /proc gives it, and the signal's code, then ends the process by the same signal
// as before. Handlers installed later replace it. For a test program's main,
// before any thread starts.
void logFatalSignalSenders();
}   // namespace fhtest
