#include "foundation/Logger.h"

#include "foundation/RepeatedLogLines.h"
#include "platform/AppDataPaths.h"

#include <spdlog/async.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

std::shared_ptr<spdlog::logger> gLogger;

namespace CorvanelLogger
{
namespace
{
    std::mutex currentFileMutex;
    juce::File currentFile;

    void setCurrentFile (const juce::File& f)
    {
        const std::lock_guard<std::mutex> lock (currentFileMutex);
        currentFile = f;
    }

    // The flood summaries in front of the program logger's sink; empty without one.
    std::shared_ptr<RepeatedLogLines> currentSummaries;

    // Due summaries are written by the sink's own timer, which sleeps while no line is held back.
    std::shared_ptr<RepeatedLogLines> makeSummaries (std::shared_ptr<spdlog::sinks::sink> target)
    {
        auto summaries = std::make_shared<RepeatedLogLines> (std::move (target), std::chrono::seconds (1), 256, 3,
                                                             RepeatedLogLines::Timer::own, lossLoggerName);
        std::atomic_store (&currentSummaries, summaries);
        return summaries;
    }

    // The logger that holds lines until the program's own logger starts, its
    // companion for losses, and their sink.
    std::shared_ptr<spdlog::logger> earlyLogger, earlyLossLogger;
    constexpr const char* linePattern = "%d%m%C %H:%M:%S:%e P%P T%t %l %v";
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> earlySink;

    // The companion that FH_LOG_LOSS writes through, and the logger it accompanies:
    // while gLogger is another (a test's capture), losses go to gLogger itself.
    std::mutex lossMutex;
    std::weak_ptr<spdlog::logger> lossOwner;
    std::shared_ptr<spdlog::logger> currentLoss;

    void setLossLogger (const std::shared_ptr<spdlog::logger>& owner, std::shared_ptr<spdlog::logger> loss)
    {
        const std::lock_guard<std::mutex> lock (lossMutex);
        lossOwner = owner;
        currentLoss = std::move (loss);
    }

    // A companion of the program logger over the same sink: not registered, so that
    // the library-wide level leaves it writing everything it is given.
    template <typename LoggerType, typename... Pool>
    std::shared_ptr<spdlog::logger> makeLossLogger (const std::shared_ptr<spdlog::sinks::sink>& sink, Pool&&... pool)
    {
        auto loss = std::make_shared<LoggerType> (lossLoggerName, sink, std::forward<Pool> (pool)...);
        loss->set_level (spdlog::level::trace);
        loss->flush_on (spdlog::level::trace);
        return loss;
    }

    // Whether gLogger is the program's logger rather than absent or the early one.
    bool hasProgramLogger()
    {
        const auto current = std::atomic_load (&gLogger);
        return current != nullptr && current != earlyLogger;
    }

    // Writes the held lines into the logger that replaced the early one.
    void writeEarlyLines (spdlog::logger& logger)
    {
        if (earlySink == nullptr)
            return;
        const auto loss = lossLogger();
        for (const auto& line : earlySink->last_raw())
            (line.logger_name == earlyLossLogger->name() && loss != nullptr ? *loss : logger)
                .log (line.time, line.source, line.level, line.payload);
        earlyLogger.reset();
        earlyLossLogger.reset();
        earlySink.reset();
    }

    // A log file belongs to one process: the first process to open it takes an
    // exclusive advisory lock, and any other process is refused, so that it moves
    // on to the next number. Rotation reopens the file and takes the lock again.
    // A name that cannot be opened at all (a folder, a file of another user, a FIFO
    // that nobody reads, which would hold the open for ever) is refused at its
    // first try, not after the library's five tries 10 ms apart. Both handlers run
    // on the thread that opens the file: initialise's, or the log's worker as it rotates.
    constexpr std::string_view heldByAnother = "log file is held by another process: ";
    spdlog::file_event_handlers exclusiveFileHandlers()
    {
        spdlog::file_event_handlers handlers;
        handlers.before_open = [] (const spdlog::filename_t& name) {
            const int fd = ::open (name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                   0666);
            if (fd < 0)
                throw spdlog::spdlog_ex ("Failed opening file " + name + " for writing", errno);
            ::close (fd);
        };
        handlers.after_open = [] (const spdlog::filename_t& name, std::FILE* file) {
            if (::flock (::fileno (file), LOCK_EX | LOCK_NB) != 0)
                throw spdlog::spdlog_ex (std::string (heldByAnother) + name);
        };
        return handlers;
    }

    // Why the last numbered file could not be opened (the library's text), and
    // whether only because another process holds it. Message thread (initialise).
    std::string lastOpenFailure;
    bool lastFailureWasHeld = false;

    // Without a log file the log goes to standard error, its lines as the file's
    // would be, and one line says why: the program's every line still reaches
    // somebody, and the losses that FH_LOG_LOSS names too, whatever the level.
    void logToStandardError (const LoggerSettings& settings, const std::string& why)
    {
        const auto sink = makeSummaries (std::make_shared<spdlog::sinks::stderr_sink_mt>());
        auto logger = std::make_shared<spdlog::logger> (loggerName, sink);
        spdlog::drop (loggerName);
        spdlog::register_logger (logger);
        auto loss = makeLossLogger<spdlog::logger> (sink);
        setLossLogger (logger, loss);
        spdlog::set_pattern (linePattern);
        spdlog::set_level (static_cast<spdlog::level::level_enum> (juce::jlimit (0, 6, settings.level)));
        std::atomic_store (&gLogger, logger);
        setCurrentFile ({});
        loss->log (spdlog::level::err, "{}", why);
    }

    // The folder's own settings files are written beside the log's, so a folder
    // that takes no file takes none of them either.
    std::string settingsNote (const juce::File& folder)
    {
        return "; no setting will be saved, since " + folder.getFullPathName().toStdString() + " cannot be written";
    }

    // 0 when a file can be made in the folder, else why not (EROFS, EACCES, ...).
    int folderWriteError (const juce::File& folder)
    {
        return ::access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) == 0 ? 0 : errno;
    }
}   // namespace

int levelFromName (const juce::String& name)
{
    static const char* const names[] = { "trace", "debug", "info", "warn", "err", "critical", "off" };

    for (int i = 0; i < 7; ++i)
        if (name == names[i])
            return i;

    return 0;
}

std::string makeLogFileName (std::string_view stem, int number)
{
    return std::string (stem) + "_" + std::to_string (number) + ".log";
}

std::string fileStem (std::string_view fileName)
{
    if (fileName.size() <= 4)
        return std::string (fileName);

    const auto dot = fileName.rfind ('.');
    return std::string (dot == std::string_view::npos ? fileName : fileName.substr (0, dot));
}

void holdEarlyLines()
{
    if (std::atomic_load (&gLogger) != nullptr)
        return;
    earlySink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt> (earlyLineCapacity);
    earlyLogger = std::make_shared<spdlog::logger> (std::string (loggerName) + "_early", earlySink);
    earlyLogger->set_level (spdlog::level::trace);
    earlyLossLogger = std::make_shared<spdlog::logger> (std::string (lossLoggerName) + "_early", earlySink);
    earlyLossLogger->set_level (spdlog::level::trace);
    setLossLogger (earlyLogger, earlyLossLogger);
    std::atomic_store (&gLogger, earlyLogger);
}

std::shared_ptr<spdlog::logger> lossLogger()
{
    auto current = std::atomic_load (&gLogger);
    if (current == nullptr)
        return current;
    const std::lock_guard<std::mutex> lock (lossMutex);
    return lossOwner.lock() == current && currentLoss != nullptr ? currentLoss : current;
}

void createNullLogger()
{
    if (hasProgramLogger())
        return;

    std::atomic_store (&currentSummaries, std::shared_ptr<RepeatedLogLines>());
    auto logger = std::make_shared<spdlog::logger> (loggerName, std::make_shared<spdlog::sinks::null_sink_mt>());
    spdlog::drop (loggerName);
    spdlog::register_logger (logger);
    // No file takes the lines that name a loss: the standard error does, each once
    // and in the log's own format, whatever the level.
    auto loss = makeLossLogger<spdlog::logger> (std::make_shared<spdlog::sinks::stderr_sink_mt>());
    loss->set_pattern (linePattern);
    setLossLogger (logger, std::move (loss));
    std::atomic_store (&gLogger, logger);
    setCurrentFile ({});
}

// Two instances starting at once race to create the folder (or one of its parents),
// and the loser's mkdir fails with "exists": what counts is that the folder is there.
static juce::Result makeFolder (const juce::File& folder)
{
    auto result = juce::Result::ok();
    for (int attempt = 0; attempt < 3 && ! folder.isDirectory(); ++attempt)
        result = folder.createDirectory();
    return folder.isDirectory() ? juce::Result::ok() : result;
}

void createLogger (const LoggerSettings& settings, std::wstring_view folderName, std::string_view fileName)
{
    const juce::File folder (juce::String (std::wstring (folderName).c_str()));

    if (const auto made = makeFolder (folder); made.failed())
    {
        logToStandardError (settings,
                            "Failed to create logging folder for Corvanel Fernhollow ("
                                + folder.getFullPathName().toStdString() + ": " + made.getErrorMessage().toStdString()
                                + "). Logging to standard error instead" + settingsNote (folder) + ".");
        return;
    }

    const auto path = folder.getChildFile (juce::String (std::string (fileName))).getFullPathName().toStdString();

    try
    {
        spdlog::init_thread_pool (8192, 1);

        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt> (
            path, static_cast<std::size_t> (juce::jmax (0, settings.maxFileSize)),
            static_cast<std::size_t> (juce::jmax (0, settings.maxFiles)), false, exclusiveFileHandlers());

        const auto summaries = makeSummaries (std::move (sink));
        auto logger = std::make_shared<spdlog::async_logger> (loggerName, summaries, spdlog::thread_pool(),
                                                              spdlog::async_overflow_policy::block);
        spdlog::drop (loggerName);
        spdlog::register_logger (logger);
        setLossLogger (logger,
                       makeLossLogger<spdlog::async_logger> (summaries, spdlog::thread_pool(),
                                                             spdlog::async_overflow_policy::block));

        spdlog::set_pattern (linePattern);
        spdlog::set_level (static_cast<spdlog::level::level_enum> (juce::jlimit (0, 6, settings.level)));
        logger->flush_on (static_cast<spdlog::level::level_enum> (juce::jlimit (0, 6, settings.flushLevel)));

        std::atomic_store (&gLogger, std::shared_ptr<spdlog::logger> (logger));
        setCurrentFile (juce::File (juce::String (path)));
    }
    catch (const spdlog::spdlog_ex& e)
    {
        // Said once by initialise, when no number is left to try.
        lastOpenFailure = e.what();
        lastFailureWasHeld = lastOpenFailure.rfind (heldByAnother, 0) == 0;
        throw Exception();
    }
}

void initialise (const LoggerSettings& settings, std::string_view fileName, HeldLines heldLines)
{
    if (hasProgramLogger())
        return;

    const auto stem = fileStem (fileName);
    // Own the folder text: a pointer into a temporary juce::String would dangle.
    const std::wstring folder (AppDataPaths::appDataRoot().getFullPathName().toWideCharPointer());

    bool allHeld = true;
    int folderError = 0;
    for (int n = 1; n <= 100 && folderError == 0; ++n)
    {
        lastOpenFailure.clear();
        lastFailureWasHeld = false;
        try
        {
            createLogger (settings, folder, makeLogFileName (stem, n));
            if (heldLines == HeldLines::writeFirst)
                writeHeldLines();
            return;
        }
        catch (...)
        {
        }
        allHeld = allHeld && lastFailureWasHeld;
        // A folder that takes no file (a read-only home) takes none of the numbers.
        if (! lastFailureWasHeld)
            folderError = folderWriteError (juce::File (juce::String (folder.c_str())));
    }

    // Every number held by another instance: this one runs without a log.
    if (allHeld)
        createNullLogger();
    else
    {
        const juce::File folderFile (juce::String (folder.c_str()));
        logToStandardError (settings,
                            "No log file can be opened in " + folderFile.getFullPathName().toStdString() + " ("
                                + (folderError != 0 ? std::string (std::strerror (folderError)) : lastOpenFailure)
                                + "). Logging to standard error instead"
                                + (folderError != 0 ? settingsNote (folderFile) : std::string()) + ".");
    }
    if (heldLines == HeldLines::writeFirst)
        writeHeldLines();
}

void writeHeldLines()
{
    if (hasProgramLogger())
        writeEarlyLines (*std::atomic_load (&gLogger));
}

void shutdown()
{
    if (gLogger == nullptr)
        return;
    if (! hasProgramLogger())
    {
        // Only held lines, and no log file was ever opened for them.
        std::atomic_store (&gLogger, std::shared_ptr<spdlog::logger>());
        setLossLogger ({}, {});
        earlyLogger.reset();
        earlyLossLogger.reset();
        earlySink.reset();
        return;
    }

    writeHeldLines();   // lines kept at the start and never written go out now
    auto logger = std::atomic_exchange (&gLogger, std::shared_ptr<spdlog::logger>());
    std::shared_ptr<spdlog::logger> loss;
    {
        const std::lock_guard<std::mutex> lock (lossMutex);
        loss = std::exchange (currentLoss, {});
        lossOwner.reset();
    }
    logger->flush();
    if (loss != nullptr)
        loss->flush();
    spdlog::drop (loggerName);
    // Ends the worker thread after it has written everything queued, then lets
    // the loggers (and their file) go on this thread, once the worker is gone.
    spdlog::shutdown();
    loss.reset();
    logger.reset();
    // The last summaries go out as the sink goes, once its timer has ended.
    std::atomic_store (&currentSummaries, std::shared_ptr<RepeatedLogLines>());
    setCurrentFile ({});
}

void writePendingSummaries()
{
    try
    {
        if (const auto summaries = std::atomic_load (&currentSummaries))
            summaries->writePending();
    }
    catch (...)
    {
        // An ending program goes on to store its state whatever became of its log.
    }
}

bool tryWritePendingSummaries()
{
    const auto summaries = std::atomic_load (&currentSummaries);
    return summaries == nullptr || summaries->tryWritePending();
}

juce::File currentLogFile()
{
    const std::lock_guard<std::mutex> lock (currentFileMutex);
    return currentFile;
}
}   // namespace CorvanelLogger

std::string getSystemDescription()
{
    using SS = juce::SystemStats;

    // The platform's own name (the Windows names of the original table do not
    // apply here; JUCE gives "Linux" on this platform).
    const auto os = SS::getOperatingSystemName();

    return (os.isNotEmpty() ? os : juce::String ("Unknown OS")).toStdString() + ", "
        + SS::getCpuModel().trim().toStdString() + " (" + std::to_string (SS::getCpuSpeedInMegahertz()) + " MHz),"
        + " cpus: " + std::to_string (SS::getNumCpus()) + " (phys: " + std::to_string (SS::getNumPhysicalCpus()) + ")";
}
