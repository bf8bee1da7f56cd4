/*
 * Isolates a test from the user's environment and from the program's shared logger, and runs the
 * message loop while the test waits. ScopedTempHome saves and replaces environment variables, and
 * its destructor writes them back. The two log classes both swap the shared gLogger and hold the
 * logger they displaced, so nested ones must end in reverse order of creation. Pumping runs in
 * short slices, so that conditions and deadlines are checked between deliveries.
 */
#include "support/TestEnvironment.h"

#include "foundation/Logger.h"
#include "platform/AppDataPaths.h"

#include <spdlog/sinks/base_sink.h>

#include <cstdlib>
#include <thread>
#include <utility>

namespace fhtest
{
namespace
{
    std::optional<std::string> getEnv (const char* name)
    {
        if (const char* v = std::getenv (name))
            return std::string (v);
        return std::nullopt;
    }
}   // namespace

void defineEnvironmentDefaults()
{
    // With HOME=/home/a this gives /home/a/.config; without HOME there is nothing to derive it
    // from, and the variable stays unset.
    if (const auto home = getEnv ("HOME"); home && ! getEnv ("XDG_CONFIG_HOME"))
        ::setenv ("XDG_CONFIG_HOME", (*home + "/.config").c_str(), 0);
    if (! getEnv ("TMPDIR"))
        ::setenv ("TMPDIR", "/tmp", 0);
    // Empty: the engine's shared folder follows the system's rule.
    if (! getEnv (AppDataPaths::engineFolderVariable))
        ::setenv (AppDataPaths::engineFolderVariable, "", 0);
}

ScopedTempHome::ScopedTempHome()
{
    // createTempFile() only picks an unused name, so the folder has to be created separately.
    root = juce::File::createTempFile ("fh-home");
    root.createDirectory();
    root.getChildFile ("tmp").createDirectory();

    // The engine's shared folder of this home, memory-backed where the system has
    // /dev/shm, as the program's own is.
    const juce::File memory ("/dev/shm");
    // The root's unique name is carried over, so homes alive at the same time don't share an
    // engine folder.
    engineFolder = memory.isDirectory() && memory.hasWriteAccess()
        ? memory.getChildFile ("fh-test-engine-" + root.getFileName())
        : root.getChildFile ("engine");

    const std::pair<const char*, juce::File> vars[] = {
        { "HOME", root },
        { "XDG_CONFIG_HOME", root.getChildFile (".config") },
        { "TMPDIR", root.getChildFile ("tmp") },
        { AppDataPaths::engineFolderVariable, engineFolder },
    };

    for (const auto& [name, value] : vars)
    {
        // Read before the overwrite below; an unset variable is saved as nullopt, which lets the
        // destructor remove it instead of leaving it empty.
        saved.emplace_back (name, getEnv (name));
        ::setenv (name, value.getFullPathName().toRawUTF8(), 1);
    }
}

ScopedTempHome::~ScopedTempHome()
{
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
    {
        if (it->second)
            ::setenv (it->first.c_str(), it->second->c_str(), 1);
        else
            ::unsetenv (it->first.c_str());
    }
    engineFolder.deleteRecursively();
    root.deleteRecursively();
}

juce::File ScopedTempHome::appDataRoot() const
{
    return configHome().getChildFile (AppDataPaths::familyFolderName);
}

bool pumpUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + stretchedForSanitizer (timeout);
    auto* mm = juce::MessageManager::getInstance();

    while (! condition())
    {
        // The condition is asked once more at the deadline, since it may have come true after the
        // loop's own test.
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        mm->runDispatchLoopUntil (5);
    }
    return true;
}

// The duration is not stretched for sanitizers, unlike pumpUntil's timeout, and the last 5 ms
// slice may run past it.
void pumpFor (std::chrono::milliseconds duration)
{
    const auto deadline = std::chrono::steady_clock::now() + duration;
    auto* mm = juce::MessageManager::getInstance();

    while (std::chrono::steady_clock::now() < deadline)
        mm->runDispatchLoopUntil (5);
}

AppTest::AppTest()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

AppTest::~AppTest()
{
    // Deliver what is still queued so no message outlives the test's objects.
    pumpFor (std::chrono::milliseconds (0));
}

// Entry i of captured and entry i of levels describe the same line, so both must grow together.
struct ScopedLogCapture::Sink : public spdlog::sinks::base_sink<std::mutex>
{
    std::vector<std::string> captured;
    std::vector<spdlog::level::level_enum> levels;

    std::vector<std::string> snapshot (spdlog::level::level_enum from = spdlog::level::trace)
    {
        // The base class holds this same mutex while it calls sink_it_, so a snapshot never sees a
        // line without its level.
        const std::lock_guard<std::mutex> lock (mutex_);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < captured.size(); ++i)
            if (levels[i] >= from)
                out.push_back (captured[i]);
        return out;
    }

protected:
    void sink_it_ (const spdlog::details::log_msg& msg) override
    {
        // The payload is a view that is valid only during the call, hence the copy; it is the bare
        // message without time or level prefix.
        captured.emplace_back (msg.payload.data(), msg.payload.size());
        levels.push_back (msg.level);
    }
    void flush_() override {}
};

ScopedLogCapture::ScopedLogCapture() : sink (std::make_shared<Sink>()), previous (std::atomic_load (&gLogger))
{
    auto logger = std::make_shared<spdlog::logger> (CorvanelLogger::loggerName, sink);
    // A new spdlog logger starts at info and would drop debug and trace lines before they reach
    // the sink.
    logger->set_level (spdlog::level::trace);
    // Threads of the code under test may be logging while the logger changes.
    std::atomic_store (&gLogger, logger);
}

ScopedLogCapture::~ScopedLogCapture()
{
    std::atomic_store (&gLogger, previous);
}

std::vector<std::string> ScopedLogCapture::lines() const
{
    return sink->snapshot();
}

std::vector<std::string> ScopedLogCapture::linesFrom (spdlog::level::level_enum level) const
{
    return sink->snapshot (level);
}

// Counts lines, not occurrences: a line holding the text twice adds one, and an empty text matches
// every line.
int ScopedLogCapture::count (const std::string& text) const
{
    int n = 0;
    for (const auto& line : lines())
        if (line.find (text) != std::string::npos)
            ++n;
    return n;
}

ScopedProgramLog::ScopedProgramLog (int level) : previous (std::atomic_exchange (&gLogger, {}))
{
    LoggerSettings settings;
    settings.level = level;
    CorvanelLogger::initialise (settings, "test.log");
    // Kept now so that finish() can read the file after the logger has been shut down.
    file = CorvanelLogger::currentLogFile();
}

ScopedProgramLog::~ScopedProgramLog()
{
    finish();
}

juce::String ScopedProgramLog::finish()
{
    // Shutdown and restore happen on the first call only; later calls, including the destructor's,
    // just read the file again.
    if (! std::exchange (finished, true))
    {
        CorvanelLogger::shutdown();
        std::atomic_store (&gLogger, previous);
    }
    return file.loadFileAsString();
}

juce::File helperProgram (const juce::String& name)
{
    return juce::File (FH_TEST_BINARY_DIR).getChildFile (name);
}
}   // namespace fhtest
