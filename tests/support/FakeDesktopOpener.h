#pragma once

// A desktop opener of the test's own: an "xdg-open" in a folder put first in PATH
// for the object's lifetime, which records what it was started with: its
// arguments, and the signals it found ignored and blocked (/proc's SigIgn and
// SigBlk masks, in hexadecimal), then ends with the exit status given. For tests
// of what the program starts. The shell reads its own masks with its built-in
// commands, before it starts any other program: a shell that starts a child
// blocks every signal for a moment.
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

    explicit FakeDesktopOpener (const juce::File& folder, int exitStatus = 0)
        : bin (folder), record (folder.getChildFile ("opened"))
    {
        bin.createDirectory();
        const auto opener = bin.getChildFile ("xdg-open");
        opener.replaceWithText (
            "#!/bin/sh\n"
            "out='"
                + record.getFullPathName()
                + "'\n"
                  "{ while read -r key value; do case \"$key\" in SigIgn:|SigBlk:) printf '%s %s\\n' \"$key\" "
                  "\"$value\";; esac; done < /proc/$$/status\n"
                  "  printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.part\" "
                  "&& mv \"$out.part\" \"$out\"\n"
                  "exit "
                + juce::String (exitStatus) + "\n",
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
        int at = 0;
        for (; at < lines.size() && lines[at].startsWith ("Sig"); ++at)
        {
            if (lines[at].startsWith ("SigIgn:"))
                start.ignored = lines[at].fromFirstOccurrenceOf (":", false, false).trim().toStdString();
            if (lines[at].startsWith ("SigBlk:"))
                start.blocked = lines[at].fromFirstOccurrenceOf (":", false, false).trim().toStdString();
        }
        const int count = lines[at].getIntValue();
        for (int i = 0; i < count; ++i)
            start.arguments.add (lines[at + 1 + i]);
        return start;
    }

private:
    juce::File bin, record;
    std::optional<std::string> previous;

    FakeDesktopOpener (const FakeDesktopOpener&) = delete;
    FakeDesktopOpener& operator= (const FakeDesktopOpener&) = delete;
};
}   // namespace fhtest
