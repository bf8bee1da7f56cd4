/*
 * Reads a file through a raw descriptor in three stages: examine the path, open it and examine the
 * descriptor, then read into a buffer that grows up to the limit plus one byte. Each stage that
 * fails returns a result carrying an outcome and a readable reason, except that a missing file
 * gives the default result. The size the system reports only sets the first buffer; the bytes that
 * arrive decide the outcome.
 */
#include "platform/RegularFileRead.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::String kindOf (mode_t mode)
{
    if (S_ISDIR (mode))
        return "a folder";
    if (S_ISFIFO (mode))
        return "a FIFO";
    if (S_ISSOCK (mode))
        return "a socket";
    if (S_ISCHR (mode))
        return "a character device";
    if (S_ISBLK (mode))
        return "a block device";
    return "not a regular file";
}

RegularFileRead refused (RegularFileRead::Outcome outcome, const juce::String& problem)
{
    RegularFileRead result;
    result.outcome = outcome;
    result.problem = problem;
    return result;
}

juce::String lastError()
{
    return juce::String (std::strerror (errno));
}
}   // namespace

RegularFileRead RegularFileRead::of (const juce::File& file, juce::int64 maxBytes)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return {};

    // A look first, so that nothing but a regular file is ever opened (opening
    // a device can have effects of its own).
    struct stat info
    {
    };
    if (::stat (path.toRawUTF8(), &info) != 0)
        return errno == ENOENT ? RegularFileRead {}
                               : refused (Outcome::failed, "it cannot be examined: " + lastError());
    if (! S_ISREG (info.st_mode))
        return refused (Outcome::notRegular, "it is " + kindOf (info.st_mode) + ", not a regular file");

    // O_NONBLOCK keeps the open from waiting should a FIFO have taken the file's place since the
    // look, and O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? RegularFileRead {} : refused (Outcome::failed, "it cannot be opened: " + lastError());

    RegularFileRead result;
    // Examines the open descriptor, which a later change at the path cannot redirect.
    if (::fstat (fd, &info) != 0)
        result = refused (Outcome::failed, "it cannot be examined: " + lastError());
    else if (! S_ISREG (info.st_mode))
        result = refused (Outcome::notRegular, "it is " + kindOf (info.st_mode) + ", not a regular file");
    else
    {
        // Read to the end or one byte past the limit, whatever the size said.
        const auto wanted = (size_t) juce::jmax<juce::int64> (0, maxBytes) + 1;
        result.outcome = Outcome::read;
        result.reportedSize = (juce::int64) info.st_size;
        // The spare byte lets an unchanged file end without growing the buffer: with 100 bytes and
        // a limit of 1000, the buffer is 101, one read brings 100 and the next returns 0.
        result.bytes.setSize (juce::jmin (wanted, (size_t) juce::jmax<off_t> (info.st_size, 0) + 1));
        size_t have = 0;
        for (;;)
        {
            if (have == result.bytes.getSize())
            {
                if (have >= wanted)
                    break;
                // A file that reports size 0 yet has content grows from 1 to 4096, then 8192,
                // capped at wanted.
                result.bytes.setSize (juce::jmin (wanted, juce::jmax<size_t> (have * 2, 4096)));
            }
            const auto got = ::read (fd, static_cast<char*> (result.bytes.getData()) + have,
                                     result.bytes.getSize() - have);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
            {
                // Replaces the whole result, so bytes already read are dropped and the check after
                // the loop is skipped.
                result = refused (Outcome::failed, "it cannot be read: " + lastError());
                break;
            }
            if (got == 0)
                break;
            have += (size_t) got;
        }
        if (result.outcome == Outcome::read)
        {
            // Cuts off the unused tail, so the block's size is the number of bytes read.
            result.bytes.setSize (have);
            if ((juce::int64) have > maxBytes)
            {
                result.outcome = Outcome::tooLarge;
                result.problem = "it is longer than " + juce::String (maxBytes) + " bytes";
            }
        }
    }
    ::close (fd);
    return result;
}
