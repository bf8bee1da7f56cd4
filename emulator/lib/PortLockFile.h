#pragma once

#include <string>
#include <sys/types.h>

// The file whose bytes' locks reserve the emulators' ports (PortReservation): one
// for each user, in a folder that only that user may write, so that nobody else
// can plant a link at its name, hold it, or own it.
namespace fhemu
{
inline constexpr const char* portLockFileName = "fernhollow-emulator-ports.lock";

// The per-user folder below the shared temporary folder: "fernhollow-emulator-<user>".
std::string perUserPortLockFolder (const std::string& sharedTemporary, uid_t user);

// Opens the lock file for reading and writing, making it (mode 0600) when it is
// missing, in the first of these folders that will do:
//  - runtimeFolder (XDG_RUNTIME_DIR's value; null or empty when it is not set),
//    when it is an absolute path to a folder, not a link, that the user owns and
//    no one else may write;
//  - perUserPortLockFolder (sharedTemporary, user), made with mode 0700 when it is
//    missing, and used only on the same terms.
// The file is opened through no link and must be a regular file of the user's; the
// mode of a file that was there already is left as it is. Gives the descriptor and
// the file's path, or -1 with the reason in problem.
int openPortLockFile (const char* runtimeFolder, const std::string& sharedTemporary, uid_t user, std::string& path,
                      std::string& problem);

// openPortLockFile; where it gives no file, says so (sayPortLockFileUnusable). The
// file's path goes to `path` when it is given.
int openPortLockFileOrSayWhy (const char* runtimeFolder, const std::string& sharedTemporary, uid_t user,
                              std::string* path = nullptr);

// Says on the emulator's log, whether or not the log is verbose (logAlways), that
// the lock file cannot be used: `problem` (its path and the reason, with the
// system's error where a call failed) and that ports are then taken without
// reserving them.
void sayPortLockFileUnusable (const std::string& problem);
}   // namespace fhemu
