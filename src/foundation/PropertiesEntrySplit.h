#pragma once

#include "foundation/CharacterReferenceRepair.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The one judge of where each part of a settings document begins and ends: its
// prolog, its outer element's start tag, and the parts inside it, found by one
// lexical pass without reading them, taking a tag as loosely as the framework's
// reader takes one (the rules: DEVELOPING.md, "How a settings file is read"; each
// is said where the pass decides it). Each part is then read on its own, so that
// what one holds never moves where another begins. Each byte is looked at a
// bounded number of times whatever the text holds, and nothing recurses; parts that
// are no entries, past as many as a file may hold entries, are counted into the
// part before them (`pieces`).
//
// Any thread.
struct PropertiesEntrySplit
{
    enum class Kind : std::uint8_t
    {
        element,       // from its '<' to past its end tag or its "/>" (or where its tag broke, or the text's end)
        neverClosed,   // the start tag of an element that nothing closes
        oddMarkup,     // "<!" or "<?" that begins no closed comment, CDATA section, instruction or declaration
        strayEndTag,   // an end tag that closes no element; the outer element's tag inside it
        misspeltEnd,   // the outer element's end tag under another name
        text,          // text or a CDATA section beside the elements, other than white space
        afterTheEnd,   // whatever follows the outer element's end but white space, comments, declarations
        cutShort,      // the text ends before the outer element does: at its last byte but white space
    };

    struct Part
    {
        std::uint32_t start = 0, tagEnd = 0, end = 0;   // tagEnd: past its start tag (or its own end)
        std::uint32_t pieces = 1;                       // the parts that are no entries it stands for, itself first
        Kind kind = Kind::element;
        bool entry = false;   // an entry's: a <VALUE> element (in any case), even with '!' or '?' typed before its name
    };

    enum class Outcome
    {
        split,
        noOuterElement,      // none, text before it, or a prolog that cannot be read
        otherOuterElement,   // its name in outerName
        tooDeep,             // elements nested more than maxNesting deep
        tooManyEntries,      // more entries than `maxEntries` read and as many left out
    };

    struct Result
    {
        Outcome outcome = Outcome::split;
        std::string_view outerName;
        std::vector<Part> parts;   // in the order of the text
    };

    static constexpr int maxNesting = 100000;

    // `xml` is at most 4 GB; `maxEntries`: the entries a file may hold.
    static Result of (std::string_view xml, int maxEntries);

    // The element's name as its tag gives it ("?x" and "!x" for odd markup).
    static std::string_view elementName (std::string_view xml, const Part& part);

    // The name of the tag at `at` (its '<'), a start or an end tag, past white space
    // after its '<' or "</" as the framework's reader reads it ("</ VALUE>"); `endTag`: whether it is one.
    static std::string_view tagNameAt (std::string_view text, std::size_t at, bool* endTag = nullptr);

    // Whether two tag names are the same to the framework's reader: but for the case of ASCII letters.
    static bool namesAlike (std::string_view a, std::string_view b) noexcept;

    // Whether the framework's reader skips the byte as white space wherever it skips
    // white space (before the outer element, between elements, inside a tag): XML's
    // four, a vertical tab and a form feed; XML itself holds neither of the last two.
    static bool isWhiteSpace (char c) noexcept;

    // The one reader of markup: what begins at a '<' and where it ends, as the split
    // reads it, and of a start tag, when asked, where its quoted values and the
    // comments and instructions inside it stand (`marks`, in the order of the text).
    // What it looked for is kept for its text, so that each byte is looked at a
    // bounded number of times however much markup is read.
    class TagScanner
    {
    public:
        explicit TagScanner (std::string_view text) : xml (text) {}

        enum class Kind : std::uint8_t
        {
            opened,   // a start tag, past its '>' (empty: its "/>"); an end tag, past its '>'
            empty,
            endTag,
            broken,   // a tag that ends before a '<' it cannot hold (an end tag: before its '>'); `end`: that '<'
            cut,      // the text ends inside a tag
            // By markupAt(): a tag (read by startTag() or endTag()), or a closed comment, CDATA section,
            // instruction or declaration, past its end; leftOpen: one that never ends, or a "<!" that begins none.
            startTag,
            comment,
            cdata,
            instruction,
            declaration,
            leftOpen,
        };
        struct Tag
        {
            Kind kind;
            std::size_t end;
            std::string_view name;

            // A closed comment or instruction reads as white space wherever it stands.
            bool readAsSpace() const noexcept { return kind == Kind::comment || kind == Kind::instruction; }
        };
        struct Mark
        {
            std::size_t start, end;   // a quoted value from its quote to past the other; a comment or instruction
            bool quoted;
        };
        Tag markupAt (std::size_t at);
        Tag startTag (std::size_t at, std::vector<Mark>* marks = nullptr);
        Tag endTag (std::size_t at);

        // The comment, CDATA section or instruction at `at` (leftOpen: to the text's end).
        std::optional<Tag> unparsedPartAt (std::size_t at);

        // Past the '>' that ends the declaration at `at`, and past the one that balances the
        // '<'s of a "<!DOCTYPE" at `at`; npos where it does not end.
        std::size_t declarationEnd (std::size_t at);
        std::size_t documentTypeEnd (std::size_t at) const;

    private:
        struct QuoteLooks   // of '"' and of '\''
        {
            std::size_t from[2] = { std::string_view::npos, std::string_view::npos }, found[2] = {};
        };
        struct Rest
        {
            std::size_t end = std::string_view::npos;   // past the tag's '>' or "/>" (npos: not well-formed)
            bool empty = false;
            std::size_t quoteLeftOpen = std::string_view::npos;   // where a quote that is never closed stands
        };
        // What a look at the rest of a tag that found it not well-formed found, kept for
        // each place after a closing quote it passed (a rest depends only on where it
        // begins): no stretch is looked over twice. A quote left open is the last of its
        // kind in the text.
        enum class Failed : std::uint8_t
        {
            unknown,
            notWellFormed,
            doubleQuoteLeftOpen,
            singleQuoteLeftOpen,
        };

        std::size_t pastSpaceInATag (std::size_t i);
        Tag breakAtFirstLessThan (std::size_t from, std::string_view name);
        Failed failedFrom (std::size_t at) const;
        void keepFailed (std::size_t at, Failed failed);
        Rest restOf (Failed failed);
        std::size_t nextAttribute (std::size_t i, Rest& rest, Failed& failed);
        Rest restOfTag (std::size_t from);
        std::size_t closingQuote (QuoteLooks& looks, char quote, std::size_t from);
        void mark (std::size_t start, std::size_t end, bool quoted);

        static constexpr std::size_t notKept = std::string_view::npos - 1;
        std::string_view xml;
        QuoteLooks tagQuotes, restQuotes, declarationQuotes;
        CharacterReferenceRepair::Looks unparsedLooks;
        std::pair<std::size_t, Tag> lastUnparsed { std::string_view::npos, {} };   // the last found, kept
        std::vector<std::uint8_t> failedRests;                                     // two bits a byte: Failed
        std::pair<std::size_t, std::size_t> failedDeclaration { std::string_view::npos, 0 };   // the last, to where
        std::size_t lastDoubleQuote = notKept, lastSingleQuote = notKept;
        std::vector<Mark>* marks = nullptr;   // of the tag being read, when asked for
    };

    // The value of the attribute `name` of a part (found: whether it has one), among
    // the quoted values of its tag as the scanner reads them (never from inside
    // another attribute's value), else as nextNameWritten() finds it.
    static std::string_view nameAttribute (std::vector<TagScanner::Mark>& marks, std::string_view xml, const Part& part,
                                           bool& found);

    // The value of the attribute `wanted` among a tag's quoted values (`marks`, as the
    // scanner gives them; found: whether it has one).
    static std::string_view attributeOf (std::string_view xml, const std::vector<TagScanner::Mark>& marks,
                                         std::string_view wanted, bool& found);

    // The value of the next `name` written as an attribute in `text` from `from`,
    // whatever stands before it, quoted (or, `unquoted`, without quotes, up to white
    // space or markup); `from` is moved past it (npos: none).
    static std::string_view nextNameWritten (std::string_view text, std::size_t& from, bool unquoted = false);

    // Of each name of the elements open, how many are open: names alike are one name.
    // The names are views of the text being read.
    class OpenNames
    {
    public:
        void open (std::string_view name) { ++counts[name]; }
        void close (std::string_view name);   // one of them is no longer open
        bool has (std::string_view name) const { return counts.find (name) != counts.end(); }
        void clear() { counts.clear(); }

    private:
        struct Hash
        {
            std::size_t operator() (std::string_view name) const noexcept;
        };
        struct Alike
        {
            bool operator() (std::string_view a, std::string_view b) const noexcept { return namesAlike (a, b); }
        };
        std::unordered_map<std::string_view, int, Hash, Alike> counts;
    };
};
