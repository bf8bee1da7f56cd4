// Where the program looks for the engine's shared audio files: in memory (/dev/shm),
// in the temporary folder only where the memory folder is missing or cannot be
// written, and in the folder a test names.
#include "platform/AppDataPaths.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
struct FolderCase
{
    const char* name;
    const char* memoryRoot;   // below the test's home
    bool makeFolder;
    bool makeFile;   // a plain file where the folder would be
    bool chosenByVariable;
    bool inMemory;   // else in the temporary folder
};

class EngineSharedFolder : public ::testing::TestWithParam<FolderCase>
{
protected:
    fhtest::ScopedTempHome home;
};

TEST_P (EngineSharedFolder, IsInMemoryUnlessTheMemoryFolderIsMissingOrATestNamesOne)
{
    const auto& c = GetParam();
    const auto memory = home.home().getChildFile (c.memoryRoot);
    if (c.makeFolder)
    {
        ASSERT_TRUE (memory.createDirectory());
    }
    if (c.makeFile)
    {
        ASSERT_TRUE (memory.replaceWithText ("not a folder"));
    }
    if (! c.chosenByVariable)
        ::setenv (AppDataPaths::engineFolderVariable, "", 1);   // the home puts it back

    const auto chosen = AppDataPaths::engineSharedFolder (memory);
    const auto expected = c.chosenByVariable ? home.engineSharedFolder()
        : c.inMemory                         ? memory.getChildFile ("Fernhollow_Engine")
                     : juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Fernhollow_Engine");
    EXPECT_EQ (chosen.getFullPathName(), expected.getFullPathName());
}

INSTANTIATE_TEST_SUITE_P (Cases, EngineSharedFolder,
                          ::testing::Values (FolderCase { "MemoryFolder", "shm", true, false, false, true },
                                             FolderCase { "MemoryFolderMissing", "shm", false, false, false, false },
                                             FolderCase { "AFileInItsPlace", "shm", false, true, false, false },
                                             FolderCase { "NamedByATest", "shm", true, false, true, false }),
                          [] (const auto& info) { return std::string (info.param.name); });
}   // namespace
