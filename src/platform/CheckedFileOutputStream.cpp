/*
 * Writes a file through a memory buffer and remembers the first error, so that a caller can learn
 * from close() whether every step succeeded. Bytes gather in the buffer and go to the descriptor
 * when it would overflow, on a flush, before a seek and at close. After an error, writes are
 * refused.
 */
#include "platform/CheckedFileOutputStream.h"

#include "platform/DescriptorWrite.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

CheckedFileOutputStream::CheckedFileOutputStream (const juce::File& fileToWrite, std::size_t bufferSize)
    : file (fileToWrite), buffer (std::max<std::size_t> (bufferSize, 16))
{
    // Never waits: a FIFO in the file's place without a reader is refused at once.
    fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                 0644);
    if (fd < 0)
        error = errno != 0 ? errno : EIO;
    // Writes wait as a file's writes do: a FIFO with a reader would otherwise refuse
    // what its reader has not yet taken.
    else if (const int flags = ::fcntl (fd, F_GETFL); flags < 0 || ::fcntl (fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        error = errno;
}

CheckedFileOutputStream::~CheckedFileOutputStream()
{
    close();
}

// Can be called again: once the descriptor is gone it only repeats the result, which is how the
// destructor can follow an explicit close.
bool CheckedFileOutputStream::close()
{
    if (fd < 0)
        return error == 0;
    writeOutBuffer();
    if (const auto failure = DescriptorWrite::close (fd); failure != 0)
        fail (failure);
    fd = -1;
    return error == 0;
}

void CheckedFileOutputStream::fail (int errorNumber)
{
    // The first error is kept, as later ones are often just its consequences; a zero errno becomes
    // EIO so that a failure cannot read as success.
    if (error == 0)
        error = errorNumber != 0 ? errorNumber : EIO;
    bytesInBuffer = 0;
}

bool CheckedFileOutputStream::writeOut (const char* data, std::size_t numBytes)
{
    if (error != 0 || fd < 0)
        return false;
    if (const auto failure = DescriptorWrite::all (fd, data, numBytes); failure != 0)
    {
        fail (failure);
        return false;
    }
    return true;
}

bool CheckedFileOutputStream::writeOutBuffer()
{
    // The count is reset before writing, so the same bytes are not sent twice.
    const auto count = std::exchange (bytesInBuffer, std::size_t { 0 });
    return count == 0 || writeOut (buffer.data(), count);
}

void CheckedFileOutputStream::flush()
{
    writeOutBuffer();
}

bool CheckedFileOutputStream::setPosition (juce::int64 newPosition)
{
    if (fd < 0 || newPosition < 0)
        return false;
    if (newPosition == position)
        return true;
    // Buffered bytes belong at the old position, so they must leave before the seek.
    writeOutBuffer();
    if (::lseek (fd, static_cast<off_t> (newPosition), SEEK_SET) != static_cast<off_t> (newPosition))
    {
        fail (errno);   // where the next byte would go is unknown
        return false;
    }
    position = newPosition;
    return true;
}

bool CheckedFileOutputStream::write (const void* data, std::size_t numBytes)
{
    if (error != 0 || fd < 0)
        return false;
    const auto* bytes = static_cast<const char*> (data);
    // With 16 bytes of room and 10 held, 8 more make 18, so the 10 go out first and the 8 are then
    // buffered.
    if (bytesInBuffer + numBytes > buffer.size() && ! writeOutBuffer())
        return false;
    if (numBytes >= buffer.size())
    {
        if (! writeOut (bytes, numBytes))
            return false;
    }
    else
    {
        std::memcpy (buffer.data() + bytesInBuffer, bytes, numBytes);
        bytesInBuffer += numBytes;
    }
    // Counts bytes accepted, including those still in the buffer.
    position += static_cast<juce::int64> (numBytes);
    return true;
}
