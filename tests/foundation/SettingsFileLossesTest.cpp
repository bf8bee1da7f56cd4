// What of a settings file is lost is said: every value left out or read changed,
// in the program's own log at its default level "off" and past its flood summary;
// a per-program file read only in part is said once and kept aside at once, so that
// the next start reads it whole and says nothing; </PROPERTIES> and <PROPERTIES>
// typed together into an entry of any of the three files, or </PROPERTIES> alone
// into its element, cost that entry alone, through a start and a save; and a save
// that fails at the end of a program is in the log at level "off".
#include "foundation/SettingsFile.h"
#include "foundation/SettingsFileKeeper.h"
#include "helpers/SettingsFileOwner.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
constexpr int oddValuesPerFile = 190;   // 570 in the three files

// A settings file of the framework's layout with ordinary values and `odd` values
// that cannot be read as they stand: every other one left out (a repeated
// attribute), the rest read with U+FFFD (a reference to a control character).
// Their names begin with the prefix.
juce::String fileWithOddValues (const juce::String& prefix, int odd)
{
    juce::String xml ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n");
    xml << "  <VALUE name=\"Plain\" val=\"kept\"/>\n";
    for (int i = 0; i < odd; ++i)
        xml << (i % 2 == 0 ? "  <VALUE name=\"" + prefix + juce::String (i) + "\" val=\"a\" val=\"b\"/>\n"
                           : "  <VALUE name=\"" + prefix + juce::String (i) + "\" val=\"beep&#7;\"/>\n");
    xml << "  <VALUE name=\"Last\" val=\"kept too\"/>\n</PROPERTIES>\n";
    return xml;
}

class SettingsFileLosses : public fhtest::AppTest
{
protected:
    juce::File place (fhtest::SettingsFileKind kind, const juce::String& text) const
    {
        const auto file = fhtest::settingsFileIn (tempHome.appDataRoot(), kind);
        EXPECT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }
};

class PerProgramFileLosses : public SettingsFileLosses, public ::testing::WithParamInterface<fhtest::SettingsFileKind>
{
};
}   // namespace

TEST_F (SettingsFileLosses, EveryOddValueOfTheThreeFilesIsNamedAtLevelOff)
{
    juce::StringArray names;
    std::vector<juce::File> files;
    for (const auto kind : fhtest::allSettingsFileKinds)
    {
        const auto prefix = juce::String ("Odd") + fhtest::nameOf (kind);
        files.push_back (place (kind, fileWithOddValues (prefix, oddValuesPerFile)));
        for (int i = 0; i < oddValuesPerFile; ++i)
            names.add (prefix + juce::String (i));
    }
    ASSERT_EQ (names.size(), 570);

    fhtest::ScopedProgramLog programLog;
    for (std::size_t k = 0; k < files.size(); ++k)
        fhtest::SettingsFileOwner (fhtest::allSettingsFileKinds[k], files[k]);
    const auto log = programLog.finish();

    for (const auto& name : names)
        EXPECT_TRUE (log.contains ("\"" + name + "\"")) << name.toStdString();
    EXPECT_FALSE (log.contains ("more")) << "no value is left to a count";
}

// A program's own files (a product's preferences, the standalone program's file).
TEST_P (PerProgramFileLosses, AFileReadInPartIsNamedOnceAndKeptAsideSoThatTheNextStartNamesNothing)
{
    const auto file = place (GetParam(), fileWithOddValues ("Odd", 2));
    const auto original = file.loadFileAsString();

    {
        fhtest::ScopedLogCapture log;
        fhtest::SettingsFileOwner (GetParam(), file);   // a start that changes nothing
        EXPECT_EQ (log.count ("\"Odd0\""), 1);
        EXPECT_EQ (log.count ("\"Odd1\""), 1);
    }
    EXPECT_EQ (SettingsFileKeeper::keptCopyName (file, 0).loadFileAsString(), original);
    const auto read = SettingsFileContents::read (file, fhtest::settingsLimitsOf (GetParam()));
    EXPECT_FALSE (read.keepBeforeSaving()) << read.dropped.joinIntoString (", ") << read.changed.joinIntoString (", ");
    EXPECT_EQ (read.values["Plain"], "kept");
    EXPECT_EQ (read.values["Last"], "kept too");

    fhtest::ScopedLogCapture log;
    fhtest::SettingsFileOwner (GetParam(), file);
    EXPECT_TRUE (log.linesFrom (spdlog::level::warn).empty());
    EXPECT_FALSE (SettingsFileKeeper::keptCopyName (file, 1).exists());
}

INSTANTIATE_TEST_SUITE_P (Files, PerProgramFileLosses,
                          ::testing::Values (fhtest::SettingsFileKind::program, fhtest::SettingsFileKind::standalone),
                          [] (const auto& info) { return std::string (fhtest::nameOf (info.param)); });

namespace
{
class EveryFileLosses : public SettingsFileLosses, public ::testing::WithParamInterface<fhtest::SettingsFileKind>
{
};
}   // namespace

// Outer tags typed into an entry whose value is held as an element, in each of the
// three files: </PROPERTIES> and <PROPERTIES> typed together, and a </PROPERTIES>
// alone in its element, which the framework's reader ends there (the entry at the
// next end tag, so that the entries after it are none of its own). The start reads
// every other entry and names that one, and the file its save writes holds every
// entry it read; the file as it was is kept aside.
TEST_P (EveryFileLosses, OuterTagsTypedIntoAnEntryCostThatEntryAloneThroughAStartAndASave)
{
    const struct
    {
        const char* what;
        const char* odd;
        const char* end;
    } slips[] = {
        { "typed together", "  <VALUE name=\"Odd\">\n    <RECT x=\"1\"/></PROPERTIES><properties>\n  </VALUE>\n",
          "</PROPERTIES>\n" },
        { "an end tag alone in the entry's element", "  <VALUE name=\"Odd\">\n    <RECT></PROPERTIES></RECT>\n",
          "  </VALUE>\n</PROPERTIES>\n" },
    };
    for (const auto& slip : slips)
    {
        SCOPED_TRACE (slip.what);
        juce::String xml ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n");
        xml << "  <VALUE name=\"Plain\" val=\"kept\"/>\n" << slip.odd;
        for (int i = 0; i < 6; ++i)
            xml << "  <VALUE name=\"After" << i << "\" val=\"" << i << "\"/>\n";
        xml << slip.end;
        const auto file = place (GetParam(), xml);
        const auto original = file.loadFileAsString();

        {
            fhtest::ScopedLogCapture log;
            fhtest::SettingsFileOwner owner (GetParam(), file);
            owner.saveLogLevel ("warn");
            EXPECT_EQ (log.count ("\"Odd\""), 1);
            EXPECT_EQ (log.count ("after the file's end"), 0);
        }
        EXPECT_EQ (SettingsFileKeeper::keptCopyName (file, 0).loadFileAsString(), original);
        const auto saved = SettingsFileContents::read (file, fhtest::settingsLimitsOf (GetParam()));
        EXPECT_FALSE (saved.keepBeforeSaving()) << saved.dropped.joinIntoString (", ");
        EXPECT_EQ (saved.values["Plain"], "kept");
        EXPECT_EQ (saved.values["LogLevel"], "warn");
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (saved.values["After" + juce::String (i)], juce::String (i));
        ASSERT_TRUE (SettingsFileKeeper::keptCopyName (file, 0).deleteFile());
        ASSERT_TRUE (file.deleteFile());
    }
}

INSTANTIATE_TEST_SUITE_P (Files, EveryFileLosses, ::testing::ValuesIn (fhtest::allSettingsFileKinds),
                          [] (const auto& info) { return std::string (fhtest::nameOf (info.param)); });

TEST_F (SettingsFileLosses, ASaveThatFailsAtTheEndIsInTheLogAtLevelOff)
{
    // The file's folder would lie below a plain file: it cannot be made.
    const auto blocker = tempHome.home().getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    const auto file = blocker.getChildFile ("Kolvane.settings");

    fhtest::ScopedProgramLog programLog;
    {
        SettingsFile settings (file, {});
        settings.setValue ("windowX", 77);
        settings.setValue ("windowY", 88);
    }   // the end of the program saves it
    const auto log = programLog.finish();
    EXPECT_TRUE (log.contains ("The settings file " + file.getFullPathName() + " cannot be saved")) << log;
    // That was the last try: the values it did not save are named.
    EXPECT_TRUE (log.contains (" error The changes of windowX, windowY to " + file.getFullPathName()
                               + " are lost: the file could not be saved."))
        << log;
}
