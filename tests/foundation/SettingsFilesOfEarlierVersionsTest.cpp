// Settings files as earlier versions of the program wrote them (through the
// framework's writer: tests/foundation/fixtures/earlier-odd-values, written by it
// and kept as they were), each holding the program's usual values beside one value
// that a strict reader cannot take as it stands: a reference to a control
// character, to U+FFFE or to a lone surrogate, a typed "<3" stored as the element
// <3/>, or an element with a repeated attribute. That one value costs itself alone:
// every other value is read and saved, the odd one is named in the log, the file
// is kept aside byte for byte before the first save replaces it, and the next
// start reads the saved file as it is.
#include "SettingsFileLayouts.h"
#include "foundation/SettingsFileKeeper.h"
#include "helpers/SettingsFileOwner.h"
#include "support/TestEnvironment.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <tuple>

namespace
{
struct OddValue
{
    const char* folder;
    const char* readAs;   // UTF-8; nullptr: left out
};

const OddValue oddValues[] = {
    { "control-character", "beep\xef\xbf\xbd" },
    { "not-a-character", "a\xef\xbf\xbd" },
    { "lone-surrogate",
      "a\xef\xbf\xbd"
      "b" },
    { "less-than-three", nullptr },
    { "repeated-attribute", nullptr },
};

juce::String fromUtf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

std::string joinedLines (const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

class SettingsFilesOfEarlierVersions
    : public fhtest::AppTest,
      public ::testing::WithParamInterface<std::tuple<OddValue, fhtest::SettingsFileKind>>
{
protected:
    const OddValue& odd() const { return std::get<0> (GetParam()); }
    fhtest::SettingsFileKind owner() const { return std::get<1> (GetParam()); }

    juce::File fixture() const
    {
        return fhtest::settingsFileIn (juce::File (FH_EARLIER_ODD_VALUES).getChildFile (odd().folder), owner());
    }

    juce::File file() const { return fhtest::settingsFileIn (tempHome.appDataRoot(), owner()); }
};
}   // namespace

TEST_P (SettingsFilesOfEarlierVersions, KeepEveryOtherValueNameTheOddOneAndAreKeptAsideBeforeTheFirstSave)
{
    juce::MemoryBlock original;
    ASSERT_TRUE (fixture().loadFileAsData (original)) << fixture().getFullPathName();
    ASSERT_TRUE (file().getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file().replaceWithData (original.getData(), original.getSize()));

    // What the earlier version read of it (the framework's load), with the odd value as this version reads it.
    auto expected = fhtest::loadedByTheFramework (file());
    ASSERT_TRUE (expected.containsKey ("Odd"));
    ASSERT_GT (expected.size(), 3);
    if (odd().readAs != nullptr)
        expected.set ("Odd", fromUtf8 (odd().readAs));
    else
        expected.remove ("Odd");
    const auto own = fhtest::ownValuesOf (owner());
    auto saved = expected;
    for (int i = 0; i < own.size(); ++i)
        saved.set (own.getAllKeys()[i], own.getAllValues()[i]);

    {
        fhtest::ScopedLogCapture log;
        fhtest::SettingsFileOwner (owner(), file()).saveValues (own);

        // Named once, at warning level, and nothing refused.
        int naming = 0;
        for (const auto& line : log.linesFrom (spdlog::level::warn))
            naming += juce::String (line).contains ("\"Odd\"") ? 1 : 0;
        EXPECT_EQ (naming, 1) << joinedLines (log.lines());
        EXPECT_EQ (log.count ("cannot be read ("), 0);
    }

    juce::MemoryBlock kept;
    ASSERT_TRUE (SettingsFileKeeper::keptCopyName (file(), 0).loadFileAsData (kept));
    EXPECT_TRUE (kept == original) << "kept byte for byte";

    // The next start reads the saved file as it is: every value, nothing named.
    const auto again = SettingsFileContents::read (file(), fhtest::settingsLimitsOf (owner()));
    ASSERT_TRUE (again.readable) << again.problem;
    EXPECT_EQ (again.values, saved);
    fhtest::ScopedLogCapture log;
    fhtest::SettingsFileOwner (owner(), file()).saveValues ({});
    EXPECT_TRUE (log.linesFrom (spdlog::level::warn).empty()) << joinedLines (log.lines());
    EXPECT_FALSE (SettingsFileKeeper::keptCopyName (file(), 1).exists());
    EXPECT_EQ (SettingsFileContents::read (file(), fhtest::settingsLimitsOf (owner())).values, saved);
}

INSTANTIATE_TEST_SUITE_P (Files, SettingsFilesOfEarlierVersions,
                          ::testing::Combine (::testing::ValuesIn (oddValues),
                                              ::testing::ValuesIn (fhtest::allSettingsFileKinds)),
                          [] (const auto& info) {
                              return std::string (fhtest::nameOf (std::get<1> (info.param)))
                                  + juce::String (std::get<0> (info.param).folder).removeCharacters ("-").toStdString();
                          });
