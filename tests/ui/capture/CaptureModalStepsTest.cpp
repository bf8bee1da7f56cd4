// The capture window's own step that shows the captures folder: the desktop's
// file manager gets the folder as one argument and starts as from a shell, not
// with the signals the program ignores.
#include "ui/capture/CaptureModalSteps.h"

#include "support/FakeDesktopOpener.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
class CaptureModalStepsTest : public fhtest::AppTest
{
};
}   // namespace

TEST_F (CaptureModalStepsTest, TheCapturesFolderOpensInTheFileManagerWithDefaultSignals)
{
    // The program's start ignores these (the test program's main does too).
    std::signal (SIGPIPE, SIG_IGN);
    std::signal (SIGXFSZ, SIG_IGN);
    const fhtest::FakeDesktopOpener opener (tempHome.home().getChildFile ("bin"));
    const auto folder = tempHome.home().getChildFile ("My \"captures\" $(id) 'today'");
    ASSERT_TRUE (folder.createDirectory());

    CaptureModalSteps::openFolder (folder, {});
    const auto start = opener.waitForStart();
    ASSERT_TRUE (start.has_value());
    EXPECT_EQ (start->arguments, juce::StringArray (folder.getFullPathName()))
        << start->arguments.joinIntoString ("\n");
    EXPECT_EQ (start->ignored, "0000000000000000");
}
