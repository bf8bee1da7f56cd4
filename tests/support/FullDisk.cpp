/*
 * Produces places where writes fail, by asking the Linux kernel for them instead of simulating
 * errors. One function puts a path onto the full device; two classes mount over a folder in their
 * constructor and unmount in their destructor, with a flag recording whether there is anything to
 * undo. On the small file system, one filler file carries the state between calls: filling grows
 * it, leaving space free truncates it, making room deletes it.
 */
#include "support/FullDisk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fhtest
{
bool makeFullFileAt (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    ::unlink (path.c_str());
    struct stat full
    {
    };
    // Copying the device number of /dev/full gives the new node the same driver under its own
    // inode. The earlier unlink matters because mknod and symlink both refuse a name that exists.
    if (::stat ("/dev/full", &full) == 0 && S_ISCHR (full.st_mode)
        && ::mknod (path.c_str(), S_IFCHR | 0600, full.st_rdev) == 0)
        return true;
    return ::symlink ("/dev/full", path.c_str()) == 0;
}

ScopedSmallFileSystem::ScopedSmallFileSystem (const juce::File& f, std::size_t bytes) : folder (f)
{
    folder.createDirectory();
    const auto options = "size=" + std::to_string (bytes) + ",mode=0700";
    if (::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
        mounted = true;
    else
        why = std::string ("mounting a memory file system on ") + folder.getFullPathName().toStdString()
            + " failed: " + std::strerror (errno);
}

namespace
{
    // A process that still holds a file there (one killed a moment ago) only
    // delays the unmount: the folder is let go at once, the memory when it closes.
    void unmount (const juce::File& folder)
    {
        const auto path = folder.getFullPathName().toStdString();
        if (::umount2 (path.c_str(), 0) != 0)
            ::umount2 (path.c_str(), MNT_DETACH);
    }
}   // namespace

ScopedSmallFileSystem::~ScopedSmallFileSystem()
{
    if (mounted)
        unmount (folder);
}

bool ScopedSmallFileSystem::fillUp() const
{
    const auto path = folder.getChildFile ("filler").getFullPathName().toStdString();
    // O_APPEND makes a repeated call extend the filler left by an earlier one, so each write
    // claims new space.
    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Large writes first, then ever smaller ones, down to the last byte.
    std::vector<char> zeros (64 * 1024);
    bool ok = true;
    for (std::size_t size = zeros.size(); size > 0 && ok;)
    {
        if (::write (fd, zeros.data(), size) >= 0)
            continue;
        // Halving from 65536 reaches 1 after 16 refusals and 0 after the 17th, which ends the loop
        // with ok still true. An interrupted write is retried at the same size.
        if (errno == ENOSPC)
            size /= 2;
        else if (errno != EINTR)
            ok = false;
    }
    ::close (fd);
    return ok;
}

bool ScopedSmallFileSystem::leaveFree (std::size_t bytes) const
{
    if (! fillUp())
        return false;
    const auto path = folder.getChildFile ("filler").getFullPathName().toStdString();
    struct stat info
    {
    };
    if (::stat (path.c_str(), &info) != 0)
        return false;
    const auto page = static_cast<off_t> (::sysconf (_SC_PAGESIZE));
    // With 4096-byte pages, nothing free and 5000 bytes wanted, two pages are cut: 4096 is too
    // little, 8192 is enough.
    for (auto size = info.st_size; freeBytes() < bytes && size > 0;)
    {
        size = std::max<off_t> (0, size - page);
        if (::truncate (path.c_str(), size) != 0)
            return false;
    }
    return freeBytes() >= bytes;
}

bool ScopedSmallFileSystem::makeRoom() const
{
    const auto path = folder.getChildFile ("filler").getFullPathName().toStdString();
    // A filler that was never made counts as success.
    return ::unlink (path.c_str()) == 0 || errno == ENOENT;
}

std::size_t ScopedSmallFileSystem::freeBytes() const
{
    struct statvfs info
    {
    };
    if (::statvfs (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return 0;
    return static_cast<std::size_t> (info.f_bavail) * info.f_frsize;
}

ScopedReadOnlyFolder::ScopedReadOnlyFolder (const juce::File& f) : folder (f)
{
    const auto path = folder.getFullPathName().toStdString();
    if (::mount (path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0)
    {
        why = "binding " + path + " onto itself failed: " + std::strerror (errno);
        return;
    }
    mounted = true;
    // The bind call ignores the read-only flag, so a second call must set it.
    if (::mount (nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    {
        // The message is built before umount2, which may overwrite errno.
        why = "making " + path + " read-only failed: " + std::strerror (errno);
        ::umount2 (path.c_str(), MNT_DETACH);
        mounted = false;
    }
}

ScopedReadOnlyFolder::~ScopedReadOnlyFolder()
{
    if (mounted)
        unmount (folder);
}
}   // namespace fhtest
