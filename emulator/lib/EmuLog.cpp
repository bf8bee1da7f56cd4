/*
 * Filters log lines and hands them to one destination shared by the whole process. Both logging
 * calls end in emit, which prefers the installed sink and otherwise prints to stderr if the
 * verbose flag or the caller's override allows it.
 */
#include "EmuLog.h"

#include <cstdio>
#include <mutex>

namespace fhemu
{
namespace
{
    std::mutex logLock;
    LogSink currentSink;
    bool verboseLog = false;

    const char* levelName (LogLevel level)
    {
        switch (level)
        {
            case LogLevel::debug: return "debug";
            case LogLevel::info: return "info";
            case LogLevel::warn: return "warn";
            case LogLevel::error: return "error";
        }
        return "?";
    }

    void emit (LogLevel level, const std::string& text, bool evenWhenQuiet)
    {
        // Held while the sink runs, so lines reach it one at a time; a sink that logs or replaces
        // itself from inside would deadlock.
        std::lock_guard<std::mutex> lock (logLock);
        if (currentSink)
            currentSink (level, text);
        else if (verboseLog || evenWhenQuiet)
            std::fprintf (stderr, "[emulator %s] %s\n", levelName (level), text.c_str());
    }
}   // namespace

void setLogSink (LogSink sink)
{
    std::lock_guard<std::mutex> lock (logLock);
    currentSink = std::move (sink);
}

void setVerbose (bool verbose)
{
    std::lock_guard<std::mutex> lock (logLock);
    verboseLog = verbose;
}

void log (LogLevel level, const std::string& text)
{
    emit (level, text, false);
}

void logAlways (LogLevel level, const std::string& text)
{
    emit (level, text, true);
}
}   // namespace fhemu
