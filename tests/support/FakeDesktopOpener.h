#pragma once

// A desktop opener of the test's own: an "xdg-open" in a folder put first in PATH
// for the object's lifetime, which records what it was started with: its
// arguments, and the signals it found ignored and blocked (/proc's SigIgn and
// SigBlk masks, in hexadecimal). For tests of what the program starts.
#include "support/TestEnvironment.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

namespace fhtest
{
class FakeDesktopOpener
{
public:
    struct Start
    {
        juce::StringArray arguments;
        std::string ignored, blocked;
    };

    explicit FakeDesktopOpener (const juce::File& folder) : bin (folder), record (folder.getChildFile ("opened"))
    {
        bin.createDirectory();
        const auto opener = bin.getChildFile ("xdg-open");
        opener.replaceWithText (
            "#!/bin/sh\n"
            "out='"
                + record.getFullPathName()
                + "'\n"
                  "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done;\n"
                  "  grep -E '^Sig(Ign|Blk):' /proc/$$/status; } > \"$out.part\" && mv \"$out.part\" "
                  "\"$out\"\n",
            false, false, "\n");
        opener.setExecutePermission (true);
        if (const auto* path = std::getenv ("PATH"))
            previous = path;
        ::setenv ("PATH", (bin.getFullPathName() + ":" + previous.value_or ("/usr/bin:/bin")).toRawUTF8(), 1);
    }

    ~FakeDesktopOpener()
    {
        if (previous.has_value())
            ::setenv ("PATH", previous->c_str(), 1);
        else
            ::unsetenv ("PATH");
    }

    // What the opener was started with, once it has recorded it (waiting up to ten
    // seconds, stretched for sanitizers).
    std::optional<Start> waitForStart() const
    {
        const auto deadline = std::chrono::steady_clock::now() + stretchedForSanitizer (std::chrono::seconds (10));
        while (! record.existsAsFile())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return std::nullopt;
            juce::Thread::sleep (10);
        }
        juce::StringArray lines;
        record.readLines (lines);
        Start start;
        const int count = lines[0].getIntValue();
        for (int i = 0; i < count; ++i)
            start.arguments.add (lines[1 + i]);
        for (const auto& line : lines)
        {
            if (line.startsWith ("SigIgn:"))
                start.ignored = line.fromFirstOccurrenceOf (":", false, false).trim().toStdString();
            if (line.startsWith ("SigBlk:"))
                start.blocked = line.fromFirstOccurrenceOf (":", false, false).trim().toStdString();
        }
        return start;
    }

private:
    juce::File bin, record;
    std::optional<std::string> previous;

    FakeDesktopOpener (const FakeDesktopOpener&) = delete;
    FakeDesktopOpener& operator= (const FakeDesktopOpener&) = delete;
};
}   // namespace fhtest
