#pragma once

// Places where the log cannot be written, for tests of a program whose disk is full.
#include <juce_core/juce_core.h>

#include <string>

namespace fhtest
{
// Makes `file` a file that takes no byte: every write fails with "no space left".
// A device node of its own like /dev/full where the system lets this process make
// one (a process that locks it then locks no other's), else a link to /dev/full.
// False when neither could be made.
bool makeFullFileAt (const juce::File& file);

// A memory file system of the given size mounted on a folder (made if missing)
// for the object's lifetime; unmounted when it goes. Mounting needs the right to
// (root): problem() says why it was not mounted.
class ScopedSmallFileSystem
{
public:
    ScopedSmallFileSystem (const juce::File& folder, std::size_t bytes);
    ~ScopedSmallFileSystem();

    bool isMounted() const { return mounted; }
    const std::string& problem() const { return why; }

    // Fills every byte still free with a file of its own; false when that failed
    // for another reason than the space running out.
    bool fillUp() const;

    // Fills it up, then gives back whole pages of the filling file until at least
    // `bytes` are free (less than a page more); false when that failed.
    bool leaveFree (std::size_t bytes) const;

    // Removes the filling file: what it took is free again.
    bool makeRoom() const;

    // The bytes still free.
    std::size_t freeBytes() const;

private:
    juce::File folder;
    bool mounted = false;
    std::string why;

    ScopedSmallFileSystem (const ScopedSmallFileSystem&) = delete;
    ScopedSmallFileSystem& operator= (const ScopedSmallFileSystem&) = delete;
};

// The folder, as it is, read-only for the object's lifetime (a read-only bind
// mount of itself: every write below it fails with EROFS, also for root). Needs
// the right to mount (root): problem() says why it was not made read-only.
class ScopedReadOnlyFolder
{
public:
    explicit ScopedReadOnlyFolder (const juce::File& folder);
    ~ScopedReadOnlyFolder();

    bool isReadOnly() const { return mounted; }
    const std::string& problem() const { return why; }

private:
    juce::File folder;
    bool mounted = false;
    std::string why;

    ScopedReadOnlyFolder (const ScopedReadOnlyFolder&) = delete;
    ScopedReadOnlyFolder& operator= (const ScopedReadOnlyFolder&) = delete;
};
}   // namespace fhtest
