#pragma once

#include <functional>
#include <string>

// The emulator's own log: every line goes to one sink (stderr by default when
// verbose, nothing otherwise). Lines may come from any thread.
//
// A few lines are said whether or not the log is verbose (logAlways): those of a
// safeguard the emulator runs without, which whoever runs it must hear of.
namespace fhemu
{
enum class LogLevel
{
    debug,
    info,
    warn,
    error
};

using LogSink = std::function<void (LogLevel, const std::string&)>;

void setLogSink (LogSink sink);
void setVerbose (bool verbose);
void log (LogLevel level, const std::string& text);
// To the sink when one is set, else to stderr even when the log is not verbose.
void logAlways (LogLevel level, const std::string& text);
}   // namespace fhemu
