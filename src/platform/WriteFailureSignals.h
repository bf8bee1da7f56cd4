#pragma once

// The signals that end a process whose write fails: SIGPIPE (a write to a socket
// or pipe whose reader has gone) and SIGXFSZ (a write past the process's file-size
// limit, `ulimit -f`). Ignored, such a write fails with EPIPE or EFBIG instead, and
// the writer's own error path reports it: a capture stops with its warning, a
// settings save fails and replaces nothing.
//
// For a program's entry only, before any thread starts: a library never changes
// the signal dispositions of the process that hosts it. A program this process
// starts gets every signal back at its default (DetachedProcess).
namespace WriteFailureSignals
{
void ignore();
}   // namespace WriteFailureSignals
