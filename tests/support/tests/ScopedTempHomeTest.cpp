// The test programs' temporary homes: the variables are defined before any thread
// starts, so a temporary home only replaces their values and never makes the C
// library reallocate the environment while another thread may read it.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

TEST (ScopedTempHome, ReplacesTheVariablesWithoutReallocatingTheEnvironment)
{
    // The test main defined the defaults; defining them again changes nothing.
    fhtest::defineEnvironmentDefaults();
    for (const char* name : { "HOME", "XDG_CONFIG_HOME", "TMPDIR", "FERNHOLLOW_ENGINE_FOLDER" })
        ASSERT_NE (std::getenv (name), nullptr) << name;
    const std::string outerConfig = std::getenv ("XDG_CONFIG_HOME");

    char** const environment = environ;
    for (int round = 0; round < 3; ++round)
    {
        fhtest::ScopedTempHome home;
        EXPECT_EQ (std::string (std::getenv ("HOME")), home.home().getFullPathName().toStdString());
        EXPECT_EQ (std::string (std::getenv ("XDG_CONFIG_HOME")), home.configHome().getFullPathName().toStdString());
        EXPECT_EQ (environ, environment) << "round " << round;
    }
    EXPECT_EQ (environ, environment);
    EXPECT_EQ (std::string (std::getenv ("XDG_CONFIG_HOME")), outerConfig);
}
