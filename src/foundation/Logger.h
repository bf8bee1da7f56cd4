#pragma once

#include <juce_core/juce_core.h>
#include <spdlog/spdlog.h>

#include <exception>
#include <memory>
#include <string>
#include <string_view>

// The program logger: every line of every subsystem goes through gLogger.
// Callers log with FH_LOG, a level number and "{}" placeholders, for example
//     FH_LOG (spdlog::level::err, "Failed to open {}", name);
// It checks that the logger exists and passes the call site along, by which
// floods of lines from one place are summarised (RepeatedLogLines).
extern std::shared_ptr<spdlog::logger> gLogger;

#define FH_LOG(level, ...)                                                                                             \
    do                                                                                                                 \
    {                                                                                                                  \
        if (auto fhLogger_ = std::atomic_load (&gLogger))                                                              \
            fhLogger_->log (spdlog::source_loc { __FILE__, __LINE__, SPDLOG_FUNCTION }, level, __VA_ARGS__);           \
    } while (false)

// For a line that says something of the user's was not read, not saved or not
// sent (a settings value, an edit, a recording): it is written whatever level
// the log is set to (even "off"), and never folded into a flood summary, so that
// every such loss is named. Callers say each loss once; these lines are no flood.
#define FH_LOG_LOSS(level, ...)                                                                                        \
    do                                                                                                                 \
    {                                                                                                                  \
        if (auto fhLogger_ = CorvanelLogger::lossLogger())                                                             \
            fhLogger_->log (spdlog::source_loc { __FILE__, __LINE__, SPDLOG_FUNCTION }, level, __VA_ARGS__);           \
    } while (false)

struct LoggerSettings
{
    int maxFiles = 10;            // rotated files kept besides the active one
    int maxFileSize = 10485760;   // bytes at which the active file rotates
    int level = spdlog::level::off;
    int flushLevel = spdlog::level::warn;
};

namespace CorvanelLogger
{
inline constexpr const char* loggerName = "corvanel_logger";

// The name of the program logger's companion that FH_LOG_LOSS writes through: it
// shares the program logger's sink and queue (so its lines keep their order
// among the others) but not its level, and the flood summary passes its lines on
// whole. Any thread.
inline constexpr const char* lossLoggerName = "corvanel_logger_losses";
std::shared_ptr<spdlog::logger> lossLogger();

class Exception : public std::exception
{
public:
    const char* what() const noexcept override { return "Failed to get log instance"; }
};

// What initialise does with the lines held by holdEarlyLines.
enum class HeldLines
{
    writeFirst,   // before anything else, in order, with their own times
    keep,         // until writeHeldLines: a program's start logs its own first lines before them
};

// Sets up gLogger once; a second call while it exists does nothing. Never throws.
// Each numbered file that another process holds is passed over. Where no log file
// can be had otherwise (a folder that takes no file, a read-only home), the log
// goes to standard error at the settings' level, and one line there says why and,
// where the folder takes no file, that no setting will be saved (the settings
// files live in it too); every number held by another process leaves this process
// without a log, but for the lines that name a loss, which go to standard error.
void initialise (const LoggerSettings& settings, std::string_view fileName,
                 HeldLines heldLines = HeldLines::writeFirst);

// Writes the lines held by holdEarlyLines (in order, with their own times) into
// the logger that initialise set up, and stops holding. Does nothing before it.
void writeHeldLines();

// Until initialise runs, keeps the last lines logged (up to earlyLineCapacity)
// so that what a program logs while it reads the settings that open its log
// file is not lost. Does nothing while a logger exists.
inline constexpr std::size_t earlyLineCapacity = 256;
void holdEarlyLines();

// Flushes, resets gLogger and drops the registry entry; the summaries of repeated
// lines still held back are written last. Does nothing without a logger.
void shutdown();

// Writes the summaries of repeated lines still held back (RepeatedLogLines) at
// once, on the calling thread, and flushes the file: for a program that is
// ending (a termination signal taken), whose last lines must not wait for the
// summary timer. Lines still queued for the log's worker are summarised as usual.
// Never throws: what the log file does not take is lost.
void writePendingSummaries();

// As writePendingSummaries, but only when nobody is writing the log at this
// moment; it never waits (for a crash, where the thread writing may be the one
// that failed). False when the log was busy.
bool tryWritePendingSummaries();

// "trace", "debug", "info", "warn", "err", "critical", "off" -> 0..6; anything else 0.
int levelFromName (const juce::String& name);

std::string makeLogFileName (std::string_view stem, int number);

// The stem of a log file name: the name up to its last dot (names of at most
// four characters, and names without a dot, are used whole).
std::string fileStem (std::string_view fileName);

// One attempt with one numbered file; throws Exception when the file cannot be
// opened exclusively. Falls back to standard error when the folder cannot be made.
void createLogger (const LoggerSettings& settings, std::wstring_view folder, std::string_view fileName);
void createNullLogger();

// The file the program logger writes, or an empty path when it writes none.
juce::File currentLogFile();
}   // namespace CorvanelLogger

// "<OS>, <CPU model> (<MHz> MHz), cpus: <logical> (phys: <physical>)"
std::string getSystemDescription();
