#include "platform/ExclusiveEntry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
ExclusiveEntry::Result exclusiveEntryResult (ExclusiveEntry::Outcome outcome, const juce::String& problem = {})
{
    return { outcome, problem };
}

ExclusiveEntry::Result exclusiveEntryFailure (const char* what)
{
    if (errno == EEXIST || errno == ENOTEMPTY)
        return exclusiveEntryResult (ExclusiveEntry::Outcome::taken);
    return exclusiveEntryResult (ExclusiveEntry::Outcome::failed,
                                 juce::String (what) + ": " + juce::String (std::strerror (errno)));
}

// For a file system without renames that refuse a target.
ExclusiveEntry::Result exclusiveEntryMoveWithoutNoReplace (const char* from, const char* to)
{
    struct stat info
    {
    };
    if (::lstat (from, &info) != 0)
        return exclusiveEntryFailure ("it cannot be examined");

    if (! S_ISDIR (info.st_mode))
    {
        // A second name first (link() takes a link itself, and fails on any existing
        // target), then the first name goes.
        if (::link (from, to) != 0)
            return exclusiveEntryFailure ("it cannot be linked");
        if (::unlink (from) != 0)
        {
            const auto problem = juce::String ("it cannot be unlinked: ") + juce::String (std::strerror (errno));
            ::unlink (to);
            return exclusiveEntryResult (ExclusiveEntry::Outcome::failed, problem);
        }
        return exclusiveEntryResult (ExclusiveEntry::Outcome::done);
    }

    // A folder cannot be linked: a look, then the rename (which would replace
    // only an empty folder created in between).
    if (::lstat (to, &info) == 0)
        return exclusiveEntryResult (ExclusiveEntry::Outcome::taken);
    if (std::rename (from, to) != 0)
        return exclusiveEntryFailure ("it cannot be renamed");
    return exclusiveEntryResult (ExclusiveEntry::Outcome::done);
}
}   // namespace

ExclusiveEntry::Result ExclusiveEntry::move (const juce::File& from, const juce::File& to)
{
    const auto source = from.getFullPathName();
    const auto target = to.getFullPathName();
    if (source.isEmpty() || target.isEmpty())
        return exclusiveEntryResult (Outcome::failed, "no path");

    if (::renameat2 (AT_FDCWD, source.toRawUTF8(), AT_FDCWD, target.toRawUTF8(), RENAME_NOREPLACE) == 0)
        return exclusiveEntryResult (Outcome::done);
    if (errno == EINVAL || errno == ENOSYS)
        return exclusiveEntryMoveWithoutNoReplace (source.toRawUTF8(), target.toRawUTF8());
    return exclusiveEntryFailure ("it cannot be renamed");
}
