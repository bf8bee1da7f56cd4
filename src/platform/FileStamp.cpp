/*
 * Reads a file's time, inode and size with one stat(), which follows links, and joins them with
 * the path into a text key.
 */
#include "platform/FileStamp.h"

#include <sys/stat.h>

FileStamp FileStamp::of (const juce::File& file)
{
    struct stat info
    {
    };
    if (file == juce::File() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    FileStamp stamp;
    // Widened before multiplying, to hold nanoseconds: 2 s and 5 ns give 2000000005.
    stamp.modifiedNanoseconds = static_cast<std::int64_t> (info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.inode = static_cast<std::uint64_t> (info.st_ino);
    stamp.size = static_cast<std::int64_t> (info.st_size);
    return stamp;
}

juce::String FileStamp::versionOf (const juce::File& file, const FileStamp& stamp)
{
    return file.getFullPathName() + " " + juce::String (stamp.modifiedNanoseconds) + " "
        + juce::String ((juce::int64) stamp.inode) + " " + juce::String (stamp.size);
}
