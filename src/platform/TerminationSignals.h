#pragma once

// SIGTERM, SIGINT and SIGHUP turned into an orderly quit. The handler does only
// what is safe in a signal handler: the first signal writes its number into a
// pipe whose read end the message thread watches; a second signal ends the
// process at once with the status 128 + the signal's number. (A first signal
// during a quit the user started lets that quit go on.)
namespace TerminationSignals
{
// Installs the handlers (replacing the framework's own SIGINT handler) and
// returns the pipe's read end, or -1 when the pipe cannot be made (the signals
// then keep their default action). Later calls return the same descriptor.
int install();

// Reads what the pipe holds without waiting: the number of the first signal
// taken, or 0 when none has come.
int takeSignal();

// The signals' default actions back, the pipe closed and the state cleared (for tests).
void uninstall();
}   // namespace TerminationSignals
