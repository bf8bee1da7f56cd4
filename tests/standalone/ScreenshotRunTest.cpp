// The screenshot command's pictures: one that cannot be written whole leaves no
// file that looks like a picture, and says so.
#include "standalone/ScreenshotRun.h"
#include "support/FullDisk.h"
#include "support/NoisePicture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using ScreenshotRunTest = fhtest::AppTest;
}   // namespace

// From no room at all to a page less than the picture needs; then with room.
TEST_F (ScreenshotRunTest, APictureWithoutRoomForItLeavesNoFileAndIsReportedAsNotWritten)
{
    const auto folder = tempHome.home().getChildFile ("pictures");
    const fhtest::ScopedSmallFileSystem disk (folder, 1024 * 1024);
    if (! disk.isMounted())
        GTEST_SKIP() << "a small file system cannot be mounted here (" << disk.problem() << ")";

    fhtest::NoisePicture picture (200, 150);
    const auto file = folder.getChildFile ("window.png");
    ASSERT_TRUE (corvanel::ScreenshotRun::savePicture (picture, file));
    const auto pages = (file.getSize() + 4095) / 4096;
    ASSERT_TRUE (file.replaceWithText ("an earlier picture"));

    fhtest::ScopedLogCapture log;
    int tries = 0;
    for (const auto freePages : { juce::int64 (0), pages - 4, pages - 3, pages - 2, pages - 1 })
    {
        SCOPED_TRACE (freePages);
        ASSERT_TRUE (disk.leaveFree ((std::size_t) freePages * 4096));
        EXPECT_FALSE (corvanel::ScreenshotRun::savePicture (picture, file));
        EXPECT_FALSE (file.exists()) << "neither a cut picture nor the earlier one";
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "the filling file only";
        ASSERT_TRUE (disk.makeRoom());
        ++tries;
    }
    EXPECT_EQ (log.count ("Could not write the picture " + file.getFullPathName().toStdString()
                          + " (writing failed (No space left on device))"),
               tries);

    ASSERT_TRUE (corvanel::ScreenshotRun::savePicture (picture, file));
    const auto image = juce::ImageFileFormat::loadFrom (file);
    EXPECT_EQ (image.getWidth(), 200);
    EXPECT_EQ (image.getHeight(), 150);
}
