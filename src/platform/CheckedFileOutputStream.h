#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

// A buffered stream that writes a new file, like the framework's FileOutputStream,
// but one that keeps every failure: the first write the system refuses or takes
// only in part (a full disk, a quota, an input/output error) is remembered with
// its error number, and from then on the stream writes nothing, so the file holds
// exactly the bytes written up to the failure, from its start and without a gap.
// (The framework's stream drops the rest of a buffer that was written in part and
// goes on writing at a position past the bytes it lost; its seeks report success
// whether or not the buffer they wrote out went through.)
//
// A failure surfaces from the write, seek, flush or close that writes out the
// buffer, not from the write that filled it: ask getError() after the last call.
// After a failure writes return false and a seek only moves the position.
// One thread at a time.
class CheckedFileOutputStream final : public juce::OutputStream
{
public:
    static constexpr std::size_t kDefaultBufferSize = 16384;

    // Creates the file (read and write for the user, read for the others, as the
    // umask allows), or empties the file of that name, as the framework's stream does.
    explicit CheckedFileOutputStream (const juce::File& file, std::size_t bufferSize = kDefaultBufferSize);
    // Writes out the buffer and closes the file.
    ~CheckedFileOutputStream() override;

    bool openedOk() const noexcept { return fd >= 0; }
    const juce::File& getFile() const noexcept { return file; }
    // 0 while everything was written; else the system's error number of the first
    // failure (of the open as well).
    int getError() const noexcept { return error; }

    // Writes out the buffer and closes the file; false when anything written to it
    // or the close failed.
    bool close();

    // juce::OutputStream. flush() writes out the buffer (no sync to the disk).
    void flush() override;
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override { return position; }
    bool write (const void* data, std::size_t numBytes) override;

private:
    // Writes the bytes at the file's offset, all of them or none more after a failure.
    bool writeOut (const char* data, std::size_t numBytes);
    bool writeOutBuffer();
    void fail (int errorNumber);

    const juce::File file;
    int fd = -1;
    int error = 0;
    std::vector<char> buffer;
    std::size_t bytesInBuffer = 0;
    juce::int64 position = 0;   // where the next byte goes: the file's offset plus the buffered bytes

    JUCE_DECLARE_NON_COPYABLE (CheckedFileOutputStream)
};
