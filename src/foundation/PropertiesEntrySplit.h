#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The one judge of where each part of a settings document begins and ends: its
// prolog, its outer element's start tag, and the parts inside it, found by one
// lexical pass without reading them. Each part is then read on its own, so that
// what one holds never moves where another begins.
//
// The pass knows comments, CDATA sections and processing instructions (as the
// reference repair skips them), declarations (a document type, anywhere, with what
// it declares), quoted attribute values and nesting, and takes a tag as loosely as
// the framework's reader takes one:
//  - a name is any run up to white space, '/', '>' or '<';
//  - a quoted value that holds a '<' ends at its quote when the rest of the tag is
//    well-formed; else a '<' where the tag cannot hold one breaks the tag there
//    (the first '<' of that value, or the first after a quote of the rest that is
//    never closed), and its element ends before that '<';
//  - an end tag closes the nearest open element of its name, and every one inside
//    it; one whose name none open has closes the innermost open element, but for
//    the outer one (then it closes nothing);
//  - an element that nothing but an element around it closes is never closed:
//    its start tag is a part of its own, and what follows it is read as if it were
//    not there; an element of the outer one that the text ends in (a file cut
//    short) ends with the text, with all it holds.
// Each byte is looked at a bounded number of times whatever the text holds, and
// nothing recurses.
//
// Any thread.
struct PropertiesEntrySplit
{
    enum class Kind : std::uint8_t
    {
        element,       // from its '<' to past its end tag or its "/>" (or where its tag broke, or the text's end)
        neverClosed,   // the start tag of an element that nothing closes
        strayEndTag,   // an end tag that closes no element
        text,          // text or a CDATA section beside the elements, other than white space
        afterTheEnd,   // whatever follows the outer element's end but white space, comments, declarations
        cutShort,      // the text ends before the outer element does: at its last byte but white space
    };

    struct Part
    {
        std::uint32_t start = 0, tagEnd = 0, end = 0;   // tagEnd: past its start tag
        Kind kind = Kind::element;
    };

    enum class Outcome
    {
        split,
        noOuterElement,      // none, text before it, or a prolog that cannot be read
        otherOuterElement,   // its name in outerName
        tooDeep,             // elements nested more than maxNesting deep
    };

    struct Result
    {
        Outcome outcome = Outcome::split;
        std::string_view outerName;
        std::vector<Part> parts;   // in the order of the text
    };

    static constexpr int maxNesting = 100000;

    // `xml` is at most 4 GB.
    static Result of (std::string_view xml);

    // The element's name as its tag gives it, and the value of its attribute `name`
    // as it stands in the tag (found: whether it has one).
    static std::string_view elementName (std::string_view xml, const Part& part);
    static std::string_view nameAttribute (std::string_view xml, const Part& part, bool& found);
};
