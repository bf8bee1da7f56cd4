// The emulated engine's shared folder: in memory unless the memory folder is missing
// or a test names another, and at the emulator's start the files and semaphores of
// emulators that no longer run are removed while those of running ones stay.
#include "SharedFolder.h"

#include <juce_core/juce_core.h>

#include <boost/interprocess/sync/named_semaphore.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace bip = boost::interprocess;

// The environment variable for the test's lifetime (replaced, never added: the test
// main defined it before any thread started).
class ScopedVariable
{
public:
    // Keeps only the pointer to the name, so the name must outlive this object; the value is
    // copied by setenv.
    ScopedVariable (const char* n, const std::string& value) : name (n)
    {
        // The old value is copied into a string before setenv, because the pointer from getenv may
        // no longer be valid after it. A variable that was not set counts as empty.
        const char* old = std::getenv (name);
        previous = old != nullptr ? old : "";
        ::setenv (name, value.c_str(), 1);
    }
    ~ScopedVariable() { ::setenv (name, previous.c_str(), 1); }

private:
    const char* name;
    std::string previous;
};

class EmulatorSharedFolder : public ::testing::Test
{
protected:
    // createTempFile only picks an unused name, so the folder itself has to be made here.
    EmulatorSharedFolder() { root.createDirectory(); }
    ~EmulatorSharedFolder() override { root.deleteRecursively(); }

    std::string path (const char* child) const { return root.getChildFile (child).getFullPathName().toStdString(); }

    const juce::File root = juce::File::createTempFile ("fh-emu-folder");
};

// A process id that no process has now: a child that has ended and been reaped.
pid_t endedProcess()
{
    // The child leaves through _exit, so it runs none of the exit handlers or static destructors
    // it inherited from the test process. waitpid then reaps it; without that the zombie would
    // keep its process id, and the id would still look alive.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit (0);
    ::waitpid (child, nullptr, 0);
    return child;
}

bool semaphoreExists (const std::string& name)
{
    // open_only throws when no semaphore has this name, and opening one neither creates nor
    // removes it. The temporary handle is closed at once.
    try
    {
        bip::named_semaphore (bip::open_only, name.c_str());
        return true;
    }
    catch (const bip::interprocess_exception&)
    {
        return false;
    }
}

TEST_F (EmulatorSharedFolder, IsInMemoryUnlessTheMemoryFolderIsMissingOrATestNamesOne)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Fernhollow_Engine");
    {
        // An empty variable counts as naming no folder, so the choice falls to the memory folder.
        ScopedVariable none (fhemu::sharedFolderVariable, "");
        root.getChildFile ("shm").createDirectory();
        const auto inMemory = fhemu::sharedFolder (path ("shm"));
        EXPECT_EQ (inMemory, path ("shm") + "/Fernhollow_Engine");
        struct stat info
        {
        };
        ASSERT_EQ (::stat (inMemory.c_str(), &info), 0);
        // The mask drops the file type bits. 01777 lets every user create entries while the sticky
        // bit keeps users from deleting each other's; a mode cut down by the umask would fail
        // here.
        EXPECT_EQ (info.st_mode & 07777, 01777u);
        EXPECT_EQ (fhemu::sharedFolder (path ("shm")), inMemory);   // an existing folder is fine

        EXPECT_EQ (fhemu::sharedFolder (path ("missing")), temp.getFullPathName().toStdString());
        // A plain file in place of the memory folder is treated as a missing one.
        root.getChildFile ("file").replaceWithText ("not a folder");
        EXPECT_EQ (fhemu::sharedFolder (path ("file")), temp.getFullPathName().toStdString());
    }
    {
        // The memory folder from the block above still exists, so this shows that a named folder
        // wins over it. Nothing here creates "own" but the call itself.
        ScopedVariable named (fhemu::sharedFolderVariable, path ("own"));
        EXPECT_EQ (fhemu::sharedFolder (path ("shm")), path ("own"));
        EXPECT_TRUE (root.getChildFile ("own").isDirectory());
    }
}

TEST_F (EmulatorSharedFolder, StreamNamesCarryTheirOwner)
{
    EXPECT_EQ (fhemu::streamOwner (fhemu::makeStreamName (4321, 7, 0xc0ffee)), 4321);
    // A name counts only when it is complete: another prefix, no process id, one that is no
    // number, nothing after the id, or a leading "sem." all give 0.
    for (const char* other :
         { "FhTest_4321_x", "FhEmuAudio_", "FhEmuAudio_x_1", "FhEmuAudio_12", "sem.FhEmuAudio_12_1_a" })
        EXPECT_EQ (fhemu::streamOwner (other), 0) << other;
}

TEST_F (EmulatorSharedFolder, LeftoversOfEndedEmulatorsAreRemovedThoseOfRunningOnesStay)
{
    const auto ended = endedProcess();
    const auto dead = fhemu::makeStreamName (ended, 1, 0xc0ffee);
    // This one gets semaphores but no file in the folder, so its semaphores have to be found
    // without one.
    const auto deadWithoutFile = fhemu::makeStreamName (ended, 2, 0xc0ffee);
    const auto live = fhemu::makeStreamName (::getpid(), 1, 0xc0ffee);
    const auto otherKind = "FhTest_" + std::to_string (ended) + "_stream";
    for (const auto& name : { dead, live, otherKind })
        root.getChildFile (name).replaceWithText ("block");

    std::vector<std::unique_ptr<bip::named_semaphore>> semaphores;
    for (const auto& name : { dead, deadWithoutFile, live })
        for (const char* suffix : { "_IA", "_OA" })
        {
            // The names repeat when a process id comes round again, and create_only throws on a
            // name that exists, so a leftover is removed first.
            bip::named_semaphore::remove ((name + suffix).c_str());
            semaphores.push_back (
                std::make_unique<bip::named_semaphore> (bip::create_only, (name + suffix).c_str(), 0));
        }

    const auto removed = fhemu::removeStaleStreams (root.getFullPathName().toStdString());
    // Only the file of the ended emulator counts: one name had no file, one belongs to this
    // running process, and one has a foreign prefix despite its ended id.
    EXPECT_EQ (removed.files, 1);
    EXPECT_FALSE (root.getChildFile (dead).exists());
    EXPECT_TRUE (root.getChildFile (live).exists());
    EXPECT_TRUE (root.getChildFile (otherKind).exists());
    for (const char* suffix : { "_IA", "_OA" })
    {
        EXPECT_FALSE (semaphoreExists (dead + suffix));
        EXPECT_FALSE (semaphoreExists (deadWithoutFile + suffix));
        EXPECT_TRUE (semaphoreExists (live + suffix));
        // Semaphores do not live in the test's folder, so deleting that folder would leave these
        // behind.
        bip::named_semaphore::remove ((live + suffix).c_str());
    }
}
}   // namespace
