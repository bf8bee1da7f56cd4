#pragma once

#include "foundation/SettingsFileContents.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string>

// What the framework's own settings file makes of a file's bytes when it loads
// them as XML: its reader on the bytes as its file stream hands them over (a
// byte-order mark of UTF-16 turns the text into UTF-16's, one of UTF-8 is passed
// over; the outer element's tag is looked at in the first 8 kB), then the same walk
// as its load: each <VALUE> of <PROPERTIES> (either in any case) with a name, whose
// value is its first child as one-line XML, or else its val attribute, a later one
// of a name in the earlier one's place. Nothing is loaded from outside the bytes (a
// document type naming a file gets nothing). The judge of what a file holds, for
// the settings fuzzer and the tests of random edits.
//
// That reader copies an attribute value read so far once per reference in it,
// recurses once per level of nesting, expands the entities of a document type
// recursively (without end where one names itself), and reads for ever where text
// follows a processing instruction inside an element. So it is given only bytes
// that it reads in bounded time and stack: see whyNotGiven(). What it reads judges
// nothing where it reports a problem (Loaded::noJudge).
//
// Any thread.
namespace FrameworkSettingsLoad
{
// The most bytes the reader is given, the most '<' in them (each may open one more
// level), and the most references times bytes (the bytes an attribute value's
// copies may take in all).
constexpr std::size_t maxBytes = 32 * 1024;
constexpr std::size_t maxLessThans = 1000;
constexpr std::uint64_t maxReferenceCopies = std::uint64_t (1) << 25;

// Why the reader is not given these bytes (empty: it is): more than maxBytes; a
// text that is neither well-formed UTF-8 (perhaps after its byte-order mark) nor
// well-formed UTF-16 after its byte-order mark (the reader decodes malformed bytes
// into characters that take the bytes after them along); more than maxLessThans
// '<'; more '&' times bytes than maxReferenceCopies; a "?>" followed, past white
// space (the reader's: a vertical tab and a form feed too), comments and processing
// instructions, by anything but '<'; or a document type, where the reader looks
// for one (after white space, comments and processing instructions only), that
// holds '&' or '%'.
juce::String whyNotGiven (const std::uint8_t* data, std::size_t size);

// The same for a file the program wrote (well-formed UTF-8, no document type, each
// value on a line of its own, nested no deeper than the writer writes): the
// references of each line times its bytes, in all, are no more than
// maxReferenceCopies.
juce::String whyNotGivenWritten (const std::string& text);

struct Loaded
{
    bool read = false;   // false: the reader read nothing of it
    // Why what it read judges nothing (empty: it does): it reported a problem (it
    // reads on after some, and a later one takes the place of one that stopped it,
    // which it then forgets, with what it made of the rest), a name holds a reference
    // in decimal with other bytes than digits before its ';' (of which it makes some
    // character without a word), or a value it read holds text before an element that
    // the framework's one-line writing of it crashes on (no values then).
    juce::String noJudge;
    juce::StringPairArray values { false };
};

// The load, on any bytes; call it only on bytes that whyNotGiven() passes.
Loaded load (const std::uint8_t* data, std::size_t size);

// Whether the program's read names the entry that the load gives this name: as left
// out, by its name or by its name as it stands escaped in the file, or as read with
// U+FFFD in place of each character a settings file cannot hold (the load keeps
// what a reference names, even half of a surrogate pair, but for NUL, which it
// drops: the program's name holds one U+FFFD more for each).
bool namedByTheRead (const SettingsFileContents& read, const juce::String& name);
}   // namespace FrameworkSettingsLoad
