// Test helper: programs killed in the middle of saving one of their settings files.
//
//     settings_saver <global|program|standalone> <file> <kills> <most microseconds> <seed>
//
// Opens the file as the program does (SettingsFileOwner), then <kills> times in
// turn: starts a child process (a fork of this one, which runs no other thread)
// that sets LogLevel to "v<kill>.1", "v<kill>.2", ... saving the file after each
// without a pause; a moment after its first save (up to <most microseconds>, drawn
// from <seed>) ends it with SIGKILL, and reads the file. Prints a line per kill:
// "whole <LogLevel> left <n>" when the file holds one version whole (the values it
// held at the start but LogLevel), n being how many temporaries of saves stand
// beside it that did not after the kill before; else "refused <why>", "mixed <LogLevel>", or "stayed <name>" when a
// temporary that the kill before left with bytes in it outlived the next child's
// first save. Exits 0 after the last kill, 1 when no child could be started (or
// safely: another thread ran), 2 on bad arguments.
#include "SettingsFileOwner.h"
#include "platform/WriteFailureSignals.h"

#include <csignal>
#include <iostream>
#include <optional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Says it is saving once its first save is done, then saves on until killed. A
// fresh fork spends its first milliseconds copying the pages it writes and binding
// the library calls it makes (far longer on a loaded machine): counted from there,
// the kill would mostly come before any save had begun.
[[noreturn]] void saveUntilKilled (fhtest::SettingsFileOwner& owner, int kill, int ready)
{
    const auto levelOf = [kill] (juce::int64 version) {
        return "v" + juce::String (kill) + "." + juce::String (version);
    };
    owner.saveLogLevel (levelOf (1));
    const char byte = 1;
    if (::write (ready, &byte, 1) != 1)
        ::_exit (1);
    for (juce::int64 version = 2;; ++version)
        owner.saveLogLevel (levelOf (version));
}

// A fork of a process with more than one thread may meet a lock that another held.
bool hasOneThread()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories) == 1;
}

// The temporaries of saves of the file that stand beside it.
juce::Array<juce::File> temporariesBeside (const juce::File& file)
{
    return file.getParentDirectory().findChildFiles (juce::File::findFiles, false, file.getFileName() + ".saving-*",
                                                     juce::File::FollowSymlinks::no);
}

juce::StringPairArray withoutLogLevel (juce::StringPairArray values)
{
    values.remove ("LogLevel");
    return values;
}
}   // namespace

int main (int argc, char** argv)
{
    WriteFailureSignals::ignore();
    std::optional<fhtest::SettingsFileKind> kind;
    for (const auto candidate : fhtest::allSettingsFileKinds)
        if (argc == 6 && juce::String (argv[1]) == fhtest::nameOf (candidate))
            kind = candidate;
    if (! kind)
    {
        std::cerr << "usage: settings_saver <global|program|standalone> <file> <kills> <most microseconds> <seed>"
                  << std::endl;
        return 2;
    }
    const juce::File file { juce::String (juce::CharPointer_UTF8 (argv[2])) };
    const int kills = juce::String (argv[3]).getIntValue();
    const int mostMicroseconds = juce::String (argv[4]).getIntValue();
    juce::Random random (juce::String (argv[5]).getLargeIntValue());

    // Opened once, here, so that each child starts saving at once; the message
    // manager is needed by the save timers, and no loop runs.
    const auto rest = withoutLogLevel (SettingsFileContents::read (file).values);
    juce::MessageManager::getInstance();
    fhtest::SettingsFileOwner owner (*kind, file);
    if (! hasOneThread())
    {
        std::cerr << "a thread runs: no child can be forked safely" << std::endl;
        return 1;
    }

    // What the kill before left with bytes in it: a save removes it once its writer is gone.
    juce::Array<juce::File> abandoned, seen;
    for (int kill = 1; kill <= kills; ++kill)
    {
        int ready[2];
        if (::pipe (ready) != 0)
            return 1;
        const pid_t child = ::fork();
        if (child < 0)
            return 1;
        if (child == 0)
        {
            ::close (ready[0]);
            saveUntilKilled (owner, kill, ready[1]);
        }
        ::close (ready[1]);
        char byte = 0;
        while (::read (ready[0], &byte, 1) < 0 && errno == EINTR)
        {
        }
        ::close (ready[0]);

        std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (juce::jmax (1, mostMicroseconds))));
        ::kill (child, SIGKILL);
        int status = 0;
        while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
        {
        }

        juce::String stayed;
        for (const auto& earlier : abandoned)
            if (earlier.existsAsFile())
                stayed = earlier.getFileName();
        abandoned.clearQuick();
        int left = 0;
        const auto beside = temporariesBeside (file);
        for (const auto& temporary : beside)
        {
            left += seen.contains (temporary) ? 0 : 1;
            if (temporary.getSize() > 0)
                abandoned.add (temporary);
        }
        seen = beside;

        const auto contents = SettingsFileContents::read (file);
        const auto level = contents.values.getValue ("LogLevel", {});
        if (stayed.isNotEmpty())
            std::cout << "stayed " << stayed << std::endl;
        else if (! contents.readable)
            std::cout << "refused " << contents.problem << std::endl;
        else if (withoutLogLevel (contents.values) != rest)
            std::cout << "mixed " << level << std::endl;
        else
            std::cout << "whole " << level << " left " << left << std::endl;
    }
    return 0;
}
