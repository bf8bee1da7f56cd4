#pragma once

#include <juce_core/juce_core.h>

// Whether a text may be given to the framework's XML reader, which reads every
// nested element by a call of its own: thirty thousand nested elements in a
// settings file of 90 kB overflow the stack. One pass over the text, with no
// recursion, follows the reader's view of it as far as the reader would go
// (the prolog, then the first element to its end): comments, processing
// instructions, CDATA sections and quoted attribute values are skipped as the
// reader skips them, and an element's nesting is counted from its tags. What
// the program never writes and that could make the reader see the text
// otherwise than this pass does is refused too: a document type declaration
// (its entities would expand into markup), a '&' that is none of the five
// named references or a numeric one, markup inside a tag, a processing
// instruction inside an element (the reader loops for ever on one followed by
// text), bytes that are not
// well-formed UTF-8 (the reader takes a stray byte for an ASCII character). A
// text holding no element at all passes.
//
// Any thread.
struct XmlNestingCheck
{
    enum class Verdict
    {
        readable,
        tooDeep,       // an element more than maxDepth deep
        unsupported,   // a declaration, a reference or markup the settings never hold
        notUtf8,
    };

    // Real settings nest a few levels: the properties, a value, the value's own small XML.
    static constexpr int maxDepth = 32;

    static Verdict of (const char* utf8, std::size_t numBytes, int maxDepth = XmlNestingCheck::maxDepth);
    static Verdict of (const juce::String& text, int maxDepth = XmlNestingCheck::maxDepth);

    // Whether the bytes are well-formed UTF-8. The framework decodes malformed bytes
    // without a complaint, but some of its copies of such text count its bytes as
    // decoded and write past their end: text from outside is checked first.
    static bool isWellFormedUtf8 (const char* bytes, std::size_t numBytes);

    // What the text holds, for the log ("elements nested more than 32 deep", ...); empty for readable.
    static juce::String describe (Verdict verdict, int maxDepth = XmlNestingCheck::maxDepth);
};
