#pragma once

#include "support/SanitizerBuild.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fhtest
{
// Points HOME, XDG_CONFIG_HOME and TMPDIR at a fresh temporary folder, and the
// engine's shared folder (FERNHOLLOW_ENGINE_FOLDER, which the program and the emulator
// both follow) at a fresh folder in /dev/shm, for the lifetime of the object, and puts
// the previous values back afterwards. Gives XDG_CONFIG_HOME and TMPDIR their usual
// values ($HOME/.config, /tmp) and FERNHOLLOW_ENGINE_FOLDER an empty one where the
// environment has none. Called by a program's main before any thread starts: a
// ScopedTempHome then only replaces values. Adding a variable makes the C library
// reallocate the environment and free the old one, which a getenv on another thread
// (the windowing and font libraries read theirs at any time) may still be reading.
void defineEnvironmentDefaults();

class ScopedTempHome
{
public:
    ScopedTempHome();
    ~ScopedTempHome();

    const juce::File& home() const { return root; }
    juce::File configHome() const { return root.getChildFile (".config"); }
    juce::File appDataRoot() const;   // the program's own folder below configHome()
    const juce::File& engineSharedFolder() const { return engineFolder; }   // not created

private:
    juce::File root;
    juce::File engineFolder;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// Runs the JUCE message loop on the calling thread (which must be the message
// thread) until the condition holds or the timeout (stretched in a sanitizer build)
// passes. Returns the condition.
bool pumpUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// Runs the message loop for the given time.
void pumpFor (std::chrono::milliseconds duration);

// Test base: a temporary home and a JUCE message manager owned by this thread.
class AppTest : public ::testing::Test
{
protected:
    AppTest();
    ~AppTest() override;

    ScopedTempHome tempHome;
};

// Replaces the program logger for its lifetime with one that keeps every line
// (at every level) in memory, so a test can check what was logged.
class ScopedLogCapture
{
public:
    ScopedLogCapture();
    ~ScopedLogCapture();

    std::vector<std::string> lines() const;
    // The lines logged at the level or above (warnings and errors: at warn).
    std::vector<std::string> linesFrom (spdlog::level::level_enum level) const;
    // Lines containing the given text.
    int count (const std::string& text) const;
    bool contains (const std::string& text) const { return count (text) > 0; }

private:
    struct Sink;
    std::shared_ptr<Sink> sink;
    std::shared_ptr<spdlog::logger> previous;
};

// Lines, one after the other, for a failure's message.
inline std::string joined (const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& line : lines)
        out += line + "\n";
    return out;
}

// The program's own logger (CorvanelLogger::initialise, with its flood summary and
// its file) in place of the test program's for the object's lifetime, at the given
// level, writing into the program's folder of the current home (make the object
// after a ScopedTempHome). The test program's logger is put back afterwards.
class ScopedProgramLog
{
public:
    explicit ScopedProgramLog (int level = spdlog::level::off);
    ~ScopedProgramLog();

    // Ends the program logger (whatever was queued is written) and gives what its file holds.
    juce::String finish();

private:
    std::shared_ptr<spdlog::logger> previous;
    juce::File file;
    bool finished = false;
};

// The folder that holds the test helper programs of this build.
juce::File helperProgram (const juce::String& name);
}   // namespace fhtest
