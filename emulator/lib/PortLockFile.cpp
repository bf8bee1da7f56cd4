/*
 * Finds a folder that belongs to the user and that nobody else may write, then opens or creates
 * the port lock file in it. The runtime folder is tried first and the per-user folder below the
 * shared temporary one second; both go through openOwnFolder, and openIn then works from the
 * checked folder's descriptor. The helpers return a descriptor, or -1 with the reason in problem,
 * and close what they opened when a check fails. The descriptor finally returned belongs to the
 * caller.
 */
#include "PortLockFile.h"

#include "EmuLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fhemu
{
namespace
{
    std::string errorText (int error)
    {
        return std::strerror (error);
    }

    std::string modeText (const struct stat& info)
    {
        char text[8];
        std::snprintf (text, sizeof (text), "%04o", static_cast<unsigned> (info.st_mode & 07777));
        return text;
    }

    std::string ownerText (const struct stat& info)
    {
        return " belongs to another user (user id " + std::to_string (info.st_uid) + ")";
    }

    // Whether an opened entry is the user's and nobody else may write it.
    bool onlyTheUserWrites (const struct stat& info, uid_t user)
    {
        return info.st_uid == user && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    }

    // A descriptor of the folder at path when it is a folder, reached through no
    // link at its last step, that only the user writes; -1 with the reason otherwise.
    // The checks are made on the opened folder, so the entry cannot be swapped
    // between the look and the use.
    int openOwnFolder (const std::string& path, uid_t user, std::string& problem)
    {
        const int fd = ::open (path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
        {
            // Saved first because lstat may overwrite errno. The lstat just picks the wording of
            // the message; the failed open has already decided the outcome.
            const int error = errno;
            struct stat seen
            {
            };
            problem = path
                + (::lstat (path.c_str(), &seen) == 0 && S_ISLNK (seen.st_mode)
                       ? std::string (" is a link")
                       : " cannot be opened (" + errorText (error) + ")");
            return -1;
        }
        struct stat info
        {
        };
        if (::fstat (fd, &info) != 0)
        {
            const auto why = errorText (errno);
            problem = path + " cannot be examined (" + why + ")";
        }
        else if (info.st_uid != user)
            problem = path + ownerText (info);
        else if (! onlyTheUserWrites (info, user))
            problem = path + " may be written by other users (mode " + modeText (info) + ")";
        else
            return fd;
        ::close (fd);
        return -1;
    }

    // The per-user folder, made when missing. mkdir applies the umask, which can
    // only narrow 0700.
    int openPerUserFolder (const std::string& path, uid_t user, std::string& problem)
    {
        // An entry that exists already is accepted here whatever it is, since openOwnFolder then
        // judges its type, owner and mode.
        if (::mkdir (path.c_str(), 0700) != 0 && errno != EEXIST)
        {
            const int error = errno;
            problem = path + " cannot be made (" + errorText (error) + ")";
            return -1;
        }
        return openOwnFolder (path, user, problem);
    }

    // Looks the name up relative to the open folder descriptor, so the folder that passed the
    // checks is the one used even if its path is renamed meanwhile. folderPath serves for the
    // reported path and the messages.
    int openIn (int folder, const std::string& folderPath, uid_t user, std::string& path, std::string& problem)
    {
        path = folderPath + "/" + portLockFileName;
        // O_NONBLOCK: a FIFO planted at the name must not hold the open up.
        const int fd = ::openat (folder, portLockFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                                 0600);
        if (fd < 0)
        {
            // ELOOP is how an open with O_NOFOLLOW reports a link at the last step.
            const int error = errno;
            problem = path
                + (error == ELOOP ? std::string (" is a link") : " cannot be opened (" + errorText (error) + ")");
            return -1;
        }
        struct stat info
        {
        };
        if (::fstat (fd, &info) != 0)
        {
            const auto why = errorText (errno);
            problem = path + " cannot be examined (" + why + ")";
        }
        else if (! S_ISREG (info.st_mode))
            problem = path + " is not a regular file";
        else if (info.st_uid != user)
            problem = path + ownerText (info);
        else
            return fd;
        ::close (fd);
        return -1;
    }
}   // namespace

std::string perUserPortLockFolder (const std::string& sharedTemporary, uid_t user)
{
    return sharedTemporary + "/fernhollow-emulator-" + std::to_string (user);
}

int openPortLockFile (const char* runtimeFolder, const std::string& sharedTemporary, uid_t user, std::string& path,
                      std::string& problem)
{
    std::string runtimeProblem;
    // A null, empty or relative value goes straight to the per-user folder, with no reason
    // recorded.
    if (runtimeFolder != nullptr && runtimeFolder[0] == '/')
    {
        const int folder = openOwnFolder (runtimeFolder, user, runtimeProblem);
        if (folder >= 0)
        {
            // Once the runtime folder passes its checks the choice is final: a failure on the file
            // itself returns -1 and the per-user folder is not tried.
            const int fd = openIn (folder, runtimeFolder, user, path, problem);
            ::close (folder);
            return fd;
        }
        // Kept aside while the per-user folder is tried, and appended to problem when that folder
        // fails too, so that the message explains both.
        runtimeProblem = "; the runtime folder " + runtimeProblem;
    }

    const auto own = perUserPortLockFolder (sharedTemporary, user);
    const int folder = openPerUserFolder (own, user, problem);
    if (folder < 0)
    {
        // openIn, which otherwise fills in path, has not run on this branch.
        path = own + "/" + portLockFileName;
        problem += runtimeProblem;
        return -1;
    }
    const int fd = openIn (folder, own, user, path, problem);
    ::close (folder);
    return fd;
}

int openPortLockFileOrSayWhy (const char* runtimeFolder, const std::string& sharedTemporary, uid_t user,
                              std::string* path)
{
    std::string opened, problem;
    const int fd = openPortLockFile (runtimeFolder, sharedTemporary, user, opened, problem);
    if (fd < 0)
        sayPortLockFileUnusable (problem);
    // Set on failure as well, to the path that was tried, so callers must judge success by the
    // descriptor.
    if (path != nullptr)
        *path = opened;
    return fd;
}

void sayPortLockFileUnusable (const std::string& problem)
{
    logAlways (LogLevel::warn,
               "the port lock file cannot be used: " + problem
                   + "; ports are taken without reserving them, so another process's emulator may take a port "
                     "that a client here still tries");
}
}   // namespace fhemu
