#include "platform/FileReplacement.h"

#include "platform/WholeFileWrite.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const juce::String temporaryMarker { ".saving-" };
constexpr int temporaryDigits = 16;
const juce::String earlierTemporaryMarker { "_temp" };
constexpr int earlierTemporaryMostDigits = 8;

bool isLowerHex (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789abcdef");
}

// 64 bits that no other writer picks: from the kernel, else from the process,
// the time and a count of this process's temporaries.
std::uint64_t temporaryNumber()
{
    std::uint64_t number = 0;
    if (::getrandom (&number, sizeof (number), GRND_NONBLOCK) == (ssize_t) sizeof (number))
        return number;
    static std::atomic<std::uint64_t> made { 0 };
    timespec now {};
    ::clock_gettime (CLOCK_REALTIME, &now);
    number = ((std::uint64_t)::getpid() << 40) ^ ((std::uint64_t) now.tv_sec << 30) ^ (std::uint64_t) now.tv_nsec
        ^ (++made * 0x9e3779b97f4a7c15ull);
    return number;
}

juce::File temporaryFor (const juce::File& file)
{
    return file.getSiblingFile (
        file.getFileName() + temporaryMarker
        + juce::String::toHexString ((juce::uint64) temporaryNumber()).paddedLeft ('0', temporaryDigits));
}

// This writer's own temporary names, "<name>.saving-<16 hex digits>".
bool isLockedTemporaryName (const juce::File& file, const juce::String& name)
{
    const auto ours = file.getFileName() + temporaryMarker;
    if (file.getFileName().isEmpty() || ! name.startsWith (ours))
        return false;
    const auto digits = name.substring (ours.length());
    return digits.length() == temporaryDigits && isLowerHex (digits);
}

juce::String replacementError (int error)
{
    return juce::String (std::strerror (error));
}

bool sameEntry (const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool lastWrittenBefore (const struct stat& info, int seconds)
{
    timespec now {};
    ::clock_gettime (CLOCK_REALTIME, &now);
    return now.tv_sec - info.st_mtim.tv_sec > seconds
        || (now.tv_sec - info.st_mtim.tv_sec == seconds && now.tv_nsec >= info.st_mtim.tv_nsec);
}

// Removes one leftover when it still qualifies once it is held locked. A
// temporary of this writer (lockedByItsWriter) is locked from the moment it is
// made, before its first byte, until it is renamed or removed: one that holds
// bytes and that nobody holds locked was left by a writer that ended before it
// finished, however recently. An empty one may be one whose writer has made it
// and not locked it yet, the framework's temporaries carry no lock, and a file
// system without flock gives none: those go only once last written at least
// minimumAgeSeconds ago.
void removeLeftover (const juce::File& leftover, bool lockedByItsWriter, int minimumAgeSeconds,
                     FileReplacement::Leftovers& result)
{
    const auto path = leftover.getFullPathName();
    struct stat seen
    {
    };
    if (::lstat (path.toRawUTF8(), &seen) != 0 || ! S_ISREG (seen.st_mode) || seen.st_uid != ::geteuid())
        return;
    const bool oldEnough = lastWrittenBefore (seen, minimumAgeSeconds);
    if (! oldEnough && ! lockedByItsWriter)
        return;

    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;   // gone meanwhile, or not ours to open
    struct stat opened
    {
    };
    int locked = -1;
    while ((locked = ::flock (fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR)
    {
    }
    // Held by its writer: still being written.
    const bool beingWritten = locked != 0 && errno == EWOULDBLOCK;
    // The size is read under the lock: its writer writes no byte before it has the lock.
    const bool abandoned = ! beingWritten && ::fstat (fd, &opened) == 0
        && (oldEnough || (lockedByItsWriter && locked == 0 && opened.st_size > 0));
    if (abandoned && sameEntry (seen, opened) && ::lstat (path.toRawUTF8(), &seen) == 0 && sameEntry (seen, opened))
    {
        if (::unlink (path.toRawUTF8()) == 0)
            result.removed.add (leftover);
        else if (errno != ENOENT)
            result.problems.add (leftover.getFileName() + " cannot be removed (" + replacementError (errno) + ")");
    }
    ::close (fd);
}
}   // namespace

bool FileReplacement::replace (const juce::File& file, const void* data, std::size_t size, juce::String& problem,
                               const BeforeReplacing& beforeReplacing)
{
    if (file == juce::File())
    {
        problem = "no file";
        return false;
    }

    const auto temporary = temporaryFor (file);
    int lock = -1;
    if (! WholeFileWrite::create (temporary, data, size, problem, &lock))
        return false;

    juce::String why;
    if (beforeReplacing && ! beforeReplacing (why))
    {
        if (why.isEmpty())
            why = "it was not to be replaced";
    }
    else if (file.isDirectory())
        why = "a folder stands in its place";
    else if (std::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
        why = "it cannot be replaced (" + replacementError (errno) + ")";

    if (why.isNotEmpty())
    {
        problem = why;
        ::unlink (temporary.getFullPathName().toRawUTF8());   // still under its lock
    }
    ::close (lock);
    return why.isEmpty();
}

bool FileReplacement::isTemporaryName (const juce::File& file, const juce::String& name)
{
    if (isLockedTemporaryName (file, name))
        return true;
    if (file.getFileName().isEmpty())
        return false;

    const auto start = file.getFileNameWithoutExtension() + earlierTemporaryMarker;
    const auto end = file.getFileExtension();
    if (! name.startsWith (start) || ! name.endsWith (end) || name.length() < start.length() + end.length())
        return false;
    const auto digits = name.substring (start.length(), name.length() - end.length());
    return digits.length() <= earlierTemporaryMostDigits && isLowerHex (digits);
}

FileReplacement::Leftovers FileReplacement::removeLeftovers (const juce::File& file, int minimumAgeSeconds)
{
    Leftovers result;
    const auto folder = file.getParentDirectory();
    DIR* listing = ::opendir (folder.getFullPathName().toRawUTF8());
    if (listing == nullptr)
    {
        if (errno != ENOENT)
            result.problems.add ("the folder " + folder.getFullPathName() + " cannot be read ("
                                 + replacementError (errno) + ")");
        return result;
    }

    // The names first: removing while the listing is read may skip entries.
    juce::StringArray names;
    while (const auto* entry = ::readdir (listing))
    {
        const auto name = juce::String::fromUTF8 (entry->d_name);
        if (isTemporaryName (file, name))
            names.add (name);
    }
    ::closedir (listing);

    for (const auto& name : names)
        removeLeftover (folder.getChildFile (name), isLockedTemporaryName (file, name), minimumAgeSeconds, result);
    return result;
}
