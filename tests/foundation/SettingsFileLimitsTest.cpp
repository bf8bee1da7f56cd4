// What the program reads of a settings file it can save, with its own settings
// added, and what it saves it reads: files right at the limits (as many entries
// as a file may hold, as many characters), a file of the framework's binary
// layout whose control characters, written as U+FFFD, take three bytes each, and
// one whose names become alike that way. Each is read, saved with the program's
// own values, and read again at the next start; any entry that is not kept is
// named in the log.
#include "SettingsFileLayouts.h"
#include "foundation/SettingsFileKeeper.h"
#include "helpers/SettingsFileOwner.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace
{
std::string utf8Of (juce::juce_wchar c)
{
    return juce::String::charToString (c).toStdString();
}

using Entries = std::vector<std::pair<std::string, std::string>>;

std::string xmlFile (const Entries& entries)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
    for (const auto& [key, value] : entries)
        text += "  <VALUE name=\"" + key + "\" val=\"" + value + "\"/>\n";
    return text + "</PROPERTIES>\n";
}

std::string binaryFile (const Entries& entries)
{
    const auto bytes = fhtest::binarySettings (entries);
    return { (const char*) bytes.getData(), bytes.getSize() };
}

// As many entries as a file may hold, of other programs, whose names and values
// hold as many characters as it may.
Entries atTheLimits (const SettingsFileLimits& limits)
{
    Entries entries;
    const int count = limits.maxEntries();
    const auto keyLength = 5;
    const auto valueRoom = limits.maxContent() - count * keyLength;
    for (int i = 0; i < count; ++i)
    {
        const auto key = juce::String (i).paddedLeft ('0', 4);
        const auto length = valueRoom / count + (i == 0 ? valueRoom % count : 0);
        entries.emplace_back ("k" + key.toStdString(), std::string ((std::size_t) length, 'v'));
    }
    return entries;
}

struct LimitCase
{
    const char* name;
    std::function<std::string (const SettingsFileLimits&)> bytes;
    Entries expected;                // as read (besides the entries of atTheLimits, when `full`)
    bool full = false;               // holds atTheLimits
    const char* leftOut = nullptr;   // the name of the entry not kept, as logged
};

const std::string replacement = utf8Of (0xfffd);

const LimitCase limitCases[] = {
    { "TheEntriesAndCharactersAFileMayHold",
      [] (const SettingsFileLimits& limits) { return xmlFile (atTheLimits (limits)); },
      {},
      true },
    { "BinaryLayoutOfControlCharactersUpToTheLimit",
      [] (const SettingsFileLimits& limits) {
          return binaryFile (
              { { "LogLevel", "info" }, { "ctl", std::string ((std::size_t) limits.maxContent() - 15, '\x01') } });
      },
      {} },
    { "NamesThatBecomeAlikeGenuineFirst",
      [] (const SettingsFileLimits&) {
          return binaryFile ({ { "a" + replacement, "genuine" }, { "a" + utf8Of (0xffff), "changed" } });
      },
      { { "a" + replacement, "genuine" } },
      false,
      "a\\uFFFF" },
    { "NamesThatBecomeAlikeChangedFirst",
      [] (const SettingsFileLimits&) {
          return binaryFile ({ { "a" + utf8Of (0xffff), "changed" }, { "a" + replacement, "genuine" } });
      },
      { { "a" + replacement, "genuine" } },
      false,
      "a\\uFFFF" },
    { "NamesThatBecomeAlikeBothChanged",
      [] (const SettingsFileLimits&) {
          return binaryFile ({ { "a" + utf8Of (0xfffe), "first" }, { "a" + utf8Of (0xffff), "second" } });
      },
      { { "a" + replacement, "first" } },
      false,
      "a\\uFFFF" },
};

class SettingsFileAtTheLimits : public fhtest::AppTest,
                                public ::testing::WithParamInterface<std::tuple<LimitCase, fhtest::SettingsFileKind>>
{
};
}   // namespace

TEST_P (SettingsFileAtTheLimits, IsReadSavedWithTheProgramsOwnValuesAndReadAgain)
{
    const auto& [c, owner] = GetParam();
    const auto& limits = fhtest::settingsLimitsOf (owner);
    const auto file = fhtest::settingsFileIn (tempHome.appDataRoot(), owner);
    const auto bytes = c.bytes (limits);
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));

    const auto read = SettingsFileContents::read (file, limits);
    ASSERT_TRUE (read.readable) << read.problem;
    auto expected = read.values;
    if (c.full)
    {
        EXPECT_EQ (expected.size(), limits.maxEntries());
    }
    for (const auto& [key, value] : c.expected)
        EXPECT_EQ (expected.getValue (juce::String::fromUTF8 (key.c_str()), "(missing)"),
                   juce::String::fromUTF8 (value.c_str()));

    const auto own = fhtest::ownValuesOf (owner);
    {
        fhtest::ScopedLogCapture log;
        fhtest::SettingsFileOwner (owner, file).saveValues (own);
        EXPECT_EQ (log.count ("cannot be saved"), 0);
        if (c.leftOut != nullptr)
        {
            EXPECT_EQ (log.count (std::string ("\"") + c.leftOut + "\""), 1);
        }
    }
    for (int i = 0; i < own.size(); ++i)
        expected.set (own.getAllKeys()[i], own.getAllValues()[i]);

    // The next start: every entry read, nothing refused or left out.
    fhtest::ScopedLogCapture log;
    const auto again = SettingsFileContents::read (file, limits);
    ASSERT_TRUE (again.readable) << again.problem;
    EXPECT_TRUE (again.dropped.isEmpty() && again.changed.isEmpty());
    EXPECT_EQ (again.values.size(), expected.size());
    EXPECT_EQ (again.values, expected);
    EXPECT_LE (file.getSize(), limits.maxFileBytes());

    // What was not read as it was is kept whole.
    juce::MemoryBlock kept;
    const bool keptAside = SettingsFileKeeper::keptCopyName (file, 0).loadFileAsData (kept);
    EXPECT_EQ (keptAside, read.keepBeforeSaving());
    if (keptAside)
    {
        EXPECT_TRUE (kept == juce::MemoryBlock (bytes.data(), bytes.size()));
    }
}

INSTANTIATE_TEST_SUITE_P (Files, SettingsFileAtTheLimits,
                          ::testing::Combine (::testing::ValuesIn (limitCases),
                                              ::testing::ValuesIn (fhtest::allSettingsFileKinds)),
                          [] (const auto& info) {
                              return std::string (fhtest::nameOf (std::get<1> (info.param)))
                                  + std::get<0> (info.param).name;
                          });

// One more entry, or one more character, than a file may hold of other programs'
// settings: it is not read (the program's own settings would not fit beside them).
TEST (SettingsFileLimits, OneMoreEntryOrCharacterIsOverTheLimits)
{
    for (const auto owner : fhtest::allSettingsFileKinds)
    {
        SCOPED_TRACE (fhtest::nameOf (owner));
        const auto& limits = fhtest::settingsLimitsOf (owner);
        auto entries = atTheLimits (limits);
        auto oneMore = entries;
        oneMore.emplace_back ("z", "");
        auto longer = entries;
        longer[0].second += "v";
        for (const auto& over : { oneMore, longer })
        {
            const auto text = xmlFile (over);
            const auto read = SettingsFileContents::parse (text.data(), text.size(), limits);
            EXPECT_FALSE (read.readable);
            EXPECT_TRUE (read.problem.startsWith ("it holds more than the 2000 entries")
                         || read.problem.startsWith ("its names and values hold more than"))
                << read.problem;
            juce::StringPairArray values (false);
            for (const auto& [key, value] : over)
                values.set (key, value);
            EXPECT_TRUE (SettingsFileContents::layout (values, limits).problem.isNotEmpty());
        }
    }
}
