// What the settings files hold, value by value: each value reads back equal after
// the program's save, and the framework's own load of the saved file (as another
// program sharing it reads it) gives the same strings; files written by earlier
// versions of the program load the same values; a value that is XML is read as
// the same element, within bounds.
#include "foundation/BoundedXmlElement.h"
#include "foundation/SettingsFile.h"
#include "foundation/StandaloneSettingsFile.h"
#include "SettingsFileLayouts.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <map>

namespace
{
using SettingsValues = fhtest::AppTest;

using fhtest::loadedByTheFramework;

// Three tests use this text: as a plain value, as a value the framework stores as an element, and
// as input to the bounded parser. Its spelling matters, because the framework's load rebuilds the
// text from the element and the result is compared with this string character by character; other
// spacing or quoting would fail there.
const juce::String audioSetup = "<DEVICESETUP deviceType=\"Virtual\" audioOutputDeviceName=\"Virtual Device\" "
                                "audioDeviceRate=\"48000.0\" audioDeviceBufferSize=\"256\" "
                                "audioDeviceOutChans=\"1111\"><MIDIINPUT identifier=\"midi-1\"/></DEVICESETUP>";

// Numbers the names because an XML element may not repeat an attribute. Each attribute starts with
// a space, so the result can follow "<a" directly: a count of 2 gives <a a0="1" a1="1".
juce::String attributes (int count)
{
    juce::String text;
    for (int i = 0; i < count; ++i)
        text << " a" << i << "=\"1\"";
    return text;
}

// juce::String's constructor from a plain char pointer expects ASCII, so text with bytes above 127
// has to be converted here.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}
}   // namespace

TEST_F (SettingsValues, EachReadsBackEqualAfterTheProgramsSaveAndTheFrameworksLoadReadsTheSame)
{
    // The description is also the key the value is stored under, so each must be different: a
    // repeated one would overwrite an earlier value and upset the count at the end. The long path
    // comes to 11 + 400 * 12 + 5 = 4816 characters.
    const struct
    {
        const char* what;
        juce::String value;
    } cases[] = {
        { "text in angle brackets", "<not set>" },
        { "doubled brackets", "<< none >>" },
        { "a comparison", "< 5 ms" },
        { "what a user types", "a <b & c" },
        { "quotes", "say \"hi\" and 'bye'" },
        { "non-ASCII text", utf8 ("caf\xc3\xa9 \xe2\x82\xac \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xb9") },
        { "a long path", "/home/user/" + juce::String::repeatedString ("deep folder/", 400) + "takes" },
        { "the audio set-up's XML", audioSetup },
        { "XML holding text", "<a>text &amp; more</a>" },
        { "XML after white space", "  <a/>" },
        { "XML with a declaration", "<?xml version=\"1.0\"?><a/>" },
        { "line ends and tabs", "one\ntwo\r\nthree\tfour" },
        { "white space around", "  padded  " },
        { "nothing", "" },
        { "references as text", "&amp; &lt; &#10;" },
    };

    const auto file = tempHome.appDataRoot().getChildFile ("Values.settings");
    {
        // The scope ends this object before the file is opened again, so the values compared below
        // come from the saved file.
        SettingsFile settings (file, {});
        for (const auto& c : cases)
            settings.setValue (c.what, c.value);
        ASSERT_TRUE (settings.save());
    }

    SettingsFile again (file, {});
    const auto framework = loadedByTheFramework (file);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (again.getValue (c.what), c.value);
        // The fallback tells a lost entry from an empty one: the case "nothing" expects an empty
        // string, which a missing key must not imitate.
        EXPECT_EQ (framework.getValue (c.what, "(missing)"), c.value);
    }
    // Fifteen cases must give fifteen entries, so the save neither lost one nor added one of its
    // own.
    EXPECT_EQ (again.getAllProperties().size(), (int) std::size (cases));
}

// A file the framework's own save wrote (an element inside its VALUE, laid out on
// lines of its own) is read to the very string the framework's load gives, and the
// program's save of it is read to that string by both.
TEST_F (SettingsValues, AValueTheFrameworkStoredAsAnElementReadsAsTheFrameworkReadsIt)
{
    const auto file = tempHome.appDataRoot().getChildFile ("Framework.settings");
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile properties (file, options);
        properties.setValue ("audioSetup", audioSetup);
        // Covers nesting, a character reference inside an attribute and two siblings of the same
        // name.
        properties.setValue ("nested", "<a x=\"1\"><b y=\"caf&#233;\"><c/></b><b/></a>");
        ASSERT_TRUE (properties.save());
    }
    // In a value stored as text the bracket would be escaped as &lt;, so finding it raw proves the
    // element form. Without this check the test could pass without reaching the case it is for.
    ASSERT_TRUE (file.loadFileAsString().contains ("<MIDIINPUT")) << "stored as an element";

    // The framework's load is the reference for both values; only the audio set-up is also held to
    // the string that was put in.
    const auto expected = loadedByTheFramework (file);
    ASSERT_EQ (expected.getValue ("audioSetup", {}), audioSetup);
    const auto read = SettingsFileContents::read (file);
    ASSERT_TRUE (read.readable) << read.problem;
    EXPECT_EQ (read.values, expected);

    // Replaces the framework's file with the program's save, so the two loads below read the
    // program's own output.
    ASSERT_TRUE (SettingsFileContents::write (file, read.values));
    EXPECT_EQ (SettingsFileContents::read (file).values, expected);
    EXPECT_EQ (loadedByTheFramework (file), expected);
}

// Files that the program wrote before its settings had a reader of their own
// (tests/foundation/fixtures/earlier-settings, kept as they were written).
TEST_F (SettingsValues, FilesWrittenByEarlierVersionsLoadTheSameValues)
{
    const juce::File folder (FH_EARLIER_SETTINGS);
    // Maps a path below the folder to the entries that are checked by name. A file may hold more
    // than is listed: the standalone one also has filterState, which is checked after the loop.
    const std::map<juce::String, std::map<juce::String, juce::String>> files {
        { "Global.settings",
          { { "LogLevel", "info" },
            { "UiScaleFactor", "125" },
            { "TooltipsEnabled", "1" },
            { "AudioCaptureFolder", utf8 ("/home/u/Music/Kolvane <takes> & \"mixes\" caf\xc3\xa9 \xe2\x82\xac") } } },
        { "Kolvane.settings",
          { { "lastDevice", "Virtual Device" },
            { "typed", "a <b & c" },
            { "quotes", "say \"hi\" and 'bye'" },
            { "setup", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Virtual Device\"/>" },
            { "lines", "one\ntwo\tthree" } } },
        { "Standalone/Kolvane.settings",
          { { "audioSetup",
              "<DEVICESETUP deviceType=\"Virtual\" audioOutputDeviceName=\"Virtual Device\" "
              "audioInputDeviceName=\"Virtual Device\" audioDeviceRate=\"48000.0\" audioDeviceBufferSize=\"256\" "
              "audioDeviceInChans=\"11\" audioDeviceOutChans=\"1111\"><MIDIINPUT "
              "identifier=\"midi-1\"/></DEVICESETUP>" },
            { "shouldMuteInput", "1" },
            { "windowX", "120" },
            { "windowY", "-40" },
            { "MonitorBus0", "1" },
            { "MainBusGain", "0.5" } } },
    };

    for (const auto& [name, values] : files)
    {
        SCOPED_TRACE (name);
        const auto read = SettingsFileContents::read (folder.getChildFile (name), StandaloneSettingsFile::limits());
        ASSERT_TRUE (read.readable) << read.problem;
        for (const auto& [key, value] : values)
            EXPECT_EQ (read.values.getValue (key, "(missing)"), value) << key;
        // Compares the complete sets, which also covers entries that the table above does not
        // list.
        EXPECT_EQ (read.values, loadedByTheFramework (folder.getChildFile (name)));
    }
    juce::MemoryBlock state;
    // MemoryBlock uses JUCE's own base64 form, which carries the size in front, so a general
    // base64 decoder is no substitute here.
    ASSERT_TRUE (state.fromBase64Encoding (
        SettingsFileContents::read (folder.getChildFile ("Standalone/Kolvane.settings")).values["filterState"]));
    ASSERT_EQ (state.getSize(), 300u);
    // Byte i holds i * 7 modulo 256: byte 36 is 252 and byte 37 is 259 - 256 = 3. Neighbouring
    // bytes always differ, so a lost or shifted byte shows.
    for (size_t i = 0; i < state.getSize(); ++i)
        ASSERT_EQ ((unsigned char) state[i], (unsigned char) (i * 7));
}

TEST_F (SettingsValues, AValueThatIsXmlIsReadAsTheSameElementWithinBounds)
{
    juce::String problem;
    const auto element = BoundedXmlElement::parse (audioSetup, problem);
    ASSERT_NE (element, nullptr) << problem;
    // The false makes the order of the attributes count as well.
    EXPECT_TRUE (element->isEquivalentTo (juce::parseXML (audioSetup).get(), false));

    // Each bound is tried at its last accepted size and one past it: 32 and 33 levels, 1000 and
    // 1001 attributes. The 100000 siblings are only two levels deep, so a wide element must not be
    // mistaken for a deep one.
    const struct
    {
        const char* what;
        juce::String text;
        const char* problem;   // nullptr: read
    } cases[] = {
        { "32 deep", juce::String::repeatedString ("<a>", 32) + juce::String::repeatedString ("</a>", 32), nullptr },
        { "33 deep", juce::String::repeatedString ("<a>", 33) + juce::String::repeatedString ("</a>", 33),
          "it holds elements nested more than 32 deep" },
        { "1000 attributes", "<a" + attributes (BoundedXmlElement::maxAttributes) + "/>", nullptr },
        { "1001 attributes", "<a" + attributes (BoundedXmlElement::maxAttributes + 1) + "/>",
          "it holds an element of more than 1000 attributes" },
        { "many siblings", "<r>" + juce::String::repeatedString ("<a/>", 100000) + "</r>", nullptr },
        { "plain text", "<not set>", "it is not well-formed XML (" },
        { "a document type", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "it holds a document type declaration" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        juce::String why;
        const auto parsed = BoundedXmlElement::parse (c.text, why);
        // Both sides are booleans: an element must come back exactly when no problem is expected.
        EXPECT_EQ (parsed != nullptr, c.problem == nullptr) << why;
        if (c.problem != nullptr)
        {
            // Only the beginning is compared, since the message for malformed text goes on with
            // details after its opening bracket.
            EXPECT_TRUE (why.startsWith (c.problem)) << why;
        }
    }
}
