// Random edits of real settings files, as a hand at a keyboard makes them: 5,000
// of one character, 5,000 of one to three characters and 10,000 of one to five
// (deleted, typed in, or typed over), then edits of one to five characters typed in
// or over with a tag of the file's own among them (<PROPERTIES>, </PROPERTIES>,
// <properties>, <VALUE or </VALUE>, in any case; 5,000, or as many as
// FH_RANDOM_TAG_EDITS says), and 60,000 of one to five tags and bytes typed in or
// over, each a tag as often as a byte, so that two tags are often typed together;
// in a Global.settings as the program writes it, in a program's preferences as an
// earlier version wrote them (a value held as an element among them) and in a file
// the framework's own writer made (values held as elements named VALUE among them).
// An edit costs at most the entries it touches: every other entry is read to its
// value; a touched one is read (perhaps under the name the edit gave it) or named by
// its name, by the lines it stands on only where the edit changed its name, and the
// file is then kept aside (in the edits of several tags, only where the framework's
// reader reads it). Where the framework's reader reads values of an edited file,
// each is read equal or named by its name. An edit of the prolog or of <PROPERTIES>
// itself may cost the whole file where that reader reads nothing of it either, and
// a </PROPERTIES> and <PROPERTIES> put in between entries, a second document, the
// entries after them, which that reader reads no more than the program does.
#include "foundation/GlobalPreferenceKeys.h"
#include "foundation/SettingsFileContents.h"
#include "support/FrameworkSettingsLoad.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{
struct Entry
{
    juce::String name, value;
    std::size_t start = 0, end = 0;           // its bytes in the file
    std::size_t nameStart = 0, nameEnd = 0;   // the bytes of its name attribute, from "name" past its closing quote
};

struct Edit
{
    std::size_t at = 0, erased = 0;
    std::string typed;

    // Where a byte of the file before the edit stands after it.
    std::size_t moved (std::size_t position) const
    {
        if (position < at)
            return position;
        return position >= at + erased ? position - erased + typed.size() : at;
    }

    // Whether the edit changes the bytes [start, end) or types inside them.
    bool touches (std::size_t start, std::size_t end) const
    {
        return erased > 0 ? at < end && at + erased > start : at > start && at < end;
    }
};

std::vector<Entry> entriesOf (const std::string& text)
{
    const auto read = SettingsFileContents::parse (text.data(), text.size());
    EXPECT_TRUE (read.readable && read.dropped.isEmpty()) << read.problem;
    std::vector<Entry> entries;
    const auto outerEnd = text.rfind ("</PROPERTIES>");
    for (auto at = text.find ("<VALUE name=\""); at != std::string::npos; at = text.find ("<VALUE name=\"", at + 1))
    {
        Entry entry;
        entry.start = at;
        entry.nameStart = at + 7;
        const auto nameStart = at + 13;
        const auto nameEnd = text.find ('"', nameStart);
        entry.nameEnd = nameEnd + 1;
        entry.name = juce::String::fromUTF8 (text.data() + nameStart, (int) (nameEnd - nameStart));
        // Past its last '>' before the next entry or the outer element's end.
        const auto next = std::min (text.find ("<VALUE name=\"", at + 1), outerEnd);
        entry.end = text.rfind ('>', next) + 1;
        entry.value = read.values[entry.name];
        entries.push_back (entry);
    }
    EXPECT_EQ ((int) entries.size(), read.values.size());
    return entries;
}

int lineOf (const std::string& text, std::size_t position)
{
    return 1 + (int) std::count (text.begin(), text.begin() + (std::ptrdiff_t) position, '\n');
}

// The lines an item left out names ("... (line 4: why)", "... (lines 4 to 6: why)").
std::pair<int, int> linesOf (const juce::String& item)
{
    const auto at = item.indexOf (" (line");
    const auto numbers = item.substring (at + 6).trimCharactersAtStart ("s ").upToFirstOccurrenceOf (":", false, false);
    const auto first = numbers.getIntValue();
    const auto to = numbers.indexOf (" to ");
    return { first, to < 0 ? first : numbers.substring (to + 4).getIntValue() };
}

class RandomEdits
{
public:
    RandomEdits (const std::string& file, std::uint32_t seed) : text (file), entries (entriesOf (file)), random (seed)
    {
        const auto outer = text.find ("<PROPERTIES>");
        firstEntry = outer + 12;
        outerEnd = text.rfind ("</PROPERTIES>");
    }

    enum class Typed
    {
        bytes,       // bytes alone (or none: a deletion)
        oneTag,      // bytes with one tag of the file's own among them
        tagsAmong,   // each of them a tag of the file's own or a byte, as the toss of a coin says
    };

    // `edits` edits of 1 to maxLength bytes (or tags) each, every one of the file as it
    // stands; with tags, none deletes alone.
    void run (int edits, int maxLength, Typed typed = Typed::bytes)
    {
        for (int n = 0; n < edits; ++n)
            check (next (maxLength, typed));
    }

    int looked = 0, framedOut = 0, namedByPlace = 0, namesEdited = 0;
    int afterTheEnd = 0;   // entries after a second document that neither reader reads
    // Whether a touched entry neither read nor named is a fault (else only where the framework's reader reads it).
    bool touchedNamed = true;

private:
    Edit next (int maxLength, Typed typed)
    {
        static constexpr std::string_view typeable = "<>/\"'=!?-[]&;# \n\taVx0";
        const auto length = (std::size_t) std::uniform_int_distribution<int> (1, maxLength) (random);
        Edit edit;
        edit.at = std::uniform_int_distribution<std::size_t> (0, text.size()) (random);
        // Delete, type in, type over (a tag is typed).
        const auto kind = std::uniform_int_distribution<int> (typed == Typed::bytes ? 0 : 1, 2) (random);
        if (kind != 1)
            edit.erased = std::min (length, text.size() - edit.at);
        for (std::size_t i = 0; kind != 0 && i < length; ++i)
        {
            if (typed == Typed::tagsAmong && (random() & 1) != 0)
                edit.typed += tag();
            else
                edit.typed += typeable[std::uniform_int_distribution<std::size_t> (0, typeable.size() - 1) (random)];
        }
        if (typed == Typed::oneTag)
            edit.typed.insert (std::uniform_int_distribution<std::size_t> (0, edit.typed.size()) (random), tag());
        return edit;
    }

    // One of the file's own tags, in capitals, in small letters or in both.
    std::string tag()
    {
        static constexpr std::string_view tags[] = { "<PROPERTIES>", "</PROPERTIES>", "<properties>", "<VALUE",
                                                     "</VALUE>" };
        std::string typed (tags[std::uniform_int_distribution<std::size_t> (0, std::size (tags) - 1) (random)]);
        const auto letters = std::uniform_int_distribution<int> (0, 2) (random);
        for (auto& c : typed)
            if (letters == 1 || (letters == 2 && (random() & 1) != 0))
                c = (char) std::tolower ((unsigned char) c);
        return typed;
    }

    void check (const Edit& edit)
    {
        auto edited = text;
        edited.replace (edit.at, edit.erased, edit.typed);
        SCOPED_TRACE ("edited at " + std::to_string (edit.at) + ":\n" + edited);
        const auto read = SettingsFileContents::parse (edited.data(), edited.size());

        // The framework's reader, on what it reads quickly and safely.
        FrameworkSettingsLoad::Loaded framework;
        if (FrameworkSettingsLoad::whyNotGiven ((const std::uint8_t*) edited.data(), edited.size()).isEmpty())
            framework = FrameworkSettingsLoad::load ((const std::uint8_t*) edited.data(), edited.size());
        const bool ofTheOuterElement = edit.erased > 0 ? edit.at < firstEntry || edit.at + edit.erased > outerEnd
                                                       : edit.at < firstEntry || edit.at > outerEnd;
        if (ofTheOuterElement && framework.values.size() == 0)
        {
            ++framedOut;
            return;
        }
        ++looked;
        ASSERT_TRUE (read.readable) << read.problem;

        int touched = 0, unnamed = 0;
        for (const auto& entry : entries)
        {
            if (! edit.touches (entry.start, entry.end))
            {
                if (! read.values.containsKey (entry.name) && afterASecondDocument (read, framework, entry.name))
                {
                    ++afterTheEnd;
                    continue;
                }
                EXPECT_TRUE (read.values.containsKey (entry.name)) << entry.name << " is lost";
                // Unless the edit gave another entry its name: the later of them is read.
                if (! holdsTwice (edited, entry.name))
                {
                    EXPECT_EQ (read.values[entry.name], entry.value) << entry.name;
                }
                continue;
            }
            ++touched;
            if (read.values.containsKey (entry.name) || FrameworkSettingsLoad::namedByTheRead (read, entry.name))
                continue;
            if (afterASecondDocument (read, framework, entry.name))
            {
                ++afterTheEnd;
                continue;
            }
            if (! touchedNamed)
                continue;
            // Named by its name, unless the edit changed that name.
            if (! edit.touches (entry.nameStart, entry.nameEnd))
            {
                ADD_FAILURE() << entry.name
                              << " is lost and not named by its name: " << read.dropped.joinIntoString ("; ");
                continue;
            }
            ++namesEdited;
            const auto first = lineOf (edited, edit.moved (entry.start)),
                       last = lineOf (edited, edit.moved (entry.end - 1));
            bool byPlace = false;
            for (const auto& item : read.dropped)
            {
                const auto [from, to] = linesOf (item);
                byPlace = byPlace || (from <= last && to >= first && ! namesAnother (item));
            }
            namedByPlace += byPlace ? 1 : 0;
            unnamed += byPlace ? 0 : 1;
        }
        // A touched entry neither read under its name nor named is read under the name the edit gave it.
        int renamed = 0;
        for (const auto& name : read.values.getAllKeys())
            renamed += holdsTwice (edited, name)
                || std::none_of (entries.begin(), entries.end(), [&] (const Entry& e) { return e.name == name; });
        EXPECT_LE (renamed, touched) << "entries read that the file did not hold";
        EXPECT_LE (unnamed, renamed) << "an entry is neither read nor named: " << read.dropped.joinIntoString ("; ");

        if (framework.read && framework.noJudge.isEmpty())
            for (int i = 0; i < framework.values.size(); ++i)
            {
                const auto& name = framework.values.getAllKeys()[i];
                if (read.values.getValue (name, "\x01") != framework.values.getAllValues()[i])
                {
                    EXPECT_TRUE (FrameworkSettingsLoad::namedByTheRead (read, name))
                        << "the framework's reader reads " << name;
                }
            }
    }

    // Whether an entry stands after </PROPERTIES> and a second <PROPERTIES> put in
    // between entries (the program names what follows the first as after the file's
    // end), where the framework's reader, reading the file without a problem, ends
    // the file as early: it reads that entry no more than the program does.
    static bool afterASecondDocument (const SettingsFileContents& read, const FrameworkSettingsLoad::Loaded& framework,
                                      const juce::String& name)
    {
        return framework.read && framework.noJudge.isEmpty() && ! framework.values.containsKey (name)
            && std::any_of (read.dropped.begin(), read.dropped.end(),
                            [] (const juce::String& item) { return item.startsWith ("what follows </PROPERTIES> ("); });
    }

    static bool holdsTwice (const std::string& text, const juce::String& name)
    {
        const auto written = "name=\"" + name.toStdString() + "\"";
        const auto first = text.find (written);
        return first != std::string::npos && text.find (written, first + 1) != std::string::npos;
    }

    // Whether an item left out is named by the name of an entry it is not.
    bool namesAnother (const juce::String& item) const
    {
        return std::any_of (entries.begin(), entries.end(),
                            [&item] (const Entry& e) { return item.startsWith ("\"" + e.name + "\" ("); });
    }

    const std::string text;
    const std::vector<Entry> entries;
    std::size_t firstEntry = 0, outerEnd = 0;
    std::mt19937 random;
};

std::string realGlobalSettings()
{
    juce::StringPairArray values (false);
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, const char*>> {
             { "LogLevel", "info" },
             { "FernhollowBufferSize", "256" },
             { "FernhollowBufferSafetyMargin", "150" },
             { "UiScaleFactor", "125" },
             { "TooltipsEnabled", "1" },
             { "SliderMouseWheel", "0" },
             { "ShowWelcomeScreen", "0" },
             { "IsShowingWelcomeScreen", "0" },
             { "BufferSizeNotificationDismissed", "1" },
             { "ServerIpAddress", "127.0.0.1" },
             { "AudioCaptureFolder", "/home/u/Music/Kolvane <takes> & \"mixes\" caf\xc3\xa9" },
             { "CheckForUpdates", "1" },
             { "LogNumFiles", "10" },
             { "LogFlushLevel", "warn" },
         })
        values.set (key, juce::String::fromUTF8 (value));
    return SettingsFileContents::layout (values, GlobalPreferenceKeys::fileLimits()).text;
}

std::string earlierProgramSettings()
{
    return juce::File (FH_EARLIER_SETTINGS).getChildFile ("Kolvane.settings").loadFileAsString().toStdString();
}

// A file as the framework's own writer makes it, values held as elements among them:
// one named VALUE (in either case), as it writes a value that is such an element.
std::string writtenByTheFramework()
{
    const juce::TemporaryFile temporary (".settings");
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;
    juce::PropertiesFile file (temporary.getFile(), options);
    file.setValue ("lastDevice", "Virtual Device");
    file.setValue ("state", "<VALUE a=\"1\"/>");
    file.setValue ("window", "<RECT x=\"1\" y=\"2\"/>");
    file.setValue ("typed", "a <b & \"c\"");
    file.setValue ("layout", "<value kind=\"grid\"><CELL n=\"3\"/></value>");
    file.setValue ("scale", "125");
    EXPECT_TRUE (file.saveIfNeeded());
    return temporary.getFile().loadFileAsString().toStdString();
}

struct Base
{
    const char* what;
    std::string file;
};

std::vector<Base> bases()
{
    return {
        { "Global.settings", realGlobalSettings() },
        { "a program's preferences", earlierProgramSettings() },
        { "a file the framework wrote", writtenByTheFramework() },
    };
}
}   // namespace

TEST (SettingsFileRandomEdits, CostAtMostTheEntriesTheyTouch)
{
    // The edits with tags: as many as FH_RANDOM_TAG_EDITS says, 5,000 at least.
    const auto* asked = std::getenv ("FH_RANDOM_TAG_EDITS");
    const auto tagEdits = std::max (5000, asked != nullptr ? std::atoi (asked) : 0);
    for (const auto& [what, file] : bases())
    {
        SCOPED_TRACE (what);
        RandomEdits edits (file, 84);
        edits.run (5000, 1);
        edits.run (5000, 3);
        edits.run (10000, 5);
        edits.run (tagEdits, 5, RandomEdits::Typed::oneTag);
        EXPECT_EQ (edits.looked + edits.framedOut, 20000 + tagEdits);
        EXPECT_LT (edits.framedOut, (20000 + tagEdits) / 5) << "most edits are of entries";
        RecordProperty (std::string (what) + " edits looked at", edits.looked);
        RecordProperty (std::string (what) + " entries whose names the edit changed", edits.namesEdited);
        RecordProperty (std::string (what) + " of them named by their lines", edits.namedByPlace);
    }
}

// 60,000 edits, typed in or over, of one to five tags and bytes, each a tag of the
// file's own as often as a byte: </PROPERTIES> and <PROPERTIES> typed together into
// an entry, in either order, once or twice, cost no entry the edit did not touch,
// and every entry the framework's reader reads is read or named by its name.
TEST (SettingsFileRandomEdits, OfTagsTypedTogetherCostAtMostTheEntriesTheyTouch)
{
    for (const auto& [what, file] : bases())
    {
        SCOPED_TRACE (what);
        RandomEdits edits (file, 85);
        edits.touchedNamed = false;
        edits.run (20000, 5, RandomEdits::Typed::tagsAmong);
        EXPECT_EQ (edits.looked + edits.framedOut, 20000);
        EXPECT_LT (edits.framedOut, 20000 / 5) << "most edits are of entries";
        RecordProperty (std::string (what) + " edits looked at", edits.looked);
        RecordProperty (std::string (what) + " entries after a second document", edits.afterTheEnd);
    }
}
