/*
 * Saves pictures of small components into the Documents folder of a temporary home, then loads the
 * files back to check names, sizes and pixels. When saving fails, the tests expect an empty
 * juce::File, a log line and no leftover file. The rounding of the picture's size is also tested
 * without any file, through snapshotImageArea.
 */
#include "ui/widgets/ComponentSnapshot.h"
#include "support/FullDisk.h"
#include "support/NoisePicture.h"
#include "support/TestEnvironment.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Left half red, right half blue, with a green child in the top-left corner.
struct TwoColourComponent : juce::Component
{
    TwoColourComponent (int width, int height)
    {
        corner.setBounds (0, 0, 10, 10);
        addAndMakeVisible (corner);
        setSize (width, height);
    }

    void paint (juce::Graphics& g) override
    {
        auto area = getLocalBounds();
        g.setColour (juce::Colours::red);
        // removeFromLeft also shrinks area, so the blue fill below gets exactly the rest,
        // including the extra column of an odd width: 103 splits into 51 and 52.
        g.fillRect (area.removeFromLeft (getWidth() / 2));
        g.setColour (juce::Colours::blue);
        g.fillRect (area);
    }

    struct Corner : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::lime); }
    } corner;
};

class ComponentSnapshotTest : public fhtest::AppTest
{
protected:
    // The folder has to be made here, as saving does not create it; the test that deletes it
    // relies on that.
    ComponentSnapshotTest() { documents().createDirectory(); }

    juce::File documents() const { return tempHome.home().getChildFile ("Documents"); }

    static juce::Image load (const juce::File& file) { return juce::ImageFileFormat::loadFrom (file); }
};
}   // namespace

TEST_F (ComponentSnapshotTest, SavesScaledPictureInDocumentsWithFreeNames)
{
    TwoColourComponent component (80, 30);

    // The same name three times: an existing file is not overwritten, and numbering starts at (2).
    const auto first = saveComponentSnapshot (component, "Kolvane Fernhollow Plugin", 800.0f);
    const auto second = saveComponentSnapshot (component, "Kolvane Fernhollow Plugin", 800.0f);
    const auto third = saveComponentSnapshot (component, "Kolvane Fernhollow Plugin", 800.0f);

    EXPECT_EQ (first, documents().getChildFile ("Kolvane Fernhollow Plugin.png"));
    EXPECT_EQ (second, documents().getChildFile ("Kolvane Fernhollow Plugin(2).png"));
    EXPECT_EQ (third, documents().getChildFile ("Kolvane Fernhollow Plugin(3).png"));

    const auto image = load (first);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 800);
    EXPECT_EQ (image.getHeight(), 300);

    // Ten times the size: the child's 10x10 corner covers 100x100 pixels.
    EXPECT_EQ (image.getPixelAt (50, 50), juce::Colours::lime);
    // Divided by ten, (150, 150) is (15, 15), just outside the child, and (600, 150) is (60, 15),
    // right of the middle at 40.
    EXPECT_EQ (image.getPixelAt (150, 150), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (600, 150), juce::Colours::blue);
}

TEST_F (ComponentSnapshotTest, ImageIsTheSmallestIntegerSizeHoldingTheScaledComponent)
{
    const struct
    {
        int width, height;
        // The wanted width in pixels; the scale is target / width and applies to the height too.
        // For 103 x 50 that gives 50 x 7680 / 103 = 3728.2, rounded up to 3729.
        float target;
        int expectedWidth, expectedHeight;
    } cases[] = {
        { 768, 40, 7680.0f, 7680, 400 },    // the editor's shortcut: ten times in both directions
        { 3, 2, 10.0f, 10, 7 },             // 6.67 rounds up
        { 200, 100, 50.0f, 50, 25 },        // smaller than shown
        { 103, 50, 7680.0f, 7680, 3729 },   // 7680 / 103 scales back to 7680.0005
    };

    for (const auto& c : cases)
    {
        TwoColourComponent component (c.width, c.height);
        const auto file = saveComponentSnapshot (component, "size", c.target);
        const auto image = load (file);
        ASSERT_TRUE (image.isValid()) << c.width;
        EXPECT_EQ (image.getWidth(), c.expectedWidth) << c.width;
        EXPECT_EQ (image.getHeight(), c.expectedHeight) << c.width;
        // Frees the name, so that each case saves to the same one instead of a numbered one.
        file.deleteFile();
    }
}

// Single-precision scaling puts the right edge of many widths a hair above the
// target (103 x (7680 / 103) = 7680.0005): the picture is still exactly as wide as asked.
TEST (ComponentSnapshotArea, AnEdgeAHairAboveAnIntegerAddsNoPixel)
{
    for (int width = 50; width < 4000; ++width)
    {
        const float scale = 7680.0f / (float) width;
        const auto area = snapshotImageArea (width, 10, scale);
        ASSERT_EQ (area.getWidth(), 7680) << width;
        // The 0.001 keeps rounding noise from adding a row to a whole result: width 100 gives
        // exactly 768, while a real fraction still rounds up.
        ASSERT_EQ (area.getHeight(), (int) std::ceil (10.0 * 7680.0 / width - 0.001)) << width;
    }
    // A real fraction still rounds up, and a picture is at least one pixel.
    EXPECT_EQ (snapshotImageArea (3, 2, 10.0f / 3.0f).getHeight(), 7);
    EXPECT_EQ (snapshotImageArea (200, 1, 0.25f).getHeight(), 1);
}

TEST_F (ComponentSnapshotTest, NothingIsSavedForAnEmptyComponentABadWidthOrAMissingFolder)
{
    fhtest::ScopedLogCapture log;

    TwoColourComponent empty (0, 30);
    EXPECT_EQ (saveComponentSnapshot (empty, "empty", 800.0f), juce::File());

    TwoColourComponent component (80, 30);
    EXPECT_EQ (saveComponentSnapshot (component, "zero", 0.0f), juce::File());
    // NaN compares false with everything, so a check for a width of 0 or less would not catch it.
    EXPECT_EQ (saveComponentSnapshot (component, "nan", std::numeric_limits<float>::quiet_NaN()), juce::File());
    // One line each for the empty component, the zero width and the NaN.
    EXPECT_EQ (log.count ("not taken"), 3);
    EXPECT_TRUE (documents().findChildFiles (juce::File::findFiles, false).isEmpty());

    documents().deleteRecursively();
    EXPECT_EQ (saveComponentSnapshot (component, "nowhere", 800.0f), juce::File());
    EXPECT_TRUE (log.contains ("Failed to save snapshot"));
    // The missing folder must not be created as a side effect.
    EXPECT_FALSE (documents().exists());
}

// A disk without room for the whole picture, from none to a page less than it
// needs: nothing is saved, no cut picture is left and the log says why.
TEST_F (ComponentSnapshotTest, APictureWithoutRoomForItLeavesNoFile)
{
    const fhtest::ScopedSmallFileSystem disk (documents(), 1024 * 1024);
    if (! disk.isMounted())
        GTEST_SKIP() << "a small file system cannot be mounted here (" << disk.problem() << ")";
    // Lists folders as well as files, so a temporary leftover under another name would show too.
    const auto names = [&] {
        juce::StringArray found;
        for (const auto& entry : documents().findChildFiles (juce::File::findFilesAndDirectories, false))
            found.add (entry.getFileName());
        return found.joinIntoString (" ");
    };

    fhtest::NoisePicture picture (200, 150);
    const auto whole = saveComponentSnapshot (picture, "noise", 200.0f);
    ASSERT_NE (whole, juce::File());
    // Rounded up to whole 4096-byte pages: 5000 bytes take 2.
    const auto pages = (whole.getSize() + 4095) / 4096;
    ASSERT_TRUE (whole.deleteFile());

    // Starts after the successful save, so the counts below belong to the failing tries alone.
    fhtest::ScopedLogCapture log;
    int tries = 0;
    // The picture must take at least four pages, or pages - 4 would be negative and wrap in the
    // cast to std::size_t.
    for (const auto freePages : { juce::int64 (0), pages - 4, pages - 3, pages - 2, pages - 1 })
    {
        SCOPED_TRACE (freePages);
        ASSERT_TRUE (disk.leaveFree ((std::size_t) freePages * 4096));
        EXPECT_EQ (saveComponentSnapshot (picture, "noise", 200.0f), juce::File());
        // The filler that uses up the disk is the one entry allowed to remain.
        EXPECT_EQ (names(), "filler");
        ASSERT_TRUE (disk.makeRoom());
        ++tries;
    }
    EXPECT_EQ (log.count ("Failed to save snapshot"), tries);
    EXPECT_EQ (log.count ("(writing failed (No space left on device))"), tries);
}

TEST_F (ComponentSnapshotTest, NameWithFolderSeparatorsStaysInDocuments)
{
    TwoColourComponent component (20, 10);
    const auto file = saveComponentSnapshot (component, "../escape/name", 40.0f);
    ASSERT_NE (file, juce::File());
    // The separators and the leading dots must not lead out of the folder; the exact file name is
    // left open.
    EXPECT_EQ (file.getParentDirectory(), documents());
    EXPECT_TRUE (file.existsAsFile());
}
