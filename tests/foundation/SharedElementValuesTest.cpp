// Values that look like elements in a settings file shared with other programs,
// whose framework reads it with its own reader: that reader takes only ASCII
// letters, digits and _ - . : in element and attribute names (other letters only
// as its locale has them) and reads nothing of a file holding a name it refuses.
// Thousands of generated element-like values, some with such names, go both ways:
// a file the framework's settings file wrote is read and saved by the program and
// the framework's load reads every entry back equal; and the program's save of the
// values is read back equal by the framework's load and by the program.
#include "foundation/SettingsFileContents.h"
#include "SettingsFileLayouts.h"
#include "support/TestEnvironment.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using SharedElementValues = fhtest::AppTest;

const char* const namesOfElements[] = {
    "a",          "b",      "DEVICESETUP", "x-y",    "n.s",     "p:q",         "_u",           "A1",
    "\u00DCbung", "\u00E9", "\u00FC",      "\u65E5", "a\u00E9", "Stra\u00DFe", "\u03B1\u03B2",
};
const char* const attributeValues[] = {
    "1", "caf&#233;", "caf\u00E9", "a &amp; b", "&quot;q&quot;", "&lt;b&gt;", "x y", "&#9;", "",
};
const char* const texts[] = { "t", "caf\u00E9", "a &amp; b" };

template <std::size_t n>
std::string pick (juce::Random& random, const char* const (&from)[n])
{
    return from[(std::size_t) random.nextInt ((int) n)];
}

std::string elementLike (juce::Random& random, int depth)
{
    const auto name = pick (random, namesOfElements);
    std::string text = "<" + name;
    std::vector<std::string> attributes;
    for (int i = random.nextInt (3); --i >= 0;)
        if (const auto attribute = pick (random, namesOfElements);
            std::find (attributes.begin(), attributes.end(), attribute) == attributes.end())
        {
            attributes.push_back (attribute);
            text += " " + attribute + "=\"" + pick (random, attributeValues) + "\"";
        }
    if (depth >= 3 || random.nextInt (3) == 0)
        return text + "/>";
    text += ">";
    for (int i = random.nextInt (3); --i >= 0;)
        text += elementLike (random, depth + 1);
    if (random.nextInt (8) == 0)
        text += pick (random, texts);
    return text + "</" + name + ">";
}

// Element-like values, most of them elements (as a stored set-up is), some only nearly so.
juce::StringPairArray generatedValues (juce::Random& random, int count)
{
    juce::StringPairArray values (false);
    for (int i = 0; i < count; ++i)
    {
        auto text = elementLike (random, 1);
        switch (random.nextInt (12))
        {
            case 0: text = text.substr (0, text.size() - 1); break;   // cut short
            case 1: text = "< " + text.substr (1); break;
            case 2: text += " "; break;
            default: break;
        }
        values.set ("k" + juce::String (i), juce::String::fromUTF8 (text.data(), (int) text.size()));
    }
    // The ones a peer's own framework could not read back as elements.
    for (const auto* text : { "<\u00DCbung/>", "<a \u00E9=\"1\"/>", "<x><\u00FC/></x>" })
        values.set (juce::String::fromUTF8 (text), juce::String::fromUTF8 (text));
    return values;
}

juce::PropertiesFile::Options frameworkOptions()
{
    juce::PropertiesFile::Options options;
    options.ignoreCaseOfKeyNames = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;
    return options;
}

constexpr int batches = 4, valuesPerBatch = 1000;
}   // namespace

TEST_F (SharedElementValues, AFileTheFrameworkWroteIsSavedSoThatTheFrameworkReadsEveryEntryBack)
{
    // In the framework's reader of this process, as in every peer's: a non-ASCII name is refused.
    ASSERT_TRUE (juce::parseXML (juce::String::fromUTF8 ("<\u00DCbung/>")) == nullptr);

    juce::Random random (104);
    const auto file = tempHome.appDataRoot().getChildFile ("Global.settings");
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    for (int batch = 0; batch < batches; ++batch)
    {
        SCOPED_TRACE (batch);
        ASSERT_TRUE (file.deleteFile());
        {
            juce::PropertiesFile peer (file, frameworkOptions());
            const auto values = generatedValues (random, valuesPerBatch);
            for (int i = 0; i < values.size(); ++i)
                peer.setValue (values.getAllKeys()[i], values.getAllValues()[i]);
            ASSERT_TRUE (peer.save());
        }
        const auto peerWrote = fhtest::loadedByTheFramework (file);
        ASSERT_GT (peerWrote.size(), valuesPerBatch);

        const auto read = SettingsFileContents::read (file);
        ASSERT_TRUE (read.readable) << read.problem;
        EXPECT_TRUE (read.dropped.isEmpty()) << read.dropped.joinIntoString ("; ");
        EXPECT_EQ (read.values, peerWrote);

        ASSERT_TRUE (SettingsFileContents::write (file, read.values));
        const auto framework = fhtest::loadedByTheFramework (file);
        EXPECT_EQ (framework.size(), peerWrote.size()) << "entries the framework's load read of the save";
        EXPECT_EQ (framework, peerWrote);
        EXPECT_EQ (SettingsFileContents::read (file).values, peerWrote);
    }
}

TEST_F (SharedElementValues, TheProgramsSaveIsReadBackEqualByTheFrameworkAndByTheProgram)
{
    juce::Random random (1104);
    const auto file = tempHome.appDataRoot().getChildFile ("Global.settings");
    for (int batch = 0; batch < batches; ++batch)
    {
        SCOPED_TRACE (batch);
        const auto values = generatedValues (random, valuesPerBatch);
        ASSERT_TRUE (SettingsFileContents::write (file, values));
        const auto framework = fhtest::loadedByTheFramework (file);
        EXPECT_EQ (framework.size(), values.size()) << "entries the framework's load read of the save";
        EXPECT_EQ (framework, values);
        const auto read = SettingsFileContents::read (file);
        EXPECT_TRUE (read.dropped.isEmpty()) << read.dropped.joinIntoString ("; ");
        EXPECT_EQ (read.values, values);
    }
}
