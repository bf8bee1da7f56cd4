/*
 * Repairs a WAV file in place through a POSIX descriptor. WavFileCompletion::of checks its
 * arguments, opens the file and hands the descriptor to complete(), which measures the file,
 * checks the header's tags, works out how many whole frames to keep, cuts the file there and only
 * then writes the two sizes. Each step that fails ends the work with a problem text, so a failure
 * while writing the sizes can leave the file already cut.
 */
#include "processor/WavFileCompletion.h"

#include "platform/DescriptorWrite.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvanel
{
namespace
{
    // Where an "RF64" header keeps its sizes: the "ds64" chunk right after "WAVE".
    constexpr std::int64_t ds64RiffSizeAt = 20;
    constexpr std::int64_t ds64DataSizeAt = 28;
    constexpr std::int64_t largestRiffSize = std::numeric_limits<std::uint32_t>::max();

    juce::String errorText (int error)
    {
        return juce::String (std::strerror (error));
    }

    // True only when all the bytes were read: pread may deliver fewer than asked, so the loop goes
    // on from where it stopped, and the end of the file counts as a failure.
    bool readAt (int fd, char* data, std::size_t size, std::int64_t offset)
    {
        while (size > 0)
        {
            const auto got = ::pread (fd, data, size, static_cast<off_t> (offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            data += got;
            size -= static_cast<std::size_t> (got);
            offset += got;
        }
        return true;
    }

    // 0, or the errno of the failed write.
    template <typename Value>
    int writeLittleEndianAt (int fd, Value value, std::int64_t offset)
    {
        std::array<char, sizeof (Value)> bytes {};
        // Shifting the value out byte by byte gives the file's byte order on a host of either
        // endianness.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char> ((static_cast<std::uint64_t> (value) >> (8 * i)) & 0xff);
        return DescriptorWrite::allAt (fd, bytes.data(), bytes.size(), offset);
    }

    // The size after the first 8 bytes, then the data's, in the header's width.
    template <typename Size>
    int writeSizesAt (int fd, std::int64_t riffSize, std::int64_t riffSizeAt, std::int64_t dataSize,
                      std::int64_t dataSizeAt)
    {
        // The second size is not attempted when the first fails, so the errno returned belongs to
        // the first failure.
        const int failure = writeLittleEndianAt (fd, static_cast<Size> (riffSize), riffSizeAt);
        return failure != 0 ? failure : writeLittleEndianAt (fd, static_cast<Size> (dataSize), dataSizeAt);
    }

    WavFileCompletion failed (const juce::String& problem)
    {
        WavFileCompletion result;
        result.problem = problem;
        return result;
    }

    WavFileCompletion complete (int fd, std::int64_t dataOffset, int frameBytes)
    {
        struct stat info
        {
        };
        if (::fstat (fd, &info) != 0)
            return failed ("its size cannot be read: " + errorText (errno));
        const auto size = static_cast<std::int64_t> (info.st_size);
        if (size < dataOffset)
            return failed ("it is shorter than its header (" + juce::String (size) + " bytes)");

        std::vector<char> header (static_cast<std::size_t> (dataOffset));
        if (! readAt (fd, header.data(), header.size(), 0))
            return failed ("its header cannot be read: " + errorText (errno));
        // Does no bounds check: it relies on dataOffset being at least 20, which of() ensures, so
        // that the tags at 0, 8, 12 and dataOffset - 8 all lie inside the header.
        const auto tagAt = [&header] (std::int64_t at, const char* tag) {
            return std::memcmp (header.data() + at, tag, 4) == 0;
        };
        const bool rf64 = tagAt (0, "RF64");
        if (! (rf64 || tagAt (0, "RIFF")) || ! tagAt (8, "WAVE") || ! tagAt (dataOffset - 8, "data")
            || (rf64 && ! tagAt (12, "ds64")))
            return failed ("its header is not the one it was written with");

        // A "RIFF" header states its sizes in 32 bits: what lies past them cannot be counted.
        const auto countable = rf64 ? size - dataOffset
                                    : std::min (size - dataOffset, largestRiffSize - (dataOffset - 8) - 1);
        // The division drops a partial frame: with a 44-byte header, 6-byte frames and a file of
        // 1000 bytes, 956 / 6 gives 159 frames, 954 data bytes and an end at 998.
        std::int64_t frames = countable / frameBytes;
        std::int64_t dataSize = frames * frameBytes;
        std::int64_t end = dataOffset + dataSize;
        // RIFF chunks are padded to an even length. With 3-byte frames after a 44-byte header, a
        // 54-byte file keeps 3 frames and its last byte as the pad; a 53-byte file has no byte to
        // spare and drops to 2 frames, ending at 50. An odd size means at least one frame, so
        // frames cannot become negative.
        if ((dataSize & 1) != 0)
        {
            if (end < size)
                ++end;   // the next byte stays as the pad byte
            else
            {
                --frames;   // an odd frame size: one frame fewer is an even size
                dataSize -= frameBytes;
                end -= frameBytes;
            }
        }

        // end is never beyond size, so this only shortens the file.
        if (end != size && ::ftruncate (fd, static_cast<off_t> (end)) != 0)
            return failed ("it cannot be cut to its whole frames: " + errorText (errno));
        // The outer size leaves out the tag and size field that open the file, hence end - 8; the
        // pad byte counts in it but not in dataSize.
        const int failure = rf64 ? writeSizesAt<std::int64_t> (fd, end - 8, ds64RiffSizeAt, dataSize, ds64DataSizeAt)
                                 : writeSizesAt<std::uint32_t> (fd, end - 8, 4, dataSize, dataOffset - 4);
        if (failure != 0)
            return failed ("its header cannot be written: " + errorText (failure));

        WavFileCompletion result;
        result.completed = true;
        result.frames = frames;
        return result;
    }
}   // namespace

WavFileCompletion WavFileCompletion::of (const juce::File& file, std::int64_t dataOffset, int frameBytes)
{
    // The least a header can hold: 12 bytes up to and including "WAVE" and 8 for the data chunk's
    // tag and size. A positive frameBytes also keeps the division in complete() valid.
    if (dataOffset < 12 + 8 || frameBytes <= 0)
        return failed ("it has no header to complete");
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failed ("it cannot be opened: " + errorText (errno));
    auto result = complete (fd, dataOffset, frameBytes);
    // The descriptor is closed on either outcome, but a close failure is reported only after a
    // success, so that an earlier problem is not replaced.
    if (const int closeFailure = DescriptorWrite::close (fd); closeFailure != 0 && result.completed)
        return failed ("it cannot be closed: " + errorText (closeFailure));
    return result;
}
}   // namespace corvanel
