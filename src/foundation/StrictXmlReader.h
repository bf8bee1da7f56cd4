#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <string_view>

// Reads XML from bytes with a strict, streaming reader that never recurses per
// level and takes time in proportion to the bytes: the bytes must be well-formed
// UTF-8 (whatever the document declares), and a document type declaration, and so
// any entity of its own, is refused. What the document holds comes to `Events` in
// document order, its text in runs as the framework's own reader forms them (so
// that a value read here means what the framework makes of it): a run ends at an
// element's start or end, a processing instruction or a CDATA section, and goes on
// over a comment; a CDATA section is a run of its own; a run of white space alone
// is dropped unless it is CDATA. An element's name and attributes are UTF-8.
//
// Any thread; one read at a time per Events object.
struct StrictXmlReader
{
    struct Events
    {
        virtual ~Events() = default;

        // Each returns false to stop the read; `stopReason` then says why.
        virtual bool startElement (std::string_view name, const char* const* attributes)
            = 0;   // name, value, ..., null
        virtual bool endElement (std::string_view name) = 0;
        virtual bool text (std::string_view run) = 0;

        juce::String stopReason;
    };

    struct Result
    {
        bool ok = false;
        juce::String problem;        // why not, for a log line: "it is not well-formed XML (...)"
        juce::String malformation;   // where it is not well-formed: what was found, as "not well-formed (invalid token)"
    };

    static Result read (const char* data, std::size_t size, Events& events);

    // One parser that reads document after document (the entries of a settings
    // file, each on its own), made once. One thread at a time.
    class Reader
    {
    public:
        Reader();
        ~Reader();

        Result read (const char* data, std::size_t size, Events& events);

    private:
        struct Parser;
        std::unique_ptr<Parser> parser;

        JUCE_DECLARE_NON_COPYABLE (Reader)
    };

    // A name or text that the reader handed on (well-formed UTF-8) as a string.
    static juce::String toString (std::string_view utf8);
};
